// Players.h: the seat settings of the table and the built-in computer players.
#pragma once

#include "EngTypes.h"

#pragma pack(push, 1)
// Stored in the player's options (a file) and at the head of every saved game: every byte counts.
typedef struct _GamePlayers {
    EngInt8 num_players;
    EngInt8 comp_persons[5];  // the computer person of the first, second, ... computer seat
    EngUInt8 reserved[30];
    EngInt16 reserved2;
} GamePlayers;
#pragma pack(pop)

static_assert(sizeof(GamePlayers) == 38, "GamePlayers is 38 bytes");
static_assert(offsetof(GamePlayers, comp_persons) == 1, "computer persons at byte 1");
static_assert(offsetof(GamePlayers, reserved2) == 36, "reserved word at byte 36");

enum {
    PLAYERS_NUM_AI_PLAYERS = 17,
    PLAYERS_MIN_PLAYERS = 3,
    PLAYERS_MAX_PLAYERS = 4,
    PLAYERS_MAX_SEATS = 5
};

typedef struct _AiPlayer {
    char picture_letter;  // the picture is this letter and ".png"
    char first_name[16];  // the seat's name at the table
    char last_name[16];
    char country[3];
    EngUInt8 level;       // kept for the players screen; nothing reads it
    EngUInt8 comp_level;
    EngUInt8 think_factor;  // 2..7: a computer seat's delays scale by 1 + (factor - 5) x 0.2
} AiPlayer;

extern const AiPlayer ai_players[PLAYERS_NUM_AI_PLAYERS];

typedef struct _MpGameVars MpGameVars;

void PlayersSetDefaultSettings(GamePlayers* players);
void PlayersSetDefaultNumComputerPlayersForMpGames(MpGameVars* vars);
// The person's record, or null with a logged error outside 0..16.
const AiPlayer* PlayersGetAiPlayer(int person);
