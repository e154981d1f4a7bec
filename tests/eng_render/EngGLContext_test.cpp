// Tests of the device's OpenGL context on the real SDL window: full screen taken and given back, and a failed
// set-up that gives back what it had taken.
#include <gtest/gtest.h>

#include <SDL.h>

#include "AlertCapture.h"
#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowLink.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        EngWindowInstallProgramLink();
        program_ = new GLTestProgram();
    }

    void TearDown() override {
        delete program_;
        program_ = nullptr;
        eng_main_window_windowed = 1;
    }

    // The window alone, as the program makes it before its device. The grab is checked by its flag: X only
    // grabs for a window with the keyboard focus, which nothing gives it here.
    EngWindow* MakeWindow(char windowed) {
        EngCreateWindowParms parms = TestWindowParms(640, 480, windowed);
        char result = 0;
        return program_->CreateMainWindow("context test", &parms, &result);
    }

    static SDL_Window* Sdl(EngWindow* window) { return (SDL_Window*)window->GetPlatformWindow_LINUX(); }

    GLTestProgram* program_ = nullptr;
};

}  // namespace

TEST_F(GLContextTest, FullScreenIsTakenWithTheDeviceAndGivenBackWithIt) {
    EngWindow* window = MakeWindow(0);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(0, eng_main_window_windowed);
    ASSERT_EQ(1, window->CreateGraphicsDevice());
    ASSERT_EQ(1, eng_gl_3d_setup);
    SDL_Window* sdl = Sdl(window);
    EXPECT_NE(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    EXPECT_NE(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_MOUSE_GRABBED);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    EXPECT_EQ(w, eng_main_window_width);
    EXPECT_EQ(h, eng_main_window_height);

    eng_main_device->SetClearColour(0, 1, 0);
    eng_main_device->ClearScreen();
    eng_main_device->SwapBuffers();

    window->DoDestroyGraphicsDevice(1);
    EXPECT_EQ(0, eng_gl_3d_setup);
    EXPECT_EQ(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_MOUSE_GRABBED);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(nullptr, eng_main_device);
    EXPECT_EQ(0, eng_main_device_gl ? 1 : 0);
}

// A context the driver cannot make fails the set-up after the display was taken: the grab, the hidden cursor
// and the faded display must all be given back, and the person is told.
TEST_F(GLContextTest, FailedFullScreenSetUpGivesBackWhatItTook) {
    AlertCapture alerts;
    EngWindow* window = MakeWindow(0);
    ASSERT_NE(nullptr, window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 9);
    EXPECT_EQ(0, window->CreateGraphicsDevice());
    SDL_GL_ResetAttributes();
    EXPECT_EQ(0, eng_gl_3d_setup);
    EXPECT_TRUE(LogContains("aglCreateContext failed"));
    SDL_Window* sdl = Sdl(window);
    EXPECT_EQ(0u, SDL_GetWindowFlags(sdl) & SDL_WINDOW_MOUSE_GRABBED);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    ASSERT_EQ(1u, AlertCapture::Alerts().size());
    EXPECT_EQ("Error setting up display context", AlertCapture::Alerts()[0].title);
    EXPECT_EQ("Try changing the graphics settings and restarting.", AlertCapture::Alerts()[0].text);
    EXPECT_EQ(nullptr, eng_main_device);

    // The GL device made for the failed attempt is used again, not made a second time.
    ASSERT_NE(nullptr, eng_main_device_gl);
    eng_main_device_gl->SetMaxTextureSizeForLoadingImages_GL(123);
    ASSERT_EQ(1, window->CreateGraphicsDevice());
    EXPECT_EQ(123, eng_main_device_gl->GetMaxTextureSizeForLoadingImages());
    EXPECT_EQ(1, eng_gl_3d_setup);
}

// Taking the display hides the cursor for a moment; a cursor the program had hidden stays hidden after it.
TEST_F(GLContextTest, FullScreenSetUpLeavesAHiddenCursorHidden) {
    EngWindow* window = MakeWindow(1);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(1, window->CreateGraphicsDevice());
    window->TurnOffCursor();
    ASSERT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    ASSERT_EQ(1, window->ToggleFullscreenMode());
    ASSERT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    ASSERT_EQ(1, window->ToggleFullscreenMode());
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(0, window->IsCursorVisible());
    window->TurnOnCursor();
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
}

TEST_F(GLContextTest, ContextCallsWithoutAContextDoNothing) {
    EngWindow* window = MakeWindow(1);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(1, window->CreateGraphicsDevice());
    EngDevice* device = eng_main_device;
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(1, device->UseCurrentContext_GL());
    device->Destroy();
    EXPECT_EQ(0, device->UseCurrentContext_GL());
    device->SwapBuffers();
    // A second Create on the same facade makes a fresh GL device and context.
    ASSERT_EQ(1, device->Create(1, 640, 480, 32, 60));
    EXPECT_EQ(1, device->UseCurrentContext_GL());
}
