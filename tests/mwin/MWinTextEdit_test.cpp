// Text edits and ranges driven through the window's input messages: the four input kinds and their filters, the
// caret, the maximum length, ending with Enter and Esc, copy and paste through the real clipboard, and the two
// handles of a range kept apart by its minimum gap.
#include <string>
#include <vector>

#include "EngClipboard.h"
#include "EngMemory.h"
#include "GuiFixture.h"

namespace {

class TextEditTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        events.clear();
        sounds.clear();
        mwin_->SetSoundPlayCallback([](MWinSoundEvent e, void*) { sounds.push_back(e); }, nullptr);
        window_ = AddWindow("SCRN", "W", 60, 80, 520, 320, "Entry");
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { events.push_back(info->text_edit_event); }

    MWinButton* Edit(const char* id, float y, MWinButtonTextEditType type, int length) {
        MWinButton* e = Style(window_->AddButton(id, MWIN_BUTTON_TEXT_EDIT, mwt_default_id, nullptr, 20, y, 360, 32,
                                                 Record, 0, 0));
        e->SetTextAlign(MWIN_ALIGN_LEFT);
        e->TextEditSetLength(length);
        e->TextEditSetType(type);
        return e;
    }
    // Clicks the edit (editing starts at the release), types, and ends with Enter.
    std::string Enter(MWinButton* e, const char* typed) {
        const _Dimension* a = e->GetActualArea();
        Click(a->x + a->width - 10, a->y + a->height / 2);
        Type(typed);
        std::string shown = e->TextEditGetText();
        Key(ENG_KEY_RETURN);
        return shown;
    }

    static std::vector<int> events;
    static std::vector<MWinSoundEvent> sounds;
    MWinWindow* window_ = nullptr;
};

std::vector<int> TextEditTest::events;
std::vector<MWinSoundEvent> TextEditTest::sounds;

TEST_F(TextEditTest, InputKindsFilterWhatIsTyped) {
    const struct {
        MWinButtonTextEditType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {MWIN_TEXT_EDIT_NUMBER, "-12.5", "-12.5"},
        {MWIN_TEXT_EDIT_NUMBER, "1.2.3", "1.23"},
        {MWIN_TEXT_EDIT_NUMBER, "5-", "5"},
        {MWIN_TEXT_EDIT_IP_ADDRESS, "192.168.1.10", "192.168.1.10"},
        {MWIN_TEXT_EDIT_IP_ADDRESS, "1234", "123"},
        {MWIN_TEXT_EDIT_IP_ADDRESS, ".1..2", "1.2"},
        {MWIN_TEXT_EDIT_EMAIL, "a b@c d", "ab@cd"},
        {MWIN_TEXT_EDIT_TEXT, "Any text, 1!", "Any text, 1!"},
    };
    int i = 0;
    for (const auto& c : cases) {
        MWinButton* e = Edit(("E" + std::to_string(i++)).c_str(), 20, c.type, 40);
        EXPECT_EQ(c.kept, Enter(e, c.typed)) << c.typed;
        EXPECT_STREQ(c.kept, e->GetTextP()) << c.typed;
        window_->RemoveButton(e);
    }
}

TEST_F(TextEditTest, MaximumLengthDropsFurtherCharactersWithTheKeySound) {
    MWinButton* e = Edit("NAME", 20, MWIN_TEXT_EDIT_TEXT, 5);
    const _Dimension* a = e->GetActualArea();
    Click(a->x + 10, a->y + 10);
    Type("abcde");
    sounds.clear();
    Type("f");
    EXPECT_STREQ("abcde", e->TextEditGetText());
    EXPECT_EQ(std::vector<MWinSoundEvent>{MWIN_SOUND_KEY}, sounds);
    // The caret moves with the keys and edits where it stands.
    Key(ENG_KEY_HOME);
    Key(ENG_KEY_RIGHT);
    Key(ENG_KEY_FORWARD_DELETE);
    Key(ENG_KEY_END);
    Key(ENG_KEY_BACKSPACE);
    EXPECT_STREQ("acd", e->TextEditGetText());
    EXPECT_EQ(3, e->TextEditGetCursor());
    Draw();
}

TEST_F(TextEditTest, EscapeKeepsTheTextAndWritesTheVariable) {
    char name[16] = "Old";
    int number = 0;
    MWinButton* e = Edit("NAME", 20, MWIN_TEXT_EDIT_TEXT, 40);
    MWinButton* n = Edit("NUM", 80, MWIN_TEXT_EDIT_TEXT, 40);
    ASSERT_EQ(1, e->TextEditRegisterStringVariable(name, sizeof(name)));
    ASSERT_EQ(1, n->TextEditRegisterIntVariable(&number, 8));
    EXPECT_EQ(15, e->TextEditGetLength());
    EXPECT_STREQ("Old", e->GetTextP());
    const _Dimension* a = e->GetActualArea();
    Click(a->x + a->width - 10, a->y + 10);
    Type("er");
    Key(ENG_KEY_ESCAPE);
    EXPECT_STREQ("Older", name);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(0, events.back());
    // Letters only read back as 0.
    const _Dimension* b = n->GetActualArea();
    Click(b->x + 10, b->y + 10);
    Key(ENG_KEY_BACKSPACE);
    Type("abc");
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(0, number);
    EXPECT_EQ(1, events.back());
    // A destination smaller than the maximum gets nothing.
    char small[4] = "xyz";
    EXPECT_EQ(0, e->TextEditGetText2(small, sizeof(small)));
    EXPECT_STREQ("", small);
}

// Number edits bound to 16-bit variables show the value at binding and write the typed number back in the
// variable's own width (a number too large for it wraps as the conversion to that width does).
TEST_F(TextEditTest, SixteenBitNumbersShowAndWriteBackTheirValue) {
    short points = -120;
    unsigned short games = 65000;
    MWinButton* p = Edit("PTS", 20, MWIN_TEXT_EDIT_NUMBER, 8);
    MWinButton* g = Edit("GAMES", 80, MWIN_TEXT_EDIT_NUMBER, 8);
    ASSERT_EQ(1, p->TextEditRegisterInt16Variable(&points, 7));
    ASSERT_EQ(1, g->TextEditRegisterUInt16Variable(&games, 7));
    EXPECT_STREQ("-120", p->GetTextP());
    EXPECT_STREQ("65000", g->GetTextP());
    EXPECT_EQ(6, g->TextEditGetLength());
    const struct {
        MWinButton* edit;
        const char* typed;
        int points, games;
    } cases[] = {
        {p, "5", -1205, 65000},
        {g, "1", -1205, (unsigned short)650001},
    };
    for (const auto& c : cases) {
        const _Dimension* a = c.edit->GetActualArea();
        // The first click ends any editing elsewhere, the second starts this one.
        Click(a->x + a->width - 10, a->y + 10);
        if (!c.edit->TextEditIsTextBeingEdited()) Click(a->x + a->width - 10, a->y + 10);
        ASSERT_EQ(1, c.edit->TextEditIsTextBeingEdited()) << c.typed;
        Type(c.typed);
        Key(ENG_KEY_RETURN);
        EXPECT_EQ(c.points, points) << c.typed;
        EXPECT_EQ(c.games, games) << c.typed;
    }
}

TEST_F(TextEditTest, CaretBlinksAndIsDrawnWhileEditing) {
    MWinButton* e = Edit("NAME", 20, MWIN_TEXT_EDIT_TEXT, 20);
    e->TextEditSetText("Hello");
    const _Dimension* a = e->GetActualArea();
    Click(a->x + a->width - 10, a->y + 10);
    ASSERT_EQ(1, e->TextEditIsTextBeingEdited());
    EXPECT_EQ(MWIN_TS_PRESSED, (Tick(), e->GetRenderState()));
    // Drawn with the caret shown and hidden: the caret's column differs.
    auto column_ink = [&]() {
        int n = 0;
        for (int x = (int)a->x; x < (int)(a->x + a->width); x++) {
            GLPixel p = ReadPixel(x, (int)(a->y + a->height / 2));
            if (p.r < 120 && p.g < 120) n++;
        }
        return n;
    };
    eng_main_current_time += 0.31;
    Tick();
    Draw();
    int first = column_ink();
    eng_main_current_time += 0.31;
    Tick();
    Draw();
    int second = column_ink();
    EXPECT_NE(first, second);
}

// Copy and paste go through the real X clipboard of the Xvfb display.
TEST_F(TextEditTest, CopyAndPasteThroughTheClipboard) {
    MWinButton* e = Edit("NAME", 20, MWIN_TEXT_EDIT_TEXT, 8);
    const _Dimension* a = e->GetActualArea();
    Click(a->x + 10, a->y + 10);
    Type("Copied");
    eng_key_down[ENG_KEY_COMMAND] = 2;
    mwin_->ProcessInput(ENG_INPUT_CHAR, 'C', 0);
    eng_key_down[ENG_KEY_COMMAND] = 0;
    char* text = EngClipboardGetText();
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Copied", text);
    EngFree(text, 0, "test");
    // Three places left: a three-letter text is pasted whole, a longer one not at all.
    Key(ENG_KEY_BACKSPACE);
    Key(ENG_KEY_BACKSPACE);
    Key(ENG_KEY_BACKSPACE);
    Key(ENG_KEY_BACKSPACE);
    Key(ENG_KEY_BACKSPACE);
    ASSERT_STREQ("C", e->TextEditGetText());
    ASSERT_EQ(1, EngClipboardSetText("a long clipboard text"));
    eng_key_down[ENG_KEY_COMMAND] = 2;
    mwin_->ProcessInput(ENG_INPUT_CHAR, 'v', 0);
    EXPECT_EQ(0, eng_key_down[ENG_KEY_COMMAND]);
    EXPECT_STREQ("C", e->TextEditGetText());
    ASSERT_EQ(1, EngClipboardSetText("at!"));
    eng_key_down[ENG_KEY_COMMAND] = 2;
    mwin_->ProcessInput(ENG_INPUT_CHAR, 'v', 0);
    EXPECT_STREQ("Cat!", e->TextEditGetText());
    // A number edit pastes only what its filter lets through.
    MWinButton* n = Edit("NUM", 80, MWIN_TEXT_EDIT_NUMBER, 8);
    const _Dimension* b = n->GetActualArea();
    // One click ends the name's editing and starts this one's.
    Click(b->x + 10, b->y + 10);
    EXPECT_EQ(0, e->TextEditIsTextBeingEdited());
    EXPECT_EQ(1, n->TextEditIsTextBeingEdited());
    ASSERT_EQ(1, EngClipboardSetText("4x2"));
    eng_key_down[ENG_KEY_COMMAND] = 2;
    mwin_->ProcessInput(ENG_INPUT_CHAR, 'v', 0);
    EXPECT_STREQ("42", n->TextEditGetText());
    Draw();
}

// A press outside the text being edited ends the editing and acts where it lands, in the one click: a button is
// pressed, a disabled one is not, and a press inside the edit only moves the caret.
TEST_F(TextEditTest, AClickElsewhereEndsTheEditingAndActs) {
    char line[32] = "";
    MWinButton* e = Edit("LINE", 20, MWIN_TEXT_EDIT_TEXT, 30);
    ASSERT_EQ(1, e->TextEditRegisterStringVariable(line, sizeof(line)));
    static int sent = 0;
    static std::string seen;
    sent = 0;
    seen.clear();
    MWinButton* send = Style(window_->AddButton("SEND", MWIN_BUTTON_PUSH, mwt_default_id, "Send", 20, 80, 120, 32,
                                                [](MWin*, MWinButtonCallbackInfo*, int, int) { sent++; }, 0, 0));
    MWinButton* off = Style(window_->AddButton("OFF", MWIN_BUTTON_PUSH, mwt_default_id, "Off", 200, 80, 120, 32,
                                               [](MWin*, MWinButtonCallbackInfo*, int, int) { sent += 100; }, 0, 0));
    off->Disable();
    const _Dimension* a = e->GetActualArea();
    const _Dimension* s = send->GetActualArea();
    const _Dimension* o = off->GetActualArea();
    struct Case {
        const char* name;
        float x, y;
        int sent;
        int editing_after;
    } cases[] = {
        {"inside the edit", a->x + 5, a->y + a->height / 2, 0, 1},
        {"a disabled button", o->x + o->width / 2, o->y + o->height / 2, 0, 0},
        {"a button", s->x + s->width / 2, s->y + s->height / 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent = 0;
        events.clear();
        if (!e->TextEditIsTextBeingEdited()) Click(a->x + a->width - 10, a->y + a->height / 2);
        ASSERT_EQ(1, e->TextEditIsTextBeingEdited());
        Key(ENG_KEY_END);
        Type("hi");
        Click(c.x, c.y);
        Tick();
        EXPECT_EQ(c.editing_after, e->TextEditIsTextBeingEdited());
        EXPECT_EQ(c.sent, sent);
        if (!c.editing_after) {
            // Ended as a press elsewhere ends it, its text taken.
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(0, events.back());
            EXPECT_EQ(std::string(e->GetTextP()), line);
        }
    }
    EXPECT_STREQ("hihihi", line);
    Draw();
}

class RangeTest : public GuiFixture {};

TEST_F(RangeTest, HandlesKeepTheirGapAndReportOnce) {
    static std::vector<int> flags;
    flags.clear();
    MWinWindow* w = AddWindow("SCRN", "W", 60, 80, 520, 200, "Range");
    MWinButton* r = Style(w->AddButton("R", MWIN_BUTTON_RANGE, mwt_default_id, "Span", 20, 40, 480, 40,
                                       [](MWin*, MWinButtonCallbackInfo* info, int, int) {
                                           flags.push_back(info->range_flag);
                                       },
                                       0, 0));
    r->RangeSetLimits(0, 1, 0.1f);
    r->RangeSetRange(0.4f, 0.45f, 0, 0);
    // Narrower than the gap: widened about its middle, and then reported as one value, the midpoint.
    EXPECT_NEAR(0.375f, r->RangeGetInfo()->low, 1e-5);
    EXPECT_NEAR(0.475f, r->RangeGetInfo()->high, 1e-5);
    float low = 0, high = 0;
    EXPECT_EQ(1, r->RangeGetAcualRangeValues(&low, &high));
    EXPECT_NEAR(0.425f, low, 1e-5);
    EXPECT_NEAR(0.425f, high, 1e-5);
    float bound_low = 0, bound_high = 0;
    r->RangeRegisterTwoFloatVariables(&bound_low, &bound_high, 1, 0);
    r->RangeSetAutoText(1, 2, 1);
    r->RangeSetRange(0.2f, 0.6f, 0, 0);
    EXPECT_STREQ("Span [0.20,0.60]", r->GetTextP());
    EXPECT_FLOAT_EQ(0.6f, bound_high);
    // Drag the low handle onto the high one: the high end is pushed to keep the gap.
    float lx = 0, hx = 0;
    r->RangeGetScreenXPos(&lx, &hx);
    float y = r->GetActualArea()->y + 20;
    MoveTo(lx + 2, y);
    MoveTo(lx + 2, y);
    Press();
    MoveTo(hx + 40, y);
    Release();
    r->RangeGetRange(&low, &high);
    EXPECT_NEAR(r->RangeGetInfo()->gap, r->RangeGetInfo()->high - r->RangeGetInfo()->low, 1e-4);
    EXPECT_GT(high, 0.6f);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(0, flags.back());
    EXPECT_EQ(1, flags.front());
    // Narrowed to the gap, the range reports one value: the midpoint.
    r->RangeSetRange(0.5f, 0.5f, 0, 0);
    EXPECT_EQ(1, r->RangeGetAcualRangeValues(&low, &high));
    EXPECT_FLOAT_EQ(low, high);
    EXPECT_NEAR(0.5f, low, 1e-5);
    EXPECT_STREQ("Span [0.50]", r->GetTextP());
    Draw();
}

}  // namespace
