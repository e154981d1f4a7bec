// PreMpGameVarsWire.h: the network game's settings record (232 bytes) that the host sends to every player,
// its coding and the checks a player makes before using it.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    PRE_MP_GAME_VARS_SIZE = 232,
    PRE_MP_GAME_VARS_HOST_NAME = 20,
    PRE_MP_GAME_VARS_GAME_VARS = 150,
    PRE_MP_GAME_VARS_PLAYERS = 38,
    PRE_MP_GAME_RULES_SIZE = 17,
    PRE_MP_TABLE_SEATS = 4,
    PRE_MP_COMP_COUNTS = 5,
    PRE_MP_COMP_PERSONS = 17
};

// The options block (game_vars: the rules, then the five computer counts) and the players block (the number of
// players, then the computer person of each computer seat) travel exactly as stored, in little-endian form:
// both hold bytes only today. Only games_won changes byte order (big-endian on the wire).
struct PreMpGameVars {
    uint8_t set_up;
    char host_name[PRE_MP_GAME_VARS_HOST_NAME];
    int8_t dealer;
    int16_t games_won[11];
    uint8_t game_vars[PRE_MP_GAME_VARS_GAME_VARS];
    uint8_t players[PRE_MP_GAME_VARS_PLAYERS];
};
static_assert(sizeof(PreMpGameVars) == PRE_MP_GAME_VARS_SIZE, "the record is 232 bytes");
static_assert(offsetof(PreMpGameVars, dealer) == 21, "dealer at 21");
static_assert(offsetof(PreMpGameVars, games_won) == 22, "games won at 22");
static_assert(offsetof(PreMpGameVars, game_vars) == 44, "options block at 44");
static_assert(offsetof(PreMpGameVars, players) == 194, "players block at 194");

void PreMpGameVarsEncode(const PreMpGameVars* v, uint8_t out[PRE_MP_GAME_VARS_SIZE]);
// Decodes and checks the record; the rules are judged by the caller, which knows them (the bytes are at
// game_vars[0..16]). On a refusal out is untouched and *reason says why.
char PreMpGameVarsDecode(const void* data, uint32_t length, PreMpGameVars* out, const char** reason);
