// EngMiscString.cpp: string searching, line and field reading, number parsing, validation and URL coding.
#include "EngMiscString.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Cuts, parses, checks and re-encodes zero-terminated text. The line and field readers check their
// arguments and then share GetPieceFromData, which keeps its place in the caller's pos, so a text
// is read by repeated calls with the same structure. The number readers all end in GetRangedValue,
// and given a destination they store a value even when they return 0 for failure. The URL coders
// go byte by byte through the two hex digit converters. This buffer is the only state kept between
// calls.
char ems_int_buffer[16];

// Copies at most size - 1 characters of text[0..len) into out and terminates it.
void CopyCut(const char* text, size_t len, char* out, size_t size) {
    // size must be at least 1, since size - 1 would wrap at 0 and lift the limit; the public
    // readers refuse 0. With size 4, "abcdef" gives n = 3 and "abc".
    size_t n = len < size - 1 ? len : size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

// The shared body of the line and field readers.
char GetPieceFromData(char* text, int* pos, char separator, char* out, size_t size) {
    size_t len = strlen(text);
    // An empty or finished text ends here. A pos beyond the end is pulled back to len, so further
    // calls keep returning 0.
    if (*pos < 0 || (size_t)*pos >= len) {
        out[0] = 0;
        if (*pos > (int)len) {
            *pos = (int)len;
        }
        return 0;
    }
    const char* start = text + *pos;
    const char* end = strchr(start, separator);
    // Without another separator the rest of the text is the last piece, and moving pos to len
    // makes the next call return 0.
    if (!end) {
        CopyCut(start, len - (size_t)*pos, out, size);
        *pos = (int)len;
        return 1;
    }
    // pos is worked out from end, not from the characters copied, so the next read starts at the
    // right piece even after a cut. Two separators in a row give an empty piece with a non-zero
    // result.
    CopyCut(start, (size_t)(end - start), out, size);
    *pos = (int)(end - text) + 1;
    // For "a\nb" pos becomes 2, where 'b' stands, giving 1. For "a\n" it meets the terminator,
    // giving 2, and no empty piece follows.
    return text[*pos] ? 1 : 2;
}

// Reads s with atoi and checks it against min..max; the callers narrow the value.
char GetRangedValue(const char* signature, const char* s, int* value, int min, int max, const char* high_fmt) {
    // The 0 stored here may lie outside min..max, so callers must check the result before relying
    // on the value.
    if (!s || !s[0]) {
        DebugErrorAlt(signature, "No string.");
        *value = 0;
        return 0;
    }
    // atoi's reading (leading blanks, a sign, digits up to the first other character), but a number beyond the
    // int range is held at its end instead of wrapping into the accepted range.
    long wide = strtol(s, nullptr, 10);
    // "12abc" reads as 12. Text without a leading number reads as 0, which is accepted when the
    // range includes 0.
    int v = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : (int)wide;
    if (v < min) {
        DebugErrorAlt(signature, "Value too low (%d < %d)", v, min);
        *value = min;
        return 0;
    }
    if (v > max) {
        DebugErrorAlt(signature, high_fmt, v, max);
        *value = max;
        return 0;
    }
    *value = v;
    return 1;
}

// The 16- and 8-bit readers: the value limited to min..max, then narrowed (it always fits then).
template <typename T>
char GetNarrowValue(const char* signature, const char* s, T* out, T min, T max) {
    if (!out) {
        DebugErrorAlt(signature, "No out_val.");
        return 0;
    }
    int v = 0;
    // The limits widen to int, so the comparison happens before anything is narrowed. With 0..255,
    // "300" stores 255 and returns 0.
    char ok = GetRangedValue(signature, s, &v, min, max, "Value too high (%d > %d)");
    *out = (T)v;
    return ok;
}

}  // namespace

// ENG_STRISTR's search without its report of a missing text.
const char* EngMiscStrIStr(const char* s, const char* t) {
    if (!s || !t || !t[0]) {
        return nullptr;
    }
    return ENG_STRISTR(s, t);
}

// The result points into s, so it lasts only as long as s does. With after set, searching "key=5"
// for "key=" gives "5"; a match at the very end gives an empty string.
const char* EngMiscMatchStringInString(const char* s, const char* pattern, char after) {
    if (!s || !s[0]) {
        return nullptr;
    }
    if (!pattern || !pattern[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    const char* found = strstr(s, pattern);
    if (!found) {
        return nullptr;
    }
    return after ? found + strlen(pattern) : found;
}

char* EngMiscGetStringInBetweenStrings(const char* s, const char* start, const char* end) {
    if (!s || !s[0]) {
        return nullptr;
    }
    if (!start || !start[0] || !end || !end[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    const char* found = strstr(s, start);
    if (!found) {
        return nullptr;
    }
    // The search for end begins behind the start mark, so one mark can serve as both: "|ab|" with
    // "|" twice finds "ab".
    const char* rest = found + strlen(start);
    size_t rest_len = strlen(rest);
    size_t end_len = strlen(end);
    // Without this test the unsigned rest_len - end_len would wrap and the loop would read past
    // the text.
    if (end_len > rest_len) {
        return nullptr;
    }
    for (size_t i = 0; i <= rest_len - end_len; i++) {
        if (!memcmp(rest + i, end, end_len)) {
            char* out = (char*)EngMalloc(i + 1, nullptr, 1);
            if (out) {
                memcpy(out, rest, i);
            }
            return out;
        }
    }
    return nullptr;
}

int EngMiscGetFirstOccurenceOfCharacterInString(const char* s, char c) {
    if (!s || !s[0]) {
        return -1;
    }
    const char* p = strchr(s, c);
    // strchr finds the terminator when c is 0; testing c turns that into -1 too.
    return (p && c) ? (int)(p - s) : -1;
}

char EngMiscRemoveAnyCarriageReturnsFromEndOfString(char* s) {
    if (!s || !s[0]) {
        return 0;
    }
    size_t len = strlen(s);
    // Cuts both characters in any order and number, so "ab\r\n\n" becomes "ab". The len test stops
    // the loop when the string holds nothing else. The result is 1 even if nothing was cut.
    while (len > 0 && (s[len - 1] == '\r' || s[len - 1] == '\n')) {
        s[--len] = 0;
    }
    return 1;
}

const char* EngMiscGetStringFromInt32(int n) {
    // The longest result, "-2147483648", needs 11 characters and a terminator, so it fits the 16
    // bytes.
    snprintf(ems_int_buffer, sizeof(ems_int_buffer), "%d", n);
    return ems_int_buffer;
}

char EngMiscGetLineFromData(EngMiscGetLineFromDataInfo* info, char* out, size_t size) {
    if (!info || !info->text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    if (!out || size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No line.");
        return 0;
    }
    return GetPieceFromData(info->text, &info->pos, '\n', out, size);
}

char EngMiscGetFieldFromData(EngMiscGetFieldFromDataInfo* info, char* out, size_t size) {
    // A zero separator is refused because strchr would match the terminator and the reader would
    // step beyond the text.
    if (!info || !info->text || !info->separator) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    if (!out || size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No field.");
        return 0;
    }
    return GetPieceFromData(info->text, &info->pos, info->separator, out, size);
}

char EngMiscGetIntFromString(const char* s, int* out, int min, int max) {
    // Checked first because GetRangedValue writes through the pointer on every path.
    if (!out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No int_out.");
        return 0;
    }
    return GetRangedValue(__PRETTY_FUNCTION__, s, out, min, max, "Value too high (%d < %d)");
}

char EngMiscGetInt16FromString(const char* s, EngInt16* out, EngInt16 min, EngInt16 max) {
    return GetNarrowValue(__PRETTY_FUNCTION__, s, out, min, max);
}

char EngMiscGetUInt16FromString(const char* s, EngUInt16* out, EngUInt16 min, EngUInt16 max) {
    return GetNarrowValue(__PRETTY_FUNCTION__, s, out, min, max);
}

char EngMiscGetCharFromString(const char* s, char* out, char min, char max) {
    return GetNarrowValue(__PRETTY_FUNCTION__, s, out, min, max);
}

char EngMiscGetUCharFromString(const char* s, unsigned char* out, unsigned char min, unsigned char max) {
    return GetNarrowValue(__PRETTY_FUNCTION__, s, out, min, max);
}

void EngMiscGetTimeStringFromSeconds(EngUInt32 seconds, char with_seconds, char* out, int size) {
    if (!out || size < 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No out_string.");
        return;
    }
    // Hours are not folded into days: 90061 seconds give 25:01:01, or 25:01 without seconds.
    unsigned hours = seconds / 3600;
    unsigned minutes = (seconds / 60) % 60;
    unsigned secs = seconds % 60;
    if (with_seconds) {
        snprintf(out, (size_t)size, "%u:%02u:%02u", hours, minutes, secs);
    } else {
        snprintf(out, (size_t)size, "%u:%02u", hours, minutes);
    }
}

char EngMiscIsEmailAddressValid(const char* s, int max_length) {
    if (!s) {
        return 0;
    }
    size_t len = strlen(s);
    // max_length counts the terminator like a buffer size: at 10, nine characters pass and ten
    // fail. Zero or less lifts the limit.
    if (len < 3 || (max_length > 0 && len >= (size_t)max_length)) {
        return 0;
    }
    for (size_t i = 0; i < len; i++) {
        // Signed chars: bytes from 128 up are negative and fail too.
        if ((signed char)s[i] <= ' ') {
            return 0;
        }
    }
    const char* at = strchr(s, '@');
    if (!at || at == s || !at[1] || strchr(at + 1, '@')) {
        return 0;
    }
    return strchr(at + 1, '.') ? 1 : 0;
}

char EngMiscIsCharAlphaNumeric(char c, char allow_space, char allow_dot, char allow_comma, char allow_dash) {
    // Plain ASCII ranges keep the answer independent of the locale, so accented letters fail.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return 1;
    }
    if ((allow_space && c == ' ') || (allow_dot && c == '.') || (allow_comma && c == ',') ||
        (allow_dash && c == '-')) {
        return 1;
    }
    return 0;
}

char EngMiscIsStringAlphaNumeric(const char* s, char space, char dot, char comma, char dash) {
    // The loop alone would accept an empty string, so it is refused here.
    if (!s || !s[0]) {
        return 0;
    }
    for (const char* p = s; *p; p++) {
        if (!EngMiscIsCharAlphaNumeric(*p, space, dot, comma, dash)) {
            return 0;
        }
    }
    return 1;
}

char EngMiscIsFilenamePicture(char* name) {
    if (!name || strlen(name) <= 3) {
        return 0;
    }
    const char* dot = strrchr(name, '.');
    // The last dot decides, so "a.b.jpg" is judged by "jpg", while a bare ".jpg" is refused.
    if (!dot || dot == name || strlen(dot + 1) < 3) {
        return 0;
    }
    static const char* const kPictureExtensions[] = {"jpg", "jpeg", "tga", "bmp"};
    for (const char* ext : kPictureExtensions) {
        if (!strcasecmp(dot + 1, ext)) {
            return 1;
        }
    }
    return 0;
}

char* EngMiscShowBinary(EngUInt32 value, int bits, char* out) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported on unix systems yet");
    if (!out) {
        return nullptr;
    }
    strcpy(out, "Not Supported");
    return out;
}

char EngMiscConvertHexCharacterToNumber(char c) {
    if (c >= '0' && c <= '9') {
        return (char)(c - '0');
    }
    // 'a' is 97, so subtracting 87 gives 10; 'F' is folded to 'f', 102, and gives 15.
    return (char)(tolower((unsigned char)c) - 87);
}

char EngMiscConvertNumberToHexCharacter(char n) {
    // The mask keeps the index in 0..15, so the URL encoder can pass a whole byte to get its low
    // digit.
    return "0123456789abcdef"[n & 0x0f];
}

char* EngMiscUrlEncodeString(const char* s) {
    if (!s) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    size_t len = strlen(s);
    // Each byte becomes at most three characters, which sets the worst case.
    char* out = (char*)EngMalloc(3 * len + 1, nullptr, 1);
    if (!out) {
        return nullptr;
    }
    char* o = out;
    for (const unsigned char* p = (const unsigned char*)s; *p; p++) {
        unsigned char c = *p;
        // '/' is 0x2F and becomes "%2f". A '+' becomes "%2b", so the decoder, which reads '+' as a
        // space, still restores it.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            *o++ = (char)c;
        } else {
            *o++ = '%';
            *o++ = EngMiscConvertNumberToHexCharacter((char)(c >> 4));
            *o++ = EngMiscConvertNumberToHexCharacter((char)c);
        }
    }
    return out;
}

char* EngMiscUrlDecodeString(const char* s) {
    if (!s) {
        return nullptr;
    }
    size_t len = strlen(s);
    char* out = (char*)EngMalloc(len + 1, nullptr, 1);
    if (!out) {
        return nullptr;
    }
    char* o = out;
    for (size_t i = 0; i < len; i++) {
        char c = s[i];
        if (c == '+') {
            *o++ = ' ';
        } else if (c == '%') {
            // A '%' without two characters after it is dropped.
            if (len - i >= 3) {
                *o++ = (char)(EngMiscConvertHexCharacterToNumber(s[i + 1]) * 16 +
                              EngMiscConvertHexCharacterToNumber(s[i + 2]));
                // The loop's own step passes the '%' and this passes the digits: "%41" gives 4 *
                // 16 + 1 = 65, 'A'.
                i += 2;
            }
        } else {
            *o++ = c;
        }
    }
    return out;
}
