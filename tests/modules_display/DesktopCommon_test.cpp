// Tests of the desktop program's window-corner mark on a real window, at two window sizes and in full-screen mode,
// and of the log's display line.
#include <gtest/gtest.h>

#include <string>

#include "DesktopCommon.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

// The inherited SetUp comes first because the device calls need its window; TearDown runs in the
// reverse order, dropping the mark's texture before the base class finishes.
class WindowCornerTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        // A quarter of full brightness is 0.25 x 255, about 64 in each channel. That leaves room
        // for the mark to lighten a pixel by more than 60, and it is the 64 the full-screen test
        // compares with.
        Device()->SetClearColour(0.25f, 0.25f, 0.25f);
        Device()->ClearScreen();
    }
    void TearDown() override {
        CommonDestroyMacWindowCornerTex();
        GLTestFixture::TearDown();
    }
    // The mark lightens only the 14 x 14 pixels of the bottom-right corner.
    void ExpectMarkInCorner() {
        const int w = window_width_, h = window_height_;
        const GLPixel background = ReadPixel(w / 2, h / 2);
        // Only the lightest red value counts, since the mark need not touch every pixel of its
        // square.
        int lightest = 0;
        for (int y = h - 14; y < h; y++) {
            for (int x = w - 14; x < w; x++) lightest = std::max(lightest, ReadPixel(x, y).r);
        }
        EXPECT_GT(lightest, background.r + 60);
        // Three probes lie just outside the square: left of it, above it and diagonally off it.
        // The fourth, (w - 14, h - 14), is the square's own top-left pixel, which must also stay
        // background. In a 400 x 200 window they are (385, 199), (399, 185), (385, 185) and (386,
        // 186).
        for (const auto& p : {std::make_pair(w - 15, h - 1), std::make_pair(w - 1, h - 15), std::make_pair(w - 15, h - 15),
                              std::make_pair(w - 14, h - 14)}) {
            EXPECT_TRUE(PixelNear(ReadPixel(p.first, p.second), background.r, background.g, background.b, 3))
                << p.first << "," << p.second;
        }
    }
};

class WideWindowCornerTest : public WindowCornerTest {
protected:
    // The size is set ahead of the inherited SetUp, so that anything built from these fields sees
    // 400 x 200.
    void SetUp() override {
        window_width_ = 400;
        window_height_ = 200;
        WindowCornerTest::SetUp();
    }
};

}  // namespace

TEST_F(WindowCornerTest, MarkCoversTheCornerInAWindow) {
    ASSERT_EQ(1, eng_main_window_windowed);
    ASSERT_EQ(1, CommonCreateMacWindowCornerTex());
    CommonRenderMacWindowCorner();
    ExpectMarkInCorner();
    SaveScreen();
}

TEST_F(WideWindowCornerTest, MarkCoversTheCornerAtAnotherSize) {
    ASSERT_EQ(1, CommonCreateMacWindowCornerTex());
    CommonRenderMacWindowCorner();
    ExpectMarkInCorner();
}

TEST_F(WindowCornerTest, NothingInFullScreen) {
    // Only the flag changes here, not the window itself. Creating still reports 1 although no mark
    // will be drawn.
    eng_main_window_windowed = 0;
    EXPECT_EQ(1, CommonCreateMacWindowCornerTex());
    CommonRenderMacWindowCorner();
    eng_main_window_windowed = 1;
    // Created in full screen, the mark stays away when the window comes back until it is made again.
    CommonRenderMacWindowCorner();
    EXPECT_TRUE(PixelNear(ReadPixel(window_width_ - 4, window_height_ - 4), 64, 64, 64, 3));
}

TEST_F(WindowCornerTest, DisplayLineOfTheLog) {
    // The number counts from 0 and is logged from 1, so 4 gives "Res 5"; -1 leaves the number out.
    const struct {
        char number;
        const char* prefix;
    } cases[] = {{-1, "Res: [Win: 1  W:"}, {0, "Res 1: [Win: 1  W:"}, {4, "Res 5: [Win: 1  W:"}};
    for (const auto& c : cases) {
        ResetLogForTest();
        CommonAddResolutionToLogfile(c.number);
        EXPECT_TRUE(LogContains(std::string(c.prefix) + std::to_string(eng_main_window_width) + "  H:" +
                                std::to_string(eng_main_window_height) + "  B:"))
            << c.prefix;
    }
}
