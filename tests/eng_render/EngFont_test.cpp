// Fonts under Xvfb: VeraBd.ttf rasterised into sheets, text drawn inside the box the measures predict with each
// alignment, and word wrapping as a table.
#include <gtest/gtest.h>

#include <string>

#include "EngDevice.h"
#include "EngFont.h"
#include "GLTestFixture.h"
#include "LogCapture.h"

namespace {

// The program object makes the bundle's Resources folder the working directory.
const char kFontPath[] = "VeraBd.ttf";

class EngFontTest : public GLTestFixture {
protected:
    EngFontTest() {
        // One ratioed unit is one pixel.
        window_width_ = 640;
        window_height_ = 480;
    }
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        Device()->SetClearColour(0, 0, 0);
        Device()->ClearScreen();
    }

    char Create(EngFont* font, int size) {
        return font->CreateFromFontFile(kFontPath, 0, 0, size, 0, 255, nullptr, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    }

    // The smallest rectangle holding every lit pixel; false when nothing is lit.
    bool LitBox(int* x0, int* y0, int* x1, int* y1) {
        std::vector<std::uint8_t> frame = ReadFrame();
        *x0 = *y0 = 100000;
        *x1 = *y1 = -1;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                const std::uint8_t* p = &frame[((size_t)y * 640 + x) * 4];
                if (p[0] > 40 || p[1] > 40 || p[2] > 40) {
                    *x0 = std::min(*x0, x);
                    *y0 = std::min(*y0, y);
                    *x1 = std::max(*x1, x);
                    *y1 = std::max(*y1, y);
                }
            }
        }
        return *x1 >= 0;
    }
};

TEST_F(EngFontTest, CreationChecksAndSheets) {
    EngFont font;
    const struct {
        int size, min_char, max_char;
        const char* message;
    } bad[] = {
        {20, 0, 31, "Bad max_char_needed [31]"},
        {20, 0, 256, "Bad max_char_needed [256]"},
        {20, 60, 50, "Bad min_char_needed [60]"},
        {7, 0, 255, "Bad max bitmap size [7]"},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(0, font.CreateFromFontFile(kFontPath, 0, 0, c.size, c.min_char, c.max_char, nullptr, 0, 1, 1, 0, 0,
                                             0, 0, 0, 0, 0));
        EXPECT_TRUE(LogContains(c.message)) << c.message;
    }
    EXPECT_EQ(0, font.CreateFromFontFile("Resources/none.ttf", 0, 0, 20, 0, 255, nullptr, 0, 1, 1, 0, 0, 0, 0, 0, 0,
                                         0));
    EXPECT_TRUE(LogContains("Could not find file <Resources/none.ttf>"));

    char table[256];
    for (int i = 0; i < 256; i++) {
        table[i] = 1;
    }
    table[(int)'A'] = 0;
    font.SetSheetSize(256);
    ASSERT_EQ(1, font.CreateFromFontFile(kFontPath, 0, 0, 24, 32, 126, table, 256, 1, 1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, Create(&font, 24));
    EXPECT_TRUE(LogContains("FD already setup"));
    EXPECT_GE(font.GetNumSheets(), 1);
    EXPECT_EQ(-1, font.GetSheetNumber('A'));
    EXPECT_EQ(nullptr, font.GetLetter('A'));
    EXPECT_EQ(0.0f, font.GetCharWidth('A'));
    ASSERT_NE(nullptr, font.GetLetter(' '));
    EXPECT_GT(font.GetCharWidth(' '), 0.0f);
    ASSERT_NE(nullptr, font.GetLetter('B'));
    EXPECT_GT(font.GetCharWidth('W'), font.GetCharWidth('i'));
    font.Destroy();
    EXPECT_EQ(0, font.IsCreated());
    EXPECT_EQ(512, font.GetSheetSize());

    char family[ENG_FONT_MAX_NAME], style[ENG_FONT_MAX_NAME];
    int cases = 0;
    ASSERT_EQ(1, EngFontGetFontFileDetails(kFontPath, family, style, &cases));
    EXPECT_STREQ("Bitstream Vera Sans", family);
    EXPECT_STREQ("Bold", style);
    EXPECT_EQ(3, cases);
}

TEST_F(EngFontTest, TextLandsInsideThePredictedBoxForEachAlignment) {
    EngFont font;
    ASSERT_EQ(1, Create(&font, 20));
    const char* text = "Hearts";
    float w = font.GetStringWidth(text);
    float h = font.GetFontHeight(1);
    ASSERT_GT(w, 40.0f);
    const struct {
        char align;
        float left;
    } cases[] = {{0, 320}, {1, 320 - w / 2}, {2, 320 - w}};
    for (const auto& c : cases) {
        Device()->ClearScreen();
        EngFontPrepareForDrawing(1);
        ASSERT_EQ(1, EngFontIsReadyForDrawing());
        font.DrawStringAlign(320, 200, c.align, 0, text, 0);
        EngFontRestoreAfterDrawing();
        int x0, y0, x1, y1;
        ASSERT_TRUE(LitBox(&x0, &y0, &x1, &y1)) << (int)c.align;
        // Vertical alignment 0: the baseline one line height below y, and "Hearts" has no descender. Letters are
        // rasterised at 150 dpi, so a capital stands about 1.5 line heights above the baseline.
        float baseline = 200 + h;
        EXPECT_GE(x0, (int)c.left - 3) << (int)c.align;
        EXPECT_LE(x1, (int)(c.left + w) + 3) << (int)c.align;
        EXPECT_LE(y1, (int)baseline + 2) << (int)c.align;
        EXPECT_GE(y1, (int)baseline - 3) << (int)c.align;
        EXPECT_GE(y0, (int)(baseline - 2.2f * h)) << (int)c.align;
        EXPECT_GT(x1 - x0, (int)(w * 0.7f)) << (int)c.align;
    }
    EXPECT_EQ(0, EngFontIsReadyForDrawing());

    // Colour and scale.
    Device()->ClearScreen();
    font.SetColour(1, 0, 0, 1);
    font.SetScale(2, 2);
    EXPECT_FLOAT_EQ(2 * w, font.GetStringWidth(text));
    EngFontPrepareForDrawing(1);
    font.DrawString(100, 300, text);
    EngFontRestoreAfterDrawing();
    int x0, y0, x1, y1;
    ASSERT_TRUE(LitBox(&x0, &y0, &x1, &y1));
    EXPECT_LE(x1, (int)(100 + 2 * w) + 4);
    EXPECT_GT(x1 - x0, (int)(2 * w * 0.7f));
    EXPECT_TRUE(PixelNear(ReadPixel((x0 + x1) / 2, y1 - 2), ReadPixel((x0 + x1) / 2, y1 - 2).r, 0, 0, 0));
    font.SetScale(0, 2);
    EXPECT_FLOAT_EQ(w, font.GetStringWidth(text));

    // Drawing without a preparation is refused.
    Device()->ClearScreen();
    Device()->PrepareFor2D(1);
    EXPECT_EQ(0.0f, font.DrawString(10, 10, text));
    EXPECT_TRUE(LogContains("Not ready for drawings"));
    Device()->RestoreAfter2D();
    EngFontRestoreAfterDrawing();
    EXPECT_TRUE(LogContains("Not setup."));
}

TEST_F(EngFontTest, LimitsCountsAndRecordedPositions) {
    EngFont font;
    ASSERT_EQ(1, Create(&font, 16));
    EngFontPrepareForDrawing(1);
    float all = font.DrawStringPart(10, 100, "abcdef", 0, 0);
    float two = font.DrawStringPart(10, 100, "abcdef", 2, 0);
    EXPECT_FLOAT_EQ(10 + font.GetCharWidth('a') + font.GetCharWidth('b'), two);
    EXPECT_FLOAT_EQ(all, font.DrawStringPart(10, 100, "abcdef", 99, 0));
    font.RecordNextTextXPos(3);
    font.DrawString(10, 100, "abcdef");
    EXPECT_FLOAT_EQ(10 + font.GetCharWidth('a') + font.GetCharWidth('b') + font.GetCharWidth('c'),
                    font.RecordNextTextXPos(6));
    font.DrawString(10, 100, "abcdef");
    EXPECT_FLOAT_EQ(all, font.RecordNextTextXPos(-1));
    // A wide letter that would reach the limit is skipped; a narrow one after it is drawn at the same pen.
    float limit = 10 + font.GetCharWidth('W') - 1;
    EXPECT_FLOAT_EQ(10 + font.GetCharWidth('i'), font.DrawStringPart(10, 100, "Wi", 0, limit));
    EngFontRestoreAfterDrawing();
}

TEST_F(EngFontTest, WordWrappingTable) {
    EngFont font;
    ASSERT_EQ(1, Create(&font, 16));
    float word = font.GetStringWidth("abc");
    float space = font.GetCharWidth(' ');
    float line = font.GetFontHeight(0);
    const struct {
        const char* text;
        float box_width;
        float box_height;
        int first_line;
        int lines;
        char all_shown;
    } cases[] = {
        {"abc abc", word * 2 + space + 10, 400, 0, 1, 1},
        {"abc abc", word + space, 400, 0, 2, 1},
        {"abc abc", word + space, 400, 1, 1, 1},
        {"abc\nabc\nabc", 400, 400, 0, 3, 1},
        {"abc\nabc\nabc", 400, line * 1.5f, 0, 1, 0},
        {"", 100, 100, 0, 1, 1},
        {" ", 100, 100, 0, 1, 1},
    };
    for (const auto& c : cases) {
        int lines = -1;
        char all_shown = -1;
        float widest = 0, used = 0;
        font.DrawMultilineText(0, 0, c.box_width, c.box_height, 0, 0, c.text, 0, c.first_line, &widest, &used, &lines,
                               &all_shown);
        EXPECT_EQ(c.lines, lines) << c.text << " / " << c.box_width;
        EXPECT_EQ(c.all_shown, all_shown) << c.text << " / " << c.box_width;
        EXPECT_LE(widest, c.box_width) << c.text;
    }

    // Drawn: the second line starts at the left edge without its space, one line height lower.
    EngFontPrepareForDrawing(1);
    font.DrawMultilineText(100, 100, word + space, 400, 0, 2, "abc abc", 1, 0, nullptr, nullptr, nullptr, nullptr);
    EngFontRestoreAfterDrawing();
    int x0, y0, x1, y1;
    ASSERT_TRUE(LitBox(&x0, &y0, &x1, &y1));
    EXPECT_GE(x0, 98);
    EXPECT_LE(x1, (int)(100 + word) + 3);
    EXPECT_LE(y1, (int)(100 + line) + 3);
    EXPECT_GT(y1 - y0, (int)(line * 0.8f));
}

}  // namespace
