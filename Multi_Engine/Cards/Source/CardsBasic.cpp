// CardsBasic.cpp: helpers on the small card records: letters, texts, card numbers and CardBasic arrays.
#include "CardsBasic.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"

// Works on small card records: copies them, turns suit and rank into letters or a card number, and
// keeps plain CardBasic arrays whose count lives beside them in the caller's storage. Null
// pointers given to the copy and array helpers are logged and answered with 0, while the text
// helpers return a placeholder text instead. Array lookups compare suit and rank exactly as
// stored, so an ace held as rank 14 does not match one held as rank 1, although both get the same
// card number. Two text helpers return static buffers, so their results last only until the next
// call.
char CardsCopyCardBasic(CardBasic* to, const CardBasic* from) {
    if (!to || !from) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    *to = *from;
    return 1;
}

char CardsCopyCardFacedBasic(CardFacedBasic* to, const CardFacedBasic* from) {
    if (!to || !from) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    *to = *from;
    return 1;
}

char CardsSetCardTiny(CardTiny* card, CardsSuit suit, CardsRank rank, EngUInt8 deck_num) {
    if (!card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    // The fields are signed 8-bit, so the NONE value -1 survives the narrowing. The values are not
    // range-checked here.
    card->suit = (EngInt8)suit;
    card->rank = (EngInt8)rank;
    card->deck_num = deck_num;
    return 1;
}

char CardsCopyCardTiny(CardTiny* to, const CardTiny* from) {
    if (!to || !from) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    *to = *from;
    return 1;
}

char CardsSwapCardsTiny(CardTiny* a, CardTiny* b) {
    if (!a || !b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    CardTiny t = *a;
    *a = *b;
    *b = t;
    return 1;
}

char CardsGetSuitAsChar(int suit) {
    static const char letters[] = "hsdc";
    // The index order must match CardsSuit, hearts 0 to clubs 3.
    return (suit >= 0 && suit <= 3) ? letters[suit] : '?';
}

char CardsGetRankAsChar(int rank) {
    // The leading '?' only pads index 0 so that a rank indexes directly. Rank 1 gives 'a' and rank
    // 14 gives 'A', which keeps low and high aces apart in text.
    static const char letters[] = "?a23456789TJQKA";
    return (rank >= 1 && rank <= 14) ? letters[rank] : '?';
}

char CardsGetDisplayRankChar(int rank) {
    // Only -1, the "none" value, becomes '-'; other bad ranks, such as 0 or 15, still show as '?'.
    return rank == -1 ? '-' : CardsGetRankAsChar(rank);
}

char CardsGetDisplaySuitChar(int suit) {
    return suit == -1 ? '-' : CardsGetSuitAsChar(suit);
}

const char* CardsGetCardBasicAsString(const CardBasic* card, char* out) {
    if (!card) {
        return "??";
    }
    if (!out) {
        // The one-argument overload calls back here with its own static buffer, so this goes one
        // level deep and stops.
        return CardsGetCardBasicAsString(card);
    }
    out[0] = CardsGetRankAsChar(card->rank);
    out[1] = CardsGetSuitAsChar(card->suit);
    out[2] = 0;
    return out;
}

const char* CardsGetCardBasicAsString(const CardBasic* card) {
    static char text[3];
    return CardsGetCardBasicAsString(card, text);
}

const char* CardsGetCardBasicDisplayString(const CardBasic* card) {
    // Two results used in one expression would both show the later card, because they share this
    // buffer.
    static char text[3];
    if (!card) {
        return "??";
    }
    text[0] = CardsGetDisplayRankChar(card->rank);
    text[1] = CardsGetDisplaySuitChar(card->suit);
    text[2] = 0;
    return text;
}

int CardsGetNumberFromSuitAndRank(int suit, int rank) {
    if (suit < 0 || suit > 3 || rank < 1 || rank > 14) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid suit/rank [%d/%d]", suit, rank);
        return -1;
    }
    // Folding rank 14 into 1 gives both aces one number: suit 2 with rank 14 is 2 * 14 + 1 = 29.
    // The highest result is 3 * 14 + 13 = 55, and multiples of 14 never occur.
    return suit * 14 + (rank == 14 ? 1 : rank);
}

char CardsIsCardBasicInCardBasicGroup(const CardBasic* cards, EngInt8 num, const CardBasic* card) {
    if (!card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group");
        return 0;
    }
    // A zero or negative count skips the loop and reports the card as absent, without an error.
    for (int i = 0; i < num; i++) {
        if (cards[i].suit == card->suit && cards[i].rank == card->rank) {
            return 1;
        }
    }
    return 0;
}

char CardsAddCardBasicToCardBasicGroup(const CardBasic* card, CardBasic* cards, EngInt8* num, int max) {
    if (!card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group");
        return 0;
    }
    if (!num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group num cards");
        return 0;
    }
    // A negative count is refused too, since it would index before the array. Duplicates are
    // accepted, so a caller wanting unique cards must test for them first.
    if (*num < 0 || *num >= max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No space in group.");
        return 0;
    }
    cards[*num] = *card;
    (*num)++;
    return 1;
}

char CardsRemoveCardBasicFromCardBasicGroup(const CardBasic* card, CardBasic* cards, EngInt8* num) {
    if (!card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group");
        return 0;
    }
    if (!num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group num cards");
        return 0;
    }
    if (*num <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards in group.");
        return 0;
    }
    // Searching from the end makes the last of several equal cards the one removed.
    for (int i = *num - 1; i >= 0; i--) {
        if (cards[i].suit == card->suit && cards[i].rank == card->rank) {
            // Closes the hole while keeping the order of the rest; the ranges overlap, hence
            // memmove. With 5 cards and a match at index 2, the 2 cards behind it move down; for
            // the last card the size is 0.
            memmove(&cards[i], &cards[i + 1], sizeof(CardBasic) * (size_t)(*num - 1 - i));
            (*num)--;
            return 1;
        }
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Card %s not in group.", CardsGetCardBasicDisplayString(card));
    return 0;
}

char CardsCopyCardBasicGroup(CardBasic* to, EngInt8* to_num, const CardBasic* from, EngInt8 from_num) {
    if (!to || !to_num || !from) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    *to_num = from_num;
    // A negative count would turn into a huge size, so nothing is copied for it, though the count
    // itself has already been stored. There is no capacity argument: the target must have room for
    // from_num entries.
    if (from_num > 0) {
        memmove(to, from, sizeof(CardBasic) * (size_t)from_num);
    }
    return 1;
}

char CardsPrintCardGroup(const char* title, const char* name, const CardBasic* cards, EngInt8 num,
                         char skip_if_empty) {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No group");
        return 0;
    }
    if (num < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num cards %d.", num);
        return 0;
    }
    if (skip_if_empty && num == 0) {
        return 1;
    }
    char line[512];
    int used;
    if (title && name) {
        used = snprintf(line, sizeof(line), "%s: %s (%d): ", title, name, num);
    } else if (title || name) {
        used = snprintf(line, sizeof(line), "%s: (%d): ", title ? title : name, num);
    } else {
        used = snprintf(line, sizeof(line), "(%d): ", num);
    }
    // Each card needs at most 4 bytes: a space, two letters and the terminator. snprintf returns
    // the untruncated length, so an overlong title can push used past 512; the test then skips the
    // cards and the cut-off heading is logged alone.
    for (int i = 0; i < num && used + 4 < (int)sizeof(line); i++) {
        used += snprintf(line + used, sizeof(line) - (size_t)used, i ? " %s" : "%s",
                         CardsGetCardBasicDisplayString(&cards[i]));
    }
    DebugInfo("%s", line);
    return 1;
}
