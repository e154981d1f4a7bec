// Drop-down lists: the open column's geometry, choosing with the mouse and keys, the wheel on a closed list,
// closing without choosing, keys going only to an open list, and the arrow rows that scroll a long list.
#include <string>
#include <vector>

#include "GuiFixture.h"

namespace {

const char* kCountries[] = {"Austria", "Belgium", "Canada", "Denmark", "Estonia", "France", "Germany",
                                  "Hungary", "Ireland", "Japan"};

class ListTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        infos.clear();
        window_ = AddWindow("SCRN", "W", 100, 60, 440, 360, "Country");
        list_ = Style(window_->AddButton("LIST", MWIN_BUTTON_LIST, mwt_default_id, nullptr, 40, 100, 200, 30, Record,
                                         0, 0));
        list_->SetTextAlign(MWIN_ALIGN_LEFT);
        ASSERT_EQ(1, list_->ListSetStrings(10, kCountries));
        ASSERT_EQ(1, list_->ListRegisterIntVariable(&position_));
        list_->ListSetPos(2);
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { infos.push_back(*info); }
    void ClickList() {
        const _Dimension* a = list_->GetActualArea();
        Click(a->x + 40, a->y + a->height / 2);
    }

    static std::vector<MWinButtonCallbackInfo> infos;
    MWinWindow* window_ = nullptr;
    MWinButton* list_ = nullptr;
    int position_ = 0;
};

std::vector<MWinButtonCallbackInfo> ListTest::infos;

TEST_F(ListTest, OpensAroundItsRowAndChoosesWithTheMouse) {
    EXPECT_STREQ("Canada", list_->GetTextP());
    EXPECT_EQ(2, position_);
    ClickList();
    ASSERT_EQ(1, list_->ListIsOpen());
    const MWinListBlock* L = list_->ListGetInfo();
    float h = list_->GetActualArea()->height;
    // The whole list fits on the screen: the rows start two rows above the button (its position is 2).
    EXPECT_EQ(0, L->first);
    EXPECT_EQ(10, L->last);
    EXPECT_FLOAT_EQ(list_->GetActualArea()->y - 2 * h, L->top_y);
    EXPECT_FLOAT_EQ(10 * h, L->height);
    Draw();
    // Moving down the column highlights rows (event 0), a press chooses the highlighted row (event 1).
    float x = list_->GetActualArea()->x + 40;
    MoveTo(x, L->top_y + 5 * h + h / 2);
    EXPECT_EQ(5, list_->ListGetOpenPos());
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(0, infos.back().list_event);
    Draw();
    EXPECT_TRUE(PixelIs(x + 100, L->top_y + 5 * h + h / 2, TestSkinCentre(MWIN_STD_LIST_OPEN_SEL, 1), 30));
    Press();
    Release();
    EXPECT_EQ(0, list_->ListIsOpen());
    EXPECT_EQ(5, position_);
    EXPECT_STREQ("France", list_->GetTextP());
    EXPECT_EQ(1, infos.back().list_event);
    EXPECT_EQ(5, infos.back().list_position);
}

TEST_F(ListTest, KeysGoOnlyToTheOpenList) {
    MWinButton* other = window_->AddButton("OTHER", MWIN_BUTTON_PUSH, mwt_default_id, "x", 40, 250, 100, 30, Record,
                                           0, 0);
    ClickList();
    ASSERT_EQ(1, list_->ListIsOpen());
    Key(ENG_KEY_DOWN);
    Key(ENG_KEY_DOWN);
    EXPECT_EQ(4, list_->ListGetOpenPos());
    // Escape with the highlight moved closes without choosing and reports event 2.
    Key(ENG_KEY_ESCAPE);
    EXPECT_EQ(0, list_->ListIsOpen());
    EXPECT_EQ(2, position_);
    EXPECT_EQ(2, infos.back().list_event);
    // Keys on the closed list step it and report event 1.
    Key(ENG_KEY_DOWN);
    EXPECT_EQ(3, position_);
    EXPECT_EQ(1, infos.back().list_event);
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(1, list_->ListIsOpen());
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(0, list_->ListIsOpen());
    (void)other;
}

TEST_F(ListTest, WheelStepsTheClosedListAndSidewaysClosesTheOpenOne) {
    list_->ListSetPos(0);
    ClickList();
    Key(ENG_KEY_ESCAPE);
    infos.clear();
    Wheel(1);
    EXPECT_EQ(0, position_);
    EXPECT_TRUE(infos.empty());
    Wheel(-1);
    EXPECT_EQ(1, position_);
    EXPECT_EQ(1, infos.back().list_event);
    ClickList();
    ASSERT_EQ(1, list_->ListIsOpen());
    // Past the rows vertically it stays open; sideways out of the column it closes.
    const _Dimension* a = list_->GetActualArea();
    MoveTo(a->x + 40, 470);
    EXPECT_EQ(1, list_->ListIsOpen());
    MoveTo(a->x + a->width + 30, a->y);
    EXPECT_EQ(0, list_->ListIsOpen());
    ResetLogForTest();
    EXPECT_EQ(0, list_->ListSetPos(10));
    EXPECT_TRUE(LogContains("invalid pos : 10 (id: LIST, entries = 10)"));
}

// A list longer than the screen: arrow rows stand in for the rows that do not fit and scroll, faster and faster.
TEST_F(ListTest, LongListScrollsFromItsArrowRows) {
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 40; i++) names.push_back("Entry " + std::to_string(i));
    list_->ListSetStringsCallback(40, [](int i, MWinButton*, void*) { return names[i].c_str(); }, nullptr);
    list_->ListSetPos(20);
    ClickList();
    const MWinListBlock* L = list_->ListGetInfo();
    ASSERT_EQ(1, L->more_above);
    ASSERT_EQ(1, L->more_below);
    EXPECT_GE(L->up_y, 0);
    EXPECT_LE(L->down_y + L->down_h, 480);
    Draw();
    // The highlight on the down arrow row: every tick past the repeat interval scrolls one row.
    float x = list_->GetActualArea()->x + 40;
    MoveTo(x, L->down_y + L->down_h / 2);
    int last = L->last;
    EXPECT_EQ(last, list_->ListGetOpenPos());
    eng_main_current_time += 1.0;
    Tick();
    EXPECT_EQ(1, L->scroll);
    EXPECT_EQ(400 - 70, L->repeat_ms);
    // Not yet the shorter interval: no step; past it, the next row and a shorter interval again.
    eng_main_current_time += 0.2;
    Tick();
    EXPECT_EQ(1, L->scroll);
    eng_main_current_time += 0.15;
    Tick();
    EXPECT_EQ(2, L->scroll);
    EXPECT_EQ(400 - 2 * 70, L->repeat_ms);
    EXPECT_EQ(list_->ListGetOpenPos(), L->last);
    Draw();
}

}  // namespace
