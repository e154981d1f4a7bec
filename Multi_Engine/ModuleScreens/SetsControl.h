// SetsControl.h: the boards screen 'mSET': the board list, the texture quality, creating, editing and deleting the
// player's boards, and in the menus a preview of the board (its background in a frame with the table drawn in it).
#pragma once

#include "EngDevice.h"
#include "EngTexture.h"
#include "ModulePage.h"
#include "Sets.h"

class ModulesScreens;

class SetsCC final : public ModulePageCC {
public:
    SetsCC(MWinScreens* screens, ModulesScreens* set);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Applies the current board index: the board loaded and its pictures built; the table's build result.
    char UpdateBoard();
    // The background picture rebuilt, and the preview's frame shows it.
    void UpdateBgTex();
    // The plain-background picture for the preview (menus only).
    char CreateGraphics(char rescan);
    void DestroyGraphics();
    // Puts the background picture back over the whole screen after the preview showed it in its frame.
    void RestoreBgTex();
    void UpdateViewport();
    void UpdateMenuBgTex();
    // Opens the board editor: its screen during play, in the Options window in the menus.
    void EditCB();

private:
    void SetupButtons();
    void SetupPanel();
    void CreateCB();
    void DeleteCB();
    static void NewNameDone_Static(MWin* mwin, char result, void* context);
    static void DeleteDone_Static(MWin* mwin, char result, void* context);
    // The frame the preview is drawn in: this page's, or the editor's once it replaced the page.
    MWinButton* PreviewFrame() const;
    // The preview runs only in the menus, with the Options screen on its Boards page.
    char PreviewShown() const;
    Sets* TheSets() const;

    ModulesScreens* m_set;
    EngDeviceViewport m_viewport;
    EngTexture m_plain_tex;
    char m_new_name[SETS_NAME_SIZE];
};
