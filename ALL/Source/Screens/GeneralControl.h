// GeneralControl.h: the General options page 'GENL': card and game sounds with their volumes, and how the
// table's effects are given.
#pragma once

#include "OptionsPage.h"

class GeneralCC final : public OptionsPageCC {
public:
    explicit GeneralCC(MWinScreens* screens);

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    // Hands the sound choices to the game; with an info it then leaves through the shared Done.
    void DoneCB(MWinButtonCallbackInfo* info);
    // Hands the sound choices to the game, then goes back to the previous screen.
    void Done2CB();

private:
    void ApplySounds();
};
