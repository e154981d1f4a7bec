// Windows: the creation record and placement, the title buttons, focus and Tab order, Esc and Enter through the
// message queue, dragging by the title bar, and the scrolling area with its bars.
#include <string>
#include <vector>

#include "GuiFixture.h"

namespace {

// Fixture for tests that drive windows with simulated mouse and keyboard input and then read back
// areas, focus or pixels. Button callbacks are plain function pointers, so they leave their trace
// in the static list `calls`. Tests compare that list before and after a Tick, because some
// presses only reach their callback on the next tick.
class GuiWindowTest : public GuiFixture {
protected:
    // The list is static and outlives each fixture object, so it is emptied here. Otherwise a test
    // counting presses would also see those of the test before it.
    void SetUp() override {
        GuiFixture::SetUp();
        calls.clear();
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { calls.push_back(info->button_id); }
    // Adds a window "W" from a full creation record, where the fixture's AddWindow takes only
    // position, size and title. The collection "SCRN" is reused if it exists, so a test may call
    // this after AddWindow has already made it.
    MWinWindow* NewWindow(MWinWindowCreateInfo* info) {
        MWinCollection* c = mwin_->GetCollectionFromID("SCRN", 0);
        if (!c) c = mwin_->GetDesktop()->AddCollection("SCRN");
        return c->AddWindow("W", info);
    }
    static std::vector<std::string> calls;
};

std::vector<std::string> GuiWindowTest::calls;

TEST_F(GuiWindowTest, CreationRecordIsCheckedAndPlaced) {
    MWinWindowCreateInfo info;
    // Zeroing the record leaves every option off, so only the fields set below take part in the
    // checks.
    memset(&info, 0, sizeof(info));
    info.x = MWIN_CENTRE_POS;
    info.y = 100;
    info.w = 200;
    info.h = -5;
    info.has_hide_button = 1;
    info.has_extra_button = 3;
    ResetLogForTest();
    MWinWindow* w = NewWindow(&info);
    ASSERT_NE(nullptr, w);
    // The screen is 640 wide, so a centred window 200 wide starts at (640 - 200) / 2 = 220.
    EXPECT_FLOAT_EQ(220, w->GetOrigArea()->x);
    // The height of -5 is not accepted; the window gets 100 instead.
    EXPECT_FLOAT_EQ(100, w->GetOrigArea()->height);
    EXPECT_TRUE(LogContains("Hide button but no title bar"));
    EXPECT_TRUE(LogContains("has_extra_button is 3 - setting to 0."));
    EXPECT_EQ(nullptr, w->GetHideButton());
    // With a title bar, the window is kept below it.
    info.has_title_bar = 1;
    info.has_extra_button = 0;
    info.y = 0;
    // The second window comes from the same record, so has_hide_button is still 1. This time there
    // is a title bar to hold the button, and it can also be found under its fixed id "STD_HIDE".
    MWinWindow* titled = mwin_->GetCollectionFromID("SCRN", 1)->AddWindow("T", &info);
    // The title bar lies above the window's own area, so y = 0 would push it off the screen. The
    // window is moved down by exactly one bar height.
    EXPECT_FLOAT_EQ(mwin_->GetLayoutSettings()->title_bar_height, titled->GetOrigArea()->y);
    ASSERT_NE(nullptr, titled->GetHideButton());
    EXPECT_EQ(titled->GetHideButton(), titled->GetButtonFromID("STD_HIDE", 1));
    // The title's colour and scale, set once the window exists, reach its title-bar button too.
    titled->SetTitleTextColour(1, 1, 1, 0.7f);
    titled->SetTitleTextScale(1, 1.1f);
    _ColourRGBA colour;
    titled->GetHideButton()->GetTextColour(&colour);
    EXPECT_FLOAT_EQ(1, colour.r);
    EXPECT_FLOAT_EQ(0.7f, colour.a);
    float sx = 0, sy = 0;
    titled->GetHideButton()->GetTextScaleNoOrientation(&sx, &sy);
    // The title's scale multiplies the button's own text scale of 0.8 rather than replacing it:
    // 0.8 x 1.1 = 0.88.
    EXPECT_FLOAT_EQ(0.8f * 1.1f, sy);
}

TEST_F(GuiWindowTest, HideButtonCallbackRunsOnTheNextTick) {
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 300, 200, "Hidden");
    MWinWindowCreateInfo info = *w->GetCreateInfo();
    (void)info;
    MWinWindowCreateInfo with_hide;
    memset(&with_hide, 0, sizeof(with_hide));
    with_hide.x = 100;
    with_hide.y = 100;
    with_hide.w = 300;
    with_hide.h = 200;
    with_hide.has_title_bar = 1;
    with_hide.has_hide_button = 1;
    strcpy(with_hide.hide_text, "Hide");
    // The fixture's window has no hide button, so it is removed and built again under the same id
    // "W" from a record that asks for one.
    mwin_->GetCollectionFromID("SCRN", 1)->RemoveWindow(w);
    w = NewWindow(&with_hide);
    // A lambda without captures converts to a plain function pointer, and it can still reach a
    // static local. The value survives a repeated run in the same process, hence the separate
    // reset to 0.
    static int hidden;
    hidden = 0;
    w->SetHideButtonPlainCallback([](void*) { hidden++; }, nullptr);
    MWinButton* hide = w->GetHideButton();
    ASSERT_NE(nullptr, hide);
    const _Dimension* a = hide->GetActualArea();
    Click(a->x + a->width / 2, a->y + a->height / 2);
    // The click alone must not run the callback; it waits for the Tick below.
    EXPECT_EQ(0, hidden);
    Tick();
    EXPECT_EQ(1, hidden);
    Draw();
}

// Tab moves the system cursor onto the next tab stop and starts a text edit at once; Shift goes backwards and
// wraps from the first tab stop to the last.
TEST_F(GuiWindowTest, TabWalksTheTabStopsBothWays) {
    // The tab stops are A, B and C in the order they were added. The static label between A and B
    // is passed over.
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 400, 250, "Tabs");
    MWinButton* first = w->AddButton("A", MWIN_BUTTON_PUSH, mwt_default_id, "A", 20, 20, 100, 30, Record, 0, 0);
    w->AddButton("LABEL", MWIN_BUTTON_STATIC, mwt_none_id, "label", 20, 70, 100, 30);
    MWinButton* second = w->AddButton("B", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "B", 20, 120, 100, 30);
    MWinButton* last = w->AddButton("C", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "C", 20, 170, 100, 30);
    second->TextEditSetLength(10);
    last->TextEditSetLength(10);
    // Puts the focus back on A, the starting point for both directions. The ASSERT inside leaves
    // only this lambda, not the whole test.
    auto focus_first = [&] {
        MoveTo(first->GetActualArea()->x + 5, first->GetActualArea()->y + 5);
        MoveTo(first->GetActualArea()->x + 5, first->GetActualArea()->y + 5);
        ASSERT_TRUE(first->IsActive());
    };
    focus_first();
    Key(ENG_KEY_TAB);
    EXPECT_EQ(1, second->TextEditIsTextBeingEdited());
    EXPECT_EQ(0, last->TextEditIsTextBeingEdited());
    // An edit keeps the focus while it edits: Esc ends the editing first.
    Key(ENG_KEY_ESCAPE);
    focus_first();
    EXPECT_EQ(0, second->TextEditIsTextBeingEdited());
    // Shift is read from the key table while Tab is handled, so it is marked as held just around
    // this one call. Left set, it would turn later Tab presses backwards too.
    eng_key_down[ENG_KEY_SHIFT] = 2;
    mwin_->ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_TAB, 0);
    eng_key_down[ENG_KEY_SHIFT] = 0;
    // Going backwards from A, the first stop, wraps to C, the last one, and does not land on B.
    EXPECT_EQ(1, last->TextEditIsTextBeingEdited());
    EXPECT_EQ(0, second->TextEditIsTextBeingEdited());
    Draw();
}

TEST_F(GuiWindowTest, WindowWithoutTabStopsGivesUp) {
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 400, 250);
    w->AddButton("LABEL", MWIN_BUTTON_STATIC, mwt_none_id, "label", 20, 70, 100, 30);
    ResetLogForTest();
    // The key still counts as handled (1) although a static button offers no tab stop; the search
    // ends with a report instead of looping on.
    EXPECT_EQ(1, mwin_->ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_TAB, 0));
    EXPECT_TRUE(LogContains("Coult not get next button"));
}

TEST_F(GuiWindowTest, EscAndEnterPressTheirButtonsOnTheNextTick) {
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 400, 250);
    MWinButton* ok = w->AddButton("OK", MWIN_BUTTON_PUSH, mwt_default_id, "OK", 20, 20, 100, 30, Record, 0, 0);
    MWinButton* cancel = w->AddButton("CANCEL", MWIN_BUTTON_PUSH, mwt_default_id, "Cancel", 150, 20, 100, 30, Record,
                                      0, 0);
    w->SetDefaultButton(ok);
    w->SetEscapeButton(cancel);
    // The pointer is parked outside the window, so neither button has the focus and Enter must
    // find its target through SetDefaultButton.
    MoveTo(5, 5);
    Key(ENG_KEY_RETURN);
    EXPECT_TRUE(calls.empty());
    // The key is also marked as released once it has been turned into a button press.
    EXPECT_EQ(0, eng_key_down[ENG_KEY_RETURN]);
    // The message queue has a single slot, so the Enter press must be delivered before Esc can
    // queue its own.
    Tick();
    Key(ENG_KEY_ESCAPE);
    Tick();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("OK", calls[0]);
    EXPECT_EQ("CANCEL", calls[1]);
    // While a text is being edited, Esc goes to the edit.
    MWinButton* edit = w->AddButton("E", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "text", 20, 100, 200, 30);
    edit->TextEditSetLength(20);
    edit->TextEditTurnOnEditing(1);
    ASSERT_EQ(1, mwin_->IsTextBeingEdited());
    Key(ENG_KEY_ESCAPE);
    Tick();
    // The count stays at 2: the Esc that ended the edit did not also press Cancel, even after a
    // Tick.
    EXPECT_EQ(2u, calls.size());
    EXPECT_EQ(0, edit->TextEditIsTextBeingEdited());
}

TEST_F(GuiWindowTest, TitleBarDragKeepsTheWindowOnTheScreen) {
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    info.x = 200;
    info.y = 200;
    info.w = 200;
    info.h = 100;
    info.has_title_bar = 1;
    info.drag_mode = 1;
    strcpy(info.title, "Drag me");
    MWinWindow* w = NewWindow(&info);
    float t = mwin_->GetLayoutSettings()->title_bar_height;
    // The title bar spans y from 200 - t to 200, so this point is halfway down the bar.
    MoveTo(300, 200 - t / 2);
    Press();
    EXPECT_TRUE(w->IsBeingDragged());
    MoveTo(250, 150 - t / 2);
    // The pointer moved by -50 in both directions, and the window follows by the same amount: 200
    // - 50 = 150.
    EXPECT_FLOAT_EQ(150, w->GetActualArea()->x);
    EXPECT_FLOAT_EQ(150, w->GetActualArea()->y);
    MoveTo(-500, -500);
    EXPECT_FLOAT_EQ(0, w->GetActualArea()->x);
    // The upper limit is t rather than 0, which keeps the title bar itself on the screen.
    EXPECT_FLOAT_EQ(t, w->GetActualArea()->y);
    MoveTo(2000, 2000);
    // On the 640 x 480 screen, the far limits are 640 - 200 = 440 across and 480 - 100 = 380 down.
    EXPECT_FLOAT_EQ(440, w->GetActualArea()->x);
    EXPECT_FLOAT_EQ(380, w->GetActualArea()->y);
    Release();
    EXPECT_FALSE(w->IsBeingDragged());
    Draw();
}

TEST_F(GuiWindowTest, ScrollingAreaMovesTheButtons) {
    MWinWindow* w = AddWindow("SCRN", "W", 100, 100, 400, 200);
    MWinButton* b = w->AddButton("B", MWIN_BUTTON_PUSH, mwt_default_id, "B", 20, 20, 100, 30, Record, 0, 0);
    MWinButton* rows[5];
    for (int i = 0; i < 5; i++) {
        char id[8], text[16];
        snprintf(id, sizeof(id), "R%d", i);
        snprintf(text, sizeof(text), "Row %d", i + 1);
        rows[i] = w->AddButton(id, MWIN_BUTTON_PUSH, mwt_default_id, text, 150, 20 + 120 * (float)i, 160, 40);
    }
    w->SetExtraSize(0, 400);
    // The record is live: the same pointer shows the new position after each scroll below.
    const MWinScrollRecord* v = w->GetScrollRecord(1);
    // The content is 200 + 400 = 600 high and 200 of it is visible, so the thumb takes a third of
    // the 200-high bar.
    EXPECT_FLOAT_EQ(200.0f / 3, v->thumb.height);
    // A press on the bar below the thumb pages down by the window's height at the release.
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    // The bar lies inside the window's right edge at x = 500; this is the middle of its width. At
    // y = 280 the press is well below the thumb, which ends near 167.
    float bar_x = 100 + 400 - l->vert_scroll_bar_width / 2;
    MoveTo(bar_x, 280);
    Press();
    Release();
    EXPECT_FLOAT_EQ(200, v->pos);
    EXPECT_FLOAT_EQ(100 + 20 - 200, b->GetActualArea()->y);
    Draw();
    w->ScrollToBottom();
    // The furthest position equals the extra size of 400, and there the thumb's lower end meets
    // the bar's.
    EXPECT_FLOAT_EQ(400, v->pos);
    EXPECT_FLOAT_EQ(v->bar.y + v->bar.height, v->thumb.y + v->thumb.height);
    // The wheel scrolls while no button has the focus.
    MoveTo(5, 5);
    Wheel(10);
    // The wheel step of 10 scrolls back by a fifth of the 400 range: 400 - 80 = 320.
    EXPECT_FLOAT_EQ(400 - 400 * 0.2f, v->pos);
    Draw();
    // Scrolled by 320: the fourth row lies 40 below the window's top, the buttons above it are clipped away.
    const _Dimension* r4 = rows[3]->GetActualArea();
    // Row 3 counted from 0 sits at 20 + 3 x 120 = 380 in the window, so on screen at 100 + 380 -
    // 320 = 160.
    EXPECT_FLOAT_EQ(100 + 20 + 360 - 320, r4->y);
    EXPECT_TRUE(PixelIs(r4->x + 4, r4->y + 20, TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0)));
    EXPECT_FALSE(PixelIs(b->GetActualArea()->x + 4, 100 + 4, TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0)));
    w->SetExtraSize(0, 0);
    EXPECT_FALSE(w->IsScrollingOn());
    // With the extra size gone the scroll offset no longer applies, and B is back at 100 + 20 =
    // 120.
    EXPECT_FLOAT_EQ(120, b->GetActualArea()->y);
}

TEST_F(GuiWindowTest, SpacingAndCentringHelpers) {
    MWinWindow* w = AddWindow("SCRN", "W", 0, 0, 600, 400);
    MWinButton* a = w->AddButton("A", MWIN_BUTTON_PUSH, mwt_default_id, "A", 10, 10, 100, 30);
    MWinButton* b = w->AddButton("B", MWIN_BUTTON_PUSH, mwt_default_id, "B", 150, 10, 100, 30);
    // With only two buttons there is a single gap and nothing between them to move, so B stays at
    // 150.
    w->SpaceAllShownButtons(1, 0);
    EXPECT_FLOAT_EQ(150, b->GetOrigArea()->x);
    MWinButton* c = w->AddButton("C", MWIN_BUTTON_PUSH, mwt_default_id, "C", 400, 10, 100, 30);
    w->SpaceAllShownButtons(1, 0);
    // The gaps 40 and 150 are evened out to 95 each.
    EXPECT_FLOAT_EQ(205, b->GetOrigArea()->x);
    // The outer buttons keep their places; only the ones between them are moved.
    EXPECT_FLOAT_EQ(400, c->GetOrigArea()->x);
    w->CenterAllShownButtons(1, 1);
    // The three buttons move as one group from 10 to 500, which is 490 wide: (600 - 490) / 2 = 55.
    // Down, the group is 30 high: (400 - 30) / 2 = 185.
    EXPECT_FLOAT_EQ(55, a->GetOrigArea()->x);
    EXPECT_FLOAT_EQ(185, a->GetOrigArea()->y);
    Draw();
}

}  // namespace
