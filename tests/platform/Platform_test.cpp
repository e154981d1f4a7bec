// Platform codes: the table of names, validity and icon cells, and the icons drawn from the bundle's sheet
// with the real device under Xvfb.
#include <gtest/gtest.h>

#include <string>

#include "EngDevice.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "Platform.h"

namespace {

struct CodeCase {
    char code;
    const char* name;
    bool valid;
    int column, row;  // -1 for no icon
};

const CodeCase kCodes[] = {
    {'A', "Android", true, 0, 1},       {'F', "Kindle", true, 0, 2},   {'I', "iPhone", true, 2, 0},
    {'L', "Linux", true, 1, 1},         {'M', "Mac", true, 0, 0},      {'m', "Mac", true, 0, 0},
    {'P', "iPad", true, 3, 0},          {'R', "Windows RT", true, 2, 1}, {'S', "Surface", true, 3, 1},
    {'W', "PC", true, 1, 0},            {'b', "PlayBook", true, 3, 2}, {'r', "Windows Phone", true, 1, 2},
    {'B', "Unknown", false, 2, 2},      {'x', "Unknown", false, -1, -1}, {0, "Unknown", false, -1, -1},
    {'l', "Unknown", false, -1, -1},
};

TEST(PlatformCodesTest, ThisBuildIsLinuxAndEveryCodeHasItsNameValidityAndCell) {
    EXPECT_EQ('L', PlatformGetCurrentPlatform(0));
    EXPECT_STREQ("Linux", PlatformGetCurrentPlaformString());
    EXPECT_EQ(1, PlatformIsPlatformValid(PlatformGetCurrentPlatform(1), 1));
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(std::string("code ") + std::to_string((int)c.code));
        EXPECT_STREQ(c.name, PlatformGetPlatformAsString(c.code));
        EXPECT_EQ(c.valid ? 1 : 0, PlatformIsPlatformValid(c.code, 0));
        int column = -1, row = -1;
        EXPECT_EQ(c.column >= 0 ? 1 : 0, PlatformGetIconCell(c.code, &column, &row));
        EXPECT_EQ(c.column, column);
        EXPECT_EQ(c.row, row);
    }
}

TEST(PlatformCodesTest, AnInvalidCodeIsReportedOnlyWhenAsked) {
    ResetLogForTest();
    EXPECT_EQ(0, PlatformIsPlatformValid('B', 0));
    EXPECT_FALSE(LogContains("Invalid platform"));
    EXPECT_EQ(0, PlatformIsPlatformValid('B', 1));
    EXPECT_TRUE(LogContains("Invalid platform '66'."));
}

class PlatformIconTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        Device()->SetClearColour(0, 0, 0);
        Device()->PrepareFor2D(1);
        Device()->EnableBlendingType(0);
        Device()->ClearScreen();
    }
    void TearDown() override {
        PlatformDestroyGraphics();
        if (Device()) Device()->RestoreAfter2D();
        GLTestFixture::TearDown();
    }
    // A point of an icon's screen, left of the letter, when the icon fills the whole window.
    GLPixel ScreenPixel() const { return ReadPixel(window_width_ / 5, window_height_ / 3); }
};

TEST_F(PlatformIconTest, EachCodeDrawsItsOwnCellAndUnknownCodesDrawNothing) {
    ASSERT_EQ(1, PlatformCreateGraphics());
    ASSERT_EQ(1, PlatformCreateGraphics());  // already loaded
    _Dimension whole = {0, 0, 640, 480};

    // Linux: an amber screen; PC: a blue one; the invalid 'B' still has its grey question mark.
    PlatformDrawIcon('L', &whole, 1.0f);
    GLPixel linux_px = ScreenPixel();
    EXPECT_GT(linux_px.r, 200);
    EXPECT_GT(linux_px.r, linux_px.b + 80);

    Device()->ClearScreen();
    PlatformDrawIcon('W', &whole, 1.0f);
    GLPixel pc = ScreenPixel();
    EXPECT_GT(pc.b, pc.r + 80);

    // Around the round question mark the sheet is transparent: the cleared colour shows.
    Device()->SetClearColour(0, 0.5f, 0);
    Device()->ClearScreen();
    PlatformDrawIcon('B', &whole, 1.0f);
    GLPixel unknown = ReadPixel(window_width_ / 2, window_height_ / 8);
    EXPECT_GT(unknown.r, 60);
    EXPECT_NEAR(unknown.r, unknown.b, 20);
    EXPECT_TRUE(PixelNear(ReadPixel(3, 3), 0, 128, 0, 2));
    Device()->SetClearColour(0, 0, 0);

    // Half alpha over black halves the colour.
    Device()->ClearScreen();
    PlatformDrawIcon('L', &whole, 0.5f);
    GLPixel half = ScreenPixel();
    EXPECT_NEAR(linux_px.r / 2, half.r, 8);

    // Twenty-five unknown codes: nothing drawn, twenty reports (counted from the start of a run).
    PlatformResetUnknownReportsForTest();
    Device()->ClearScreen();
    for (int i = 0; i < 25; i++) PlatformDrawIcon('x', &whole, 1.0f);
    EXPECT_TRUE(PixelNear(ScreenPixel(), 0, 0, 0, 0));
    int reports = 0;
    for (const std::string& m : LoggedMessages()) reports += m.find("Unknown platform: x") != std::string::npos;
    EXPECT_EQ(20, reports);

    // The sheet as a screen: every cell drawn in a 4 x 3 grid.
    Device()->ClearScreen();
    const char order[] = "MWIPALRSFrBb";
    for (int i = 0; i < 12; i++) {
        _Dimension cell = {(float)(i % 4) * 160, (float)(i / 4) * 160, 160, 160};
        PlatformDrawIcon(order[i], &cell, 1.0f);
    }
    EXPECT_TRUE(SaveScreen());
}

TEST_F(PlatformIconTest, WithoutTheSheetNothingIsDrawn) {
    _Dimension whole = {0, 0, 640, 480};
    PlatformDrawIcon('L', &whole, 1.0f);
    EXPECT_TRUE(PixelNear(ScreenPixel(), 0, 0, 0, 0));
    PlatformDrawIcon('L', nullptr, 1.0f);
}

}  // namespace
