// MpMenuLayouts.h: the controls of the game-type screen 'mpSL' and the network options screen 'mpOL' in the five
// screen layouts, as tables, and what each layout hides or tints once they are made.
#pragma once

#include "GameScreenCC.h"

enum {
    MP_SELECT_NUM_CONTROLS = 8,
    MP_OPTIONS_NUM_CONTROLS = 28
};

// The game-type screen's controls, in the order they are added (Tab goes Competitive, Private, Casual).
struct MpSelectButtons {
    MWinButton* title;
    MWinButton* competitive;
    MWinButton* private_room;
    MWinButton* casual;
    MWinButton* competitive_info;
    MWinButton* private_info;
    MWinButton* casual_info;
    MWinButton* back;
};

// The network options screen's controls, in the order they are added (also the drawing order: the panel lies
// beneath the rest).
struct MpOptionsButtons {
    MWinButton* title;
    MWinButton* bg;
    MWinButton* auto_login_text;
    MWinButton* auto_login;
    MWinButton* port_text;
    MWinButton* port;
    MWinButton* ports_close_text;
    MWinButton* ports_close;
    MWinButton* ports_close_info;
    MWinButton* ports_text1;
    MWinButton* ports_text2;
    MWinButton* show_online_text;
    MWinButton* show_online;
    MWinButton* show_offline_text;
    MWinButton* show_offline;
    MWinButton* show_num_online_text;
    MWinButton* show_num_online;
    MWinButton* sounds_text;
    MWinButton* sounds;
    MWinButton* chat_sounds_text;
    MWinButton* chat_sounds;
    MWinButton* port_info;
    MWinButton* auto_login_info;
    MWinButton* div1;
    MWinButton* div2;
    MWinButton* div3;
    MWinButton* show_info;
    MWinButton* done;
};

// Fills the table of the screen's controls with its slots; the table's rectangles hold every layout.
void MpSelectLayoutControls(MpSelectButtons* slots, UserScreensControl out[MP_SELECT_NUM_CONTROLS]);
void MpOptionsLayoutControls(MpOptionsButtons* slots, UserScreensControl out[MP_OPTIONS_NUM_CONTROLS]);

// After the controls were made for a layout: what stays hidden, the labels' alignment in the phone layouts and the
// grey of the ports line. A missing control is passed over.
void MpSelectLayoutFinish(MpSelectButtons* b, int layout);
void MpOptionsLayoutFinish(MpOptionsButtons* b, int layout);
