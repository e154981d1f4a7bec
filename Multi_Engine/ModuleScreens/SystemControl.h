// SystemControl.h: the system screen 'mSYS': full screen or windowed, the full-screen mode, the refresh rate and
// the anti-aliasing, changed through the main window at the next frame and kept in the display settings.
#pragma once

#include "ModulePage.h"

class EngResModes;
class ModulesScreens;
struct _EngResMode;

class SystemCC final : public ModulePageCC {
public:
    SystemCC(MWinScreens* screens, ModulesScreens* set);
    ~SystemCC();

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    void UpdateButtons();

private:
    // Fills a list of count entries showing the chosen one (clamped to the entries), or empties and greys it out.
    void FillList(const char* id, int count, MWinItemTextCB text, int* chosen);
    void ChangeCB();
    void DoneCB();
    int ChoiceSel(const char* id) const;
    int ListPos(const char* id);
    const _EngResMode* OfferedMode();

    static const char* ModeText(int item, MWinButton* button, void* context);
    static const char* ResText(int item, MWinButton* button, void* context);
    static const char* FreqText(int item, MWinButton* button, void* context);
    static const char* AaText(int item, MWinButton* button, void* context);
    static void ResChangeDoneCB(void* context);

    ModulesScreens* m_set;
    EngResModes* m_modes;
    char m_changed;
    char m_start_windowed;
    int m_start_res;
    int m_start_freq;
    int m_start_aa;
    int m_freq;
    int m_aa;
    const _EngResMode* m_offered;
    char m_freq_text[16];
    // The window's size, shown in the full-screen list while a window is chosen.
    char m_res_text[48];
};
