// The network facade: the account's identity in rated games, the lobby controller's removal and sleep in the tick,
// the order of input, and the hand-over of a started lobby game to a network game control on real connections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "EngMainClock.h"
#include "EngSettings.h"
#include "FreePorts.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "Mp.h"
#include "MpBase.h"
#include "MpTestGame.h"

namespace {

// A lobby controller that records what reached it.
struct FakeLobby : MpLobbyControl {
    char asleep = 0;
    char takes_input = 0;
    int ticks = 0;
    int inputs = 0;
    int* exits;
    explicit FakeLobby(int* exit_count) : exits(exit_count) {}
    char Tick() override {
        ticks++;
        return asleep;
    }
    char ProcessInput(EngDesktopInputType, EngInputParm1, EngInputParm2) override {
        inputs++;
        return takes_input;
    }
    void FinalExit() override { (*exits)++; }
};

// The game's side of the facade.
struct FakeGame {
    MpAccountInfo account = {};
    bool has_account = false;
    FakeLobby* lobby = nullptr;
    int exits = 0;
    int destroyed = 0;
    std::vector<int> sounds;
    int pre_game_setups = 0;
    char pre_game_answer = 1;
    int screens = 0;
    int screen_inits = 0;
    MpGameLink link;

    FakeGame() {
        memset(&link, 0, sizeof(link));
        link.context = this;
        link.game_name = "FacadeTest";
        link.get_account = [](void* c, MpAccountInfo* out) -> char {
            FakeGame* g = (FakeGame*)c;
            if (!g->has_account) return 0;
            *out = g->account;
            return 1;
        };
        link.play_sound = [](void* c, int type) { ((FakeGame*)c)->sounds.push_back(type); };
        link.create_lobby_control = [](Mp*, void* c) -> MpLobbyControl* {
            FakeGame* g = (FakeGame*)c;
            g->lobby = new FakeLobby(&g->exits);
            return g->lobby;
        };
        link.network_control_destroyed = [](void* c) { ((FakeGame*)c)->destroyed++; };
        // The pre-game screen's part: it registers its callbacks on the new control.
        link.setup_pre_game = [](Mp* mp, void* c) -> char {
            FakeGame* g = (FakeGame*)c;
            g->pre_game_setups++;
            MpPgScreenCallbacks cbs;
            memset(&cbs, 0, sizeof(cbs));
            cbs.init_and_start_screen = [](MpPreGameControl*, void* ctx) { ((FakeGame*)ctx)->screen_inits++; };
            mp->GetMpPreGameControl(0)->SetupCallbacks(&cbs, c);
            return g->pre_game_answer;
        };
        link.go_to_pre_game_screen = [](Mp*, void* c) -> char { return (char)++((FakeGame*)c)->screens; };
    }
};

MpDetails Details(char game_type) {
    MpDetails d;
    memset(&d, 0, sizeof(d));
    d.game_type = game_type;
    strcpy(d.game_id, "ZododoZ1");
    d.version = 2.7f;
    d.user_id = 17;
    strcpy(d.name, "Profile");
    strcpy(d.country, "NZ");
    d.min_players = 2;
    d.max_players = 4;
    return d;
}

TEST(MpFacadeTest, RatedGamesNeedAConnectedAccountAndPlayUnderItsName) {
    const struct {
        char type;
        bool account;
        char connected;
        bool ok;
        int user_id;
        const char* name;
    } cases[] = {
        {MPPG_GAME_COMPETITIVE, false, 0, false, 17, "Profile"},
        {MPPG_GAME_COMPETITIVE, true, 0, false, 17, "Profile"},
        {MPPG_GAME_CASUAL, true, 1, true, MP_ACCOUNT_USER_ID, "Account Name"},
        {MPPG_GAME_PRIVATE, true, 1, true, 17, "Profile"},
        {MPPG_GAME_PRIVATE, false, 0, true, 17, "Profile"},
    };
    for (const auto& c : cases) {
        FakeGame g;
        g.has_account = c.account;
        g.account.connected = c.connected;
        strcpy(g.account.name, "Account Name");
        strcpy(g.account.country, "IS");
        strcpy(g.account.program, "Davave");
        const MpDetails d = Details(c.type);
        ResetLogForTest();
        Mp mp(&g.link, &d);
        EXPECT_EQ(c.ok, mp.IsOk() != 0) << (int)c.type << c.account;
        EXPECT_EQ(c.ok, g.lobby != nullptr);
        EXPECT_EQ(!c.ok, LogContains("Internal error."));
        if (!c.ok) continue;
        MpUserID id = 0;
        char name[64], country[3], program[32];
        mp.GetDetails(nullptr, nullptr, nullptr, program, nullptr, &id, name, country, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.user_id, id);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.user_id == MP_ACCOUNT_USER_ID ? "IS" : "NZ", country);
        EXPECT_STREQ(c.account ? "Davave" : "", program);
    }
}

TEST(MpFacadeTest, TheTickRemovesAnEndedLobbyOnceAndSkipsTheGameWhileTheLobbySleeps) {
    FakeGame g;
    const MpDetails d = Details(MPPG_GAME_PRIVATE);
    Mp mp(&g.link, &d);
    ASSERT_TRUE(mp.IsOk());
    FakeLobby* lobby = g.lobby;
    EXPECT_EQ(0, mp.Tick());
    lobby->asleep = 1;
    EXPECT_EQ(1, mp.Tick());
    EXPECT_EQ(1, mp.Tick());
    // Input the lobby takes is the lobby's; the rest goes on to the game.
    lobby->takes_input = 1;
    EXPECT_EQ(1, mp.ProcessInput(ENG_INPUT_MOUSE_BUTTON, 1, 1));
    lobby->takes_input = 0;
    EXPECT_EQ(0, mp.ProcessInput(ENG_INPUT_MOUSE_BUTTON, 1, 1));
    EXPECT_EQ(2, lobby->inputs);
    // The lobby thread ended: the next tick removes the controller and tells the game, once.
    mp.NetworkControlThreadHasBeenDestroyed();
    EXPECT_EQ(0, mp.Tick());
    EXPECT_EQ(1, g.exits);
    EXPECT_EQ(1, g.destroyed);
    EXPECT_EQ(nullptr, mp.GetNetworkControl(1));
    EXPECT_EQ(0, mp.Tick());
    mp.NetworkControlThreadHasBeenDestroyed();
    EXPECT_EQ(0, mp.Tick());
    EXPECT_EQ(1, g.destroyed);
    EXPECT_EQ(0, mp.ProcessInput(ENG_INPUT_MOUSE_BUTTON, 1, 1));
}

TEST(MpFacadeTest, AStartedLobbyGameIsHandedToANetworkGameControlAndItsScreen) {
    ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
    EngMainUpdateCurrentTime();
    FakeGame g;
    const MpDetails d = Details(MPPG_GAME_PRIVATE);
    Mp mp(&g.link, &d);
    // Nothing to hand over yet.
    EXPECT_EQ(0, mp.SetupConnectedGameForMpPreGame(nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, mp.GetMpPreGameControl(1));
    MpSystemConnectedGame records[2];
    for (char answer : {0, 1}) {
        ASSERT_TRUE(MpTestLoopbackGame(TestFreePorts(), 2, records, 5.0));
        MpSystemConnectedGame* record = mp.CreateConnectedGame();
        ASSERT_NE(nullptr, record);
        *record = records[1];
        MpSystemConnectedGamePointTags(record);
        g.pre_game_answer = answer;
        EXPECT_EQ(answer, mp.SetupConnectedGameForMpPreGame(nullptr, nullptr, 0));
        EXPECT_EQ(answer != 0, mp.GetMpPreGameControl(1) != nullptr);
        if (answer) {
            // The control took the connections: the record names them no more.
            ASSERT_NE(nullptr, mp.GetConnectedGame());
            EXPECT_EQ(nullptr, mp.GetConnectedGame()->host);
            EXPECT_EQ(nullptr, mp.GetConnectedGame()->client_peer);
            continue;
        }
        // A hand-over the game refused ends its connections with the record: the other machine hears this one go.
        EXPECT_EQ(nullptr, mp.GetConnectedGame());
        bool heard = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!heard && std::chrono::steady_clock::now() < end) {
            ENetEvent event;
            if (enet_host_service(records[0].host, &event, 10) <= 0) continue;
            heard = event.type == ENET_EVENT_TYPE_DISCONNECT;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        EXPECT_TRUE(heard);
        enet_host_destroy(records[0].host);
    }
    EXPECT_EQ(2, g.pre_game_setups);
    EXPECT_EQ(1, mp.GetMpPreGameControl(1)->GetLocalPlayer());
    EXPECT_TRUE(mp.GotToMpPreGameScreen());
    EXPECT_EQ(1, g.screens);
    EXPECT_EQ(std::vector<int>{MP_SOUND_GAME_STARTED}, g.sounds);
    mp.Exit();
    EXPECT_EQ(nullptr, mp.GetMpPreGameControl(1));
    EXPECT_EQ(nullptr, mp.GetConnectedGame());
    if (records[0].host) enet_host_destroy(records[0].host);
}

// A player's machine whose host falls silent: the facade's control asks the Internet test at the settings'
// connectivity page. A page that answers means the host is lost (reconnecting, the table's presses gated); one that
// refuses means this machine lost the Internet, and the host is lost all the same (knocked at until it is back).
TEST(MpFacadeTest, TheHandedOverControlAsksTheConnectivityPageWhenTheHostFallsSilent) {
    ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
    HttpTestServer web;
    web.Server().Get("/ip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("127.0.0.1", "text/plain");
    });
    ASSERT_TRUE(web.Start());
    static std::atomic<double> now;
    now = 5000.0;
    EngMainSetClockHook([]() -> double { return now; });
    // The read waits on the wall clock: the program clock moves only with the frames.
    EngMainSetSleepHook([](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
    TempHome home;
    for (const std::string& page : {web.Url("/ip"), UnusedLoopbackUrl("/ip")}) {
        const bool answers = page == web.Url("/ip");
        const std::string settings = home.Path() + "/Settings.json";
        std::ofstream(settings) << "{\"ConnectivityTestPage\": \"" << page << "\"}";
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
        EngMainUpdateCurrentTime();
        FakeGame g;
        const MpDetails d = Details(MPPG_GAME_PRIVATE);
        Mp mp(&g.link, &d);
        MpSystemConnectedGame records[2];
        ASSERT_TRUE(MpTestLoopbackGame(TestFreePorts(), 2, records, 5.0));
        MpSystemConnectedGame* record = mp.CreateConnectedGame();
        ASSERT_NE(nullptr, record);
        *record = records[1];
        MpSystemConnectedGamePointTags(record);
        ASSERT_EQ(1, mp.SetupConnectedGameForMpPreGame(nullptr, nullptr, 0));
        MpPreGameControl* control = mp.GetMpPreGameControl(1);
        EXPECT_EQ(1, mp.CanGameProcessInput());
        // The host's machine never answers: after its deadline the player's machine looks for the Internet. The
        // frames go on while the page is read; its answer is taken on a later frame.
        for (int f = 0; f < 1200 && !control->IsLocalDisconnected() && !control->HasNoInternet(); f++) {
            now = now + 0.05;
            EngMainUpdateCurrentTime();
            mp.Tick();
            if (!mp.CanGameProcessInput()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(1, control->IsLocalDisconnected()) << page;
        EXPECT_EQ(!answers, control->HasNoInternet() != 0) << page;
        // Lost either way: no input is taken.
        EXPECT_EQ(0, mp.CanGameProcessInput()) << page;
        mp.Exit();
        if (records[0].host) enet_host_destroy(records[0].host);
    }
    EngSettingsReset();
    EngMainSetClockHook(nullptr);
    EngMainSetSleepHook(nullptr);
}

}  // namespace
