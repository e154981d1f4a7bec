// DisplayControl.h: the Display options page 'DISP': the play-time box and its format, the clock, the corner
// buttons, the battery indicator and the players' pictures at the table.
#pragma once

#include "OptionsPage.h"

class Game;

// Places the battery indicator from the player's options and has the game read the battery at its next tick.
void DisplayApplyBatteryOptions(Game* game);

class DisplayCC final : public OptionsPageCC {
public:
    explicit DisplayCC(MWinScreens* screens);

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    // Applies the battery options to the indicator's drawing settings.
    void ShowBatteryCB(MWinButtonCallbackInfo* info, char flag);
    // Test seam: the auto-hide hint counts as not yet shown in this run.
    static void ForgetHintShownForTest() { s_hint_shown = 0; }

private:
    // With reload 1 the seat pictures are made again as the option now says; then the own-picture row's state.
    void ShowPicsCB(char reload);
    void HideMenuCB();
    void UpdateFlashText();

    static char s_hint_shown;
};
