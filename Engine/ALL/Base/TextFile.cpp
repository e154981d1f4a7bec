// TextFile.cpp: the text-file object, its readers and writers per encoding, and the line-block utilities.
#include "TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "EngDebug.h"
#include "EngMemory.h"

// Misuse of the text-file API (wrong mode or encoding, a corrupt block) is a programming error.
#define TF_ASSERT(cond)                                                                          \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            fprintf(stderr, "TextFile assertion failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            abort();                                                                             \
        }                                                                                        \
    } while (0)

namespace {

// Heads each line block: BlockHeader compares it before the other two words are used, so a pointer
// that did not come from alloc_block aborts instead of being resized or freed.
const EngUInt32 kBlockSignature = 0x47534442u;  // "BDSG" in memory order
// Three 32-bit words sit just before the data: signature, capacity in bytes, and the size last
// asked for. Neither count includes these 12 bytes.
const int kBlockHeader = 3 * (int)sizeof(EngUInt32);
// Shared by all formatting calls and overwritten by each one, so vFormatPString hands out a copy
// rather than this buffer.
char debug_format_str[512];
char* last_error_string = nullptr;

// Steps back from the caller's data pointer to the header. The block must be a non-null pointer
// returned by alloc_block.
EngUInt32* BlockHeader(char* block) {
    EngUInt32* header = (EngUInt32*)(block - kBlockHeader);
    TF_ASSERT(header[0] == kBlockSignature);
    return header;
}

// One decoded character as 8-bit text: U+0001..U+00FF as that byte, others replaced, U+0000 dropped.
void PutChar(unsigned int ch, char** block, int* len) {
    // A zero byte in the middle would end the line early for callers that treat it as a C string.
    if (ch == 0) {
        return;
    }
    // U+00E9 becomes the byte E9, while U+20AC is above FF and becomes '?'.
    unsigned char out = ch <= 0xFF ? (unsigned char)ch : (unsigned char)TF_REPLACEMENT_CHAR;
    *block = alloc_block(*block, *len + 2);
    (*block)[(*len)++] = (char)out;
    (*block)[*len] = 0;
}

// Gives the decoding readers a terminated empty string to start from, so a blank line, or one
// whose characters are all dropped, still returns valid text instead of the previous line.
void StartLine(char** block) {
    *block = alloc_block(*block, 1);
    (*block)[0] = 0;
}

}  // namespace

// Makes a block when given null, otherwise resizes it. The data may move, so callers must store
// the returned pointer and drop the old one. Existing contents are kept, but new bytes are not
// cleared.
char* alloc_block(char* block, int size) {
    if (size < 0) {
        size = 0;
    }
    if (block) {
        EngUInt32* header = BlockHeader(block);
        // A block that is already large enough is reused and only its recorded size changes.
        // Capacity never shrinks, which lets one block serve line after line without a new
        // allocation.
        if ((int)header[1] >= size) {
            header[2] = (EngUInt32)size;
            return block;
        }
    }
    // Rounds up to the next multiple of 1024 that is strictly larger than the size: 1000 gives
    // 1024, and 1024 gives 2048. PutChar, which grows by one byte at a time, therefore reaches
    // realloc only now and then.
    int capacity = ((size / 1024) + 1) * 1024;
    // The allocation starts at the header, so that is the address realloc must get. With null it
    // acts as malloc.
    EngUInt32* header = (EngUInt32*)realloc(block ? (void*)BlockHeader(block) : nullptr, (size_t)capacity + kBlockHeader);
    TF_ASSERT(header != nullptr);
    header[0] = kBlockSignature;
    header[1] = (EngUInt32)capacity;
    header[2] = (EngUInt32)size;
    return (char*)header + kBlockHeader;
}

// Line blocks must be released here and not with free, because the data pointer lies 12 bytes past
// the start of the allocation. Null is ignored.
void free_block(char* block) {
    if (block) {
        free(BlockHeader(block));
    }
}

char* copy_block(char* block) {
    if (!block) {
        return nullptr;
    }
    // Copies the recorded size, not the capacity, so the copy may end up with a smaller capacity
    // than the original.
    int len = get_blocklen(block);
    char* copy = alloc_block(nullptr, len);
    memcpy(copy, block, (size_t)len);
    return copy;
}

// The size last passed to alloc_block, not a string length: a reader's line "abc" reports 4, as
// the terminator is counted. Null gives 0.
int get_blocklen(char* block) {
    return block ? (int)BlockHeader(block)[2] : 0;
}

int get_buflen(char* block) {
    return block ? (int)BlockHeader(block)[1] : 0;
}

// The result is plain malloc memory without a block header: release it with free, never with
// free_block. Null is copied as an empty string.
char* copy_string(const char* text) {
    if (!text) {
        text = "";
    }
    size_t n = strlen(text) + 1;
    char* copy = (char*)malloc(n);
    TF_ASSERT(copy != nullptr);
    memcpy(copy, text, n);
    return copy;
}

char* AtoA(const char* text) {
    return copy_string(text);
}

// Formats into the shared 512-byte buffer, so results are cut to 511 characters, and returns a
// heap copy that the caller frees. Everything built on it, including TextFile::FormatString, has
// the same limit.
char* vFormatPString(const char* fmt, va_list args) {
    vsnprintf(debug_format_str, sizeof(debug_format_str), fmt, args);
    return copy_string(debug_format_str);
}

char* FormatPString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char* out = vFormatPString(fmt, args);
    va_end(args);
    return out;
}

void vLogError(const char* fmt, va_list args) {
    char* text = vFormatPString(fmt, args);
    // The finished text goes through "%s" so that percent signs in it are not taken as format
    // specifiers.
    DebugError("vLogError", "%s", text);
    free(text);
}

void vLogError_wrap(const char* fmt, va_list args) {
    vLogError(fmt, args);
}

void LogError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vLogError(fmt, args);
    va_end(args);
}

void SetLastErrorString(const char* text) {
    free(last_error_string);
    last_error_string = copy_string(text);
}

// The pointer belongs to this module and stays valid only until the next SetLastErrorString call.
// Before the first one the result is an empty string, not null.
const char* GetLastErrorString() {
    return last_error_string ? last_error_string : "";
}

char* LookupSystemError(int code) {
    return copy_string("");
}

// A negative count means the text runs up to its terminator. Use the returned length: the block is
// sized at four bytes per character, so get_blocklen gives more than the text holds.
int linebuf_UtoA(const wchar_t* text, int count, char** block) {
    if (count < 0) {
        count = text ? (int)wcslen(text) : 0;
    }
    *block = alloc_block(*block, count * 4 + 1);
    int len = 0;
    for (int i = 0; i < count; i++) {
        unsigned int ch = (unsigned int)text[i];
        (*block)[len++] = (char)(ch <= 0xFF ? ch : (unsigned int)TF_REPLACEMENT_CHAR);
    }
    (*block)[len] = 0;
    return len;
}

// The block is sized in bytes, with one extra wchar_t for the terminator. A negative length means
// the text runs up to its zero byte.
int linebuf_AtoU(const char* text, int length, char** block) {
    if (length < 0) {
        length = text ? (int)strlen(text) : 0;
    }
    *block = alloc_block(*block, (int)sizeof(wchar_t) * (length + 1));
    wchar_t* out = (wchar_t*)*block;
    for (int i = 0; i < length; i++) {
        // The unsigned cast stops bytes of 80 and above from being sign-extended: E9 must become
        // U+00E9.
        out[i] = (wchar_t)(unsigned char)text[i];
    }
    out[length] = 0;
    return length;
}

// Picks the shortest form by range, with the lead byte holding the top bits and each later byte
// six more. U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. No terminator is written, and out needs
// room for four bytes.
int UtoUTF8(unsigned int ch, unsigned char* out) {
    if (ch < 0x80) {
        out[0] = (unsigned char)ch;
        return 1;
    }
    if (ch < 0x800) {
        out[0] = (unsigned char)(0xC0 | (ch >> 6));
        out[1] = (unsigned char)(0x80 | (ch & 0x3F));
        return 2;
    }
    if (ch <= 0xFFFF) {
        out[0] = (unsigned char)(0xE0 | (ch >> 12));
        out[1] = (unsigned char)(0x80 | ((ch >> 6) & 0x3F));
        out[2] = (unsigned char)(0x80 | (ch & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | ((ch >> 18) & 0x07));
    out[1] = (unsigned char)(0x80 | ((ch >> 12) & 0x3F));
    out[2] = (unsigned char)(0x80 | ((ch >> 6) & 0x3F));
    out[3] = (unsigned char)(0x80 | (ch & 0x3F));
    return 4;
}

void EngTextLatin1ToUtf8(const char* in, char* out, size_t size) {
    if (!out || size == 0) {
        return;
    }
    size_t n = 0;
    // A character from 8-bit text takes at most two bytes, so this test always leaves room for it
    // and for the terminator. Null input is treated as empty.
    for (const unsigned char* p = (const unsigned char*)(in ? in : ""); *p && n + 3 < size; p++) {
        n += (size_t)UtoUTF8(*p, (unsigned char*)out + n);
    }
    out[n] = 0;
}

// Readers.

TextFileReader::TextFileReader(const char* name, EngFile* file, int buffer_size, int unit_size)
    : m_name(name),
      m_file(file),
      m_buffer_size(buffer_size == 0 ? 4096 : buffer_size),
      m_buffer(nullptr),
      m_pos(0),
      m_count(0),
      m_eof(0),
      m_unit_size(unit_size),
      m_units(nullptr),
      m_units_len(0),
      m_units_cap(0) {
    // The buffer must hold at least one whole unit, or NextUnit could never succeed.
    if (m_buffer_size < unit_size) {
        m_buffer_size = unit_size;
    }
    // Two-byte units need an even buffer size; an odd one, such as 4097, aborts here.
    TF_ASSERT(unit_size == 1 || (m_buffer_size % 2) == 0);
    m_buffer = (unsigned char*)malloc((size_t)m_buffer_size);
    TF_ASSERT(m_buffer != nullptr);
}

TextFileReader::~TextFileReader() {
    free(m_buffer);
    free(m_units);
}

// Moves unread bytes to the front and reads more behind them. Returns 1 if bytes were added, 0 at
// the end.
char TextFileReader::FillBuffer() {
    // Keep a partial unit left over from the last read.
    int left = m_count - m_pos;
    if (left > 0) {
        // Source and destination can overlap, which memmove allows and memcpy does not.
        memmove(m_buffer, m_buffer + m_pos, (size_t)left);
    }
    m_pos = 0;
    m_count = left;
    if (m_eof) {
        return 0;
    }
    EngUInt32 n = m_file->FRead(m_buffer + m_count, (EngUInt32)(m_buffer_size - m_count));
    // A read of zero bytes is taken as the end of the file, and m_eof then stops further reads for
    // the life of this reader.
    if (n == 0) {
        m_eof = 1;
        return 0;
    }
    m_count += (int)n;
    return 1;
}

// Units are at most FFFF, so a real one is never negative and cannot be confused with the -1
// returned at the end. An odd last byte in a 16-bit file does not make a unit and is never
// returned.
int TextFileReader::NextUnit() {
    if (m_count - m_pos < m_unit_size) {
        FillBuffer();
        if (m_count - m_pos < m_unit_size) {
            return -1;
        }
    }
    unsigned int unit = UnitAt(m_buffer + m_pos);
    m_pos += m_unit_size;
    return (int)unit;
}

// This is what ReadChar uses. It returns raw units without decoding, so a two-byte UTF-8 character
// takes two calls, and a lone CR vanishes here although ReadUnitLine ends a line at it.
int TextFileReader::NextUnitSkippingCR() {
    int unit;
    do {
        unit = NextUnit();
    } while (unit == '\r');
    return unit;
}

int TextFileReader::ReadUnitLine() {
    m_units_len = 0;
    // Only a call that finds no unit at all returns -1. A last line without a terminator is still
    // returned, and a terminator at the very end of the file adds no empty line after it.
    int unit = NextUnit();
    if (unit < 0) {
        return -1;
    }
    while (unit >= 0) {
        if (unit == '\n') {
            break;
        }
        if (unit == '\r') {
            // CR LF ends the line; a CR alone ends it too.
            int next = NextUnit();
            if (next >= 0 && next != '\n') {
                // The unit after a lone CR begins the next line, so it is put back. Stepping back
                // is possible even after a refill, since NextUnit has just moved past that unit in
                // the current buffer.
                m_pos -= m_unit_size;
            }
            break;
        }
        // Starts at 256 units and doubles. The array is kept between lines, so it settles at what
        // the longest line needs.
        if (m_units_len == m_units_cap) {
            m_units_cap = m_units_cap ? m_units_cap * 2 : 256;
            unsigned int* grown = (unsigned int*)realloc(m_units, sizeof(unsigned int) * (size_t)m_units_cap);
            TF_ASSERT(grown != nullptr);
            m_units = grown;
        }
        m_units[m_units_len++] = (unsigned int)unit;
        unit = NextUnit();
    }
    return 0;
}

ANSI_TextFileReader::ANSI_TextFileReader(const char* name, EngFile* file, int buffer_size)
    : TextFileReader(name, file, buffer_size, 1) {}

// Bytes pass through unchanged, including zero bytes, which the decoding readers drop.
int ANSI_TextFileReader::ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) {
    if (ReadUnitLine() < 0) {
        return -1;
    }
    *block = alloc_block(*block, m_units_len + 1);
    for (int i = 0; i < m_units_len; i++) {
        (*block)[i] = (char)m_units[i];
    }
    (*block)[m_units_len] = 0;
    return 0;
}

UTF8_TextFileReader::UTF8_TextFileReader(const char* name, EngFile* file, int buffer_size)
    : TextFileReader(name, file, buffer_size, 1) {}

// Sequences are decoded within the line only: one cut short by the line's end, a stray or missing
// continuation byte, or a lead byte of F8 and above gives the replacement character.
int UTF8_TextFileReader::ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) {
    // Splitting into lines before decoding works because the bytes for CR and LF never occur
    // inside a multi-byte UTF-8 sequence.
    if (ReadUnitLine() < 0) {
        return -1;
    }
    int len = 0;
    StartLine(block);
    int i = 0;
    while (i < m_units_len) {
        unsigned int b = m_units[i];
        int need;
        unsigned int ch;
        if (b < 0x80) {
            PutChar(b, block, &len);
            i++;
            continue;
        } else if (b >= 0xC0 && b < 0xE0) {
            // The lead byte gives the number of continuation bytes and the top bits. For C3 A9,
            // need is 1 and ch starts at 3; the loop below adds 29 hex from A9, giving (3 << 6) |
            // 29 = E9.
            need = 1;
            ch = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            need = 2;
            ch = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF8) {
            need = 3;
            ch = b & 0x07;
        } else {
            PutChar(0xFFFD, block, &len);
            i++;
            continue;
        }
        // Keeps the loop below from reading past the units of this line. What is left of the line
        // becomes a single replacement character.
        if (i + need >= m_units_len) {
            PutChar(0xFFFD, block, &len);
            break;
        }
        int k = 1;
        for (; k <= need; k++) {
            unsigned int c = m_units[i + k];
            if ((c & 0xC0) != 0x80) {
                break;
            }
            ch = (ch << 6) | (c & 0x3F);
        }
        if (k <= need) {
            PutChar(0xFFFD, block, &len);
            // Skips the lead byte and the good continuation bytes, but not the byte that broke the
            // sequence, which is looked at afresh: E2 41 42 gives "?AB".
            i += k;
            continue;
        }
        PutChar(ch, block, &len);
        i += need + 1;
    }
    return 0;
}

UTF16LE_TextFileReader::UTF16LE_TextFileReader(const char* name, EngFile* file, int buffer_size)
    : TextFileReader(name, file, buffer_size, 2) {}

// UnitAt has already put the bytes in order, so this decoding also serves the big-endian subclass,
// which overrides only UnitAt.
int UTF16LE_TextFileReader::ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) {
    if (ReadUnitLine() < 0) {
        return -1;
    }
    int len = 0;
    StartLine(block);
    for (int i = 0; i < m_units_len; i++) {
        unsigned int u = m_units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < m_units_len && m_units[i + 1] >= 0xDC00 &&
            m_units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one character: D83D DE00 gives 10000 + F400 + 200 =
            // 1F600 hex. The pair therefore yields one '?' rather than two, and the extra i++
            // consumes its second half.
            PutChar(0x10000 + ((u - 0xD800) << 10) + (m_units[i + 1] - 0xDC00), block, &len);
            i++;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner is replaced by itself, and the unit after it is
            // decoded normally.
            PutChar(0xFFFD, block, &len);
        } else {
            PutChar(u, block, &len);
        }
    }
    return 0;
}

UTF16BE_TextFileReader::UTF16BE_TextFileReader(const char* name, EngFile* file, int buffer_size)
    : UTF16LE_TextFileReader(name, file, buffer_size) {}

// Writers.

TextFileWriter::TextFileWriter(const char* name, EngFile* file, int buffer_size)
    : m_name(name), m_file(file), m_buffer_size(buffer_size <= 0 ? 4096 : buffer_size), m_buffer(nullptr), m_count(0) {
    m_buffer = (unsigned char*)malloc((size_t)m_buffer_size);
    TF_ASSERT(m_buffer != nullptr);
}

// Does not write out what is still buffered: TextFile::Close flushes before it deletes the writer.
TextFileWriter::~TextFileWriter() {
    free(m_buffer);
}

int TextFileWriter::WriteBytes(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; i++) {
        // A full buffer is written only when another byte arrives, so the last bytes always wait
        // for an explicit Flush.
        if (m_count == m_buffer_size && Flush() < 0) {
            return -2;
        }
        m_buffer[m_count++] = bytes[i];
    }
    return 0;
}

int TextFileWriter::Flush() {
    if (m_count == 0) {
        return 0;
    }
    if (!m_file->Write(m_buffer, (EngUInt32)m_count)) {
        DebugError("TextFile", "FileWriteError (%s)", m_name ? m_name : "");
        // The bytes are dropped on failure too, so a later Flush does not retry them and the
        // buffer has room again.
        m_count = 0;
        return -2;
    }
    m_count = 0;
    return 0;
}

int ANSI_TextFileWriter::WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) {
    unsigned char b = (unsigned char)(ch & 0xFF);
    return WriteBytes(&b, 1);
}

int ANSI_TextFileWriter::WriteString(const char* text, int length, int conversion, const char* unknown,
                                     bool* out_flag) {
    return WriteBytes((const unsigned char*)text, length);
}

int UTF8_TextFileWriter::WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) {
    unsigned char bytes[4];
    return WriteBytes(bytes, UtoUTF8((unsigned int)ch, bytes));
}

int UTF8_TextFileWriter::WriteString(const char* text, int length, int conversion, const char* unknown,
                                     bool* out_flag) {
    for (int i = 0; i < length; i++) {
        unsigned char bytes[4];
        // The unsigned cast keeps a byte such as E9 as U+00E9, written C3 A9, instead of a
        // sign-extended value.
        int r = WriteBytes(bytes, UtoUTF8((unsigned char)text[i], bytes));
        if (r < 0) {
            return r;
        }
    }
    return 0;
}

int UTF8_TextFileWriter::WriteBOM() {
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    return WriteBytes(kMark, 3);
}

// Both this class and its big-endian subclass send all output through this virtual method, so byte
// order is decided here alone. FEFF comes out as FF FE, and as FE FF in the subclass.
int UTF16LE_TextFileWriter::WriteUnit(unsigned int unit) {
    unsigned char bytes[2] = {(unsigned char)(unit & 0xFF), (unsigned char)(unit >> 8)};
    return WriteBytes(bytes, 2);
}

int UTF16BE_TextFileWriter::WriteUnit(unsigned int unit) {
    unsigned char bytes[2] = {(unsigned char)(unit >> 8), (unsigned char)(unit & 0xFF)};
    return WriteBytes(bytes, 2);
}

int UTF16LE_TextFileWriter::WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) {
    return WriteUnit((unsigned int)(ch & 0xFF));
}

int UTF16LE_TextFileWriter::WriteString(const char* text, int length, int conversion, const char* unknown,
                                        bool* out_flag) {
    for (int i = 0; i < length; i++) {
        int r = WriteUnit((unsigned char)text[i]);
        if (r < 0) {
            return r;
        }
    }
    return 0;
}

// The mark in the writer's own byte order, through its WriteUnit.
int UTF16LE_TextFileWriter::WriteBOM() {
    return WriteUnit(0xFEFF);
}

// The text file.

TextFile::TextFile()
    : m_name(nullptr),
      m_mode(TF_CLOSED),
      m_encoding(TF_DETECT),
      m_flags(0),
      m_buffer_size(0),
      m_reader(nullptr),
      m_writer(nullptr),
      m_bom_pending(false),
      m_unknown(nullptr) {}

TextFile::~TextFile() {
    // A flush error is lost here; a caller who needs to know that the last bytes were written must
    // call Close and check its result.
    Close();
    free(m_unknown);
}

int TextFile::Open(const char* name, int mode, int flags, int buffer_size) {
    Close();
    EngUnicode converted(name ? name : "", 1);
    const char* path = converted.GetAsciiString(0, 0);
    m_name = copy_string(path);
    m_flags = flags;
    m_buffer_size = buffer_size;
    // The low byte selects the encoding and higher bits are options, so 104 hex means UTF-8 with
    // TF_NO_CRLF.
    m_encoding = flags & 0xFF;
    if (mode == TF_READ) {
        // For reading, only detection or forced ANSI can be asked for; the other encodings are
        // found by their mark.
        TF_ASSERT(m_encoding == TF_DETECT || m_encoding == TF_ANSI);
        if (!m_file.OpenForReading(path, 0, 0)) {
            DebugError("TextFile", "OpenFileError (%s)", m_name);
            // The mode is still TF_CLOSED here, so a later Close would return early and not free
            // the name.
            free(m_name);
            m_name = nullptr;
            return -2;
        }
        m_mode = TF_READ;
        int r = CreateFileReader();
        if (r < 0) {
            Close();
        }
        return r;
    }
    TF_ASSERT(mode == TF_WRITE || mode == TF_APPEND);
    if (m_encoding == TF_DETECT) {
        m_encoding = TF_ANSI;
    }
    TF_ASSERT(m_encoding >= TF_ANSI && m_encoding <= TF_UTF8);
    char opened = mode == TF_WRITE ? m_file.CreateForWriting(path, 0) : m_file.OpenForAppending(path, 0);
    if (!opened) {
        DebugError("TextFile", "OpenFileForWritingError (%s)", m_name);
        free(m_name);
        m_name = nullptr;
        return -2;
    }
    m_mode = mode;
    // The mark is not written at opening but before the first text, so a file that is opened and
    // closed without a write gets none.
    m_bom_pending = true;
    // A mark belongs only at the start of a file, so appending to one that already has content
    // must not add another.
    if (mode == TF_APPEND && m_file.MoveToEnd() && m_file.GetPosition() > 0) {
        m_bom_pending = false;
    }
    return CreateFileWriter();
}

// Needs the file positioned at its start. With TF_ANSI requested no detection is done, so any mark
// is read as ordinary characters.
int TextFile::CreateFileReader() {
    if (m_encoding == TF_ANSI) {
        m_reader = new ANSI_TextFileReader(m_name, &m_file, m_buffer_size);
        return 0;
    }
    unsigned char mark[3] = {0, 0, 0};
    EngUInt32 n = m_file.FRead(mark, 3);
    if (n == 0) {
        // An empty file gets the base reader, whose ReadLine always returns -1.
        m_reader = new TextFileReader(m_name, &m_file, m_buffer_size, 1);
        m_encoding = TF_ANSI;
        return 0;
    }
    int skip = 0;
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        m_encoding = TF_UTF8;
        skip = 3;
    } else if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        m_encoding = TF_UTF16LE;
        skip = 2;
    } else if (n >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        m_encoding = TF_UTF16BE;
        skip = 2;
    } else {
        // Without a mark the file is taken as ANSI, so unmarked UTF-8 is handed out as its raw
        // bytes.
        m_encoding = TF_ANSI;
    }
    // Up to three bytes were consumed by the test. The file goes back to just after the mark, or
    // to 0 when there was none, so that no text is lost.
    if (!m_file.MoveToPosition((EngUInt32)skip)) {
        DebugError("TextFile", "FileReadError (1byte: %s)", m_name);
        return -2;
    }
    int size = m_buffer_size;
    switch (m_encoding) {
        case TF_UTF8:
            m_reader = new UTF8_TextFileReader(m_name, &m_file, size);
            break;
        case TF_UTF16LE:
            m_reader = new UTF16LE_TextFileReader(m_name, &m_file, size);
            break;
        case TF_UTF16BE:
            m_reader = new UTF16BE_TextFileReader(m_name, &m_file, size);
            break;
        default:
            m_reader = new ANSI_TextFileReader(m_name, &m_file, size);
            break;
    }
    return 0;
}

int TextFile::CreateFileWriter() {
    switch (m_encoding) {
        case TF_ANSI:
            m_writer = new ANSI_TextFileWriter(m_name, &m_file, m_buffer_size);
            break;
        case TF_UTF8:
            m_writer = new UTF8_TextFileWriter(m_name, &m_file, m_buffer_size);
            break;
        case TF_UTF16LE:
            m_writer = new UTF16LE_TextFileWriter(m_name, &m_file, m_buffer_size);
            break;
        case TF_UTF16BE:
            m_writer = new UTF16BE_TextFileWriter(m_name, &m_file, m_buffer_size);
            break;
        default:
            TF_ASSERT(!"bad encoding");
    }
    return 0;
}

// The caller owns *block, which must be null or a line block. It can be passed again for the next
// line, and is released with free_block at the end. When -1 is returned, the block is left as it
// was.
int TextFile::ReadLine(bool* out_flag, char** block) {
    TF_ASSERT(m_mode == TF_READ && m_reader);
    if (out_flag) {
        *out_flag = false;
    }
    return m_reader->ReadLine(block, 0, m_unknown, out_flag);
}

int TextFile::ReadChar() {
    TF_ASSERT(m_mode == TF_READ && m_reader);
    return m_reader->ReadChar();
}

int TextFile::WritePendingBOM() {
    if (!m_bom_pending) {
        return 0;
    }
    // Cleared before writing, so the mark is tried once even if that fails. For ANSI, WriteBOM
    // does nothing.
    m_bom_pending = false;
    int r = m_writer->WriteBOM();
    return r < 0 ? r : 0;
}

int TextFile::WriteString(bool* out_flag, const char* text) {
    TF_ASSERT((m_mode == TF_WRITE || m_mode == TF_APPEND) && m_writer);
    if (out_flag) {
        *out_flag = false;
    }
    // The mark comes first even when text is null, so a null string can be used to write just the
    // mark.
    int r = WritePendingBOM();
    if (r < 0 || !text) {
        return r;
    }
    if (m_flags & TF_NO_CRLF) {
        return m_writer->WriteString(text, (int)strlen(text), 0, m_unknown, out_flag);
    }
    const char* start = text;
    // Writes the runs between line feeds and puts CR LF in place of each one: "a\nb" goes out as
    // "a", CR LF, "b". The terminator ends the last run.
    for (const char* p = text;; p++) {
        if (*p == '\n' || *p == 0) {
            if (p > start) {
                r = m_writer->WriteString(start, (int)(p - start), 0, m_unknown, out_flag);
                if (r < 0) {
                    return r;
                }
            }
            if (*p == 0) {
                return 0;
            }
            // Goes through the writer so that CR and LF are encoded like the other text, as two
            // 16-bit units in a UTF-16 file.
            r = m_writer->WriteString("\r\n", 2, 0, m_unknown, out_flag);
            if (r < 0) {
                return r;
            }
            start = p + 1;
        }
    }
}

int TextFile::WriteChar(bool* out_flag, int ch) {
    TF_ASSERT((m_mode == TF_WRITE || m_mode == TF_APPEND) && m_writer);
    if (ch == '\n') {
        // Takes the string path so that a single line feed gets the same CR LF handling and the
        // same TF_NO_CRLF check.
        return WriteString(out_flag, "\n");
    }
    int r = WritePendingBOM();
    if (r < 0) {
        return r;
    }
    return m_writer->WriteChar(ch, 0, m_unknown, out_flag);
}

int TextFile::vFormatString(bool* out_flag, const char* fmt, va_list args) {
    char* text = vFormatPString(fmt, args);
    int r = WriteString(out_flag, text);
    free(text);
    return r;
}

int TextFile::FormatString(bool* out_flag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = vFormatString(out_flag, fmt, args);
    va_end(args);
    return r;
}

int TextFile::Flush() {
    if (m_mode == TF_READ || !m_writer) {
        return 0;
    }
    return m_writer->Flush();
}

int TextFile::Rewind() {
    if (m_mode == TF_CLOSED) {
        return 0;
    }
    if (!m_file.Rewind()) {
        DebugError("TextFile::Rewind", "Error rewinding file");
        return -2;
    }
    if (m_mode == TF_READ) {
        // The reader's buffer holds what was read before: a new reader starts at the top, past the mark again.
        delete m_reader;
        m_reader = nullptr;
        // CreateFileReader replaced the requested encoding with the one it found. The request is
        // restored so that detection runs again; a leftover TF_ANSI would skip it.
        m_encoding = m_flags & 0xFF;
        return CreateFileReader();
    }
    return 0;
}

// Can be called repeatedly; a closed file gives 0. Otherwise the result is that of the final
// flush, and everything is released even if it failed.
int TextFile::Close() {
    if (m_mode == TF_CLOSED) {
        return 0;
    }
    int r = 0;
    if (m_writer) {
        // Must come before m_file.Close, since the writer's remaining bytes go out through that
        // file.
        r = m_writer->Flush();
    }
    m_file.Close();
    delete m_reader;
    delete m_writer;
    m_reader = nullptr;
    m_writer = nullptr;
    // Freed only after the reader and writer are deleted, as they hold this same pointer and not a
    // copy.
    free(m_name);
    m_name = nullptr;
    m_mode = TF_CLOSED;
    return r;
}

// Keeps its own copy, which outlasts Close and applies to files opened later. Null clears it.
void TextFile::SetUnknownChar(const char* text) {
    free(m_unknown);
    m_unknown = text ? copy_string(text) : nullptr;
}

// ANSI text is handed out byte for byte either way: only the call's misuse is checked.
void TextFile::SetAnsiPassThru(bool on) {
    // By now m_encoding holds the detected encoding, so a file that began with a UTF-8 or UTF-16
    // mark aborts here.
    TF_ASSERT(m_mode == TF_READ && m_encoding == TF_ANSI);
}
