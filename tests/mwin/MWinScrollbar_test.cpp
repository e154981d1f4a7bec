// Sliders: value ranges and steps, snapping, the value text, bound variables of each kind, the thumb drag with
// its final report, track jumps, arrow and key steps that never pass an end, on both axes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngWindowGlobals.h"
#include "GuiFixture.h"
#include "MWinScrollbar.h"

namespace {

// Drives sliders through simulated mouse, key and wheel input and checks the value, label text,
// bound variables and callback reports that result. The fixture opens one window, and Slider()
// adds a horizontal bar whose callback, Record, appends the value and drag flag to a list shared
// by the whole class. A test sets the range first, since positions, steps and drag distances
// depend on it, then acts on the bar and reads its state back. The label test instead compares two
// rendered frames pixel by pixel.
class ScrollbarTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        reports.clear();
        window_ = AddWindow("SCRN", "W", 40, 60, 560, 380, "Sliders");
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) {
        reports.push_back({info->scrollbar_value, info->scrollbar_flag});
    }
    MWinHorzScrollbar* Slider(const char* text) {
        MWinHorzScrollbar* s = window_->AddHorzScrollbar("S", mwt_default_id, text, 20, 40, 400, 30);
        s->SetFont("Main");
        s->SetCallback(Record, 0, 0, 1);
        return s;
    }

    struct Report {
        double value;
        int dragged;
    };
    // Static because Record is a plain callback with no fixture instance to write to. The list
    // therefore outlives each test, and SetUp has to clear it.
    static std::vector<Report> reports;
    MWinWindow* window_ = nullptr;
};

std::vector<ScrollbarTest::Report> ScrollbarTest::reports;

// A slider's label is drawn beside its thumb, never over it: wherever the thumb stands, the thumb's part of the frame
// is the same as for a slider without a label, and the label keeps its whole text on the bar.
TEST_F(ScrollbarTest, TheThumbNeverHidesTheLabel) {
    MWinHorzScrollbar* s = Slider("Look From X");
    s->SetValuesFloat(0, 100, 10, 1);
    const int w = eng_main_window_width;
    for (double at : {0.0, 30.0, 50.0, 70.0, 100.0}) {
        SCOPED_TRACE(at);
        s->SetPosDouble(at, 0, 0, 0);
        // A blank label gives the reference frame for this thumb position; the second frame
        // differs from it only in the label text set.
        s->SetText(" ");
        Draw();
        const std::vector<std::uint8_t> bare = ReadFrame();
        s->SetText("Look From X");
        Draw();
        const std::vector<std::uint8_t> labelled = ReadFrame();
        const _Dimension thumb = s->GetThumbArea(), label = s->GetLabelArea();
        // Two spans overlap when each starts before the other ends, so a label that just touches
        // the thumb still passes.
        EXPECT_FALSE(label.x < thumb.x + thumb.width && thumb.x < label.x + label.width) << "label beside the thumb";
        int changed = 0, inked = 0;
        // The two pixel rows at the top and bottom of the bar are left out of the comparison.
        for (int y = (int)(s->GetActualArea()->y + 2); y < (int)(s->GetActualArea()->y + s->GetActualArea()->height - 2);
             y++) {
            for (int x = (int)s->GetActualArea()->x; x < (int)(s->GetActualArea()->x + s->GetActualArea()->width); x++) {
                // The frame holds four bytes a pixel, row after row, w pixels to a row.
                const size_t i = ((size_t)y * w + x) * 4;
                // The bytes promote to int before the subtraction, so a darker pixel gives a
                // negative difference and not a wrapped one. A summed difference of 24 or less
                // counts as unchanged.
                const bool differs = std::abs(bare[i] - labelled[i]) + std::abs(bare[i + 1] - labelled[i + 1]) +
                                         std::abs(bare[i + 2] - labelled[i + 2]) > 24;
                if (!differs) continue;
                inked++;
                // The thumb's span is widened by one pixel on both sides, so ink touching its edge
                // counts as well.
                if (x >= thumb.x - 1 && x <= thumb.x + thumb.width + 1) changed++;
            }
        }
        EXPECT_GT(inked, 20) << "the label is drawn";
        EXPECT_EQ(0, changed) << "label pixels over the thumb";
    }
}

TEST_F(ScrollbarTest, DragReportsEveryMoveAndOnceMoreAtTheRelease) {
    MWinHorzScrollbar* s = Slider("Volume");
    s->SetValuesFloat(0, 100, 10, 1);
    s->SetAutoText(1, 1, 0);
    EXPECT_STREQ("Volume 0", s->GetTextP());
    // At value 0 the thumb stands at the start of its travel; half its length further on is its
    // middle, where the drag takes hold.
    float thumb = s->GetScreenXPos() + mwin_->GetLayoutSettings()->horz_thumb_length / 2;
    float y = s->GetActualArea()->y + 15;
    MoveTo(thumb, y);
    MoveTo(thumb, y);
    Press();
    MoveTo(thumb + 90, y);
    MoveTo(thumb + 180, y);
    Release();
    // Two moves and the release give at least three reports. This has to be an ASSERT, because the
    // index size() - 2 below would wrap on a shorter list.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(1, reports[0].dragged);
    EXPECT_EQ(1, reports[reports.size() - 2].dragged);
    EXPECT_EQ(0, reports.back().dragged);
    EXPECT_DOUBLE_EQ(s->GetPosDouble(), reports.back().value);
    // The thumb can travel the bar's 400 pixels less both end insets and its own length. A drag of
    // 180 pixels is that share of the range of 100, give or take 1 for pixel rounding.
    EXPECT_NEAR(180.0 / (400 - 2 * mwin_->GetLayoutSettings()->horz_end_inset -
                         mwin_->GetLayoutSettings()->horz_thumb_length) * 100,
                s->GetPosDouble(), 1.0);
    EXPECT_EQ("Volume " + std::to_string(s->GetPos()), s->GetTextP());
    Draw();
}

TEST_F(ScrollbarTest, TrackJumpsAPageTowardTheMouse) {
    MWinHorzScrollbar* s = Slider(nullptr);
    s->SetValuesFloat(0, 100, 10, 1);
    s->SetPosFloat(50, 0);
    float y = s->GetActualArea()->y + 15;
    // The thumb is near the middle at 50, so a click at 380 of 400 lands to its right and adds one
    // page of 10. The click at 10 below lands to its left and takes the page off again.
    Click(s->GetActualArea()->x + 380, y);
    EXPECT_DOUBLE_EQ(60, s->GetPosDouble());
    Click(s->GetActualArea()->x + 10, y);
    EXPECT_DOUBLE_EQ(50, s->GetPosDouble());
}

TEST_F(ScrollbarTest, StepsNeverPassTheEnds) {
    MWinHorzScrollbar* s = Slider(nullptr);
    s->SetValuesFloat(0, 100, 10, 1);
    s->SetPosFloat(99.5f, 0);
    MoveTo(s->GetActualArea()->x + 5, s->GetActualArea()->y + 5);
    MoveTo(s->GetActualArea()->x + 5, s->GetActualArea()->y + 5);
    // A single step from 99.5 would reach 100.5, past the end, so it is refused and the value
    // stays where it was.
    Key(ENG_KEY_RIGHT);
    EXPECT_DOUBLE_EQ(99.5, s->GetPosDouble());
    Key(ENG_KEY_LEFT);
    EXPECT_DOUBLE_EQ(98.5, s->GetPosDouble());
    // On a horizontal bar Up and Down move by the page. Unlike the single step, a page that
    // overshoots stops at the end: 98.5 + 10 becomes 100.
    Key(ENG_KEY_DOWN);
    EXPECT_DOUBLE_EQ(100, s->GetPosDouble());
    // A positive wheel count lowers the value by single steps: 100 - 2 * 1 = 98.
    Wheel(2);
    EXPECT_DOUBLE_EQ(98, s->GetPosDouble());
    // Integer values with a range under ten have no steps at all.
    s->SetValuesLong(0, 5, 0, 0);
    EXPECT_DOUBLE_EQ(0, s->GetPageStep());
    Key(ENG_KEY_RIGHT);
    EXPECT_DOUBLE_EQ(0, s->GetPosDouble());
}

TEST_F(ScrollbarTest, BoundVariablesAndSnap) {
    MWinHorzScrollbar* s = Slider(nullptr);
    s->SetValuesFloat(-200, 200, 0, 0);
    char c = 0;
    s->RegisterCharVariable(&c, 0);
    s->SetPosFloat(-200, 0);
    // The bound char is held to -127..127. A plain conversion of 200 to a signed 8-bit char would
    // wrap to -56.
    EXPECT_EQ(-127, c);
    s->SetPosFloat(200, 0);
    EXPECT_EQ(127, c);
    int percent = 0;
    // The scale of 2 divides the position on its way to the variable: 51 / 2 = 25.5, which is
    // rounded to 26 and not cut to 25.
    s->RegisterIntVariable(&percent, 2, 0);
    s->SetPosFloat(51, 0);
    EXPECT_EQ(26, percent);
    float f = 0.25f;
    // Binding also moves the slider to the variable's present value, times the scale: 0.25 * 100 =
    // 25.
    s->RegisterFloatVariable(&f, 100, 0);
    EXPECT_DOUBLE_EQ(25, s->GetPosDouble());
    ResetLogForTest();
    s->SetSnapFloat(0.5f);
    s->SetPosFloat(10.3f, 0);
    EXPECT_TRUE(LogContains("Unsupported snap value"));
    EXPECT_FLOAT_EQ(0, s->GetSnap());
    s->SetSnapFloat(10);
    // With a snap of 10 the position goes to the nearest multiple, so 37 becomes 40.
    s->SetPosFloat(37, 0);
    EXPECT_DOUBLE_EQ(40, s->GetPosDouble());
    // The same value again with force 0 changes nothing but still reports when asked.
    reports.clear();
    s->SetPosDouble(40, 0, 0, 1);
    EXPECT_EQ(1u, reports.size());
    // The text shows the position times 0.01 with two decimals, 40 * 0.01 = 0.40, and has no
    // prefix because this slider has no label.
    s->SetAutoTextFloat(1, 2, 0, 0.01f, 0);
    EXPECT_STREQ("0.40", s->GetTextP());
}

TEST_F(ScrollbarTest, VerticalBarSwapsItsKeys) {
    MWinVertScrollbar* v = window_->AddVertScrollbar("V", mwt_default_id, nullptr, 500, 20, 24, 300);
    v->SetValuesFloat(0, 50, 10, 1);
    MoveTo(v->GetActualArea()->x + 5, v->GetActualArea()->y + 5);
    MoveTo(v->GetActualArea()->x + 5, v->GetActualArea()->y + 5);
    Key(ENG_KEY_DOWN);
    EXPECT_DOUBLE_EQ(1, v->GetPosDouble());
    // On a vertical bar Left and Right take the page and Up and Down the single step, so Right
    // adds 10 to the 1 reached by Down.
    Key(ENG_KEY_RIGHT);
    EXPECT_DOUBLE_EQ(11, v->GetPosDouble());
    Key(ENG_KEY_UP);
    EXPECT_DOUBLE_EQ(10, v->GetPosDouble());
    Draw();
}

}  // namespace
