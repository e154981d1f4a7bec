// The GUI's settings record: the defaults of the five layouts, the metrics derived from the base small-button
// size and margins, and what a recomputation keeps. Ids and the wide-screen placement helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "EngWindowGlobals.h"
#include "LogCapture.h"
#include "MWinSettings.h"
#include "MWinUtils.h"

namespace {

// Computes a settings record from four base measures and checks it against tables of expected
// numbers, then checks the small helpers for ids, screen placement and hit testing. Defaults()
// returns a record set up in full, and the settings tests start from it; one of them changes
// fields and runs the set-up again in its partial form. The helper tests need no record, but the
// placement test changes global ratios and has to put them back.
MWinSettings Defaults(float w = 12, float h = 12, float m = 3, float m2 = 3) {
    MWinSettings s;
    // Zeroed first, so a field the set-up does not write reads as 0 and not as whatever was on the
    // stack.
    memset(&s, 0, sizeof(s));
    MWinSettingsBase base = {w, h, m, m2};
    // The 1 asks for every field to be written, including the title and button sizes that a call
    // with 0 leaves alone.
    MWinSettingsSetupStandard(&s, &base, 1, 0);
    return s;
}

TEST(MWinSettingsTest, LayoutConstants) {
    // Each row starts with the layout's index, followed by its expected sizes in the order of the
    // members. The index is also streamed into the checks, so a failure names its layout.
    const struct {
        int layout;
        float title_bar, title_button_w, button_w, button_h, vscroll_w, panel_margin, table_row, frame_heading;
    } cases[] = {
        {0, 30, 50, 60, 20, 30, 3, 20, 30},  {1, 50, 140, 100, 45, 20, 7, 22, 30}, {2, 55, 100, 60, 65, 14, 4, 36, 45},
        {3, 35, 90, 60, 25, 4, 7, 25, 25},   {4, 40, 80, 60, 35, 4, 6, 25, 30},
    };
    MWinSettings s = Defaults();
    for (const auto& c : cases) {
        const MWinLayoutSettings& l = s.layouts[c.layout];
        EXPECT_EQ(c.title_bar, l.title_bar_height) << c.layout;
        EXPECT_EQ(c.title_button_w, l.title_button_width) << c.layout;
        EXPECT_EQ(c.button_w, l.standard_button_width) << c.layout;
        EXPECT_EQ(c.button_h, l.standard_button_height) << c.layout;
        EXPECT_EQ(c.vscroll_w, l.vert_scroll_bar_width) << c.layout;
        EXPECT_EQ(c.panel_margin, l.panel_text_margin) << c.layout;
        EXPECT_EQ(c.table_row, l.table_row_height) << c.layout;
        EXPECT_EQ(c.frame_heading, l.frame_heading_height) << c.layout;
        EXPECT_FLOAT_EQ(0.05f, l.pie_ring_width) << c.layout;
    }
    EXPECT_EQ(1, s.activate_collection_under_mouse);
    EXPECT_EQ(2, s.choice_highlight_mode);
    EXPECT_EQ(-1, s.pie_blending_type);
    EXPECT_FLOAT_EQ(0.3984f, s.pie_colours[1]);
}

// Every derived metric follows the base width W, height H and margins M, M2 in every layout.
TEST(MWinSettingsTest, DerivedMetricsFollowTheBase) {
    // The first base has W equal to H and M equal to M2, so it cannot show a metric taken from the
    // wrong one. The second has four different values: for W = 20 and H = 16 the horizontal thumb
    // is 32 long and the vertical one 40.
    const struct {
        float w, h, m, m2;
    } bases[] = {{12, 12, 3, 3}, {20, 16, 4, 2}};
    for (const auto& b : bases) {
        MWinSettings s = Defaults(b.w, b.h, b.m, b.m2);
        for (const MWinLayoutSettings& l : s.layouts) {
            EXPECT_EQ(b.m, l.text_margin);
            EXPECT_EQ(b.m, l.box_text_gap);
            EXPECT_EQ(b.m2, l.sidebar_end_inset);
            EXPECT_EQ(b.w, l.box_width);
            EXPECT_EQ(b.h, l.list_arrow_height);
            EXPECT_EQ(2 * b.h, l.horz_thumb_length);
            EXPECT_EQ(2 * b.w, l.vert_thumb_length);
            EXPECT_FLOAT_EQ(1.25f * b.w, l.sidebar_width);
            EXPECT_FLOAT_EQ(b.w / 4, l.box_offset);
            EXPECT_FLOAT_EQ(2 * b.h / 3, l.handle_width);
            EXPECT_EQ(2 * b.h, l.span_extra_width);
        }
    }
}

// Recomputing without "all" restores every derived field and keeps what a caller set on the kept ones.
TEST(MWinSettingsTest, RecomputeKeepsTitleAndButtonSizes) {
    MWinSettings s = Defaults();
    s.layouts[0].title_bar_height = 44;
    s.layouts[0].standard_button_width = 90;
    // A derived field, unlike the two above, so the recomputation overwrites this 99 with the base
    // width of 12.
    s.layouts[0].box_width = 99;
    s.activate_window_under_mouse = 0;
    // The same base as in Defaults(), so a field that differs afterwards was kept, not computed
    // from other measures.
    MWinSettingsBase base = {12, 12, 3, 3};
    MWinSettingsSetupStandard(&s, &base, 0, 0);
    EXPECT_EQ(44, s.layouts[0].title_bar_height);
    EXPECT_EQ(90, s.layouts[0].standard_button_width);
    EXPECT_EQ(12, s.layouts[0].box_width);
    EXPECT_EQ(0, s.activate_window_under_mouse);
}

TEST(MWinUtilsTest, IdsAreCopiedWhole) {
    ResetLogForTest();
    char id[MWIN_ID_SIZE] = "OLD";
    const std::string thirty_one(31, 'a');
    // The longest id that fits: 31 characters and the terminator.
    EXPECT_EQ(1, MWinCopyID(id, thirty_one.c_str()));
    EXPECT_EQ(thirty_one, id);
    const std::string thirty_two(32, 'b');
    EXPECT_EQ(0, MWinCopyID(id, thirty_two.c_str()));
    // An id that is too long is refused, not cut short, and the destination keeps its previous
    // content.
    EXPECT_EQ(thirty_one, id);
    EXPECT_TRUE(LogContains("Source string Too Long"));
    EXPECT_EQ(0, MWinCopyID(id, nullptr));
    EXPECT_TRUE(LogContains("No Source ID"));
    EXPECT_EQ(0, MWinCopyID(nullptr, "X"));
    EXPECT_TRUE(LogContains("No Dest ID"));
}

TEST(MWinUtilsTest, IdComparison) {
    const struct {
        const char* a;
        const char* b;
        // Comparison is by case and over the whole length. An empty or null id matches nothing,
        // not even another empty one, so two items without ids are not taken for the same.
        char same;
    } cases[] = {{"OK", "OK", 1}, {"OK", "ok", 0}, {"", "", 0}, {nullptr, nullptr, 0}, {"OK", "OK2", 0}};
    // A null is replaced before streaming, since sending a null char pointer to a stream is
    // undefined.
    for (const auto& c : cases) EXPECT_EQ(c.same, MWinAreIDsTheSame(c.a, c.b)) << (c.a ? c.a : "null");
    EXPECT_STREQ("(empty id)", MWinDisplayID(""));
    EXPECT_EQ(1, MWinIsIDEmpty(nullptr));
}

TEST(MWinUtilsTest, WidescreenPlacementCentresTheNarrowedArea) {
    // The ratios are globals that other tests in the same run may read. The checks below are
    // EXPECTs, which do not leave the test on failure, so the restoring lines at the end are still
    // reached.
    float saved_x = eng_main_window_x_widescreen_ratio, saved_y = eng_main_window_y_narrowscreen_ratio;
    eng_main_window_x_widescreen_ratio = 1;
    EXPECT_FLOAT_EQ(100, MWinApplyWidescreenRatioToXPos(100, 200));
    eng_main_window_x_widescreen_ratio = 0.75f;
    // Half of the width given up is added to the position: (1 - 0.75) * 200 / 2 = 25, so 100
    // becomes 125.
    EXPECT_FLOAT_EQ(125, MWinApplyWidescreenRatioToXPos(100, 200));
    eng_main_window_y_narrowscreen_ratio = 0.5f;
    // The same rule for height: (1 - 0.5) * 100 / 2 = 25 is added to 0.
    EXPECT_FLOAT_EQ(25, MWinApplyNarrowscreenRatioToYPos(0, 100));
    eng_main_window_x_widescreen_ratio = saved_x;
    eng_main_window_y_narrowscreen_ratio = saved_y;
}

TEST(MWinUtilsTest, PointInAreaIncludesTopLeftOnly) {
    _Dimension a = {10, 20, 30, 40};
    _Dimension offset = {5, 5, 0, 0};
    EXPECT_EQ(1, MWinIsPointInArea(&a, nullptr, 10, 20));
    // The right edge, 10 + 30 = 40, is already outside, and so is the bottom edge, 20 + 40 = 60.
    // Areas that share an edge thus never both claim a point.
    EXPECT_EQ(0, MWinIsPointInArea(&a, nullptr, 40, 20));
    EXPECT_EQ(0, MWinIsPointInArea(&a, nullptr, 10, 60));
    // The offset moves the area to 15,25, so it ends before 45,65 and 44,64 is its last whole
    // pixel.
    EXPECT_EQ(1, MWinIsPointInArea(&a, &offset, 44, 64));
}

}  // namespace
