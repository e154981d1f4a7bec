// Tests of the flag atlas on a real window: the generated atlas loads once, flags are drawn from their cells with
// their colours in place, numbers without a flag draw nothing, transparency stays until restored, and flags land
// where the button placements put them.
#include <gtest/gtest.h>

#include "Countries.h"
#include "EngDevice.h"
#include "EngMainClock.h"
#include "EngTexture.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

const char kAtlas[] = "CountryFlags512.tga";

// The program works in its resources folder. Flags are drawn in the 640 x 480 virtual screen; the window is 320 x 240, so virtual units are halved.
class CountryFlagsTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        CountrySetupModule(kAtlas, 0, nullptr, nullptr, 0, 0);
        Device()->SetClearColour(0, 0, 0);
        Device()->PrepareFor2D(1);
        Device()->ClearScreen();
        Device()->EnableBlendingType(0);
    }
    void TearDown() override {
        CountryRestoreFlagTexTransparency();
        CountryDestroyGraphics();
        if (Device()) {
            Device()->DisableBlending();
            Device()->RestoreAfter2D();
        }
        GLTestFixture::TearDown();
    }
    // The pixel at a point of the virtual screen.
    GLPixel At(float x, float y) const { return ReadPixel((int)(x / 2), (int)(y / 2)); }
};

}  // namespace

TEST_F(CountryFlagsTest, FlagsAreDrawnFromTheirCells) {
    ASSERT_EQ(1, CountryCreateGraphics());
    EngTexture* atlas = CountryGetFlagsTexture();
    ASSERT_EQ(1, atlas->IsOk());
    EXPECT_EQ(512, atlas->GetWidth());
    // Created once: a second call keeps the image.
    ASSERT_EQ(1, CountryCreateGraphics());
    EXPECT_FALSE(LogContains("Texture already created"));

    CountryDrawFlag(97, 0, 0, 160, 160);           // Japan: a red disc on white
    CountryDrawFlag(67, 160, 0, 160, 160);         // France: blue, white, red upright bands
    CountryDrawFlag(142, 320, 0, 160, 160);        // New Caledonia shows France's flag
    const Dimension germany = {480, 0, 160, 160};  // Germany: black, red, gold bands
    CountryDrawFlag(71, &germany);
    CountryDrawFlag(COUNTRY_SPECIAL_FLAG, 0, 240, 160, 160);
    CountryDrawFlag(222, 160, 240, 160, 160);
    CountryDrawFlag(-1, 160, 240, 160, 160);
    CountryDrawFlag(5, nullptr);

    EXPECT_TRUE(PixelNear(At(80, 80), 0xBC, 0x00, 0x2D, 12));
    EXPECT_TRUE(PixelNear(At(12, 12), 255, 255, 255, 12));
    for (float left : {160.0f, 320.0f}) {
        EXPECT_TRUE(PixelNear(At(left + 25, 80), 0x00, 0x23, 0x95, 12)) << left;
        EXPECT_TRUE(PixelNear(At(left + 80, 80), 255, 255, 255, 12)) << left;
        EXPECT_TRUE(PixelNear(At(left + 135, 80), 0xED, 0x29, 0x39, 12)) << left;
    }
    EXPECT_TRUE(PixelNear(At(560, 25), 0, 0, 0, 12));
    EXPECT_TRUE(PixelNear(At(560, 80), 0xDD, 0x00, 0x00, 12));
    EXPECT_TRUE(PixelNear(At(560, 135), 0xFF, 0xCE, 0x00, 12));
    // The globe of the special cell is blue in the middle, grey in its corners.
    const GLPixel globe = At(80, 320);
    EXPECT_GT(globe.b, globe.r + 60);
    EXPECT_TRUE(PixelNear(At(12, 252), 0xD9, 0xDE, 0xE3, 16));
    // Numbers without a flag leave the frame as it was.
    EXPECT_TRUE(PixelNear(At(240, 320), 0, 0, 0, 0));
    SaveScreen();
}

TEST_F(CountryFlagsTest, TransparencyStaysUntilRestored) {
    ASSERT_EQ(1, CountryCreateGraphics());
    const Dimension first = {0, 0, 160, 160}, second = {160, 0, 160, 160}, third = {320, 0, 160, 160};
    CountryDrawFlagWithTransparency(97, &first, 0.5f);
    CountryDrawFlag(97, &second);
    CountryRestoreFlagTexTransparency();
    CountryDrawFlag(97, &third);
    EXPECT_TRUE(PixelNear(At(12, 12), 128, 128, 128, 12));
    EXPECT_TRUE(PixelNear(At(172, 12), 128, 128, 128, 12));
    EXPECT_TRUE(PixelNear(At(332, 12), 255, 255, 255, 12));
}

TEST_F(CountryFlagsTest, PlacementsBesideButtons) {
    ASSERT_EQ(1, CountryCreateGraphics());
    float width = 0, height_change = 0, inset = 0;
    CountryGetFlagSizesForDrawingOnButtons(&width, &height_change, &inset);
    ASSERT_FLOAT_EQ(25.0f, width);  // a 4:3 window
    EXPECT_FLOAT_EQ(-4.0f, height_change);
    EXPECT_FLOAT_EQ(5.0f, inset);
    // Buttons 64 units high; Japan's white field shows where each flag landed, its red disc where it is centred.
    const struct {
        void (*draw)(int, const Dimension*);
        float button_x;
        float flag_x;  // the flag's left edge
        float flag_w;
    } cases[] = {
        {CountryDrawFlagOnLeftSideOfButton, 100, 105, 25},
        {CountryDrawFlagOnOutsideLeftOfButton, 100, 70, 25},
        {CountryDrawFlagOnRightSideOfButton, 100, 270, 25},
        {CountryDrawFlagOnOutsideRightOfButton, 100, 305, 25},
        {CountryDrawFlagInTheCenterOfButton, 100, 200 - 24, 48},
    };
    float y = 10;
    for (const auto& c : cases) {
        const Dimension button = {c.button_x, y, 200, 64};
        c.draw(97, &button);
        // Flags stand 2.5 below the button's top and are 4 less than it high.
        EXPECT_TRUE(PixelNear(At(c.flag_x + c.flag_w / 2, y + 34), 0xBC, 0x00, 0x2D, 24)) << c.flag_x;
        EXPECT_TRUE(PixelNear(At(c.flag_x - 3, y + 34), 0, 0, 0, 0)) << c.flag_x;
        EXPECT_TRUE(PixelNear(At(c.flag_x + c.flag_w + 3, y + 34), 0, 0, 0, 0)) << c.flag_x;
        y += 90;
    }
    ResetLogForTest();
    CountryDrawFlagOnRightSideOfButton(-1, nullptr);
    EXPECT_TRUE(LogContains("No dimension."));
    const Dimension button = {0, 0, 100, 40};
    // A bad number is reported at most every 2 s of engine time: the clock stands past every earlier report.
    static double report_time = 1e6;
    report_time += 10;
    EngMainSetClockHook([] { return report_time; });
    EngMainUpdateCurrentTime();
    CountryDrawFlagOnRightSideOfButton(-3, &button);
    EngMainSetClockHook(nullptr);
    EngMainUpdateCurrentTime();
    EXPECT_TRUE(LogContains("Invalid cnum -3."));
    SaveScreen();
}

TEST_F(CountryFlagsTest, MissingAtlasFailsWithItsReason) {
    CountrySetupModule(nullptr, 0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(0, CountryCreateGraphics());
    EXPECT_TRUE(LogContains("Flags texture filename not specified"));
    CountrySetupModule("NoSuchFlags.tga", 0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(0, CountryCreateGraphics());
    EXPECT_TRUE(LogContains("Flags texture file does not exist <NoSuchFlags.tga>"));
    EXPECT_EQ(0, CountryGetFlagsTexture()->IsOk());
    // Drawing without the image draws nothing.
    CountryDrawFlag(97, 0, 0, 640, 480);
    EXPECT_TRUE(PixelNear(At(320, 240), 0, 0, 0, 0));
}
