// The lobby screen 'mpNW' in the real window against the real lobby server: reached from the main menu through the
// game-type screen's private room, its title, players table and indicator box; Back keeping the login; the box's
// menu logging out; a lobby game with a netbot created, its request accepted in the box and started; sleep mode and
// its wake-ups; the awards column of a rated room; the chat's Spacebar, where its lines sound and its name only while
// logged in; a click into the chat line and the letters typed; a game port another copy of the game holds; the box's
// way to the network options; Help's pages of the maker's site. Everything is pressed and clicked through the
// window's input.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Account.h"
#include "AlertCapture.h"
#include "Awards.h"
#include "DavaveAwards.h"
#include "EngSettings.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "MpChat.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "Mp.h"
#include "MpLobbyFixture.h"
#include "MpLobbyLayouts.h"
#include "MpLobbyPanel.h"
#include "MpScreens.h"
#include "MpSelectControl.h"
#include "MpSounds.h"
#include "MpSystem.h"
#include "NetworkCC.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"
#include "ScreenLayoutCheck.h"

namespace {

class LobbyScreenTest : public MpLobbyFixture {
protected:
    void SetUp() override {
        MpLobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        game_->GetUserOptions()->mp_options.show_num_online = 1;
        // As the program does: asleep, input only asks whether the lobby still sleeps; awake, the lobby (its box
        // and chat) sees the input first; the lobby is drawn over everything.
        program_->on_input = [this](EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) {
            if (game_->MpIsAsleep()) return (char)1;
            if (game_->MpProcessInput(type, p1, p2)) return (char)1;
            return mwin_ ? mwin_->ProcessInput(type, p1, p2) : (char)0;
        };
    }
    void BeforeCloseDown() override {
        EngMainSetSleepHook(nullptr);
        game_->GetAwards()->GetAwards()->DestroyGraphics();
        MpLobbyFixture::BeforeCloseDown();
    }
    void DrawGui() override {
        MpScreenFixture::DrawGui();
        if (draw_network_) game_->MpRender();
    }
    // Draws a frame without the program's own drawing of network play: only a screen that draws it shows it.
    GLPixel PixelWithoutTheProgramsNetworkDrawing(int x, int y) {
        draw_network_ = false;
        Draw();
        draw_network_ = true;
        return ReadPixel(x, y);
    }
    bool draw_network_ = true;
    NetworkControl* Nc() { return game_->GetNetworkControl(); }
    MpSystemInterface* Panel() { return Nc() ? Nc()->GetMpSystemInterface() : nullptr; }
    const MpLobbyButtons* Lobby() { return screens_->GetMpGameScreens()->GetNetworkCC()->GetButtons(); }
    std::string Title() {
        MWinWindow* w = screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow();
        return w && w->GetTitle() ? w->GetTitle() : "";
    }
    std::string Info() {
        const char* t = Lobby()->info ? Lobby()->info->GetTextP() : nullptr;
        return t ? t : "";
    }
    std::string Cell(MWinButton* table, int row, int column) {
        const char* t = table ? ((MWinTabPanel*)table)->GetEntryString(row, column) : nullptr;
        return t ? t : "";
    }
    // The main menu, Network Game's screen, Private and the room's name: the lobby screen.
    void EnterPrivateLobby(const char* room) {
        OpenOverMainMenu(MP_SELECT_SCREEN_ID);
        Press(screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons()->private_room);
        Type(room);
        Key(ENG_KEY_RETURN);
        Frame();
        ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
        ASSERT_NE(nullptr, Nc());
        ASSERT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn(); })) << Nc()->GetFailureText();
        ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->players, 0, 5) == "In Lobby"; }));
    }
    void ClickAt(const Dimension& d) { Click(d.x + d.width / 2, d.y + d.height / 2); }
    int PlayerRow(const char* name) {
        for (int row = 0; row < 100 && !Cell(Lobby()->players, row, 0).empty(); row++) {
            if (Cell(Lobby()->players, row, 0) == name) return row;
        }
        return -1;
    }
    // How far a cell's pixels stray from its left edge's colour, summed over the cell's middle band.
    long CellInk(const Dimension& cell) {
        const int y0 = (int)(cell.y + cell.height / 2) - 6, y1 = y0 + 12;
        const GLPixel bg = ReadPixel((int)cell.x + 1, (int)(cell.y + cell.height / 2));
        long ink = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = (int)cell.x + 2; x < (int)(cell.x + cell.width) - 2; x++) {
                const GLPixel p = ReadPixel(x, y);
                ink += std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b);
            }
        }
        return ink;
    }
    // Settings that lead to the fixture's lobby server and name the maker's web site.
    void LoadSettingsWithWebSite(const std::string& site) {
        const std::string path = dir_ + "/SiteSettings.json";
        std::ofstream(path) << "{\"LobbyServerPort\": " << lobby_port_ << ", \"LobbyServerAddress\": \"127.0.0.1\", "
                            << "\"WebServiceBaseAddress\": \"" << UnusedLoopbackUrl("") << "\", \"WebSite\": \"" << site
                            << "\"}";
        ASSERT_EQ(1, EngSettingsLoad(path.c_str()));
    }
};

TEST_F(LobbyScreenTest, ThePrivateRoomsLobbyShowsThePlayerAndTheBoxAndBackKeepsTheLogin) {
    EnterPrivateLobby("abc");
    // The test network's gateway opens the two ports before the login.
    EXPECT_TRUE(LogContains("NC > Opened ports okay."));
    EXPECT_EQ("Lobby for \"abc\"", Title());
    EXPECT_EQ("Ann", Cell(Lobby()->players, 0, 0));
    const _ColourRGBA* green = Panel()->GetPlayersTabPanelTextColourCB(0, 5);
    ASSERT_NE(nullptr, green);
    EXPECT_FLOAT_EQ(1.0f, green->g);
    EXPECT_LT(green->r, 0.6f);
    EXPECT_EQ("Nobody else online at the moment.", Info());
    EXPECT_TRUE(Lobby()->create_game->IsEnabled());
    EXPECT_FALSE(Lobby()->join_game->IsEnabled());
    EXPECT_FALSE(Lobby()->game_start->IsEnabled());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsThereSomethingToRender() && Panel()->GetCountText()[0]; }));
    EXPECT_STREQ("1", Panel()->GetCountText());
    // The box's green icon in the bottom right corner.
    Frame();
    const MpBoxLayout* l = Panel()->GetBox()->GetLayout();
    const GLPixel icon = ReadPixel((int)(l->icon.x + l->icon.width / 2 - 3), (int)(l->icon.y + l->icon.height - 3));
    EXPECT_GT(icon.g, icon.r + 40) << icon.r << "," << icon.g << "," << icon.b;
    SaveNamed("Lobby");

    // The Info buttons explain the columns and the chat.
    Press(Lobby()->players_info);
    EXPECT_EQ(0u, PopupText().find("The \"Awards\" column")) << PopupText();
    ClosePopup();

    // Back: the main menu, still logged in, with the box.
    MWinWindow* w = screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow();
    Press(w->GetHideButton());
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    for (int i = 0; i < 3; i++) Frame();
    EXPECT_TRUE(Nc()->IsUserLoggedIn());
    EXPECT_TRUE(Panel()->IsThereSomethingToRender());

    // With the player's account signed in, the menu's Network Game returns to the lobby still logged in.
    Account* account = game_->GetUser()->GetAccount(1);
    ASSERT_NE(nullptr, account);
    snprintf(account->GetRecord()->user_name, sizeof(account->GetRecord()->user_name), "Ann");
    account->GetRecord()->set_up = 1;
    Press(Control("Main", "MpGame"));
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    Press(screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow()->GetHideButton());
    ASSERT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());

    // The statistics screen draws network play itself, under its popups: the box's icon shows there, not on a
    // screen that leaves it to the program.
    const int icon_x = (int)(l->icon.x + l->icon.width / 2 - 3), icon_y = (int)(l->icon.y + l->icon.height - 3);
    GLPixel p = PixelWithoutTheProgramsNetworkDrawing(icon_x, icon_y);
    EXPECT_FALSE(p.g > p.r + 40) << "the main menu drew the box itself";
    Press(Control("Main", "Stats"));
    ASSERT_EQ(STATS_SCREEN_ID, screens_->GetCurrentScreen());
    p = PixelWithoutTheProgramsNetworkDrawing(icon_x, icon_y);
    EXPECT_GT(p.g, p.r + 40) << p.r << "," << p.g << "," << p.b;
    SaveNamed("Stats");
    Press(mwin_->GetWindowFromIDs("Stats", "MainWin", 1)->GetHideButton());
    ASSERT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());

    // The box's menu: Show Players opens the lobby again; Logout ends the lobby and network play.
    ClickAt(l->box);
    Frame();
    ASSERT_TRUE(Panel()->GetBox()->IsMenuOpen());
    SaveNamed("BoxMenu");
    ClickAt(MpBoxMenuItem(l, 0));
    Frame();
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    Press(screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow()->GetHideButton());
    ClickAt(l->box);
    Frame();
    ClickAt(MpBoxMenuItem(l, 2));
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
        frames++;
        return game_->GetMp() == nullptr;
    }));
    EXPECT_LE(frames, 6);
    EXPECT_TRUE(LogContains("NC> Logging out as destroying thread."));
    EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    // Logged out, Network Game starts again at the connection choice.
    Press(Control("Main", "MpGame"));
    EXPECT_EQ(MP_SELECT_SCREEN_ID, screens_->GetCurrentScreen());
}

TEST_F(LobbyScreenTest, ANetbotsJoinIsAcceptedInTheBoxAndStartReachesThePreGameScreen) {
    EnterPrivateLobby("Room");
    std::unique_ptr<Netbot> bot = StartLobbyBot({"--until", "start"});
    ASSERT_NE(nullptr, bot);
    ASSERT_TRUE(RunUntil([&] { return Info() == "Create a game for someone to join."; }, 20)) << bot->Tail();
    EXPECT_EQ("Bot", Cell(Lobby()->players, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return Lobby()->create_game->IsEnabled(); }));
    Press(Lobby()->create_game);
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsHosting(); }));
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->game_players, 0, 0) == "You"; }));
    EXPECT_EQ("Hosting.", Cell(Lobby()->game_players, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->games, 0, 0) == "You"; }));
    EXPECT_EQ("1", Cell(Lobby()->games, 0, 1));
    // Hosting: no sleep, no Back.
    Press(Lobby()->sleep);
    EXPECT_EQ("You can not sleep while setting up a game.", PopupText());
    ClosePopup();
    EXPECT_FALSE(Lobby()->create_game->IsEnabled());
    // The netbot asks to join: the box shows the request; Accept is clicked.
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsThereAConnectionRequestPopupBeingShown(); }, 20)) << bot->Tail();
    Frame();
    SaveNamed("Request");
    ClickAt(Panel()->GetBox()->GetLayout()->accept);
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->game_players, 1, 1) == "Connected."; }, 20)) << bot->Tail();
    EXPECT_EQ("Bot", Cell(Lobby()->game_players, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return Info() == "Press \"Start\" to begin the game"; }));
    EXPECT_TRUE(Lobby()->game_start->IsEnabled());
    SaveNamed("Ready");
    Press(Lobby()->game_start);
    ASSERT_TRUE(RunUntil([&] { return screens_->GetCurrentScreen() == PRE_MP_GAME_SCREEN_ID; }, 20)) << bot->Tail();
    EXPECT_TRUE(RunUntil([&] { return Nc()->GetThread() == nullptr; }));
    EXPECT_FALSE(LogContains("NC> Logging out as destroying thread."));
}

TEST_F(LobbyScreenTest, SleepSlowsTheLobbyAndARequestOrTheRestoredWindowWakesIt) {
    EnterPrivateLobby("Sleepers");
    // The notice before sleeping and the sleeping ticks wait on the engine clock, which the test moves.
    EngMainSetSleepHook([](double seconds) { s_now += seconds; });
    Press(Lobby()->sleep_info);
    EXPECT_NE(std::string::npos, PopupText().find("taskbar or in the window list")) << PopupText();
    ClosePopup();
    Press(Lobby()->sleep);
    ASSERT_TRUE(Nc()->IsAsleepFlag()) << "sleep refused";
    EXPECT_EQ(1, game_->MpIsAsleep());
    EXPECT_DOUBLE_EQ(0.05, Nc()->GetThread()->GetThreadTickSleepTime());
    EXPECT_TRUE(LogContains("NC> Going to sleep."));
    // The game's tick reports the sleep: nothing else of it runs.
    EXPECT_EQ(1, game_->MpTick());
    // The window restored: the next sleeping tick wakes at full pace without restoring it again.
    game_->WindowWasMinimized(0);
    EXPECT_TRUE(Nc()->IsWakeRequested());
    Frame();
    EXPECT_FALSE(Nc()->IsAsleepFlag());
    EXPECT_DOUBLE_EQ(0.01, Nc()->GetThread()->GetThreadTickSleepTime());
    EXPECT_EQ(0, game_->MpTick());
    // Minimising while logged in sleeps; a request of another player (from the lobby thread) wakes it.
    game_->WindowWasMinimized(1);
    ASSERT_TRUE(Nc()->IsAsleepFlag());
    Nc()->WakeUpIfAsleepFromThread();
    Frame();
    EXPECT_FALSE(Nc()->IsAsleepFlag());
}

// The login lost while asleep: the lobby server falls silent and the client's keep-alive watch logs it out. Input
// while logged in leaves the game asleep; the first input that finds the login lost requests the wake-up, which
// the next sleeping tick carries out.
TEST_F(LobbyScreenTest, ALoginLostWhileAsleepWakesTheGameAtTheNextInput) {
    EnterPrivateLobby("Sleepers");
    EngMainSetSleepHook([](double seconds) { s_now += seconds; });
    Press(Lobby()->sleep);
    ASSERT_TRUE(Nc()->IsAsleepFlag()) << "sleep refused";
    MoveTo(320, 240);
    Frame();
    EXPECT_TRUE(Nc()->IsAsleepFlag());
    EXPECT_FALSE(Nc()->IsWakeRequested());
    kill(server_.Process().Pid(), SIGSTOP);
    ASSERT_TRUE(RunUntil([&] {
        MoveTo(320, 240);
        return Nc()->IsWakeRequested() || !Nc()->IsAsleepFlag();
    }, 20)) << "no input found the login lost";
    EXPECT_TRUE(LogContains("Waking up as not logged in."));
    Frame();
    EXPECT_FALSE(Nc()->IsAsleepFlag());
    EXPECT_TRUE(LogContains("NC> Waking up."));
    kill(server_.Process().Pid(), SIGCONT);
    // Awake: the game's own frames run again, and the lobby thread is back at its full pace.
    EXPECT_EQ(0, game_->MpIsAsleep());
    EXPECT_EQ(0, game_->MpTick());
    ASSERT_NE(nullptr, Nc()->GetThread());
    EXPECT_DOUBLE_EQ(0.01, Nc()->GetThread()->GetThreadTickSleepTime());
}

// A rated room on a lobby server that takes rated logins without asking a web service: the players table's awards
// column draws each player's badges from the award letters that the lobby sends with the player's details.
TEST_F(LobbyScreenTest, TheAwardsColumnShowsEachPlayersBadges) {
    const std::string dir = home_.Path() + "/rated";
    mkdir(dir.c_str(), 0700);
    const int port = TestFreePorts();
    MpLobbyTestServer rated;
    ASSERT_TRUE(rated.Start(dir, port, ""));
    ASSERT_TRUE(MpLobbyTestLoadSettings(dir, port, "127.0.0.1", UnusedLoopbackUrl("")));
    AccountRecord* record = game_->GetUser()->GetAccount(1)->GetRecord();
    snprintf(record->user_name, sizeof(record->user_name), "Ann");
    snprintf(record->country_code, sizeof(record->country_code), "GB");
    record->set_up = 1;
    // Ann has reached a level in every network task; Bea has reached none.
    ASSERT_EQ(1, game_->GetAwards()->AfterUserLoaded());
    Awards* awards = game_->GetAwards()->GetAwards();
    ASSERT_EQ(DAVAVE_AWARDS_NUM_TASKS, awards->GetNumTasks());
    const int levels[DAVAVE_AWARDS_NUM_NET_TASKS] = {AWARDS_LEVEL_GOLD,   AWARDS_LEVEL_SILVER, AWARDS_LEVEL_BRONZE,
                                                     AWARDS_LEVEL_GOLD,   AWARDS_LEVEL_GOLD,   AWARDS_LEVEL_UNLOCKED};
    for (int i = 0; i < DAVAVE_AWARDS_NUM_NET_TASKS; i++) awards->GetTask(6 + i, 1)->level = levels[i];
    ASSERT_EQ(1, awards->CreateGraphics());
    screens_->StartScreen(MAIN_SCREEN_ID, 0);
    Frame();
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_COMPETITIVE, "", 1));
    EXPECT_STREQ("CXXXXXXXuEDCEEB", game_->GetMp()->Details()->extra_info);
    Frame();
    ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    MpLobbyDriverOptions other;
    other.name = "Bea";
    other.user_id = 222;
    other.game_type = MPS_GAME_COMPETITIVE;
    other.room = "";
    other.port = (EngUInt16)TestFreePorts();
    other.extra_info = "CXXXXXXXuAAAAAA";
    MpLobbyDriver bea(other);
    bea.Start();
    ASSERT_TRUE(RunUntil([&] {
        const int ann = PlayerRow("Ann"), b = PlayerRow("Bea");
        return ann >= 0 && b >= 0 && Cell(Lobby()->players, ann, 5) == "In Lobby" &&
               Cell(Lobby()->players, b, 5) != "Unknown";
    }, 15)) << Nc()->GetFailureText();
    EXPECT_EQ("Competitive Games Lobby", Title());
    EXPECT_EQ("Awards", Cell(Lobby()->players, -1, 4));
    Frame();
    MWinTabPanel* table = (MWinTabPanel*)Lobby()->players;
    Dimension cells[2];
    const int rows[2] = {PlayerRow("Ann"), PlayerRow("Bea")};
    for (int i = 0; i < 2; i++) {
        int n = 0;
        while (n < table->GetNumDisplayedRows() && table->GetNthDisplayedRowNumber(n) != rows[i]) n++;
        ASSERT_TRUE(table->GetNthDisplayedRowDimensionForColumn(n, 4, &cells[i])) << i;
    }
    // Ann's six badges stand in one row across her cell's middle, gold where she has gold; Bea's cell shows only
    // the faint marks of awards not yet reached.
    const long ann_ink = CellInk(cells[0]), bea_ink = CellInk(cells[1]);
    EXPECT_GT(ann_ink, 4 * bea_ink) << ann_ink << " " << bea_ink;
    const float x0 = cells[0].x + cells[0].width / 2 - 25, y = cells[0].y + cells[0].height / 2;
    for (int k : {0, 3, 4}) {
        const GLPixel gold = ReadPixel((int)(x0 + 10 * k), (int)y);
        EXPECT_GT(gold.r, gold.b + 40) << "badge " << k << ": " << gold.r << "," << gold.g << "," << gold.b;
    }
    SaveNamed("Awards");
    bea.Stop();
}

// The chat's Spacebar on the lobby screen opens the entry line, Enter sends it; a popup over the screen and the
// screens without the chat keep their Spacebar. The chat sound is let through on the lobby screen, also while a
// line is typed, and held back on the main menu.
TEST_F(LobbyScreenTest, TheSpacebarStartsAChatLineAndEnterSendsIt) {
    EnterPrivateLobby("Talk");
    MpChat* chat = Nc()->GetChat();
    ASSERT_NE(nullptr, chat);
    // A chat line sounds where the lobby's chat is shown, and only there.
    EXPECT_TRUE(MpSoundsChatShown()) << "the lobby screen";
    Press(screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow()->GetHideButton());
    ASSERT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen());
    EXPECT_FALSE(MpSoundsChatShown()) << "the main menu";
    Key(' ');
    Frame();
    EXPECT_FALSE(chat->IsOn()) << "the main menu";
    Nc()->GotoListScreenCB();
    Frame();
    ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    Press(Lobby()->chat_info);
    EXPECT_NE(std::string::npos, PopupText().find("press the Spacebar key to start a chat")) << PopupText();
    Key(' ');
    Frame();
    EXPECT_FALSE(chat->IsOn()) << "a popup";
    if (mwin_->PopupIsOn()) ClosePopup();

    Key(' ');
    Frame();
    EXPECT_TRUE(chat->IsOn());
    EXPECT_TRUE(mwin_->IsTextBeingEdited());
    EXPECT_STREQ("", Lobby()->chat_entry->GetTextP() ? Lobby()->chat_entry->GetTextP() : "");
    Type("hello all");
    Frame();
    EXPECT_STREQ("hello all", Lobby()->chat_entry->GetTextP());
    EXPECT_STREQ("hello all", chat->GetEntryLine()->text);
    EXPECT_TRUE(MpSoundsChatShown()) << "a line being typed";
    Key(ENG_KEY_RETURN);
    // The line goes to the lobby server and comes back like any other player's.
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->chat_texts, 0, 1) == "hello all"; }));
    EXPECT_EQ("Ann", Cell(Lobby()->chat_texts, 0, 0));
    EXPECT_STREQ("", chat->GetEntryLine()->text);
    // Back on the lobby screen, the player's row says so again.
    EXPECT_TRUE(RunUntil([&] { return Cell(Lobby()->players, 0, 5) == "In Lobby"; }, 5));
    SaveNamed("Chat");
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class LobbyLoginTest : public LobbyScreenTest {};

// The lobby's chat speaks for the player only while logged in: a login that fails (no lobby server at the settings'
// port) leaves it without a name, so the Spacebar opens no line whose text would go nowhere; the next login that
// goes through names it again.
TEST_F(LobbyLoginTest, TheChatHasTheNameOnlyWhileLoggedIn) {
    ASSERT_TRUE(MpLobbyTestLoadSettings(dir_, TestFreePorts(), "127.0.0.1", UnusedLoopbackUrl("")));
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    Press(screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons()->private_room);
    Type("Nowhere");
    Key(ENG_KEY_RETURN);
    Frame();
    ASSERT_NE(nullptr, Nc());
    // The ports are opened first (a popup of their own), then the login fails.
    ASSERT_TRUE(RunUntil([&] { return PopupText() == "No connection to the server." && !Nc()->GetThread(); }))
        << PopupText();
    MpChat* chat = Nc()->GetChat();
    ASSERT_NE(nullptr, chat);
    EXPECT_FALSE(chat->IsPlayerNameSet());
    EXPECT_EQ(0, chat->ProcessInput(ENG_INPUT_KEY_DOWN, ' ', 0));
    EXPECT_FALSE(chat->IsOn());
    ClosePopup();

    // The lobby screen again with the server's port: logged in, the name is back and the Spacebar opens a line.
    ASSERT_TRUE(MpLobbyTestLoadSettings(dir_, lobby_port_, "127.0.0.1", UnusedLoopbackUrl("")));
    Nc()->GotoListScreenCB();
    Frame();
    ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    ASSERT_TRUE(RunUntil([&] { return chat->IsPlayerNameSet() != 0; })) << Nc()->GetFailureText();
    EXPECT_TRUE(Nc()->IsUserLoggedIn());
    EXPECT_STREQ("Ann", chat->GetPlayerName());
    Key(' ');
    Frame();
    EXPECT_TRUE(chat->IsOn());
    Key(ENG_KEY_ESCAPE);
    Frame();
}

// A second copy of the game on this machine holds the game port: the login says what to do (another port) rather
// than failing without a word, and with the port let go the room logs in.
TEST_F(LobbyLoginTest, AGamePortInUseIsToldAndAFreedOneLogsIn) {
    const EngUInt16 port = game_->GetUserOptions()->mp_options.port;
    const int other = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(other, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    ASSERT_EQ(0, bind(other, (sockaddr*)&a, sizeof(a)));
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    Press(screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons()->private_room);
    Type("Twins");
    Key(ENG_KEY_RETURN);
    Frame();
    ASSERT_NE(nullptr, Nc());
    ASSERT_TRUE(RunUntil([&] { return PopupText().find("Could not create local server.") == 0; }, 20)) << PopupText();
    EXPECT_NE(std::string::npos, PopupText().find("changing the network port number")) << PopupText();
    SaveNamed("PortInUse");
    ClosePopup();
    close(other);
    Nc()->GotoListScreenCB();
    Frame();
    EXPECT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn(); })) << Nc()->GetFailureText();
}

// The box's Options: not while a popup is up (the popup stays); otherwise the network options screen, and the
// lobby hears that the player is no longer in the lobby.
TEST_F(LobbyLoginTest, TheBoxsOptionsLeaveTheLobbyAndSaySo) {
    EnterPrivateLobby("Options");
    auto in_lobby = [&]() {
        std::vector<MpSystemPlayerList> list;
        if (Nc()->GetMpSystem()) Nc()->GetMpSystem()->CopyPlayersList(&list);
        for (const MpSystemPlayerList& p : list) {
            if (p.is_ourselves) return (int)p.in_lobby;
        }
        return -1;
    };
    ASSERT_EQ(1, in_lobby());
    Press(Lobby()->players_info);
    ASSERT_TRUE(mwin_->PopupIsOn());
    Nc()->GotoOptionsScreenCB();
    Frame();
    Frame();
    EXPECT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
    ClosePopup();

    const MpBoxLayout* l = Panel()->GetBox()->GetLayout();
    ClickAt(l->box);
    Frame();
    ASSERT_TRUE(Panel()->GetBox()->IsMenuOpen());
    ClickAt(MpBoxMenuItem(l, 1));
    Frame();
    Frame();
    ASSERT_EQ(MP_OPTIONS_SCREEN_ID, screens_->GetCurrentScreen());
    EXPECT_TRUE(RunUntil([&] { return in_lobby() == 0; }, 5)) << in_lobby();
    EXPECT_TRUE(Nc()->IsUserLoggedIn());
    SaveNamed("Options");
}

// While a line is being typed, one click acts: the room name popup's OK takes the name typed, and the chat's Send
// sends the line typed.
TEST_F(LobbyScreenTest, OneClickOnOkOrSendTakesTheLineBeingTyped) {
    OpenOverMainMenu(MP_SELECT_SCREEN_ID);
    Press(screens_->GetMpGameScreens()->GetMpSelectCC()->GetButtons()->private_room);
    ASSERT_TRUE(mwin_->IsTextBeingEdited());
    Type("Clicks");
    Press(mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1));
    Frame();
    ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen()) << "the click on OK only ended the typing";
    ASSERT_NE(nullptr, Nc());
    ASSERT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn(); })) << Nc()->GetFailureText();
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->players, 0, 5) == "In Lobby"; }));
    EXPECT_EQ("Lobby for \"Clicks\"", Title());

    Key(' ');
    Frame();
    ASSERT_TRUE(mwin_->IsTextBeingEdited());
    Type("one click");
    Frame();
    Press(Lobby()->chat_send);
    ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->chat_texts, 0, 1) == "one click"; }, 5))
        << "the click on Send only ended the typing";
    SaveNamed("Chat");
}

// A click into the chat's entry line and then the letters, as a person types: the line sent is every letter typed,
// the first among them, in the field, in the chat's entry line and in the line that comes back.
TEST_F(LobbyScreenTest, AClickIntoTheChatLineKeepsTheFirstLetterTyped) {
    EnterPrivateLobby("Letters");
    MpChat* chat = Nc()->GetChat();
    ASSERT_NE(nullptr, chat);
    ASSERT_FALSE(chat->IsOn());
    Press(Lobby()->chat_entry);
    ASSERT_TRUE(mwin_->IsTextBeingEdited());
    Frame();
    Type("hello");
    Frame();
    EXPECT_STREQ("hello", Lobby()->chat_entry->GetTextP());
    EXPECT_STREQ("hello", chat->GetEntryLine()->text);
    Press(Lobby()->chat_send);
    ASSERT_TRUE(RunUntil([&] { return !Cell(Lobby()->chat_texts, 0, 1).empty(); }, 5)) << "nothing was sent";
    EXPECT_EQ("hello", Cell(Lobby()->chat_texts, 0, 1));
    SaveNamed("Sent");
}

// Help: Cancel changes nothing; Help Page and Forums log out, leave the lobby and hand the launcher the page's
// address on the maker's web site as the setting names it.
TEST_F(LobbyScreenTest, HelpsPagesLogOutAndOpenTheMakersSite) {
    AlertCapture launcher;
    LoadSettingsWithWebSite("https://help.example.org");
    ASSERT_EQ(1, eng_main_window_windowed) << "in a window the page opens at once";
    const struct {
        const char* button;
        const char* text;
        const char* address;
    } cases[] = {{"CANCEL", "Cancel", nullptr},
                 {"OK", "Help Page", "https://help.example.org/network/help"},
                 {"NO", "Forums", "https://help.example.org/davave/forums/index.html"}};
    for (const auto& c : cases) {
        AlertCapture::Launched().clear();
        if (!game_->GetMp()) EnterPrivateLobby("Helpers");
        ASSERT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen()) << c.text;
        Press(screens_->GetMpGameScreens()->GetNetworkCC()->GetWindow()->GetExtraButton());
        EXPECT_EQ("Go online to the network help page or to the forums?", PopupText()) << c.text;
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", c.button, 1);
        ASSERT_NE(nullptr, b) << c.text;
        EXPECT_STREQ(c.text, b->GetTextP());
        ResetLogForTest();
        Press(b);
        EXPECT_FALSE(mwin_->PopupIsOn()) << c.text;
        if (!c.address) {
            EXPECT_TRUE(AlertCapture::Launched().empty());
            EXPECT_EQ(MP_NETWORK_SCREEN_ID, screens_->GetCurrentScreen());
            for (int i = 0; i < 3; i++) Frame();
            EXPECT_TRUE(Nc()->IsUserLoggedIn());
            continue;
        }
        ASSERT_EQ(1u, AlertCapture::Launched().size()) << c.text;
        EXPECT_EQ(std::string("xdg-open ") + c.address, AlertCapture::Launched()[0]);
        EXPECT_EQ(MAIN_SCREEN_ID, screens_->GetCurrentScreen()) << c.text;
        int frames = 0;
        ASSERT_TRUE(RunUntil([&] {
            frames++;
            return game_->GetMp() == nullptr;
        })) << c.text;
        EXPECT_LE(frames, 6) << c.text;
        EXPECT_TRUE(LogContains("NC> Logging out as destroying thread.")) << c.text;
    }
    SaveNamed("Help");
}

// The lobby screen in every layout: what the small screens hide and rename; on the desktop, every control inside the
// screen, none over another, every text fitting its control.
TEST_F(LobbyScreenTest, EveryLayoutMakesItsControlsAndTheDesktopsIsReadable) {
    // The window in every layout, and what the small screens hide and rename.
    for (int layout = 0; layout < USER_SCREENS_NUM_LAYOUTS; layout++) {
        mwin_->SetScreenLayout((EngLayout)layout);
        screens_->StartScreen(MP_NETWORK_SCREEN_ID, 0);
        Frame();
        const MpLobbyButtons* b = Lobby();
        MWinButton* const* all = &b->players_text;
        for (int i = 0; i < MP_LOBBY_NUM_CONTROLS; i++) ASSERT_NE(nullptr, all[i]) << layout << " #" << i;
        const bool normal = layout == 0, phone = layout == 1 || layout == 2;
        EXPECT_EQ(normal, b->sleep->IsShown() != 0) << layout;
        EXPECT_EQ(normal, b->chat_texts->IsShown() != 0) << layout;
        EXPECT_EQ(!phone, b->info->IsShown() != 0) << layout;
        EXPECT_STREQ(normal ? "Send" : "Chat", b->chat_send->GetTextP()) << layout;
        EXPECT_STREQ(phone ? "Join" : "Join Game", b->join_game->GetTextP()) << layout;
        if (normal) {
            // The info line waits under the status box, which covers it while the lobby has a status.
            ExpectScreenLaidOut(ScreenShownControls(mwin_, "Network"), 640, 480, {{"Info", "Status"}});
            SaveNamed("Desktop");
        }
        screens_->End(0);
        Frame();
    }
    mwin_->SetScreenLayout(ENG_LAYOUT_NORMAL);
}

}  // namespace
