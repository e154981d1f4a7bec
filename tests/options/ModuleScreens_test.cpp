// The cameras, lights and system pages of the Options screen in the real program: the controls bound to the
// player's presets and lighting, their effect on the table's view and light, the table preview in the menus, and
// a display change made through the main window and kept in "Resolution.dat".
#include <gtest/gtest.h>

#include "Cameras.h"
#include "EngWindow.h"
#include "CamerasControl.h"
#include "LightsControl.h"
#include "MWinScrollbar.h"
#include "ModulesScreens.h"
#include "OptionsFixture.h"
#include "SystemControl.h"

namespace {

class ModuleScreensTest : public OptionsFixture {
protected:
    MWinScrollbar* Bar(const char* id) {
        MWinButton* b = B(id);
        return b && b->GetType() == MWIN_BUTTON_HORZ_SCROLLBAR ? static_cast<MWinScrollbar*>(b) : nullptr;
    }
    ModulesScreens* Modules() { return TheGame()->GetScreens()->GetOptionsScreens()->GetModulesScreens(); }
};

TEST_F(ModuleScreensTest, ChoosingACameraBindsTheSlidersAndTheViewFollowsThem) {
    Opts()->current_camera = 0;
    OpenInMenus(OPTIONS_PAGE_CAMERAS);
    EXPECT_STREQ("Cameras", B("OptionsTitle")->GetTextP());
    EXPECT_FLOAT_EQ(109, B("Bg")->GetOrigArea()->y);
    // The side row joins the sliders' column.
    EXPECT_TRUE(B("Side")->IsShown());
    EXPECT_FLOAT_EQ(B("FromX")->GetOrigArea()->x, B("Side")->GetOrigArea()->x);
    // The preview lies inside its frame, in window pixels.
    const EngDeviceViewport* vp = Modules()->GetCamerasCC()->GetViewport();
    EXPECT_GT(vp->width, 100);
    EXPECT_GT(vp->height, 100);
    ClickItem("Current", 2);
    ASSERT_EQ(2, Opts()->current_camera);
    const CameraPreset* p = &Opts()->cameras.presets[2];
    EXPECT_FLOAT_EQ(p->oy, Bar("Distance")->GetPosFloat());
    EXPECT_FLOAT_EQ(p->x, Bar("FromX")->GetPosFloat());
    // The distance stops short of 0.
    Bar("Distance")->SetPosFloat(-5, 1);
    EXPECT_FLOAT_EQ(0.0001f, Opts()->cameras.presets[2].oy);
    // Centre moves the look point's x to 0 and the view follows.
    Bar("FromX")->SetPosFloat(30, 1);
    EXPECT_FLOAT_EQ(30, TheGame()->GetCameras()->GetTarget()->x);
    ClickButton("CenterFromX");
    EXPECT_FLOAT_EQ(0, Opts()->cameras.presets[2].x);
    EXPECT_FLOAT_EQ(0, TheGame()->GetCameras()->GetTarget()->x);
    // Default restores this preset only.
    const CameraPreset other = Opts()->cameras.presets[4];
    ClickButton("Restore");
    EXPECT_NE(0.0001f, Opts()->cameras.presets[2].oy);
    EXPECT_FLOAT_EQ(Opts()->cameras.presets[2].oy, Bar("Distance")->GetPosFloat());
    EXPECT_EQ(0, memcmp(&other, &Opts()->cameras.presets[4], sizeof(other)));
    EXPECT_EQ(2, SavedOptions().current_camera);
}

TEST_F(ModuleScreensTest, TheCameraPageOverTheTableMovesTheLiveViewAndDoneReturnsToPlay) {
    StartGame(4, 7);
    Frames(30);
    OpenAtTable(OPTIONS_PAGE_CAMERAS);
    // No preview over the live table.
    EXPECT_FALSE(B("RenderBg")->IsShown());
    EXPECT_FALSE(B("Title")->IsShown());
    const std::vector<std::uint8_t> before = DrawnFrame();
    const float height = Opts()->cameras.presets[Opts()->current_camera].oz;
    Bar("Height")->SetPosFloat(height + 60, 1);
    const std::vector<std::uint8_t> after = DrawnFrame();
    EXPECT_GT(MeanDifference(before, after), 2.0);
    SaveTableScreen("higher");
    ClickButton("Done");
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    EXPECT_FLOAT_EQ(height + 60, SavedOptions().cameras.presets[Opts()->current_camera].oz);
}

TEST_F(ModuleScreensTest, TheLightsPageWritesThePresetColourAndLightsTheTable) {
    LightsSetDefaultOptions(&Opts()->lights);
    StartGame(4, 7);
    Frames(30);
    OpenAtTable(OPTIONS_PAGE_LIGHTS);
    // The first visit gives the default preset its own colour.
    EXPECT_FLOAT_EQ(0.9f, Opts()->lights.red);
    EXPECT_FLOAT_EQ(0.8946f, Opts()->lights.green);
    EXPECT_TRUE(B("PosSet")->IsEnabled());
    const std::vector<std::uint8_t> before = DrawnFrame();
    Bar("AmbientLevel")->SetPosFloat(0.6f, 1);
    ClickItem("ColourSet", 2);
    EXPECT_FLOAT_EQ(0.85f, Opts()->lights.red);
    EXPECT_FLOAT_EQ(1.0f, Opts()->lights.blue);
    const std::vector<std::uint8_t> after = DrawnFrame();
    EXPECT_GT(MeanDifference(before, after), 0.5);
    // The directional light has no place or height; their values stay.
    const EngUInt8 place = Opts()->lights.position;
    ClickItem("System", 0);
    EXPECT_EQ(0, Opts()->lights.system);
    EXPECT_FALSE(B("PosSet")->IsEnabled());
    EXPECT_FALSE(B("Height")->IsEnabled());
    EXPECT_EQ(place, Opts()->lights.position);
    const UserOptions saved = SavedOptions();
    EXPECT_EQ(2, saved.lights.colour_preset);
    EXPECT_EQ(0, saved.lights.system);
}

TEST_F(ModuleScreensTest, TheSystemPageOffersChangesAndTheChangeIsKeptForTheNextStart) {
    remove(res_file_str);
    OpenInMenus(OPTIONS_PAGE_SYSTEM);
    // Opening the page saves the display settings.
    EXPECT_EQ(1, SavedResolution().windowed);
    EXPECT_EQ(1, B("Mode")->ChoiceGetSel());
    EXPECT_FALSE(B("Res")->IsEnabled());
    EXPECT_FALSE(B("Change")->IsEnabled());
    // In the window the greyed list shows the window's size, not the full screen's.
    const std::string window_size =
        std::to_string(eng_main_window_width) + " x " + std::to_string(eng_main_window_height);
    EXPECT_EQ(0u, std::string(B("Res")->GetTextP()).find(window_size)) << B("Res")->GetTextP();
    ClickItem("Mode", 0);
    EXPECT_TRUE(B("Res")->IsEnabled());
    EXPECT_TRUE(B("Change")->IsEnabled());
    // Full screen chosen, it shows the full-screen mode at its place (the test display's only one is larger).
    EXPECT_NE(0u, std::string(B("Res")->GetTextP()).find(window_size)) << B("Res")->GetTextP();
    ClickItem("Mode", 1);
    EXPECT_EQ(0u, std::string(B("Res")->GetTextP()).find(window_size)) << B("Res")->GetTextP();
    EXPECT_FALSE(B("Change")->IsEnabled());
    // A different anti-aliasing level in the window.
    ASSERT_TRUE(B("Aa")->ListSetPos(1, 1));
    EXPECT_TRUE(B("Change")->IsEnabled());
    ClickButton("Change");
    // The main loop's next look at the window carries the change out (the new window appears with its first
    // frame, so there need be no event to take yet).
    eng_main_window->GetWindowEvents();
    Frames(3);
    EXPECT_EQ(2, eng_main_window_aa);
    EXPECT_EQ(2, SavedResolution().window_aa);
    // The page started again from the new state: nothing left to change.
    ASSERT_NE(nullptr, B("Change"));
    EXPECT_FALSE(B("Change")->IsEnabled());
}

}  // namespace
