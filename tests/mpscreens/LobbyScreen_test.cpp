// The lobby screen 'mpNW' in the real window against the real lobby server: reached from the main menu through the
// game-type screen's private room, its title, players table and indicator box; Back keeping the login; the box's
// menu logging out; a lobby game with a netbot created, its request accepted in the box and started; sleep mode.
// Everything is pressed and clicked through the window's input.
#include <cstring>
#include <memory>
#include <string>

#include "LogCapture.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "Mp.h"
#include "MpLayoutCheck.h"
#include "MpLobbyFixture.h"
#include "MpLobbyLayouts.h"
#include "MpLobbyPanel.h"
#include "MpSelectControl.h"
#include "MpSystem.h"
#include "NetworkCC.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"

namespace {

class LobbyScreenTest : public MpLobbyFixture {
protected:
    void SetUp() override {
        MpLobbyFixture::SetUp();
        if (HasFatalFailure()) return;
        game_->GetUserOptions()->mp_options.show_num_online = 1;
        // The lobby box sees the input first and is drawn over everything, as the program does.
        program_->on_input = [this](EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) {
            if (game_->MpProcessInput(type, p1, p2)) return (char)1;
            return mwin_ ? mwin_->ProcessInput(type, p1, p2) : (char)0;
        };
    }
    void BeforeCloseDown() override {
        EngMainSetSleepHook(nullptr);
        MpLobbyFixture::BeforeCloseDown();
    }
    void DrawGui() override {
        MpScreenFixture::DrawGui();
        game_->MpRender();
    }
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

TEST_F(LobbyScreenTest, LayoutRectangles) {
    UserScreensControl table[MP_LOBBY_NUM_CONTROLS];
    MpLobbyButtons slots;
    MpLobbyLayoutControls(&slots, table);
    const MpLayoutRect cases[] = {
        {"PlayersText", 0, 310, 5, 225, 20}, {"Players", 0, 310, 25, 320, 385},  {"PlayersInfo", 0, 590, 5, 40, 15},
        {"Info", 0, 80, 420, 480, 25},       {"Status", 0, 80, 420, 480, 25},    {"GamesText", 0, 10, 5, 145, 20},
        {"Games", 0, 10, 25, 275, 80},       {"JoinGame", 0, 210, 110, 75, 20},  {"CreateGame", 0, 10, 110, 90, 20},
        {"GameText", 0, 10, 140, 165, 20},   {"GameBg", 0, 10, 160, 275, 100},   {"GamePlayers", 0, 15, 165, 205, 90},
        {"GameInvite", 0, 230, 170, 50, 20}, {"GameStart", 0, 230, 200, 50, 20}, {"GameEnd", 0, 230, 230, 50, 20},
        {"Sleep", 0, 120, 110, 45, 20},      {"SleepInfo", 0, 175, 110, 15, 20}, {"ChatTitleText", 0, 10, 270, 90, 20},
        {"ChatTexts", 0, 10, 290, 275, 100}, {"ChatSend", 0, 245, 390, 40, 20},  {"ChatEntry", 0, 10, 390, 230, 20},
        {"ChatInfo", 0, 245, 270, 40, 15},
        {"ChatSend", 1, 15, 385, 125, 40},   {"Games", 1, 10, 25, 275, 115},     {"Status", 1, 150, 385, 340, 40},
        {"PlayersInfo", 2, 580, 10, 55, 20}, {"ChatSend", 2, 10, 370, 85, 50},   {"Games", 2, 10, 35, 195, 135},
        {"CreateGame", 2, 215, 35, 70, 45},  {"JoinGame", 2, 215, 90, 70, 45},   {"GameInvite", 2, 215, 210, 70, 45},
        {"GameStart", 2, 215, 265, 70, 45},  {"GameEnd", 2, 215, 320, 70, 45},   {"ChatSend", 3, 5, 410, 80, 30},
        {"Info", 3, 95, 410, 450, 30},       {"Status", 3, 95, 410, 450, 30},    {"Games", 4, 10, 30, 290, 135},
        {"Info", 4, 90, 400, 460, 35},       {"Status", 4, 90, 400, 460, 35},
    };
    MpLayoutCheck(table, MP_LOBBY_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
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
        screens_->End(0);
        Frame();
    }
    mwin_->SetScreenLayout(ENG_LAYOUT_NORMAL);
}

}  // namespace
