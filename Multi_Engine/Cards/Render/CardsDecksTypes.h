// CardsDecksTypes.h: a deck's generation settings and element choices, and the element catalogue's records.
#pragma once

#include "EngTypes.h"

enum {
    CARDS_DECKS_MAX_DECKS = 50,
    CARDS_DECKS_NAME_SIZE = 32,
    CARDS_DECKS_NUM_TYPES = 6,
    CARDS_DECKS_MAX_TYPE_ENTRIES = 50,
    CARDS_DECKS_PATH_SIZE = 412,
    CARDS_DECKS_GEN_PATH_SIZE = 415,
    // Lines are read in pieces of this many characters.
    CARDS_DECKS_LINE_PIECE = 126
};

// The catalogue lists of standard element pictures.
enum {
    CARDS_DECKS_TYPE_SHAPES = 0,
    CARDS_DECKS_TYPE_BASES = 1,
    CARDS_DECKS_TYPE_SUITS = 2,
    CARDS_DECKS_TYPE_RANKS = 3,
    CARDS_DECKS_TYPE_ACES = 4,
    CARDS_DECKS_TYPE_COURTS = 5
};

// Where a listed deck lives.
enum {
    CARDS_DECK_KIND_DOCUMENTS = 0,
    CARDS_DECK_KIND_COMMON = 1,
    CARDS_DECK_KIND_STANDARD = 255
};

// One deck's generation settings, stored as the "MCG_" keys of its settings file. Colours are r, g, b in 0..1.
typedef struct _CardsGenSettings {
    float fade_level;  // 0 means opaque
    EngUInt8 use_base_col;
    float base_col[3];
    float court_w;  // fractions of the inner card height
    float court_h;
    float court_x;
    float court_y;
    EngUInt8 court_mirrored;
    EngUInt8 court_trans;
    EngUInt8 court_pips;
    float court_pips_x;
    float court_pips_y;
    float court_pips_w;
    float court_pips_h;
    EngInt32 num_aces_pics;
    EngUInt8 aces_center_pip;
    float ace_pip_offset[4];  // by suit; set by the aces rule, never stored
    float hearts_col[3];
    float diamonds_col[3];
    float spades_col[3];
    float clubs_col[3];
    EngUInt8 suits_no_colours;
    EngUInt8 suits_trans;
    EngInt32 ranks_on;
    float rank_x;
    float rank_y;
    float rank_w;
    float rank_h;
    EngUInt8 rank_trans;
    EngInt32 main_pips_on;
    float main_pip_w;
    float main_pip_h;
    float main_pips_w;
    float main_pips_h;
    float main_pips_x;
    float main_pips_y;
    EngInt32 side_pips_on;
    float side_x;
    float side_y;
    float side_w;
    float side_h;
} CardsGenSettings;

// Which element pictures a deck uses: a type of 0 takes the standard element at the index, any other value the
// deck's own picture.
typedef struct _CardsDeckSettings {
    EngInt32 base_type;
    EngInt32 suits_type;
    EngInt32 ranks_type;
    EngInt32 aces_type;
    EngInt32 kings_type;
    EngInt32 queens_type;
    EngInt32 jacks_type;
    EngInt32 shape_index;
    EngInt32 base_index;
    EngInt32 suits_index;
    EngInt32 ranks_index;
    EngInt32 aces_index;
    EngInt32 kings_index;
    EngInt32 queens_index;
    EngInt32 jacks_index;
    EngUInt8 aces_have_center_pip;
} CardsDeckSettings;

typedef struct _CardsDecksTypeEntry {
    EngUInt8 type;
    char name[CARDS_DECKS_NAME_SIZE];
} CardsDecksTypeEntry;

typedef struct _CardsDecksTypeInfo {
    EngInt32 num;
    CardsDecksTypeEntry entries[CARDS_DECKS_MAX_TYPE_ENTRIES];
} CardsDecksTypeInfo;

extern const CardsGenSettings m_default_gen_settings;
extern const CardsDeckSettings m_default_deck_settings;
