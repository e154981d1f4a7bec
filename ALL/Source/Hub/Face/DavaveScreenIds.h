// DavaveScreenIds.h: the four-character ids of the game's own screens and of the sub-sets' screens the menus open.
#pragma once

#include "EngTypes.h"
#include "UserScreens.h"

#define PAUSED_MP_GAME_SCREEN_ID ENG_FOURCC('P', 'S', 'M', 'P')
#define PRE_MP_GAME_SCREEN_ID ENG_FOURCC('P', 'R', 'M', 'P')
#define KEYS_SCREEN_ID ENG_FOURCC('K', 'E', 'Y', 'S')
#define STARTUP_SCREEN_ID ENG_FOURCC('S', 'T', 'A', 'R')
#define DISPLAY_SCREEN_ID ENG_FOURCC('D', 'I', 'S', 'P')
#define GENERAL_SCREEN_ID ENG_FOURCC('G', 'E', 'N', 'L')
#define HELP_SCREEN_ID ENG_FOURCC('H', 'E', 'L', 'P')
#define PAUSE_SCREEN_ID ENG_FOURCC('P', 'A', 'U', 'S')
#define STATS_SCREEN_ID ENG_FOURCC('S', 'T', 'A', 'T')
#define PLAYERS_SCREEN_ID ENG_FOURCC('P', 'L', 'R', 'S')
#define RULES_SCREEN_ID ENG_FOURCC('R', 'U', 'L', 'E')
#define OPTIONS_SCREEN_ID ENG_FOURCC('O', 'P', 'T', 'N')
#define ABOUT_SCREEN_ID ENG_FOURCC('A', 'B', 'O', 'T')
#define MAIN_SCREEN_ID USER_SCREEN_MAIN_MENU

// Screens of the shared modules that the menus open.
#define GAME_ADS_SCREEN_ID ENG_FOURCC('G', 'A', 'D', 'S')
#define AWARDS_SCREEN_ID ENG_FOURCC('m', 'T', 'R', 'O')
#define CAMERAS_SCREEN_ID ENG_FOURCC('m', 'C', 'A', 'M')
#define SET_EDITOR_SCREEN_ID ENG_FOURCC('m', 'S', 'E', 'D')
#define LIGHTS_SCREEN_ID ENG_FOURCC('m', 'L', 'I', 'G')
#define SETS_SCREEN_ID ENG_FOURCC('m', 'S', 'E', 'T')
#define MP_NETWORK_SCREEN_ID ENG_FOURCC('m', 'p', 'N', 'W')
#define MP_SELECT_SCREEN_ID ENG_FOURCC('m', 'p', 'S', 'L')

// The about screen's way to the log screen of the modules' set.
#define LOG_SCREEN_ID ENG_FOURCC('m', 'L', 'O', 'G')
