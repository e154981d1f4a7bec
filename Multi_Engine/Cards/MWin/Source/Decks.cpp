// Decks.cpp: the deck options' defaults, the standard back and side tables, the back's elements for the
// generator, and reloading the table's card graphics when the deck, back or texture quality changed.
#include "Decks.h"

#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMemory.h"
#include "EngXfile.h"
#include "LoadCards.h"

// Keeps the deck options' defaults, chooses the back, side and overlay pictures for the card
// generator, and reloads the table's card graphics when needed. The number cur_back selects a row
// in the two standard tables or, from DECKS_NUM_STANDARD_BACKS on, one of the player's custom
// backs. DecksCheckIfDeckChanged compares the deck and texture quality with those noted in
// DecksVars, then generates the cards and loads them. On mobile the generating and reloading
// functions return without doing anything.
const char decks_standard_back_names[DECKS_NUM_STANDARD_BACKS][DECKS_BACK_NAME_SIZE] = {
    "Back Indo Black", "Back Indo Red", "Back Red 1",       "Back Red 5",    "Back Lattice", "Back Polish",
    "Back Waves",      "Back Blue",     "Back Hedgehog",    "Back Skeleton", "Back Bananas", "Back Gold Petals",
    "Back Checks",     "Back Space",    "Back Classic",     "Back Tartan"};

// Matched to the backs by index: "Back Red 1" at 2 gets "Side Dark Gray 2". A new back needs its
// side at the same place.
const char decks_standard_side_names[DECKS_NUM_STANDARD_BACKS][DECKS_BACK_NAME_SIZE] = {
    "Side Dark Gray", "Side Dark Red",    "Side Dark Gray 2", "Side Dark Gray", "Side Dark Gray", "Side Dark Gray",
    "Side Dark Blue 2", "Side Dark Blue 2", "Side Dark Gray",  "Side Dark Gray", "Side Dark Gray", "Side Dark Gray",
    "Side Dark Gray", "Side Dark Red",    "Side Dark Gray",   "Side Dark Gray"};

namespace {

// Custom backs have no row in the side table, so they all share this side.
const char* const kCustomBackSide = "Side Dark Gray 2";

}  // namespace

// The starting values are meant to match no real deck or quality, so the first check loads the
// graphics.
DecksVars::DecksVars() : last_deck(-1), last_mobile_deck_file(-1), last_texture_quality(255), face_loading(0) {}

void DecksSetDefaultOptions(DeckOptionsNew* options, char full_reset) {
    DebugAssertAlt(options != nullptr, __PRETTY_FUNCTION__, "No deck options");
    if (!options) {
        return;
    }
    // Without a full reset only the five fields below change, and the rest, such as the custom
    // back paths, is kept.
    if (full_reset) {
        memset(options, 0, sizeof(*options));
    }
    options->cur_deck = 1;
    options->cur_back = 0;
    options->cur_deck_mobile = 0;
    options->cur_back_mobile = 0;
    options->photo_back_mobile = 0;
}

EngInt16 DecksGetCurDeckNum(LoadCards* loader) {
    return loader->GetLink()->deck_options->cur_deck;
}

EngInt16 DecksGetNumDecks(LoadCards* loader, char standard_only) {
    if (IS_MOBILE()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        return 0;
    }
    Cards* cards = loader->GetCards();
    return (EngInt16)(standard_only ? cards->DecksGetNumStandardDecks() : cards->DecksGetNumDecks());
}

EngInt16 DecksGetNumStandardCardBacksDesktop() {
    return DECKS_NUM_STANDARD_BACKS;
}

const char* DecksGetCardShadowFilename(LoadCards* loader) {
    return nullptr;
}

void DecksSetupElementPathsForCardBackAndDeckSide(LoadCards* loader, char no_overlay) {
    DeckOptionsNew* options = loader->GetLink()->deck_options;
    Cards* cards = loader->GetCards();
    int back = options->cur_back;
    if (back < 0 || back >= DECKS_NUM_STANDARD_BACKS + DECKS_NUM_CUSTOM_BACKS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad cur back desktop %d.", back);
        // The bad number is also corrected in the shared options, so later readers get the first
        // standard back too.
        options->cur_back = 0;
        back = 0;
    }
    if (back < DECKS_NUM_STANDARD_BACKS) {
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, ".", decks_standard_back_names[back]);
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, ".", decks_standard_side_names[back]);
    } else {
        // The stored path may lack its end in a damaged profile: only its own 512 bytes are read.
        char path[DECKS_CUSTOM_BACK_PATH_SIZE];
        memcpy(path, options->custom_backs[back - DECKS_NUM_STANDARD_BACKS], sizeof(path));
        path[sizeof(path) - 1] = 0;
        cards->GenerateSetElementFilename(CARDS_ELEM_BACK, path);
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, ".", kCustomBackSide);
    }
    // The overlay slot is set on both branches, so the choice of an earlier call cannot linger in
    // the engine.
    if (no_overlay) {
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK_OVERLAY, nullptr, nullptr);
    } else {
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK_OVERLAY, ".", "Back Overlay");
    }
}

void DecksCheckIfDeckChanged(LoadCards* loader, char reason, char show_notice) {
    DebugAssertAlt(loader != nullptr, __PRETTY_FUNCTION__, "No game");
    if (!loader || IS_MOBILE()) {
        return;
    }
    const LoadCardsGameLink* link = loader->GetLink();
    DecksVars* vars = link->decks_vars;
    const EngInt16 deck = link->deck_options->cur_deck;
    const EngUInt8 quality = *link->texture_quality;
    // Only this reason may skip the work. A changed back or an edited deck leaves both the deck
    // number and the quality as they were, so those reasons always reload.
    if (reason == DECKS_CHECK_IF_CHANGED && deck == vars->last_deck && quality == vars->last_texture_quality) {
        return;
    }
    // Noted before the loading starts, so a DECKS_CHECK_IF_CHANGED call made meanwhile, for
    // instance while the notice is shown, returns at once instead of starting a second reload.
    vars->last_deck = deck;
    vars->last_texture_quality = quality;
    // Decided once and used again at the end, so the notice is hidden only if it was shown.
    const char notice = show_notice && link->show_notice;
    if (notice) {
        link->show_notice(link->notice_user, reason == DECKS_CHECK_BACK_CHANGED
                                                 ? "Decks_ChangingCardBack"
                                                 : (reason == DECKS_CHECK_DECK_EDITED ? "Decks_ApplyingNewDeck" : "Decks_PleaseWait"));
    }
    // Generating comes first so that the loads after it find the cards of the current deck.
    loader->GenerateDeckIfNeeded(0, 0);
    loader->LoadCardFaces(-1);
    loader->LoadCardBack();
    loader->LoadCardShadow();
    Cards* cards = loader->GetCards();
    if (EngXfile* side = cards->GetDeckSideModel()) {
        const char* picture = loader->GetMcTextureFilenameCB(cards, CARDS_TEX_DECK_SIDE, nullptr, 0);
        // Without a picture name the side model keeps the texture it has.
        if (picture) {
            side->SetMaterialTextureFromFile(0, picture, 0, 0, 0);
        }
    }
    if (notice && link->hide_notice) {
        link->hide_notice(link->notice_user);
    }
}

void DecksEnsureUsingCorrectDeck(LoadCards* loader) {
    if (IS_MOBILE()) {
        return;
    }
    // Generates only: nothing is reloaded and DecksVars stays untouched, so the next
    // DecksCheckIfDeckChanged still notices a new deck.
    loader->GenerateDeckIfNeeded(0, 0);
}

const char* DecksGetCardDecksFilenameMobile(LoadCards* loader) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
    // The mobile functions here only log the call and return null or 0, so a caller has to cope
    // with a missing name.
    return nullptr;
}

const char* DecksGetCardBackFilenameMobile(LoadCards* loader, char allow_photo) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
    return nullptr;
}

char DecksIsCurrentCardBackDarkMobile(LoadCards* loader) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
    return 0;
}
