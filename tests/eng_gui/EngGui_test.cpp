// Native dialogs on the real toolkit under Xvfb: a window loaded from an interface file the test writes, its
// controls found and used, the commands they send, and the dialog run in its own event loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngGui.h"
#include "LogCapture.h"
#include "Screens.h"
#include "TempHome.h"

namespace {

// Each test loads this GTK Builder window through the fixture and works its controls through the
// EngGui calls. A widget's id holds what a lookup asks for: a four-character signature, a colon
// and a number, so 'STAR' with 7 finds STAR:7. Events reach Recorder::Handler, which appends them
// to a list the test compares afterwards; calls made by the program itself are expected to add
// nothing there. Work that must happen while a dialog's loop runs is queued beforehand with
// EngGuiCallLater, because the running call does not return until the loop ends.
const char kUi[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<interface>
  <requires lib="gtk+" version="3.20"/>
  <object class="GtkWindow" id="Test">
    <property name="title">Test dialog</property>
    <child>
      <object class="GtkBox">
        <property name="visible">True</property>
        <property name="orientation">vertical</property>
        <property name="spacing">6</property>
        <property name="margin">12</property>
        <child><object class="GtkLabel" id="TEXT:1"><property name="visible">True</property>
          <property name="label">Static</property></object></child>
        <child><object class="GtkEntry" id="EDIT:2"><property name="visible">True</property></object></child>
        <child><object class="GtkComboBoxText" id="POPU:3"><property name="visible">True</property></object></child>
        <child>
          <object class="GtkBox" id="MODE:4">
            <property name="visible">True</property>
            <child><object class="GtkRadioButton" id="MODE:4:0"><property name="visible">True</property>
              <property name="label">First</property></object></child>
            <child><object class="GtkRadioButton" id="MODE:4:1"><property name="visible">True</property>
              <property name="label">Second</property><property name="group">MODE:4:0</property></object></child>
          </object>
        </child>
        <child><object class="GtkCheckButton" id="CHEK:5"><property name="visible">True</property>
          <property name="label">Check</property></object></child>
        <child><object class="GtkScrolledWindow"><property name="visible">True</property>
          <property name="min-content-height">60</property>
          <child><object class="GtkTextView" id="LITX:6"><property name="visible">True</property></object></child>
        </object></child>
        <child><object class="GtkButton" id="DONE:8"><property name="visible">True</property>
          <property name="label">Done</property></object></child>
        <child><object class="GtkButton" id="STAR:7"><property name="visible">True</property>
          <property name="label">Start</property></object></child>
      </object>
    </child>
  </object>
</interface>
)";

// Unpacks from the highest byte down, each cast keeping the low eight bits: for 0x53544152 the
// shift by 24 gives 0x53 'S', the shift by 16 gives 0x5354, cut to 0x54 'T', then 'A' and 'R'.
std::string FourCC(EngUInt32 c) {
    return std::string{(char)(c >> 24), (char)(c >> 16), (char)(c >> 8), (char)c};
}

// Records the events the dialog's handler receives; 'DONE' and a close request end the loop.
struct Recorder {
    // Kept in order of arrival, so comparing the whole list also catches repeated or misplaced
    // events.
    std::vector<std::string> events;
    // Static, so it can be passed as a plain function pointer; the recorder arrives as the context
    // given at load. It is used unchecked, so a dialog that can send events must be loaded with a
    // recorder.
    static char Handler(EngGuiDialog* dialog, const EngGuiEvent* event, void* context) {
        Recorder* r = (Recorder*)context;
        // A close request is told by its kind and returns here, so the command is read for other
        // events only.
        if (event->kind == ENG_GUI_EVENT_WINDOW_CLOSED) {
            r->events.push_back("closed");
            EngGuiEndDialogLoop(dialog);
            return 1;
        }
        r->events.push_back(FourCC(event->command));
        // Recorded before the loop is ended, so the list already holds "DONE" when the run
        // returns.
        if (event->command == ENG_FOURCC('D', 'O', 'N', 'E')) EngGuiEndDialogLoop(dialog);
        return 1;
    }
};

class EngGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        // A skip leaves SetUp here, yet TearDown still runs; that is why it checks for a null
        // dialog and an empty directory name.
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ResetLogForTest();
        m_dir = MakeTempDir("gui");
        m_file = m_dir + "/Test.ui";
        WriteWholeFile(m_file, kUi);
    }
    void TearDown() override {
        if (m_dialog) EngGuiDestroyDialog(&m_dialog);
        if (!m_dir.empty()) RemoveTree(m_dir);
    }
    // The signature must have at least four characters, as four are read without a check.
    EngGuiControl* Control(const char* sig, int id) {
        EngGuiControl* c = nullptr;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failed lookup the test goes on with whatever c holds.
        EXPECT_EQ(1, EngGuiGetControl(m_dialog, ENG_FOURCC(sig[0], sig[1], sig[2], sig[3]), id, &c)) << sig;
        return c;
    }
    std::string m_dir, m_file;
    EngGuiDialog* m_dialog = nullptr;
    // Dialogs keep its address as their context. TearDown destroys the dialog while this member
    // still exists.
    Recorder m_recorder;
};

TEST_F(EngGuiTest, ControlsAreFoundBySignatureAndIdAndAMissingOneIsReported) {
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    ASSERT_NE(nullptr, m_dialog);
    EXPECT_NE(nullptr, Control("TEXT", 1));
    EXPECT_NE(nullptr, Control("STAR", 7));
    // Starts as a non-null dummy, so the null check below proves that a failed lookup clears the
    // pointer.
    EngGuiControl* c = (EngGuiControl*)1;
    EXPECT_EQ(0, EngGuiGetControl(m_dialog, ENG_FOURCC('S', 'T', 'A', 'R'), 99, &c));
    EXPECT_EQ(nullptr, c);
    EXPECT_TRUE(LogContains("Could not get control [id = 99]"));
    EXPECT_EQ(0, EngGuiGetControl(nullptr, ENG_FOURCC('S', 'T', 'A', 'R'), 7, &c));

    // Loading again into the same pointer warns and replaces it.
    EngGuiDialog* first = m_dialog;
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    EXPECT_TRUE(LogContains("Warning - parameters not null"));
    EXPECT_NE(first, m_dialog);
    // The second load overwrote m_dialog without destroying the old window, so this copy is what
    // still reaches it.
    EngGuiDestroyDialog(&first);

    // Two separate failures: a file that is absent, and a good file with no window of the asked
    // name.
    struct Bad {
        const char* file;
        const char* window;
        const char* message;
    } bad[] = {{"missing.ui", "Test", "Could not load NIB <missing.ui>"},
               {m_file.c_str(), "Nothing", "CreateWindowFromNib() failed"}};
    for (const Bad& b : bad) {
        EngGuiDialog* d = nullptr;
        EXPECT_EQ(0, EngGuiLoadDialogFromNib(b.file, b.window, Recorder::Handler, nullptr, 0, &d)) << b.message;
        EXPECT_EQ(nullptr, d);
        EXPECT_TRUE(LogContains(b.message)) << b.message;
    }
    EngGuiDestroyDialog(nullptr);
    EXPECT_TRUE(LogContains("EngGuiDestroyDialog"));
}

TEST_F(EngGuiTest, TextsRoundTripInLatin1AndAreCutToTheBuffer) {
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    // One byte per accented letter, while GTK holds UTF-8, so the text is converted on the way in
    // and out. Each hex escape is followed by a character that is not a hex digit, which would
    // otherwise be read as part of it.
    const char latin1[] = "Caf\xE9 \xE0 la cr\xE8me \xA9";
    for (const char* sig : {"TEXT", "EDIT", "LITX"}) {
        SCOPED_TRACE(sig);
        // Gives the number belonging to the signature: TEXT 1, EDIT 2, LITX 6, which are a label,
        // an entry and a text view.
        EngGuiControl* c = Control(sig, sig[0] == 'T' ? 1 : sig[0] == 'E' ? 2 : 6);
        EngGuiSetStaticTextString(c, latin1);
        char buf[64];
        EXPECT_EQ(1, EngGuiGetStaticTextString(c, buf, sizeof(buf)));
        EXPECT_STREQ(latin1, buf);
        // Room for four characters and the terminator. The accented letter still fits, so the
        // limit counts Latin-1 bytes; in UTF-8 it would need two. The -1 tells of the cut.
        char small[5];
        EXPECT_EQ(-1, EngGuiGetStaticTextString(c, small, sizeof(small)));
        EXPECT_STREQ("Caf\xE9", small);
        EXPECT_EQ(0, EngGuiGetStaticTextString(c, nullptr, 5));
    }
    EngGuiControl* edit = Control("EDIT", 2);
    EngGuiSetEditableTextInt(edit, -42);
    EXPECT_EQ(-42, EngGuiGetEditableTextInt(edit));
    EXPECT_EQ(-1, EngGuiGetEditableTextInt(nullptr));
    EXPECT_TRUE(m_recorder.events.empty()) << "changes made by the program sent commands";
}

TEST_F(EngGuiTest, PopupsAndChoicesCountFromZero) {
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    EngGuiControl* popup = Control("POPU", 3);
    EngGuiMenu* menu = nullptr;
    ASSERT_EQ(1, EngGuiGetPopupButtonMenu(popup, &menu));
    EXPECT_EQ(0, EngGuiGetPopupButtonMenu(Control("TEXT", 1), &menu));
    EXPECT_TRUE(LogContains("Could not get popup menu"));
    // The refused call above was given the same variable, so the menu is fetched again before use.
    ASSERT_EQ(1, EngGuiGetPopupButtonMenu(popup, &menu));

    // An empty popup selects nothing after a sync.
    EXPECT_EQ(0, EngGuiSyncPopupButtonToMenu(popup));
    EXPECT_EQ(-1, EngGuiGetPopupControlCurrentSelection(popup));
    EXPECT_EQ(-1, EngGuiSyncPopupButtonToMenu(nullptr));

    for (const char* item : {"640 x 480 x 32", "800 x 600 x 32", "1024 x 768 x 32"}) EngGuiAddStringToMenu(menu, item);
    EXPECT_EQ(3, EngGuiGetMenuCount(menu));
    // Syncing a filled popup selects its first item, where the empty one stayed at -1.
    EngGuiSyncPopupButtonToMenu(popup);
    EXPECT_EQ(0, EngGuiGetPopupControlCurrentSelection(popup));
    EngGuiSetPopupControlCurrentSelection(popup, 2);
    EXPECT_EQ(2, EngGuiGetPopupControlCurrentSelection(popup));
    char buf[32];
    EngGuiGetPopupMenuCurrentText(menu, popup, buf, sizeof(buf));
    EXPECT_STREQ("1024 x 768 x 32", buf);
    // Menu items are set counting from 1.
    EngGuiSetMenuItemText(menu, 1, "Off");
    // Reading counts from 0, so the item set as 1 comes back as 0.
    EngGuiGetMenuItemString(menu, 0, buf, sizeof(buf));
    EXPECT_STREQ("Off", buf);
    // The items are 0 to 2, so 3 is one past the end; the buffer is emptied rather than left
    // holding "Off".
    EngGuiGetMenuItemString(menu, 3, buf, sizeof(buf));
    EXPECT_STREQ("", buf);
    EngGuiResetMenu(menu);
    EXPECT_EQ(0, EngGuiGetMenuCount(menu));

    EngGuiControl* mode = Control("MODE", 4);
    // GTK makes the first button of a radio group active, so the choice is 0 before anything is
    // set.
    EXPECT_EQ(0, EngGuiGetPopupControlCurrentSelection(mode));
    EngGuiSetPopupControlCurrentSelection(mode, 1);
    EXPECT_EQ(1, EngGuiGetPopupControlCurrentSelection(mode));
    EngGuiSetRadioControlEntryTextString(mode, 1, "Window");
    // Entries count from 0 and the group has only 0 and 1, so 2 is refused with a log line.
    EngGuiSetRadioControlEntryTextString(mode, 2, "None");
    EXPECT_TRUE(LogContains("Could not get radio sub control."));

    EngGuiControl* check = Control("CHEK", 5);
    EngGuiCheckButton(check, 1);
    EXPECT_EQ(1, EngGuiIsButtonChecked(check));
    EngGuiCheckButton(check, 0);
    EXPECT_EQ(0, EngGuiIsButtonChecked(check));
    EXPECT_EQ(-1, EngGuiGetPopupControlCurrentSelection(nullptr));
    EXPECT_TRUE(m_recorder.events.empty()) << "changes made by the program sent commands";
}

TEST_F(EngGuiTest, ThePersonsActionsSendTheirCommands) {
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    EngGuiMenu* menu = nullptr;
    EngGuiControl* popup = Control("POPU", 3);
    ASSERT_EQ(1, EngGuiGetPopupButtonMenu(popup, &menu));
    EngGuiAddStringToMenu(menu, "Off");
    EngGuiAddStringToMenu(menu, "On");
    // Selecting 0 first makes the later activation with 1 a real change of the popup.
    EngGuiSetPopupControlCurrentSelection(popup, 0);

    EngGuiActivateControl(Control("STAR", 7), 0);
    EngGuiActivateControl(popup, 1);
    EngGuiActivateControl(Control("MODE", 4), 1);  // chosen: one command, not one per button
    EngGuiActivateControl(Control("CHEK", 5), 0);
    // A close request needs a window on the screen.
    EngGuiShowWindow(m_dialog);
    // Lets the window reach the screen before the close request; the second flush delivers the
    // request to the handler.
    EngGuiFlush();
    EngGuiRequestClose(m_dialog);
    EngGuiFlush();
    std::vector<std::string> expected = {"STAR", "POPU", "MODE", "CHEK", "closed"};
    EXPECT_EQ(expected, m_recorder.events);
    EXPECT_EQ(1, EngGuiGetPopupControlCurrentSelection(Control("MODE", 4)));
}

struct LoopScript {
    // Points at the test's variable, not at the dialog, because in the second run the dialog does
    // not exist yet when the script is queued.
    EngGuiDialog** dialog;
    bool saved = false;
};

TEST_F(EngGuiTest, ADialogRunsUntilItsHandlerEndsTheLoop) {
    // Modal and kept afterwards; the close request ends it.
    ASSERT_EQ(1, EngGuiLoadDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, 0, &m_dialog));
    LoopScript script = {&m_dialog};
    EngGuiCallLater(
        50,
        [](void* c) {
            LoopScript* s = (LoopScript*)c;
            // The picture comes first, since the close request leads the handler to end the loop.
            s->saved = SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(*s->dialog), TestScreenPath(), EngGuiFlush);
            EngGuiRequestClose(*s->dialog);
        },
        &script);
    ASSERT_EQ(1, EngGuiDoDialog(&m_dialog, 1, 0));
    EXPECT_TRUE(script.saved);
    ASSERT_NE(nullptr, m_dialog);
    EXPECT_EQ(std::vector<std::string>{"closed"}, m_recorder.events);
    // Leaves the pointer null for the next load, which warns when given one that is not.
    EngGuiDestroyDialog(&m_dialog);

    // Loaded and run in one call: the Done button ends the loop and the dialog is gone afterwards.
    m_recorder.events.clear();
    LoopScript press = {&m_dialog};
    EngGuiCallLater(
        20,
        [](void* c) {
            EngGuiControl* done = nullptr;
            // Reads the dialog when the call fires; by then the load inside the run below has
            // filled m_dialog.
            EngGuiGetControl(*((LoopScript*)c)->dialog, ENG_FOURCC('D', 'O', 'N', 'E'), 8, &done);
            EngGuiActivateControl(done, 0);
        },
        &press);
    ASSERT_EQ(1, EngGuiLoadAndRunDialogFromNib(m_file.c_str(), "Test", Recorder::Handler, &m_recorder, &m_dialog));
    EXPECT_EQ(nullptr, m_dialog);
    EXPECT_EQ(std::vector<std::string>{"DONE"}, m_recorder.events);

    EXPECT_EQ(0, EngGuiDoDialog(nullptr, 0, 0));
    EXPECT_TRUE(LogContains("EngGuiDoDialog"));
}

}  // namespace
