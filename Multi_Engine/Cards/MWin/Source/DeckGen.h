// DeckGen.h: the player's own decks: creating one from the template folder, deleting it with its generated
// cards, reading, writing and applying the current deck's settings, rescanning and finding decks by name.
#pragma once

#include "EngTypes.h"

class LoadCards;

enum {
    // Deck names are at most 31 characters (the card engine's list keeps 32 bytes each).
    DECK_GEN_NAME_SIZE = 32,
    DECK_GEN_FILE_PATH_SIZE = 512,
    DECK_GEN_NUM_TEMPLATE_FILES = 8,
    DECK_GEN_MAX_DECKS = 50
};

// The resource folder a new deck's files are copied from, and its files in copying order.
#define DECK_GEN_TEMPLATE_FOLDER "./Elements/Element Empty"
extern const char* const deck_gen_template_names[DECK_GEN_NUM_TEMPLATE_FILES];
extern const char* const deck_gen_template_extensions[DECK_GEN_NUM_TEMPLATE_FILES];

// Results of DeckGenCreateNewDeck.
enum {
    DECK_GEN_CREATED = 1,
    DECK_GEN_FAILED = 0,
    DECK_GEN_EXISTS = -1,
    DECK_GEN_NO_FOLDER = -2
};

// Whether a typed name may become a deck folder: not empty, no leading blank or tab, at most 31 characters,
// no "/", "\", "..", leading "." or control character.
char DeckGenIsNewDeckNameOk(const char* name);

// Creates the deck's folder in the common "Card Decks" folder and copies the template's eight files into it
// (settings first). 1 created, 0 failed (a copy failed: the folder keeps what was copied), -1 exists, -2 the
// folder cannot be made. A name DeckGenIsNewDeckNameOk refuses gives 0 and touches nothing.
int DeckGenCreateNewDeck(LoadCards* loader, const char* name);
// Deletes the current deck when it is one of the player's: its folder, its generated cards in both colour
// variants, then rescans and keeps the current deck number inside the list.
void DeckGenDeleteCurrentDeck(LoadCards* loader);
// The card engine's generated-cards folder of the current deck, emptied and removed; 0 when none is set.
char DeckGenDeleteGeneratedFilesForCurrentDeck(LoadCards* loader);
// Both colour variants' generated cards of deck n, emptied and removed (the next use makes them again).
void DeckGenDeleteGeneratedFilesForDeck(LoadCards* loader, int n);

void DeckGenLoadSettings(LoadCards* loader);
char DeckGenSaveSettings(LoadCards* loader);
// mode 0 plays, 1 and 2 print with the print shape and base.
char DeckGenApplyFilenameSettings(LoadCards* loader, char mode);
char DeckGenSetupElementsPathAndSettingsForCurDeck(LoadCards* loader, char mode);

void DeckGenSearchForDecks(LoadCards* loader);
// The first deck whose name equals name exactly (case counts), or -1; does not rescan.
int DeckGenGetDeckNumFromName(LoadCards* loader, const char* name);
// Rescans, then the current deck's name ("???" when out of range).
const char* DeckGenGetCurrentDeckName(LoadCards* loader);
// Whether deck n is one of the player's own (after the last scan).
char DeckGenIsUserDeck(LoadCards* loader, int n);
