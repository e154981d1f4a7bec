// Players.cpp: the seat settings of the table and the built-in computer players.
#include "Players.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "MpGameVars.h"

// Holds the fixed table of computer persons and the functions that fill in starting seat settings
// and look a person up. A person number is simply a row index, so the stored comp_persons values
// depend on the row order: inserting or moving a row would put different people at the seats of
// existing options and saved games.
const AiPlayer ai_players[PLAYERS_NUM_AI_PLAYERS] = {
    {'a', "Amelie", "Fournier", "FR", 4, 1, 5},
    {'b', "Bjorn", "Lindqvist", "SE", 3, 1, 6},
    {'c', "Carmen", "Iglesias", "ES", 5, 1, 4},
    {'d', "Declan", "Murphy", "IE", 4, 1, 3},
    {'e', "Emma", "Thornton", "GB", 3, 1, 5},
    {'f', "Felix", "Hartmann", "DE", 5, 1, 7},
    {'g', "Giulia", "Romano", "IT", 4, 1, 2},
    {'h', "Hiroshi", "Tanaka", "JP", 5, 1, 4},
    {'i', "Ingrid", "Solberg", "NO", 3, 1, 6},
    {'j', "Jonas", "Petrauskas", "LT", 4, 1, 5},
    {'k', "Kaia", "Tamm", "EE", 3, 1, 3},
    {'l', "Lucas", "Oliveira", "BR", 5, 1, 6},
    {'m', "Maya", "Chen", "CA", 4, 1, 4},
    {'n', "Nikos", "Papadakis", "GR", 3, 1, 7},
    {'o', "Olivia", "Walsh", "AU", 5, 1, 5},
    {'p', "Pieter", "de Vries", "NL", 4, 1, 2},
    {'q', "Quinn", "Harper", "US", 3, 1, 6},
};

void PlayersSetDefaultSettings(GamePlayers* players) {
    if (!players) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    // Clears the reserved fields too, so the stored record has no stray bytes.
    memset(players, 0, sizeof(*players));
    players->num_players = 4;
    // Row indexes, giving Emma, Bjorn, Declan, Ingrid and Jonas in that order.
    const EngInt8 persons[5] = {4, 1, 3, 8, 9};
    memcpy(players->comp_persons, persons, sizeof(persons));
}

void PlayersSetDefaultNumComputerPlayersForMpGames(MpGameVars* vars) {
    if (!vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    // Indexed by the number of people: 1 person gets 2 computers and 2 get 1, which makes three
    // seats.
    const EngInt8 counts[5] = {3, 2, 1, 0, 0};
    memcpy(vars->num_comp_players, counts, sizeof(counts));
}

const AiPlayer* PlayersGetAiPlayer(int person) {
    if (person < 0 || person >= PLAYERS_NUM_AI_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad computer person %d.", person);
        return nullptr;
    }
    return &ai_players[person];
}
