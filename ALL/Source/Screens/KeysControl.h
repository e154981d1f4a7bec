// KeysControl.h: the Keys page 'KEYS': the keys that work while a game is played, as a table of action and key.
#pragma once

#include "OptionsPage.h"

class KeysCC final : public OptionsPageCC {
public:
    explicit KeysCC(MWinScreens* screens);

    void StartingCB(void* param) override;
    // K leaves the page like Done.
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
};
