// The game-type screen and the network options screen in the real window, opened through the screen stack from the
// main menu and driven through the window's input: the account check, the room-name rules, network play set up,
// the port clamp and the lobby's log-out and log-in after a port change, the options bound to the player's file.
#include <string>
#include <vector>

#include "Account.h"
#include "GameScreenCC.h"
#include "MWin.h"
#include "Mp.h"
#include "MpOptionsControl.h"
#include "MpScreenFixture.h"
#include "MpScreens.h"
#include "MpSelectControl.h"
#include "NetworkControl.h"
#include "Resolution.h"
#include "UserOptions.h"

namespace {

class MpMenuScreensTest : public MpScreenFixture {
protected:
    void TearDown() override {
        resolution.sound_on = saved_sound_;
        MpScreenFixture::TearDown();
    }

    void ConnectAccount() {
        Account* account = game_->GetUser()->GetAccount(1);
        ASSERT_NE(nullptr, account);
        ASSERT_EQ(1, account->SetupFromNetworkAccount(1, "annplays", nullptr, nullptr, "ann@example.com", "GB", 1));
    }
    MpOptions* Options() { return &game_->GetUser()->GetOptions()->mp_options; }
    // Writes the player's file and reads it back, as the next run would see it.
    const MpOptions* Reloaded() {
        UserClass* user = game_->GetUser();
        EXPECT_EQ(1, user->Save(1));
        user->Unload();
        EXPECT_EQ(1, user->LoadUser("Ann", 0, nullptr, nullptr));
        return &user->GetOptions()->mp_options;
    }

    char saved_sound_ = resolution.sound_on;
};

// A lobby controller standing in for the lobby thread's: it records the screen's requests.
struct RecordingLobby {
    char logged_in = 0;
    std::vector<std::string> calls;

    MpOptionsLobby Link() {
        MpOptionsLobby l;
        l.context = this;
        l.is_user_logged_in = [](void* c) { return ((RecordingLobby*)c)->logged_in; };
        l.logout = [](void* c) { ((RecordingLobby*)c)->calls.push_back("logout"); };
        l.login = [](void* c) { ((RecordingLobby*)c)->calls.push_back("login"); };
        l.port_changed_from_options = [](void* c, EngUInt16 port) {
            ((RecordingLobby*)c)->calls.push_back("port " + std::to_string(port));
        };
        l.online_options_done = [](void* c) { ((RecordingLobby*)c)->calls.push_back("done"); };
        l.update_mp_system_variables = [](void* c) { ((RecordingLobby*)c)->calls.push_back("panel"); };
        return l;
    }
};

TEST(MpSelectRoomNameTest, RulesInTheirOrder) {
    const struct {
        const char* name;
        const char* error;  // null: accepted
    } cases[] = {
        {"", "You must enter a room name."},
        {"ab", "The room name is too short."},
        {"abc", nullptr},
        {"Friday Club", nullptr},
        {"my test room", "The name you picked contains a reserved word."},
        {"TESTING", "The name you picked contains a reserved word."},
        {"unofficially", "The name you picked contains a reserved word."},
        {"Plonder Vik fans", "The name you picked contains a reserved word."},
        {"PlonderVik", "The name you picked contains a reserved word."},
        {"casualties", "The name you picked contains a reserved word."},
        {"Competetive", "The name you picked contains a reserved word."},
        {"CompetitiveOnes", "The name you picked contains a reserved word."},
        {"open", "That room name is reserved."},
        {"LOCAL", "That room name is reserved."},
        {"Normal", "That room name is reserved."},
        {"Opened", nullptr},
        {"qv_room", "Invalid room name."},
        {"QV_", "Invalid room name."},
        {"aQV_", nullptr},
        // The length rule comes first: a two-letter name is too short even when reserved words would not fit.
        {"QV", "The room name is too short."},
    };
    for (const auto& c : cases) {
        const char* error = MpSelectRoomNameError(c.name);
        if (c.error) {
            EXPECT_STREQ(c.error, error) << c.name;
        } else {
            EXPECT_EQ(nullptr, error) << c.name << ": " << error;
        }
    }
    EXPECT_STREQ("You must enter a room name.", MpSelectRoomNameError(nullptr));
}

TEST_F(MpMenuScreensTest, GameTypeScreenChecksTheAccountAndTheRoomName) {
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    const MpSelectButtons* b = screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons();
    // Competitive and Casual need a connected account; nothing is set up without one.
    for (MWinButton* choice : {b->competitive, b->casual}) {
        Press(choice);
        EXPECT_EQ("You need a Plondervik Network Account first.", PopupText());
        EXPECT_EQ(nullptr, game_->GetMp());
        ClosePopup();
    }
    // Each "?" explains its kind of game.
    const struct {
        MWinButton* button;
        const char* starts;
    } infos[] = {{b->competitive_info, "For experienced players only."},
                 {b->casual_info, "For players that enjoy playing socially"},
                 {b->private_info, "Play a private network game online"}};
    for (const auto& c : infos) {
        Press(c.button);
        EXPECT_EQ(0u, PopupText().find(c.starts)) << PopupText();
        ClosePopup();
    }

    // Private needs no account: refused names show their error and clear the field, Cancel does nothing.
    const struct {
        const char* typed;
        const char* error;
    } refused[] = {{"ab", "The room name is too short."},
                   {"Test Night", "The name you picked contains a reserved word."},
                   {"local", "That room name is reserved."},
                   {"qv_x", "Invalid room name."}};
    for (const auto& c : refused) {
        Press(b->private_room);
        ASSERT_TRUE(mwin_->PopupIsOn());
        EXPECT_EQ("Note: All players connecting must use the same room name.", PopupText());
        Type(c.typed);
        Key(ENG_KEY_RETURN);
        Frame();
        EXPECT_EQ(c.error, PopupText()) << c.typed;
        EXPECT_EQ(nullptr, game_->GetMp()) << c.typed;
        ClosePopup();
    }
    Press(b->private_room);
    Type("Friday");
    Key(ENG_KEY_ESCAPE);
    Frame();
    EXPECT_FALSE(mwin_->PopupIsOn());
    EXPECT_EQ(nullptr, game_->GetMp());
    EXPECT_EQ(MP_SELECT_SCREEN_ID, screens_->GetCurrentScreen());

    // A good name sets network play up in that room. The name typed before Cancel is offered again.
    Press(b->private_room);
    MWinButton* entry = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "TEXTEDIT", 1);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("Friday", entry->TextEditGetTextP());
    Type(" Club");
    SaveNamed("RoomName");
    Key(ENG_KEY_RETURN);
    Frame();
    EXPECT_FALSE(mwin_->PopupIsOn()) << PopupText();
    ASSERT_NE(nullptr, game_->GetMp());
    EXPECT_EQ(GAME_NETWORK_PRIVATE, game_->GetMp()->Details()->game_type);
    // The kind the table records a finished game by.
    EXPECT_EQ(GAME_NETWORK_PRIVATE, game_->GetNetworkGameKind());
    EXPECT_STREQ("Friday Club", game_->GetMp()->Details()->room);
    EXPECT_STREQ("Ann", game_->GetMp()->Details()->name);
    game_->MpRemove();
    EXPECT_EQ(GAME_NETWORK_NONE, game_->GetNetworkGameKind());
}

TEST_F(MpMenuScreensTest, ConnectedAccountEntersCompetitiveAndCasualAndBackLeaves) {
    ConnectAccount();
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    MpSelectCC* select = screens_->GetMpGameScreens()->GetMpSelectCC();
    // The screen's controls are made again each time it opens: each case finds its button anew.
    const struct {
        MWinButton* MpSelectButtons::*button;
        char type;
    } cases[] = {{&MpSelectButtons::competitive, GAME_NETWORK_COMPETITIVE}, {&MpSelectButtons::casual, GAME_NETWORK_CASUAL}};
    for (const auto& c : cases) {
        Press(select->GetButtons()->*c.button);
        // The lobby screen opens the router's ports before the login, with Cancel.
        EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
        EXPECT_EQ("Opening Ports...", PopupText());
        ASSERT_NE(nullptr, game_->GetMp());
        EXPECT_EQ(c.type, game_->GetMp()->Details()->game_type);
        EXPECT_EQ(c.type, game_->GetNetworkGameKind());
        EXPECT_STREQ("", game_->GetMp()->Details()->room);
        EXPECT_STREQ("annplays", game_->GetMp()->Details()->name);
        // Cancel stops the port opening; leaving network play before the login goes back to the choice.
        ClosePopup();
        game_->MpRemove();
        EXPECT_EQ(GAME_NETWORK_NONE, game_->GetNetworkGameKind());
        // The login that follows without a lobby server may have failed meanwhile.
        if (mwin_->PopupIsOn()) mwin_->PopupTurnOff();
        ASSERT_EQ(1, GameScreensGoto(mwin_, MP_SELECT_SCREEN_ID));
        Frame();
    }
    game_->MpRemove();
    screens_->End(0);
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    // An empty private name is refused without a set-up.
    ResetLogForTest();
    select->DoPrivateCB("");
    EXPECT_TRUE(LogContains("DoPrivateCB(const char") && LogContains(")    Bad parameters."));
    EXPECT_EQ(nullptr, game_->GetMp());
    // The screen starts with Back as its escape button: Escape leaves for the main menu, as Back does.
    Key(ENG_KEY_ESCAPE);
    Frame();
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_SELECT_SCREEN_ID));
    Frame();
    Press(select->GetButtons()->back);
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_SELECT_SCREEN_ID));
    Frame();
}

TEST_F(MpMenuScreensTest, PortEntryIsClampedAndShownOnThePortsLine) {
    RecordingLobby lobby;
    MpOptionsCC* options = screens_->GetMpGameScreens()->GetMpOptionsCC();
    MpOptionsLobby link = lobby.Link();
    options->SetLobby(&link);
    OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
    const MpOptionsButtons* b = options->GetButtons();
    EXPECT_STREQ("43410", b->port->TextEditGetTextP());
    EXPECT_STREQ("43410 and 43411.", b->ports_text2->GetTextP());
    EXPECT_EQ(6, b->port->TextEditGetLength());
    const struct {
        const char* typed;
        int port;
        const char* line;
    } cases[] = {
        {"80", 1024, "1024 and 1025."},     {"70000", 65535, "65535 and 65536."}, {"2998", 3000, "3000 and 3001."},
        {"2999", 3000, "3000 and 3001."},   {"3000", 3000, "3000 and 3001."},    {"1023", 1024, "1024 and 1025."},
        {"2997", 2997, "2997 and 2998."},   {"65535", 65535, "65535 and 65536."}, {"43410", 43410, "43410 and 43411."},
    };
    for (const auto& c : cases) {
        Click(b->port->GetActualArea()->x + 10, b->port->GetActualArea()->y + 5);
        for (int i = 0; i < 8; i++) Key(ENG_KEY_BACKSPACE);
        Type(c.typed);
        Key(ENG_KEY_RETURN);
        Frame();
        EXPECT_EQ(c.port, Options()->port) << c.typed;
        EXPECT_EQ(std::to_string(c.port), b->port->TextEditGetTextP()) << c.typed;
        EXPECT_STREQ(c.line, b->ports_text2->GetTextP()) << c.typed;
    }
    // Logged out: every change logs out and passes the port on, and no login is asked for.
    for (const std::string& call : lobby.calls) EXPECT_NE("login", call);
    EXPECT_EQ(43410, Reloaded()->port);
}

TEST_F(MpMenuScreensTest, PortChangeWhileLoggedInLogsOutAndInAgain) {
    const struct {
        char logged_in;
        std::vector<std::string> calls;
    } cases[] = {
        {1, {"logout", "port 5000", "login"}},
        {0, {"logout", "port 5000"}},
    };
    for (const auto& c : cases) {
        RecordingLobby lobby;
        lobby.logged_in = c.logged_in;
        MpOptionsCC* options = screens_->GetMpGameScreens()->GetMpOptionsCC();
        MpOptionsLobby link = lobby.Link();
        options->SetLobby(&link);
        OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
        const MpOptionsButtons* b = options->GetButtons();
        lobby.calls.clear();
        Click(b->port->GetActualArea()->x + 10, b->port->GetActualArea()->y + 5);
        for (int i = 0; i < 8; i++) Key(ENG_KEY_BACKSPACE);
        Type("5000");
        Key(ENG_KEY_RETURN);
        Frame();
        EXPECT_EQ(c.calls, lobby.calls) << (int)c.logged_in;
        // Done hands the way back to the lobby controller.
        lobby.calls.clear();
        Press(b->done);
        EXPECT_EQ(std::vector<std::string>{"done"}, lobby.calls);
        options->SetLobby(nullptr);
        screens_->End(0);
        Frame();
    }
    // Without a lobby controller Done logs and goes back by itself.
    OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
    ResetLogForTest();
    Press(screens_->GetMpGameScreens()->GetMpOptionsCC()->GetButtons()->done);
    EXPECT_TRUE(LogContains("DoneCB() )    Internal error."));
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
}

TEST_F(MpMenuScreensTest, OptionsAreBoundToTheProfileAndGreyedAsTheLobbyAndSoundSay) {
    RecordingLobby lobby;
    MpOptionsCC* options = screens_->GetMpGameScreens()->GetMpOptionsCC();
    MpOptionsLobby link = lobby.Link();
    options->SetLobby(&link);
    resolution.sound_on = 0;
    OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
    const MpOptionsButtons* b = options->GetButtons();
    // The defaults shown; logged out, the panel's three options are greyed but keep their values; without the
    // program's sound the connection sounds are greyed, the chat sounds are not.
    const struct {
        MWinButton* choice;
        const char* shown;
        bool enabled;
    } shown[] = {{b->ports_close, "No", true},      {b->show_online, "Yes", false}, {b->show_offline, "Yes", false},
                 {b->show_num_online, "Yes", false}, {b->sounds, "Requests", false}, {b->chat_sounds, "On", true}};
    for (const auto& c : shown) {
        EXPECT_STREQ(c.shown, c.choice->ChoiceGetItemText(c.choice->ChoiceGetSel())) << c.choice->GetID();
        EXPECT_EQ(c.enabled, c.choice->IsEnabled() != 0) << c.choice->GetID();
    }
    // The hidden auto-login line, the lower divider, and the grey ports line.
    for (MWinButton* hidden : {b->auto_login_text, b->auto_login, b->auto_login_info, b->div1}) {
        EXPECT_FALSE(hidden->IsShown()) << hidden->GetID();
    }
    // The lobby logs in: its controller refreshes the screen through the game, which enables the three.
    lobby.logged_in = 1;
    resolution.sound_on = 1;
    game_->MpOptionsScreenRefresh(1);
    for (MWinButton* c : {b->show_online, b->show_offline, b->show_num_online, b->sounds}) {
        EXPECT_TRUE(c->IsEnabled()) << c->GetID();
    }
    // Each choice writes its byte; the panel's options and the sounds refresh the lobby panel.
    const struct {
        MWinButton* choice;
        int sel;
        EngUInt8 MpOptions::*field;
        bool refreshes_panel;
    } changes[] = {{b->ports_close, 1, &MpOptions::close_ports_on_exit, false},
                   {b->show_online, 0, &MpOptions::show_coming_online, true},
                   {b->show_offline, 0, &MpOptions::show_going_offline, true},
                   {b->show_num_online, 0, &MpOptions::show_num_online, true},
                   {b->sounds, 2, &MpOptions::connection_sounds, true},
                   {b->chat_sounds, 0, &MpOptions::chat_sounds, false}};
    for (const auto& c : changes) {
        lobby.calls.clear();
        c.choice->ChoiceSetSel(c.sel, 1);
        Frame();
        EXPECT_EQ(c.sel, Options()->*c.field) << c.choice->GetID();
        EXPECT_EQ(c.refreshes_panel, !lobby.calls.empty() && lobby.calls.back() == "panel") << c.choice->GetID();
    }
    SaveNamed("Changed");
    // Quietly refreshed while another screen shows: nothing is said; loudly, the screen says it is not shown.
    options->SetLobby(nullptr);
    screens_->End(0);
    ResetLogForTest();
    options->UpdateButtons(1);
    EXPECT_FALSE(LogContains("Not in online screen."));
    options->UpdateButtons(0);
    EXPECT_TRUE(LogContains("Not in online screen."));
    // The choices are the player's: saved and read back.
    const MpOptions* saved = Reloaded();
    const int expected[] = {1, 0, 0, 0, 2, 0};
    const EngUInt8 got[] = {saved->close_ports_on_exit, saved->show_coming_online, saved->show_going_offline,
                            saved->show_num_online,     saved->connection_sounds,  saved->chat_sounds};
    for (int i = 0; i < 6; i++) EXPECT_EQ(expected[i], got[i]) << i;
    OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
}

TEST_F(MpMenuScreensTest, InfoButtonsExplainTheOptions) {
    OpenOverMainMenu(MP_OPTIONS_SCREEN_ID);
    const MpOptionsButtons* b = screens_->GetMpGameScreens()->GetMpOptionsCC()->GetButtons();
    const struct {
        MWinButton* button;
        const char* starts;
        const char* contains;
    } cases[] = {
        {b->port_info, "This is the port number used for network games connections", "normally does not need"},
        {b->ports_close_info, "Turning this option on closes any ports", "stay on the router"},
        {b->show_info, "These options control what is shown", "logged in"},
    };
    for (const auto& c : cases) {
        Press(c.button);
        const std::string text = PopupText();
        EXPECT_EQ(0u, text.find(c.starts)) << text;
        EXPECT_NE(std::string::npos, text.find(c.contains)) << text;
        if (c.button == b->ports_close_info) SaveNamed("PortsInfo");
        ClosePopup();
    }
}

}  // namespace
