// Popups: one at a time over every screen, laid out from their title, message and buttons, answered through
// their callbacks with the right result codes, blocking what lies under them; one screen of each kind is kept.
#include <cstring>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "MWinScriptButton.h"

namespace {

// Opens each kind of popup over a window that holds one large button, answers it by mouse, by key
// or from code, and checks the result codes that come back. SetUp gives the popups their fonts and
// textures and builds the button behind them. Answer, the callback most tests pass, appends each
// code to answers, while the button behind counts its clicks in under_clicks. Both records are
// static because plain function callbacks carry no fixture pointer, so SetUp has to empty them
// before each test.
class PopupTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        answers.clear();
        under_clicks = 0;
        mwin_->PopupSetupTexturesAndFonts(mwt_default_id, mwt_default_id, "Main", mwt_default_id, "Main", 0, 0, 0, 1,
                                          1, 1, 1, 1, 1, 1, 1, 1, MWIN_ALIGN_CENTRE);
        MWinWindow* w = AddWindow("SCRN", "W", 40, 60, 560, 380, "Behind");
        under_ = w->AddButton("UNDER", MWIN_BUTTON_PUSH, mwt_default_id, "Under", 20, 20, 520, 340,
                              [](MWin*, MWinButtonCallbackInfo*, int, int) { under_clicks++; }, 0, 0);
        // Leaves the pointer outside the window, which starts at 40, 60, so a test begins with
        // nothing of it under the pointer.
        MoveTo(5, 5);
    }
    // The context is optional: when it is given it must point to an int, which counts the calls.
    // The code is widened from char to int so that the tests can compare whole vectors.
    static void Answer(MWin*, char result, void* context) {
        answers.push_back(result);
        if (context) *(int*)context += 1;
    }
    // Presses a popup button by its id, through the mouse.
    void PressButton(const char* id) {
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id, 1);
        // A fatal assertion returns from this helper only. The calling test runs on, already
        // marked as failed.
        ASSERT_NE(nullptr, b);
        // The popup is laid out from its texts, so the place to click is read from the button and
        // not written down as fixed coordinates.
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
    }

    static std::vector<int> answers;
    static int under_clicks;
    MWinButton* under_ = nullptr;
};

std::vector<int> PopupTest::answers;
int PopupTest::under_clicks;

TEST_F(PopupTest, MessageAnswersOkAndBlocksWhatLiesUnder) {
    ASSERT_EQ(1, mwin_->PopupMessage("Welcome", "The table is set. Press OK to start the game.", Answer, nullptr));
    EXPECT_EQ(1, mwin_->PopupIsOn());
    ResetLogForTest();
    // While one popup is open a second is refused with 0 and a log line, and the first stays as it
    // was. The log is reset just before, so the line found belongs to this call.
    EXPECT_EQ(0, mwin_->PopupMessage("Second", "No", Answer, nullptr));
    EXPECT_TRUE(LogContains("Popup already on"));
    // A click beside the popup reaches nothing under it.
    Click(60, 80);
    EXPECT_EQ(0, under_clicks);
    Draw();
    // The darkening layer halves what lies under the popup.
    TestSkinRGB under = TestSkinCentre(MWIN_STD_PUSH_BUTTON, 0);
    EXPECT_TRUE(PixelIs(70, 100, TestSkinRGB{under.r / 2, under.g / 2, under.b / 2}, 14));
    PressButton("OK");
    // Both calls passed the same Answer, so exactly one entry shows that the refused popup never
    // answered.
    EXPECT_EQ(std::vector<int>{1}, answers);
    EXPECT_EQ(0, mwin_->PopupIsOn());
    // The same button counts a click once the popup is gone, so the blocking ends with the popup.
    Click(60, 100);
    EXPECT_EQ(1, under_clicks);
}

TEST_F(PopupTest, QuestionsAnswerWithTheirCodes) {
    const struct {
        const char* name;
        // The four functions share one signature, so a pointer to member lets one loop run them
        // all. The call needs the brackets around mwin_->*c.open, because ->* binds more weakly
        // than a call.
        char (MWin::*open)(const char*, const char*, MWinPopupCallback, void*);
        const char* press;
        // The code follows the button's id, not its meaning in words: the "no" of a yes/no popup
        // is the button CANCEL and gives 0, while the popups with three or more buttons have a
        // separate NO that gives 2.
        int result;
    } cases[] = {
        {"OkCancel OK", &MWin::PopupOkCancel, "OK", 1},
        {"OkCancel Cancel", &MWin::PopupOkCancel, "CANCEL", 0},
        {"YesNo No", &MWin::PopupYesNo, "CANCEL", 0},
        {"YesNoCancel No", &MWin::PopupYesNoCancel, "NO", 2},
        {"YesNoCancelExtra Extra", &MWin::PopupYesNoCancelExtra, "EXTRA", 3},
    };
    for (const auto& c : cases) {
        answers.clear();
        ASSERT_EQ(1, (mwin_->*c.open)("Question", "Go on?", Answer, nullptr)) << c.name;
        PressButton(c.press);
        EXPECT_EQ(std::vector<int>{c.result}, answers) << c.name;
        // Each popup must be closed before the next turn of the loop, or the next open would be
        // refused.
        EXPECT_EQ(0, mwin_->PopupIsOn()) << c.name;
    }
    mwin_->PopupYesNoCancelExtra("Question", "All four buttons", Answer, nullptr);
    Draw();
}

TEST_F(PopupTest, KeysAnswerWhereThePopupAllowsThem) {
    mwin_->PopupOkCancel("Leave", "Leave the game?", Answer, nullptr);
    Key(ENG_KEY_ESCAPE);
    Tick();
    EXPECT_EQ(std::vector<int>{0}, answers);
    mwin_->PopupMessage("Note", "Enter closes this.", Answer, nullptr);
    Key(ENG_KEY_RETURN);
    Tick();
    // The answers are not cleared in between: 0 came from Esc on the first popup and 1 from Enter
    // on the second.
    EXPECT_EQ(std::vector<int>({0, 1}), answers);
    // A yes/no question takes neither key.
    mwin_->PopupYesNo("Sure?", "Neither key answers.", Answer, nullptr);
    Key(ENG_KEY_RETURN);
    Key(ENG_KEY_ESCAPE);
    Tick();
    EXPECT_EQ(2u, answers.size());
    EXPECT_EQ(1, mwin_->PopupIsOn());
    Draw();
}

// The answer runs after the popup closed: it may open the next one.
TEST_F(PopupTest, AnswerMayOpenTheNextPopup) {
    static MWin* gui;
    // Assigned on every run and not in the declaration, since a static's initialiser runs once and
    // would keep the GUI of an earlier run.
    gui = mwin_;
    mwin_->PopupYesNo("First", "Open another?",
                      [](MWin*, char result, void*) {
                          answers.push_back(result);
                          // This returns 1 only because the first popup is already closed. If the
                          // callback ran before the closing, the call would be refused.
                          EXPECT_EQ(1, gui->PopupMessage("Second", "Opened from the answer."));
                      },
                      nullptr);
    PressButton("OK");
    EXPECT_EQ(1, mwin_->PopupIsOn());
    Draw();
    // PopupTurnOff gives 1 when it closed a popup, hence the subtraction, and 0 when none was
    // open.
    EXPECT_EQ(0, mwin_->PopupTurnOff() - 1);
    EXPECT_EQ(0, mwin_->PopupTurnOff());
}

TEST_F(PopupTest, NextPopupSettingsApplyOnce) {
    mwin_->PopupChangeButtonTextsForNextPopup("Deal", "Wait");
    mwin_->PopupSetErrorColoursForNextPopup();
    mwin_->PopupOkCancel("Deal again", "A long message that wraps over more than one line of the box.", Answer,
                         nullptr);
    // The changed texts are set before the popup opens and used up by it; the next popup shows OK
    // again.
    EXPECT_STREQ("Deal", mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1)->GetTextP());
    Draw();
    mwin_->PopupTurnOff();
    mwin_->PopupOkCancel("Again", "Standard texts now.", Answer, nullptr);
    EXPECT_STREQ("OK", mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1)->GetTextP());
    // An empty message: no message button, the box as high as the button row.
    mwin_->PopupTurnOff();
    mwin_->PopupMessage("Title only", "", Answer, nullptr);
    // The lookup takes 0 as its last argument here, where null is the expected result. The lookups
    // that must find their button pass 1.
    EXPECT_EQ(nullptr, mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 0));
    Draw();
}

TEST_F(PopupTest, TextEntryWritesTheBufferAndAnswersOnEnter) {
    char name[12] = "Ann";
    int answered = 0;
    ASSERT_EQ(1, mwin_->PopupGetText("Player", "Your name:", name, sizeof(name), Answer, &answered));
    MWinButton* edit = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "TEXTEDIT", 1);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(1, edit->TextEditIsTextBeingEdited());
    Type("e Marie Long");
    Draw();
    Key(ENG_KEY_RETURN);
    Tick();
    EXPECT_EQ(1, answered);
    EXPECT_EQ(std::vector<int>{1}, answers);
    // The buffer of 12 holds 11 characters and the terminator. "Ann" plus the typed text would be
    // "Anne Marie Long", which is cut after the second space, the eleventh character.
    EXPECT_STREQ("Anne Marie ", name);
    // A name that fills the buffer is edited from its end; Esc ends the editing and cancels at once, the text
    // typed is kept in the buffer.
    ASSERT_EQ(1, mwin_->PopupGetText("Player", nullptr, name, sizeof(name), Answer, nullptr));
    // Removes the trailing space, leaving ten characters. Cancelling does not bring the old text
    // back, so a caller that wants it after an answer of 0 must keep its own copy.
    Key(ENG_KEY_BACKSPACE);
    Key(ENG_KEY_ESCAPE);
    Tick();
    EXPECT_EQ(std::vector<int>({1, 0}), answers);
    EXPECT_STREQ("Anne Marie", name);
}

// While the name is being edited, one click on OK takes the text and answers; one on Cancel answers no.
TEST_F(PopupTest, TextEntryAnswersWithOneClickWhileTheTextIsEdited) {
    for (const char* button : {"OK", "CANCEL"}) {
        SCOPED_TRACE(button);
        answers.clear();
        char name[12] = "";
        ASSERT_EQ(1, mwin_->PopupGetText("Room", "Its name:", name, sizeof(name), Answer, nullptr));
        // The edit line is already being edited when the popup opens, so typing needs no click
        // first.
        ASSERT_EQ(1, mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "TEXTEDIT", 1)->TextEditIsTextBeingEdited());
        Type("Tables");
        PressButton(button);
        Tick();
        // strcmp gives 0 for equal strings, so OK expects 1 and CANCEL expects 0. The buffer holds
        // the typed text in both cases.
        EXPECT_EQ(std::vector<int>{!strcmp(button, "OK") ? 1 : 0}, answers);
        EXPECT_FALSE(mwin_->PopupIsOn());
        EXPECT_STREQ("Tables", name);
    }
}

TEST_F(PopupTest, PanelChoiceAnswersOnDoubleClick) {
    static const char* kDecks[] = {"Classic", "Modern", "Large Print", "Four Colour", "Antique"};
    int chosen = 1;
    // The popup receives the address of this pointer and writes the chosen entry through it:
    // chosen starts at 1 and becomes 3 after the click.
    int* selection = &chosen;
    static std::vector<int> selected;
    selected.clear();
    ASSERT_EQ(1, mwin_->PopupPanel("Deck", "Choose a deck", 5, -1, 300, 150,
                                   [](int i, MWinButton*, void*) { return kDecks[i]; }, 1, &selection,
                                   [](MWin*, int entry, void*) { selected.push_back(entry); }, Answer, nullptr));
    MWinButton* panel = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "PANEL", 1);
    ASSERT_NE(nullptr, panel);
    _Dimension row;
    ASSERT_EQ(1, panel->PanelGetNthItemsDimension(3, &row));
    Click(row.x + 20, row.y + row.height / 2);
    EXPECT_EQ(3, chosen);
    EXPECT_EQ(std::vector<int>{3}, selected);
    Draw();
    // The double click is fed in directly and lands on row 3, where Click left the pointer. The
    // single click before it only selected the row: answers holds one entry at the end, from the
    // double click.
    mwin_->ProcessInput(ENG_INPUT_DOUBLE_CLICK, 0, 1);
    Tick();
    EXPECT_EQ(std::vector<int>{1}, answers);
}

TEST_F(PopupTest, ScriptPopupShowsFormattedText) {
    const char* rules =
        "<1>Hearts\n<0<Avoid taking hearts and the queen of spades. Each heart counts one point, the queen "
        "thirteen.\n>2>Shoot the moon: take them all.";
    ASSERT_EQ(1, mwin_->PopupScript("Rules", nullptr, rules, mwt_default_id, 360, 160, 1, 0, 0, Answer, nullptr));
    MWinScriptButton* view = mwin_->PopupGetScriptButton();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(3, view->GetNumParagraphs());
    Draw();
    // Closes the popup from code and still runs the callback with 1, the code of OK.
    mwin_->PopupTurnOffAndCallOkCB();
    EXPECT_EQ(std::vector<int>{1}, answers);
}

TEST_F(PopupTest, NoticeForTimeDrawsAndCloses) {
    ASSERT_EQ(1, mwin_->PopupNotice("Please wait", "Contacting server..."));
    Draw();
    // A notice may follow another that is still open, where PopupMessage would be refused. No Tick
    // comes between this call and the next check, so the timed notice has already closed when the
    // call returns.
    ASSERT_EQ(1, mwin_->PopupNoticeForTime("Saved", "The game was saved.", 0.02f, 0));
    EXPECT_EQ(0, mwin_->PopupIsOn());
    EXPECT_TRUE(answers.empty());
}

}  // namespace
