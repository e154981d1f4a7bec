// GLTestFixture.h: a test fixture with the real window and drawing device in a hidden window under Xvfb, pixel
// read-back from the frame being drawn, and a PNG of that frame saved when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EngProgram.h"
#include "EngWindowParms.h"
#include "KeepWorkingFolder.h"

class EngDevice;
class EngWindow;

struct GLPixel {
    int r, g, b, a;
};

// The program object behind the fixture's window: all callbacks succeed and nothing is drawn by itself. A test
// may route the window's input messages and the program's frame drawing to what it tests.
class GLTestProgram final : public EngProgram {
public:
    GLTestProgram() = default;

    std::function<char(EngDesktopInputType, EngInputParm1, EngInputParm2)> on_input;
    std::function<void()> on_render;
    // What a test made on the device, released before the window drops its device and made again on the new one,
    // as the game's program does with its own.
    std::function<void()> on_destroy_graphics;
    std::function<void()> on_create_graphics;
    // Times the window made the graphics objects: once with its device, again with each re-made device.
    int objects_created = 0;

    char CreateGraphicsObjectsCB() override {
        objects_created++;
        const char ok = EngProgram::CreateGraphicsObjectsCB();
        if (on_create_graphics) on_create_graphics();
        return ok;
    }
    void DestroyGraphicsObjectsCB() override {
        if (on_destroy_graphics) on_destroy_graphics();
        EngProgram::DestroyGraphicsObjectsCB();
    }

    char InputCB(EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) override {
        return on_input ? on_input(type, p1, p2) : 0;
    }
    void RenderCB() override {
        if (on_render) {
            on_render();
        } else {
            EngProgram::RenderCB();
        }
    }
};

class GLTestFixture : public ::testing::Test {
protected:
    GLTestFixture() = default;

    // Makes the program object, the window (hidden) and its device; a derived fixture may change the size first.
    void SetUp() override;
    // Saves the frame as a PNG when the test failed (and always when save_screen_ is set), checks that no GL error
    // is pending, then closes all down.
    void TearDown() override;

    // Called by TearDown after the frame was kept and before the window and device go: a derived fixture
    // releases its graphics here.
    virtual void BeforeCloseDown() {}

    EngDevice* Device() const;
    EngWindow* Window() const;

    // The pixel at window coordinates (from the top-left) of the frame being drawn (the back buffer).
    GLPixel ReadPixel(int x, int y) const;
    // The whole frame, RGBA rows from the top.
    std::vector<std::uint8_t> ReadFrame() const;
    bool SaveFramePng(const std::string& path) const;
    // Saves the frame as the test's screen (Screens.h): the final picture of a test that draws a screen.
    bool SaveScreen() const;
    // Where a failed test's frame goes: failed_frames/<suite>.<test>.png beside the test program.
    std::string FailedFramePath() const;
    // Pending GL errors, cleared by the call.
    int CountGLErrors() const;

    // A quad of one colour, counter-clockwise, at z 0 in the current coordinates (normalised device
    // coordinates in 2D mode); lighting is whatever the device has switched on.
    static void FillQuadNdc(float x0, float y0, float x1, float y1, float r, float g, float b, float a);

    // The program object makes the bundle's resources the working folder; the next test finds the one it had.
    KeepWorkingFolder working_folder_;
    int window_width_ = 320;
    int window_height_ = 240;
    // Set by fixtures whose tests draw a screen or a control: the final frame is kept for review.
    bool save_screen_ = false;
    int anti_aliasing_ = 0;
    GLTestProgram* program_ = nullptr;
};

// The creation record the window tests open their windows with: at the top-left corner, 32 bits, 60 Hz.
EngCreateWindowParms TestWindowParms(int width, int height, char windowed);

// Two pixels match within a tolerance per channel (alpha not compared).
::testing::AssertionResult PixelNear(const GLPixel& actual, int r, int g, int b, int tolerance);
