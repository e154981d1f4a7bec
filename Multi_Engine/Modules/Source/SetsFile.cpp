// SetsFile.cpp: the board file: seventeen "KEY: value" lines written in one step, and read back line by line over
// the default board, every value checked against its field before it is kept.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "Sets.h"

namespace {

// The values index kKeys, so both lists must keep the same order. NUM_KEYS doubles as the result
// for a line that holds no key.
enum Key {
    KEY_BG_TYPE,
    KEY_BG_FILENAME,
    KEY_BG_STD_TEX,
    KEY_BG_COL_1,
    KEY_BG_COL_2,
    KEY_BG_GRADIENT_TYPE,
    KEY_BG_TILING,
    KEY_TABLE_TYPE,
    KEY_TABLE_FILENAME,
    KEY_TABLE_STD_TEX,
    KEY_TABLE_COL_1,
    KEY_TABLE_COL_2,
    KEY_TABLE_GRADIENT_TYPE,
    KEY_TABLE_SHAPE,
    KEY_TABLE_TILING,
    KEY_TABLE_EXTRA_SIZE,
    KEY_TABLE_LIT,
    NUM_KEYS
};

// Tested in this order, by containment anywhere in the line: the first key found decides.
const char* const kKeys[NUM_KEYS] = {
    "BG_TYPE",        "BG_FILENAME",    "BG_STD_TEX",          "BG_COL_1",    "BG_COL_2",     "BG_GRADIENT_TYPE",
    "BG_TILING",      "TABLE_TYPE",     "TABLE_FILENAME",      "TABLE_STD_TEX", "TABLE_COL_1", "TABLE_COL_2",
    "TABLE_GRADIENT_TYPE", "TABLE_SHAPE", "TABLE_TILING", "TABLE_EXTRA_SIZE", "TABLE_LIT"};

// The largest extra size the editor offers; a file may not make the table larger.
const float kMaxExtraSize = 3.0f;

// Parses single lines into the record it points to. A value that fails its check leaves the field
// as it was, which in ReadSetFile is the default or an earlier line's value. The path serves the
// messages only.
struct Reader {
    const char* path;
    SetDesktop* set;

    void Bad(const char* line) const { DebugErrorAlt(__PRETTY_FUNCTION__, "Bad value in <%s>: <%s>", path, line); }

    // An integer field in min..max; anything else keeps the field.
    void Int(const char* line, const char* key, EngInt32* field, int min, int max) const {
        char fmt[40];
        // The doubled percent sign leaves a plain %d in the built format. sscanf matches from the
        // start of the line, so a key found further in does not scan and the field stays, without
        // a message.
        snprintf(fmt, sizeof(fmt), "%s: %%d", key);
        int v = 0;
        if (sscanf(line, fmt, &v) != 1) return;
        if (v < min || v > max) return Bad(line);
        *field = v;
    }

    void Tiling(const char* line, const char* key, EngInt32* field) const {
        char fmt[40];
        snprintf(fmt, sizeof(fmt), "%s: %%d %%d", key);
        int x = 0, y = 0;
        if (sscanf(line, fmt, &x, &y) != 2) return;
        // Both axes are checked before either is stored: "2 9" changes neither.
        if (x < 0 || y < 0 || x > SETS_MAX_TILING || y > SETS_MAX_TILING) return Bad(line);
        field[0] = x;
        field[1] = y;
    }

    void Colour(const char* line, const char* key, ColourRGB* field) const {
        char fmt[40];
        snprintf(fmt, sizeof(fmt), "%s: %%f %%f %%f", key);
        float c[3];
        if (sscanf(line, fmt, &c[0], &c[1], &c[2]) != 3) return;
        for (float& v : c) {
            // Only values that are not finite refuse the line; others are clamped, so 1.5 is kept
            // as 1. The channels are gathered in a local array first, so a refused line cannot
            // leave a half-changed colour.
            if (!std::isfinite(v)) return Bad(line);
            v = v < 0 ? 0 : (v > 1 ? 1 : v);
        }
        *field = {c[0], c[1], c[2]};
    }

    void Extra(const char* line) const {
        float x = 0, y = 0;
        if (sscanf(line, "TABLE_EXTRA_SIZE: %f %f", &x, &y) != 2) return;
        if (!std::isfinite(x) || !std::isfinite(y)) return Bad(line);
        // Out-of-range sizes are pulled to the limit instead of refused: "5 -1" is kept as 3 and
        // 0, a table four times as wide and of normal height.
        set->TABLE_EXTRA_SIZE[0] = x < 0 ? 0 : (x > kMaxExtraSize ? kMaxExtraSize : x);
        set->TABLE_EXTRA_SIZE[1] = y < 0 ? 0 : (y > kMaxExtraSize ? kMaxExtraSize : y);
    }

    // The rest of the line after the key, its colon and one blank, cut to the field.
    void Text(const char* line, const char* key, char* field, size_t size) const {
        // The skip counts from the start of the line. For "BG_FILENAME: a.png" it is 11 + 2 = 13,
        // which lands on the "a".
        const size_t skip = strlen(key) + 2, len = strlen(line);
        // A key with nothing behind it empties the field, unlike the number readers, which keep
        // it.
        if (len <= skip) {
            field[0] = 0;
            return;
        }
        // The terminator needs a place too: a 512-byte field takes 511 characters, and a value of
        // 512 is reported.
        if (len - skip >= size) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Value too long in <%s>: <%s> cut to %d characters", path, key,
                          (int)size - 1);
        }
        EngSafeStrcpy(field, line + skip, size);
    }

    // Finds the line's key and hands the line to the reader for that field, with the range the
    // field may hold. Lines without a key are ignored, so the order of lines in the file does not
    // matter unless a key is repeated, when the later good value wins.
    void Line(const char* line) const {
        int key = 0;
        while (key < NUM_KEYS && !strstr(line, kKeys[key])) key++;
        SetDesktop* s = set;
        switch (key) {
            case KEY_BG_TYPE: return Int(line, kKeys[key], &s->BG_TYPE, 0, 2);
            case KEY_BG_FILENAME: return Text(line, kKeys[key], s->BG_FILENAME, sizeof(s->BG_FILENAME));
            case KEY_BG_STD_TEX: return Text(line, kKeys[key], s->BG_STD_TEX, sizeof(s->BG_STD_TEX));
            case KEY_BG_COL_1: return Colour(line, kKeys[key], &s->BG_COL_1);
            case KEY_BG_COL_2: return Colour(line, kKeys[key], &s->BG_COL_2);
            case KEY_BG_GRADIENT_TYPE:
                return Int(line, kKeys[key], &s->BG_GRADIENT_TYPE, 0, SETS_NUM_GRADIENTS - 1);
            case KEY_BG_TILING: return Tiling(line, kKeys[key], s->BG_TILING);
            case KEY_TABLE_TYPE: return Int(line, kKeys[key], &s->TABLE_TYPE, 0, 2);
            case KEY_TABLE_FILENAME: return Text(line, kKeys[key], s->TABLE_FILENAME, sizeof(s->TABLE_FILENAME));
            case KEY_TABLE_STD_TEX: return Text(line, kKeys[key], s->TABLE_STD_TEX, sizeof(s->TABLE_STD_TEX));
            case KEY_TABLE_COL_1: return Colour(line, kKeys[key], &s->TABLE_COL_1);
            case KEY_TABLE_COL_2: return Colour(line, kKeys[key], &s->TABLE_COL_2);
            case KEY_TABLE_GRADIENT_TYPE:
                return Int(line, kKeys[key], &s->TABLE_GRADIENT_TYPE, 0, SETS_NUM_GRADIENTS - 1);
            case KEY_TABLE_SHAPE: return Int(line, kKeys[key], &s->TABLE_SHAPE, 0, SETS_NUM_SHAPES - 1);
            case KEY_TABLE_TILING: return Tiling(line, kKeys[key], s->TABLE_TILING);
            case KEY_TABLE_EXTRA_SIZE: return Extra(line);
            case KEY_TABLE_LIT: {
                // A number that does not scan leaves the table lit.
                int lit = 1;
                sscanf(line, "TABLE_LIT: %d", &lit);
                // Only the low byte is looked at, and the field ends up as 0 or 1: 2 is lit, 256
                // is not.
                s->TABLE_LIT = (lit & 0xFF) ? 1 : 0;
                return;
            }
            default: return;
        }
    }
};

// A text value as written: a line break inside would start a line of its own, so the value ends before it.
std::string OneLine(const char* key, const char* value) {
    // strcspn stops at the first line break or at the terminator, so a character other than zero
    // at that place means something was cut off.
    const size_t len = strcspn(value, "\r\n");
    if (value[len]) DebugErrorAlt(__PRETTY_FUNCTION__, "Line break in <%s> not written", key);
    return std::string(value, len);
}

}  // namespace

char Sets::ReadSetFile(const char* path, SetDesktop* set) {
    if (!set) return 0;
    // Defaults go in before the file is opened, so a record is a complete board even when 0 is
    // returned, and a file lacking some keys still gives values for them.
    SetDefaultSettingsDesktop(set);
    EngFile file;
    if (!path || !file.OpenForReading(path, 1, 1)) return 0;
    const Reader reader = {path, set};
    // Room for 597 characters and the terminator, which m_line's 600 bytes hold.
    while (file.ReadLine(m_line, SETS_MAX_LINE + 1)) {
        size_t len = strlen(m_line);
        // A full buffer without a line end means the line may go on in the file.
        if (len == SETS_MAX_LINE && m_line[len - 1] != '\n') {
            // The rest of an over-long line is skipped: it is not read as a line of its own.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Line too long in <%s>: cut to %d characters", path, SETS_MAX_LINE);
            char rest[64];
            // Reads on in pieces of up to 63 characters until one holds the line end or the file
            // is over. The separate buffer keeps the start of the line in m_line for the reader
            // below.
            while (file.ReadLine(rest, sizeof(rest)) && !strchr(rest, '\n')) {
            }
        }
        // The line feed goes first, then the carriage return before it, as SaveSetDesktop ends
        // lines with both. Left in, they would become part of a file or texture name.
        if (len && m_line[len - 1] == '\n') m_line[--len] = 0;
        if (len && m_line[len - 1] == '\r') m_line[--len] = 0;
        reader.Line(m_line);
    }
    file.Close();
    return 1;
}

// Collects the whole text in memory before touching the file. Values are written as they are held,
// without range checks; those happen in Reader when the file is read.
char Sets::SaveSetDesktop(const char* name, const SetDesktop* set) {
    if (!name || !name[0] || !set) return 0;
    const char* path = GetDirOrFileNameDesktop(name, 1, SETS_FOLDER_PREFS);
    if (!path) return 0;
    // The longest line is a file name with its key, 16 + 511 = 527 characters, which fits here and
    // stays below the reader's limit of 597.
    char line[700];
    std::string text;
    auto add = [&](int n) {
        // snprintf returns the length it wanted, which can exceed the buffer, so the count is
        // capped at the 699 characters really there.
        if (n > 0) text.append(line, (size_t)n < sizeof(line) ? (size_t)n : sizeof(line) - 1);
        text += "\r\n";
    };
    const SetDesktop* s = set;
    add(snprintf(line, sizeof(line), "BG_TYPE: %d", (int)s->BG_TYPE));
    // The string from OneLine lives until the end of the full expression, so its c_str() stays
    // valid during snprintf.
    add(snprintf(line, sizeof(line), "BG_FILENAME: %s", OneLine("BG_FILENAME", s->BG_FILENAME).c_str()));
    add(snprintf(line, sizeof(line), "BG_STD_TEX: %s", OneLine("BG_STD_TEX", s->BG_STD_TEX).c_str()));
    // Three decimals are kept, so a colour can change slightly over a save and a load: 0.12345
    // comes back as 0.123.
    add(snprintf(line, sizeof(line), "BG_COL_1: %.3f %.3f %.3f", s->BG_COL_1.r, s->BG_COL_1.g, s->BG_COL_1.b));
    add(snprintf(line, sizeof(line), "BG_COL_2: %.3f %.3f %.3f", s->BG_COL_2.r, s->BG_COL_2.g, s->BG_COL_2.b));
    add(snprintf(line, sizeof(line), "BG_GRADIENT_TYPE: %d", (int)s->BG_GRADIENT_TYPE));
    add(snprintf(line, sizeof(line), "BG_TILING: %d %d", (int)s->BG_TILING[0], (int)s->BG_TILING[1]));
    add(snprintf(line, sizeof(line), "TABLE_TYPE: %d", (int)s->TABLE_TYPE));
    add(snprintf(line, sizeof(line), "TABLE_FILENAME: %s", OneLine("TABLE_FILENAME", s->TABLE_FILENAME).c_str()));
    add(snprintf(line, sizeof(line), "TABLE_STD_TEX: %s", OneLine("TABLE_STD_TEX", s->TABLE_STD_TEX).c_str()));
    add(snprintf(line, sizeof(line), "TABLE_COL_1: %.3f %.3f %.3f", s->TABLE_COL_1.r, s->TABLE_COL_1.g,
                 s->TABLE_COL_1.b));
    add(snprintf(line, sizeof(line), "TABLE_COL_2: %.3f %.3f %.3f", s->TABLE_COL_2.r, s->TABLE_COL_2.g,
                 s->TABLE_COL_2.b));
    add(snprintf(line, sizeof(line), "TABLE_GRADIENT_TYPE: %d", (int)s->TABLE_GRADIENT_TYPE));
    add(snprintf(line, sizeof(line), "TABLE_SHAPE: %d", (int)s->TABLE_SHAPE));
    add(snprintf(line, sizeof(line), "TABLE_TILING: %d %d", (int)s->TABLE_TILING[0], (int)s->TABLE_TILING[1]));
    add(snprintf(line, sizeof(line), "TABLE_EXTRA_SIZE: %.3f %.3f", s->TABLE_EXTRA_SIZE[0], s->TABLE_EXTRA_SIZE[1]));
    add(snprintf(line, sizeof(line), "TABLE_LIT: %d", (int)s->TABLE_LIT));
    // Replaced in one step: a crash while saving leaves the old board.
    return EngFileWriteAtomically(path, text.data(), (EngUInt32)text.size());
}
