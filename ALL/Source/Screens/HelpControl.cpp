// HelpControl.cpp: the how-to-play screen and the shared Done of the screens over the table.
#include "HelpControl.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScriptButton.h"
#include "MWinWindow.h"

namespace {

// Shows the rules text in a scrolling control and holds the common way back to the table. The Back
// button returns to the previous screen if there is one; otherwise HelpDoneCB ends the screens and
// resumes play.
const GameScreenWindow kWindow = {30, 450, "Plondervik' Davave - How To Play", nullptr, nullptr};

}  // namespace

HelpCC::HelpCC(MWinScreens* screens) : GameScreenCC(screens, "Help", &kWindow) {
    // The control pointers have no initialisers, so they are cleared here before anything tests
    // them.
    RemoveVars();
}

void HelpCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    m_bg = nullptr;
    m_script = nullptr;
}

char HelpCC::AddControls(int) {
    // The table takes the address of an MWinButton pointer, so the script control is received in a
    // local and cast afterwards. The cast relies on its MWIN_BUTTON_SCRIPT type.
    MWinButton* script = nullptr;
    const UserScreensControl controls[] = {
        {&m_bg, "ScriptBg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, GAME_SCREEN_AT(15.72f, 5, 608.56f, 440), 1, 1.1f,
         MWIN_ALIGN_LEFT},
        {&script, "Script", MWIN_BUTTON_SCRIPT, mwt_none_id, "", nullptr, GAME_SCREEN_AT(19.72f, 10, 600.56f, 430), 1,
         1.1f, MWIN_ALIGN_LEFT},
    };
    const char ok = AddControlsFromTable(controls, 2, ENG_LAYOUT_NORMAL);
    m_script = (MWinScriptButton*)script;
    return ok;
}

void HelpCC::StartingCB(void*) {
    if (!m_script) return;
    m_script->SetStyle(2, 0.65f, 1, 0.9f, 1, 0.8f);
    m_script->SetTextColours(0.65f, 0.79f, 0.7f, 0.9f);
    m_script->SetTextPointer(help_text);
}

char HelpCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!IsBackButton(button)) return 0;
    // Opened straight over the table there is no screen to go back to: play goes on instead.
    Game* game = GetGame();
    if (game && m_mwin && !m_mwin->GetPreviousScreen()) {
        HelpDoneCB(game);
        return 1;
    }
    GoBack();
    return 1;
}

void HelpDoneCB(Game* game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (!game || game->GetMode() == GAME_MODE_MENUS) return;
    // Clearing the Escape flag keeps a press made on the screens from being read again at the
    // table.
    eng_key_down[ENG_KEY_ESCAPE] = 0;
    if (game->GetMWin()) game->GetMWin()->EndScreens(0);
    game->SetMode(GAME_MODE_TABLE);
}
