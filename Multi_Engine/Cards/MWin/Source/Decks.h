// Decks.h: the player's deck options record, the game's record of the deck last applied, the standard card backs
// and deck sides, and turning the player's choice into the card engine's elements and graphics.
#pragma once

#include <cstddef>

#include "EngTypes.h"

class LoadCards;

enum {
    DECKS_NUM_STANDARD_BACKS = 16,
    DECKS_NUM_CUSTOM_BACKS = 16,
    DECKS_CUSTOM_BACK_PATH_SIZE = 512,
    DECKS_BACK_NAME_SIZE = 24,
    DECK_OPTIONS_BYTES = 8234
};

#pragma pack(push, 1)
// Lies 56 bytes into the player's options block and is stored with the profile.
typedef struct _DeckOptionsNew {
    EngInt16 cur_deck;
    EngInt16 cur_back;
    EngInt16 cur_deck_mobile;
    EngInt16 cur_back_mobile;
    EngUInt8 four_colours;
    char custom_backs[DECKS_NUM_CUSTOM_BACKS][DECKS_CUSTOM_BACK_PATH_SIZE];
    EngUInt8 photo_back_mobile;
    EngUInt8 reserved[32];
} DeckOptionsNew;
#pragma pack(pop)

static_assert(sizeof(DeckOptionsNew) == DECK_OPTIONS_BYTES, "DeckOptionsNew is 8,234 bytes");
static_assert(offsetof(DeckOptionsNew, four_colours) == 8, "four-colour byte at 8");
static_assert(offsetof(DeckOptionsNew, custom_backs) == 9, "custom backs at 9");
static_assert(offsetof(DeckOptionsNew, photo_back_mobile) == 8201, "photo back at 8201");

// The game keeps one; its starting values make the first deck check reload.
class DecksVars {
public:
    DecksVars();

    EngInt32 last_deck;
    EngInt32 last_mobile_deck_file;
    EngUInt8 last_texture_quality;
    EngUInt8 face_loading;
};

// Why the deck check runs: 0 only when the deck or quality changed, 1 a deck was edited, 2 the back changed.
enum { DECKS_CHECK_IF_CHANGED = 0, DECKS_CHECK_DECK_EDITED = 1, DECKS_CHECK_BACK_CHANGED = 2 };

extern const char decks_standard_back_names[DECKS_NUM_STANDARD_BACKS][DECKS_BACK_NAME_SIZE];
extern const char decks_standard_side_names[DECKS_NUM_STANDARD_BACKS][DECKS_BACK_NAME_SIZE];

void DecksSetDefaultOptions(DeckOptionsNew* options, char full_reset);
EngInt16 DecksGetCurDeckNum(LoadCards* loader);
EngInt16 DecksGetNumDecks(LoadCards* loader, char standard_only);
EngInt16 DecksGetNumStandardCardBacksDesktop();
const char* DecksGetCardShadowFilename(LoadCards* loader);
void DecksSetupElementPathsForCardBackAndDeckSide(LoadCards* loader, char no_overlay);
void DecksCheckIfDeckChanged(LoadCards* loader, char reason, char show_notice);
void DecksEnsureUsingCorrectDeck(LoadCards* loader);
// Mobile layouts only; on the desktop they log and answer null or 0.
const char* DecksGetCardDecksFilenameMobile(LoadCards* loader);
const char* DecksGetCardBackFilenameMobile(LoadCards* loader, char allow_photo);
char DecksIsCurrentCardBackDarkMobile(LoadCards* loader);
