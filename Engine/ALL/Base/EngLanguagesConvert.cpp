// EngLanguagesConvert.cpp: UTF-8 texts of the languages other than English converted to ISO 8859-1.
#include <cstring>

#include "EngLanguages.h"
#include "EngMemory.h"

namespace {

// The UTF-8 forms of the codes 128..255; entries that no UTF-8 sequence can match hold '?', ' ' or '-'.
unsigned char uni_char_bytes[128][2];

// Runs its loop once, on the first lookup. Codes 161 to 191 are stored as 0xC2 and the code
// itself, codes from 192 as 0xC3 and the code less 0x40: 0xE9 becomes 0xC3 0xA9. Code 173 is left
// out of this pattern.
void FillConversionTable() {
    static char filled = 0;
    if (filled) {
        return;
    }
    filled = 1;
    for (int c = 128; c < 256; c++) {
        unsigned char* e = uni_char_bytes[c - 128];
        if (c < 160) {
            e[0] = '?';
            e[1] = 0;
        } else if (c == 160) {
            e[0] = ' ';
            e[1] = 0;
        } else if (c == 173) {
            e[0] = '-';
            e[1] = 0;
        } else {
            e[0] = (unsigned char)(c < 0xC0 ? 0xC2 : 0xC3);
            e[1] = (unsigned char)(c < 0xC0 ? c : c - 0x40);
        }
    }
}

}  // namespace

// Returns the table index 0 to 127, to which the caller adds 128, or -1 without a match. The byte
// count is 2 for a match and otherwise 1.
int GetExtendedAsciiCharNum(const char* text, int* byte_count) {
    FillConversionTable();
    const unsigned char* t = (const unsigned char*)text;
    // A second byte of 0 is the end of the text, and also what the placeholder entries hold, so it
    // must not be compared.
    if (t && t[0] >= 0x80 && t[1] != 0) {
        for (int i = 0; i < 128; i++) {
            if (uni_char_bytes[i][0] == t[0] && uni_char_bytes[i][1] == t[1]) {
                if (byte_count) {
                    *byte_count = 2;
                }
                return i;
            }
        }
    }
    if (byte_count) {
        *byte_count = 1;
    }
    return -1;
}

char* ConvertUtf8ToExtendedAscii(const char* text, char* converted) {
    if (converted) {
        *converted = 0;
    }
    if (!text) {
        return nullptr;
    }
    size_t n = strlen(text);
    char* out = nullptr;
    size_t len = 0;
    char any = 0;
    for (size_t i = 0; i < n;) {
        unsigned char b = (unsigned char)text[i];
        if (b < 0x80) {
            if (out) {
                out[len++] = (char)b;
            }
            i++;
            continue;
        }
        int count = 1;
        int index = GetExtendedAsciiCharNum(text + i, &count);
        // The copy is made only at the first byte above 0x7F, so plain ASCII text costs no
        // allocation. The ASCII part already passed is copied over in one go.
        if (!out) {
            out = (char*)EngMalloc(n + 1, __PRETTY_FUNCTION__, 0);
            if (!out) {
                return nullptr;
            }
            memcpy(out, text, i);
            len = i;
        }
        if (index >= 0) {
            out[len++] = (char)(index + 128);
            any = 1;
            i += 2;
            continue;
        }
        // Anything else is dropped whole: its lead byte says how long it is, within the text.
        size_t skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        size_t k = 1;
        while (k < skip && i + k < n && ((unsigned char)text[i + k] & 0xC0) == 0x80) {
            k++;
        }
        i += k;
    }
    // Without a single match the copy is discarded and the caller gets its own pointer back with
    // *converted at 0, which it must not free as a new block.
    if (!any) {
        EngFree(out, 0, __PRETTY_FUNCTION__);
        return (char*)text;
    }
    out[len] = 0;
    if (converted) {
        *converted = 1;
    }
    return out;
}
