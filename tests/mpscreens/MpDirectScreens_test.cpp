// The manual connection screens in the real window, opened through the screen stack: the client's saved addresses
// edited through its popups and kept in the player's file, its search finding the host screen of another process
// on loopback, the host screen's addresses, its server on the player's port reached by a real client, and the
// clipboard between the two screens; the connection choice that leads to them.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "ChildProgram.h"
#include "DirectClientControl.h"
#include "DirectServerControl.h"
#include "EngDebug.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "EngSettings.h"
#include "MWin.h"
#include "MpClientServer.h"
#include "MpScreenFixture.h"
#include "MpScreens.h"
#include "MpSystemGetIp.h"
#include "TempHome.h"
#include "UserOptions.h"

namespace {

class MpDirectScreensTest : public MpScreenFixture {
protected:
    void SetUp() override {
        MpScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // The Internet address is asked of a web service that answers nowhere: refused at once.
        settings_ = home_.Path() + "/Settings.json";
        WriteWholeFile(settings_, "{\"WebServiceBaseAddress\": \"http://127.0.0.1:9\"}");
        ASSERT_EQ(1, EngSettingsLoad(settings_.c_str()));
        MpSystemGetIpClearStores();
        client_ = screens_->GetMpGameScreens()->GetDirectClientCC();
        server_ = screens_->GetMpGameScreens()->GetDirectServerCC();
    }
    void TearDown() override {
        MpSystemGetIpClearStores();
        EngSettingsReset();
        MpScreenFixture::TearDown();
    }
    // Types into a text field through the window and ends its editing with Return.
    void Enter(MWinButton* field, const char* text) {
        Click(field->GetActualArea()->x + 10, field->GetActualArea()->y + 5);
        for (int i = 0; i < 70; i++) Key(ENG_KEY_BACKSPACE);
        Type(text);
        Key(ENG_KEY_RETURN);
        Frame();
    }
    // Add To List with a name typed in its popup; OK or Cancel.
    void AddWithName(const char* name, bool ok) {
        Press(client_->GetButtons()->ip_add);
        ASSERT_TRUE(mwin_->PopupIsOn());
        Type(name);
        Key(ok ? ENG_KEY_RETURN : ENG_KEY_ESCAPE);
        Frame();
    }
    std::string ListFile() { return ReadWholeFile(client_->GetIpListFilename()); }
    MpOptions* Options() { return &game_->GetUser()->GetOptions()->mp_options; }

    std::string settings_;
    DirectClientCC* client_ = nullptr;
    DirectServerCC* server_ = nullptr;
};

TEST_F(MpDirectScreensTest, ClientKeepsItsAddressListInThePlayersFile) {
    Options()->port = 5000;
    OpenOverMainMenu(MP_DIRECT_CLIENT_SCREEN_ID);
    const DirectClientButtons* b = client_->GetButtons();
    // A new list: nothing to pick or remove, the player's port, and no search without an address.
    EXPECT_STREQ("No entries in list", b->ip_list->ListGetItemText(0));
    EXPECT_FALSE(b->ip_list->IsEnabled());
    EXPECT_FALSE(b->ip_del->IsEnabled());
    EXPECT_FALSE(b->ip_add->IsEnabled());
    EXPECT_FALSE(b->search->IsEnabled());
    EXPECT_STREQ("5000", b->port->TextEditGetTextP());
    EXPECT_STREQ(MP_DIRECT_CLIENT_SEARCH_TEXT, b->status->GetTextP());

    // The field takes only an address's characters.
    Enter(b->ip, "10,0.0.0.7");
    EXPECT_STREQ("100.0.0.7", client_->GetList()->current_ip);
    Enter(b->ip, "10.0.0.7");
    EXPECT_STREQ("10.0.0.7", client_->GetList()->current_ip);
    EXPECT_TRUE(b->search->IsEnabled());
    AddWithName("Bob", true);
    AddWithName("Never", false);
    ASSERT_EQ(1, client_->GetList()->count);
    // The same address and port again is refused; with another port it is a new entry.
    Press(b->ip_add);
    EXPECT_EQ("This IP is already in the IP list.", PopupText());
    ClosePopup();
    Enter(b->port, "80");
    EXPECT_EQ(1024, client_->GetList()->port);
    AddWithName("", true);
    ASSERT_EQ(2, client_->GetList()->count);
    EXPECT_EQ("10.0.0.7\n1024\n_10.0.0.7_ _Bob_ 5000\n_10.0.0.7_ __ 1024\n", ListFile());
    EXPECT_STREQ("Bob   [ 10.0.0.7 : 5000 ]", b->ip_list->ListGetItemText(0));
    EXPECT_STREQ("[ 10.0.0.7 : 1024 ]", b->ip_list->ListGetItemText(1));

    // An invalid address is cleared, and its popup comes on the next frame.
    Enter(b->ip, "10.0.0.999");
    Frame();
    EXPECT_EQ("The IP you entered was not valid.\n\nPlease try again.", PopupText());
    EXPECT_STREQ("", client_->GetList()->current_ip);
    EXPECT_FALSE(b->search->IsEnabled());
    ClosePopup();

    // Picking the first row takes its address and port; removing the selected row rewrites the file.
    b->ip_list->ListSetPos(0);
    MWinButtonCallbackInfo info;
    memset(&info, 0, sizeof(info));
    info.list_event = 1;
    info.list_position = 0;
    client_->IpListCB(&info);
    EXPECT_STREQ("10.0.0.7", b->ip->TextEditGetTextP());
    EXPECT_STREQ("5000", b->port->TextEditGetTextP());
    Press(b->ip_del);
    ASSERT_EQ(1, client_->GetList()->count);
    EXPECT_EQ(1024, client_->GetList()->entries[0].port);
    SaveNamed("List");

    // Quit keeps the file; the next start reads it again.
    Press(b->quit);
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    EXPECT_EQ("10.0.0.7\n5000\n_10.0.0.7_ __ 1024\n", ListFile());
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_DIRECT_CLIENT_SCREEN_ID));
    Frame();
    EXPECT_EQ(1, client_->GetList()->count);
    EXPECT_STREQ("10.0.0.7", client_->GetButtons()->ip->TextEditGetTextP());
}

TEST_F(MpDirectScreensTest, FullListRefusesAnotherAddress) {
    std::string file = "10.0.0.1\n5000\n";
    for (int i = 0; i < DIRECT_IP_MAX_ENTRIES; i++) file += "_10.1.0." + std::to_string(i) + "_ __ 5000\n";
    ASSERT_EQ(1, game_->GetUser()->IsLoaded());
    WriteWholeFile(client_->GetIpListFilename(), file);
    OpenOverMainMenu(MP_DIRECT_CLIENT_SCREEN_ID);
    EXPECT_EQ(DIRECT_IP_MAX_ENTRIES, client_->GetList()->count);
    Press(client_->GetButtons()->ip_add);
    EXPECT_EQ("Your IP list is full.\n\nPlease delete some entries first.", PopupText());
}

// The host screen of another process of this program, on the port it was told: run through this test binary.
TEST_F(MpDirectScreensTest, HostScreenForAnotherProcess) {
    const char* job = getenv("DAVAVE_DIRECT_HOST");
    if (!job) GTEST_SKIP() << "only run by ClientScreenFindsTheHostScreenOfAnotherProcess";
    int port = 0;
    char status_file[1024];
    ASSERT_EQ(2, sscanf(job, "%d:%1023s", &port, status_file));
    MpSystemGetIpSetStores("", "", "127.0.0.1");
    Options()->port = (EngUInt16)port;
    OpenOverMainMenu(MP_DIRECT_SERVER_SCREEN_ID);
    ASSERT_TRUE(server_->IsHosting());
    const bool connected = RunUntil([&] { return server_->IsClientConnected() != 0; }, 20.0);
    s_now += 1.5;
    Frame();
    WriteWholeFile(status_file, connected ? server_->GetButtons()->status->GetTextP() : "no client");
    // The other side sees the connection stand a moment longer.
    RunUntil([] { return false; }, 0.5);
}

// Two processes on loopback: this one searches on its client screen for the host screen of the other.
TEST_F(MpDirectScreensTest, ClientScreenFindsTheHostScreenOfAnotherProcess) {
    const int port = TestFreePorts();
    const std::string status_file = home_.Path() + "/host_status.txt";
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    BackgroundProgram host;
    {
        ScopedEnv job("DAVAVE_DIRECT_HOST", (std::to_string(port) + ":" + status_file).c_str());
        ASSERT_TRUE(host.Start({exe, "--gtest_filter=MpDirectScreensTest.HostScreenForAnotherProcess"}));
    }

    OpenOverMainMenu(MP_DIRECT_CLIENT_SCREEN_ID);
    const DirectClientButtons* b = client_->GetButtons();
    Enter(b->ip, "127.0.0.1");
    Enter(b->port, std::to_string(port).c_str());
    Press(b->search);
    ASSERT_TRUE(client_->IsSearching());
    EXPECT_STREQ("Stop Searching", b->search->GetTextP());
    EXPECT_FALSE(b->ip->IsEnabled());
    EXPECT_FALSE(b->port->IsEnabled());
    Frame();
    EXPECT_NE(std::string::npos,
              std::string(b->status->GetTextP()).find("Trying to connect to  [ 127.0.0.1 : " + std::to_string(port)))
        << b->status->GetTextP();
    ASSERT_TRUE(RunUntil([&] { return client_->IsFound() != 0; }, 20.0)) << host.Output();
    s_now += 1.5;
    Frame();
    EXPECT_STREQ("Connected OK", b->status->GetTextP());
    EXPECT_FALSE(client_->IsSearching());
    SaveNamed("Found");
    ASSERT_TRUE(RunUntil([&] { return !host.Running(); }, 20.0));
    EXPECT_EQ("Got connection from client", ReadWholeFile(status_file)) << host.Output();
}

// The host screen hosts on the player's port at once; a real client reaches it.
TEST_F(MpDirectScreensTest, HostScreenShowsItsAddressesAndTakesAClient) {
    MpSystemGetIpSetStores("", "198.51.100.2", "192.168.1.20");
    const int port = TestFreePorts();
    Options()->port = (EngUInt16)port;
    OpenOverMainMenu(MP_DIRECT_SERVER_SCREEN_ID);
    const DirectServerButtons* b = server_->GetButtons();
    ASSERT_TRUE(server_->IsHosting());
    EXPECT_STREQ("Stop Hosting", b->host->GetTextP());
    EXPECT_FALSE(b->port->IsEnabled());
    // No Internet address found: empty, and nothing to copy.
    const struct {
        MWinButton* value;
        MWinButton* copy;
        const char* address;
    } rows[] = {{b->lip1, b->copy_lip1, "192.168.1.20"}, {b->lip2, b->copy_lip2, "198.51.100.2"}, {b->iip, b->copy_iip, ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.address, std::string(r.value->HasText() ? r.value->GetTextP() : ""));
        EXPECT_EQ(r.address[0] != 0, r.copy->IsEnabled() != 0) << r.address;
    }
    EXPECT_STREQ(EngSettingsGetString(ENG_SETTING_IP_LOOKUP_CAPTION), b->iip_lookup->GetTextP());
    Frame();
    EXPECT_NE(std::string::npos, std::string(b->status->GetTextP()).find("Waiting for opponent to connect"));

    MpClientServer opponent("TestClient", nullptr, 0);
    ASSERT_EQ(1, opponent.CreateClient());
    ASSERT_EQ(1, opponent.ClientStartSearchForHost("127.0.0.1", port, 1, nullptr));
    MpClientServerMessageInfo info;
    memset(&info, 0, sizeof(info));
    ASSERT_TRUE(RunUntil([&] {
        opponent.ClientDidSearchFindHost();
        if (opponent.GetAnyMessages(&info, 0) && info.data) opponent.FreeMessage(&info);
        return server_->IsClientConnected() != 0;
    }));
    s_now += 1.5;
    Frame();
    EXPECT_STREQ("Got connection from client", b->status->GetTextP());
    SaveNamed("Connected");

    // Stop Hosting frees the port and makes it editable; a port below 1024 becomes 1024.
    Press(b->host);
    EXPECT_FALSE(server_->IsHosting());
    EXPECT_TRUE(b->port->IsEnabled());
    EXPECT_STREQ("Press \"Host Game\" to start hosting a game.", b->status->GetTextP());
    Enter(b->port, "80");
    EXPECT_EQ(1024, Options()->port);
    EXPECT_STREQ("1024", b->port->TextEditGetTextP());
}

TEST_F(MpDirectScreensTest, LeavingWhileHostingFreesThePortAndATakenPortSaysSo) {
    const int port = TestFreePorts();
    Options()->port = (EngUInt16)port;
    OpenOverMainMenu(MP_DIRECT_SERVER_SCREEN_ID);
    ASSERT_TRUE(server_->IsHosting());
    Press(server_->GetButtons()->quit);
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    {
        // The port is free again once the screen is left.
        MpClientServer again("Again", nullptr, 0);
        EXPECT_EQ(1, again.CreateServer(1, port));
    }
    // A port that another host holds: the screen says so and leaves the port editable.
    MpClientServer holder("Holder", nullptr, 0);
    ASSERT_EQ(1, holder.CreateServer(1, port));
    ResetLogForTest();
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_DIRECT_SERVER_SCREEN_ID));
    Frame();
    EXPECT_FALSE(server_->IsHosting());
    EXPECT_EQ("Could not host a game.\n\nTry changing the port number.", PopupText());
    EXPECT_TRUE(LogContains("Could not create server"));
    EXPECT_TRUE(server_->GetButtons()->port->IsEnabled());
}

// The host's address copied from its screen is pasted into the client's (the X clipboard is shared by the tests:
// the suite's display lock keeps them apart).
TEST_F(MpDirectScreensTest, ClipboardCopyOnTheHostPasteOnTheClient) {
    MpSystemGetIpSetStores("", "198.51.100.2", "192.168.1.20");
    Options()->port = (EngUInt16)TestFreePorts();
    OpenOverMainMenu(MP_DIRECT_SERVER_SCREEN_ID);
    Press(server_->GetButtons()->copy_lip2);
    Press(server_->GetButtons()->quit);
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_DIRECT_CLIENT_SCREEN_ID));
    Frame();
    Press(client_->GetButtons()->paste);
    EXPECT_STREQ("198.51.100.2", client_->GetList()->current_ip);
    EXPECT_STREQ("198.51.100.2", client_->GetButtons()->ip->TextEditGetTextP());
    EXPECT_TRUE(client_->GetButtons()->search->IsEnabled());
}

// The connection choice, which no screen of the game starts: straight to the lobby, the two popups (the server or a
// manual connection, then hosting or searching) and their answers, and the refusals.
TEST_F(MpDirectScreensTest, TheConnectionChoiceLeadsToTheLobbyOrAManualScreen) {
    Options()->port = (EngUInt16)TestFreePorts();
    auto at_main = [&] {
        screens_->StartScreen(MAIN_SCREEN_ID, 0);
        Frame();
        ASSERT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    };
    auto popup_button = [&](const char* id) { return mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id, 1); };
    const char* const kHostOrSearch =
        "You will first need to be in communication with your opponent for this to work.\n\nOne person hosts (creates) "
        "a game and the other person searches for the game hosted. The person hosting the game must give the IP "
        "ADDRESS and PORT NUMBER shown to the person searching.\n\nIf you experience problems try turning off any "
        "firewalls.\n\nDo you wish to host a game, or search for a game your opponent is hosting?";

    // The lobby at once: no question.
    at_main();
    MpScreensGoToServerOrManualConnection(game_, MP_SCREEN_SELECT_SERVER);
    Frame();
    EXPECT_FALSE(mwin_->PopupIsOn());
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());

    // The question: the server's button leads to the lobby.
    at_main();
    MpScreensGoToServerOrManualConnection(game_, MP_SCREEN_SELECT_ASK);
    Frame();
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(0u, PopupText().find("\nUse the Plondervik server to easily find players online"));
    EXPECT_STREQ("Plondervik' Server", popup_button("OK")->GetTextP());
    EXPECT_STREQ("Manual Connection", popup_button("CANCEL")->GetTextP());
    SaveNamed("Choice");
    Press(popup_button("OK"));
    EXPECT_FALSE(mwin_->PopupIsOn());
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());

    // The manual connection: the second question, whose Cancel stays where the person was.
    at_main();
    MpScreensGoToServerOrManualConnection(game_, MP_SCREEN_SELECT_ASK);
    Frame();
    Press(popup_button("CANCEL"));
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(kHostOrSearch, PopupText());
    EXPECT_STREQ("Host", popup_button("OK")->GetTextP());
    EXPECT_STREQ("Search", popup_button("NO")->GetTextP());
    EXPECT_STREQ("Cancel", popup_button("CANCEL")->GetTextP());
    SaveNamed("HostOrSearch");
    Press(popup_button("CANCEL"));
    EXPECT_FALSE(mwin_->PopupIsOn());
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());

    // Straight to the manual connection's question: Search and Host open their screens.
    const struct {
        const char* button;
        EngUInt32 screen;
    } answers[] = {{"NO", MP_DIRECT_CLIENT_SCREEN_ID}, {"OK", MP_DIRECT_SERVER_SCREEN_ID}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        at_main();
        MpScreensGoToServerOrManualConnection(game_, MP_SCREEN_SELECT_MANUAL);
        Frame();
        ASSERT_EQ(kHostOrSearch, PopupText());
        Press(popup_button(a.button));
        EXPECT_FALSE(mwin_->PopupIsOn());
        EXPECT_EQ(a.screen, screens_->GetCurrentScreen());
    }
    EXPECT_TRUE(server_->IsHosting());
}

TEST_F(MpDirectScreensTest, TheConnectionChoiceRefusesWhileAPopupShowsAndForeignAnswers) {
    screens_->StartScreen(MAIN_SCREEN_ID, 0);
    Frame();
    ASSERT_EQ(1, mwin_->PopupMessage("Something else"));
    ResetLogForTest();
    MpScreensGoToServerOrManualConnection(game_, MP_SCREEN_SELECT_SERVER);
    MpScreensChooseHostOrClientDirectConnect(game_);
    EXPECT_TRUE(LogContains("Popup already on"));
    EXPECT_EQ("Something else", PopupText());
    ClosePopup();
    // Answers that do not come from the game's own GUI change nothing (the other GUI is only compared, never used).
    int not_a_gui = 0;
    MWin* other = reinterpret_cast<MWin*>(&not_a_gui);
    const struct {
        MWin* mwin;
        void* context;
    } foreign[] = {{other, game_}, {mwin_, nullptr}, {nullptr, game_}};
    for (const auto& f : foreign) {
        ResetLogForTest();
        MpScreensChooseServerOrManualConnectionCB(f.mwin, 1, f.context);
        MpScreensChooseServerOrManualConnectionAfterPopupCB(f.mwin, 1, f.context);
        MpScreensChooseManualServerOrClientCB(f.mwin, 1, f.context);
        Frame();
        EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_IERR)));
        EXPECT_FALSE(mwin_->PopupIsOn());
        EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    }
}

// The manual screens' logging, set for both at once: their network transports say what they do.
TEST_F(MpDirectScreensTest, BothManualScreensTakeTheDebugLevelsSetForThem) {
    Options()->port = (EngUInt16)TestFreePorts();
    screens_->GetMpGameScreens()->SetDirectServerAndClientSetDebugLevels(0, 1, 0);
    OpenOverMainMenu(MP_DIRECT_SERVER_SCREEN_ID);
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_DIRECT_CLIENT_SCREEN_ID));
    Frame();
    EXPECT_TRUE(LogContains("MPCS (DirectServer) > Created [1]."));
    EXPECT_TRUE(LogContains("MPCS (DirectClient) > Created [1]."));
}

}  // namespace
