// CardsDecksFile.cpp: the deck settings file: its defaults, its 56 keys, the reader with its bounds and the writer.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "Cards.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"

// Keeps a deck's settings as text, one "KEY: value" line per entry, with a single table driving
// both directions. Each row of kKeys tells where a value lives, how it is written and which bounds
// it has, so reader and writer need no code per key. The reader cuts the text into pieces,
// ReadPiece fills local copies, and these replace the current settings only if a known key turned
// up. Sets are stored as list indexes in memory but as names in the file, so the catalogue lists
// must be filled before reading or writing.
const CardsGenSettings m_default_gen_settings = {
    0.0f,                  // fade level
    0,                     // use base colour
    {1.0f, 1.0f, 1.0f},    // base colour
    0.5f, 0.742f, 0, 0,    // court picture size and offset
    0, 0, 1,               // mirrored, transparency, court pips mode
    0.1f, 0.1f, 1, 1,      // court pips
    0, 0, {0, 0, 0, 0},    // aces
    {1.0f, 0.3f, 0.2f},    // hearts
    {0.23f, 0.45f, 0.16f}, // diamonds
    {0.1f, 0.13f, 0.13f},  // spades
    {0.2f, 0.24f, 0.43f},  // clubs
    0, 0,                  // suits keep own colours, suits transparency
    1, 0.1f, 0.05f, 1, 1,  // ranks
    0,                     // rank transparency
    1, 1, 1,               // main pips and their size
    0.85f, 1, 0, 0,        // main pips area
    2, 0.16f, 0.15f, 1, 1  // side pips
};

// Empty braces zero each member that has no initial value of its own. The generator defaults above
// are positional, so their order must follow the fields of CardsGenSettings.
const CardsDeckSettings m_default_deck_settings = {};

namespace {

// The kind decides the type a field is accessed as, so it must match the declaration: a byte for
// KEY_BYTE, EngInt32 for KEY_INT and KEY_NAME, three floats in a row for KEY_COLOUR. KEY_FLOAT6 is
// read like KEY_FLOAT and differs only in being written with six decimals.
enum KeyKind { KEY_FLOAT, KEY_FLOAT6, KEY_INT, KEY_BYTE, KEY_COLOUR, KEY_NAME };

// One key of the file: where its value goes, and the bounds a value read from a file is kept within (a file may
// come from a player, and the generator sizes pictures by these values).
struct DeckKey {
    // No key may be contained in another, because ReadPiece takes the first row whose key occurs
    // in the text.
    const char* key;
    KeyKind kind;
    char in_deck;  // the value lives in CardsDeckSettings rather than CardsGenSettings
    size_t offset;
    // Both bounds are inclusive and apply to each part of a colour; name keys do not use them.
    float lo, hi;
    int list;  // catalogue list of a name key
};

// Each macro fills two members of a row, in_deck and offset, so the flag cannot disagree with the
// struct the offset was taken from.
#define GEN(field) 0, offsetof(CardsGenSettings, field)
#define DECK(field) 1, offsetof(CardsDeckSettings, field)

// In the order the writer writes them.
const DeckKey kKeys[] = {
    {"MCG_FADE_LEVEL", KEY_FLOAT6, GEN(fade_level), 0, 1, -1},
    {"MCG_USE_BASE_COL", KEY_BYTE, GEN(use_base_col), 0, 1, -1},
    {"MCG_BASE_COL", KEY_COLOUR, GEN(base_col), 0, 1, -1},
    {"MCG_COURT_CARDS_MIRRORED", KEY_BYTE, GEN(court_mirrored), 0, 1, -1},
    {"MCG_COURT_CARDS_WIDTH", KEY_FLOAT, GEN(court_w), 0.05f, 1.5f, -1},
    {"MCG_COURT_CARDS_HEIGHT", KEY_FLOAT, GEN(court_h), 0.05f, 1.5f, -1},
    {"MCG_COURT_CARDS_X", KEY_FLOAT, GEN(court_x), -2, 2, -1},
    {"MCG_COURT_CARDS_Y", KEY_FLOAT, GEN(court_y), -2, 2, -1},
    {"MCG_COURT_CARDS_TRANS", KEY_BYTE, GEN(court_trans), 0, 2, -1},
    {"MCG_ADD_PIPS_TO_COURT_CARDS", KEY_BYTE, GEN(court_pips), 0, 3, -1},
    {"MCG_COURT_PIPS_X", KEY_FLOAT, GEN(court_pips_x), -1, 2, -1},
    {"MCG_COURT_PIPS_Y", KEY_FLOAT, GEN(court_pips_y), -1, 2, -1},
    {"MCG_COURT_PIPS_W", KEY_FLOAT, GEN(court_pips_w), 0.05f, 3, -1},
    {"MCG_COURT_PIPS_H", KEY_FLOAT, GEN(court_pips_h), 0.05f, 3, -1},
    {"MCG_NUM_ACES_PICS", KEY_INT, GEN(num_aces_pics), 0, 4, -1},
    {"MCG_ADD_ACES_CENTER_PIP", KEY_BYTE, GEN(aces_center_pip), 0, 2, -1},
    {"MCG_DAVAVE_COL", KEY_COLOUR, GEN(hearts_col), 0, 1, -1},
    {"MCG_SPADES_COL", KEY_COLOUR, GEN(spades_col), 0, 1, -1},
    {"MCG_DIAMONDS_COL", KEY_COLOUR, GEN(diamonds_col), 0, 1, -1},
    {"MCG_CLUBS_COL", KEY_COLOUR, GEN(clubs_col), 0, 1, -1},
    {"MCG_SUITS_TRANS", KEY_BYTE, GEN(suits_trans), 0, 2, -1},
    {"MCG_SUITS_NO_COLOURS", KEY_BYTE, GEN(suits_no_colours), 0, 1, -1},
    {"MCG_RANKS_ON", KEY_INT, GEN(ranks_on), 0, 2, -1},
    {"MCG_RANK_X", KEY_FLOAT, GEN(rank_x), -0.5f, 1.5f, -1},
    {"MCG_RANK_Y", KEY_FLOAT, GEN(rank_y), -0.5f, 1.5f, -1},
    {"MCG_RANK_W", KEY_FLOAT, GEN(rank_w), 0.1f, 5, -1},
    {"MCG_RANK_H", KEY_FLOAT, GEN(rank_h), 0.1f, 5, -1},
    {"MCG_RANK_TRANS", KEY_BYTE, GEN(rank_trans), 0, 2, -1},
    {"MCG_MAIN_PIPS_ON", KEY_INT, GEN(main_pips_on), 0, 1, -1},
    {"MCG_MAIN_PIP_W", KEY_FLOAT, GEN(main_pip_w), 0.05f, 3, -1},
    {"MCG_MAIN_PIP_H", KEY_FLOAT, GEN(main_pip_h), 0.05f, 3, -1},
    {"MCG_MAIN_PIPS_W", KEY_FLOAT, GEN(main_pips_w), 0.1f, 2, -1},
    {"MCG_MAIN_PIPS_H", KEY_FLOAT, GEN(main_pips_h), 0.1f, 2, -1},
    {"MCG_MAIN_PIPS_X", KEY_FLOAT, GEN(main_pips_x), -1, 1, -1},
    {"MCG_MAIN_PIPS_Y", KEY_FLOAT, GEN(main_pips_y), -1, 1, -1},
    {"MCG_SIDE_PIPS_ON", KEY_INT, GEN(side_pips_on), 0, 3, -1},
    {"MCG_SIDE_PIPS_X", KEY_FLOAT, GEN(side_x), -0.5f, 1.5f, -1},
    {"MCG_SIDE_PIPS_Y", KEY_FLOAT, GEN(side_y), -0.5f, 1.5f, -1},
    {"MCG_SIDE_PIPS_W", KEY_FLOAT, GEN(side_w), 0.1f, 6, -1},
    {"MCG_SIDE_PIPS_H", KEY_FLOAT, GEN(side_h), 0.1f, 6, -1},
    {"DG_BASE_TYPE", KEY_INT, DECK(base_type), 0, 1, -1},
    {"DG_SUITS_TYPE", KEY_INT, DECK(suits_type), 0, 1, -1},
    {"DG_RANKS_TYPE", KEY_INT, DECK(ranks_type), 0, 1, -1},
    {"DG_ACES_TYPE", KEY_INT, DECK(aces_type), 0, 2, -1},
    {"DG_KINGS_TYPE", KEY_INT, DECK(kings_type), 0, 1, -1},
    {"DG_QUEENS_TYPE", KEY_INT, DECK(queens_type), 0, 1, -1},
    {"DG_JACKS_TYPE", KEY_INT, DECK(jacks_type), 0, 1, -1},
    {"DG_DEFAULT_SHAPE_STR", KEY_NAME, DECK(shape_index), 0, 0, CARDS_DECKS_TYPE_SHAPES},
    {"DG_DEFAULT_BASE_STR", KEY_NAME, DECK(base_index), 0, 0, CARDS_DECKS_TYPE_BASES},
    {"DG_DEFAULT_SUITS_STR", KEY_NAME, DECK(suits_index), 0, 0, CARDS_DECKS_TYPE_SUITS},
    {"DG_DEFAULT_RANKS_STR", KEY_NAME, DECK(ranks_index), 0, 0, CARDS_DECKS_TYPE_RANKS},
    {"DG_DEFAULT_ACES_STR", KEY_NAME, DECK(aces_index), 0, 0, CARDS_DECKS_TYPE_ACES},
    {"DG_DEFAULT_JACKS_STR", KEY_NAME, DECK(jacks_index), 0, 0, CARDS_DECKS_TYPE_COURTS},
    {"DG_DEFAULT_QUEENS_STR", KEY_NAME, DECK(queens_index), 0, 0, CARDS_DECKS_TYPE_COURTS},
    {"DG_DEFAULT_KINGS_STR", KEY_NAME, DECK(kings_index), 0, 0, CARDS_DECKS_TYPE_COURTS},
    {"DG_ACES_HAVE_CENTER_PIP", KEY_BYTE, DECK(aces_have_center_pip), 0, 1, -1},
};

#undef GEN
#undef DECK

// Adding or dropping a row stops the build until this count is changed too.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 56, "the settings file has 56 keys");

// A settings file is a few kilobytes; anything far larger is not one.
const euint kMaxSettingsFileSize = 64 * 1024;

// The offset counts bytes, hence the char pointers. The result carries no type, so the caller
// casts it according to the key's kind.
void* FieldOf(const DeckKey& k, CardsGenSettings* gen, CardsDeckSettings* deck) {
    return (k.in_deck ? (char*)deck : (char*)gen) + k.offset;
}

// Keeps a value read from a file within the key's bounds; NaN takes the low bound.
float Bounded(const DeckKey& k, float v, char* changed) {
    // Any comparison with NaN is false, so the negated test catches it where v < k.lo would let it
    // through. The flag is only ever set, which lets the three parts of a colour share it.
    if (!(v >= k.lo)) {
        *changed = 1;
        return k.lo;
    }
    if (v > k.hi) {
        *changed = 1;
        return k.hi;
    }
    return v;
}

// Reads one piece of a line; 1 when it held one of the keys.
char ReadPiece(const char* piece, CardsGenSettings* gen, CardsDeckSettings* deck, const char* path) {
    // One piece sets at most one field, since the first key found ends the search whether or not
    // its value could be read.
    for (const DeckKey& k : kKeys) {
        const char* at = strstr(piece, k.key);
        if (!at) {
            continue;
        }
        void* field = FieldOf(k, gen, deck);
        char changed = 0;
        char pattern[64];
        if (k.kind == KEY_NAME) {
            const size_t len = strlen(k.key);
            // A name needs a colon, a space and at least one more character. The tests stop at the
            // first mismatch, so nothing beyond the terminating zero is read. The key still counts
            // as found and the default index stays.
            if (at[len] != ':' || at[len + 1] != ' ' || at[len + 2] == 0) {
                return 1;
            }
            const char* name = at + len + 2;
            const int num = CardsDecksGetNumStandardType(k.list);
            // The name must match exactly, and one that is not in the list leaves the index at its
            // default.
            for (int i = 0; i < num; i++) {
                if (strcmp(CardsDecksGetTypeStr(k.list, i), name) == 0) {
                    *(EngInt32*)field = i;
                    break;
                }
            }
            return 1;
        }
        if (k.kind == KEY_COLOUR) {
            // The doubled percent signs leave a plain %f for sscanf. The pattern is matched from
            // the start of the piece, so a number key with other text before it is counted but
            // sets nothing.
            snprintf(pattern, sizeof(pattern), "%s: %%f %%f %%f", k.key);
            float c[3];
            // Unless all three numbers can be read, the colour keeps its default as a whole.
            if (sscanf(piece, pattern, &c[0], &c[1], &c[2]) == 3) {
                for (int i = 0; i < 3; i++) {
                    ((float*)field)[i] = Bounded(k, c[i], &changed);
                }
            }
        } else if (k.kind == KEY_FLOAT || k.kind == KEY_FLOAT6) {
            snprintf(pattern, sizeof(pattern), "%s: %%f", k.key);
            float v;
            if (sscanf(piece, pattern, &v) == 1) {
                *(float*)field = Bounded(k, v, &changed);
            }
        } else {
            snprintf(pattern, sizeof(pattern), "%s: %%d", k.key);
            int v;
            if (sscanf(piece, pattern, &v) == 1) {
                // Byte fields take the low byte; the bounds apply to what is stored.
                const int stored = k.kind == KEY_BYTE ? (int)(EngUInt8)v : v;
                // For a byte key limited to 0 to 2, a value of -1 is stored as 255 and kept as 2,
                // while 257 becomes 1 and passes without a message.
                const int kept = (int)Bounded(k, (float)stored, &changed);
                if (k.kind == KEY_BYTE) {
                    *(EngUInt8*)field = (EngUInt8)kept;
                } else {
                    *(EngInt32*)field = kept;
                }
            }
        }
        // A value out of bounds is corrected and reported, but does not make the read fail.
        if (changed) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Value of %s out of bounds, kept within them <%s>", k.key, path);
        }
        return 1;
    }
    return 0;
}

}  // namespace

// Defaults are put in place first, so each failing return leaves them as the current settings.
// Keys absent from the file keep their defaults, and when a key occurs twice the later readable
// value wins.
char Cards::DecksReadSettingsFile(const char* path) {
    m_cur_gen_settings = m_default_gen_settings;
    m_cur_deck_settings = m_default_deck_settings;
    euint size = 0;
    char* text = (char*)EngFileReadFileContentsToMemory(path, 0, 0, &size);
    if (!text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        return 0;
    }
    // Pieces are handled as zero-terminated strings, so a zero byte inside the text would hide
    // whatever follows it in its piece.
    if (size > kMaxSettingsFileSize || memchr(text, 0, size) != nullptr) {
        EngFree(text, 0, __PRETTY_FUNCTION__);
        DebugErrorAlt(__PRETTY_FUNCTION__, "Damaged settings file <%s>", path);
        return 0;
    }
    CardsGenSettings gen = m_default_gen_settings;
    CardsDeckSettings deck = m_default_deck_settings;
    int keys_found = 0;
    const char* p = text;
    const char* end = text + size;
    while (p < end) {
        // The search is limited by the bytes left and needs no terminator, so the last line may
        // end without a newline.
        const char* nl = (const char*)memchr(p, '\n', (size_t)(end - p));
        const char* line_end = nl ? nl : end;
        size_t len = (size_t)(line_end - p);
        // The writer ends lines with "\r\n"; a leftover "\r" would become part of a name and spoil
        // its exact match.
        if (len > 0 && p[len - 1] == '\r') {
            len--;
        }
        // A long line is read in pieces, each treated as a line of its own, so a key cut by a
        // border is not recognised. The second half of the condition lets an empty line through
        // once, and the break below ends that pass.
        for (size_t at = 0; at < len || (at == 0 && len == 0); at += CARDS_DECKS_LINE_PIECE) {
            char piece[CARDS_DECKS_LINE_PIECE + 1];
            const size_t n = len - at < (size_t)CARDS_DECKS_LINE_PIECE ? len - at : (size_t)CARDS_DECKS_LINE_PIECE;
            memcpy(piece, p + at, n);
            piece[n] = 0;
            keys_found += ReadPiece(piece, &gen, &deck, path);
            if (len == 0) {
                break;
            }
        }
        p = nl ? nl + 1 : end;
    }
    EngFree(text, 0, __PRETTY_FUNCTION__);
    // Unknown lines are skipped without complaint, but a text without a single known key is taken
    // as damaged.
    if (keys_found == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Damaged settings file <%s>", path);
        return 0;
    }
    m_cur_gen_settings = gen;
    m_cur_deck_settings = deck;
    return 1;
}

// Builds the whole text in memory, in table order, before the file is touched. The current
// settings are written as they are, since bounds are applied only when reading.
char Cards::DecksWriteSettingsFile(const char* path) {
    std::string out;
    char line[256];
    for (const DeckKey& k : kKeys) {
        const void* field = FieldOf(k, &m_cur_gen_settings, &m_cur_deck_settings);
        switch (k.kind) {
            case KEY_FLOAT:
                // Three decimals are kept, so 0.12345 comes back as 0.123 after saving and
                // loading.
                snprintf(line, sizeof(line), "%s: %.3f\r\n", k.key, *(const float*)field);
                break;
            case KEY_FLOAT6:
                snprintf(line, sizeof(line), "%s: %f\r\n", k.key, *(const float*)field);
                break;
            case KEY_INT:
                snprintf(line, sizeof(line), "%s: %d\r\n", k.key, (int)*(const EngInt32*)field);
                break;
            case KEY_BYTE:
                // Reading through a byte pointer matters here, as a wider read would take in the
                // neighbouring fields.
                snprintf(line, sizeof(line), "%s: %d\r\n", k.key, (int)*(const EngUInt8*)field);
                break;
            case KEY_COLOUR: {
                const float* c = (const float*)field;
                snprintf(line, sizeof(line), "%s: %.3f %.3f %.3f\r\n", k.key, c[0], c[1], c[2]);
                break;
            }
            // Writing the name and not the index keeps the file valid when the order of the list
            // changes.
            case KEY_NAME:
                snprintf(line, sizeof(line), "%s: %s\r\n", k.key,
                         CardsDecksGetTypeStr(k.list, *(const EngInt32*)field));
                break;
        }
        out += line;
    }
    if (!EngFileWriteAtomically(path, out.data(), (EngUInt32)out.size())) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create file <%s>", path);
        return 0;
    }
    return 1;
}
