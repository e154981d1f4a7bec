// DavaveCardGroups.h: the table's 31 card groups: the deck, and six groups for each of up to five seats.
#pragma once

#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

enum {
    DAVAVE_NUM_GROUPS = 31,
    // The groups' first owner numbers, plus the seat but for the hand.
    DAVAVE_OWNER_HAND = 1,
    DAVAVE_OWNER_PASS = 10,
    DAVAVE_OWNER_PLAY = 20,
    DAVAVE_OWNER_WIN = 30,
    DAVAVE_OWNER_SCORE = 40
};

typedef struct _DavavePlayerCardGroups {
    CardGroup hand;   // the seat's hand
    CardGroup pass;   // the cards it passes, face down until they travel
    CardGroup prec;   // cards a person at this table received, lifted until sorted in
    CardGroup play;   // its card on the current trick
    CardGroup win;    // the tricks it has taken
    CardGroup score;  // its point cards shown after the hand
} DavavePlayerCardGroups;

typedef struct _DavaveCardGroups {
    CardGroup deck;
    DavavePlayerCardGroups players[5];
} DavaveCardGroups;

// Every group in the order a saved game stores them: the deck, then seat by seat hand, pass, prec, play, win,
// score.
CardGroup* DavaveCardGroupsGet(DavaveCardGroups* groups, int index);
