// MpGameLayouts.h: the controls of the pre-game screen 'PRMP' and the paused network game screen 'PSMP' in the
// five screen layouts, as tables.
#pragma once

#include "GameScreenCC.h"

enum {
    PRE_MP_NUM_CONTROLS = 14,
    PAUSED_MP_NUM_CONTROLS = 10
};

// The pre-game screen's controls; the slots are the screen's own.
struct PreMpGameButtons {
    MWinButton* chat_title;
    MWinButton* frame3;
    MWinButton* players_title;
    MWinButton* frame1;
    MWinButton* rules_title;
    MWinButton* players;
    MWinButton* comp_players_text;
    MWinButton* comp_players;
    MWinButton* comp_players_select;
    MWinButton* rules;
    MWinButton* rules_change;
    MWinButton* status;
    MWinButton* comm_status;
    MWinButton* start;
};

struct PausedMpGameButtons {
    MWinButton* options;
    MWinButton* chat_info;
    MWinButton* rules_frame;
    MWinButton* rules_title;
    MWinButton* rules;
    MWinButton* pics;
    MWinButton* chat_size;
    MWinButton* chat_alpha;
    MWinButton* logs;
    MWinButton* quit_game;
};

// Fills the table of the screen's controls with its slots; the table's rectangles hold every layout.
void PreMpGameLayoutControls(PreMpGameButtons* slots, UserScreensControl out[PRE_MP_NUM_CONTROLS]);
void PausedMpGameLayoutControls(PausedMpGameButtons* slots, UserScreensControl out[PAUSED_MP_NUM_CONTROLS]);

// The windows of the two screens in the Normal layout.
extern const GameScreenWindow kPreMpGameWindow;
extern const GameScreenWindow kPausedMpGameWindow;
