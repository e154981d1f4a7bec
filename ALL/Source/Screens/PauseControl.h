// PauseControl.h: the pause screen 'PAUS': the table stays in sight behind a box reading "GAME PAUSED" and a
// button that resumes play.
#pragma once

#include "GameScreenCC.h"

class PauseCC final : public GameScreenCC {
public:
    explicit PauseCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void*) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

private:
    char AddControls(int layout) override;

    MWinButton* m_done;
    MWinButton* m_box;
};
