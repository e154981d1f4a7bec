// Tests of the display-mode list: the merge, filter and sort rules fed with tables of modes, the queries on a
// list, and the real display's list under Xvfb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngMain.h"
#include "EngResModes.h"
#include "EngWindowGlobals.h"
#include "LogCapture.h"

namespace {

// One row of the merge table. The raw modes are fed in the order written, and the expected records
// are compared position by position, so a row checks sort order as well as merging and filtering.
struct MergeCase {
    const char* name;
    std::vector<_EngResRawMode> raw;
    // Each expected record as width, height, depth, then its rates.
    std::vector<std::vector<int>> expected;
};

// Copies just the first num_refresh_rates rates, so unused slots of the record never take part in
// a comparison, while a wrong rate count shows as a vector of a different length.
std::vector<int> Flatten(const _EngResMode& m) {
    std::vector<int> v = {m.width, m.height, m.bits_per_pixel};
    for (int i = 0; i < m.num_refresh_rates; i++) v.push_back(m.refresh_rates[i]);
    return v;
}

// Passed to SetModesFromRawList as the desktop mode. The windowed record is built from it and kept
// apart from the list, so it need not appear among a test's raw modes.
const _EngResRawMode current_mode = {1280, 1024, 32, 60.0f};

class ResModesTest : public ::testing::Test {
protected:
    // LogContains searches what has been logged since this reset; without it a message left by an
    // earlier test could satisfy a check. Within one test the log keeps growing.
    void SetUp() override { ResetLogForTest(); }
};

}  // namespace

TEST(ResModesMergeTest, TablesOfDisplayModes) {
    const MergeCase cases[] = {
        {"rates of one size merge in ascending order",
         {{1024, 768, 32, 75}, {1024, 768, 32, 60}, {1024, 768, 32, 85}},
         {{1024, 768, 32, 60, 75, 85}}},
        {"8 and 15 bits are never listed", {{640, 480, 8, 60}, {800, 600, 15, 60}, {800, 600, 16, 60}},
         {{800, 600, 16, 60}}},
        {"16-bit modes sort before 32-bit ones, then by width and height",
         {{1280, 1024, 32, 60}, {640, 480, 32, 60}, {1600, 1200, 16, 60}, {640, 400, 32, 70}},
         {{1600, 1200, 16, 60}, {640, 400, 32, 70}, {640, 480, 32, 60}, {1280, 1024, 32, 60}}},
        {"fractional rates round to the nearest, a half toward zero",
         {{800, 600, 32, 59.94f}, {800, 600, 32, 72.5f}},
         {{800, 600, 32, 60, 72}}},
        {"equal rates are not merged", {{800, 600, 32, 60}, {800, 600, 32, 60}}, {{800, 600, 32, 60, 60}}},
        {"an empty list gives nothing", {}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<_EngResMode> modes(ENG_RES_MAX_MODES);
        int n = EngResModesMergeRawModes(c.raw.data(), (int)c.raw.size(), modes.data(), ENG_RES_MAX_MODES);
        // Stops the test on a wrong count, because the loop below uses n to index the expected
        // records.
        ASSERT_EQ((int)c.expected.size(), n);
        for (int i = 0; i < n; i++) EXPECT_EQ(c.expected[i], Flatten(modes[i]));
    }
}

TEST(ResModesMergeTest, ASizeKeepsTheFirstNineteenRatesMet) {
    std::vector<_EngResRawMode> raw;
    // Rates 100 down to 80, all of one size. The first nineteen met are 100 to 82; 81 and 80 are
    // dropped although they would sort first, so the limit acts on input order and the sort comes
    // after it.
    for (int i = 0; i < 21; i++) raw.push_back({1024, 768, 32, (float)(100 - i)});
    std::vector<_EngResMode> modes(4);
    ASSERT_EQ(1, EngResModesMergeRawModes(raw.data(), (int)raw.size(), modes.data(), 4));
    ASSERT_EQ(19, modes[0].num_refresh_rates);
    EXPECT_EQ(82, modes[0].refresh_rates[0]);
    EXPECT_EQ(100, modes[0].refresh_rates[18]);
}

TEST(ResModesMergeTest, NoMoreRecordsThanRoomIsMade) {
    std::vector<_EngResRawMode> raw;
    // Each width differs, so nothing merges and there is one size more than the buffer holds. The
    // widths already ascend, so the last record kept has width 100 + ENG_RES_MAX_MODES - 1 and the
    // one after it is left out.
    for (int i = 0; i < ENG_RES_MAX_MODES + 1; i++) raw.push_back({100 + i, 100, 32, 60});
    std::vector<_EngResMode> modes(ENG_RES_MAX_MODES);
    EXPECT_EQ(ENG_RES_MAX_MODES,
              EngResModesMergeRawModes(raw.data(), (int)raw.size(), modes.data(), ENG_RES_MAX_MODES));
    EXPECT_EQ(100 + ENG_RES_MAX_MODES - 1, modes[ENG_RES_MAX_MODES - 1].width);
}

// What SDL reports (24 bits, 0 Hz for an unknown rate) is stored as the settings speak of it.
TEST(ResModesMergeTest, SdlDepthsAndUnknownRatesAreNormalised) {
    // Depth and rate are corrected independently: the first mode needs both changes, the second
    // keeps its 16 bits and 75 Hz, and the third has a good depth but still gets 60 Hz for its 0.
    _EngResRawMode modes[] = {{1280, 1024, 24, 0}, {1024, 768, 16, 75}, {800, 600, 32, 0}};
    for (_EngResRawMode& m : modes) EngResModesNormaliseRawMode_LINUX(&m);
    EXPECT_EQ(32, modes[0].bits_per_pixel);
    EXPECT_FLOAT_EQ(60.0f, modes[0].refresh_rate);
    EXPECT_EQ(16, modes[1].bits_per_pixel);
    EXPECT_FLOAT_EQ(75.0f, modes[1].refresh_rate);
    EXPECT_FLOAT_EQ(60.0f, modes[2].refresh_rate);
}

TEST_F(ResModesTest, ClosestModeWeighsDepthTenTimes) {
    EngResModes modes;
    const _EngResRawMode raw[] = {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 16, 60}};
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 3, &current_mode));
    // Sorted: 1024x768x16, 800x600x32, 1024x768x32.
    EXPECT_EQ(2, modes.GetFullscreenModeNumberFromSettings(1000, 700, 32));
    // Entries 0 and 2 both match the size, so depth alone decides between them: 16 bits is 4 away
    // and counts 40, 32 bits is 12 away and counts 120.
    EXPECT_EQ(0, modes.GetFullscreenModeNumberFromSettings(1024, 768, 20));
    // A depth 8 away counts 80, as far as 80 pixels of size: of equals the first wins.
    EXPECT_EQ(0, modes.GetFullscreenModeNumberFromSettings(1024, 768, 24));
    EXPECT_STREQ("800 x 600 x 32", modes.GetFullScreenResModeEntryAsString(1));
    // Index 3 is one past the end of the three entries. The string query answers with an empty
    // string, whereas GetMode below answers a bad index with null.
    EXPECT_STREQ("", modes.GetFullScreenResModeEntryAsString(3));
    EXPECT_TRUE(LogContains("Bad mode num"));
    EXPECT_EQ(nullptr, modes.GetMode(-1));
    EXPECT_TRUE(LogContains("Bad mode num -1 (3)."));
}

TEST_F(ResModesTest, AntiAliasingChoicesHaveTheirNames) {
    EngResModes modes;
    const _EngResRawMode raw[] = {{800, 600, 32, 60}};
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 1, &current_mode));
    const char* names[] = {"Off", "Low [2x2]", "Medium [4x4]", "High [8x8]"};
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(names[i], modes.GetAAEntryForFullscreenModeAsString(0, i));
        EXPECT_STREQ(names[i], modes.GetAAEntryForWindowedModeAsString(i));
    }
    EXPECT_EQ(4, modes.GetNumAAEntriesForWindowedMode());
    EXPECT_EQ(4, modes.GetNumAAEntriesForFullscreenMode(0));
    // The list holds one mode, so index 1 is already out of range and yields a count of 0 with a
    // log message.
    EXPECT_EQ(0, modes.GetNumAAEntriesForFullscreenMode(1));
    EXPECT_TRUE(LogContains("Invalid Mode Number 1"));
    EXPECT_STREQ("", modes.GetAAEntryForModeAsString(modes.GetMode(0), 4));
    EXPECT_TRUE(LogContains("Bad aa num"));
    // The copy has the same contents as entry 0 but another address, and it is refused: a mode
    // must be passed as the pointer the list itself handed out.
    _EngResMode stranger = *modes.GetMode(0);
    EXPECT_EQ(0, modes.GetNumAAEntriesForMode(&stranger));
    EXPECT_TRUE(LogContains("Unknown mode"));
    EXPECT_STREQ("", modes.GetAAEntryForModeAsString(nullptr, 0));
    EXPECT_TRUE(LogContains("Invalid parameters"));
}

TEST_F(ResModesTest, WindowedSettingsAreClampedToTheDesktopMode) {
    EngResModes modes;
    const _EngResRawMode raw[] = {{800, 600, 32, 60}};
    const _EngResRawMode desktop = {1280, 1024, 32, 75};
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 1, &desktop));
    // Against the 1280 x 1024 desktop, width 1600 is cut to 1280 and height 900 stays because it
    // already fits. Depth and rate are not limited but replaced, 16 by 32 and 60 by 75.
    int w = 1600, h = 900, depth = 16, rate = 60;
    ASSERT_EQ(1, modes.EnsureWindowedModeOk(&w, &h, &depth, &rate));
    EXPECT_EQ(1280, w);
    EXPECT_EQ(900, h);
    EXPECT_EQ(32, depth);
    EXPECT_EQ(75, rate);
    // The clamp has no lower bound, so a width of 0 passes through unchanged. This call also shows
    // that the rate pointer may be null, while the null width pointer in the next call is refused.
    w = 0;
    ASSERT_EQ(1, modes.EnsureWindowedModeOk(&w, &h, &depth, nullptr));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, modes.EnsureWindowedModeOk(nullptr, &h, &depth, nullptr));
    EXPECT_TRUE(LogContains("Invalid Parameters"));

    int wd = 0, hd = 0, dd = 0, rd = 0;
    ASSERT_EQ(1, modes.GetWindowedModeDetails(&wd, &hd, &dd, &rd));
    EXPECT_EQ(32, dd);
    EXPECT_EQ(75, rd);
    EXPECT_GT(wd, 0);

    // No current mode: a 1024 x 768 x 32 record without rates.
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 1, nullptr));
    EXPECT_EQ(1024, modes.GetWindowedMode()->width);
    rate = 85;
    // The second SetModesFromRawList replaced the 75 Hz desktop record with one that has no rates,
    // so the 85 asked for comes back as 0 with a warning.
    ASSERT_EQ(1, modes.EnsureWindowedModeOk(&w, &h, &depth, &rate));
    EXPECT_EQ(0, rate);
    EXPECT_TRUE(LogContains("Warning - No frequencies present."));
}

// A size no display mode reaches gets its closest mode from the list, at the list's rate nearest the one asked
// for (the lower of two equally near).
TEST_F(ResModesTest, ClosestModeFromTheListTakesTheNearestRate) {
    EngResModes modes;
    // The rates are given out of order and all belong to 800 x 600; 640 x 480 is there as the size
    // that must lose.
    const _EngResRawMode raw[] = {{800, 600, 32, 60}, {800, 600, 32, 85}, {800, 600, 32, 75}, {640, 480, 32, 60}};
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 4, &current_mode));
    const struct {
        int want, got;
    } cases[] = {{80, 75}, {84, 85}, {0, 60}, {200, 85}};
    // With rates 60, 75 and 85 on offer, 80 is 5 away from both 75 and 85 and takes 75, 84 takes
    // 85, and requests outside the range take the end nearest to them: 0 gives 60 and 200 gives
    // 85.
    for (const auto& c : cases) {
        // The arguments are both request and answer, so they are set afresh for each case;
        // otherwise the second case would ask for 800 x 600 instead of an unreachable size.
        int w = 100000, h = 100000, d = 32, rate = c.want;
        ASSERT_EQ(1, modes.GetClosestFullScreenModeToMode(&w, &h, &d, &rate)) << c.want;
        EXPECT_EQ(800, w) << c.want;
        EXPECT_EQ(600, h) << c.want;
        EXPECT_EQ(c.got, rate) << c.want;
    }
    int w = 0, d = 0;
    EXPECT_EQ(0, modes.GetClosestFullScreenModeToMode(&w, nullptr, &d, nullptr));
    EXPECT_TRUE(LogContains("Invalid Parameters"));
}

TEST_F(ResModesTest, FullScreenEntryBecomesTheCurrentSettings) {
    EngResModes modes;
    const _EngResRawMode raw[] = {{800, 600, 32, 60}, {1024, 768, 32, 60}};
    ASSERT_EQ(1, modes.SetModesFromRawList(raw, 2, &current_mode));
    // SetCurrentSettingsToFullscreenModeEntry writes to the program's global window settings, so
    // they are saved here and put back at the end for the tests that follow.
    int w = eng_main_window_width, h = eng_main_window_height, d = eng_main_window_bitdepth;
    ASSERT_EQ(1, modes.SetCurrentSettingsToFullscreenModeEntry(1));
    EXPECT_EQ(1024, eng_main_window_width);
    EXPECT_EQ(768, eng_main_window_height);
    EXPECT_EQ(0, modes.SetCurrentSettingsToFullscreenModeEntry(2));
    EXPECT_TRUE(LogContains("Invalid mode number 2"));
    char windowed = eng_main_window_windowed;
    eng_main_window_windowed = 0;
    // The current full-screen mode is looked up from the global settings, which still hold the
    // 1024 x 768 of entry 1 after the refused call for entry 2. The windowed flag chooses between
    // this lookup and the windowed record.
    EXPECT_EQ(modes.GetMode(1), modes.GetCurrentFullscreenOrWindowedModeP());
    eng_main_window_windowed = 1;
    EXPECT_EQ(modes.GetWindowedMode(), modes.GetCurrentFullscreenOrWindowedModeP());
    // 0 is also the number of the first entry, so the log message is what shows that the query was
    // refused in windowed mode.
    EXPECT_EQ(0, modes.GetFullScreenModeNumberForCurrentFullscreenMode());
    EXPECT_TRUE(LogContains("Not fullscreen"));
    eng_main_window_windowed = windowed;
    eng_main_window_width = w;
    eng_main_window_height = h;
    eng_main_window_bitdepth = d;
}

TEST_F(ResModesTest, EmptyListIsNotSetUpAndEveryQuerySaysSo) {
    EngResModes modes;
    // An 8-bit mode is filtered out by the merge, so a raw list that is not empty still ends as an
    // empty mode list. The failed call leaves the object not set up, even though its constructor
    // had read the display.
    const _EngResRawMode raw[] = {{640, 480, 8, 60}};
    EXPECT_EQ(0, modes.SetModesFromRawList(raw, 1, &current_mode));
    EXPECT_TRUE(LogContains("No modes."));
    EXPECT_EQ(0, modes.IsSetup());
    EXPECT_EQ(0, modes.GetNumModes());
    EXPECT_TRUE(LogContains("Not setup."));
    EXPECT_EQ(nullptr, modes.GetWindowedMode());
    EXPECT_EQ(0, modes.AllocModesList(0));
    EXPECT_TRUE(LogContains("Bad num 0."));
}

TEST_F(ResModesTest, DeviceKindMustBeSetToReadTheDisplay) {
    EngDeviceType saved = eng_main_device_type;
    // The constructor itself reads the display and consults this global, so it is changed just
    // around the construction and restored before the checks.
    eng_main_device_type = ENG_DEVICE_TYPE_NONE;
    EngResModes modes;
    eng_main_device_type = saved;
    EXPECT_EQ(0, modes.IsSetup());
    EXPECT_TRUE(LogContains("Device type not set"));
}

// Xvfb offers its one screen size at 24 bits with no rate; the list holds it as 32 bits at 60 Hz.
TEST_F(ResModesTest, RealDisplayGivesItsModesAndTheDesktopMode) {
    // No SetModesFromRawList here: construction alone must fill both the list and the desktop
    // record.
    EngResModes modes;
    ASSERT_EQ(1, modes.IsSetup());
    ASSERT_GT(modes.GetNumModes(), 0);
    for (int i = 0; i < modes.GetNumModes(); i++) {
        const _EngResMode* m = modes.GetMode(i);
        // Depths of 8 and 15 bits are filtered out, and an unknown rate of 0 becomes 60, so these
        // bounds hold whatever modes the display reports.
        EXPECT_GT(m->bits_per_pixel, 15);
        EXPECT_GT(m->num_refresh_rates, 0);
        EXPECT_GT(m->refresh_rates[0], 0);
    }
    const _EngResMode* desktop = modes.GetWindowedMode();
    ASSERT_NE(nullptr, desktop);
    EXPECT_GT(desktop->width, 0);
    EXPECT_EQ(32, desktop->bits_per_pixel);
    EXPECT_EQ(1, desktop->num_refresh_rates);
    int w = desktop->width, h = desktop->height, d = 32, rate = 60;
    ASSERT_EQ(1, modes.GetClosestFullScreenModeToMode(&w, &h, &d, &rate));
    EXPECT_EQ(desktop->width, w);
    EXPECT_EQ(32, d);
    EXPECT_GT(rate, 0);
    // A size larger than any mode still gets an answer from the list.
    w = 100000;
    h = 100000;
    // The rate pointer is optional here, unlike the height pointer, and the width and height are
    // overwritten with those of the mode found.
    ASSERT_EQ(1, modes.GetClosestFullScreenModeToMode(&w, &h, &d, nullptr));
    EXPECT_LT(w, 100000);
}
