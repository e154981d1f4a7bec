// The real program's display mode, changed the player's ways: what it makes again with its device (the platform
// icons of the lobby's lists), and the window it goes back to when it leaves full screen (the size the player's
// display settings keep, not the full screen's), with the settings following each change; the full-screen
// window, which appears with its first frame; and a window made smaller than the game's screens are laid out for.
#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "DavaveScreenIds.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngTypes.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Platform.h"
#include "Program.h"
#include "Resolution.h"
#include "Screens.h"
#include "TableFixture.h"
#include "UserScreens.h"

namespace {

class TableDisplayModeTest : public TableFixture {
protected:
    TableDisplayModeTest() {
        sit_down_ = false;
        save_screen_ = true;
    }

    // F11 as the player presses it; the display's fade runs on the test clock meanwhile.
    void PressF11() {
        ClockTicksWithEachReading(true);
        PressKey(ENG_KEY_F1 + 10);
        ClockTicksWithEachReading(false);
        Frames(2);
    }

    // Pixels that are not black where the Linux platform's icon is drawn on a black frame.
    int PlatformIconPixels() {
        EngDevice* device = eng_main_device;
        if (!device || !device->BeginRendering()) return -1;
        device->SetClearColour(0, 0, 0);
        device->ClearScreenAndDepthBuffers();
        const char entered = device->PrepareFor2DIfNeeded(1);
        const _Dimension icon = {100, 100, 64, 64};
        PlatformDrawIcon(PLATFORM_CODE_LINUX, &icon, 1);
        if (entered) device->RestoreAfter2D();
        device->EndRendering();
        const std::vector<std::uint8_t> frame = ReadFrame();
        int lit = 0;
        for (int y = Py(100); y < Py(164); y++) {
            for (int x = Px(100); x < Px(164); x++) {
                const size_t i = ((size_t)y * eng_main_window_width + x) * 4;
                if (frame[i] + frame[i + 1] + frame[i + 2] > 48) lit++;
            }
        }
        return lit;
    }
};

// The lobby's lists show each player's platform by its icon: the icon sheet is there from the start, and again once
// the device has been made anew by a change of display mode.
TEST_F(TableDisplayModeTest, ThePlatformIconsAreThereAfterStartAndAfterTheModeChanges) {
    EXPECT_GT(PlatformIconPixels(), 100);
    PressF11();
    ASSERT_EQ(0, eng_main_window_windowed);
    EXPECT_GT(PlatformIconPixels(), 100);
    PressF11();
    ASSERT_EQ(1, eng_main_window_windowed);
    EXPECT_GT(PlatformIconPixels(), 100);
}

// A player whose display settings keep a window of 800 x 600 plays in full screen; leaving it, by the main menu's
// Escape and its Windowed, or by F11, brings that window back, and the settings follow each change.
class TableLeavingFullScreenTest : public TableDisplayModeTest {
protected:
    TableLeavingFullScreenTest() {
        windowed_ = false;
        stored_window_width_ = 800;
        stored_window_height_ = 600;
    }
    void SetUp() override {
        ClockTicksWithEachReading(true);
        TableDisplayModeTest::SetUp();
        ClockTicksWithEachReading(false);
    }
};

// What the X server shows of the program's window: nothing while it is not viewable, otherwise whether any of its
// pixels is lit; what the program drew is finished first unless it is read in the middle of the program's work.
enum class Shown { NOT_VIEWABLE, BLACK, PICTURE };
Shown WindowShows(bool finish = true) {
    if (finish) glFinish();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX(), &info)) return Shown::BLACK;
    XSync(info.info.x11.display, False);
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    if (!GrabXWindow((unsigned long)info.info.x11.window, &rgba, &width, &height)) return Shown::NOT_VIEWABLE;
    for (size_t i = 0; i + 2 < rgba.size(); i += 4) {
        if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 48) return Shown::PICTURE;
    }
    return Shown::BLACK;
}

// What the window shows at each change of size the program's window reports (read as the event is sent).
int RecordSizeChanges(void* context, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT || !eng_main_window ||
        event->window.windowID != SDL_GetWindowID((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX())) {
        return 0;
    }
    const Uint8 what = event->window.event;
    if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_RESIZED || what == SDL_WINDOWEVENT_MOVED) {
        ((std::vector<std::pair<int, Shown>>*)context)->push_back({what, WindowShows(false)});
    }
    return 0;
}

// The full-screen window is not shown while the program makes its graphics: it appears with its first frame (at the
// start, the loading screen's), and when F11 takes full screen again, so that the display is never black meanwhile.
TEST_F(TableLeavingFullScreenTest, TheFullScreenWindowAppearsWithItsFirstFrame) {
    ASSERT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(Shown::PICTURE, WindowShows()) << "at the start";
    PressF11();
    ASSERT_EQ(1, eng_main_window_windowed);
    PressF11();
    ASSERT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(Shown::NOT_VIEWABLE, WindowShows()) << "made again, before its first frame";
    // Read back at each change of the window's size, which taking full screen brings, from the program's own thread
    // as SDL reports it: a shown window shows its frame by then, not a black one.
    std::vector<std::pair<int, Shown>> seen;
    SDL_AddEventWatch(RecordSizeChanges, &seen);
    Frames(1, kFrame, 1);
    SDL_DelEventWatch(RecordSizeChanges, &seen);
    // A change reported while it was still hidden (its full screen's size given) shows nothing.
    int shown = 0;
    for (const auto& change : seen) {
        EXPECT_NE(Shown::BLACK, change.second) << "at window event " << change.first;
        if (change.second != Shown::NOT_VIEWABLE) shown++;
    }
    EXPECT_LT(0, shown) << "no change of size reported while the shown window took full screen";
    EXPECT_EQ(Shown::PICTURE, WindowShows()) << "made again, with its first frame";
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
}

TEST_F(TableLeavingFullScreenTest, TheWindowComesBackAtTheSizeTheSettingsKeep) {
    ASSERT_EQ(0, eng_main_window_windowed);
    const int full_width = eng_main_window_width, full_height = eng_main_window_height;
    ASSERT_NE(800, full_width);

    // Escape on the main menu, and Windowed.
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_TRUE(Gui()->PopupIsOn());
    MWinButton* windowed = Gui()->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "NO", 1);
    ASSERT_NE(nullptr, windowed);
    ClockTicksWithEachReading(true);
    ClickMiddle(windowed);
    ClockTicksWithEachReading(false);
    Frames(2);
    ASSERT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(800, eng_main_window_width);
    EXPECT_EQ(600, eng_main_window_height);
    EXPECT_EQ(1, resolution.windowed);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());

    // F11 goes to full screen at its own size and back to the same window, as often as the player likes.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        PressF11();
        ASSERT_EQ(0, eng_main_window_windowed);
        EXPECT_EQ(full_width, eng_main_window_width);
        EXPECT_EQ(full_height, eng_main_window_height);
        EXPECT_EQ(0, resolution.windowed);
        PressF11();
        ASSERT_EQ(1, eng_main_window_windowed);
        EXPECT_EQ(800, eng_main_window_width);
        EXPECT_EQ(600, eng_main_window_height);
        EXPECT_EQ(1, resolution.windowed);
        EXPECT_EQ(800, resolution.window_width);
        EXPECT_EQ(600, resolution.window_height);
    }
    DrawFrame();
}

// A window the window manager (or the person, dragging its edge) makes smaller than the 640 x 480 the game's screens
// are laid out on goes back to that size, and the display settings follow with a window their next start accepts: a
// smaller one is refused there and the player's window is lost.
class TableWindowSizeTest : public TableFixture {
protected:
    TableWindowSizeTest() { sit_down_ = false; }
};

TEST_F(TableWindowSizeTest, AWindowShrunkBelowTheScreensSizeGoesBackToIt) {
    ASSERT_EQ(1, eng_main_window_windowed);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX(), &info));
    // Straight through the X server, as a window manager resizes a window, not through SDL's own limits.
    XResizeWindow(info.info.x11.display, info.info.x11.window, 400, 300);
    XSync(info.info.x11.display, False);
    // The size event arrives when the X server sends it (bounded in real time only against a hang); the resize is
    // made once it has settled on the program's clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int width = 0, height = 0;
    while (!(eng_main_window->GetPendingResize_LINUX(&width, &height) && width == 400 && height == 300) &&
           std::chrono::steady_clock::now() < until) {
        if (!eng_main_window->GetWindowEvents()) SDL_Delay(5);
    }
    ASSERT_EQ(400, width) << "no size event from the X server";
    Frames(10);
    while (eng_main_window->GetWindowEvents()) {
    }
    EXPECT_EQ(640, eng_main_window_width);
    EXPECT_EQ(480, eng_main_window_height);
    XWindowAttributes shown;
    ASSERT_TRUE(XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &shown));
    EXPECT_EQ(640, shown.width);
    EXPECT_EQ(480, shown.height);
    EXPECT_EQ(640, resolution.window_width);
    EXPECT_EQ(480, resolution.window_height);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
    EXPECT_TRUE(SaveTableScreen());
}

}  // namespace
