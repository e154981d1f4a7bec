// AccRankingsControl.h: the online rankings screen 'aRNK': the table of the player's game type (competitive or
// casual), the leaders and the stretch around the player, sortable by any title, fetched when a kind is first
// shown and again every 120 seconds.
#pragma once

#include "AccountRankings.h"
#include "EngTypes.h"
#include "MWinScreens.h"

class MWinTabPanel;

enum {
    ACC_RANKINGS_KINDS = 2,
    ACC_RANKINGS_COLUMNS = 7,
    ACC_RANKINGS_REFRESH_SECONDS = 120
};

class AccRankingsCC final : public MWinCollectionController {
public:
    explicit AccRankingsCC(MWinScreens* screens);

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // One request for the current kind; 1 on success.
    char GetRankings();
    void UpdateButtons();
    void SortRankings();
    // Shows another kind (0 Competitive, 1 Casual).
    void SetChangedCB(int which);

    int GetWhich() const { return m_which; }
    const AccRankingsSlot* GetSlot(int which) const {
        return which >= 0 && which < ACC_RANKINGS_KINDS ? &m_slots[which] : nullptr;
    }
    // A row's text colour by its 0-based position and the player's (-1 unknown).
    static void RowColour(int position, int own, _ColourRGBA* out);
    // The cell's text (row -1: the titles).
    const char* FillRankingsPanelCB(int row, int column);
    const _ColourRGBA* GetRankingsTextColourCB(int row, int column);

private:
    static const char* FillRankingsPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetRankingsTextColourCB_Static(int row, int column, MWinTabPanel* panel);

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_which_panel;
    MWinButton* m_which_choice;
    MWinTabPanel* m_table;
    int m_which;
    AccRankingsSlot m_slots[ACC_RANKINGS_KINDS];
    char m_text[64];
    _ColourRGBA m_colour;
};

// The level-information popup of the account screens, with "More Info..." opening the rankings page.
void AccProfileCC_RankingsInfoCB(MWin* mwin);
