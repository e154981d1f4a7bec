// StartupControl.h: the Startup options page 'STAR': whether the last player is loaded at once, and whether the
// display-settings window opens at the next start.
#pragma once

#include "OptionsPage.h"

class StartupCC final : public OptionsPageCC {
public:
    explicit StartupCC(MWinScreens* screens);

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
};
