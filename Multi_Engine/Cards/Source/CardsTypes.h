// CardsTypes.h: card values and the small card records shared by the card engine and the game.
#pragma once

#include "EngTypes.h"

// The host must be little-endian: the stored records below are little-endian and are copied as they are.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the card and game records assume a little-endian host");

typedef enum _CardsSuit : EngInt32 {
    CARDS_SUIT_NONE = -1,
    CARDS_SUIT_HEARTS = 0,
    CARDS_SUIT_SPADES = 1,
    CARDS_SUIT_DIAMONDS = 2,
    CARDS_SUIT_CLUBS = 3
} CardsSuit;

typedef enum _CardsRank : EngInt32 {
    CARDS_RANK_NONE = -1,
    CARDS_RANK_ACE_LOW = 1,
    CARDS_RANK_TEN = 10,
    CARDS_RANK_JACK = 11,
    CARDS_RANK_QUEEN = 12,
    CARDS_RANK_KING = 13,
    CARDS_RANK_ACE = 14
} CardsRank;

// How a group lays its cards out.
typedef enum _CardsGroupAlignType : EngInt32 {
    CARDS_ALIGN_NONE = 0,
    CARDS_ALIGN_STACKED = 1,
    CARDS_ALIGN_VERTICAL_FROM_TOP = 2,
    CARDS_ALIGN_HORIZONTAL_FROM_LEFT = 3,
    CARDS_ALIGN_HORIZONTAL_FROM_RIGHT = 4,
    CARDS_ALIGN_HORIZONTAL_CENTRED = 5,
    CARDS_ALIGN_HAND_FAN = 6,
    CARDS_ALIGN_HAND_FAN_MIRRORED = 7,
    CARDS_ALIGN_VERTICAL_8 = 8,
    CARDS_ALIGN_VERTICAL_9 = 9,
    CARDS_ALIGN_SPREAD_FAN = 10
} CardsGroupAlignType;

enum {
    CARDS_MAX_CARDS_IN_GROUP = 156,
    CARD_BYTES = 232,
    CARD_COMPACT_BYTES = 140,
    CARD_GROUP_BYTES = 36420,
    CARD_GROUP_COMPACT_BYTES = 21964
};

#pragma pack(push, 1)

typedef struct _CardBasic {
    EngInt8 suit;
    EngInt8 rank;
} CardBasic;

typedef struct _CardTiny {
    EngInt8 suit;
    EngInt8 rank;
    EngUInt8 deck_num;
} CardTiny;

typedef struct _CardFacedBasic {
    EngInt8 suit;
    EngInt8 rank;
    EngUInt8 face_up;
} CardFacedBasic;

// The pointer-free copy of a whole card.
typedef struct _CardCompact {
    EngInt8 suit;
    EngInt8 rank;
    EngUInt8 deck_num;
    EngUInt8 face_up;
    EngUInt8 two_sided;
    EngUInt8 zero1[3];
    float place[18];  // rest position, position, scratch position, rest rotation, rotation, owner floats
    EngUInt8 scaled;
    EngUInt8 zero2[3];
    float shape[10];  // scale, four random values, random turn, extra spacing x and y
    EngInt16 card_num;
    EngUInt8 hidden;
    EngUInt8 selected;
    EngUInt8 turning;
    EngUInt8 zero3[3];
    EngInt32 owner_value1;
    EngInt32 owner_value2;
} CardCompact;

#pragma pack(pop)

static_assert(sizeof(CardBasic) == 2, "CardBasic is 2 bytes");
static_assert(sizeof(CardTiny) == 3, "CardTiny is 3 bytes");
static_assert(sizeof(CardFacedBasic) == 3, "CardFacedBasic is 3 bytes");
static_assert(sizeof(CardCompact) == CARD_COMPACT_BYTES, "CardCompact is 140 bytes");
static_assert(offsetof(CardCompact, place) == 8, "CardCompact place floats at 8");
static_assert(offsetof(CardCompact, scaled) == 80, "CardCompact scale flag at 80");
static_assert(offsetof(CardCompact, shape) == 84, "CardCompact shape floats at 84");
static_assert(offsetof(CardCompact, card_num) == 124, "CardCompact card number at 124");
static_assert(offsetof(CardCompact, turning) == 128, "CardCompact turning flag at 128");
static_assert(offsetof(CardCompact, owner_value1) == 132, "CardCompact owner values at 132");
