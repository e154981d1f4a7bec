// Tables: column widths from percentages, the side bar that exists only while the rows do not fit, row selection
// by click, Shift, keys and wheel, heading clicks that flip the sort, and the cells drawn from the owner's texts.
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"

namespace {

// Fills a table from a cell callback, then clicks, presses keys and changes the row count,
// checking column widths, the side bar, selection and sort state. The table asks Cell for its
// texts and reports user actions to Record, which copies each report into a list shared by the
// class. A test must call SetEntryCallback first, because that gives the table its rows and
// columns. Clicks on rows are aimed with the cell areas the table itself returns.
class TableTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        infos.clear();
        window_ = AddWindow("SCRN", "W", 20, 50, 600, 420, "Rankings");
        // The height is twelve rows of 20 pixels and a heading of 24, which matches the twelve
        // visible rows the tests ask for.
        table_ = window_->AddTabPanel("T", mwt_default_id, 10, 10, 580, 12 * 20 + 24);
        table_->SetFont("Main");
        table_->SetTextScale(0.8f, 0.8f);
        table_->SetCallback(Record, 0, 0, 1);
    }
    // The whole record is copied, so a test can look at it after the callback has returned.
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { infos.push_back(*info); }
    static const char* Cell(int row, int column, MWinTabPanel*) {
        // One buffer serves all the row cells, so a returned text holds only until the next call
        // for a row.
        static char text[64];
        static const char* heads[] = {"Player", "Games", "Points"};
        // A negative row asks for the column's heading. The array has three entries, so the tables
        // here must not have more than three columns.
        if (row < 0) return heads[column];
        if (column == 0) snprintf(text, sizeof(text), "Player %d", row);
        if (column == 1) snprintf(text, sizeof(text), "%d", 10 + row);
        if (column == 2) snprintf(text, sizeof(text), "%d", 100 - row);
        return text;
    }

    static std::vector<MWinButtonCallbackInfo> infos;
    MWinWindow* window_ = nullptr;
    MWinTabPanel* table_ = nullptr;
};

std::vector<MWinButtonCallbackInfo> TableTest::infos;

TEST_F(TableTest, ColumnWidthsFromPercentages) {
    ASSERT_EQ(1, table_->SetEntryCallback(5, 3, 12, Cell));
    float W = table_->GetRowsArea()->width - 2 * 2;
    // The columns without a percentage of their own share the rest evenly: 50 for the first leaves
    // 25 for each of the other two.
    table_->SetColumnWidthPercentage(0, 50);
    EXPECT_FLOAT_EQ(W / 2, table_->GetColumn(0)->width);
    EXPECT_FLOAT_EQ(W / 4, table_->GetColumn(1)->width);
    EXPECT_FLOAT_EQ(W / 4, table_->GetColumn(2)->width);
    table_->SetColumnWidthPercentage(1, 100);
    // The requests now add up to more than 100 percent, yet the widths must still fill W exactly
    // and not run past it.
    table_->SetColumnWidthPercentage(2, 50);
    float total = table_->GetColumn(0)->width + table_->GetColumn(1)->width + table_->GetColumn(2)->width;
    EXPECT_FLOAT_EQ(W, total);
    ResetLogForTest();
    // Columns count from 0, so 3 is the first one missing from a table of three.
    EXPECT_EQ(0, table_->SetColumnWidthPercentage(3, 10));
    EXPECT_TRUE(LogContains("Column does not exist [3]"));
    EXPECT_EQ(0, table_->SetColumnWidthPercentage(0, 101));
    EXPECT_TRUE(LogContains("Invalid percentage: [101]"));
}

TEST_F(TableTest, SideBarOnlyWhileTheRowsDoNotFit) {
    ASSERT_EQ(1, table_->SetEntryCallback(10, 3, 12, Cell));
    EXPECT_EQ(nullptr, table_->GetSideBar());
    float full = table_->GetRowsArea()->width;
    // Thirteen rows are one more than the twelve that show, which is enough to create the side
    // bar. Its width is taken from the rows, so the full width had to be read before this call.
    ASSERT_EQ(1, table_->SetNumRows(13));
    ASSERT_NE(nullptr, table_->GetSideBar());
    EXPECT_FLOAT_EQ(full - mwin_->GetLayoutSettings()->sidebar_thumb_width, table_->GetRowsArea()->width);
    // Arrow keys scroll while there is a side bar, without touching the selection.
    MoveTo(200, 150);
    MoveTo(200, 150);
    Key(ENG_KEY_DOWN);
    EXPECT_FLOAT_EQ(1, table_->GetFirstRowDisplayed());
    EXPECT_EQ(-1, table_->GetFirstSelectedRow());
    Draw();
}

TEST_F(TableTest, RowsSelectAndHeadingsSort) {
    ASSERT_EQ(1, table_->SetEntryCallback(8, 3, 12, Cell));
    table_->SetPreferences(1, 1, 1, 1, 0, 1, 24);
    _Dimension cell;
    ASSERT_EQ(1, table_->GetEntryDisplayedArea(2, 0, &cell));
    Click(cell.x + 20, cell.y + cell.height / 2);
    EXPECT_EQ(2, table_->GetFirstSelectedRow());
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(2, infos.back().table_row);
    EXPECT_EQ(1, infos.back().table_extra_flag);
    // Shift adds a row; without it the selection is replaced.
    ASSERT_EQ(1, table_->GetEntryDisplayedArea(5, 0, &cell));
    // The key state is set by hand in a global table and cleared right after the click; left set,
    // it would turn the later clicks into Shift clicks too.
    eng_key_down[ENG_KEY_SHIFT] = 2;
    Click(cell.x + 20, cell.y + cell.height / 2);
    eng_key_down[ENG_KEY_SHIFT] = 0;
    // Two rows, 2 and 5: Shift adds just the clicked row. Selecting the span between them would
    // give four.
    EXPECT_EQ(2, table_->GetNumSelectedRows());
    // Keys move a single selection while there is no side bar.
    table_->ClearSel();
    table_->SelectRow(5, 1, 0, 0);
    Key(ENG_KEY_UP);
    EXPECT_EQ(4, table_->GetFirstSelectedRow());
    EXPECT_EQ(1, table_->GetNumSelectedRows());
    // Heading clicks: a new column sorts down keeping the old as previous, the same column flips.
    table_->SetMainSortColumn(2, 1, 0);
    // Half of the 24-pixel heading, so the clicks land in its middle.
    float heading_y = table_->GetActualArea()->y + 12;
    // Only the x position of this cell is used, to find column 1; the height comes from heading_y.
    ASSERT_EQ(1, table_->GetEntryDisplayedArea(0, 1, &cell));
    Click(cell.x + 10, heading_y);
    EXPECT_EQ(1, table_->GetSortInfo()->main_column);
    EXPECT_EQ(0, table_->GetSortInfo()->main_direction);
    EXPECT_EQ(2, table_->GetSortInfo()->previous_column);
    EXPECT_EQ(1, infos.back().table_heading_clicked);
    // The second click is on the column that is already the main one, so only the direction turns,
    // from 0 to 1.
    Click(cell.x + 10, heading_y);
    EXPECT_EQ(1, table_->GetSortInfo()->main_direction);
    Draw();
    EXPECT_TRUE(PixelIs(table_->GetActualArea()->x + 170, heading_y, TestSkinCentre(MWIN_STD_TAB_PANEL_HEADING, 0),
                        40));
}

TEST_F(TableTest, DoubleClickWithNothingSelectedIsReported) {
    ASSERT_EQ(1, table_->SetEntryCallback(4, 3, 12, Cell));
    MoveTo(200, 150);
    MoveTo(200, 150);
    ResetLogForTest();
    // The message is sent directly, without a press before it that would select a row. The first
    // selected row is then -1, which is logged as a bad row, and no callback is made.
    mwin_->ProcessInput(ENG_INPUT_DOUBLE_CLICK, 0, 1);
    EXPECT_TRUE(LogContains("Bad row number [-1]"));
    EXPECT_TRUE(infos.empty());
}

}  // namespace
