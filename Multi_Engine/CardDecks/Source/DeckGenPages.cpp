// DeckGenPages.cpp: the designer's control sets as tables, and adding and binding them.
#include "DeckGenPages.h"

#include <cstring>

#include "Cards.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "MWinButton.h"
#include "MWinColour.h"
#include "MWinScrollbar.h"
#include "MWinWindow.h"

namespace {

// Fills three columns of a row at once: the settings block, the member's byte offset and its type.
// The compiler checks that the member exists but not that the type fits it, and DeckGenBindControl
// casts the address by that type, so a wrong type here reads and writes the wrong number of bytes.
#define GEN(f, t) DECK_GEN_GEN_BLOCK, offsetof(CardsGenSettings, f), t
#define DECK(f, t) DECK_GEN_DECK_BLOCK, offsetof(CardsDeckSettings, f), t
// For rows with no setting behind them. DeckGenFieldPointer tests the type first and answers null,
// so the block and the offset 0 given here are never used as an address.
#define NONE DECK_GEN_GEN_BLOCK, 0, DECK_GEN_NO_FIELD
// One-letter names keep the rows narrow. They are undefined again after the last table, or they
// would replace those letters wherever they stood alone in the code below.
#define L MWIN_ALIGN_LEFT
#define C MWIN_ALIGN_CENTRE
#define R MWIN_ALIGN_RIGHT

// Each row gives id, kind, x, y, width, height, text, alignment, item count, field, minimum,
// maximum, jump, step and action. For a choice the text is the language token of its entries; for
// a slider it is the caption. These sliders set their own jump of 0.1 and step of 0.0025, so the
// defaults worked out in DeckGenBindControl don't apply to them.
const DeckGenControl kPips[] = {
    {"MainPipsType", DECK_GEN_CHOICE, 132, 102, 384, 20, "DeckGen_MainPipsList", C, 2, GEN(main_pips_on, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_REGEN_UPDATE},
    {"MainPipW", DECK_GEN_SCROLL, 132, 125, 190, 20, "Main Pip Width", C, 0, GEN(main_pip_w, DECK_GEN_FLOAT), 0.1f, 2, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"MainPipH", DECK_GEN_SCROLL, 132, 147, 190, 20, "Main Pip Height", C, 0, GEN(main_pip_h, DECK_GEN_FLOAT), 0.1f, 2, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"MainPipsW", DECK_GEN_SCROLL, 326, 125, 190, 20, "Main Pips Width", C, 0, GEN(main_pips_w, DECK_GEN_FLOAT), 0.2f, 1.5f, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"MainPipsH", DECK_GEN_SCROLL, 326, 147, 190, 20, "Main Pips Height", C, 0, GEN(main_pips_h, DECK_GEN_FLOAT), 0.2f, 1.5f, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"MainPipsX", DECK_GEN_SCROLL, 132, 169, 190, 20, "Main Pips X Pos", C, 0, GEN(main_pips_x, DECK_GEN_FLOAT), -1, 1, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"MainPipsY", DECK_GEN_SCROLL, 326, 169, 190, 20, "Main Pips Y Pos", C, 0, GEN(main_pips_y, DECK_GEN_FLOAT), -1, 1, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"SidePipsType", DECK_GEN_CHOICE, 132, 204, 384, 20, "DeckGen_SidePipsList", C, 4, GEN(side_pips_on, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_REGEN_UPDATE},
    {"SidePipsX", DECK_GEN_SCROLL, 132, 227, 190, 20, "Side Pips X", C, 0, GEN(side_x, DECK_GEN_FLOAT), 0, 1.2f, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"SidePipsY", DECK_GEN_SCROLL, 132, 249, 190, 20, "Side Pips Y", C, 0, GEN(side_y, DECK_GEN_FLOAT), -0.2f, 1, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"SidePipsW", DECK_GEN_SCROLL, 326, 227, 190, 20, "Side Pips Width", C, 0, GEN(side_w, DECK_GEN_FLOAT), 0.2f, 5, 0.1f, 0.0025f, DECK_GEN_SLIDER},
    {"SidePipsH", DECK_GEN_SCROLL, 326, 249, 190, 20, "Side Pips Height", C, 0, GEN(side_h, DECK_GEN_FLOAT), 0.2f, 5, 0.1f, 0.0025f, DECK_GEN_SLIDER},
};

// The choice has one entry and no field, so binding just selects entry 0. The place and width
// given for the list are provisional: DeckGenBindControl moves it when it fills it.
const DeckGenControl kShapes[] = {
    {"ShapeText", DECK_GEN_LABEL, 15, 80, 114, 19, "Shape", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Shape", DECK_GEN_CHOICE, 132, 80, 384, 19, "DeckGen_ShapeList", C, 1, NONE, 0, 0, 0, 0, DECK_GEN_PAGE},
    {"SysShape", DECK_GEN_LIST, 524, 80, 109, 355, "Default Shapes", L, CARDS_DECKS_TYPE_SHAPES, DECK(shape_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_STANDARD},
};

// In a list row the items column is not a count but the CARDS_DECKS_TYPE_ value that picks its row
// of kStandard. The chosen list index and the base type lie in the deck settings, while the colour
// and its switch lie in the generation settings, so one page edits both blocks.
const DeckGenControl kBase[] = {
    {"SysBase", DECK_GEN_LIST, 524, 80, 109, 355, "Default Bases", L, CARDS_DECKS_TYPE_BASES, DECK(base_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_STANDARD},
    {"BaseText", DECK_GEN_LABEL, 14.87f, 79.8f, 114, 19, "Base", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Base", DECK_GEN_CHOICE, 131.87f, 79.8f, 384, 19, "DeckGen_BaseList", C, 2, DECK(base_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"BaseColText", DECK_GEN_LABEL, 131.87f, 113, 262.19f, 14, "Base Colour", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"BaseCol", DECK_GEN_COLOUR, 131.87f, 130, 262.19f, 45.64f, "", C, 0, GEN(base_col, DECK_GEN_RGB), 0, 0, 0, 0, DECK_GEN_COLOUR_DRAG},
    {"UseBaseColText", DECK_GEN_LABEL, 409.39f, 126.67f, 98.76f, 19, "Enable", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"UseBaseCol", DECK_GEN_CHOICE, 409.39f, 151.33f, 98.76f, 19, "Common_NoYesList", C, 2, GEN(use_base_col, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_USE_BASE_COLOUR},
};

// DavaveCol edits hearts_col; the id is what lookups compare, so it must be spelled the same
// wherever the control is asked for. The two Lock boxes have no field, so binding connects them to
// nothing. With 18 rows this set fits the 24 button slots the designer keeps for a set.
const DeckGenControl kSuits[] = {
    {"SysSuits", DECK_GEN_LIST, 524, 80, 109, 355, "Default Suits", L, CARDS_DECKS_TYPE_SUITS, DECK(suits_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_STANDARD},
    {"SuitsText", DECK_GEN_LABEL, 68.32f, 79.93f, 60.75f, 19, "Suits", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Suits", DECK_GEN_CHOICE, 132.07f, 79.93f, 384, 19, "DeckGen_SuitsList", C, 2, DECK(suits_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"SuitColsText", DECK_GEN_LABEL, 122, 107, 80, 19, "Keep Colours", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"SuitCols", DECK_GEN_CHOICE, 204.74f, 107, 84.24f, 19, "Common_NoYesList", C, 2, GEN(suits_no_colours, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"SuitTransText", DECK_GEN_LABEL, 302, 107, 114.51f, 19, "Transparent Part:", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"SuitTrans", DECK_GEN_CHOICE, 417.76f, 107, 99.24f, 19, "DeckGen_WhiteBlackList", C, 2, GEN(suits_trans, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"DavaveColText", DECK_GEN_LABEL, 136, 136, 155, 15, "Davave Colour", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"DavaveCol", DECK_GEN_COLOUR, 136, 151, 155, 43, "", C, 0, GEN(hearts_col, DECK_GEN_RGB), 0, 0, 0, 0, DECK_GEN_COLOUR_DRAG},
    {"DiamondsColText", DECK_GEN_LABEL, 300, 136, 155, 15, "Diamonds Colour", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"DiamondsCol", DECK_GEN_COLOUR, 301, 151, 155, 43, "", C, 0, GEN(diamonds_col, DECK_GEN_RGB), 0, 0, 0, 0, DECK_GEN_COLOUR_DRAG},
    {"SpadesColText", DECK_GEN_LABEL, 136, 201.27f, 155, 15, "Spades Colour", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"SpadesCol", DECK_GEN_COLOUR, 136, 216.27f, 155, 43.46f, "", C, 0, GEN(spades_col, DECK_GEN_RGB), 0, 0, 0, 0, DECK_GEN_COLOUR_DRAG},
    {"ClubsColText", DECK_GEN_LABEL, 301.78f, 201.27f, 155, 15, "Clubs Colour", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"ClubsCol", DECK_GEN_COLOUR, 301.78f, 216.27f, 155, 43.46f, "", C, 0, GEN(clubs_col, DECK_GEN_RGB), 0, 0, 0, 0, DECK_GEN_COLOUR_DRAG},
    {"DiamondsLock", DECK_GEN_CHECK, 468, 156, 51, 19, "Lock", L, 0, NONE, 0, 0, 0, 0, DECK_GEN_REGEN_UPDATE},
    {"ClubsLock", DECK_GEN_CHECK, 468, 216.27f, 51, 19, "Lock", L, 0, NONE, 0, 0, 0, 0, DECK_GEN_REGEN_UPDATE},
    {"FourColNote", DECK_GEN_LABEL, 135.99f, 265.53f, 381.42f, 17,
     "The Diamonds and Clubs colours are for when four colour decks are being used.", C, 0, NONE, 0, 0, 0, 0,
     DECK_GEN_NOTHING},
};

// The sliders leave jump and step at 0, which asks DeckGenBindControl to derive them from the
// range.
const DeckGenControl kRanks[] = {
    {"SysRanks", DECK_GEN_LIST, 524, 80, 109, 355, "Default Ranks", L, CARDS_DECKS_TYPE_RANKS, DECK(ranks_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_STANDARD},
    {"RanksText", DECK_GEN_LABEL, 15.41f, 80.07f, 114, 19, "Ranks", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Ranks", DECK_GEN_CHOICE, 132.41f, 80.07f, 384, 19, "DeckGen_RanksList", C, 2, DECK(ranks_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"RanksOn", DECK_GEN_CHOICE, 132, 111, 384, 20, "DeckGen_RanksOnList", C, 3, GEN(ranks_on, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_REGEN_UPDATE},
    {"RankTrans", DECK_GEN_CHOICE, 417.76f, 236, 99.24f, 20, "DeckGen_WhiteBlackList", C, 2, GEN(rank_trans, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"RankTransText", DECK_GEN_LABEL, 302, 236, 114.51f, 20, "Transparent Part:", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"RankX", DECK_GEN_SCROLL, 132, 139, 384, 20, "Rank X Pos", C, 0, GEN(rank_x, DECK_GEN_FLOAT), 0, 1, 0, 0, DECK_GEN_SLIDER},
    {"RankY", DECK_GEN_SCROLL, 132, 162.33f, 384, 20, "Rank Y Pos", C, 0, GEN(rank_y, DECK_GEN_FLOAT), 0, 1, 0, 0, DECK_GEN_SLIDER},
    {"RankW", DECK_GEN_SCROLL, 132, 185.67f, 384, 20, "Rank Width", C, 0, GEN(rank_w, DECK_GEN_FLOAT), 0.3f, 4, 0, 0, DECK_GEN_SLIDER},
    {"RankH", DECK_GEN_SCROLL, 132, 209, 384, 20, "Rank Height", C, 0, GEN(rank_h, DECK_GEN_FLOAT), 0.3f, 4, 0, 0, DECK_GEN_SLIDER},
};

// The centre pip switch is a member of the deck settings, unlike the other yes/no choices in these
// tables, which belong to the generation settings. It is stored as a char and must be bound as
// one.
const DeckGenControl kAces[] = {
    {"AcesText", DECK_GEN_LABEL, 15, 80, 114, 19, "Aces", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Aces", DECK_GEN_CHOICE, 132, 80, 384, 19, "DeckGen_AcesList", C, 3, DECK(aces_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_PAGE},
    {"SysAces", DECK_GEN_LIST, 524, 80, 109, 355, "Default Aces", L, CARDS_DECKS_TYPE_ACES, DECK(aces_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_STANDARD},
    {"AcesCenterPipText", DECK_GEN_LABEL, 126, 114, 73, 19, "Center Pip", C, 0, NONE, 0, 0, 0, 0, DECK_GEN_STANDARD},
    {"AcesCenterPip", DECK_GEN_CHOICE, 203, 114, 110, 19, "Common_NoYesList", C, 2, DECK(aces_have_center_pip, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_STANDARD},
};

// One set serves the Kings, Queens and Jacks pages. Their lists, captions and type choices lie on
// the same rectangles, so only one rank's three may be shown at a time. The three lists offer the
// same standard courts but store the choice in separate index fields, whereas the sliders below
// are common to all three ranks.
const DeckGenControl kCourts[] = {
    {"SysJacks", DECK_GEN_LIST, 524, 80, 109, 355, "Default Jacks", L, CARDS_DECKS_TYPE_COURTS, DECK(jacks_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_LIST},
    {"SysQueens", DECK_GEN_LIST, 524, 80, 109, 355, "Default Queens", L, CARDS_DECKS_TYPE_COURTS, DECK(queens_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_LIST},
    {"SysKings", DECK_GEN_LIST, 524, 80, 109, 355, "Default Kings", L, CARDS_DECKS_TYPE_COURTS, DECK(kings_index, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_LIST},
    {"KingsText", DECK_GEN_LABEL, 15.2f, 76.87f, 114, 19, "Kings", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"QueensText", DECK_GEN_LABEL, 15.2f, 76.87f, 114, 19, "Queens", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"JacksText", DECK_GEN_LABEL, 15.2f, 76.87f, 114, 19, "Jacks", R, 0, NONE, 0, 0, 0, 0, DECK_GEN_NOTHING},
    {"Kings", DECK_GEN_CHOICE, 132.2f, 79.87f, 384, 19, "DeckGen_CourtList", C, 2, DECK(kings_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_TYPE},
    {"Queens", DECK_GEN_CHOICE, 132.2f, 79.87f, 384, 19, "DeckGen_CourtList", C, 2, DECK(queens_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_TYPE},
    {"Jacks", DECK_GEN_CHOICE, 132.2f, 79.87f, 384, 19, "DeckGen_CourtList", C, 2, DECK(jacks_type, DECK_GEN_INT), 0, 0, 0, 0, DECK_GEN_COURT_TYPE},
    // The pictures' sliders on the left, the pips' on the right; the two choices, too long for a column, take a row
    // each beneath them.
    {"CourtWidth", DECK_GEN_SCROLL, 133, 114, 182, 20, "Pictures Width", C, 0, GEN(court_w, DECK_GEN_FLOAT), 0.2f, 1.05f, 0, 0, DECK_GEN_SLIDER},
    {"CourtHeight", DECK_GEN_SCROLL, 133, 137, 182, 20, "Pictures Height", C, 0, GEN(court_h, DECK_GEN_FLOAT), 0.2f, 1.05f, 0, 0, DECK_GEN_SLIDER},
    {"CourtX", DECK_GEN_SCROLL, 133, 160.33f, 182, 20, "Pictures X Pos", C, 0, GEN(court_x, DECK_GEN_FLOAT), -1, 1, 0, 0, DECK_GEN_SLIDER},
    {"CourtY", DECK_GEN_SCROLL, 133, 183.67f, 182, 20, "Pictures Y Pos", C, 0, GEN(court_y, DECK_GEN_FLOAT), -1, 1, 0, 0, DECK_GEN_SLIDER},
    {"CourtMirror", DECK_GEN_CHOICE, 133, 207, 378, 20, "DeckGen_MirroredList", C, 2, GEN(court_mirrored, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_REGENERATE},
    {"CourtPips", DECK_GEN_CHOICE, 133, 230.33f, 378, 20, "DeckGen_CourtPipsList", C, 4, GEN(court_pips, DECK_GEN_CHAR), 0, 0, 0, 0, DECK_GEN_REGENERATE},
    {"CourtPipsX", DECK_GEN_SCROLL, 329, 114, 182, 20, "Pips X Pos", C, 0, GEN(court_pips_x, DECK_GEN_FLOAT), -0.5f, 1.5f, 0.1f, 0.01f, DECK_GEN_SLIDER},
    {"CourtPipsY", DECK_GEN_SCROLL, 329, 137, 182, 20, "Pips Y Pos", C, 0, GEN(court_pips_y, DECK_GEN_FLOAT), -0.5f, 1.5f, 0.1f, 0.01f, DECK_GEN_SLIDER},
    {"CourtPipsW", DECK_GEN_SCROLL, 329, 160.33f, 182, 20, "Pips Width", C, 0, GEN(court_pips_w, DECK_GEN_FLOAT), 0.1f, 2.5f, 0, 0, DECK_GEN_SLIDER},
    {"CourtPipsH", DECK_GEN_SCROLL, 329, 183.67f, 182, 20, "Pips Height", C, 0, GEN(court_pips_h, DECK_GEN_FLOAT), 0.1f, 2.5f, 0, 0, DECK_GEN_SLIDER},
};

#undef GEN
#undef DECK
#undef NONE
#undef L
#undef C
#undef R

// Takes the array by reference so that its length is deduced; a plain pointer would not compile,
// which keeps the counts in deck_gen_sets in step with the tables when rows are added.
template <size_t N>
constexpr int Count(const DeckGenControl (&)[N]) {
    return (int)N;
}

// The shape of the CardsDecksGetStandard...Str functions, which lets one panel callback serve all
// the lists.
typedef const char* (*StandardNames)(int n, void* button, void* user);

// What a list needs to know of one sort of standard element: how many there are and the name of
// the n-th.
struct StandardKind {
    int (*count)();
    StandardNames names;
};

// Indexed directly by the items column of a list row, so the order must follow the
// CARDS_DECKS_TYPE_ values. A row out of place would show one element's names while storing the
// choice in another's index.
const StandardKind kStandard[] = {
    {CardsDecksGetNumStandardShapes, CardsDecksGetStandardShapeStr},
    {CardsDecksGetNumStandardBases, CardsDecksGetStandardBaseStr},
    {CardsDecksGetNumStandardSuits, CardsDecksGetStandardSuitsStr},
    {CardsDecksGetNumStandardRanks, CardsDecksGetStandardRanksStr},
    {CardsDecksGetNumStandardAces, CardsDecksGetStandardAcesStr},
    {CardsDecksGetNumStandardCourts, CardsDecksGetStandardCourtsStr},
};

// The panel's callback for an entry's text. The context is the kStandard row handed over by
// DeckGenBindControl, and the names are fetched on request rather than copied into the panel here.
const char* StandardEntry(int item, MWinButton* button, void* context) {
    const StandardKind* kind = (const StandardKind*)context;
    return kind->names(item, button, nullptr);
}

// Texts named like a token (module, underscore, name) are looked up; the rest stand as they are.
const char* ControlText(const char* text) {
    // Both tests are needed: "Main Pip Width" has no underscore and stands as it is, and a
    // sentence that happens to contain an underscore is kept from the lookup by its spaces.
    return strchr(text, '_') && !strchr(text, ' ') ? EngLanguagesGetStringIfExists(text, text) : text;
}

}  // namespace

// Indexed by set number, so the order matters: DeckGenSetOfPage uses a page number before the
// courts unchanged as its set number. A set added out of page order would put the wrong controls
// on a page.
const DeckGenSet deck_gen_sets[DECK_GEN_NUM_SETS] = {
    {"Pips", kPips, Count(kPips)},    {"Shapes", kShapes, Count(kShapes)}, {"Base", kBase, Count(kBase)},
    {"Suits", kSuits, Count(kSuits)}, {"Ranks", kRanks, Count(kRanks)},    {"Aces", kAces, Count(kAces)},
    {"Courts", kCourts, Count(kCourts)},
};

// Maps a page to its control set, the court pages sharing one. With Courts at index 6, page 3
// gives set 3 and page 8 gives set 6.
int DeckGenSetOfPage(int page) {
    // The -1 can be passed straight on: DeckGenFindControl answers null for it and
    // DeckGenAddSetToWindow answers 0.
    if (page < 0 || page >= DECK_GEN_NUM_PAGES) return -1;
    return page >= DECK_GEN_SET_COURTS ? DECK_GEN_SET_COURTS : page;
}

// Searches one set for an exact, case-sensitive id. The pointer leads into the static tables, so
// it stays valid and must not be freed; null means a bad set, a null id or no match.
const DeckGenControl* DeckGenFindControl(int set, const char* id) {
    if (set < 0 || set >= DECK_GEN_NUM_SETS || !id) return nullptr;
    for (int i = 0; i < deck_gen_sets[set].count; i++) {
        if (strcmp(deck_gen_sets[set].controls[i].id, id) == 0) return &deck_gen_sets[set].controls[i];
    }
    return nullptr;
}

// Tries the sets in order, so an id used in two sets would find the earlier one. The set number is
// written only on a match; after a null answer the caller's variable still holds its old value.
const DeckGenControl* DeckGenFindAnyControl(const char* id, int* set) {
    for (int s = 0; s < DECK_GEN_NUM_SETS; s++) {
        const DeckGenControl* c = DeckGenFindControl(s, id);
        if (c) {
            if (set) *set = s;
            return c;
        }
    }
    return nullptr;
}

// Turns a row's block and offset into an address in the settings that are current at the time of
// the call. The table itself holds no addresses, so the same row serves whichever deck is being
// edited. Null means no cards, no control or a row without a field.
void* DeckGenFieldPointer(Cards* cards, const DeckGenControl* control) {
    if (!cards || !control || control->type == DECK_GEN_NO_FIELD) return nullptr;
    // The block is taken as bytes because the offset counts bytes; adding it to a typed settings
    // pointer would step by whole structures.
    unsigned char* block = control->block == DECK_GEN_DECK_BLOCK
                               ? (unsigned char*)cards->DecksGetCurrentDeckSettings()
                               : (unsigned char*)cards->DecksGetCurrentGenSettings();
    return block + control->offset;
}

// Meant for list rows only, since in a choice row the items column is a count and could be
// mistaken for an element type. 5 entries give 5 rows of height, 40 give the limit of 18, and a
// negative count gives 0.
float DeckGenListHeight(const DeckGenControl* control, int entries) {
    // The bases list keeps its full height however few entries it has.
    if (control->items == CARDS_DECKS_TYPE_BASES) return DECK_GEN_LIST_ROWS * DECK_GEN_LIST_ROW_HEIGHT;
    const int rows = entries < 0 ? 0 : entries > DECK_GEN_LIST_ROWS ? DECK_GEN_LIST_ROWS : entries;
    return (float)(rows * DECK_GEN_LIST_ROW_HEIGHT);
}

namespace {

// The share of its box a shrunk label's text takes, leaving its margins.
const float kLabelFill = 0.96f;

}  // namespace

// Creates a set's buttons in table order, so out[i] belongs to controls[i], and out needs room for
// the whole set. It connects no settings; DeckGenBindControl does that for each button afterwards.
// On failure it stops at once and answers 0, leaving the buttons already added in the window and
// in out.
char DeckGenAddSetToWindow(MWinWindow* window, int set, MWinButton** out) {
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window");
        return 0;
    }
    if (set < 0 || set >= DECK_GEN_NUM_SETS) return 0;
    const DeckGenSet& s = deck_gen_sets[set];
    for (int i = 0; i < s.count; i++) {
        const DeckGenControl& c = s.controls[i];
        const char* text = ControlText(c.text);
        MWinButton* b = nullptr;
        switch (c.kind) {
            case DECK_GEN_LABEL:
                b = window->AddButton(c.id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", text, c.x, c.y, c.w, c.h);
                break;
            case DECK_GEN_CHOICE:
                // Created without a caption, because a choice row's text names its list of
                // entries, which DeckGenBindControl loads.
                b = window->AddButton(c.id, MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", c.x, c.y, c.w, c.h);
                break;
            case DECK_GEN_LIST:
                b = window->AddButton(c.id, MWIN_BUTTON_PANEL, "MWIN_TEXBUT_DEFAULT", text, c.x, c.y, c.w, c.h);
                break;
            case DECK_GEN_SCROLL:
                b = window->AddHorzScrollbar(c.id, "MWIN_TEXBUT_DEFAULT", text, c.x, c.y, c.w, c.h);
                break;
            case DECK_GEN_COLOUR:
                b = window->AddColour(c.id, "MWIN_TEXBUT_NONE", text, c.x, c.y, c.w, c.h);
                break;
            case DECK_GEN_CHECK:
                b = window->AddButton(c.id, MWIN_BUTTON_CHECKBOX, "MWIN_TEXBUT_DEFAULT", text, c.x, c.y, c.w, c.h);
                break;
        }
        // Catches a failed creation and also a kind the switch doesn't know, since the pointer
        // starts as null.
        if (!b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
            return 0;
        }
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
        // The font and scale must be set before the width is measured below, as the shrinking is
        // worked out from the text at this size.
        b->SetTextScale(1, 1.1f);
        // A label too long for its box is drawn smaller, keeping its letters' shape, rather than squeezed.
        const float width = c.kind == DECK_GEN_LABEL ? b->GetTextWidth() : 0;
        // For a box 114 wide and a text measuring 152, the ratio 0.75 times 0.96 gives a scale of
        // 0.72 across and 0.792 down. The text is then about 109 wide, inside its box. Other kinds
        // have width 0 here and so are never shrunk.
        if (width > c.w) b->SetTextScale(c.w / width * kLabelFill, 1.1f * c.w / width * kLabelFill);
        b->SetTextAlign(c.align);
        if (out) out[i] = b;
    }
    return 1;
}

// Fills a button made by DeckGenAddSetToWindow and ties it to its setting. The button must come
// from the same row, since the kind decides what it is cast to. Answers 0 for a missing button or
// control or an unknown list type, otherwise the result of the registration, or 1 where there is
// nothing to register.
char DeckGenBindControl(MWinButton* button, const DeckGenControl* c, Cards* cards) {
    if (!button || !c) return 0;
    void* field = DeckGenFieldPointer(cards, c);
    switch (c->kind) {
        case DECK_GEN_CHOICE:
            button->ChoiceSetStringsLanguageToken(c->items, c->text);
            button->ChoiceSizeItemsToTexts(1);
            // An int and a char field need their own registration: treating a char member as an
            // int would also touch the bytes of the members after it.
            if (c->type == DECK_GEN_INT) return button->ChoiceRegisterIntVariable((int*)field, 0);
            if (c->type == DECK_GEN_CHAR) return button->ChoiceRegisterCharVariable((char*)field, 0);
            // A choice without a field, such as Shape, rests on its first entry.
            button->ChoiceSetSel(0, 0);
            return 1;
        case DECK_GEN_LIST: {
            // Guards the table lookup below against an items value that names no standard element.
            if (c->items < 0 || c->items >= (int)(sizeof(kStandard) / sizeof(kStandard[0]))) return 0;
            const StandardKind* kind = &kStandard[c->items];
            const int entries = kind->count();
            const int rows = entries > DECK_GEN_LIST_ROWS ? DECK_GEN_LIST_ROWS : entries;
            // At least one row is asked for even when there are no entries. The context points
            // into the static kStandard table, so it outlives the panel; the cast drops const only
            // to fit the callback's parameter, and StandardEntry restores it.
            button->PanelSetStringsCallback(entries, rows > 0 ? rows : 1, StandardEntry, (void*)kind);
            // A long list scrolls within its 18 rows rather than running off the window; the shapes list takes
            // the place of the hidden shape choice.
            const bool shapes = c->items == CARDS_DECKS_TYPE_SHAPES;
            // The shapes list goes from x 524 and width 109 to x 132 and width 150. The height is
            // set here because it depends on the entry count, which the tables don't know.
            button->SetOrigPos(shapes ? 132 : c->x, c->y, shapes ? 150 : c->w, DeckGenListHeight(c, entries));
            return button->PanelRegisterIntVariable((int*)field, 0);
        }
        case DECK_GEN_SCROLL: {
            // The cast is unchecked and holds because rows of this kind are created with
            // AddHorzScrollbar.
            MWinScrollbar* bar = static_cast<MWinScrollbar*>(button);
            const float range = c->max - c->min;
            // A jump or step of 0 becomes a tenth or a hundredth of the range: Rank Width, from
            // 0.3 to 4, has a range of 3.7 and so jumps by 0.37 and steps by 0.037. The limits are
            // set before the variable is registered, so the bar has its range by the time it meets
            // the value.
            bar->SetValuesFloat(c->min, c->max, c->jump > 0 ? c->jump : range / 10, c->step > 0 ? c->step : range / 100);
            return bar->RegisterFloatVariable((float*)field, 1, 0);
        }
        case DECK_GEN_COLOUR:
            // Relies on the button coming from AddColour and on the field being a whole
            // _ColourRGB, as the DECK_GEN_RGB rows declare.
            return static_cast<MWinColour*>(button)->RegisterVariable((_ColourRGB*)field);
        // Labels and check boxes have nothing to bind, which counts as success.
        default:
            return 1;
    }
}
