// The game hub at the table: a player made on the player screens sits down at the table, a popup over the table,
// the idle sleep of a still table, the corner buttons that appear and fade when the player auto-hides them, the
// scores button and box, the menu button and Escape, the camera presets, the notice of an award reached, the
// battery indicator, and the test clock the program runs on whatever clock an earlier test left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Awards.h"
#include "Battery.h"
#include "Cameras.h"
#include "Cards.h"
#include "Davave.h"
#include "DisplayControl.h"
#include "DavaveAwards.h"
#include "EngBattery.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Misc.h"
#include "Program.h"
#include "Scores.h"
#include "Stats.h"
#include "Sets.h"
#include "TableFixture.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

class TableHubTest : public TableFixture {
protected:
    size_t IdleSleeps(size_t from) {
        const std::vector<double>& sleeps = FakeClock::Sleeps();
        return (size_t)std::count_if(sleeps.begin() + (long)from, sleeps.end(),
                                     [](double s) { return std::fabs(s - 0.02) < 1e-9; });
    }

    // A game of four whose first pass is being chosen.
    void WaitForThePass() {
        StartGame(4, 21);
        ASSERT_TRUE(RunUntil([&] { return Table()->GetTableState()->passing.phase == PASS_PHASE_CHOOSING; }, 30));
    }
};

TEST_F(TableHubTest, AStillTableSleepsEachTickUntilSomethingMoves) {
    WaitForThePass();
    // The computers have passed; nothing moves while the table waits for the person.
    ASSERT_TRUE(RunUntil([&] { return OnlyThePersonIsLeftToPass() && TheGame()->GetLastMovementTime() == 0; }, 30));
    size_t from = FakeClock::Sleeps().size();
    Frames(30);
    EXPECT_EQ(30u, IdleSleeps(from));
    // A press counts as movement: the next ticks run at full pace until 1.5 s without movement have passed.
    Click(Px(320), Py(240));
    from = FakeClock::Sleeps().size();
    Frames(30);
    EXPECT_EQ(0u, IdleSleeps(from));
    ASSERT_TRUE(RunUntil([&] { return TheGame()->GetLastMovementTime() == 0; }, 3));
    from = FakeClock::Sleeps().size();
    Frames(10);
    EXPECT_EQ(10u, IdleSleeps(from));
}

TEST_F(TableHubTest, AutoHiddenCornerButtonsAppearInACornerAndFadeAfterTwoSeconds) {
    WaitForThePass();
    TheGame()->GetUserOptions()->auto_hide_corner_buttons = 1;
    GameMisc* misc = TheGame()->GetGameMisc();
    misc->TurnOffMenuButton(1);
    Frames(40);
    EXPECT_EQ(0, misc->IsMenuButtonOn());
    EXPECT_EQ(0, misc->GetFade());
    // (84, 30) lies in the top-left corner; the buttons fade in within half a second.
    MoveMouse(Px(84), Py(30));
    Frames(16);
    EXPECT_EQ(1, misc->IsMenuButtonOn());
    EXPECT_EQ(1, misc->GetFade());
    SaveTableScreen("Shown");
    // (86, 30) does not: they stay at least two seconds after being shown, then fade within a second.
    MoveMouse(Px(86), Py(30));
    Frames(30);
    EXPECT_EQ(1, misc->IsMenuButtonOn());
    Frames(45);
    EXPECT_EQ(0, misc->IsMenuButtonOn());
    Frames(31);
    EXPECT_EQ(0, misc->GetFade());
}

TEST_F(TableHubTest, AnAwardReachedShowsItsNoticeInTheTopRightCorner) {
    WaitForThePass();
    // A first game won with a moon shot raises four tasks at once; their notices follow each other.
    StatsGame sg;
    memset(&sg, 0, sizeof(sg));
    sg.year = 2014;
    sg.month = 3;
    sg.day = 3;
    sg.num_players = 4;
    RulesSetDefaultRules(&sg.rules);
    sg.hands_played = 4;
    const EngInt16 scores[] = {12, 40, 30, 20};
    for (int s = 0; s < 4; s++) sg.seats[s].score = scores[s];
    sg.seats[0].moons = 1;
    EngUInt8 recorded = 0;
    ASSERT_EQ(1, TheGame()->GetStats()->RecordGame(&sg, &recorded));
    Awards* awards = TheGame()->GetAwards()->GetAwards();
    ASSERT_EQ(4, awards->GetNumNotices());
    // A point inside the notice box, near the right edge, below the corner buttons.
    auto corner = [&] {
        TheGame()->RedrawNeeded();
        DrawFrame();
        return ReadPixel(Px(630), Py(60));
    };
    auto differs = [](GLPixel a, GLPixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60; };
    // A light board, against which the dark notice stands out wherever the table's rim falls.
    *TheGame()->GetSets()->GetCurSetVarDesktop() = 6;
    TheGame()->UpdateBoard();
    const GLPixel felt = corner();
    // Nothing for five seconds, then the first notice fades in within a second and stands; it fades out six seconds
    // after it began, and the next begins three seconds after that.
    const double t0 = eng_main_current_time;
    auto at = [&](double seconds) { ASSERT_TRUE(RunUntil([&] { return eng_main_current_time >= t0 + seconds; }, 60)); };
    at(4.5);
    EXPECT_FALSE(differs(felt, corner()));
    at(6.5);
    EXPECT_TRUE(differs(felt, corner()));
    SaveTableScreen("Notice");
    at(13);
    EXPECT_FALSE(differs(felt, corner()));
    EXPECT_EQ(3, awards->GetNumNotices());
    at(15.5);
    EXPECT_TRUE(differs(felt, corner()));
}

TEST(BatteryShownTest, TheModeTheChargeAndTheWarningLevelDecide) {
    struct Case {
        int mode;
        bool found, on_battery;
        int percentage, flash;
        char shown, throbs;
    } cases[] = {
        {0, true, true, 80, 10, 1, 0},   // while draining
        {0, true, false, 80, 10, 0, 0},  // on mains
        {1, true, true, 60, 10, 0, 0},   {1, true, true, 50, 10, 1, 0},  // draining below 50 %
        {2, true, true, 30, 10, 0, 0},   {2, true, true, 25, 10, 1, 0},  // draining below 25 %
        {3, true, false, 100, 10, 1, 0},  // always
        {3, true, false, 5, 10, 1, 1},    // always, and it throbs at the warning level even on mains
        {4, true, true, 40, 10, 0, 0},   {4, true, true, 10, 10, 1, 1},  // only while it flashes
        {4, true, false, 10, 10, 0, 0},
        {5, true, true, 5, 10, 0, 0},     // never
        {3, false, false, 100, 10, 0, 0}, // no battery
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.percentage << " %");
        BatteryDetails d{};
        d.found = c.found;
        d.on_battery = c.on_battery;
        d.percentage = c.percentage;
        char throbs = 9;
        EXPECT_EQ(c.shown, GameMisc::BatteryShown(d, c.mode, c.flash, &throbs));
        EXPECT_EQ(c.throbs, throbs);
    }
}

TEST_F(TableHubTest, TheBatteryIndicatorStandsAtItsPlaceAndThrobsBelowTheWarningLevel) {
    const std::string supplies = MakeTempDir("power");
    EngBatterySetPowerSupplyFolder_LINUX(supplies.c_str());
    mkdir((supplies + "/BAT0").c_str(), 0755);
    auto charge = [&](int percent) {
        WriteWholeFile(supplies + "/BAT0/type", "Battery\n");
        WriteWholeFile(supplies + "/BAT0/status", "Discharging\n");
        WriteWholeFile(supplies + "/BAT0/capacity", std::to_string(percent) + "\n");
    };
    charge(60);
    WaitForThePass();
    UserOptions* o = TheGame()->GetUserOptions();
    o->battery_mode = BATTERY_MODE_OFF;
    o->battery_position = 3;
    o->battery_flash_percent = 20;
    o->battery_alpha_percent = 100;
    DisplayApplyBatteryOptions(TheGame());
    // The right edge, where the indicator stands, summed over a few points of its body.
    auto edge = [&] {
        TheGame()->RedrawNeeded();
        DrawFrame();
        int sum = 0;
        for (float y = 225; y < 258; y += 8) {
            const GLPixel p = ReadPixel(Px(629), Py(y));
            sum += p.r + p.g + p.b;
        }
        return sum;
    };
    Frames(2);
    const int felt = edge();
    o->battery_mode = 0;
    DisplayApplyBatteryOptions(TheGame());
    Frames(2);
    EXPECT_EQ(60, battery_details.percentage);
    EXPECT_GT(std::abs(edge() - felt), 150);
    EXPECT_FLOAT_EQ(1.0f, battery_render_settings.alpha);
    SaveTableScreen("Battery");
    // Below the warning level the next reading makes it throb: its alpha moves from frame to frame.
    charge(15);
    TheGame()->GetGameMisc()->ReadBatterySoon();
    Frames(2);
    EXPECT_EQ(15, battery_details.percentage);
    float low = 1, high = 0;
    for (int i = 0; i < 90; i++) {
        Frames(1);
        edge();
        low = std::min(low, battery_render_settings.alpha);
        high = std::max(high, battery_render_settings.alpha);
    }
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
    // Never: the edge is the felt again.
    o->battery_mode = BATTERY_MODE_OFF;
    Frames(1);
    EXPECT_LT(std::abs(edge() - felt), 30);
    EngBatterySetPowerSupplyFolder_LINUX(nullptr);
    RemoveTree(supplies);
}

TEST_F(TableHubTest, ButtonsThatAreNotAutoHiddenNeverFade) {
    WaitForThePass();
    TheGame()->GetUserOptions()->auto_hide_corner_buttons = 0;
    GameMisc* misc = TheGame()->GetGameMisc();
    MoveMouse(Px(320), Py(240));
    misc->TurnOffMenuButton(1);
    Frames(120);
    EXPECT_EQ(1, misc->IsMenuButtonOn());
    EXPECT_EQ(1, misc->GetFade());
}

TEST_F(TableHubTest, TheScoresButtonShowsTheBoxAndAClickKeepsItShown) {
    WaitForThePass();
    ScoresClass* scores = Table()->GetScores();
    TheGame()->GetUserOptions()->scores_always_shown = 0;
    const Dimension* box = TheGame()->GetGameMisc()->GetScoresBox();
    MoveMouse(Px(box->x + box->width / 2), Py(box->y + box->height / 2));
    Frames(10);
    EXPECT_TRUE(scores->InGameAreShown());
    EXPECT_EQ(1, scores->GetSmallOpacity());
    SaveTableScreen("Box");
    MoveMouse(Px(320), Py(240));
    Frames(30);
    EXPECT_FALSE(scores->InGameAreShown());
    EXPECT_EQ(0, scores->GetSmallOpacity());
    Click(Px(box->x + box->width / 2), Py(box->y + box->height / 2));
    MoveMouse(Px(320), Py(240));
    Frames(30);
    EXPECT_EQ(1, TheGame()->GetUserOptions()->scores_always_shown);
    EXPECT_EQ(1, scores->GetSmallOpacity());
    // Four players: the box stands against the right edge.
    EXPECT_FLOAT_EQ(640, scores->GetSmallBox()->x + scores->GetSmallBox()->width);
}

// Where a card of a seat's win pile lies on the screen: its four corners, in window pixels.
struct ScreenQuad {
    float x[4], y[4];
};

// Whether a convex quad and an upright rectangle share any point: no side of either separates them.
bool QuadMeetsBox(const ScreenQuad& q, float left, float top, float right, float bottom) {
    const float bx[4] = {left, right, right, left}, by[4] = {top, top, bottom, bottom};
    auto separated = [&](float ax, float ay) {
        float qmin = 1e9f, qmax = -1e9f, bmin = 1e9f, bmax = -1e9f;
        for (int i = 0; i < 4; i++) {
            qmin = std::min(qmin, q.x[i] * ax + q.y[i] * ay);
            qmax = std::max(qmax, q.x[i] * ax + q.y[i] * ay);
            bmin = std::min(bmin, bx[i] * ax + by[i] * ay);
            bmax = std::max(bmax, bx[i] * ax + by[i] * ay);
        }
        return qmax < bmin || bmax < qmin;
    };
    if (separated(1, 0) || separated(0, 1)) return false;
    for (int i = 0; i < 4; i++) {
        const int j = (i + 1) % 4;
        if (separated(q.y[i] - q.y[j], q.x[j] - q.x[i])) return false;
    }
    return true;
}

// Neither the score box shown in its corner nor the score table of a short game (four hands) covers a seat's win
// pile, with three or four at the table, in every camera preset the digit keys choose.
TEST_F(TableHubTest, TheScorePanelsCoverNoWinPileInAnyCamera) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    const EngInt16 usual = o->current_camera;
    for (int players : {4, 3}) {
        StartGame(players, 21);
        ASSERT_TRUE(RunUntil([&] { return Table()->GetTableState()->passing.phase == PASS_PHASE_CHOOSING; }, 30));
        ScoresClass* scores = Table()->GetScores();
        Table()->GetVars()->history_num = 4;
        scores->ToggeleInGameScoresShownAlways(1);
        const Dimension* box = scores->GetSmallBox();
        Dimension table;
        scores->GetMainBox(&table);
        EXPECT_EQ(4, scores->GetMainNumRows());
        const float hw = TheGame()->GetCards()->GetCardHalfWidth(), hh = TheGame()->GetCards()->GetCardHalfHeight();
        for (int preset = 0; preset <= 9; preset++) {
            o->current_camera = (EngInt16)preset;
            cameras->SetView(-1);
            Frames(1);
            DrawFrame();
            for (int seat = 0; seat < players; seat++) {
                SCOPED_TRACE(std::to_string(players) + " players, camera " + std::to_string(preset) + ", seat " +
                             std::to_string(seat));
                const CardGroup* win = &Table()->GetPlayerGroups(seat)->win;
                const float a = win->GetAngle();
                const Vector3d* g = win->GetPos();
                ScreenQuad q;
                const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
                for (int i = 0; i < 4; i++) {
                    int sx = 0, sy = 0;
                    ASSERT_TRUE(OnScreen(g->x + cx[i] * cosf(a) - cy[i] * sinf(a),
                                         g->y + cx[i] * sinf(a) + cy[i] * cosf(a), g->z, &sx, &sy));
                    q.x[i] = (float)sx;
                    q.y[i] = (float)sy;
                }
                // The pile stays on the screen, clear of both panels.
                for (int i = 0; i < 4; i++) {
                    EXPECT_GE(q.x[i], 0);
                    EXPECT_LE(q.x[i], eng_main_window_width);
                    EXPECT_GE(q.y[i], 0);
                    EXPECT_LE(q.y[i], eng_main_window_height);
                }
                EXPECT_FALSE(QuadMeetsBox(q, (float)Px(box->x), (float)Py(box->y), (float)Px(box->x + box->width),
                                          (float)Py(box->y + box->height)));
                EXPECT_FALSE(QuadMeetsBox(q, (float)Px(table.x), (float)Py(table.y), (float)Px(table.x + table.width),
                                          (float)Py(table.y + table.height)));
            }
        }
    }
    // The picture: the last preset's view with the box shown; then the player's usual view and box again.
    SaveTableScreen();
    Table()->GetScores()->ToggeleInGameScoresShownAlways(0);
    o->current_camera = usual;
    cameras->SetView(-1);
}

TEST_F(TableHubTest, TheMenuButtonAndEscapeLeaveTheTable) {
    WaitForThePass();
    const Dimension* menu = TheGame()->GetGameMisc()->GetMenuBox();
    Click(Px(menu->x + menu->width / 2), Py(menu->y + menu->height / 2));
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, TheProgram()->GetMWin()->GetCurrentScreen());
    PressGui("Main", "NewGame");
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    PressKey(27);
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, TheProgram()->GetMWin()->GetCurrentScreen());
}

TEST_F(TableHubTest, ABrokenPresetOrCurrentCameraIsRepaired) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    for (int current : {12, -1}) {
        SCOPED_TRACE(current);
        ResetLogForTest();
        o->current_camera = (EngInt16)current;
        cameras->SetView(-1);
        EXPECT_TRUE(LogContains(("Bad current camera " + std::to_string(current) + " (12)").c_str()));
        EXPECT_EQ(0, o->current_camera);
    }
    ResetLogForTest();
    o->current_camera = 3;
    o->cameras.presets[3].fov = 0;
    cameras->SetView(-1);
    EXPECT_TRUE(LogContains("Camera -1 (3) not ok. Setting default values."));
    EXPECT_EQ(30, o->cameras.presets[3].fov);
    // The eye stands back from the target by the preset's offsets, the target's y stored negated.
    const CameraPreset* p = &o->cameras.presets[3];
    EXPECT_FLOAT_EQ(-p->y - p->oy, cameras->GetEye()->y);
    EXPECT_FLOAT_EQ(p->z + p->oz, cameras->GetEye()->z);
    EXPECT_FLOAT_EQ(-p->y, cameras->GetTarget()->y);
}

TEST_F(TableHubTest, APopupOverTheTableTakesTheClicksAndGivesTheAnswer) {
    WaitForThePass();
    MWin* mwin = TheProgram()->GetMWin();
    struct Answer {
        int calls = 0;
        char result = -1;
    } answer;
    ASSERT_EQ(1, TheGame()->IsGuiReadyForPopup());
    ASSERT_EQ(1, TheGame()->ShowYesNoPopup(
                     "You Shot the Moon!", "Give points to other players\nor reduce your own score?", "Give Points",
                     "Reduce Your Score",
                     [](MWin*, char result, void* c) {
                         ((Answer*)c)->calls++;
                         ((Answer*)c)->result = result;
                     },
                     &answer));
    EXPECT_EQ(0, TheGame()->IsGuiReadyForPopup());
    Frames(10);
    SaveTableScreen("Popup");
    // The scores button under the popup does not take the click.
    const Dimension* box = TheGame()->GetGameMisc()->GetScoresBox();
    const char shown = TheGame()->GetUserOptions()->scores_always_shown;
    Click(Px(box->x + box->width / 2), Py(box->y + box->height / 2));
    EXPECT_EQ(shown, TheGame()->GetUserOptions()->scores_always_shown);
    EXPECT_EQ(0, answer.calls);
    // Its second button answers with its own text.
    MWinButton* reduce = mwin->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "CANCEL", 1);
    ASSERT_NE(nullptr, reduce);
    EXPECT_STREQ("Reduce Your Score", reduce->GetTextP());
    const _Dimension* a = reduce->GetActualArea();
    Click(Px(a->x + a->width / 2), Py(a->y + a->height / 2));
    Frames(2);
    EXPECT_EQ(1, answer.calls);
    EXPECT_EQ(0, answer.result);
    EXPECT_EQ(0, mwin->PopupIsOn());
    EXPECT_EQ(1, TheGame()->IsGuiReadyForPopup());
}

// The real start: the program opens on the player screens, and a player made there sits down at the table.
class TableFromThePlayerScreensTest : public TableFixture {
protected:
    TableFromThePlayerScreensTest() { load_player_ = false; }

    void Press(const char* collection, const char* id) { PressGui(collection, id); }
};

TEST_F(TableFromThePlayerScreensTest, ANewPlayerMadeOnTheScreensIsDealtIn) {
    MWin* mwin = TheProgram()->GetMWin();
    ASSERT_EQ(USER_SCREEN_START, mwin->GetCurrentScreen());
    EXPECT_EQ(GAME_MODE_PLAYERS, TheGame()->GetMode());
    Press("Users", "New");
    // The account kind choice offers the offline player.
    ASSERT_EQ(USER_ACCOUNT_SCREEN_ID, mwin->GetCurrentScreen());
    Press("AccNewSel", "CreateLocal");
    ASSERT_EQ(USER_SCREEN_NEW, mwin->GetCurrentScreen());
    mwin->PopupTurnOff();
    Press("UserNew", "Name");
    for (const char* p = "Dara Lee"; *p; p++) eng_main_window->MsgsCharTyped((unsigned char)*p);
    PressKey(ENG_KEY_RETURN);
    Frames(5);
    Press("UserNew", "Continue");
    ASSERT_EQ(1, TheGame()->GetUser()->IsLoaded());
    EXPECT_STREQ("Dara Lee", TheGame()->GetUserInfo()->name);
    // The main menu welcomes the player; its New Game gives way to the table, which deals and waits for the pass.
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, mwin->GetCurrentScreen());
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    EXPECT_STREQ("Welcome, Dara Lee.", mwin->GetButtonFromIDs("Main", "MainWin", "Welcome", 1)->GetTextP());
    Press("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_FALSE(mwin->AreScreensOn());
    ASSERT_TRUE(RunUntil([&] { return Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 30));
    EXPECT_EQ(13, Table()->GetPlayerGroups(Table()->GetLocalPlayer())->hand.GetNumCards());
    SaveTableScreen();
}

// A table set up again after another test took the clock hooks out (as the network screens' fixture does) runs
// on the test clock, not on the wall clock.
class TableAfterAnotherClockTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        TableFixture::TearDown();
        EngMainSetClockHook(nullptr);
        TableFixture::SetUp();
    }
};

TEST_F(TableAfterAnotherClockTest, TheProgramRunsOnTheTestClock) {
    const double start = EngMainUpdateCurrentTime();
    Frames(3, 100.0);
    EXPECT_DOUBLE_EQ(start + 300.0, eng_main_current_time);
    EXPECT_DOUBLE_EQ(FakeClock::Now(), eng_main_current_time);
}

}  // namespace
