// The colour picker (three sliders over gradients, bound to a colour), the frame box with its close box, and the
// graph in its three styles with grid lines.
#include <string>
#include <vector>

#include "EngTriangleList.h"
#include "GuiFixture.h"
#include "MWinColour.h"
#include "MWinFrameButton.h"
#include "MWinGraph.h"
#include "MWinScrollbar.h"

namespace {

// Each test adds one control to a window that its fixture places at 40, 50, drives it through
// setters or simulated mouse input, and then checks getters, logged text or screen pixels. Control
// positions are given relative to the window, while mouse and pixel positions are in screen
// coordinates, so the window's origin is added back where a pixel is computed by hand. Draw has to
// come before a pixel check, because the pixels are read from what was last drawn. The log is
// cleared just before the call whose message matters, so that earlier output cannot satisfy or
// spoil the check.
class ColourPickerTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        window_ = AddWindow("SCRN", "W", 40, 50, 560, 410, "Table colour");
    }
    MWinWindow* window_ = nullptr;
};

TEST_F(ColourPickerTest, BoundColourFollowsTheSliders) {
    MWinColour* c = window_->AddColour("C", mwt_default_id, nullptr, 20, 20, 300, 90);
    ASSERT_NE(nullptr, c);
    _ColourRGB table = {255, 0, 0};
    // The scale of 255 makes the bound variable run over 0 to 255, while an unbound picker already
    // refuses 1.5.
    ASSERT_EQ(1, c->RegisterVariableMult(&table, 255, 0));
    float r = 0, g = 0, b = 0;
    c->Get(&r, &g, &b);
    EXPECT_NEAR(255, r, 0.5f);
    EXPECT_NEAR(0, g, 0.5f);
    // Dragging the hue slider to its middle writes a bluish colour in 0..255 into the variable.
    MWinHorzScrollbar* hue = c->GetScrollbar(0);
    ASSERT_NE(nullptr, hue);
    const _Dimension* a = hue->GetActualArea();
    // Pure red has hue 0, so the thumb rests at the slider's left end; half a thumb length further
    // in is its centre, and the press there takes hold of the thumb.
    float thumb = hue->GetScreenXPos() + mwin_->GetLayoutSettings()->horz_thumb_length / 2;
    MoveTo(thumb, a->y + a->height / 2);
    MoveTo(thumb, a->y + a->height / 2);
    Press();
    MoveTo(a->x + a->width / 2, a->y + a->height / 2);
    Release();
    // The variable started as 255, 0, 0, so blue can exceed red only if the drag wrote a new
    // colour back.
    EXPECT_GT(table.b, table.r);
    for (float v : {table.r, table.g, table.b}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
    Draw();
    // The hue gradient runs from red at its left.
    const unsigned char* px = c->GetGradient(0);
    ASSERT_NE(nullptr, px);
    // The gradient is read as rows of 256 pixels with three bytes each: this is row 16, column 3,
    // byte offset (4096 + 3) * 3 = 12297.
    const unsigned char* left = px + (16 * 256 + 3) * 3;
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[1], 20);
}

TEST_F(ColourPickerTest, MakingAPickerLogsNoError) {
    ResetLogForTest();
    MWinColour* c = window_->AddColour("C", mwt_default_id, nullptr, 20, 20, 300, 90);
    ASSERT_NE(nullptr, c);
    for (int i = 0; i < 3; i++) EXPECT_NE(nullptr, c->GetScrollbar(i)) << "slider " << i;
    for (const std::string& line : LoggedMessages()) ADD_FAILURE() << "logged: " << line;
}

TEST_F(ColourPickerTest, UnboundPickerRefusesColoursOutOfRange) {
    MWinColour* c = window_->AddColour("C", mwt_default_id, nullptr, 20, 20, 300, 90);
    ResetLogForTest();
    EXPECT_EQ(0, c->Set(1.5f, 0, 0, 0));
    EXPECT_TRUE(LogContains("invalid col R:1.500000"));
    // Black has no hue or saturation of its own, so Set has to keep the previous ones and lower
    // only the brightness; otherwise two sliders would jump.
    float hue = c->GetHue(), saturation = c->GetSaturation();
    EXPECT_EQ(1, c->Set(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(hue, c->GetHue());
    EXPECT_FLOAT_EQ(saturation, c->GetSaturation());
    EXPECT_FLOAT_EQ(0, c->GetBrightness());
}

TEST_F(ColourPickerTest, FrameClosesOnReleaseOverItsCloseBox) {
    // Static, so that the lambda below can count without a capture; it is zeroed separately
    // because a static's initialiser runs only once, even if the test is repeated.
    static int closed;
    closed = 0;
    MWinFrameButton* f = window_->AddBackButton("F", mwt_default_id, "Options", 20, 150, 400, 200);
    f->SetFont("Main");
    f->SetTextColour(1, 1, 1, 1);
    f->AddCloseButton([]() { closed++; }, 1);
    _Dimension box = f->GetCloseArea();
    MoveTo(box.x + box.width / 2, box.y + box.height / 2);
    MoveTo(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_EQ(1, f->IsMouseOverClose());
    Press();
    // The press alone must not close the frame; the callback waits for the release.
    EXPECT_EQ(0, closed);
    Release();
    EXPECT_EQ(1, closed);
    Draw();
    // Window origin plus frame offset plus a point inside the frame: 160, 205 lies 5 below the
    // frame's top, in the heading, and 260, 350 lies well down in the main part.
    EXPECT_TRUE(PixelIs(40 + 20 + 100, 50 + 150 + 5, TestSkinCentre(MWIN_STD_BACK_HEADING, 0), 30));
    EXPECT_TRUE(PixelIs(40 + 20 + 200, 50 + 150 + 150, TestSkinCentre(MWIN_STD_BACK_MAIN, 0), 14));
}

class GraphTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        window_ = AddWindow("SCRN", "W", 40, 50, 560, 410, "Scores");
    }
    MWinWindow* window_ = nullptr;
};

TEST_F(GraphTest, BarsFillTheirShareOfThePlot) {
    MWinGraph* g = window_->AddGraph("G", mwt_default_id, 20, 20, 500, 300);
    g->SetStyle(MWIN_GRAPH_BARS, 1, MWIN_GRAPH_MARKS_ALL, 20, -1, -1, -1, -1, 8);
    ASSERT_EQ(1, g->SetMarks(0, 10, 5, 0, 100, 2));
    // Gives 10, 30, 50, 70 and 90 for the five marks.
    for (int i = 0; i < 5; i++) g->SetMarkValue(i, 20.0f * (float)(i + 1) - 10);
    g->SetMarkValue(2, 50);
    ResetLogForTest();
    // A value above the range's maximum of 100 is logged and clamped to it, not dropped.
    g->SetMarkValue(4, 140);
    EXPECT_TRUE(LogContains("Warning - Invalid vert val"));
    EXPECT_FLOAT_EQ(100, g->GetVertMarkValue(4));
    float L, T, R, B, Bt;
    g->GetPlotBox(&L, &T, &R, &B, &Bt);
    // Screen y grows downwards, so a value's height is subtracted from the plot's bottom edge, Bt.
    EXPECT_FLOAT_EQ(Bt - (Bt - T) / 2, g->ValueToY(50));
    MWinGraphVerticalLinesInfo grid = {};
    grid.enabled = 1;
    grid.line_width = 1;
    grid.line_colour[0] = grid.line_colour[1] = grid.line_colour[2] = 0.5f;
    grid.line_colour[3] = 1;
    grid.show_labels = 1;
    grid.label_scale[0] = grid.label_scale[1] = 0.8f;
    grid.label_colour[3] = 1;
    g->SetVerticalLinesSettings(&grid);
    g->SetTexts("Points", nullptr, "Game 1", "Game 5");
    // Lines fall at 10, 20 and so on to 90; the two ends of the range get none.
    EXPECT_EQ(9, g->GetNumGridLines());
    EXPECT_STREQ("10", g->GetGridLine(0)->label);
    Draw();
    // The middle bar reaches half the plot's height in the data colour (white).
    float slot = (R - L - 2) / 5;
    // The third of five bars is centred 2.5 slots from the left. Its value of 50 fills the lower
    // half, so a quarter of the way up is inside the bar and three quarters is above it.
    float bar_x = L + 2 + 2.5f * slot;
    EXPECT_TRUE(PixelIs(bar_x, Bt - (Bt - T) * 0.25f, TestSkinRGB{255, 255, 255}, 6));
    EXPECT_FALSE(PixelIs(bar_x, Bt - (Bt - T) * 0.75f, TestSkinRGB{255, 255, 255}, 6));
}

TEST_F(GraphTest, GridStepsFollowTheRange) {
    MWinGraph* g = window_->AddGraph("G", mwt_default_id, 20, 20, 500, 300);
    MWinGraphVerticalLinesInfo grid = {};
    grid.enabled = 1;
    grid.line_width = 1;
    // Here the grid is set up before any marks exist, so each SetMarks below must rebuild the
    // lines for its new range.
    g->SetVerticalLinesSettings(&grid);
    const struct {
        double max;
        int lines;
        const char* first;
    } cases[] = {{100, 9, "10"}, {1000, 9, "100"}, {2500000, 0, nullptr}, {1, 9, "0"}};
    for (const auto& c : cases) {
        ResetLogForTest();
        ASSERT_EQ(1, g->SetMarks(0, 10, 4, 0, c.max, 2)) << c.max;
        EXPECT_EQ(c.lines, g->GetNumGridLines()) << c.max;
        if (c.first) {
            EXPECT_STREQ(c.first, g->GetGridLine(0)->label) << c.max;
        } else {
            EXPECT_TRUE(LogContains("VLines problem"));
        }
    }
}

TEST_F(GraphTest, LineAndAreaReachTheirValues) {
    MWinGraph* g = window_->AddGraph("G", mwt_default_id, 20, 20, 500, 300);
    g->SetStyle(MWIN_GRAPH_AREA, 1, MWIN_GRAPH_MARKS_ENDS, 20, 4, -1, -1, -1, -1);
    ASSERT_EQ(1, g->SetMarks(0, 10, 3, 50, 100, 3));
    g->SetMarkValue(0, 60);
    g->SetMarkValue(1, 90);
    g->SetMarkValue(2, 75);
    float L, T, R, B, Bt;
    g->GetPlotBox(&L, &T, &R, &B, &Bt);
    // Heights count from the range's minimum, not from zero: (75 - 50) / (100 - 50) = 0.5.
    EXPECT_FLOAT_EQ(Bt - (Bt - T) / 2, g->ValueToY(75));
    g->SetTexts("100", "50", "0", "10");
    Draw();
    // The area is filled up to straight lines between the marks: 90 (0.8 of the plot) in the middle, 75 (0.5)
    // half-way between the first mark and the middle one.
    const struct {
        float across, below, above;
    } cases[] = {{0.5f, 0.7f, 0.9f}, {0.25f, 0.4f, 0.6f}};
    for (const auto& c : cases) {
        float x = L + (R - L) * c.across;
        EXPECT_TRUE(PixelIs(x, Bt - (Bt - T) * c.below, TestSkinRGB{255, 255, 255}, 6)) << c.across;
        EXPECT_FALSE(PixelIs(x, Bt - (Bt - T) * c.above, TestSkinRGB{255, 255, 255}, 6)) << c.across;
    }
}

}  // namespace
