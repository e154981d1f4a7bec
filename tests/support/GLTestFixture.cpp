// GLTestFixture.cpp: the real window and device in a hidden window, frame read-back and the PNG of a failed frame.
#include "GLTestFixture.h"

#include <GL/glew.h>
#include <lodepng.h>

#include <cstdlib>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowParms.h"
#include "Screens.h"

// A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs,
// which is why it checks the program and the device before using them.
void GLTestFixture::SetUp() {
    EngWindowInstallProgramLink();
    program_ = new GLTestProgram();
    EngCreateWindowParms parms = TestWindowParms(window_width_, window_height_, 1);
    parms.anti_aliasing = anti_aliasing_;
    ASSERT_EQ(1, program_->CreateMainWindowAndDevice("GL test", &parms)) << "no window or device";
    ASSERT_NE(nullptr, Device());
    ASSERT_TRUE(Device()->IsCreated());
    Window()->Show(0);
    // The read-back functions take their sizes and the flip of y from these globals, so a window
    // of another size would make every pixel check look in the wrong place.
    ASSERT_EQ(window_width_, eng_main_window_width);
    ASSERT_EQ(window_height_, eng_main_window_height);
    // Whatever set-up left behind is not the test's error.
    CountGLErrors();
}

void GLTestFixture::TearDown() {
    if (program_ && Device() && Device()->IsCreated()) {
        // Both pictures are read from the back buffer, so they must be taken before
        // BeforeCloseDown and the delete take the graphics away.
        if (save_screen_) SaveScreen();
        if (HasFailure()) {
            std::string path = FailedFramePath();
            if (SaveFramePng(path)) {
                std::fprintf(stderr, "Frame saved to %s\n", path.c_str());
            }
        }
        // An EXPECT, not an ASSERT, so that the clean-up below still runs when errors are found.
        EXPECT_EQ(0, CountGLErrors()) << "GL errors pending at the end of the test";
    }
    BeforeCloseDown();
    delete program_;
    program_ = nullptr;
}

EngDevice* GLTestFixture::Device() const {
    return eng_main_device;
}

EngWindow* GLTestFixture::Window() const {
    return eng_main_window;
}

GLPixel GLTestFixture::ReadPixel(int x, int y) const {
    unsigned char p[4] = {0, 0, 0, 0};
    // GL counts rows from the bottom: in a window 240 high, y 0 reads GL row 239 and y 239 reads
    // row 0.
    glReadPixels(x, eng_main_window_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return GLPixel{p[0], p[1], p[2], p[3]};
}

std::vector<std::uint8_t> GLTestFixture::ReadFrame() const {
    int w = eng_main_window_width;
    int h = eng_main_window_height;
    std::vector<std::uint8_t> bottom_up((size_t)w * h * 4);
    // Packs the rows without padding, as the copy below expects; an alignment of 8 would add 4
    // bytes to each row of an odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<std::uint8_t> frame(bottom_up.size());
    // Turns the picture over: with h 240, row 0 of the frame comes from row 239 of the buffer.
    for (int row = 0; row < h; row++) {
        std::copy(bottom_up.begin() + (size_t)(h - 1 - row) * w * 4, bottom_up.begin() + (size_t)(h - row) * w * 4,
                  frame.begin() + (size_t)row * w * 4);
    }
    // The alpha left in the buffer by blending is no part of what is seen; 255 keeps the PNG
    // opaque.
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    return frame;
}

bool GLTestFixture::SaveFramePng(const std::string& path) const {
    std::vector<std::uint8_t> frame = ReadFrame();
    // lodepng returns an error code, with 0 for success.
    return lodepng_encode32_file(path.c_str(), frame.data(), (unsigned)eng_main_window_width,
                                 (unsigned)eng_main_window_height) == 0;
}

bool GLTestFixture::SaveScreen() const {
    return SaveFramePng(TestScreenPath());
}

std::string GLTestFixture::FailedFramePath() const {
    return TestPicturePath("failed_frames");
}

int GLTestFixture::CountGLErrors() const {
    // The limit of 100 in the loop ends it even if glGetError keeps reporting an error, as it may
    // without a current context.
    int n = 0;
    while (glGetError() != GL_NO_ERROR && n < 100) n++;
    return n;
}

void GLTestFixture::FillQuadNdc(float x0, float y0, float x1, float y1, float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    // The current colour is GL state that outlasts the quad; white keeps it from tinting what is
    // drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

EngCreateWindowParms TestWindowParms(int width, int height, char windowed) {
    // Zeroes every field that is not set below, so a caller changes just what it needs, as SetUp
    // does with anti_aliasing.
    EngCreateWindowParms parms = {};
    parms.x = 0;
    parms.y = 0;
    parms.width = width;
    parms.height = height;
    parms.bit_depth = 32;
    parms.windowed = windowed;
    parms.refresh_rate = 60;
    return parms;
}

::testing::AssertionResult PixelNear(const GLPixel& actual, int r, int g, int b, int tolerance) {
    // The limit is inclusive: with a tolerance of 5, a channel of 250 matches 255 and 249 does
    // not.
    if (std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
        std::abs(actual.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << r << ", " << g << ", " << b
                                         << ")";
}
