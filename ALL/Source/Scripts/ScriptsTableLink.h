// ScriptsTableLink.h: what the computer players' bridge reads and fills at the table: the state, the card
// groups and each seat's answer records of the passing and playing phases.
#pragma once

#include "GameServerVars.h"

// Card group types as the bridge numbers them (the scripts pass the type plus 1).
enum {
    SCRIPTS_GROUP_DECK = 0,
    SCRIPTS_GROUP_HAND = 1,
    SCRIPTS_GROUP_PASS = 2,
    SCRIPTS_GROUP_PLAY = 3,  // the seat's card on the current trick
    SCRIPTS_GROUP_WIN = 4,   // the tricks the seat has taken
    SCRIPTS_GROUP_SCORE = 5,
    SCRIPTS_NUM_GROUP_TYPES = 6
};

// The table controller fills this record with its services and hands it to its Scripts object; the
// headless arena and the tests fill it from their own table. Seats are 0-based here.
typedef struct _ScriptsTableLink {
    void* context;
    // The local seat's copy of the state; null while the table has none.
    const GameServerVars* (*get_vars)(void* context);
    // The number of cards in a group (the deck ignores the seat); -1 when the table has no such group.
    int (*get_group_num_cards)(void* context, int type, int seat);
    // Card index (0-based) of a group; 0 when there is no such card.
    char (*get_group_card)(void* context, int type, int seat, int index, CardBasic* out);
    // The seat's records the answers go to: its chosen cards to pass (GS_MAX_PASS of them), its chosen card of
    // the trick, its moon choice (0 old moon, 1 new moon, -1 unset). Null for a seat the table lacks.
    CardBasic* (*get_pass_choice)(void* context, int seat);
    CardBasic* (*get_play_choice)(void* context, int seat);
    EngInt8* (*get_moon_choice)(void* context, int seat);
    // Seconds between two pass requests for one seat; the passing phase holds it (2.0). Null: 2.0.
    double (*get_pass_interval)(void* context);
} ScriptsTableLink;
