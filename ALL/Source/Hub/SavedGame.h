// SavedGame.h: the saved game against the computer: its 1,132,452-byte record (format number, seat settings, the
// table's state block, the server's state and the 31 card groups), its one serialiser, its checks and its file.
#pragma once

#include "CardsTypes.h"
#include "GameServerVars.h"
#include "Players.h"

class CardGroup;

enum {
    SAVED_GAME_FORMAT = 2700,
    SAVED_GAME_PLAYERS_AT = 4,
    SAVED_GAME_STATE_AT = 44,
    SAVED_GAME_STATE_BYTES = 1048,
    SAVED_GAME_VARS_AT = 1092,
    SAVED_GAME_GROUPS_AT = 3432,
    SAVED_GAME_NUM_GROUPS = 31,
    SAVED_GAME_RECORD_BYTES = 1132452,
    SAVED_GAME_FILE_BYTES = SAVED_GAME_RECORD_BYTES + 16,
    SAVED_GAME_MAX_NAME = 20,
    SAVED_GAME_PATH_SIZE = 1025
};

static_assert(SAVED_GAME_PLAYERS_AT + sizeof(GamePlayers) + 2 == SAVED_GAME_STATE_AT, "state block at 44");
static_assert(SAVED_GAME_STATE_AT + SAVED_GAME_STATE_BYTES == SAVED_GAME_VARS_AT, "server state at 1,092");
static_assert(SAVED_GAME_VARS_AT + GS_VARS_BYTES == SAVED_GAME_GROUPS_AT, "card groups at 3,432");
static_assert(SAVED_GAME_GROUPS_AT + SAVED_GAME_NUM_GROUPS * CARD_GROUP_BYTES == SAVED_GAME_RECORD_BYTES,
              "the record is 1,132,452 bytes");

#define SAVED_GAME_FOLDER "SavedGames"

// Checks a table state block before it is taken; 1 when it may be restored.
typedef char (*SavedGameStateCheck)(const EngUInt8* block);

// What a save is made of; the groups in their stored order (the deck, then seat by seat).
typedef struct _SavedGameParts {
    const GamePlayers* players;
    const EngUInt8* state_block;  // SAVED_GAME_STATE_BYTES
    const GameServerVars* vars;
    const CardGroup* groups[SAVED_GAME_NUM_GROUPS];
} SavedGameParts;

// The player's file: the data folder's "SavedGames" folder, '/', the name and ".dat", in a buffer of size bytes.
// Null (logged) for a name that is empty, longer than 20 characters or not safe in a path, or a path that does not
// fit; create makes the folder.
char* SavedGameGetFilename(const char* player, char* buffer, int size, char create);

// The record of a game into out (SAVED_GAME_RECORD_BYTES, zero-filled here first).
char SavedGameToBytes(const SavedGameParts* parts, EngUInt8* out);
// Whether a record may be restored: the format number, the seat settings equal to the player's, the server state
// (under the rules the game will go on with: the player's), every card group and (when a check is given) the
// table state block. Logs the first reason for a refusal.
char SavedGameCheckBytes(const EngUInt8* record, const GamePlayers* players, const GameRules* rules,
                         SavedGameStateCheck check_state);
// The server state of a checked record.
void SavedGameGetVars(const EngUInt8* record, GameServerVars* vars);
const EngUInt8* SavedGameGetStateBlock(const EngUInt8* record);
const EngUInt8* SavedGameGetGroupBytes(const EngUInt8* record, int index);

// Writes the whole file in one step, so that a save cut short keeps the previous one.
char SavedGameWriteFile(const char* path, const SavedGameParts* parts);
// A new record (EngFree) read from the file and checked; a file that is missing gives null, and one that does not
// fit (size, cipher, format number, other seat settings, damaged contents) is deleted and gives null.
EngUInt8* SavedGameReadFile(const char* path, const GamePlayers* players, const GameRules* rules,
                            SavedGameStateCheck check_state);
