// AwardsControl.h: the awards screen 'mTRO': the loaded player's award tasks in a table with the name, the text of
// the level reached and the medal of that level.
#pragma once

#include "Awards.h"
#include "TitledScreen.h"

class MWinTabPanel;

// The awards of the loaded player, fetched at every start (null without a game).
typedef Awards* (*AwardsScreensGetAwards)(void* context);

class AwardsCC final : public TitledScreenCC {
public:
    AwardsCC(MWinScreens* screens, AwardsScreensGetAwards get_awards, void* context);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}

    // The table's cells, as the table asks for them.
    const char* FillTasksPanelCB(int row, int column);
    const _ColourRGBA* GetTasksPanelTextColourCB(int row, int column, MWinTabPanel* panel);
    const float* GetTasksPanelTextScaleCB(int row, int column);
    void TasksPanelExtraRenderCB();

private:
    char AddControls(int layout) override;
    static const char* FillTasksPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetTasksPanelTextColourCB_Static(int row, int column, MWinTabPanel* panel);
    static const float* GetTasksPanelTextScaleCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetTasksPanelBgColourCB_Static(int row, int column, char* std_texbut,
                                                              MWinTabPanel* panel);
    static void TasksPanelExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState state,
                                               int value, void* context);
    static AwardsCC* FromPanel(MWinTabPanel* panel);

    AwardsScreensGetAwards m_get_awards;
    void* m_context;
    Awards* m_awards;
    char m_show_completed;
    float m_desc_alpha;
    _ColourRGBA m_desc_colour;
    MWinButton* m_bg;
    MWinButton* m_tasks;
};
