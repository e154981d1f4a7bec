// DeckGenPages.h: the deck designer's seven control sets (Pips, Shapes, Base, Suits, Ranks, Aces and the Courts
// shared by the three court pages) as tables: each control's id, kind, place, text, the settings field it edits
// with its range, and the designer's reaction; adding a set into a window and binding it to the card engine.
#pragma once

#include <cstddef>

#include "EngTypes.h"
#include "MWinTypes.h"

class Cards;
class MWinButton;
class MWinWindow;

enum DeckGenKind { DECK_GEN_LABEL, DECK_GEN_CHOICE, DECK_GEN_LIST, DECK_GEN_SCROLL, DECK_GEN_COLOUR, DECK_GEN_CHECK };

enum DeckGenFieldType { DECK_GEN_NO_FIELD, DECK_GEN_FLOAT, DECK_GEN_INT, DECK_GEN_CHAR, DECK_GEN_RGB };

// Which settings block a field lies in: the generation settings or the element choices of the current deck.
enum DeckGenBlock { DECK_GEN_GEN_BLOCK, DECK_GEN_DECK_BLOCK };

// What the designer does when a control changes.
enum DeckGenReaction {
    DECK_GEN_NOTHING,
    DECK_GEN_PAGE,            // an element type changed: regenerate, reload the element, show the controls anew
    DECK_GEN_STANDARD,        // a standard element chosen: the same, with the element time armed first
    DECK_GEN_SLIDER,          // regenerate once the drag has ended
    DECK_GEN_COLOUR_DRAG,     // the same for a colour's component sliders
    DECK_GEN_REGENERATE,      // regenerate at once
    DECK_GEN_REGEN_UPDATE,    // regenerate, then show and enable the controls anew
    DECK_GEN_USE_BASE_COLOUR, // enable the base colour, regenerate
    DECK_GEN_COURT_TYPE,      // copy to the other two court types, then as a page change
    DECK_GEN_COURT_LIST       // copy to the other two court lists, then as a standard change
};

enum {
    DECK_GEN_NUM_SETS = 7,
    DECK_GEN_NUM_PAGES = 9,
    DECK_GEN_SET_PIPS = 0,
    DECK_GEN_SET_SHAPES = 1,
    DECK_GEN_SET_BASE = 2,
    DECK_GEN_SET_SUITS = 3,
    DECK_GEN_SET_RANKS = 4,
    DECK_GEN_SET_ACES = 5,
    DECK_GEN_SET_COURTS = 6,
    // A standard-element list shows at most this many rows of this height.
    DECK_GEN_LIST_ROWS = 18,
    DECK_GEN_LIST_ROW_HEIGHT = 19
};

typedef struct _DeckGenControl {
    const char* id;
    DeckGenKind kind;
    float x, y, w, h;
    const char* text;  // a language token (module, underscore, name) or a literal
    MWinTextAlign align;
    int items;               // choices: the token's item count; lists: the standard kind (CARDS_DECKS_TYPE_*)
    DeckGenBlock block;
    size_t offset;
    DeckGenFieldType type;
    float min, max, jump, step;  // scrollbars; 0 for jump or step is a tenth and a hundredth of the range
    DeckGenReaction reaction;
} DeckGenControl;

typedef struct _DeckGenSet {
    const char* name;
    const DeckGenControl* controls;
    int count;
} DeckGenSet;

extern const DeckGenSet deck_gen_sets[DECK_GEN_NUM_SETS];

// The control set a page (0 Pips .. 8 Jacks) shows; the three court pages share the Courts set.
int DeckGenSetOfPage(int page);
// The control of a set by id, or null.
const DeckGenControl* DeckGenFindControl(int set, const char* id);
// The control (of any set) by id, or null.
const DeckGenControl* DeckGenFindAnyControl(const char* id, int* set);

// The field a control edits in the card engine's current deck settings, or null.
void* DeckGenFieldPointer(Cards* cards, const DeckGenControl* control);
// A standard-element list's height for its number of entries: 18 rows at most; the base list is always 18 rows.
float DeckGenListHeight(const DeckGenControl* control, int entries);

// Adds a set's controls into the window in table order; out (count entries, optional) receives them. 0 with
// "Could not add button(s) to window" when one cannot be made, "No window" without a window.
char DeckGenAddSetToWindow(MWinWindow* window, int set, MWinButton** out);
// Gives a control its items, range or entries and binds it to its field (no callback is called).
char DeckGenBindControl(MWinButton* button, const DeckGenControl* control, Cards* cards);
