// The start-up dialogs on the real toolkit under Xvfb, loaded from the bundle's Resolution.ui: the display
// choices filled from a list of modes, each command of the handlers checked against the record, and both
// dialogs run for real as on a first start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngGui.h"
#include "EngMain.h"
#include "EngResModes.h"
#include "ResolutionFixture.h"
#include "Screens.h"

namespace {

using resolution_fixture::ResolutionTest;

// Four modes; 1024 x 768 has a single rate.
char FourModes(EngResModes* modes) {
    // Eight entries that differ in size or rate. The dialog lists a size once and puts its rates
    // in the second popup, so they come out as four choices.
    const EngResRawMode raw[] = {{640, 480, 32, 60},  {640, 480, 32, 75},  {800, 600, 32, 60},   {800, 600, 32, 72},
                                 {800, 600, 32, 85},  {1024, 768, 32, 60}, {1280, 1024, 32, 60}, {1280, 1024, 32, 75}};
    const EngResRawMode current = {1280, 1024, 32, 60};
    return modes->SetModesFromRawList(raw, sizeof(raw) / sizeof(raw[0]), &current);
}

// Returning 0 tells the dialog that no modes could be had.
char NoModes(EngResModes*) {
    return 0;
}

// The text shown by a popup control, or an empty string when the control has no menu.
std::string Selected(EngGuiControl* c) {
    EngGuiMenu* menu = nullptr;
    char text[64] = "";
    if (EngGuiGetPopupButtonMenu(c, &menu)) EngGuiGetPopupMenuCurrentText(menu, c, text, sizeof(text));
    return text;
}

// Every entry of a popup in its order, counted from 0; the positions are the item numbers that
// Choose takes.
std::vector<std::string> Items(EngGuiControl* c) {
    std::vector<std::string> items;
    EngGuiMenu* menu = nullptr;
    if (!EngGuiGetPopupButtonMenu(c, &menu)) return items;
    for (int i = 0; i < EngGuiGetMenuCount(menu); i++) {
        char text[64];
        EngGuiGetMenuItemString(menu, i, text, sizeof(text));
        items.push_back(text);
    }
    return items;
}

bool Enabled(EngGuiControl* c) {
    return EngGuiIsControlEnabled(c) == 1;
}

class ResolutionDialogTest : public ResolutionTest {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        // A skip inside SetUp returns from it at once and the test body does not run, so the
        // toolkit is not needed on a machine without a display.
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ResolutionTest::SetUp();
        // Has to be set before a dialog is built, since the build fills the popups from this
        // source. The fixed list makes the expected choices the same on every machine.
        ResolutionSetModeSource(FourModes);
        ResolutionSetDefaultResolution();
    }
    // Finds a control of the dialog that is now built by its four-character code and number
    // together. Codes shorter than four are filled with a space, as in "RES ", because four
    // characters are always read.
    EngGuiControl* Control(const char* sig, int id) {
        EngGuiControl* c = nullptr;
        EXPECT_EQ(1, EngGuiGetControl(ResolutionGetDialog(), ENG_FOURCC(sig[0], sig[1], sig[2], sig[3]), id, &c));
        return c;
    }
    // The person picks an item: the control changes, and its command reaches the handler.
    void Choose(const char* sig, int id, int item) { EngGuiActivateControl(Control(sig, id), item); }
    // Hands a command straight to the handler, with no control involved. The result is 1 when the
    // handler knows the command and 0 when it does not.
    char Command(const char* sig) {
        EngGuiEvent e = {ENG_GUI_EVENT_COMMAND, ENG_FOURCC(sig[0], sig[1], sig[2], sig[3])};
        return ResolutionMainEH(ResolutionGetDialog(), &e, nullptr);
    }
};

TEST_F(ResolutionDialogTest, TheChoicesShowTheRecordWithItsModeMovedToTheClosestAvailable) {
    resolution.full_width = 820;  // not a mode: 800 x 600 is the closest
    resolution.full_height = 610;
    resolution.full_refresh = 72;
    resolution.full_aa = 4;
    resolution.card_texture_quality = 9;  // out of range: Medium
    resolution.table_texture_quality = 2;
    resolution.sound_on = 0;
    // The build does more than show the record: it also corrects it, as the checks of the size
    // below show.
    ASSERT_EQ(1, ResolutionBuildDialog());

    EXPECT_EQ((std::vector<std::string>{"640 x 480 x 32", "800 x 600 x 32", "1024 x 768 x 32", "1280 x 1024 x 32"}),
              Items(Control("RES ", 13)));
    EXPECT_EQ("800 x 600 x 32", Selected(Control("RES ", 13)));
    // Only the rates of the chosen size are listed, without the 75 Hz of the other modes.
    EXPECT_EQ((std::vector<std::string>{"60 Hz", "72 Hz", "85 Hz"}), Items(Control("FREQ", 14)));
    EXPECT_EQ("72 Hz", Selected(Control("FREQ", 14)));
    // The record itself has moved from 820 x 610 to the mode shown, so starting without touching a
    // popup still uses a mode that exists.
    EXPECT_EQ(800, resolution.full_width);
    EXPECT_EQ(600, resolution.full_height);
    EXPECT_EQ((std::vector<std::string>{"Off", "Low [2x2]", "Med [4x4]", "High [8x8]"}), Items(Control("ANTI", 15)));
    // The record holds the number of samples and the popup a position: 0, 2, 4 and 8 are items 0
    // to 3.
    EXPECT_EQ("Med [4x4]", Selected(Control("ANTI", 15)));
    EXPECT_EQ("Medium", Selected(Control("CTXQ", 41)));
    EXPECT_EQ("High", Selected(Control("TTXQ", 42)));
    EXPECT_EQ("Off", Selected(Control("SOUN", 40)));
    // Item 0 is full screen and item 1 the window. Both mode popups are on because full screen is
    // chosen.
    EXPECT_EQ(0, EngGuiGetPopupControlCurrentSelection(Control("MODE", 12)));
    EXPECT_TRUE(Enabled(Control("RES ", 13)));
    EXPECT_TRUE(Enabled(Control("FREQ", 14)));
    char version[16];
    EngGuiGetStaticTextString(Control("VERS", 11), version, sizeof(version));
    EXPECT_STREQ("V 2.70", version);
    EXPECT_FALSE(LogContains("<ERROR>"));
}

TEST_F(ResolutionDialogTest, ChoicesGoStraightIntoTheRecord) {
    ASSERT_EQ(1, ResolutionBuildDialog());
    // Window: both mode popups off; full screen again: on, with the record's mode.
    Choose("MODE", 12, 1);
    EXPECT_EQ(1, resolution.windowed);
    EXPECT_FALSE(Enabled(Control("RES ", 13)));
    EXPECT_FALSE(Enabled(Control("FREQ", 14)));
    // Window and full screen each keep their own anti-aliasing, and the popup writes to the one in
    // use. Item 3 sets window_aa to 8 here and leaves full_aa at 0; after the change back, item 1
    // sets full_aa to 2.
    Choose("ANTI", 15, 3);
    EXPECT_EQ(8, resolution.window_aa);
    EXPECT_EQ(0, resolution.full_aa);
    Choose("MODE", 12, 0);
    EXPECT_EQ(0, resolution.windowed);
    EXPECT_TRUE(Enabled(Control("RES ", 13)));
    Choose("ANTI", 15, 1);
    EXPECT_EQ(2, resolution.full_aa);

    // A mode with one rate: that rate, and nothing to choose.
    Choose("RES ", 13, 2);
    EXPECT_EQ(1024, resolution.full_width);
    EXPECT_EQ(768, resolution.full_height);
    EXPECT_EQ(60, resolution.full_refresh);
    EXPECT_FALSE(Enabled(Control("FREQ", 14)));
    // A mode with several: the record's rate kept when the mode has it, else the last; then a chosen rate.
    Choose("RES ", 13, 3);
    // The rate was 60 from the mode before, and this mode has 60 too, so it stays.
    EXPECT_EQ(1280, resolution.full_width);
    EXPECT_EQ(60, resolution.full_refresh);
    EXPECT_TRUE(Enabled(Control("FREQ", 14)));
    Choose("FREQ", 14, 1);
    EXPECT_EQ(75, resolution.full_refresh);
    // The record now has 75 Hz, which 800 x 600 lacks. Its rates are 60, 72 and 85, so the last
    // one, 85, is taken, in the popup and in the record alike.
    Choose("RES ", 13, 1);
    EXPECT_EQ("85 Hz", Selected(Control("FREQ", 14)));
    EXPECT_EQ(85, resolution.full_refresh);

    Choose("SOUN", 40, 0);
    EXPECT_EQ(0, resolution.sound_on);
    // For the two texture qualities the record takes the item number as it is.
    Choose("CTXQ", 41, 3);
    EXPECT_EQ(3, resolution.card_texture_quality);
    Choose("TTXQ", 42, 0);
    EXPECT_EQ(0, resolution.table_texture_quality);
}

TEST_F(ResolutionDialogTest, HelpLinksAndUnknownCommands) {
    ASSERT_EQ(1, ResolutionBuildDialog());
    EXPECT_EQ(1, Command("AAHE"));
    EXPECT_EQ(1, Command("MUNO"));
    ASSERT_EQ(2u, AlertCapture::Alerts().size());
    EXPECT_EQ(ENG_POPUP_INFORMATION, AlertCapture::Alerts()[0].type);
    EXPECT_EQ("Anti-Aliasing", AlertCapture::Alerts()[0].title);
    // A result of 0 from find means that the text begins with these words; the rest of it is left
    // open.
    EXPECT_EQ(0u, AlertCapture::Alerts()[0].text.find("Anti-aliasing removes the jagged edges"));
    EXPECT_EQ("Music", AlertCapture::Alerts()[1].title);

    EXPECT_EQ(1, Command("HOME"));
    // The command is known, so the handler returns 1, but with no address there is nothing to
    // launch. The list below therefore holds the HOME page alone.
    EXPECT_EQ(1, Command("LK01"));  // no address for it
    EXPECT_EQ((std::vector<std::string>{"xdg-open https://www.plondervik.com/davave/index.html"}),
              AlertCapture::Launched());

    // This one is not handled either, but it is expected and so is not reported. The next one is
    // unknown and is written to the log by its four characters.
    EXPECT_EQ(0, Command("swin"));
    EXPECT_FALSE(LogContains("Unexpected command id"));
    EXPECT_EQ(0, Command("ABCD"));
    EXPECT_TRUE(LogContains("Unexpected command id: ABCD"));
    // The music choice is off for this game: its command leaves the record alone.
    resolution.music_on = 1;
    EXPECT_EQ(1, Command("MUSI"));
    EXPECT_EQ(1, resolution.music_on);
}

TEST_F(ResolutionDialogTest, WithoutModesTheDialogStillOpens) {
    ResolutionSetModeSource(NoModes);
    ASSERT_EQ(1, ResolutionBuildDialog());
    EXPECT_TRUE(LogContains("Could not get any resolution modes"));
    // The popup gets one entry that says so instead of staying empty, and the build still
    // succeeds.
    EXPECT_EQ((std::vector<std::string>{"No Resolution Modes"}), Items(Control("RES ", 13)));
    EXPECT_FALSE(Enabled(Control("FREQ", 14)));
}

TEST_F(ResolutionDialogTest, AMissingControlOrDialogFileFailsTheBuild) {
    // The music popup is not in this game's file: asking for it fails the build.
    ResolutionSetupModule(7, 0, 2.7f, 2.7f, nullptr, 0, 1, 1, 1, 1, "Resolution.ui", "License", "License.txt",
                          "Resolution", "DialogTitle.png");
    EXPECT_EQ(0, ResolutionBuildDialog());
    EXPECT_TRUE(LogContains("Could not get control [id = 50]"));
    // A failed build leaves no half-made dialog behind for others to find.
    EXPECT_EQ(nullptr, ResolutionGetDialog());
    ResolutionSetupModule(7, 0, 2.7f, 2.7f, nullptr, 0, 0, 1, 1, 1, "Missing.ui", "License", "License.txt",
                          "Resolution", "DialogTitle.png");
    EXPECT_EQ(0, ResolutionBuildDialog());
    EXPECT_TRUE(LogContains("Could not get create dialog"));
}

// Anything but acceptance counts as a refusal: closing the window or quitting without an answer
// leaves the terms due. Once accepted, the close that follows does not take the answer back.
TEST_F(ResolutionDialogTest, TheTermsHandlerRecordsTheAnswer) {
    struct Case {
        const char* name;
        std::vector<EngGuiEvent> events;
        int accepted;
        int due;
    } cases[] = {
        {"accept", {{ENG_GUI_EVENT_COMMAND, ENG_FOURCC('L', 'I', 'O', 'K')}}, 1, 0},
        {"decline", {{ENG_GUI_EVENT_COMMAND, ENG_FOURCC('L', 'I', 'N', 'O')}}, 0, 1},
        {"closed undecided", {{ENG_GUI_EVENT_WINDOW_CLOSED, 0}}, 0, 1},
        {"quit undecided", {{ENG_GUI_EVENT_COMMAND, ENG_GUI_COMMAND_QUIT}}, 0, 1},
        {"accepted, then closed",
         {{ENG_GUI_EVENT_COMMAND, ENG_FOURCC('L', 'I', 'O', 'K')}, {ENG_GUI_EVENT_WINDOW_CLOSED, 0}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer and the record outlive a round, so both are set back; otherwise the
        // acceptance of the first case would show in the next.
        ResolutionResetDialogState();
        ResolutionSetDefaultResolution();
        for (const EngGuiEvent& e : c.events) EXPECT_EQ(1, UserSelecLicenseEH(nullptr, &e, nullptr));
        EXPECT_EQ(c.accepted, ResolutionGetTermsAccepted());
        EXPECT_EQ(c.due, resolution.terms_due);
        // Two flags hold the same state and must change together.
        EXPECT_EQ(c.due, resolution.terms_due_other);
    }
    // A command of the display dialog is not for this handler: it returns 0.
    EngGuiEvent other = {ENG_GUI_EVENT_COMMAND, ENG_FOURCC('S', 'T', 'A', 'R')};
    EXPECT_EQ(0, UserSelecLicenseEH(nullptr, &other, nullptr));
}

// What the person does in each dialog once it is shown, and the screens saved on the way.
struct Person {
    Person(const char* terms, const char* display) : terms_button(terms), display_button(display) {}
    const char* terms_button;    // null: close the window
    const char* display_button;  // null: close the window
    bool choose_window = false;
    std::vector<std::string> shown;
    bool screens_saved = true;
};
// The hook and the delayed call have no argument to spare for the person, so it goes through this
// pointer. Each test sets it to a living Person before it starts the dialogs.
Person* person = nullptr;

// Plays the person's part in whichever dialog is open: notes it, saves its picture, may choose the
// window mode, then presses a button or closes it.
void Act(void* dialog_ptr) {
    EngGuiDialog* dialog = (EngGuiDialog*)dialog_ptr;
    // ResolutionGetDialog knows the display dialog only, so a dialog other than that one must be
    // the terms.
    bool terms = dialog != ResolutionGetDialog();
    person->shown.push_back(terms ? "terms" : "display");
    std::string path = TestScreenPath();
    // Puts the name of the dialog before the four characters of the file ending, so that the two
    // pictures of one test do not overwrite each other.
    path.insert(path.size() - 4, terms ? ".Terms" : ".Display");
    // The save stands on the left of && so that it is done even after an earlier one failed; the
    // other way round, one failure would skip all later pictures.
    person->screens_saved = SaveXWindowPngWhenDrawn(EngGuiGetNativeWindow(dialog), path, EngGuiFlush) && person->screens_saved;
    if (!terms && person->choose_window) {
        EngGuiControl* mode = nullptr;
        EngGuiGetControl(dialog, ENG_FOURCC('M', 'O', 'D', 'E'), 12, &mode);
        EngGuiActivateControl(mode, 1);
    }
    const char* button = terms ? person->terms_button : person->display_button;
    if (!button) {
        EngGuiRequestClose(dialog);
        return;
    }
    EngGuiControl* c = nullptr;
    // Only the start button, "STAR", has a number, 14, and can be pressed as a control. 0 marks
    // the others.
    int id = button[0] == 'S' ? 14 : 0;
    if (id) {
        EngGuiGetControl(dialog, ENG_FOURCC(button[0], button[1], button[2], button[3]), id, &c);
        EngGuiActivateControl(c, 0);
    } else {
        // Buttons without a number are reached through their command, as a click sends it.
        EngGuiEvent e = {ENG_GUI_EVENT_COMMAND, ENG_FOURCC(button[0], button[1], button[2], button[3])};
        (terms ? UserSelecLicenseEH : ResolutionMainEH)(dialog, &e, nullptr);
    }
}

// The hook only arranges for Act to be called later. Acting here would press buttons while the
// dialog is still being opened.
void OnShown(EngGuiDialog* dialog, char) {
    EngGuiCallLater(30, Act, dialog);
}

TEST_F(ResolutionDialogTest, AFirstStartShowsTheTermsThenTheDisplayDialogAndStartWritesTheRecord) {
    Person p("LIOK", "STAR");
    // The default is full screen, so byte 20 of the file below can be 1 only if this choice got
    // there.
    p.choose_window = true;
    person = &p;
    ResolutionSetDialogShownHook(OnShown);
    // Returns once both dialogs are done; what the person does in them comes through the hook.
    ASSERT_EQ(1, ResolutionDoDialog());
    EXPECT_EQ((std::vector<std::string>{"terms", "display"}), p.shown);
    EXPECT_TRUE(p.screens_saved);
    EXPECT_EQ(1, ResolutionGetTermsAccepted());
    std::string b = ReadWholeFile(FilePath());
    ASSERT_EQ(412u, b.size());
    EXPECT_EQ(1, b[20]) << "the chosen window mode";
    EXPECT_EQ(0, b[141]);
    EXPECT_EQ(0, b[142]) << "the accepted terms";
    // Starting also passes the chosen mode on to the main window, not just to the file.
    EXPECT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(nullptr, ResolutionGetDialog());

    // The next start: terms no longer due, the display dialog alone.
    Person again(nullptr, "STAR");
    person = &again;
    ASSERT_EQ(1, ResolutionDoDialog());
    EXPECT_EQ((std::vector<std::string>{"display"}), again.shown);
}

// The start ends with -1 and no file for each way out but the start button. Where only the terms
// are expected, the "STAR" for the second dialog is never used.
TEST_F(ResolutionDialogTest, DecliningOrClosingEndsTheStartAndWritesNothing) {
    struct Case {
        const char* name;
        const char* terms_button;
        const char* display_button;
        std::vector<std::string> shown;
    } cases[] = {
        {"decline", "LINO", "STAR", {"terms"}},
        {"close the terms", nullptr, "STAR", {"terms"}},
        {"close the display dialog", "LIOK", nullptr, {"terms", "display"}},
        {"quit", "LIOK", "DONE", {"terms", "display"}},
    };
    ResolutionSetDialogShownHook(OnShown);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth case sees the terms again though the third accepted them: an acceptance does
        // not last when the start ends without writing the record.
        Person p(c.terms_button, c.display_button);
        person = &p;
        EXPECT_EQ(-1, ResolutionDoDialog());
        EXPECT_EQ(c.shown, p.shown);
        EXPECT_NE(0, access(FilePath().c_str(), F_OK)) << "the record was written";
    }
}

TEST_F(ResolutionDialogTest, WithoutTheTermsTextTheDisplayDialogComesAlone) {
    // The same set-up with a text file that does not exist. The missing text is logged and the
    // terms are passed over, but the start goes on.
    ResolutionSetupModule(7, 0, 2.7f, 2.7f, nullptr, 0, 0, 1, 1, 1, "Resolution.ui", "License", "NoTerms.txt",
                          "Resolution", "DialogTitle.png");
    Person p("LIOK", "STAR");
    person = &p;
    ResolutionSetDialogShownHook(OnShown);
    ASSERT_EQ(1, ResolutionDoDialog());
    EXPECT_EQ((std::vector<std::string>{"display"}), p.shown);
    EXPECT_TRUE(LogContains("Could not open file <NoTerms.txt>"));
    // -1 means never answered, apart from 0 for declined and 1 for accepted.
    EXPECT_EQ(-1, ResolutionGetTermsAccepted());
    std::string b = ReadWholeFile(FilePath());
    ASSERT_EQ(412u, b.size());
    EXPECT_EQ(1, b[142]) << "still due";
}

}  // namespace
