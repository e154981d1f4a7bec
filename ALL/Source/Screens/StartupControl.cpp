// StartupControl.cpp: the Startup options page: the player option, and the display-settings byte it writes to
// "Resolution.dat" at once.
#include "StartupControl.h"

#include <cstring>

#include "EngLanguages.h"
#include "Game.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "Resolution.h"
#include "UserInfo.h"

namespace {

// Builds an options page from a fixed table of controls and ties its two choices straight to the
// variables they change. One choice edits the user's options and the other edits the global
// display settings, so the two are stored by different routes. StartingCB does the binding when
// the page opens, and ButtonsCallback then handles the help popup, the save and the two ways out.
// Controls are found by the ID strings in this table, so an ID changed here must change in both
// methods too.
const UserScreensControl kControls[] = {
    OPTIONS_CONTROL("Title", MWIN_BUTTON_STATIC, "Back1", "STARTUP OPTIONS", "Startup_Title", 101, 137, 438, 36,
                    1.3f, 1.4f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Bg", MWIN_BUTTON_STATIC, "Back1", "", nullptr, 101, 173, 438, 83, 1, 1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("AlwaysStartText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Always Start With Current Player",
                    nullptr, 108.14f, 185, 239.86f, 25, 1, 1.1f, MWIN_ALIGN_RIGHT),
    OPTIONS_CONTROL("AlwaysStart", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", " ", nullptr, 352, 185, 154, 25, 1,
                    1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("AlwaysStartInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "?", nullptr, 510, 185, 19, 25, 1,
                    1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("ShowResWinText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Startup Window", nullptr, 108.14f, 216,
                    239.86f, 25, 1, 1.1f, MWIN_ALIGN_RIGHT),
    OPTIONS_CONTROL("ShowResWin", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", " ", nullptr, 352, 216, 178, 25, 1,
                    1.1f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 264, 256, 112, 30,
                    1, 1.1f, MWIN_ALIGN_CENTRE),
};

// The order has to agree with the language list named beside it in BindChoice, here
// "Common_NoYesList".
const char* const kNoYes[] = {"No", "Yes"};
const char* const kOffOn[] = {"Off", "On"};

}  // namespace

StartupCC::StartupCC(MWinScreens* screens)
    : OptionsPageCC(screens, "Startup", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))) {}

// Without user options or a window nothing is bound, and the page does no further setup.
void StartupCC::StartingCB(void*) {
    UserOptions* o = Options();
    if (!o || !m_window) return;
    BindChoice("AlwaysStart", &o->always_load, "Common_NoYesList", 2, kNoYes);
    // This variable is global and not part of the user's options, which is why its button needs a
    // save of its own in ButtonsCallback.
    BindChoice("ShowResWin", &resolution.show_dialog, "Common_OffOnList", 2, kOffOn);
    MoveButtons("Bg", "Title", "Done");
}

char StartupCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    const char* id = button->GetID();
    if (!strcmp(id, "AlwaysStartInfo")) {
        if (m_mwin) {
            m_mwin->PopupMessage(
                EngLanguagesGetStringIfExists("Startup_AlwaysStartWithCurrentPlayer", "Always Start With Player"),
                EngLanguagesGetStringIfExists("Startup_AlwaysStartWithCurrentPlayerMessage", ""));
        }
    } else if (!strcmp(id, "ShowResWin")) {
        // The choice is kept even when the program ends without anything else saving.
        ResolutionSaveSettings();
    } else if (!strcmp(id, "Done")) {
        HelpDoneCB(TheGame());
    } else if (m_window && button == m_window->GetHideButton()) {
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
    } else {
        // "AlwaysStart" ends up here as well: its choice is bound to the option, so a click needs
        // no further work.
        return 0;
    }
    return 1;
}
