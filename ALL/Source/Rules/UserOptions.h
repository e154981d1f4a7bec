// UserOptions.h: the head of the player's options block: the game's rule and seat records.
#pragma once

#include "Players.h"
#include "Rules.h"

// The options block of the player record. The player profiles own the whole block; the rules engine
// reads the two records at its start.
typedef struct _UserOptions {
    GameRules rules;
    GamePlayers players;
} UserOptions;

static_assert(offsetof(UserOptions, rules) == 0, "the rules open the options block");
static_assert(offsetof(UserOptions, players) == 17, "the seat settings follow the rules at 17");

// The network game's settings as the pre-game screen keeps them: its own rules, then the number of
// computer players for each number of people.
typedef struct _MpGameVars {
    GameRules rules;
    EngInt8 num_comp_players[5];
} MpGameVars;

static_assert(offsetof(MpGameVars, num_comp_players) == 17, "the computer counts follow the rules");
