// SetsEditControl.h: the board editor 'mSED': the background's or the table's type, texture or picture file,
// colours and colouring, and for the table its shape, tiling, size and lighting; every change rebuilt at once.
#pragma once

#include "ModulePage.h"
#include "Sets.h"

class ModulesScreens;

class SetsEditCC final : public ModulePageCC {
public:
    SetsEditCC(MWinScreens* screens, ModulesScreens* set);

    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Leaves the editor: the board saved; with an info (its Done) also the screens during play.
    void DoneCB(MWinButtonCallbackInfo* info);
    void SetupButtons();
    // 1 while the picture chooser is open.
    char IsChoosingFile() const { return m_choosing_bg || m_choosing_table; }
    // The chooser's answer: a path (null when cancelled) and the folder it showed last.
    void GetPicFilenameDone(const char* path, const char* folder);

private:
    char TablePart() const;
    // Rebuilds the picture of the part being edited.
    void RebuildPart();
    void ShowFilename(const char* path);
    void BrowseCB();
    void SetLabel(const char* id, const char* token, const char* text);
    Sets* TheSets() const;

    ModulesScreens* m_set;
    char m_starting;
    char m_choosing_bg;
    char m_choosing_table;
};
