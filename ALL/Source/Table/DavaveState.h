// DavaveState.h: the table's state block: the seats' marks, the client state, the status text and the records of
// the passing and playing phases, with the one serialiser of its 1,048-byte stored form.
#pragma once

#include "CardsTypes.h"
#include "GameServerVars.h"

enum {
    DAVAVE_MAX_SEATS = GS_MAX_PLAYERS,
    DAVAVE_STATUS_SIZE = 256,
    DAVAVE_STATE_BYTES = 1048,
    // Where the records lie inside the stored block.
    DAVAVE_STATE_PASSING_AT = 292,
    DAVAVE_STATE_PASSING_BYTES = 616,
    DAVAVE_STATE_PASSING_SEAT_BYTES = 112,
    DAVAVE_STATE_PLAYING_AT = 908,
    DAVAVE_STATE_PLAYING_BYTES = 138,
    DAVAVE_STATE_PLAYING_SEAT_BYTES = 26
};

// The phases of the pass.
enum {
    PASS_PHASE_NONE = 0,
    PASS_PHASE_START = 1,
    PASS_PHASE_CHOOSING = 2,
    PASS_PHASE_PASSING = 3,
    PASS_PHASE_SORTING = 4,
    PASS_PHASE_DONE = 5
};

typedef struct _PassingPlayerState {
    EngInt8 travel_step;      // phase 3, 0..10
    EngInt8 sort_step;        // phase 4, 0..4
    EngInt8 cards_passed;     // cards that have arrived in the seat's pass pile
    CardBasic chosen[GS_MAX_PASS];
    EngInt8 subject;          // the seat the seat's running animation concerns
    CardBasic sorted[GS_MAX_HAND];
    EngInt8 choosing_step;    // a computer run here: 0..6; the person: the cards sent towards the pass pile
    double send_time;         // when the person's choice goes to the server; 0 nothing waiting
    EngInt8 undo;             // 0 none, 1 asked, 2 card moving back
    EngInt8 mirror_step;      // a seat run elsewhere, 0..2
} PassingPlayerState;

typedef struct _PassingState {
    PassingPlayerState players[DAVAVE_MAX_SEATS];
    EngInt8 phase;
    EngInt8 lifted;           // the local hand's card lifted under the cursor, -1 none
    Vector3d lifted_rest;     // that card's rest position before it was lifted
} PassingState;

typedef struct _PlayingPlayerState {
    char name[GS_NAME_SIZE];
    EngInt8 type;
    CardBasic card;           // chosen or played in this trick; -1 unset
    EngInt8 claim;            // -1 unset, 0 no, 1 the leader takes all remaining tricks
    EngInt8 moon;             // 0 points to everyone else, 1 own score reduced, -1 unset
    EngInt8 think_share;      // tenths of the think delay a computer waits before its card moves
} PlayingPlayerState;

typedef struct _PlayingState {
    PlayingPlayerState players[DAVAVE_MAX_SEATS];
    EngInt8 num_players;
    EngInt8 round;
    EngInt8 cur_player;
    EngInt8 leader;
    EngInt8 winner;
    EngInt8 state;
    EngInt8 round_state;
    EngInt8 end_round_state;
} PlayingState;

typedef struct _DavaveSeatMarks {
    EngUInt8 highlight;   // 0 inactive, 1 active, 2 the seat's turn
    EngInt8 draw_split;   // the hand card from which the hand is drawn in a second pass, -1 none
} DavaveSeatMarks;

// Held in memory with natural alignment; only DavaveTableStateToBytes and DavaveTableStateFromBytes know the
// stored block, whose send time of the pass lies at an odd place.
typedef struct _DavaveTableState {
    EngUInt8 game_type;         // 0 none, 1 against the computer, 2 network
    DavaveSeatMarks seats[DAVAVE_MAX_SEATS];
    EngUInt8 game_over;         // while set, status text changes are refused
    EngUInt8 recorded_in_stats;
    EngInt8 client_state;       // TABLE_CLIENT_*
    EngUInt8 dealing_stage;     // 0 not started, 2 animation running, 255 done
    char status[DAVAVE_STATUS_SIZE];
    PassingState passing;
    PlayingState playing;
} DavaveTableState;

void DavaveTableStateClear(DavaveTableState* state);
void DavaveTableStateToBytes(const DavaveTableState* state, EngUInt8* out);
// Refuses (logged, nothing changed) a block whose counts, seats, steps or cards lie outside their ranges.
char DavaveTableStateFromBytes(DavaveTableState* state, const EngUInt8* in);
