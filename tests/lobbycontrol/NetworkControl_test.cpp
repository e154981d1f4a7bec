// The game's network hooks and the lobby controller with its thread, against the real lobby server: set-up and
// removal three ticks after a request, logging in and out, refused logins and a server that is down, the
// computer's sleep while logged in, a rated room entered with the account's session on the real web service.
#include "Account.h"
#include "AccountService.h"
#include "CurlInterface.h"
#include "FreePorts.h"
#include "LobbyControlFixture.h"
#include "WebServiceProcess.h"

namespace {

// Drives the game's network entry points and checks what exists afterwards: the facade from
// GetMp(), the lobby controller from GetNetworkControl() and the thread the controller starts for
// a login. A test sets up with MpSetup(), may call Login() on the controller, and then pumps
// Frame() or FramesUntil(), because delayed removals and the thread's results take ticks to show.
// Removing and suspending, by contrast, are checked right after the call. Log lines serve as
// evidence for steps such as thread creation and exit.
class NetworkControlTest : public LobbyControlFixture {
protected:
    // Writes straight into the record of account 1 and calls no service. This is enough for
    // MpSetup() to accept rated rooms, but a Competitive login that rests on it alone is expected
    // to be refused.
    void ConnectAccount() {
        AccountRecord* record = game_->GetUser()->GetAccount(1)->GetRecord();
        snprintf(record->user_name, sizeof(record->user_name), "Ann");
        snprintf(record->country_code, sizeof(record->country_code), "GB");
        record->set_up = 1;
    }
};

TEST_F(NetworkControlTest, SetUpNeedsAConnectedAccountOnlyForRatedRooms) {
    const struct {
        char type;
        const char* room;
        bool connected;
        char ok;
    } cases[] = {{GAME_NETWORK_PRIVATE, "Room", false, 1},
                 {GAME_NETWORK_COMPETITIVE, "", false, 0},
                 {GAME_NETWORK_CASUAL, "", false, 0},
                 {GAME_NETWORK_COMPETITIVE, "", true, 1},
                 {GAME_NETWORK_CASUAL, "", true, 1}};
    // The connection outlives a pass of the loop, so the unconnected cases have to stand first in
    // the table.
    for (const auto& c : cases) {
        if (c.connected) ConnectAccount();
        // Clears what the previous case set up, so that the null pointers expected after a refusal
        // cannot be confused with leftovers. After a refused case there is nothing to remove, and
        // the call must cope with that too.
        game_->MpRemove();
        EXPECT_EQ(c.ok, game_->MpSetup(c.type, c.room, 0)) << (int)c.type << " " << c.connected;
        EXPECT_EQ(c.ok != 0, game_->GetMp() != nullptr) << (int)c.type;
        EXPECT_EQ(c.ok != 0, game_->GetNetworkControl() != nullptr) << (int)c.type;
        if (c.ok) {
            EXPECT_EQ(c.type, game_->GetMp()->Details()->game_type);
            EXPECT_STREQ("ZododoZ1", game_->GetMp()->Details()->game_id);
            // Only the first eight characters are compared; what follows them in extra_info is
            // left open.
            EXPECT_EQ(0, strncmp("CXXXXXXX", game_->GetMp()->Details()->extra_info, 8));
            EXPECT_EQ(game_port_, Nc()->GetPort());
        }
    }
    // A second set-up replaces the first and says so.
    ResetLogForTest();
    // The last case of the loop succeeded and nothing removed it, so this call meets an existing
    // set-up.
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Other", 0));
    ASSERT_NE(nullptr, game_->GetMp());
    EXPECT_STREQ("Other", game_->GetMp()->Details()->room);
    EXPECT_TRUE(LogContains("Already setup."));
}

TEST_F(NetworkControlTest, RemovalComesOnTheThirdTickAfterTheRequest) {
    const struct {
        const char* how;
        std::function<void(Game*)> ask;
    } ways[] = {{"request", [](Game* g) { g->MpRequestRemoval(); }},
                {"lobby controller gone", [](Game* g) { g->MpNetworkControlDestroyedCB(); }}};
    for (const auto& w : ways) {
        ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
        w.ask(game_);
        // Indexed by tick: the facade is still there after the first and second frame and gone
        // after the third. Looking after every frame catches a removal that comes too early as
        // well as one that comes too late.
        const bool exists_after[] = {true, true, false};
        for (int tick = 0; tick < 3; tick++) {
            Frame();
            EXPECT_EQ(exists_after[tick], game_->GetMp() != nullptr) << w.how << " tick " << tick + 1;
        }
    }
}

TEST_F(NetworkControlTest, TheSettingUpOrPlayingFlagIsOneOrZero) {
    const struct {
        char given, stored;
    } cases[] = {{1, 1}, {0, 0}, {2, 1}};
    // Any non-zero value counts as one: 2 goes in and 1 must come back.
    for (const auto& c : cases) {
        game_->SetSettingUpOrPlayingMultiplayerGameVar(c.given);
        EXPECT_EQ(c.stored, game_->IsSettingUpOrPlayingMultiplayerGame()) << (int)c.given;
    }
}

TEST_F(NetworkControlTest, SleepWithoutALoginRemovesNetworkPlayAndWakingBringsNothingBack) {
    const struct {
        bool set_up;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        if (c.set_up) {
            ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
        }
        // 1 announces the sleep and 0 the waking. No Frame() runs before the checks, so the
        // removal has to be finished when the call returns, unlike the three-tick removal by
        // request.
        game_->MpGameSuspended(1);
        // With no login to remember the memo reads 255; a sleep during a login leaves 1 instead,
        // as the last test shows.
        EXPECT_EQ(255, game_->GetMpSuspendMemo()) << c.set_up;
        EXPECT_EQ(nullptr, game_->GetMp()) << c.set_up;
        game_->MpGameSuspended(0);
        EXPECT_EQ(255, game_->GetMpSuspendMemo());
        EXPECT_EQ(nullptr, game_->GetMp());
    }
}

TEST_F(NetworkControlTest, ALoginRequestLogsInOnTheThreadAndALogoutEndsNetworkPlay) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = Nc();
    // Set-up alone starts no thread; the first Login() creates it.
    EXPECT_EQ(nullptr, nc->GetThread());
    ASSERT_EQ(1, nc->Login());
    ASSERT_TRUE(FramesUntil([&] { return ThreadState(nc) == NCT_STATE_LOGGED_IN && nc->IsUserLoggedIn(); }))
        << ThreadState(nc) << " " << nc->GetFailureText();
    // Each line must occur exactly once, so a thread started twice or a state entered twice fails
    // here.
    for (const char* line : {"NC> Thread created by (Login)", "NCT> Init", "NCT> State: NEED LOGIN",
                             "NCT> State: LOGGED IN", "NC > Opened ports okay."}) {
        EXPECT_EQ(1, Count(line)) << line;
    }
    // The controller logs its own change of state apart from the thread's. Waiting for it makes
    // sure that the next request really meets a controller that is logged in.
    ASSERT_TRUE(FramesUntil([&] { return LogContains("NC> State: LOGGED IN"); }));
    // A second request while logged in makes no second thread.
    NetworkControlThread* thread = nc->GetThread();
    nc->Login();
    Frame();
    EXPECT_EQ(thread, nc->GetThread());
    EXPECT_TRUE(LogContains("NC> Already logged in."));

    nc->Logout();
    Frame();
    EXPECT_EQ(nullptr, nc->GetThread());
    EXPECT_EQ(1, Count("NCT> Exit(1)"));
    EXPECT_TRUE(LogContains("NC> Thread destroyed by (NC:Logout)"));
    // The facade deletes the lobby controller on its next tick; the facade itself goes three ticks later.
    Frame();
    // From here on nc points to a deleted object, so the remaining checks go through game_.
    EXPECT_EQ(nullptr, game_->GetNetworkControl());
    ASSERT_NE(nullptr, game_->GetMp());
    // Counted from the frame that deleted the controller, two more ticks still find the facade and
    // the third removes it, which makes five frames after Logout() in all.
    Frame();
    Frame();
    EXPECT_NE(nullptr, game_->GetMp());
    Frame();
    EXPECT_EQ(nullptr, game_->GetMp());
}

TEST_F(NetworkControlTest, AFailedLoginEndsItsThreadOnceKeepsTheTextAndASecondLoginWorks) {
    const struct {
        const char* what;
        char type;
        bool server_down;
        const char* text;
    } cases[] = {{"refused", GAME_NETWORK_COMPETITIVE, false, "Sign in to your account to play in this room."},
                 {"server down", GAME_NETWORK_PRIVATE, true, "No connection to the server."}};
    for (const auto& c : cases) {
        ResetLogForTest();
        ConnectAccount();
        if (c.server_down) {
            // The port is a fresh one on which this test starts nothing, so the login finds no
            // server there.
            ASSERT_TRUE(MpLobbyTestLoadSettings(s_dir, TestFreePorts(), "127.0.0.1", UnusedLoopbackUrl("")));
        }
        ASSERT_EQ(1, game_->MpSetup(c.type, "", 0)) << c.what;
        // Fetched anew in each pass, because the set-up replaces the play left by the pass before
        // and an older pointer could be stale.
        NetworkControl* nc = Nc();
        nc->Login();
        ASSERT_TRUE(FramesUntil([&] { return LogContains("NCT> State: LOGIN FAILED"); })) << c.what;
        // The failure can be logged while the thread still exists, so its end is awaited
        // separately.
        ASSERT_TRUE(FramesUntil([&] { return nc->GetThread() == nullptr; })) << c.what;
        // Removal takes three ticks, so three more frames give a wrongly requested removal, or a
        // second thread exit, time to show.
        for (int i = 0; i < 3; i++) Frame();
        EXPECT_EQ(1, Count("NCT> Exit(")) << c.what;
        EXPECT_STREQ(c.text, nc->GetFailureText()) << c.what;
        EXPECT_FALSE(nc->IsUserLoggedIn()) << c.what;
        EXPECT_EQ(nc, game_->GetNetworkControl()) << c.what << ": the lobby controller stays for another login";
        if (c.server_down) {
            // Points the settings back at the running server without another MpSetup(), so the
            // same controller must reach it with its second login.
            ASSERT_TRUE(MpLobbyTestLoadSettings(s_dir, s_port, "127.0.0.1", UnusedLoopbackUrl("")));
            nc->Login();
            EXPECT_TRUE(FramesUntil([&] { return ThreadState(nc) == NCT_STATE_LOGGED_IN && nc->IsUserLoggedIn(); }))
                << nc->GetFailureText();
        }
    }
}

// The account connected on the real web service carries its session into a Competitive login, and the lobby server,
// which asks that service, lets the player into the rated room under the account's name and the shared user id.
TEST_F(NetworkControlTest, TheConnectedAccountsSessionEntersACompetitiveRoom) {
    ASSERT_EQ(1, CurlInterface_InitCurl());
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    // Low scrypt costs (N = 2^4 = 16, r = 1, p = 1) keep the password hashing quick.
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}}, &why, &skipped)) << why;
    const std::string dir = home_.Path() + "/rated";
    mkdir(dir.c_str(), 0700);
    const int port = TestFreePorts();
    MpLobbyTestServer lobby;
    // The lobby server is given the web service's address, so the web service must already be
    // running.
    ASSERT_TRUE(lobby.Start(
        dir, port,
        nlohmann::json({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}}).dump()));
    ASSERT_TRUE(MpLobbyTestLoadSettings(dir, port, "127.0.0.1", web.BaseAddress()));
    // The destructor also runs when a failed ASSERT leaves the test early, so no session is
    // carried into later tests. Being declared after web and lobby, it is destroyed before them.
    struct Forget {
        ~Forget() { Account_ForgetSession(); }
    } forget;
    char in_use = 0;
    ASSERT_EQ(1, Account_RegisterNewUser(1, "Annabel", "pass!word", nullptr, nullptr, "ann@example.org", "NL",
                                         &in_use, nullptr, 0));
    AccountRecord* record = game_->GetUser()->GetAccount(1)->GetRecord();
    snprintf(record->user_name, sizeof(record->user_name), "Annabel");
    snprintf(record->country_code, sizeof(record->country_code), "NL");
    record->set_up = 1;

    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_COMPETITIVE, "", 0));
    EXPECT_STREQ("Annabel", game_->GetMp()->Details()->name);
    EXPECT_EQ(MP_ACCOUNT_USER_ID, (int)game_->GetMp()->Details()->user_id);
    NetworkControl* nc = Nc();
    nc->Login();
    EXPECT_TRUE(FramesUntil([&] { return ThreadState(nc) == NCT_STATE_LOGGED_IN && nc->IsUserLoggedIn(); }))
        << ThreadState(nc) << " " << nc->GetFailureText();
    // Ends network play while the local lobby and web servers still run; the four frames outlast
    // the three-tick delay.
    game_->MpRemove();
    for (int i = 0; i < 4; i++) Frame();
}

TEST_F(NetworkControlTest, SleepWhileLoggedInLogsOutAndRemovesNetworkPlay) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    Nc()->Login();
    ASSERT_TRUE(FramesUntil([&] { return Nc()->IsUserLoggedIn(); }));
    game_->MpGameSuspended(1);
    // Read before waking, because MpGameSuspended(0) puts the memo back to 255. It does not set
    // network play up again, even though a login was remembered.
    EXPECT_EQ(1, game_->GetMpSuspendMemo());
    EXPECT_EQ(nullptr, game_->GetMp());
    EXPECT_TRUE(LogContains("NC> Logging out as destroying thread."));
    game_->MpGameSuspended(0);
    EXPECT_EQ(255, game_->GetMpSuspendMemo());
    EXPECT_EQ(nullptr, game_->GetMp());
}

}  // namespace
