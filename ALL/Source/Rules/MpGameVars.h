// MpGameVars.h: the settings of the next network game (189 bytes), kept in the player's network options and
// copied by the pre-game screen: its own rules, the computer players for each number of people, its own seats.
#pragma once

#include <cstddef>

#include "Players.h"
#include "Rules.h"

enum {
    MP_GAME_VARS_SIZE = 189,
    MP_GAME_VARS_NUM_COUNTS = 5
};

#pragma pack(push, 1)
// Stored with the player (a file) and sent to the other players in part: every byte counts.
typedef struct _MpGameVars {
    GameRules rules;
    // The number of computer seats for a game of n people, at index n (the pre-game screen's choice).
    EngInt8 num_comp_players[MP_GAME_VARS_NUM_COUNTS];
    EngUInt8 reserved[128];
    GamePlayers players;
    EngUInt8 reserved2;
} MpGameVars;
#pragma pack(pop)

static_assert(sizeof(MpGameVars) == MP_GAME_VARS_SIZE, "MpGameVars is 189 bytes");
static_assert(offsetof(MpGameVars, num_comp_players) == 17, "the computer counts follow the rules");
static_assert(offsetof(MpGameVars, players) == 150, "the seats at 150");
