// CountryControl.h: the country screen 'uCTY': the country table as a scrolling list with the flags beside its
// rows, the locale's country chosen at the start.
#pragma once

#include "Countries.h"
#include "UserScreens.h"

// The code chosen on the country screen, read by the new-player screen ("" until a country is chosen).
extern char country_code_selected[3];

class CountryCC final : public UserScreenCC {
public:
    explicit CountryCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

private:
    friend void CountryControlContinueCB(MWin* mwin, CountryCC* cc);
    char AddControls(int layout) override;

    MWinButton* m_title;
    MWinButton* m_continue;
    MWinButton* m_country;
    MWinButton* m_note;
    char m_first_time;
    // The laid-out y and height of the title, the list, the note and Continue at the first start.
    float m_save_yhs[8];
};

const char* CountryFillCountryPanel(int index, MWinButton* button, void* context);
void CountryControlContinueCB(MWin* mwin, CountryCC* cc);
