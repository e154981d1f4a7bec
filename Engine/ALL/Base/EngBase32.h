// EngBase32.h: Base32 in the program's own 32-symbol alphabet, and the coded text field of tournament requests.
#pragma once

extern const unsigned char eng_encryption_char_map_data[33];
extern const unsigned char ezlib_base32_char_map_data[33];

class Base32 {
public:
    // Symbols for n bytes: ceil(8n / 5); 0 for n <= 0.
    static int GetEncode32Length(int n);
    // The 5-bit values (0 to 31) of n bytes, in RFC 4648 bit order without fill.
    static bool Encode32(const unsigned char* data, int n, unsigned char* out);
    // Replaces each value by its symbol in place; false when a value exceeds 31.
    static bool Map32(unsigned char* values, int n, const unsigned char* alphabet);
};

// The reverse of EngCodedData: the text up to its first zero byte; false for a coding that cannot be one (a
// symbol outside the alphabet, a length that is no whole number of 8-byte blocks, more than max_bytes).
bool EngDecodeCodedData(const char* key, const char* coded, char* out, int out_size);

// One text zero-filled to a multiple of 8 bytes, Blowfish-enciphered with key, then Base32-coded.
class EngCodedData {
public:
    EngCodedData(const char* key, const char* text);
    ~EngCodedData();
    EngCodedData(const EngCodedData&) = delete;
    EngCodedData& operator=(const EngCodedData&) = delete;

    // The coded text; null when coding failed.
    const char* GetText() const { return m_text; }

private:
    char* m_text;
};
