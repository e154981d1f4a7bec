// DeckGen.cpp: the player's own deck folders and the current deck's settings, over the card engine.
#include "DeckGen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Cards.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "LoadCards.h"

// Creates, deletes and finds the player's own decks through the card engine, and loads, saves and
// applies the settings of the current deck. The current deck is the number cur_deck in the shared
// deck options, an index into the engine's deck list. That list is as fresh as its last scan, so a
// folder created here gets a number only after DeckGenSearchForDecks. Deleting a deck rescans
// before and after, because the numbers behind the deleted one shift.
const char* const deck_gen_template_names[DECK_GEN_NUM_TEMPLATE_FILES] = {"Settings", "Base",  "Suits",  "Ranks",
                                                                          "Aces",     "Kings", "Queens", "Jacks"};
// Paired with the names by index: entry 0 makes "Settings.dat", entry 1 "Base.jpg". Reorder both
// tables together.
const char* const deck_gen_template_extensions[DECK_GEN_NUM_TEMPLATE_FILES] = {"dat", "jpg", "jpg", "jpg",
                                                                               "jpg", "jpg", "jpg", "jpg"};

char DeckGenIsNewDeckNameOk(const char* name) {
    if (!name || !name[0] || name[0] == ' ' || name[0] == '\t' || name[0] == '.') {
        return 0;
    }
    // The bounded length stops at 32, so 31 characters pass and anything longer is refused without
    // being measured further.
    const size_t len = strnlen(name, DECK_GEN_NAME_SIZE);
    if (len >= DECK_GEN_NAME_SIZE || strstr(name, "..")) {
        return 0;
    }
    for (size_t i = 0; i < len; i++) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 letters, pass; as a negative char they
        // would count as below 0x20.
        const unsigned char c = (unsigned char)name[i];
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
            return 0;
        }
    }
    return 1;
}

int DeckGenCreateNewDeck(LoadCards* loader, const char* name) {
    if (!DeckGenIsNewDeckNameOk(name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Refused deck name");
        return DECK_GEN_FAILED;
    }
    const char* found = loader->GetCards()->DecksGetUserDecksDirectory(name, 1, CARDS_DECK_KIND_COMMON);
    if (!found || !found[0]) {
        return DECK_GEN_FAILED;
    }
    const std::string folder = found;
    // Checked before anything is written, so the template never overwrites the files of an
    // existing deck.
    if (EngFileDirectoryExists(folder.c_str())) {
        return DECK_GEN_EXISTS;
    }
    if (!EngFileCreateDirectory(folder.c_str(), 1)) {
        return DECK_GEN_NO_FOLDER;
    }
    char from[DECK_GEN_FILE_PATH_SIZE];
    char to[DECK_GEN_FILE_PATH_SIZE];
    for (int i = 0; i < DECK_GEN_NUM_TEMPLATE_FILES; i++) {
        const int a = snprintf(from, sizeof(from), "%s%s%s.%s", DECK_GEN_TEMPLATE_FOLDER, "/",
                               deck_gen_template_names[i], deck_gen_template_extensions[i]);
        const int b = snprintf(to, sizeof(to), "%s%s%s.%s", folder.c_str(), "/", deck_gen_template_names[i],
                               deck_gen_template_extensions[i]);
        // snprintf returns the length it wanted, so a result of 512 or more means a cut path,
        // which must not be copied from or to. The first failure ends the loop: at i = 3 the
        // folder already holds Settings.dat, Base.jpg and Suits.jpg.
        if (a < 0 || b < 0 || (size_t)a >= sizeof(from) || (size_t)b >= sizeof(to) || !EngFileCopyFile(from, to, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not copy <%s>", from);
            return DECK_GEN_FAILED;
        }
    }
    return DECK_GEN_CREATED;
}

char DeckGenIsUserDeck(LoadCards* loader, int n) {
    Cards* cards = loader->GetCards();
    // The standard decks come first in the list: with 10 standard decks of 12, numbers 10 and 11
    // are the player's.
    return n >= cards->DecksGetNumStandardDecks() && n < cards->DecksGetNumDecks();
}

void DeckGenDeleteGeneratedFilesForDeck(LoadCards* loader, int n) {
    Cards* cards = loader->GetCards();
    if (n < 0 || n >= cards->DecksGetNumDecks()) {
        return;
    }
    const char* gen = cards->DecksGetDeckGenPath();
    if (!gen || !gen[0]) {
        return;
    }
    std::string base = gen;
    // The engine's path can already end in one variant's folder. Cutting that gives the common
    // parent, so "gen/4Cols" leads to both "gen/2Cols/<name>" and "gen/4Cols/<name>".
    if (base.size() > 6 && (base.compare(base.size() - 6, 6, "/4Cols") == 0 ||
                            base.compare(base.size() - 6, 6, "/2Cols") == 0)) {
        base.resize(base.size() - 6);
    }
    const std::string name = cards->DecksGetDeckName(n);
    for (const char* variant : {"/2Cols/", "/4Cols/"}) {
        CardsDeleteFolderWithFiles((base + variant + name).c_str());
    }
}

void DeckGenDeleteCurrentDeck(LoadCards* loader) {
    Cards* cards = loader->GetCards();
    DeckGenSearchForDecks(loader);
    DeckOptionsNew* options = loader->GetLink()->deck_options;
    const int n = options->cur_deck;
    if (!DeckGenIsUserDeck(loader, n)) {
        return;
    }
    const char* found = cards->DecksGetUserDecksDirectory(cards->DecksGetDeckName(n), 0, cards->DecksGetDeckKind(n));
    if (!found || !found[0]) {
        return;
    }
    const std::string folder = found;
    if (!CardsDeleteFolderWithFiles(folder.c_str())) {
        return;
    }
    // Must run before the rescan: n still names the deleted deck only while the old list stands.
    DeckGenDeleteGeneratedFilesForDeck(loader, n);
    DeckGenSearchForDecks(loader);
    // Deleting the last of 12 decks leaves cur_deck at 11 with 11 decks, so it moves to 10. An
    // empty list would give -1, which the next check turns into 0.
    if (options->cur_deck >= cards->DecksGetNumDecks()) {
        options->cur_deck = (EngInt16)(cards->DecksGetNumDecks() - 1);
    }
    if (options->cur_deck < 0) {
        options->cur_deck = 0;
    }
}

char DeckGenDeleteGeneratedFilesForCurrentDeck(LoadCards* loader) {
    return loader->GetCards()->GenerateDeleteGeneratedFilesAndDirectory();
}

void DeckGenLoadSettings(LoadCards* loader) {
    const int n = loader->GetLink()->deck_options->cur_deck;
    if (!loader->GetCards()->DecksLoadDeckSettings(n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load settings for deck %d", n);
    }
}

char DeckGenSaveSettings(LoadCards* loader) {
    return loader->GetCards()->DecksSaveDeckSettings(loader->GetLink()->deck_options->cur_deck);
}

char DeckGenApplyFilenameSettings(LoadCards* loader, char mode) {
    return loader->GetCards()->DecksApplyDeckSettings(loader->GetLink()->deck_options->cur_deck, mode);
}

char DeckGenSetupElementsPathAndSettingsForCurDeck(LoadCards* loader, char mode) {
    // A failed load is only logged, so the settings are applied either way and the result tells
    // only how applying went.
    DeckGenLoadSettings(loader);
    return DeckGenApplyFilenameSettings(loader, mode) ? 1 : 0;
}

void DeckGenSearchForDecks(LoadCards* loader) { loader->GetCards()->DecksGetDecks(); }

int DeckGenGetDeckNumFromName(LoadCards* loader, const char* name) {
    Cards* cards = loader->GetCards();
    if (!name) {
        return -1;
    }
    for (int n = 0; n < cards->DecksGetNumDecks(); n++) {
        if (strcmp(cards->DecksGetDeckName(n), name) == 0) {
            return n;
        }
    }
    return -1;
}

const char* DeckGenGetCurrentDeckName(LoadCards* loader) {
    DeckGenSearchForDecks(loader);
    return loader->GetCards()->DecksGetDeckName(loader->GetLink()->deck_options->cur_deck);
}
