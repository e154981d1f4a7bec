// Tests of the main window on a real SDL window under Xvfb: the published window variables, resizes that re-create
// the device once, orientation changes, full screen and back, display changes, activation and minimising, with
// the program's callbacks in their order.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AlertCapture.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowLink.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "RecordingProgram.h"
#include "WaitFor.h"

namespace {

const std::vector<std::string> recreate_objects = {
    "PreDestroyGraphicsDeviceCB", "DestroyGraphicsObjectsCB",   "PostDestroyGraphicsObjectsCB",
    "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",    "PostCreateGraphicsObjectsCB",
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        EngWindowInstallProgramLink();
        program_ = new RecordingProgram();
    }

    void TearDown() override {
        EngMainSetClockHook(nullptr);
        delete program_;
        program_ = nullptr;
    }

    static double FakeNow() { return fake_now; }

    EngWindow* Open(int width, int height, char windowed = 1) {
        EngCreateWindowParms parms = TestWindowParms(width, height, windowed);
        if (program_->CreateMainWindowAndDevice("window test", &parms) != 1) return nullptr;
        return eng_main_window;
    }

    // The calls recorded from now on.
    void Mark() { mark_ = program_->calls.size(); }
    std::vector<std::string> CallsSinceMark() const {
        return std::vector<std::string>(program_->calls.begin() + (long)mark_, program_->calls.end());
    }
    // The same without the activation callbacks that the X server's focus changes bring.
    std::vector<std::string> CallsSinceMarkWithoutActivation() const {
        std::vector<std::string> calls;
        for (const std::string& c : CallsSinceMark()) {
            if (c.rfind("WindowActivatedCB", 0) != 0) calls.push_back(c);
        }
        return calls;
    }

    // Pumps the window's events until the condition holds; the bound only guards against a hang.
    template <typename Condition>
    bool PumpUntil(Condition condition) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (condition()) return true;
            if (!eng_main_window->GetWindowEvents()) SDL_Delay(5);
        }
        return condition();
    }

    bool ResizeTo(int width, int height) {
        SDL_SetWindowSize((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX(), width, height);
        return PumpUntil([&] { return eng_main_window_width == width && eng_main_window_height == height; });
    }

    // Straight to the window's handler: the X server's own events for a new window (a restore when it is
    // mapped) come when they come, and must not land between the event given and the check of its effect.
    void PushWindowEvent(Uint8 kind) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX());
        eng_main_window->EventsHandler_LINUX(&e);
    }

    RecordingProgram* program_ = nullptr;
    size_t mark_ = 0;
    static double fake_now;
};

double WindowTest::fake_now = 1000.0;

struct VariablesCase {
    int width, height;
    float x_ratio, y_ratio, widescreen, narrowscreen;
    char portraited;
    int orientation;
};

}  // namespace

TEST(WindowPlacementTest, ContentRectanglesOnA1280By974Desktop) {
    struct Case {
        int x, y, width, height;
        int left, top, right, bottom;
    } cases[] = {
        {10, 10, 640, 480, 10, 45, 650, 525},          // the top stays below the top bar
        {100, 200, 800, 600, 100, 200, 900, 800},      // fits as asked
        {0, 0, 2000, 600, 0, 45, 1280, 645},           // wider than the desktop: as wide as the desktop
        {1000, 100, 800, 600, 480, 100, 1280, 700},    // pushed back left inside the desktop
        {0, 800, 800, 600, 0, 419, 800, 1019},         // pushed back up
        {-1, -1, 1024, 768, 0, 0, 1024, 768},          // centred by the window system
    };
    for (const Case& c : cases) {
        int l, t, r, b;
        EngWindowPlaceContent(c.x, c.y, c.width, c.height, 1280, 974, &l, &t, &r, &b);
        EXPECT_EQ(c.left, l) << c.x << "," << c.y;
        EXPECT_EQ(c.top, t) << c.x << "," << c.y;
        EXPECT_EQ(c.right, r) << c.x << "," << c.y;
        EXPECT_EQ(c.bottom, b) << c.x << "," << c.y;
    }
}

TEST(WindowPlacementTest, ResizeLimitsAdjustTheOtherSideOfTheDrag) {
    const _EngWindowRestrictResizingInfo limits = {500, 400, 1.0f, 2.5f};
    struct Case {
        char horizontal;
        int width, height, want_width, want_height;
        char changed;
    } cases[] = {
        {1, 800, 600, 800, 600, 0},
        {1, 300, 600, 500, 500, 1},    // too narrow: widened, then the ratio brings the height down
        {1, 600, 300, 600, 400, 1},    // too low: heightened
        {1, 1500, 500, 1500, 600, 1},  // too wide, dragging sideways: the height follows
        {0, 1500, 500, 1250, 500, 1},  // too wide, dragging up or down: the width follows
        {0, 500, 900, 900, 900, 1},    // too tall, dragging up or down: the width follows
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        EXPECT_EQ(c.changed, EngWindowRestrictSize(&limits, c.horizontal, &w, &h)) << c.width << "x" << c.height;
        EXPECT_EQ(c.want_width, w) << c.width << "x" << c.height;
        EXPECT_EQ(c.want_height, h) << c.width << "x" << c.height;
    }
}

TEST_F(WindowTest, WindowVariablesFollowTheSize) {
    EngWindow* window = Open(640, 480);
    ASSERT_NE(nullptr, window);
    const VariablesCase cases[] = {
        {800, 600, 1.25f, 1.25f, 1.0f, 1.0f, 0, ENG_ORIENTATION_LANDSCAPE_LEFT},
        {1920, 1080, 3.0f, 2.25f, 0.75f, 1.0f, 0, ENG_ORIENTATION_LANDSCAPE_LEFT},
        {600, 800, 0.9375f, 1.6666666f, 1.0f, 0.75f, 1, ENG_ORIENTATION_PORTRAIT},
    };
    for (const VariablesCase& c : cases) {
        window->UpdateWindowVariables((char)255, c.width, c.height, -1, -1);
        EXPECT_FLOAT_EQ(c.x_ratio, eng_main_window_x_ratio) << c.width;
        EXPECT_FLOAT_EQ(c.y_ratio, eng_main_window_y_ratio) << c.width;
        EXPECT_FLOAT_EQ(1.0f / c.x_ratio, eng_main_window_x_ratio_inv) << c.width;
        EXPECT_FLOAT_EQ(c.widescreen, eng_main_window_x_widescreen_ratio) << c.width;
        EXPECT_FLOAT_EQ(c.narrowscreen, eng_main_window_y_narrowscreen_ratio) << c.width;
        EXPECT_EQ(c.portraited, eng_main_window_portraited) << c.width;
        EXPECT_EQ(c.orientation, eng_main_orientation) << c.width;
        EXPECT_EQ(c.width, eng_main_device->GetFullScreenViewport()->width);
    }
    window->UpdateWindowVariables((char)255, 0, -5, 0, 0);
    EXPECT_EQ(600, eng_main_window_width);
    EXPECT_EQ(800, eng_main_window_height);
    EXPECT_EQ(1, eng_main_window_windowed);
}

TEST_F(WindowTest, ResizeRecreatesTheDeviceOnceWithoutDeviceInitOrExit) {
    ASSERT_NE(nullptr, Open(640, 480));
    EngDevice* device = eng_main_device;
    Mark();
    ASSERT_TRUE(ResizeTo(800, 600));
    EXPECT_EQ(Concat(recreate_objects, {"WindowResizedCB"}), CallsSinceMarkWithoutActivation());
    EXPECT_FLOAT_EQ(1.25f, eng_main_window_x_ratio);
    EXPECT_FLOAT_EQ(1.25f, eng_main_window_y_ratio);
    EXPECT_FLOAT_EQ(1.0f, eng_main_window_x_widescreen_ratio);
    EXPECT_EQ(ENG_ORIENTATION_LANDSCAPE_LEFT, eng_main_orientation);
    EXPECT_EQ(device, eng_main_device);
    EXPECT_EQ(1, eng_main_device->IsCreated());
    EXPECT_EQ(800, eng_main_device->GetFullScreenViewport()->width);
}

// The burst settles on the engine clock: held still, no size change is applied however long the window system
// takes, and one step past the settling time applies the last size once.
// Takes the window's events until a burst settling at that size waits, bounded in real time only against hangs.
void DrainUntilPendingResize(int width, int height) {
    bool seen = WaitFor([&] {
        while (eng_main_window->GetWindowEvents()) {
        }
        int w = 0, h = 0;
        return eng_main_window->GetPendingResize_LINUX(&w, &h) && w == width && h == height;
    }, 10.0);
    ASSERT_TRUE(seen) << "no size event for " << width << "x" << height;
}

TEST_F(WindowTest, BurstOfSizeChangesIsOneResize) {
    ASSERT_NE(nullptr, Open(640, 480));
    SDL_Window* sdl = (SDL_Window*)eng_main_window->GetPlatformWindow_LINUX();
    EngMainSetClockHook(FakeNow);
    Mark();
    SDL_SetWindowSize(sdl, 700, 500);
    SDL_PumpEvents();
    SDL_SetWindowSize(sdl, 900, 550);
    SDL_PumpEvents();
    SDL_SetWindowSize(sdl, 1200, 600);
    // The X server's answer to the last size can come late on a busy machine: drain until it is in.
    DrainUntilPendingResize(1200, 600);
    fake_now += 0.1;
    while (eng_main_window->GetWindowEvents()) {
    }
    EXPECT_EQ(640, eng_main_window_width);
    EXPECT_EQ(0, program_->Count("CreateGraphicsObjectsCB") - 1);

    fake_now += 0.2;
    eng_main_window->GetWindowEvents();
    EXPECT_EQ(1200, eng_main_window_width);
    EXPECT_EQ(600, eng_main_window_height);
    EXPECT_EQ(1, program_->Count("CreateGraphicsObjectsCB") - 1);
    EXPECT_EQ(Concat(recreate_objects, {"WindowResizedCB"}), CallsSinceMarkWithoutActivation());
    // A wide window narrows 2D layouts: 600 / 1200 * 4/3.
    EXPECT_NEAR(0.6666667f, eng_main_window_x_widescreen_ratio, 1e-6f);

    // A clock set back does not hold the next resize until it catches up.
    SDL_SetWindowSize(sdl, 1000, 600);
    DrainUntilPendingResize(1000, 600);
    EXPECT_EQ(1200, eng_main_window_width);
    fake_now -= 3600.0;
    eng_main_window->GetWindowEvents();
    EXPECT_EQ(1000, eng_main_window_width);
}

// Only the vertical wheel goes on, and the same turn reported twice within a millisecond of engine time is one.
TEST_F(WindowTest, WheelTurnsReportedTwiceAtOnceAreOne) {
    ASSERT_NE(nullptr, Open(640, 480));
    EngMainSetClockHook(FakeNow);
    struct Step {
        double advance;
        int x, y;
    } steps[] = {
        {0.0, 0, 1},     // a turn
        {0.0, 0, 1},     // the same turn again at once: dropped
        {0.0005, 0, 1},  // still within the millisecond: dropped
        {0.0, 0, -1},    // another delta goes on at once
        {0.002, 0, -1},  // the same delta later goes on
        {0.0, 3, 0},     // sideways only: nothing
        {0.0, 0, 2},
    };
    Uint32 id = SDL_GetWindowID((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX());
    program_->inputs.clear();
    for (const Step& step : steps) {
        fake_now += step.advance;
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.x = step.x;
        e.wheel.y = step.y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
        while (eng_main_window->GetWindowEvents()) {
        }
    }
    std::vector<std::vector<int>> wheel;
    for (const std::vector<int>& m : program_->inputs) {
        if (m[0] == ENG_INPUT_MOUSE_WHEEL) wheel.push_back(m);
    }
    EXPECT_EQ(std::vector<std::vector<int>>({{4, 1, 0}, {4, -1, 0}, {4, -1, 0}, {4, 2, 0}}), wheel);
}

double waited_under_hook = 0;

// An idle main thread's wait on the window ends when input is queued and leaves it for the loop's next pass; under
// the sleep hook it is that sleep.
TEST_F(WindowTest, AnIdleWaitEndsWhenInputComesAndLeavesItToTheLoop) {
    ASSERT_NE(nullptr, Open(640, 480));
    while (eng_main_window->GetWindowEvents()) {
    }
    const Uint32 id = SDL_GetWindowID((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX());
    program_->inputs.clear();
    std::thread input([id] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = 1;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    // Other events of the window's own may end it earlier; the wheel ends it at the latest.
    while (program_->inputs.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        EngMiscWaitForInput(30.0);
        while (eng_main_window->GetWindowEvents()) {
        }
    }
    input.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the wait outlasted the input";
    ASSERT_EQ(1u, program_->inputs.size());
    EXPECT_EQ(ENG_INPUT_MOUSE_WHEEL, program_->inputs[0][0]);

    EngMainSetSleepHook([](double seconds) { waited_under_hook += seconds; });
    EngMiscWaitForInput(0.25);
    EngMainSetSleepHook(nullptr);
    EXPECT_DOUBLE_EQ(0.25, waited_under_hook);
}

// Titles are ISO 8859-1 in the engine; the window system is given them in UTF-8.
TEST_F(WindowTest, TitleReachesTheWindowInUtf8) {
    EngCreateWindowParms parms = {};
    parms.width = 320;
    parms.height = 240;
    parms.bit_depth = 32;
    parms.windowed = 1;
    ASSERT_EQ(1, program_->CreateMainWindowAndDevice("Caf\xe9 table", &parms));
    SDL_Window* sdl = (SDL_Window*)eng_main_window->GetPlatformWindow_LINUX();
    EXPECT_STREQ("Caf\xc3\xa9 table", SDL_GetWindowTitle(sdl));
    eng_main_window->SetTitle("Na\xefve");
    EXPECT_STREQ("Na\xefve", eng_main_window->GetTitle());
    EXPECT_STREQ("Na\xc3\xafve", SDL_GetWindowTitle(sdl));
    eng_main_window->SetTitle(nullptr);
    EXPECT_STREQ("", SDL_GetWindowTitle(sdl));
}

TEST_F(WindowTest, OrientationChangesOnlyWhenTheShapeFlips) {
    ASSERT_NE(nullptr, Open(640, 480));
    Mark();
    ASSERT_TRUE(ResizeTo(800, 600));
    EXPECT_EQ(0, program_->Count("OrientationChangedCB 0") + program_->Count("OrientationChangedCB 2"));
    Mark();
    ASSERT_TRUE(ResizeTo(600, 800));
    EXPECT_EQ(Concat(recreate_objects, {"WindowResizedCB", "OrientationChangedCB 0"}), CallsSinceMarkWithoutActivation());
    EXPECT_EQ(1, eng_main_window_portraited);
    Mark();
    ASSERT_TRUE(ResizeTo(800, 700));
    EXPECT_EQ(Concat(recreate_objects, {"WindowResizedCB", "OrientationChangedCB 2"}), CallsSinceMarkWithoutActivation());
}

TEST_F(WindowTest, FullScreenToggleRecreatesWindowAndObjectsButNotTheDeviceCallbacks) {
    EngWindow* window = Open(640, 480);
    ASSERT_NE(nullptr, window);
    int desktop_width = 0, desktop_height = 0;
    SDL_DisplayMode mode;
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &mode));
    desktop_width = mode.w;
    desktop_height = mode.h;

    Mark();
    ASSERT_EQ(1, window->ToggleFullscreenMode());
    const std::vector<std::string> toggled = {
        "PreDestroyGraphicsDeviceCB", "DestroyGraphicsObjectsCB",    "PostDestroyGraphicsObjectsCB",
        "PreCreateWindowCB",          "PreCreateGraphicsObjectsCB",  "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB", "WindowResizedCB",
    };
    EXPECT_EQ(toggled, CallsSinceMarkWithoutActivation());
    EXPECT_EQ(window, eng_main_window);
    EXPECT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(0, program_->IsExiting());
    // The display's closest mode to the window's size.
    EXPECT_EQ(desktop_width, eng_main_window_width);
    EXPECT_EQ(desktop_height, eng_main_window_height);
    EXPECT_EQ(1, eng_main_device->IsCreated());
    SDL_Window* sdl = (SDL_Window*)window->GetPlatformWindow_LINUX();
    EXPECT_NE(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);

    // Back to a window at the size kept for it.
    window->SetVarsForFullscreenModeToggle(800, 600, 32, 60, 20, 60, -1, -1, -1, -1);
    Mark();
    ASSERT_EQ(1, window->ToggleFullscreenMode());
    EXPECT_EQ(toggled, CallsSinceMarkWithoutActivation());
    EXPECT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(800, eng_main_window_width);
    EXPECT_EQ(600, eng_main_window_height);
    sdl = (SDL_Window*)window->GetPlatformWindow_LINUX();
    EXPECT_EQ(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(0, program_->Count("PreDeviceInitCB") - 1);
    EXPECT_EQ(0, program_->Count("PreDeviceExitCB"));
    EXPECT_EQ(1, window->IsCursorVisible());
}

TEST_F(WindowTest, DisplayChangeHappensOnTheNextPassWithItsCallback) {
    EngWindow* window = Open(640, 480);
    ASSERT_NE(nullptr, window);
    static int called = 0;
    called = 0;
    auto after = [](void* context) { called += *(int*)context; };
    int context = 7;

    _EngWindowResChangeSettings bad = {};
    window->ChangeDeviceResolutionOnNextTick(&bad, after, &context);
    EXPECT_TRUE(LogContains("Invalid parameter"));
    Mark();
    window->GetWindowEvents();
    EXPECT_TRUE(CallsSinceMarkWithoutActivation().empty());

    _EngWindowResChangeSettings change = {1, 1, 800, 600, 32, 10, 60, 60, 0, 0, 0};
    window->ChangeDeviceResolutionOnNextTick(&change, after, &context);
    EXPECT_EQ(640, eng_main_window_width);
    window->GetWindowEvents();
    const std::vector<std::string> changed = {
        "PreDestroyGraphicsDeviceCB", "DestroyGraphicsObjectsCB",   "PostDestroyGraphicsObjectsCB",
        "PreCreateWindowCB",          "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB",
    };
    EXPECT_EQ(changed, CallsSinceMarkWithoutActivation());
    EXPECT_EQ(7, called);
    EXPECT_EQ(800, eng_main_window_width);
    EXPECT_EQ(600, eng_main_window_height);
    EXPECT_EQ(0, program_->IsExiting());
    window->GetWindowEvents();
    EXPECT_EQ(7, called);
}

TEST_F(WindowTest, DeactivationInFullScreenGivesTheDeviceUpUntilReactivation) {
    EngWindow* window = Open(640, 480, 0);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(0, eng_main_window_windowed);
    // Other tests' windows on the same display may have taken the focus already.
    window->GotActiveMsg(1);
    Mark();
    window->GotActiveMsg(0);
    EXPECT_EQ(std::vector<std::string>({"PreDestroyGraphicsDeviceCB", "DestroyGraphicsObjectsCB",
                                        "PostDestroyGraphicsObjectsCB", "WindowActivatedCB 0"}),
              CallsSinceMark());
    EXPECT_EQ(nullptr, eng_main_device);
    EXPECT_EQ(0, window->IsActive());
    Mark();
    window->GotActiveMsg(0);
    EXPECT_TRUE(CallsSinceMark().empty());
    window->GotActiveMsg(1);
    EXPECT_EQ(std::vector<std::string>({"PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                        "PostCreateGraphicsObjectsCB", "WindowActivatedCB 1"}),
              CallsSinceMark());
    ASSERT_NE(nullptr, eng_main_device);
    EXPECT_EQ(1, eng_main_device->IsCreated());
    SDL_Window* sdl = (SDL_Window*)window->GetPlatformWindow_LINUX();
    EXPECT_NE(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(WindowTest, MinimiseAndRestoreReachTheProgram) {
    EngWindow* window = Open(640, 480);
    ASSERT_NE(nullptr, window);
    Mark();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(1, window->IsMinimized());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(0, window->IsMinimized());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(std::vector<std::string>({"WindowWasMinimized 1", "WindowWasMinimized 0"}),
              CallsSinceMarkWithoutActivation());
}

TEST_F(WindowTest, CloseEventAsksTheProgramToExit) {
    ASSERT_NE(nullptr, Open(640, 480));
    EXPECT_EQ(0, program_->IsExiting());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(1, program_->IsExiting());
}

TEST_F(WindowTest, ExitDestroysTheDeviceThenTheWindowInOrder) {
    ASSERT_NE(nullptr, Open(640, 480));
    EXPECT_EQ(std::vector<std::string>({"PreCreateWindowCB", "PreDeviceInitCB", "PreCreateGraphicsObjectsCB",
                                        "CreateGraphicsObjectsCB", "PostCreateGraphicsObjectsCB",
                                        "PostDeviceInitCB"}),
              program_->calls);
    Mark();
    program_->Exit();
    EXPECT_EQ(std::vector<std::string>({"PreDeviceExitCB", "PreDestroyGraphicsDeviceCB", "DestroyGraphicsObjectsCB",
                                        "PostDestroyGraphicsObjectsCB", "PostDeviceExitCB", "ExitCB"}),
              CallsSinceMark());
    EXPECT_EQ(nullptr, eng_main_window);
    EXPECT_EQ(nullptr, eng_main_device);
}

// The refusal is an alert, and an alert while the device runs first closes the program down.
TEST_F(WindowTest, OnlyOneWindowAtATime) {
    AlertCapture alerts;
    EngWindow* window = Open(640, 480);
    ASSERT_NE(nullptr, window);
    EngWindow second(program_, "second");
    EngCreateWindowParms parms = *window->GetCreateWindowParms();
    EXPECT_EQ(0, second.Create(&parms));
    ASSERT_EQ(1u, AlertCapture::Alerts().size());
    EXPECT_EQ("CreateWindow", AlertCapture::Alerts()[0].title);
    EXPECT_EQ("More than one window not supported (yet)", AlertCapture::Alerts()[0].text);
    EXPECT_EQ(nullptr, eng_main_window);
    EXPECT_EQ(nullptr, eng_main_device);
    EXPECT_EQ(1, program_->Count("ExitCB"));
}

TEST_F(WindowTest, CreationCallbackCanStopQuietlyOrFail) {
    program_->pre_create_window_result = -1;
    EXPECT_EQ(nullptr, Open(640, 480));
    EXPECT_FALSE(LogContains("PreCreateWindowCB() failed"));
    program_->pre_create_window_result = 0;
    EXPECT_EQ(nullptr, Open(640, 480));
    EXPECT_TRUE(LogContains("PreCreateWindowCB() failed"));
    program_->pre_create_window_result = 1;
    program_->pre_device_init_result = 0;
    EXPECT_EQ(nullptr, Open(640, 480));
    EXPECT_TRUE(LogContains("PreDeviceInitCB() failed"));
}

namespace {

// A program that takes every input message, or none; the working folder is put back when it goes.
class TakingProgram final : private KeepWorkingFolder, public EngProgram {
public:
    char take = 0;
    char InputCB(EngDesktopInputType, EngInputParm1, EngInputParm2) override { return take; }
};

}  // namespace

// Command-F (Control-F here) and F11 switch to full screen on their key-up, unless the program took the key-up.
TEST(WindowKeysTest, FullScreenKeysSwitchOnlyWhenTheProgramLeavesThem) {
    EngWindowInstallProgramLink();
    TakingProgram* program = new TakingProgram();
    EngCreateWindowParms parms = {0, 0, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    ASSERT_EQ(1, program->CreateMainWindowAndDevice("keys test", &parms));
    EngWindow* window = eng_main_window;

    program->take = 1;
    eng_key_down[ENG_KEY_COMMAND] = 2;
    window->MsgsKeyUp('f');
    EXPECT_EQ(1, eng_main_window_windowed);
    window->MsgsKeyUp(ENG_KEY_F1 + 10);
    EXPECT_EQ(1, eng_main_window_windowed);

    program->take = 0;
    eng_key_down[ENG_KEY_COMMAND] = 0;
    window->MsgsKeyUp('f');
    EXPECT_EQ(1, eng_main_window_windowed);
    eng_key_down[ENG_KEY_COMMAND] = 2;
    window->MsgsKeyUp('f');
    EXPECT_EQ(0, eng_main_window_windowed);
    eng_key_down[ENG_KEY_COMMAND] = 0;
    window->MsgsKeyUp(ENG_KEY_F1 + 10);
    EXPECT_EQ(1, eng_main_window_windowed);
    delete program;
}
