// PassingSteps.h: what the pass's two files share: the computer seats' choosing steps and finding a card in a group.
#pragma once

#include "Cards.h"
#include "CardsBasic.h"

namespace passing {

enum {
    COMP_ASK_SCRIPT = 0,
    COMP_SEND = 1,
    COMP_WAIT_SERVER = 2,
    COMP_MOVE_CARD = 3,
    COMP_CARD_MOVING = 4,
    COMP_NEXT = 5,
    COMP_DONE = 6
};

inline char SameCard(const Card* card, const CardBasic* basic) {
    return card && card->suit == basic->suit && card->rank == basic->rank;
}

// Where a card goes into a sorted hand: before the first card of a higher suit, or of its suit and a lower rank.
inline int SortedPlace(CardGroup* hand, const Card* card) {
    for (int i = 0; i < hand->GetNumCards(); i++) {
        const Card* h = hand->GetCard(i);
        if (h->suit > card->suit || (h->suit == card->suit && h->rank < card->rank)) return i;
    }
    return hand->GetNumCards();
}

inline int FindCard(CardGroup* group, const CardBasic* basic) {
    for (int i = 0; i < group->GetNumCards(); i++) {
        if (SameCard(group->GetCard(i), basic)) return i;
    }
    return -1;
}

}  // namespace passing
