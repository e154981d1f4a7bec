// GameAdsLayouts.h: the controls of the other-games browser 'GADS' in the five screen layouts, as a table, its
// window in each layout, and the looks each layout gives its controls once they are made.
#pragma once

#include "UserScreens.h"

enum { GAME_ADS_NUM_CONTROLS = 22 };

// The browser's controls, in the order they are added (a picture's frame lies beneath it). A layout that has no
// such control leaves its slot null.
struct GameAdsButtons {
    MWinButton* title;
    MWinButton* pic1_bg;
    MWinButton* pic1_frame;
    MWinButton* pic1;
    MWinButton* pic2_bg;
    MWinButton* pic2;
    MWinButton* pic_cen;
    MWinButton* desc[4];
    MWinButton* desc_all;
    MWinButton* platform;
    MWinButton* download;
    MWinButton* tell;
    MWinButton* prev;
    MWinButton* next;
    MWinButton* get_app;
    MWinButton* back;
};

// The window's top and height in a layout (0 Normal to 4 tablet landscape; others are taken as Normal): it
// starts below the layout's title bar and reaches the bottom of the screen.
void GameAdsLayoutWindow(int layout, float* y, float* h);
// Fills the table of the screen's controls with its slots; the table's rectangles hold every layout.
void GameAdsLayoutControls(GameAdsButtons* slots, UserScreensControl out[GAME_ADS_NUM_CONTROLS]);
// After the controls were made for a layout: their text colours, the phone layouts' larger button texts and the
// language's "Done" on the phone's own Back. A missing control is passed over.
void GameAdsLayoutFinish(GameAdsButtons* b, int layout);
