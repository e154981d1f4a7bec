// Tests of the device kind, the layout maths and the orientation rotations, as tables.
#include <gtest/gtest.h>

#include <string>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngWindowGlobals.h"
#include "LogCapture.h"

namespace {

// Restores the device kind, the orientation and the window size that a test changes.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
    // The callbacks are removed before the device kind is set back, so that this change cannot
    // call into a test that has ended. Setting the orientation also returns the alternative one to
    // 0.
    void TearDown() override {
        EngWhichDeviceSetGuiCallbacks(nullptr, nullptr);
        EngWhichDeviceSetDesktopMode(nullptr);
        EngMainSetOrientation(ENG_ORIENTATION_PORTRAIT);
        eng_main_window_width = saved_width;
        eng_main_window_height = saved_height;
    }
    // A new fixture object is made for each test, so these initialisers run before the test body
    // and hold the sizes it found.
    int saved_width = eng_main_window_width;
    int saved_height = eng_main_window_height;
};

TEST_F(LayoutTest, DesktopIsAlwaysLayoutNormal) {
    EXPECT_EQ(1, IS_DESKTOP());
    EXPECT_EQ(0, IS_MOBILE());
    EXPECT_EQ(0, IS_TABLET());
    // The values -1 to 3 are all the orientations, unset included. On a desktop none of them
    // changes the layout or the device orientation.
    for (int orientation = -1; orientation <= 3; orientation++) {
        EngMainSetOrientation((EngOrientation)orientation);
        EXPECT_EQ(ENG_LAYOUT_NORMAL, EngLayoutsGetLayout(ENG_LAYOUT_CURRENT)) << orientation;
        EXPECT_EQ(0, EngWhichDeviceGetDeviceOrientation());
    }
    // Only ENG_LAYOUT_CURRENT is worked out from the device; a definite layout is handed back as
    // it is, even on a desktop.
    EXPECT_EQ(ENG_LAYOUT_IPAD_PORTRAIT, EngLayoutsGetLayout(ENG_LAYOUT_IPAD_PORTRAIT));
}

TEST_F(LayoutTest, CurrentLayoutOnMobileDevices) {
    // The layout needs both the device kind and the orientation. Tablets report device orientation
    // 3 when upright and 4 when sideways, while handhelds report 0 in both. An unset orientation
    // on a tablet falls back to the normal layout but still reports 3.
    const struct {
        int tablet;  // -1 handheld (neither desktop nor tablet), 0 ordinary tablet, 1 high resolution
        int orientation;
        EngLayout layout;
        int device_orientation;
    } cases[] = {
        {0, ENG_ORIENTATION_PORTRAIT, ENG_LAYOUT_IPAD_PORTRAIT, 3},
        {0, ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN, ENG_LAYOUT_IPAD_PORTRAIT, 3},
        {1, ENG_ORIENTATION_LANDSCAPE_LEFT, ENG_LAYOUT_IPAD_LANDSCAPE, 4},
        {0, ENG_ORIENTATION_LANDSCAPE_RIGHT, ENG_LAYOUT_IPAD_LANDSCAPE, 4},
        {0, ENG_ORIENTATION_UNSET, ENG_LAYOUT_NORMAL, 3},
        {-1, ENG_ORIENTATION_PORTRAIT, ENG_LAYOUT_IPHONE_PORTRAIT, 0},
        {-1, ENG_ORIENTATION_LANDSCAPE_RIGHT, ENG_LAYOUT_IPHONE_LANDSCAPE, 0},
    };
    for (const auto& c : cases) {
        // Tablets are set up through the setter. The handheld case clears both mode flags
        // directly, since being neither desktop nor tablet is what makes a device a handheld.
        if (c.tablet >= 0) {
            EngWhichDeviceSetTabletMode((char)c.tablet, nullptr);
            EXPECT_EQ(c.tablet == 1 ? 1 : 0, IS_HD_TABLET());
        } else {
            ewd_desktop_mode = 0;
            ewd_tablet_mode = 0;
        }
        // The orientation is set directly: setting it through the window would reset nothing more here.
        eng_main_orientation = c.orientation;
        EXPECT_EQ(c.layout, EngLayoutsGetLayout(ENG_LAYOUT_CURRENT)) << c.tablet << " " << c.orientation;
        EXPECT_EQ(c.device_orientation, EngWhichDeviceGetDeviceOrientation()) << c.tablet << " " << c.orientation;
    }
    // This is checked once after the loop, so it shows that at least one of the cases logged the
    // message, not which one.
    EXPECT_TRUE(LogContains("Unknown"));
}

TEST_F(LayoutTest, LayoutPredicatesAndSizes) {
    // The normal layout answers 0 to every question, also to landscape, although 640 by 480 is
    // wider than high. Code that needs the shape of the screen must use the sizes or the ratio for
    // it.
    const struct {
        EngLayout layout;
        char mobile, handheld, handheld_portrait, tablet, portrait, landscape;
        int width, height;
    } cases[] = {
        {ENG_LAYOUT_NORMAL, 0, 0, 0, 0, 0, 0, 640, 480},
        {ENG_LAYOUT_IPHONE_PORTRAIT, 1, 1, 1, 0, 1, 0, 320, 480},
        {ENG_LAYOUT_IPHONE_LANDSCAPE, 1, 1, 0, 0, 0, 1, 480, 320},
        {ENG_LAYOUT_IPAD_PORTRAIT, 1, 0, 0, 1, 1, 0, 768, 1024},
        {ENG_LAYOUT_IPAD_LANDSCAPE, 1, 0, 0, 1, 0, 1, 1024, 768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mobile, EngLayoutsIsMobile(c.layout)) << c.layout;
        EXPECT_EQ(c.handheld, EngLayoutsIsHandheld(c.layout)) << c.layout;
        EXPECT_EQ(c.handheld_portrait, EngLayoutsIsHandheldPotrait(c.layout)) << c.layout;
        EXPECT_EQ(c.tablet, EngLayoutsIsTablet(c.layout)) << c.layout;
        EXPECT_EQ(c.portrait, EngLayoutsIsPortrait(c.layout)) << c.layout;
        EXPECT_EQ(c.landscape, EngLayoutsIsLandscape(c.layout)) << c.layout;
        EXPECT_EQ(c.width, EngLayoutsGetWidth(c.layout)) << c.layout;
        EXPECT_EQ(c.height, EngLayoutsGetHeight(c.layout)) << c.layout;
        // Both sizes become float before the division; as integers 640 / 480 would give 1 instead
        // of 1.333.
        EXPECT_FLOAT_EQ((float)c.width / (float)c.height, EngLayoutsGetRatio(c.layout)) << c.layout;
    }
    // The log is emptied so that "Not mobile." has to come from the next call, which resolves the
    // current layout to the normal one on a desktop.
    ResetLogForTest();
    EXPECT_EQ(640, EngLayoutsGetWidth(ENG_LAYOUT_CURRENT));
    EXPECT_TRUE(LogContains("Not mobile."));
}

TEST_F(LayoutTest, DeviceKindSettersReachTheGuiAndTheWindow) {
    // The log is static because lambdas without captures, which is what a plain function pointer
    // needs, can still reach a static variable. It therefore outlives the test and is cleared in
    // case the test is run again in the same process.
    static std::string log;
    log.clear();
    // This is only a non-null address that says a window was passed. It points to a string, so
    // nothing may use it as an MWin; the callbacks here ignore it.
    MWin* gui = reinterpret_cast<MWin*>(&log);
    EngWhichDeviceSetGuiCallbacks([](MWin*, EngLayout layout) { log += "layout " + std::to_string(layout) + ";"; },
                                  [](MWin*) { log += "orientation;"; });
    EngWhichDeviceSetWindowVariablesCallback([] { log += "window;"; });
    EngWhichDeviceSetTabletMode(1, gui);
    EXPECT_EQ(0, IS_DESKTOP());
    // IS_TABLET is not a plain yes or no: after mode 1 it is 2, so callers should test it against
    // 0 and not against 1.
    EXPECT_EQ(2, IS_TABLET());
    EXPECT_EQ(1, IS_HD_TABLET());
    EngWhichDeviceSetDesktopMode(gui);
    EXPECT_EQ(1, IS_DESKTOP());
    EXPECT_EQ(0, IS_TABLET());
    EngWhichDeviceSetDesktopMode(nullptr);
    // Without a window the window variables are left alone.
    EXPECT_EQ("orientation;layout 0;", log);
    // TearDown removes only the two GUI callbacks, so this one has to be taken away here.
    EngWhichDeviceSetWindowVariablesCallback(nullptr);
}

TEST_F(LayoutTest, DeviceName) {
    EXPECT_STREQ("Linux", EngWhichDeviceGetDeviceName(0));
    std::string detailed = EngWhichDeviceGetDeviceName(1);
    // Position 0 means that the detailed name starts with this text. What comes after 0x may
    // differ, so only the length is limited.
    EXPECT_EQ(0u, detailed.find("Linux 0x")) << detailed;
    EXPECT_LT(detailed.size(), 64u);
    EXPECT_EQ(1, EngMainIsCurrentDeviceTypeGL());
}

TEST_F(LayoutTest, OrientationNamesAndKinds) {
    // Unset, -1, counts as portrait, so for each of these values exactly one of the two questions
    // is answered with 1.
    const struct {
        int orientation;
        const char* name;
        char portrait, landscape;
    } cases[] = {
        {-1, "Unset", 1, 0},          {0, "Portrait", 1, 0},       {1, "PortraitUpsideDown", 1, 0},
        {2, "LandscapeLeft", 0, 1},   {3, "LandscapeRight", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.name, EngMainGetOrientationAsString(c.orientation));
        EXPECT_EQ(c.portrait, EngMainIsOrientationPortraitOrPortraitUpsideDown(c.orientation)) << c.orientation;
        EXPECT_EQ(c.landscape, EngMainIsOrientationLandscapeLeftOrLandscapeRight(c.orientation)) << c.orientation;
        EngMainSetOrientation((EngOrientation)c.orientation);
        // The forms without an argument ask about the orientation that was just set, and must
        // agree with the forms that are given one.
        EXPECT_EQ(c.portrait, EngMainIsOrientationPortraitOrPortraitUpsideDown());
        EXPECT_EQ(c.landscape, EngMainIsOrientationLandscapeLeftOrLandscapeRight());
    }
    // The count is taken before the bad value 7 is tried, so it shows that the five proper
    // orientations log nothing.
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_STREQ("?", EngMainGetOrientationAsString(7));
    EXPECT_TRUE(LogContains("Unexpected orientation 7."));
}

TEST_F(LayoutTest, SettingTheOrientationResetsTheAlternativeOne) {
    // The alternative orientation is written directly so that there is something to reset. Left at
    // 2, it would go on mirroring mouse positions after the main orientation had changed.
    eng_main_orientation_alt = 2;
    EngMainSetOrientation(ENG_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(ENG_ORIENTATION_LANDSCAPE_RIGHT, EngMainGetOrientation());
    EXPECT_EQ(ENG_ORIENTATION_LANDSCAPE_RIGHT, EngMainUpdateOrientationFromDevice());
    EXPECT_EQ(0, EngMainGetOrientationAlt());
}

TEST_F(LayoutTest, StartupOrientation) {
    // An orientation that already fits the wish is kept: 3 stays 3 for landscape, and 1 stays 1
    // for portrait. Otherwise the first of the wanted kind is taken, 0 or 2. Unset passes as
    // portrait and stays -1, and the raw startup value 3 acts like landscape.
    const struct {
        int before;
        EngStartupOrientation startup;
        int after;
    } cases[] = {
        {3, ENG_STARTUP_ORIENTATION_ANY, 3},       {0, ENG_STARTUP_ORIENTATION_ANY, 0},
        {1, ENG_STARTUP_ORIENTATION_PORTRAIT, 1},  {2, ENG_STARTUP_ORIENTATION_PORTRAIT, 0},
        {-1, ENG_STARTUP_ORIENTATION_PORTRAIT, -1}, {3, ENG_STARTUP_ORIENTATION_LANDSCAPE, 3},
        {1, ENG_STARTUP_ORIENTATION_LANDSCAPE, 2}, {-1, (EngStartupOrientation)3, 2},
    };
    for (const auto& c : cases) {
        EngMainSetOrientation((EngOrientation)c.before);
        EngMainSetOrientationFromStartupOrientation(c.startup);
        EXPECT_EQ(c.after, EngMainGetOrientation()) << c.before << " " << c.startup;
    }
}

TEST_F(LayoutTest, MousePositionRotations) {
    // A window of 800 by 600 against the virtual 640 by 480 gives the factor 0.8 on both axes,
    // which keeps the table easy to check by hand.
    eng_main_window_width = 800;
    eng_main_window_height = 600;
    // Kind 1 mirrors both axes, 2 only y and 3 only x. For kind 1 and (200, 150), the ratioed
    // position is 640 - 160 = 480 and 480 - 120 = 360, the screen position is 800 - 200 = 600 and
    // 600 - 150 = 450, and the virtual one is 640 - 200 = 440 and 480 - 150 = 330.
    const struct {
        int alt;
        float x, y;
        float ratioed_x, ratioed_y;
        float screen_x, screen_y;
        float virtual_x, virtual_y;  // (x, y) taken as a virtual-screen position
    } cases[] = {
        {0, 400, 300, 320, 240, 400, 300, 400, 300},
        {0, 800, 0, 640, 0, 800, 0, 800, 0},
        {1, 200, 150, 480, 360, 600, 450, 440, 330},
        {2, 200, 150, 160, 360, 200, 450, 200, 330},
        {3, 200, 150, 480, 120, 600, 150, 440, 150},
        {2, 0, 600, 640, 480, 800, 600, 800, 480},
    };
    for (const auto& c : cases) {
        eng_main_orientation_alt = c.alt;
        float rx = -1, ry = -1;
        ASSERT_EQ(1, EngMainChangeMousePosRatioedForOrientation(c.x, c.y, &rx, &ry));
        EXPECT_FLOAT_EQ(c.ratioed_x, rx) << c.alt << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.ratioed_y, ry) << c.alt << " " << c.x << "," << c.y;
        ASSERT_EQ(1, EngMainChangeMousePosScreenForOrientation(c.x, c.y, &rx, &ry));
        EXPECT_FLOAT_EQ(c.screen_x, rx) << c.alt << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.screen_y, ry) << c.alt << " " << c.x << "," << c.y;
        // This form has no result to check: its input is already in virtual units, so it does not
        // scale by the window size.
        EngMainChangeRatioedPosForOrientation(c.x, c.y, &rx, &ry);
        EXPECT_FLOAT_EQ(c.virtual_x, rx) << c.alt << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.virtual_y, ry) << c.alt << " " << c.x << "," << c.y;
    }
    eng_main_orientation_alt = 0;
}

TEST_F(LayoutTest, MousePositionFormsAndAWindowWithoutSize) {
    eng_main_window_width = 800;
    eng_main_window_height = 600;
    int ix = 0, iy = 0;
    ASSERT_EQ(1, EngMainChangeMousePosRatioedForOrientation(401, 301, &ix, &iy));
    EXPECT_EQ(320, ix);  // 320.8 truncated
    EXPECT_EQ(240, iy);  // 240.8 truncated
    float x = 400, y = 300;
    // This form reads the position from its two arguments and writes the result back into them.
    ASSERT_EQ(1, EngMainChangeMousePosRatioedForOrientation(&x, &y));
    EXPECT_FLOAT_EQ(320, x);
    EXPECT_FLOAT_EQ(240, y);
    // Scaling divides by the window size, so a width of 0 has to be refused. The outputs then keep
    // their old values, and callers must look at the result before using them.
    eng_main_window_width = 0;
    float rx = 5, ry = 5;
    EXPECT_EQ(0, EngMainChangeMousePosRatioedForOrientation(10.0f, 10.0f, &rx, &ry));
    EXPECT_EQ(0, EngMainChangeMousePosScreenForOrientation(10.0f, 10.0f, &rx, &ry));
    EXPECT_EQ(5, rx);
}

}  // namespace
