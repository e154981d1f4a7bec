// ScoresControl.h: whether the Internet connection counts as tested before a request that needs it.
#pragma once

class Game;

// This game runs no connection test of its own before such a request: the answer is always 1 (tested), whoever
// asks. ask: 1 when the caller would otherwise stop and ask the player.
char ScoreIsInternetTested(Game* game, char ask);
