// UserInfoHooks.h: the game's side of the player profiles: a new record's option defaults, the hooks after a
// player's first save and before a delete, and the table of them the game hands the profiles.
#pragma once

#include "UserInfo.h"

class Game;

// Fills the options block of a new, reset or re-created record, then zeroes the game clock and load count.
void UserInfoSetDefaultOptionsCB(Game* game, UserInfo* info);
// Unless kept, drops the statistics stored under the player's name: a new player starts without any.
void UserInfoNewUserJustSavedCB(Game* game, UserInfo* info, char kept);
// Nothing in this game.
void UserInfoUserAboutToBeDeletedCB(Game* game, UserInfo* info, const char* name, char reset);
// 4.0 on the desktop, 7.5 on phone and tablet layouts.
float UserInfoGetDefaultAnimSpeed();

// Installs the game's table of hooks in the player profiles (once per process; every Game shares it).
void UserInfoInstallGameLink();
