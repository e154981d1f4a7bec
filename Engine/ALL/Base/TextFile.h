// TextFile.h: text files read and written line by line as ANSI, UTF-8, UTF-16LE or UTF-16BE, handed out as
// 8-bit (ISO 8859-1) text, with the encoding found from a byte-order mark.
#pragma once

#include <cstdarg>

#include "EngFile.h"
#include "EngTypes.h"

enum {
    TF_CLOSED = 0,
    TF_READ = 1,
    TF_WRITE = 2,
    TF_APPEND = 3
};

enum {
    TF_DETECT = 0,
    TF_ANSI = 1,
    TF_UTF16LE = 2,
    TF_UTF16BE = 3,
    TF_UTF8 = 4,
    // Open flag: write line feeds as they are instead of as CR LF.
    TF_NO_CRLF = 0x100
};

// The 8-bit form of a character it cannot hold.
enum { TF_REPLACEMENT_CHAR = '?' };

// Growable line blocks: callers hold the data pointer; free_block releases them.
char* alloc_block(char* block, int size);
void free_block(char* block);
char* copy_block(char* block);
int get_blocklen(char* block);
int get_buflen(char* block);
char* copy_string(const char* text);
char* AtoA(const char* text);
char* FormatPString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
char* vFormatPString(const char* fmt, va_list args);
void LogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void vLogError(const char* fmt, va_list args);
void vLogError_wrap(const char* fmt, va_list args);
void SetLastErrorString(const char* text);
const char* GetLastErrorString();
char* LookupSystemError(int code);
// Wide text to 8-bit into *block; returns the number of bytes.
int linebuf_UtoA(const wchar_t* text, int count, char** block);
// 8-bit text to wide into *block (as wchar_t); returns the number of characters.
int linebuf_AtoU(const char* text, int length, char** block);
// The UTF-8 form of one character; returns 1 to 4.
int UtoUTF8(unsigned int ch, unsigned char* out);
// ISO 8859-1 text as terminated UTF-8 in a buffer of size bytes; a character that does not fit whole is left out.
void EngTextLatin1ToUtf8(const char* in, char* out, size_t size);

class TextFileReader {
public:
    TextFileReader(const char* name, EngFile* file, int buffer_size, int unit_size);
    virtual ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // -1 at the end of the file, -2 on a read error; carriage returns are passed over.
    virtual int ReadChar() { return NextUnitSkippingCR(); }
    // 0 with a line in *block, -1 at the end of the file.
    virtual int ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) { return -1; }

protected:
    // The next raw unit (byte or 16-bit unit), -1 at the end, -2 on error.
    int NextUnit();
    // The same with carriage returns passed over.
    int NextUnitSkippingCR();
    // Units of the next line, without its terminator, into m_units; -1 at the end.
    int ReadUnitLine();
    virtual unsigned int UnitAt(const unsigned char* p) const { return p[0]; }
    char FillBuffer();

    const char* m_name;
    EngFile* m_file;
    int m_buffer_size;
    unsigned char* m_buffer;
    int m_pos;
    int m_count;
    char m_eof;
    int m_unit_size;
    unsigned int* m_units;
    int m_units_len;
    int m_units_cap;
};

class ANSI_TextFileReader : public TextFileReader {
public:
    ANSI_TextFileReader(const char* name, EngFile* file, int buffer_size);
    int ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) override;
};

class UTF8_TextFileReader : public TextFileReader {
public:
    UTF8_TextFileReader(const char* name, EngFile* file, int buffer_size);
    int ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) override;
};

class UTF16LE_TextFileReader : public TextFileReader {
public:
    UTF16LE_TextFileReader(const char* name, EngFile* file, int buffer_size);
    int ReadLine(char** block, int conversion, const char* unknown, bool* out_flag) override;

protected:
    unsigned int UnitAt(const unsigned char* p) const override { return (unsigned int)(p[0] | (p[1] << 8)); }
};

class UTF16BE_TextFileReader : public UTF16LE_TextFileReader {
public:
    UTF16BE_TextFileReader(const char* name, EngFile* file, int buffer_size);

protected:
    unsigned int UnitAt(const unsigned char* p) const override { return (unsigned int)((p[0] << 8) | p[1]); }
};

class TextFileWriter {
public:
    TextFileWriter(const char* name, EngFile* file, int buffer_size);
    virtual ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    virtual int WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) = 0;
    virtual int WriteString(const char* text, int length, int conversion, const char* unknown, bool* out_flag) = 0;
    virtual int WriteBOM() { return 0; }
    int WriteBytes(const unsigned char* bytes, int count);
    int Flush();

protected:
    const char* m_name;
    EngFile* m_file;
    int m_buffer_size;
    unsigned char* m_buffer;
    int m_count;
};

class ANSI_TextFileWriter : public TextFileWriter {
public:
    using TextFileWriter::TextFileWriter;
    int WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) override;
    int WriteString(const char* text, int length, int conversion, const char* unknown, bool* out_flag) override;
};

class UTF8_TextFileWriter : public TextFileWriter {
public:
    using TextFileWriter::TextFileWriter;
    int WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) override;
    int WriteString(const char* text, int length, int conversion, const char* unknown, bool* out_flag) override;
    int WriteBOM() override;
};

class UTF16LE_TextFileWriter : public TextFileWriter {
public:
    using TextFileWriter::TextFileWriter;
    int WriteChar(int ch, int conversion, const char* unknown, bool* out_flag) override;
    int WriteString(const char* text, int length, int conversion, const char* unknown, bool* out_flag) override;
    int WriteBOM() override;

protected:
    virtual int WriteUnit(unsigned int unit);
};

class UTF16BE_TextFileWriter : public UTF16LE_TextFileWriter {
public:
    using UTF16LE_TextFileWriter::UTF16LE_TextFileWriter;

protected:
    int WriteUnit(unsigned int unit) override;
};

class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // 0, or -2 when the file cannot be opened.
    int Open(const char* name, int mode, int flags, int buffer_size);
    int ReadLine(bool* out_flag, char** block);
    int ReadChar();
    int WriteString(bool* out_flag, const char* text);
    int WriteChar(bool* out_flag, int ch);
    int FormatString(bool* out_flag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    int vFormatString(bool* out_flag, const char* fmt, va_list args);
    int Flush();
    int Rewind();
    int Close();
    void SetUnknownChar(const char* text);
    void SetAnsiPassThru(bool on);
    int GetEncoding() const { return m_encoding; }

private:
    int CreateFileReader();
    int CreateFileWriter();
    int WritePendingBOM();

    char* m_name;
    int m_mode;
    int m_encoding;
    int m_flags;
    int m_buffer_size;
    EngFile m_file;
    TextFileReader* m_reader;
    TextFileWriter* m_writer;
    bool m_bom_pending;
    char* m_unknown;
};
