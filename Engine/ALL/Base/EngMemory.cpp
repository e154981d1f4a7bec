// EngMemory.cpp: heap allocation, bounded copies and the string holders.
#include "EngMemory.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "EngDebug.h"

namespace {

// A fault of the heap calls: under the caller's name when it gave one ("EngMalloc: Zero size"), else under the
// call's own signature.
void ReportHeapFault(const char* name, const char* call, const char* signature, const char* text) {
    if (name) {
        DebugError(name, "%s: %s", call, text);
    } else {
        DebugErrorAlt(signature, "%s", text);
    }
}

// Out of memory: under the caller's name, else as the standard error of the call.
void ReportNoMemory(const char* name, const char* call, const char* signature) {
    if (name) {
        DebugError(name, "%s: No memory", call);
    } else {
        DebugStandardError(signature, DEBUG_ERR_OMEM);
    }
}

}  // namespace

// Size 0 is refused before malloc, whose result for it depends on the implementation, so a null
// return here means failure. Without zero the contents are indeterminate and the caller must fill
// them before reading.
void* EngMalloc(size_t size, const char* name, char zero) {
    if (size == 0) {
        ReportHeapFault(name, "EngMalloc", __PRETTY_FUNCTION__, "Zero size");
        return nullptr;
    }
    void* mem = malloc(size);
    if (!mem) {
        ReportNoMemory(name, "EngMalloc", __PRETTY_FUNCTION__);
        return nullptr;
    }
    if (zero) {
        memset(mem, 0, size);
    }
    return mem;
}

// Stricter than realloc: a null old block is a fault rather than a fresh allocation, and size 0 is
// refused rather than freeing. On a null return the old block is untouched and still belongs to
// the caller, so keep the old pointer until the result is checked. Bytes added by growing are not
// zeroed.
void* EngRealloc(void* mem, size_t size, const char* name) {
    if (size == 0) {
        ReportHeapFault(name, "EngRealloc", __PRETTY_FUNCTION__, "Zero size");
        return nullptr;
    }
    if (!mem) {
        ReportHeapFault(name, "EngRealloc", __PRETTY_FUNCTION__, "No old memory pointer");
        return nullptr;
    }
    void* grown = realloc(mem, size);
    if (!grown) {
        ReportNoMemory(name, "EngRealloc", __PRETTY_FUNCTION__);
        return nullptr;
    }
    return grown;
}

// A null pointer does nothing unless report is set, so cleanup code can pass pointers that may
// never have been filled.
void EngFree(void* mem, char report, const char* name) {
    if (!mem) {
        if (report) {
            ReportHeapFault(name, "EngFree", __PRETTY_FUNCTION__, "Zero size");
        }
        return;
    }
    free(mem);
}

void EngZeroMemory(void* buf, size_t len) {
    // A length of 0 is reported as a bad parameter in the same way as a null buffer, so callers
    // with possibly empty ranges should test first.
    if (!buf || len == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    memset(buf, 0, len);
}

// Returns a heap copy that the caller must release with EngFree. An empty string gives null, not
// an empty copy, so null does not by itself mean that memory ran out.
char* EngMallocStringFromString(const char* s, char report, const char* name) {
    if (!s) {
        if (report) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        }
        return nullptr;
    }
    if (!s[0]) {
        if (report) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NVAL);
        }
        return nullptr;
    }
    size_t len = strlen(s);
    // The extra byte is for the terminator, which the memcpy below brings along: "abc" has len 3
    // and takes 4 bytes. That is why no zero fill is asked for.
    char* copy = (char*)EngMalloc(len + 1, name, 0);
    if (!copy) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    memcpy(copy, s, len + 1);
    return copy;
}

// size is the full capacity of dst, terminator included. With size 8, "abc" copies 3 bytes and
// zeroes the other 5; with size 4, "abcdefgh" is cut to "abc". A null or empty source clears the
// whole buffer, while size 0 leaves it untouched. The two ranges must not overlap, because the
// copy is a memcpy.
ENG_CHAR* EngSafeStrcpy(ENG_CHAR* dst, const ENG_CHAR* src, size_t size) {
    if (!dst) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return nullptr;
    }
    if (size == 0) {
        return dst;
    }
    if (!src || !src[0]) {
        memset(dst, 0, size);
        return dst;
    }
    // Like strncpy, but the source may be unterminated past size bytes.
    size_t n = strnlen(src, size);
    memcpy(dst, src, n);
    if (n < size) {
        memset(dst + n, 0, size - n);
    }
    // Matters when the source filled all size bytes: no terminator was copied then, and the last
    // character gives way to one.
    dst[size - 1] = 0;
    return dst;
}

const ENG_CHAR* ENG_STRISTR(const ENG_CHAR* str, const ENG_CHAR* text) {
    // Searching an empty string is an ordinary miss, so it is answered before the parameter check
    // that would report it.
    if (str && !str[0]) {
        return nullptr;
    }
    if (!str || !text || !text[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return nullptr;
    }
    size_t str_len = strlen(str);
    size_t text_len = strlen(text);
    if (text_len > str_len) {
        return nullptr;
    }
    // The last start tried is the one where text still fits: for "hello" and "LO" i runs from 0 to
    // 3, and the match is found at 3. The result points into str, so it lives only as long as str
    // does.
    for (size_t i = 0; i + text_len <= str_len; i++) {
        if (strncasecmp(str + i, text, text_len) == 0) {
            return str + i;
        }
    }
    return nullptr;
}

const char* EngReturnSafeString(const char* s) {
    return s ? s : "(none)";
}

// Unpacks the id from the highest byte down, so 0x41424344 becomes "ABCD" whatever the byte order
// of the machine. The result is one static buffer that the next call overwrites, so copy it to
// keep it. A zero byte in the id ends the string early.
char* EngGetFourCharIDAsString(unsigned int id) {
    static char buf[5] = {'X', 'X', 'X', 'X', 0};
    buf[0] = (char)((id >> 24) & 0xff);
    buf[1] = (char)((id >> 16) & 0xff);
    buf[2] = (char)((id >> 8) & 0xff);
    buf[3] = (char)(id & 0xff);
    buf[4] = 0;
    return buf;
}

void EngMainSetColourRGBA(ColourRGBA* c, float r, float g, float b, float a) {
    if (!c) {
        return;
    }
    c->r = r;
    c->g = g;
    c->b = b;
    c->a = a;
}

// Only A to Z are folded, so the result does not depend on the locale. A null argument gives -1,
// even when both are null, so two nulls do not compare as equal. With n of 0 two real strings are
// equal.
int EngAnsiStrnicmp(const char* a, const char* b, unsigned long n) {
    if (!a || !b) {
        return -1;
    }
    for (unsigned long i = 0; i < n; i++) {
        // Compared as signed values on every platform, so bytes of 0x80 and above sort before
        // plain ASCII.
        signed char ca = (signed char)a[i];
        signed char cb = (signed char)b[i];
        if (ca >= 'A' && ca <= 'Z') {
            ca = (signed char)(ca - 'A' + 'a');
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = (signed char)(cb - 'A' + 'a');
        }
        if (ca < cb) {
            return -1;
        }
        if (ca > cb) {
            return 1;
        }
        // Both characters are equal at this point, so a zero means both strings ended together;
        // going on would read past their terminators.
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

// EngMemAnsiString

EngMemAnsiString::EngMemAnsiString(int max, const char* name) : m_text(nullptr), m_max(0) {
    // Alloc starts by freeing the current buffer, so m_text has to be null already, as the
    // initialiser list makes it.
    Alloc(max, name);
}

EngMemAnsiString::~EngMemAnsiString() {
    Free();
}

// Replaces the buffer; the old text is not carried over and pointers from Get become invalid. On
// failure the holder stays empty, with a null m_text and m_max 0, which the other methods check
// for. Since max counts the terminator, a max of 1 can hold only the empty string.
void EngMemAnsiString::Alloc(int max, const char* name) {
    Free();
    if (max < 1) {
        if (name) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid max length (%s)", name);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid max length");
        }
        return;
    }
    m_text = (char*)EngMalloc((size_t)max, name, 0);
    if (!m_text) {
        if (name) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (%s)", name);
        } else {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        }
        return;
    }
    // The buffer was allocated without zeroing, so this terminator is what makes it a valid empty
    // string for strlen.
    m_text[0] = 0;
    m_max = max;
}

// Resetting both fields allows repeated calls, and lets Alloc or the destructor follow an explicit
// Free.
void EngMemAnsiString::Free() {
    if (m_text) {
        EngFree(m_text, 0, nullptr);
        m_text = nullptr;
    }
    m_max = 0;
}

// Gives direct access to the buffer until the next Alloc or Free. Callers that write through it
// must stay below GetMaxLength and leave a terminator, because Length, SetChar and GetChar run
// strlen on it.
char* EngMemAnsiString::Get() {
    DebugAssertAlt(m_text != nullptr, __PRETTY_FUNCTION__, "No string");
    DebugAssertAlt(m_max > 0, __PRETTY_FUNCTION__, "Bad max length");
    return m_text;
}

void EngMemAnsiString::Set(const char* s) {
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return;
    }
    // Text that is too long is cut silently to m_max - 1 characters: with m_max 4, "abcdef" is
    // stored as "abc". A null s clears the buffer. s must not point into this same buffer.
    EngSafeStrcpy(m_text, s, (size_t)m_max);
}

int EngMemAnsiString::Length() {
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return 0;
    }
    return (int)strlen(m_text);
}

void EngMemAnsiString::Clear() {
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return;
    }
    // Ends the text at once; the bytes after the first keep their old values.
    m_text[0] = 0;
}

// Returns 1 when written, 0 without a buffer or outside the capacity, and -1 when inside_text is
// set and i is at or past the end of the text. Compare with 1, since -1 also counts as true.
// Writing 0 shortens the text: "abc" with 0 at index 1 becomes "a".
char EngMemAnsiString::SetChar(int i, char c, char inside_text) {
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return 0;
    }
    if (i < 0 || i >= m_max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad char num %d (%d)", i, m_max);
        return 0;
    }
    if (inside_text) {
        int len = (int)strlen(m_text);
        if (i >= len) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Char num not in string %d (%d)", i, len);
            return -1;
        }
    }
    m_text[i] = c;
    return 1;
}

char EngMemAnsiString::GetChar(int i, char inside_text) {
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return -1;
    }
    if (i < 0 || i >= m_max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad char num %d (%d)", i, m_max);
        return -1;
    }
    // With capacity 8 and text "abc", index 3 fails here but returns the terminator when
    // inside_text is 0.
    if (inside_text) {
        int len = (int)strlen(m_text);
        if (i >= len) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Char num not in string %d (%d)", i, len);
            return -1;
        }
    }
    return m_text[i];
}

char& EngMemAnsiString::operator[](int i) {
    // A reference must refer to something, so a failed lookup returns this one character, shared
    // by all holders. A value written to it stays there for the next failed lookup.
    static char dummy = 0;
    if (!m_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return dummy;
    }
    if (i < 0 || i >= m_max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad char num %d (%d)", i, m_max);
        return dummy;
    }
    return m_text[i];
}

// EngSimpleMemoryAnsiString and EngSimpleMemoryString

EngSimpleMemoryAnsiString::EngSimpleMemoryAnsiString(EngInt16 n)
    : EngSimpleMemoryAnsiString(n, "EngSimpleMemoryAnsiString") {}

// Takes the name from the derived class so that reports show which type was being built. A size
// that is not positive leaves m_buf null, as does a failed allocation; there is no other sign of
// failure, so users find out through the getters.
EngSimpleMemoryAnsiString::EngSimpleMemoryAnsiString(EngInt16 n, const char* class_name)
    : m_buf(nullptr) {
    if (n <= 0) {
        DebugStandardError(class_name, DEBUG_ERR_BAPA);
        return;
    }
    // The zero fill makes the buffer an empty string from the start.
    m_buf = (char*)EngMalloc((size_t)n, class_name, 1);
}

EngSimpleMemoryAnsiString::~EngSimpleMemoryAnsiString() {
    if (m_buf) {
        EngFree(m_buf, 0, nullptr);
    }
}

// Without a buffer the caller gets "" or null, as null_if_none chooses, and report only decides
// whether that is logged.
const char* EngSimpleMemoryAnsiString::GetString(char null_if_none, char report) {
    if (!m_buf) {
        if (report) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        }
        return null_if_none ? nullptr : "";
    }
    return m_buf;
}

// The writable view has no "" to fall back on, so the result must be checked for null.
char* EngSimpleMemoryAnsiString::Get(char report) {
    if (!m_buf && report) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
    }
    return m_buf;
}

EngSimpleMemoryString::EngSimpleMemoryString(EngInt16 n) : EngSimpleMemoryAnsiString(n, "EngSimpleMemoryString") {}

// EngUnicode

EngUnicode::EngUnicode(const char* text, char keep_8bit_only)
    : m_owns_wide(0), m_owns_8bit(0), m_wide(nullptr), m_8bit(nullptr), m_keep_8bit_only(0),
      m_from_wide(nullptr), m_from_8bit(text) {
    // Null or empty text is not converted. m_from_8bit already holds the caller's pointer, not a
    // copy, so the text must outlive this object.
    if (!text || !text[0]) {
        return;
    }
    if (keep_8bit_only) {
        m_keep_8bit_only = 1;
        return;
    }
    size_t len = strlen(text);
    // A multibyte string never decodes to more characters than it has bytes, so len + 1 is enough
    // with the terminator. "abc" gets room for 5 wide characters, of which the converter may use
    // 4.
    wchar_t* wide = (wchar_t*)EngMalloc((len + 2) * sizeof(wchar_t), "EngUnicode", 0);
    if (!wide) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (A2U)");
        return;
    }
    if (!EngUnicodeConvertAnsiStrToUnicode(text, wide, (unsigned int)(len + 1))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not convert string to unicode");
        EngFree(wide, 0, nullptr);
        return;
    }
    // Ownership is recorded only after the conversion succeeded; the failure path has freed the
    // buffer itself.
    m_wide = wide;
    m_owns_wide = 1;
}

EngUnicode::EngUnicode(const wchar_t* text, char flag)
    : m_owns_wide(0), m_owns_8bit(0), m_wide(nullptr), m_8bit(nullptr), m_keep_8bit_only(0),
      m_from_wide(text), m_from_8bit(nullptr) {
    // A set flag is only reported; the conversion goes ahead as usual.
    if (flag) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should never be called with only flag set");
    }
    if (!text || !text[0]) {
        return;
    }
    size_t len = wcslen(text);
    char* narrow = (char*)EngMalloc(len * 2 + 4, "EngUnicode", 0);
    if (!narrow) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory (U2A)");
        return;
    }
    if (!EngUnicodeConvertUnicodeStrToAnsi(text, narrow, (unsigned int)(len * 2 + 3))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not convert string to ascii");
        EngFree(narrow, 0, nullptr);
        return;
    }
    m_8bit = narrow;
    m_owns_8bit = 1;
}

EngUnicode::~EngUnicode() {
    // Only buffers made by the constructors are freed; the m_from pointers belong to the caller.
    if (m_owns_8bit) {
        EngFree(m_8bit, 0, nullptr);
    }
    if (m_owns_wide) {
        EngFree(m_wide, 0, nullptr);
    }
}

const char* EngUnicode::GetAsciiString(char null_if_none, char report) {
    if (m_keep_8bit_only) {
        if (m_from_8bit || null_if_none) {
            return m_from_8bit;
        }
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No string (NCN)");
        }
        return "";
    }
    // The caller's own 8-bit text comes first, then the copy converted from wide text. Empty input
    // counts as no string, so it ends in null or "" below.
    if (m_from_8bit && m_from_8bit[0]) {
        return m_from_8bit;
    }
    if (m_8bit || null_if_none) {
        return m_8bit;
    }
    if (report) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
    }
    return "";
}

const wchar_t* EngUnicode::GetUnicodeString(char null_if_none, char report) {
    // Nothing is converted on demand: an object built with keep_8bit_only, or from wide text, has
    // no m_wide and takes the fallbacks below.
    if (m_wide) {
        return m_wide;
    }
    if (null_if_none) {
        return nullptr;
    }
    if (report) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
    }
    return L"";
}

char EngUnicodeConvertAnsiStrToUnicode(const char* src, wchar_t* dst, unsigned int max) {
    if (!src || !dst || max == 0) {
        return 0;
    }
    size_t rc = mbstowcs(dst, src, max);
    // mbstowcs writes no terminator when the output fills all max characters, so the last place is
    // forced to zero. Text cut this way still counts as success.
    dst[max - 1] = 0;
    // mbstowcs returns (size_t)-1 for a byte sequence that is invalid in the current C locale;
    // that is the only conversion failure.
    return rc == (size_t)-1 ? 0 : 1;
}

// Here max counts bytes, not characters. The conversion follows the current C locale and fails
// when a wide character has no form in it.
char EngUnicodeConvertUnicodeStrToAnsi(const wchar_t* src, char* dst, unsigned int max) {
    if (!src || !dst || max == 0) {
        return 0;
    }
    size_t rc = wcstombs(dst, src, max);
    dst[max - 1] = 0;
    return rc == (size_t)-1 ? 0 : 1;
}
