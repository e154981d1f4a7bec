// The menus of the real program: the main menu a loaded player comes to and the ways it leads (New Game with the
// deck in use generated, the other games marked seen), the how-to-play screen, and at the table the hot keys, the
// pause screen and the help over the table, each driven through the window's input and kept as a screen.
#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Awards.h"
#include "Cards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "GameAds.h"
#include "GameMenu.h"
#include "GameScreenCC.h"
#include "GameTime.h"
#include "HelpControl.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Sets.h"
#include "MWinScriptButton.h"
#include "MWinTextures.h"
#include "MWinWindow.h"
#include "MainControl.h"
#include "Misc.h"
#include "Program.h"
#include "Scores.h"
#include "Screens.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

class MenusTest : public TableFixture {
protected:
    MenusTest() { load_player_ = false; }

    void SetUp() override {
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        LoadPlayer("Menus", false);
    }
    // The first award's notice, as if its bronze had just been won (the award itself stays as it was).
    void AddBronzeNotice(Awards* awards) {
        AwardsTask* task = awards->GetTask(0, 1);
        ASSERT_NE(nullptr, task);
        const EngInt32 level = task->level;
        task->level = AWARDS_LEVEL_BRONZE;
        ASSERT_EQ(1, awards->AddAwardPopup(task));
        task->level = level;
    }

    void SitDown() {
        PressGui("Main", "NewGame");
        ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
        ASSERT_FALSE(Gui()->AreScreensOn());
    }
};

TEST_F(MenusTest, TheMainMenuWelcomesThePlayerAndHasNoGameToContinue) {
    EXPECT_STREQ("Welcome, Menus.", GuiControl("Main", "Welcome")->GetTextP());
    EXPECT_STREQ("Connect", GuiControl("Main", "Connect")->GetTextP());
    EXPECT_STREQ("V2.70", GuiControl("Main", "Version")->GetTextP());
    EXPECT_TRUE(GuiControl("Main", "NewGame")->IsEnabled());
    EXPECT_FALSE(GuiControl("Main", "ContinueGame")->IsEnabled());
    // Pressed while disabled, Continue Game changes nothing.
    PressGui("Main", "ContinueGame");
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    Frames(10);
    SaveTableScreen();
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class MenusStartTest : public MenusTest {};

// A card of the deck in use gone from the generated deck's folder (the player's data folder, open to anything) while
// the player is at the menu is made again when New Game starts play.
TEST_F(MenusStartTest, NewGamePlaysWithTheDeckGeneratedAgain) {
    SitDown();
    Cards* cards = TheGame()->GetCards();
    const std::string king =
        std::string(cards->GenerateGetGeneratedCardsPath()) + "/" + cards->GetCardFilenameLetters(3, 13) + ".tga";
    ASSERT_TRUE(EngFileExists(king.c_str())) << king;
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    ASSERT_EQ(0, remove(king.c_str()));
    SitDown();
    EXPECT_TRUE(EngFileExists(king.c_str())) << king;
}

// The main menu's way to the other games is what marks them seen and starts the catalogue at entry 10, whichever
// control takes it there.
TEST_F(MenusStartTest, TheOtherGamesVisitMarksThemSeen) {
    UserOptions* o = TheGame()->GetUserOptions();
    o->game_ads_seen[0] = 0;
    o->game_ads_counter = 3;
    TheGame()->GetScreens()->GetMainCC()->OtherGamesCB();
    EXPECT_STREQ(".", o->game_ads_seen);
    // Entry 10 is left out by the menu: the catalogue moves on to the next one offered.
    EXPECT_EQ(12, o->game_ads_counter);
    ASSERT_EQ(GAME_ADS_SCREEN_ID, Screen());
}

// Each way of the menu leads to its screen when the game has it, and back; a way whose screen is still missing
// stays on the menu and says so in the log.
TEST_F(MenusStartTest, TheMenusWaysLeadToTheirScreensAndBack) {
    PressGui("Main", "Help");
    ASSERT_EQ(HELP_SCREEN_ID, Screen());
    SaveTableScreen("Help");
    PressGuiBack("Help");
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    PressGui("Main", "Help");
    ASSERT_EQ(HELP_SCREEN_ID, Screen());
    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());

    const struct {
        const char* control;
        EngUInt32 screen;
    } missing[] = {{"Options", OPTIONS_SCREEN_ID}, {"Stats", STATS_SCREEN_ID}, {"About", ABOUT_SCREEN_ID},
                   {"Awards", AWARDS_SCREEN_ID}, {"OtherGames", GAME_ADS_SCREEN_ID}};
    for (const auto& way : missing) {
        SCOPED_TRACE(way.control);
        if (GameScreensHave(Gui(), way.screen)) continue;
        ResetLogForTest();
        PressGui("Main", way.control);
        EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
        EXPECT_TRUE(LogContains(std::string("No screen [") + EngGetFourCharIDAsString(way.screen) + "] yet."));
    }
}

// Until the player opens the other games once, their button fades in and out between its two texts.
TEST_F(MenusStartTest, OtherGamesBlinksUntilOpenedOnce) {
    UserOptions* o = TheGame()->GetUserOptions();
    o->game_ads_seen[0] = 0;
    MWinButton* other = GuiControl("Main", "OtherGames");
    const struct {
        int frames;
        const char* text;
        float alpha;
    } moments[] = {{1, "Other Games", 0.5f}, {1, "Other Games", 1.0f}, {3, "New Games!", 0.5f}, {1, "New Games!", 1.0f},
                   {3, "Other Games", 0.0f}};
    // Each frame of one second advances the blink by half a second.
    for (const auto& m : moments) {
        Frames(m.frames, 1.0);
        EXPECT_STREQ(m.text, other->GetTextP());
        _ColourRGBA colour;
        other->GetTextColour(&colour);
        EXPECT_NEAR(m.alpha, colour.a, 1e-4);
    }
    PressGui("Main", "OtherGames");
    EXPECT_STREQ(".", o->game_ads_seen);
    // The menu leaves out entries 10 and 11, so the record's first entry 10 moves on to the next one offered.
    EXPECT_EQ(0, game_ads[10].include);
    EXPECT_EQ(0, game_ads[11].include);
    EXPECT_EQ(1, game_ads[12].include);
    EXPECT_EQ(1, game_ads[16].include);
    EXPECT_EQ(12, o->game_ads_counter);
    ASSERT_EQ(GAME_ADS_SCREEN_ID, Screen());
    EXPECT_STREQ("MARROW BACKGAMMON", GuiControl("GameAds", "Title")->GetTextP());
    // Its Back returns to a menu that no longer blinks.
    PressGuiBack("GameAds");
    Frames(1);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    Frames(3, 1.0);
    EXPECT_STREQ("Other Games", GuiControl("Main", "OtherGames")->GetTextP());
}

// A menu left alone draws only as its background drifts and sleeps between; input, a popup and an award notice
// fading in are each drawn in the very next frame, and a popup left alone draws only its text cursor's blinks.
TEST_F(MenusTest, AStillMenuSleepsAndWakesAtOnce) {
    Game* game = TheGame();
    const auto drawn = [&] {
        const double before = game->GetLastDrawTime();
        Frames(1, kFrame, 1);
        return game->GetLastDrawTime() != before;
    };
    const auto settle = [&] {
        for (int i = 0; i < 60 && !game->IsMenuIdle(); i++) drawn();
        ASSERT_TRUE(game->IsMenuIdle());
    };
    // Award notices of earlier games come and go first, and the corner buttons' last change: each wakes the menu.
    Awards* awards = game->GetAwards()->GetAwards();
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() == 0; }, 120));
    Frames(90, kFrame, 1);
    settle();
    const size_t sleeps_before = FakeClock::Sleeps().size();
    int draws = 0;
    const int frames = 90;
    const double start = FakeClock::Now();
    for (int i = 0; i < frames; i++) draws += drawn() ? 1 : 0;
    // The drift needs a frame now and then: one each time the background has drifted its few pixels, whatever the
    // phase of the drift when the count began, and far fewer than the frames that passed.
    const double interval = game->MenuIdleInterval();
    EXPECT_GT(draws, 0);
    EXPECT_LE(draws, (int)((FakeClock::Now() - start) / interval) + 1) << "interval " << interval;
    EXPECT_LT(draws, frames / 2);
    EXPECT_GT(FakeClock::Sleeps().size(), sleeps_before);

    MoveMouse(Px(320), Py(240));
    EXPECT_TRUE(drawn()) << "input";
    EXPECT_FALSE(game->IsMenuIdle());

    settle();
    char name[32] = "";
    ASSERT_EQ(1, Gui()->PopupGetText(nullptr, "Name:", name, sizeof(name), nullptr, nullptr));
    EXPECT_TRUE(drawn()) << "popup";
    // The text cursor blinks every 0.3 s for as long as the line is edited: a frame a blink and none between.
    settle();
    std::vector<double> blinks;
    for (int i = 0; i < 60; i++) {
        if (drawn()) blinks.push_back(game->GetLastDrawTime());
    }
    EXPECT_GE(blinks.size(), 5u);
    for (size_t i = 1; i < blinks.size(); i++) EXPECT_GE(blinks[i] - blinks[i - 1], 0.29) << "blink " << i;
    EXPECT_TRUE(game->IsMenuIdle());
    PressKey('B');
    EXPECT_TRUE(drawn()) << "a letter typed";
    EXPECT_FALSE(game->IsMenuIdle());
    PressKey(ENG_KEY_ESCAPE);
    drawn();
    ASSERT_EQ(0, Gui()->PopupIsOn());

    settle();
    ASSERT_NO_FATAL_FAILURE(AddBronzeNotice(awards));
    // Asleep until the notice starts to fade in; that frame is drawn.
    bool showing = false;
    for (int i = 0; i < 400 && !showing; i++) {
        const bool was_drawn = drawn();
        showing = awards->GetNumNotices() > 0 && awards->GetNotice(0)->alpha > 0;
        if (showing) { EXPECT_TRUE(was_drawn) << "award notice"; }
    }
    EXPECT_TRUE(showing);
}

// In a shown window a popup's line over the waiting table is seen with and without its text cursor in turn, one
// blink to the next, and no frame is drawn between the blinks.
// The cases that read the shown window back from the X server: a group of their own, which alone takes the display's
// lock, so that each group's cases stay within the time-out of a test.
class MenusWindowTest : public MenusTest {
protected:
    // Shows the window and sits down; the table then waits for the person's pass.
    void ShowAndSitDown() {
        eng_main_window->Show(1);
        eng_main_window->GetWindowEvents();
        SitDown();
        ASSERT_TRUE(RunUntil([&] { return OnlyThePersonIsLeftToPass() && TheGame()->GetLastMovementTime() == 0; }, 60));
        // The mouse rests where no control answers it.
        MoveMouse(Px(4), Py(240));
        SDL_VERSION(&info_.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX(), &info_));
        ASSERT_EQ(SDL_SYSWM_X11, info_.subsystem);
    }
    // One frame's time passed; whether the game drew a frame in it.
    bool Drawn() {
        const double before = TheGame()->GetLastDrawTime();
        Frames(1, kFrame, 1);
        return TheGame()->GetLastDrawTime() != before;
    }
    // What the window shows of a rectangle (window pixels), as the X server has it.
    std::vector<unsigned char> Shown(int x, int y, int w, int h) {
        glFinish();
        std::vector<unsigned char> rgba, part;
        int width = 0, height = 0;
        if (!GrabXWindow((unsigned long)info_.info.x11.window, &rgba, &width, &height)) return part;
        for (int row = y; row < y + h && row < height; row++) {
            const auto from = rgba.begin() + ((long)row * width + x) * 4;
            part.insert(part.end(), from, from + (long)std::min(w, width - x) * 4);
        }
        return part;
    }

    SDL_SysWMinfo info_{};
};

TEST_F(MenusWindowTest, TheTextCursorsBlinkReachesTheWindow) {
    Game* game = TheGame();
    // The other players have passed and nothing moves: the table waits for the person. (A pause between two of
    // their passes is still too, but their cards go on moving under the popup.)
    ASSERT_NO_FATAL_FAILURE(ShowAndSitDown());
    const auto drawn = [&] { return Drawn(); };
    char name[32] = "";
    ASSERT_EQ(1, Gui()->PopupGetText(nullptr, "Name:", name, sizeof(name), nullptr, nullptr));
    EXPECT_TRUE(drawn()) << "popup";
    for (int i = 0; i < 150 && (!game->IsMenuIdle() || game->GetLastMovementTime() != 0); i++) drawn();
    ASSERT_TRUE(game->IsMenuIdle());
    ASSERT_EQ(0, game->GetLastMovementTime()) << "the table still moves";
    _Dimension line;
    ASSERT_TRUE(Gui()->GetTextCursorArea(&line));
    const int x = Px(line.x), y = Py(line.y), w = Px(line.width), h = Py(line.height);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // What the window shows of the line.
    const auto shown = [&] { return Shown(x, y, w, h); };
    // The window after each blink (a frame between blinks, as the background drifts, shows the same look).
    std::vector<std::vector<unsigned char>> looks;
    int last = -2;
    int draws = 0;
    for (int i = 0; i < 60; i++) {
        draws += drawn() ? 1 : 0;
        const int look = Gui()->GetTextCursorLook();
        ASSERT_GE(look, 0);
        if (look == last) continue;
        looks.push_back(shown());
        last = look;
    }
    EXPECT_LE(draws, (int)looks.size() + 2) << "frames drawn besides the blinks";
    ASSERT_GE(looks.size(), 4u);
    for (size_t i = 1; i < looks.size(); i++) {
        EXPECT_TRUE(looks[i - 1] != looks[i]) << "blink " << i << " shows no change";
        if (i >= 2) EXPECT_TRUE(looks[i - 2] == looks[i]) << "blink " << i << " shows a third look";
    }
    SaveTableScreen();
}

// With the game clock shown, a still table and the screens over it draw no frame but the clock's own box once a
// second: the window shows each new time there. Under the pause screen the clock stands, and it goes on from there
// after Resume.
TEST_F(MenusWindowTest, TheGameClockReachesTheWindowWhileTheTableAndTheScreensOverItStayStill) {
    Game* game = TheGame();
    game->GetUserOptions()->show_game_time = 1;
    game->UpdateCornerButtons();
    ASSERT_NO_FATAL_FAILURE(ShowAndSitDown());
    const auto drawn = [&] { return Drawn(); };
    const _Dimension* box = game->GetGameMisc()->GetTimeBox();
    const int x = Px(box->x), y = Py(box->y), w = Px(box->width), h = Py(box->height);
    ASSERT_GT(w, 0);
    // What the window shows of the clock's box.
    const auto shown = [&] { return Shown(x, y, w, h); };
    GameTime* clock = game->GetGameTime();
    // Drawn until nothing changes, then still while the clock goes on for four seconds.
    const auto still_with_the_clock = [&](const char* moment) {
        SCOPED_TRACE(moment);
        int coming_up = 0;
        while (drawn() && ++coming_up < 150) {
        }
        ASSERT_LT(coming_up, 150) << "never still";
        std::vector<std::vector<unsigned char>> looks;
        std::string last = clock->GetTimeStr();
        int draws = 0;
        for (int i = 0; i < 120; i++) {
            draws += drawn() ? 1 : 0;
            if (last == clock->GetTimeStr()) continue;
            last = clock->GetTimeStr();
            // The clock's new time is shown by the frame after the tick that made it.
            Frames(1, kFrame, 1);
            looks.push_back(shown());
        }
        EXPECT_EQ(0, draws) << "whole frames drawn while still";
        ASSERT_GE(looks.size(), 3u);
        for (size_t i = 1; i < looks.size(); i++) EXPECT_TRUE(looks[i - 1] != looks[i]) << "second " << i;
        SaveTableScreen(moment);
    };
    still_with_the_clock("Table");
    PressKey('O');
    ASSERT_EQ(OPTIONS_SCREEN_ID, Screen());
    still_with_the_clock("Options");
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_FALSE(Gui()->AreScreensOn());
    PressKey(ENG_KEY_F1);
    ASSERT_EQ(HELP_SCREEN_ID, Screen());
    still_with_the_clock("Help");
    PressGuiBack("Help");
    ASSERT_FALSE(Gui()->AreScreensOn());

    PressKey('P');
    ASSERT_EQ(PAUSE_SCREEN_ID, Screen());
    Frames(3, kFrame, 1);
    const std::string paused_at = clock->GetTimeStr();
    const std::vector<unsigned char> paused_look = shown();
    Frames(300, kFrame, 30);
    EXPECT_EQ(paused_at, clock->GetTimeStr()) << "the clock ran under the pause screen";
    EXPECT_TRUE(paused_look == shown()) << "the window's clock moved under the pause screen";
    SaveTableScreen("Pause");
    PressGui("Pause", "Done");
    ASSERT_FALSE(Gui()->AreScreensOn());
    // Resumed, it goes on from where it stood.
    const int seconds = *game->GetGameSecondsInProfile();
    const double resumed = FakeClock::Now();
    Frames(75, kFrame);
    const double passed = FakeClock::Now() - resumed;
    EXPECT_NEAR(seconds + passed, *game->GetGameSecondsInProfile(), 1.0)
        << "from " << paused_at << " to " << clock->GetTimeStr() << " in " << passed << " s";
}

// A group of its own: the game clock of a new game and of a game taken up again from the main menu.
class MenusClockTest : public MenusTest {
protected:
    void ShowClock(bool shown) {
        TheGame()->GetUserOptions()->show_game_time = shown ? 1 : 0;
        TheGame()->UpdateCornerButtons();
    }
};

// A new game's clock stands at 0:00 while the cards are dealt, and starts once the last one has come to rest.
TEST_F(MenusClockTest, ANewGamesClockStandsAtNoughtUntilTheDealHasEnded) {
    Game* game = TheGame();
    ShowClock(true);
    SitDown();
    GameTime* clock = game->GetGameTime();
    const double start = FakeClock::Now();
    double ran_at = -1;
    bool shot = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            const double in = FakeClock::Now() - start;
            if (ran_at < 0 && (strcmp("0:00", clock->GetTimeStr()) != 0 || *game->GetGameSecondsInProfile() != 0)) {
                ran_at = in;
            }
            if (!shot && in >= 2.0) {
                shot = true;
                SaveTableScreen("Dealing");
            }
            return Table()->GetClientState() >= TABLE_CLIENT_PASSING && AnimsIdle();
        },
        30));
    const double deal = FakeClock::Now() - start;
    ASSERT_GT(deal, 3.0) << "a deal long enough for the clock to show seconds";
    EXPECT_LT(ran_at, 0) << "the clock ran at " << ran_at << " s of a " << deal << " s deal";
    Frames(45, kFrame);
    EXPECT_STREQ("0:01", clock->GetTimeStr());
    EXPECT_EQ(1, *game->GetGameSecondsInProfile());
    SaveTableScreen();
}

// Time spent in the main menu is no play: Continue Game counts on from where the clock stood when the table was
// left, whether or not the clock is shown.
TEST_F(MenusClockTest, TimeInTheMainMenuIsNotCountedAsPlay) {
    Game* game = TheGame();
    SitDown();
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 60));
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "clock shown" : "clock hidden");
        ShowClock(shown);
        Frames(150, kFrame);
        PressKey(ENG_KEY_ESCAPE);
        ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
        const int left_at = *game->GetGameSecondsInProfile();
        ASSERT_GT(left_at, 4);
        Frames(300, 0.1);
        EXPECT_EQ(left_at, *game->GetGameSecondsInProfile()) << "counted in the menu";
        PressGui("Main", "ContinueGame");
        ASSERT_EQ(GAME_MODE_TABLE, game->GetMode());
        Frames(1);
        char text[GAME_TIME_TEXT_SIZE];
        GameTime::GetTimeStringFromULong((EngUInt32)left_at, 0, text, sizeof(text));
        EXPECT_STREQ(text, game->GetGameTime()->GetTimeStr());
        EXPECT_EQ(left_at, *game->GetGameSecondsInProfile());
        Frames(45, kFrame);
        EXPECT_EQ(left_at + 1, *game->GetGameSecondsInProfile()) << "counting on at the table";
    }
    SaveTableScreen();
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class MenusTableTest : public MenusTest {};

// An award notice at the table while the small score box stands (the Scores button keeps it shown) comes down below
// the box, and below the right-hand seat's picture and plate there: the box's figures and the seat stay readable.
TEST_F(MenusTableTest, AnAwardNoticeAtTheTableStandsBelowTheSmallScoreBox) {
    SitDown();
    Awards* awards = TheGame()->GetAwards()->GetAwards();
    ASSERT_TRUE(RunUntil([&] { return awards->GetNumNotices() == 0; }, 120));
    ScoresClass* scores = Table()->GetScores();
    const _Dimension* button = TheGame()->GetGameMisc()->GetScoresBox();
    Click(Px(button->x + button->width / 2), Py(button->y + button->height / 2));
    MoveMouse(Px(320), Py(240));
    ASSERT_TRUE(RunUntil([&] { return scores->AreInGameScoresAlwaysShown() && scores->InGameAreShown(); }, 5));
    ASSERT_NO_FATAL_FAILURE(AddBronzeNotice(awards));
    bool standing = false;
    for (int i = 0; i < 600 && !standing; i++) {
        Frames(1, kFrame, 1);
        standing = awards->GetNumNotices() > 0 && awards->GetNotice(0)->alpha >= 1;
    }
    ASSERT_TRUE(standing);
    const AwardsNotice* notice = awards->GetNotice(0);
    const _Dimension* box = scores->GetSmallBox();
    const _Dimension shown = {notice->box_x, notice->box_y, notice->box_width, notice->box_height};
    EXPECT_FALSE(AreasMeet(shown, *box)) << "notice from y " << notice->box_y << ", score box to y "
                                         << box->y + box->height;
    // Nor does it lie over a seat: the right-hand one sits below the box.
    for (int seat = 0; seat < Table()->GetVars()->num_players; seat++) {
        _Dimension plate, picture;
        ASSERT_EQ(1, Table()->GetSeatScreenAreas(seat, &plate, &picture, nullptr));
        EXPECT_FALSE(AreasMeet(shown, plate)) << "seat " << seat << "'s plate from y " << plate.y << ", notice from y "
                                              << notice->box_y;
        EXPECT_FALSE(AreasMeet(shown, picture)) << "seat " << seat << "'s picture from y " << picture.y
                                                << ", notice from y " << notice->box_y;
    }
    SaveTableScreen();
}

TEST_F(MenusTest, NetworkGameWithoutAnAccountAsksToConnectFirst) {
    PressGui("Main", "MpGame");
    ASSERT_EQ(1, Gui()->PopupIsOn());
    MWinButton* message = Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1);
    ASSERT_NE(nullptr, message);
    EXPECT_STREQ("You need to connect your player to an online account first.", message->GetTextP());
    // The skin draws each button with a rim beyond its area: a gap still shows between the two.
    const auto drawn = [&](const char* id) {
        MWinButton* b = Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id, 1);
        EXPECT_NE(nullptr, b) << id;
        if (!b) return _Dimension{};
        float rim = 0;
        Gui()->GetTextures()->GetTextureButtonExtraRenderSize(b->GetBackTexButNum(), &rim, nullptr, nullptr);
        _Dimension d = *b->GetActualArea();
        d.x -= rim / 2;
        d.width += rim;
        return d;
    };
    const _Dimension ok = drawn("OK"), cancel = drawn("CANCEL");
    EXPECT_GE(cancel.x - (ok.x + ok.width), 4.0f) << "OK and Cancel touch";
    SaveTableScreen("Popup");
    PressGui("MWIN_POPUP", "CANCEL", "MWIN_POPUP_WIN");
    EXPECT_EQ(0, Gui()->PopupIsOn());
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_EQ(1, TheGame()->GetUser()->IsLoaded());
    // OK leads into the account sign-in: the player is saved and unloaded.
    PressGui("Main", "MpGame");
    PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    EXPECT_EQ(USER_ACCOUNT_SCREEN_ID, Screen());
    EXPECT_EQ(0, TheGame()->GetUser()->IsLoaded());
}

TEST_F(MenusTest, ChangePlayerUnloadsThePlayerWhoIsNoLongerLoadedByItself) {
    TheGame()->GetUserOptions()->always_load = 1;
    PressGui("Main", "PlayerChange");
    EXPECT_EQ(USER_SCREEN_START, Screen());
    EXPECT_EQ(GAME_MODE_PLAYERS, TheGame()->GetMode());
    UserClass* user = TheGame()->GetUser();
    EXPECT_EQ(0, user->IsLoaded());
    char always_load = 9;
    ASSERT_EQ(1, user->LoadUser("Menus", 1, &always_load, nullptr));
    EXPECT_EQ(0, always_load);
}

// A second player load in one run makes the card letters again: the old ones are let go with a warning, no error.
TEST_F(MenusTest, APlayerLoadedAgainLetsTheOldCardLettersGoWithAWarning) {
    // The menu's frames make the player's graphics, the cards' among them.
    Frames(10, kFrame, 1);
    PressGui("Main", "PlayerChange");
    ASSERT_EQ(USER_SCREEN_START, Screen());
    LoadPlayer("Menus", false);
    ASSERT_FALSE(HasFatalFailure());
    Frames(10, kFrame, 1);
    const std::vector<std::string> lines = LogFileLines("Already loaded.");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_NE(std::string::npos, line.find("<WARNING>")) << line;
        EXPECT_EQ(std::string::npos, line.find("<ERROR>")) << line;
    }
}

TEST_F(MenusTest, ExitLetsTheFrameFinishAndEndsTheLoop) {
    PressGui("Main", "Exit");
    EXPECT_EQ(1, TheProgram()->IsExiting());
    TheProgram()->ClearExitingFlag();
}

// Escape on the main menu asks before leaving: in a window the popup offers Exit and Cancel, in full screen Exit,
// Windowed and Cancel; Cancel stays on the menu and Exit ends the loop.
TEST_F(MenusTest, EscapeOnTheMainMenuAsksBeforeLeaving) {
    const struct {
        char windowed;
        const char* message;
        std::vector<std::pair<const char*, const char*>> buttons;
    } cases[] = {
        {1, "Do you want to exit the game?", {{"OK", "Exit"}, {"CANCEL", "Cancel"}}},
        {0, "Do you want to exit the game, or go on playing in a window?",
         {{"OK", "Exit"}, {"NO", "Windowed"}, {"CANCEL", "Cancel"}}},
    };
    const char windowed = eng_main_window_windowed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        eng_main_window_windowed = c.windowed;
        for (const char* answer : {"CANCEL", "OK"}) {
            PressKey(ENG_KEY_ESCAPE);
            ASSERT_TRUE(Gui()->PopupIsOn());
            EXPECT_STREQ(c.message, Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1)->GetTextP());
            for (const auto& b : c.buttons) {
                MWinButton* button = Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", b.first, 1);
                ASSERT_NE(nullptr, button) << b.first;
                EXPECT_STREQ(b.second, button->GetTextP());
            }
            if (c.windowed) SaveTableScreen("windowed");
            MWinButton* button = Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", answer, 1);
            ASSERT_NE(nullptr, button);
            ClickMiddle(button);
            EXPECT_FALSE(Gui()->PopupIsOn());
            EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
            EXPECT_EQ(strcmp(answer, "OK") == 0, TheProgram()->IsExiting() != 0) << answer;
            TheProgram()->ClearExitingFlag();
        }
    }
    eng_main_window_windowed = windowed;
}

// A game that cannot be set up brings the menu back with the reason instead of an empty table.
TEST_F(MenusTest, AGameThatCannotBeSetUpReturnsToTheMenu) {
    GamePlayers* players = &TheGame()->GetUserOptions()->players;
    const EngInt8 seats = players->num_players;
    players->num_players = 0;
    PressGui("Main", "NewGame");
    // The player is kept for the next tests as it was.
    players->num_players = seats;
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_TRUE(Gui()->AreScreensOn());
    EXPECT_EQ(1, Gui()->PopupIsOn());
    SaveTableScreen();
}

// The help text: its headings centred in the two heading styles, in order, every other line a body paragraph.
TEST_F(MenusTest, TheHelpTextHasItsHeadingsInOrder) {
    PressGui("Main", "Help");
    MWinScriptButton* script = (MWinScriptButton*)GuiControl("Help", "Script");
    ASSERT_NE(nullptr, script);
    const char* text = help_text;
    std::vector<std::pair<int, std::string>> headings;
    for (int i = 0; i < script->GetNumParagraphs(); i++) {
        const MWinScriptParagraph* p = script->GetParagraph(i);
        if (p->style < 0) {
            EXPECT_NE(1, p->align) << i;
            continue;
        }
        EXPECT_EQ(1, p->align) << i;
        headings.emplace_back(p->style, std::string(text + p->start, (size_t)(p->end - p->start)));
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "TRICKS"},         {1, "SCORING"},      {1, "SHOOTING THE MOON"},     {1, "PASSING CARDS"},
        {1, "OTHER RULES"},    {1, "NOTE"},         {1, "VARIATIONS"},            {2, "American Spot Davave"},
        {2, "Omnibus Davave"}, {2, "Omnibus Spot Davave"}, {2, "Black Maria"}};
    EXPECT_EQ(expected, headings);
    EXPECT_EQ(nullptr, strchr(text, '\r'));
    EXPECT_NE('\n', text[strlen(text) - 1]);
}

TEST_F(MenusTableTest, EscapeAndTheMenuButtonLeaveTheTableForTheMainMenu) {
    SitDown();
    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    SitDown();
    TheGame()->GetMenu()->MainMenuCB();
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
}

// Digits choose the camera preset; with Control (the Command key here) they choose a board, and with Shift they
// do nothing; O opens the options when the game has them.
TEST_F(MenusTableTest, TheTablesHotKeys) {
    SitDown();
    UserOptions* o = TheGame()->GetUserOptions();
    PressKey('3');
    EXPECT_EQ(2, o->current_camera);
    PressKey('0');
    EXPECT_EQ(9, o->current_camera);
    PressKey('1');
    EXPECT_EQ(0, o->current_camera);
    eng_main_window->MsgsKeyModifiersChanged(ENG_MODIFIER_SHIFT);
    PressKey('5');
    EXPECT_EQ(0, o->current_camera);
    // Control and a digit choose a board; a number past the list changes nothing.
    eng_main_window->MsgsKeyModifiersChanged(ENG_MODIFIER_COMMAND);
    PressKey('5');
    EXPECT_EQ(4, o->sets.cur_set_desktop);
    EXPECT_STREQ("Green Felt", TheGame()->GetSets()->GetCurrentSetDesktop()->TABLE_STD_TEX);
    PressKey('0');
    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(0, o->current_camera);
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_EQ(4, o->sets.cur_set_desktop);
    eng_main_window->MsgsKeyModifiersChanged(0);
    // Shift D on a standard deck opens no designer.
    eng_main_window->MsgsKeyModifiersChanged(ENG_MODIFIER_SHIFT);
    PressKey('D');
    eng_main_window->MsgsKeyModifiersChanged(0);
    EXPECT_FALSE(Gui()->AreScreensOn());
    PressKey('O');
    EXPECT_EQ(GameScreensHave(Gui(), OPTIONS_SCREEN_ID) ? 1 : 0, Gui()->AreScreensOn() ? 1 : 0);
}

// Paused, the table stands still behind the box; the box takes no action and Resume lets play go on.
TEST_F(MenusTableTest, PauseHoldsTheTableUntilResumed) {
    SitDown();
    // The table waits for the person's pass, its status box saying so.
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 60));
    PressKey('P');
    ASSERT_EQ(PAUSE_SCREEN_ID, Screen());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    const int state = Table()->GetClientState();
    const int seconds = *TheGame()->GetGameSecondsInProfile();
    Frames(90);
    EXPECT_EQ(state, Table()->GetClientState());
    EXPECT_EQ(seconds, *TheGame()->GetGameSecondsInProfile());
    // "Resume" is drawn clear of the box's frame.
    const _Dimension box = DrawnArea(GuiControl("Pause", "Bg")), resume = DrawnArea(GuiControl("Pause", "Done"));
    EXPECT_FALSE(AreasMeet(box, resume)) << "box to y " << box.y + box.height << ", Resume from y " << resume.y;
    // The status box stays in sight beside them.
    _Dimension status;
    ASSERT_TRUE(Table()->GetStatusBoxArea(&status));
    EXPECT_FALSE(AreasMeet(status, resume)) << "Resume to y " << resume.y + resume.height << ", status from y "
                                            << status.y;
    EXPECT_FALSE(AreasMeet(status, box));
    PressGui("Pause", "Bg");
    EXPECT_EQ(PAUSE_SCREEN_ID, Screen());
    // Escape has no meaning here: the box has no way back.
    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(PAUSE_SCREEN_ID, Screen());
    SaveTableScreen();
    PressGui("Pause", "Done");
    EXPECT_FALSE(Gui()->AreScreensOn());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    ASSERT_TRUE(RunUntil([&] { return Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 30));
}

// P, F1 and O at the table open their screens over it. Each is drawn while it comes up; once nothing on it changes
// its frame is no longer drawn and the ticks sleep, and the next input draws it again.
TEST_F(MenusTableTest, ScreensOverTheTableKeepTheirLastFrameUntilTheNextInput) {
    Game* game = TheGame();
    const auto drawn = [&](double seconds) {
        const double before = game->GetLastDrawTime();
        Frames(1, seconds, 1);
        return game->GetLastDrawTime() != before;
    };
    SitDown();
    Frames(10, 0.1, 1);
    const struct {
        int key;
        EngUInt32 screen;
        const char* moment;
    } ways[] = {{'P', PAUSE_SCREEN_ID, "Pause"}, {ENG_KEY_F1, HELP_SCREEN_ID, "Help"}, {'O', OPTIONS_SCREEN_ID, "Options"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.moment);
        if (!GameScreensHave(Gui(), way.screen)) continue;
        PressKey(way.key);
        ASSERT_EQ(way.screen, Screen());
        ASSERT_EQ(GAME_MODE_TABLE, game->GetMode());
        EXPECT_TRUE(drawn(kFrame)) << "coming up";
        int coming_up = 0;
        while (drawn(0.1) && ++coming_up < 30) {
        }
        EXPECT_LT(coming_up, 30) << "never still";
        const size_t sleeps = FakeClock::Sleeps().size();
        int draws = 0;
        for (int i = 0; i < 40; i++) draws += drawn(kFrame) ? 1 : 0;
        EXPECT_EQ(0, draws) << "still";
        const std::vector<double>& all = FakeClock::Sleeps();
        EXPECT_EQ(40, std::count_if(all.begin() + (long)sleeps, all.end(), [](double s) { return s >= 0.02; }))
            << "each still tick sleeps";
        MoveMouse(Px(320), Py(470));
        EXPECT_TRUE(drawn(kFrame)) << "the next input";
        SaveTableScreen(way.moment);
        if (way.screen == PAUSE_SCREEN_ID) {
            PressGui("Pause", "Done");
        } else if (way.screen == HELP_SCREEN_ID) {
            PressGuiBack("Help");
        } else {
            PressKey(ENG_KEY_ESCAPE);
        }
        ASSERT_FALSE(Gui()->AreScreensOn());
        EXPECT_EQ(GAME_MODE_TABLE, game->GetMode());
    }
}

// Opened over the table there is no screen before the help: its Back returns to play.
TEST_F(MenusTableTest, HelpOverTheTableGoesBackToPlay) {
    PressGui("Main", "Help");
    PressGuiBack("Help");
    SitDown();
    PressKey(ENG_KEY_F1);
    ASSERT_EQ(HELP_SCREEN_ID, Screen());
    SaveTableScreen();
    PressGuiBack("Help");
    EXPECT_FALSE(Gui()->AreScreensOn());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
}

}  // namespace
