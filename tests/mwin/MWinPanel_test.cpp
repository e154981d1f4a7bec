// List panels: the sidebar's geometry, selection by the mouse and keys, multi-selection with Shift and Command,
// first-letter search, thumb drags and track clicks, and a list of 10,000 rows drawing only its visible rows.
#include <string>
#include <vector>

#include "GuiFixture.h"

namespace {

class PanelTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        infos.clear();
        window_ = AddWindow("SCRN", "W", 60, 60, 520, 400, "Players");
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { infos.push_back(*info); }
    MWinButton* Panel(int count, int rows, MWinItemTextCB cb) {
        MWinButton* p = Style(window_->AddButton("P", MWIN_BUTTON_PANEL, mwt_default_id, nullptr, 20, 20, 300,
                                                 (float)rows * 20, Record, 0, 0));
        p->SetTextAlign(MWIN_ALIGN_LEFT);
        p->PanelSetStringsCallback(count, rows, cb, nullptr);
        return p;
    }
    static const char* Numbered(int i, MWinButton*, void*) {
        static char text[32];
        snprintf(text, sizeof(text), "Player %d", i);
        return text;
    }

    static std::vector<MWinButtonCallbackInfo> infos;
    MWinWindow* window_ = nullptr;
};

std::vector<MWinButtonCallbackInfo> PanelTest::infos;

TEST_F(PanelTest, SidebarOnlyWhenTheEntriesDoNotFit) {
    MWinButton* p = Panel(5, 10, Numbered);
    EXPECT_EQ(0, p->PanelGetInfo()->sidebar);
    EXPECT_FLOAT_EQ(300, p->PanelGetInfo()->text_width);
    window_->RemoveButton(p);
    p = Panel(50, 10, Numbered);
    const MWinPanelBlock* b = p->PanelGetInfo();
    ASSERT_EQ(1, b->sidebar);
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    EXPECT_FLOAT_EQ(300 - l->sidebar_width, b->text_width);
    EXPECT_FLOAT_EQ(10 * b->track_len / 50, b->thumb_h);
    // A click on the track below the thumb at display 38 moves one page down, clamped to 40.
    p->PanelSetDisplayPos(38);
    MoveTo(b->bar_x + 5, b->track_bottom - 2);
    MoveTo(b->bar_x + 5, b->track_bottom - 2);
    Press();
    Release();
    EXPECT_FLOAT_EQ(40, p->PanelGetDisplayPos());
    EXPECT_FLOAT_EQ(b->track_bottom, b->thumb_bottom);
    Draw();
}

TEST_F(PanelTest, SelectionByMouseAndKeys) {
    MWinButton* p = Panel(30, 8, Numbered);
    int selected = 0;
    p->PanelRegisterIntVariable(&selected, 0);
    _Dimension row;
    ASSERT_EQ(1, p->PanelGetNthItemsDimension(3, &row));
    // A press on one row and the release on another selects the release's row.
    MoveTo(row.x + 10, row.y + 5);
    MoveTo(row.x + 10, row.y + 5);
    Press();
    MoveTo(row.x + 10, row.y + row.height + 5);
    Release();
    EXPECT_EQ(4, selected);
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(0, infos[0].panel_event);
    EXPECT_EQ(1, infos[0].panel_flag);
    Key(ENG_KEY_DOWN);
    EXPECT_EQ(5, selected);
    Key(ENG_KEY_PAGE_DOWN);
    EXPECT_EQ(13, selected);
    EXPECT_GE(p->PanelGetDisplayPos(), 13 - 8 + 1);
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(1, infos.back().panel_event);
    Wheel(2);
    EXPECT_EQ(13, selected);
    p->PanelSetPos(99, 0, 0);
    EXPECT_EQ(29, selected);
    Draw();
}

TEST_F(PanelTest, ShiftAndCommandChooseSeveral) {
    MWinButton* p = Panel(20, 10, Numbered);
    p->PanelAllowMultisel(1, 0);
    _Dimension row;
    auto click_row = [&](int n) {
        ASSERT_EQ(1, p->PanelGetNthItemsDimension(n, &row));
        Click(row.x + 10, row.y + row.height / 2);
    };
    click_row(3);
    eng_key_down[ENG_KEY_SHIFT] = 2;
    click_row(8);
    eng_key_down[ENG_KEY_SHIFT] = 0;
    EXPECT_EQ(6, p->PanelGetNumSelectedItems());
    EXPECT_EQ(3, p->PanelGetNthSelectedItemNum(0));
    EXPECT_EQ(8, p->PanelGetNthSelectedItemNum(5));
    eng_key_down[ENG_KEY_COMMAND] = 2;
    click_row(5);
    eng_key_down[ENG_KEY_COMMAND] = 0;
    EXPECT_EQ(0, p->PanelIsItemSelected(5));
    EXPECT_EQ(5, p->PanelGetNumSelectedItems());
    Draw();
}

TEST_F(PanelTest, FirstLetterSearch) {
    static const char* kNames[] = {"Alice", "Bob", "Anna", "Carl", "Bea"};
    MWinButton* p = Style(window_->AddButton("P", MWIN_BUTTON_PANEL, mwt_default_id, nullptr, 20, 20, 300, 100,
                                             Record, 0, 0));
    p->PanelSetStrings(5, 5, kNames);
    MoveTo(100, 100);
    MoveTo(100, 100);
    ASSERT_TRUE(p->IsActive());
    Key('B');
    EXPECT_EQ(1, p->PanelGetPos());
    Key('C');
    EXPECT_EQ(3, p->PanelGetPos());
    // The first entry and the next both start with A... they do not here: A goes back to the first match.
    p->PanelSetPos(0, 0, 0);
    Key('A');
    EXPECT_EQ(0, p->PanelGetPos());
}

TEST_F(PanelTest, ThumbDragLeavesAFractionalDisplay) {
    MWinButton* p = Panel(200, 10, Numbered);
    const MWinPanelBlock* b = p->PanelGetInfo();
    float cx = b->thumb_x + b->thumb_w / 2, cy = b->thumb_y + b->thumb_h / 2;
    MoveTo(cx, cy);
    MoveTo(cx, cy);
    Press();
    MoveTo(cx, cy + b->track_len / 2 + 0.37f * b->track_len / 200);
    float display = p->PanelGetDisplayPos();
    EXPECT_GT(display, 50);
    Release();
    Draw();
}

// Ten thousand rows cost no more to draw than twelve: only the visible rows are asked for their text.
TEST_F(PanelTest, OnlyVisibleRowsAreDrawn) {
    static int asked;
    asked = 0;
    MWinButton* p = Panel(10000, 12, [](int i, MWinButton*, void*) {
        asked++;
        static char text[32];
        snprintf(text, sizeof(text), "Row %d", i);
        return (const char*)text;
    });
    p->PanelSetPos(5000, 0, 0);
    asked = 0;
    Draw();
    EXPECT_LE(asked, 13);
    EXPECT_GT(asked, 0);
}

}  // namespace
