// MpLobbyLayouts.h: the controls of the lobby screen 'mpNW' in the five screen layouts, as a table, and what each
// layout hides or names otherwise once they are made.
#pragma once

#include "GameScreenCC.h"

enum { MP_LOBBY_NUM_CONTROLS = 22 };

class MWinTabPanel;

// The lobby screen's controls, in the order they are added (also the drawing order: GameBg lies beneath the
// current game's table and buttons, Status over Info).
struct MpLobbyButtons {
    MWinButton* players_text;
    MWinButton* players;
    MWinButton* players_info;
    MWinButton* info;
    MWinButton* status;
    MWinButton* games_text;
    MWinButton* games;
    MWinButton* join_game;
    MWinButton* create_game;
    MWinButton* game_text;
    MWinButton* game_bg;
    MWinButton* game_players;
    MWinButton* game_invite;
    MWinButton* game_start;
    MWinButton* game_end;
    MWinButton* sleep;
    MWinButton* sleep_info;
    MWinButton* chat_title_text;
    MWinButton* chat_texts;
    MWinButton* chat_send;
    MWinButton* chat_entry;
    MWinButton* chat_info;
};

// The lobby window: "Network Games Lobby" in its title bar with "Back" and "Help", no background.
extern const GameScreenWindow kMpLobbyWindow;

// Fills the table of the screen's controls with its slots; the table's rectangles hold every layout.
void MpLobbyLayoutControls(MpLobbyButtons* slots, UserScreensControl out[MP_LOBBY_NUM_CONTROLS]);
// After the controls were made for a layout: the phone and tablet layouts hide the chat and sleep controls, name
// some buttons shorter and scale the texts. A missing control is passed over.
void MpLobbyLayoutFinish(MpLobbyButtons* b, int layout);
