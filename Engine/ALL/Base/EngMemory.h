// EngMemory.h: heap allocation with named reports, bounded string copies, string holders and text conversion.
#pragma once

#include <cstddef>
#include <cwchar>

#include "EngTypes.h"

void* EngMalloc(size_t size, const char* name, char zero);
void* EngRealloc(void* mem, size_t size, const char* name);
void EngFree(void* mem, char report, const char* name);
void EngZeroMemory(void* buf, size_t len);
char* EngMallocStringFromString(const char* s, char report, const char* name);

ENG_CHAR* EngSafeStrcpy(ENG_CHAR* dst, const ENG_CHAR* src, size_t size);
const ENG_CHAR* ENG_STRISTR(const ENG_CHAR* str, const ENG_CHAR* text);
const char* EngReturnSafeString(const char* s);
char* EngGetFourCharIDAsString(unsigned int id);
void EngMainSetColourRGBA(ColourRGBA* c, float r, float g, float b, float a);
int EngAnsiStrnicmp(const char* a, const char* b, unsigned long n);

// An owned heap string of fixed capacity (max includes the terminator).
class EngMemAnsiString {
public:
    EngMemAnsiString(int max, const char* name);
    ~EngMemAnsiString();
    // Copying is forbidden because two holders with the same m_text would both free it.
    EngMemAnsiString(const EngMemAnsiString&) = delete;
    EngMemAnsiString& operator=(const EngMemAnsiString&) = delete;

    void Alloc(int max, const char* name);
    void Free();
    char* Get();
    void Set(const char* s);
    int Length();
    void Clear();
    char SetChar(int i, char c, char inside_text);
    char GetChar(int i, char inside_text);
    char& operator[](int i);
    // The capacity including the terminator, not the text length; 0 while there is no buffer.
    int GetMaxLength() const { return m_max; }

private:
    // Null exactly when m_max is 0; Alloc and Free change the two together.
    char* m_text;
    int m_max;
};

// A zero-filled heap buffer of n characters made at construction.
class EngSimpleMemoryAnsiString {
public:
    explicit EngSimpleMemoryAnsiString(EngInt16 n);
    ~EngSimpleMemoryAnsiString();
    EngSimpleMemoryAnsiString(const EngSimpleMemoryAnsiString&) = delete;
    EngSimpleMemoryAnsiString& operator=(const EngSimpleMemoryAnsiString&) = delete;

    const char* GetString(char null_if_none, char report);
    char* Get(char report);

protected:
    // For derived classes, which pass their own name for the fault reports.
    EngSimpleMemoryAnsiString(EngInt16 n, const char* class_name);

private:
    // Null if construction failed. The size is not stored, so code writing through Get must know n
    // itself.
    char* m_buf;
};

// Adds no state or behaviour; it differs from its base only in the name given to reports.
class EngSimpleMemoryString : public EngSimpleMemoryAnsiString {
public:
    explicit EngSimpleMemoryString(EngInt16 n);
};

// Converts between 8-bit and wide text for the length of one call.
class EngUnicode {
public:
    EngUnicode(const char* text, char keep_8bit_only);
    EngUnicode(const wchar_t* text, char flag);
    ~EngUnicode();
    EngUnicode(const EngUnicode&) = delete;
    EngUnicode& operator=(const EngUnicode&) = delete;

    const char* GetAsciiString(char null_if_none, char report);
    // Serves the 8-bit text as ENG_CHAR, with the same fallbacks as GetAsciiString.
    const ENG_CHAR* GetString(char null_if_none, char report) { return GetAsciiString(null_if_none, report); }
    const wchar_t* GetUnicodeString(char null_if_none, char report);

private:
    // The two ownership flags tell the destructor which of m_wide and m_8bit to free. At most one
    // is set, since each constructor converts in one direction.
    char m_owns_wide;
    char m_owns_8bit;
    wchar_t* m_wide;
    char* m_8bit;
    // Set only for text that is not empty, and then no wide form exists.
    char m_keep_8bit_only;
    [[maybe_unused]] const wchar_t* m_from_wide;  // kept as a record of the input
    // Borrowed from the caller and never freed; null when built from wide text.
    const char* m_from_8bit;
};

char EngUnicodeConvertAnsiStrToUnicode(const char* src, wchar_t* dst, unsigned int max);
char EngUnicodeConvertUnicodeStrToAnsi(const wchar_t* src, char* dst, unsigned int max);
