// MpScreens.h: where network play meets the game's screens: whether the lobby may log in now.
#pragma once

#include "EngTypes.h"

class Game;

#define MP_OPTIONS_SCREEN_ID ENG_FOURCC('m', 'p', 'O', 'L')
#define MP_DIRECT_SERVER_SCREEN_ID ENG_FOURCC('m', 'p', 'D', 'S')
#define MP_DIRECT_CLIENT_SCREEN_ID ENG_FOURCC('m', 'p', 'D', 'C')

// The rule itself: without the GUI on, or on the lobby screen, yes; while a popup shows, or on the game-type and
// manual connection screens, no; elsewhere yes.
char MpScreensCanLoginOn(char gui_on, char popup_on, EngUInt32 screen);
// The game's answer; 0 with a logged 'IERR' without the game, its GUI or its screen set.
char MpScreensCanUserLoginNow(Game* game);
