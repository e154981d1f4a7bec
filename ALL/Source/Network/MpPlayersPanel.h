// MpPlayersPanel.h: the players table of a network game (avatar, name, level, flag, platform and the screen's own
// columns) and the overlay drawn over everything while the game lasts (lost connections, players away, the
// request to play).
#pragma once

#include "EngTypes.h"
#include "MWinTypes.h"
#include "MpPgWire.h"

class EngFont;
class EngTexture;
class MpChat;
class MpPreGameControl;
class MWin;
class MWinButton;
class MWinTabPanel;

enum { MP_PANEL_BASE_COLUMNS = 5, MP_OVERLAY_LINE_SIZE = 76 };

// The screen's extra columns (5 and beyond): a cell's text for a seat (row -1 is the heading).
typedef const char* (*MpPanelExtraCellCB)(int row, int column, void* context);

class MpPlayersPanel {
public:
    explicit MpPlayersPanel(MpPreGameControl* control);
    ~MpPlayersPanel();
    MpPlayersPanel(const MpPlayersPanel&) = delete;
    MpPlayersPanel& operator=(const MpPlayersPanel&) = delete;

    void SetExtraColumns(int count, MpPanelExtraCellCB cb, void* context, int width_percent);
    // Sets the table up for every seat (seat -1) or for one seat; 0 without a table.
    char Setup(MWinTabPanel* panel, int seat);
    const char* Fill(MWinTabPanel* panel, int row, int column);
    const _ColourRGBA* TextColour(MWinTabPanel* panel, int row, int column);
    // The seats' avatars as textures, from the files the control received; dropped with the graphics.
    void CreateGraphics();
    void DestroyGraphics();
    // The control is going: the table shows nothing more of it and its avatars' textures go.
    void ForgetControl();

    // A seat is drawn once its details are complete.
    char IsSeatReady(int seat) const;
    // The details a seat's row shows: the control's when complete, else the last complete ones this table saw
    // (kept while the details come round again after a game); null for a seat never complete.
    const MpPgPlayerDetails* RowDetails(int seat);

private:
    static void ExtraRenderCB(MWinButton* button, _Dimension* area, MWinTextureState state, int value, void* context);
    void ExtraRender(MWinTabPanel* panel);

    MpPreGameControl* m_control;
    MWinTabPanel* m_panel;
    int m_seat;
    int m_extra_columns;
    int m_extra_width;
    MpPanelExtraCellCB m_extra_cb;
    void* m_extra_context;
    char m_cell[32];
    EngTexture* m_avatars[MPPG_MAX_SEATS];
    MpPgPlayerDetails m_last[MPPG_MAX_SEATS];
    char m_have_last[MPPG_MAX_SEATS];
};

// The overlay's lines for the control's state: 0 (nothing to say), 1 or 2 lines; light says the screen is only
// dimmed a little.
int MpOverlayTexts(MpPreGameControl* control, char line1[MP_OVERLAY_LINE_SIZE], char line2[MP_OVERLAY_LINE_SIZE],
                   char* light);
// Draws the chat, then the overlay of the control's state, over whatever is on screen.
void MpRenderExternal(MpPreGameControl* control, MpChat* chat, MWin* mwin, EngFont* font);
// The overlay panel with one or two centred lines.
void MpRenderStatusText(MWin* mwin, EngFont* font, const char* line1, const char* line2, char light);
