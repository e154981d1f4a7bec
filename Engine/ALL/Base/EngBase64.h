// EngBase64.h: the standard Base64 coder and the URL-friendly swap of its three special characters.
#pragma once

class Base64 {
public:
    // A new coder that the caller deletes; the coder has no state of its own.
    static Base64* getInstance();

    static int getEncodeLength(int n);
    static int getDecodeLength(int n);
    static int getNumberOfPaddingChars(int n);

    // Standard Base64 of n bytes into out, with '=' fill and no terminator.
    void Encode(const char* data, int n, char* out);
    // Decodes n characters (a multiple of 4) into out; out_count receives the bytes written.
    void Decode(const char* text, int n, char* out, int& out_count);
    void Decode(const char* text, int n, char* out);

    static const char BASE64_TABLE[66];
    static unsigned char BASE64_RTABLE[256];

    static bool create_map();

private:
    Base64() = default;
};

// '/' '=' '+' become '.' '_' '-' in place, up to the terminating zero; the second call undoes it.
void EngZlibConvertBase64CharsToUrlFriendlyChars(char* text);
void EngZlibConvertUrlFriendlyCharsToBase64Chars(char* text);
