// KeysControl.cpp: the Keys page: its fixed table of actions and keys, and K or Done to leave it.
#include "KeysControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "HelpControl.h"
#include "MWinButton.h"
#include "MWinWindow.h"

namespace {

// Shows a fixed two-column list of keys and what they do; nothing on it is bound to an option.
// Each action and its key are separate controls that share only their y value. StartingCB fades
// the action texts and places the page, while TickCB and ButtonsCallback both leave through
// HelpDoneCB.
enum { KEY_K = 75 };

#define ACTION(id, text, y)                                                                                   \
    OPTIONS_CONTROL(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", text, nullptr, 169, y, 154.4f, 21.47f, 1, 1.1f, \
                    MWIN_ALIGN_RIGHT)
// Actions are right-aligned and end at 169 + 154.4 = 323.4; keys are left-aligned from 331.49,
// which leaves a gap of about 8 between the columns. A new row needs an ACTION and a KEY with the
// same y, about 23.75 below the last.
#define KEY(id, text, y)                                                                                     \
    OPTIONS_CONTROL(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", text, nullptr, 331.49f, y, 142.59f, 21.47f, 1, \
                    1.1f, MWIN_ALIGN_LEFT)

const UserScreensControl kControls[] = {
    OPTIONS_CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 150, 89, 341, 261.76f, 1, 1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Note", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE",
                    "The following keys can be used while playing a game:", "Keys_Note", 157.5f, 92, 325, 18, 0.9f,
                    0.95f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("TextBg", MWIN_BUTTON_PUSH, "Back2", "", nullptr, 159, 111, 323, 233.76f, 0.9f, 0.95f,
                    MWIN_ALIGN_CENTRE),
    ACTION("MainOptions", "Show Options", 122.8f),
    ACTION("Cameras2", "Select Camera", 146.54f),
    ACTION("Boards2", "Select Board", 170.29f),
    ACTION("EditBoard", "Edit Created Board", 194.03f),
    ACTION("EditDeck", "Edit Created Card Deck", 217.78f),
    ACTION("MainMenu", "Main Menu", 241.52f),
    ACTION("Fullscreen", "Toggle Fullscreen Mode", 265.27f),
    ACTION("Pause", "Pause", 289.01f),
    ACTION("HowToPlay", "How to Play", 312.76f),
    OPTIONS_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "KEYS", "Keys_Title", 150, 53, 341, 36, 1.3f, 1.4f,
                    MWIN_ALIGN_CENTRE),
    KEY("MainOptionsKey", "O", 122.8f),
    KEY("Cameras2Key", "Number Keys", 146.54f),
    KEY("Boards2Key", "Control + Number Keys", 170.29f),
    KEY("EditBoardKey", "Shift + B", 194.03f),
    KEY("EditDeckKey", "Shift + D", 217.78f),
    KEY("MainMenuKey", "Escape", 241.52f),
    KEY("FullscreenKey", "Control + F or F11", 265.27f),
    KEY("PauseKey", "P", 289.01f),
    KEY("HowToPlayKey", "F1", 312.76f),
    OPTIONS_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 264, 351.22f, 112,
                    28, 1, 1.1f, MWIN_ALIGN_CENTRE),
};

// Only the controls named here are faded, so a new action must be added to this list as well. The
// key names are left out and keep their own colour.
const char* const kActions[] = {"MainOptions", "Cameras2", "Boards2", "EditBoard", "EditDeck", "MainMenu",
                                "Fullscreen", "Pause", "HowToPlay", "Note"};

}  // namespace

KeysCC::KeysCC(MWinScreens* screens)
    : OptionsPageCC(screens, "Keys", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))) {}

void KeysCC::StartingCB(void*) {
    if (!m_window) return;
    for (const char* id : kActions) {
        if (MWinButton* b = Button(id)) {
            // strcmp gives 0 for a match, so "Note" gets alpha 0.61 and the rest, such as "Pause",
            // get 0.571.
            b->SetColour(1, 1, 1, strcmp(id, "Note") ? 0.571f : 0.61f);
        }
    }
    // A control missing from the page leaves the page without it; the keys stay readable.
    if (!Button("Bg") || !Button("Done")) DebugErrorAlt(__PRETTY_FUNCTION__, "Keys page without its Bg or Done");
    MoveButtons("Bg", "Title", "Done");
}

void KeysCC::TickCB() {
    // The cast matters where char is signed: a stored 0x80 would read as -128 and fail the test.
    // Values 0 and 1 do not leave the page.
    if ((unsigned char)eng_key_down[KEY_K] >= 2) {
        // Cleared before leaving, so one press acts once.
        eng_key_down[KEY_K] = 0;
        HelpDoneCB(TheGame());
    }
}

char KeysCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    // The null test comes first because GetID is called on the button.
    if (!button || strcmp(button->GetID(), "Done")) return 0;
    HelpDoneCB(TheGame());
    return 1;
}
