// Buttons that leave the program, pressed in the real program in full screen: the press only ends the main loop;
// the close-down runs once the loop's owner exits after it, and then the page opens or the installer is fetched.
// Nothing still on the stack of the press is freed under it (the sanitizers of the test build watch).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AlertCapture.h"
#include "DavaveScreenIds.h"
#include "EngMain.h"
#include "EngSettings.h"
#include "EngWindowGlobals.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "GameAdsControl.h"
#include "LogCapture.h"
#include "MWin.h"
#include "Program.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserOptions.h"

namespace {

// A control pressed on the way: its collection, id and window.
struct Press {
    const char* collection;
    const char* id;
    const char* window = "MainWin";
};

struct ExitCase {
    const char* name;
    // Whether the path leaves the program only in full screen.
    bool full_screen;
    // The other-games entry to show (-1: none).
    int game_ad;
    // Whether the player's network account is signed in.
    bool signed_in;
    // The presses from the main menu; the last one leaves the program.
    std::vector<Press> route;
    // What the launcher receives after the close-down ends with, or null when an alert ends it.
    const char* launched_end;
    const char* alert;
};

const ExitCase kCases[] = {
    {"AboutHome", true, -1, false, {{"Main", "About"}, {"About", "Home"}}, "www.plondervik.com/davave", nullptr},
    {"AboutForums", true, -1, false, {{"Main", "About"}, {"About", "Forums"}}, "www.plondervik.com/davave/forum",
     nullptr},
    {"OtherGamesHomePage", true, 19, false, {{"Main", "OtherGames"}, {"GameAds", "Download"}}, "/m_wendletogo.html",
     nullptr},
    {"OtherGamesTellAFriend", true, 19, false, {{"Main", "OtherGames"}, {"GameAds", "TellAFriend"}},
     "&user_name=Tabler", nullptr},
    // From the sign-in screen while its empty name field is being edited: the one press ends the editing and acts.
    {"SignInForgot", true, -1, false, {{"Main", "Connect"}, {"AccNewSel", "Login"}, {"AccLogin", "Forgot"}},
     "/network/forgot.html", nullptr},
    // The profile's password Change asks first; its Yes leaves.
    {"PasswordChange", true, -1, true,
     {{"Main", "Connect"}, {"AccProfile", "Change"}, {"AccReg", "PasswordChange"}, {"MWIN_POPUP", "OK", "MWIN_POPUP_WIN"}},
     "/network", nullptr},
    // The profile's rankings "?" explains; its "More Info..." asks whether to leave for the page.
    {"RankingsInfo", true, -1, true,
     {{"Main", "Connect"},
      {"AccProfile", "RankingsInfo"},
      {"MWIN_POPUP", "CANCEL", "MWIN_POPUP_WIN"},
      {"MWIN_POPUP", "OK", "MWIN_POPUP_WIN"}},
     "/network/rankings", nullptr},
    // In any window mode. The installer's address is the web site's, here a port where nothing listens: the
    // fetch fails at once.
    {"OtherGamesDownload", false, 0, false, {{"Main", "OtherGames"}, {"GameAds", "Download"}}, nullptr,
     "The download was not completed."},
};

class TableExitTest : public TableFixture, public ::testing::WithParamInterface<ExitCase> {
protected:
    TableExitTest() {
        sit_down_ = false;
        windowed_ = !GetParam().full_screen;
    }
    void SetUp() override {
        ClockTicksWithEachReading(true);
        TableFixture::SetUp();
        ClockTicksWithEachReading(false);
    }
    void TearDown() override {
        TableFixture::TearDown();
        // The web site of the download case back to the bundle's.
        EngSettingsLoad(nullptr);
        if (!site_file_.empty()) std::remove(site_file_.c_str());
    }
    void PointTheWebSiteAtANoOne() {
        site_file_ = std::string(getenv("HOME")) + "/exit-site.json";
        FILE* f = fopen(site_file_.c_str(), "w");
        ASSERT_NE(nullptr, f);
        fputs("{\"WebSite\": \"https://127.0.0.1:9\"}", f);
        fclose(f);
        ASSERT_EQ(1, EngSettingsLoad(site_file_.c_str()));
    }

    std::string site_file_;
};

TEST_P(TableExitTest, TheCloseDownWaitsForThePressToReturn) {
    const ExitCase& c = GetParam();
    EngUInt32 screen = 0;
    ASSERT_EQ(c.full_screen ? 0 : 1, eng_main_window_windowed);
    if (c.game_ad >= 0) {
        TheGame()->GetUserOptions()->game_ads_counter = (EngInt16)c.game_ad;
        if (!c.launched_end) PointTheWebSiteAtANoOne();
    }
    if (c.signed_in) {
        SignInAccount("Tabler");
        if (HasFatalFailure()) return;
    }
    AlertCapture capture;
    for (const Press& p : c.route) {
        if (&p == &c.route.back()) {
            screen = TheProgram()->GetMWin()->GetCurrentScreen();
            ResetLogForTest();
        }
        PressGui(p.collection, p.id, p.window);
        if (HasFatalFailure()) return;
        // The other-games screen acts in the tick after a press.
        Frames(2);
    }

    // Everything is still there; only the loop is told to end.
    ASSERT_EQ(1, TheProgram()->IsExiting());
    EXPECT_EQ(1, TheProgram()->IsExitPending());
    EXPECT_EQ((EngProgram*)TheProgram(), eng_main_program);
    ASSERT_NE(nullptr, TheGame());
    EXPECT_EQ(screen, TheProgram()->GetMWin()->GetCurrentScreen());
    EXPECT_TRUE(AlertCapture::Launched().empty());
    EXPECT_TRUE(AlertCapture::Alerts().empty());
    EXPECT_TRUE(LogContains("Exit asked for inside a callback: leaving after the main loop."));

    LeaveAfterTheLoop();
    if (c.launched_end) {
        EXPECT_TRUE(LaunchedPageEndsWith(c.launched_end));
    } else {
        EXPECT_TRUE(AlertCapture::Launched().empty());
        ASSERT_EQ(1u, AlertCapture::Alerts().size());
        EXPECT_EQ(c.alert, AlertCapture::Alerts()[0].text);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TableExitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
