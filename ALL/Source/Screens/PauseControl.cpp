// PauseControl.cpp: the pause screen.
#include "PauseControl.h"

#include "HelpControl.h"

PauseCC::PauseCC(MWinScreens* screens) : GameScreenCC(screens, "Pause", &kGameScreenFullWindow) {
    RemoveVars();
}

void PauseCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    m_done = m_box = nullptr;
}

char PauseCC::AddControls(int) {
    // "Resume" sits under the box's frame, which the box's texture draws 4 units below the box itself. Both stand
    // high enough to leave the table's status box (from y 325) in sight: it says what the paused table waits for.
    const UserScreensControl controls[] = {
        {&m_done, "Done", MWIN_BUTTON_PUSH, mwt_default_id, "Resume", nullptr, GAME_SCREEN_AT(264, 282, 112, 30), 1,
         1.1f, MWIN_ALIGN_CENTRE},
        {&m_box, "Bg", MWIN_BUTTON_PUSH, "Back1", "GAME PAUSED", nullptr, GAME_SCREEN_AT(167, 150, 306, 124), 1, 1.1f,
         MWIN_ALIGN_CENTRE},
    };
    return AddControlsFromTable(controls, 2, ENG_LAYOUT_NORMAL);
}

char PauseCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button || button != m_done) return 0;
    HelpDoneCB(GetGame());
    return 1;
}
