// EngBase64.cpp: the standard Base64 coder and the URL-friendly character swap.
#include "EngBase64.h"

#include <new>

const char Base64::BASE64_TABLE[66] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
unsigned char Base64::BASE64_RTABLE[256];

namespace {

// The reverse map is complete before main runs and only read afterwards.
const bool rtable_made = Base64::create_map();

// Replaces each character of from by the one at the same place in to, up to the terminating zero.
void ReplaceChars(char* text, const char* from, const char* to) {
    if (!text) {
        return;
    }
    for (char* p = text; *p; p++) {
        for (int i = 0; from[i]; i++) {
            if (*p == from[i]) {
                *p = to[i];
                break;
            }
        }
    }
}

}  // namespace

bool Base64::create_map() {
    for (int i = 0; i < 256; i++) {
        BASE64_RTABLE[i] = 0;
    }
    for (int i = 0; i < 65; i++) {
        BASE64_RTABLE[(unsigned char)BASE64_TABLE[i]] = (unsigned char)i;
    }
    return true;
}

Base64* Base64::getInstance() {
    (void)rtable_made;
    return new (std::nothrow) Base64();
}

int Base64::getEncodeLength(int n) {
    if (n <= 0) {
        return 0;
    }
    return (n / 3) * 4 + (n % 3 ? 4 : 0);
}

int Base64::getDecodeLength(int n) {
    if (n <= 0) {
        return 0;
    }
    return (int)(((long long)n * 3) / 4);
}

int Base64::getNumberOfPaddingChars(int n) {
    return n % 3 == 0 ? 0 : 3 - n % 3;
}

void Base64::Encode(const char* data, int n, char* out) {
    if (!data || !out || n <= 0) {
        return;
    }
    const unsigned char* in = (const unsigned char*)data;
    int o = 0;
    int i = 0;
    for (; i + 2 < n; i += 3) {
        unsigned int v = ((unsigned int)in[i] << 16) | ((unsigned int)in[i + 1] << 8) | in[i + 2];
        out[o++] = BASE64_TABLE[(v >> 18) & 63];
        out[o++] = BASE64_TABLE[(v >> 12) & 63];
        out[o++] = BASE64_TABLE[(v >> 6) & 63];
        out[o++] = BASE64_TABLE[v & 63];
    }
    int left = n - i;
    if (left > 0) {
        unsigned int v = (unsigned int)in[i] << 16;
        if (left == 2) {
            v |= (unsigned int)in[i + 1] << 8;
        }
        out[o++] = BASE64_TABLE[(v >> 18) & 63];
        out[o++] = BASE64_TABLE[(v >> 12) & 63];
        out[o++] = left == 2 ? BASE64_TABLE[(v >> 6) & 63] : '=';
        out[o++] = '=';
    }
}

void Base64::Decode(const char* text, int n, char* out, int& out_count) {
    if (n == 0) {
        out_count = 0;
        return;
    }
    if (!text || !out || n < 0 || n % 4 != 0) {
        return;
    }
    // Guards a decode from another static object's constructor, before this file's own ran.
    static const bool made = create_map();
    (void)made;
    const unsigned char* in = (const unsigned char*)text;
    int o = 0;
    for (int i = 0; i < n; i += 4) {
        // '=' and characters outside the alphabet count as 0 in the value.
        unsigned int v = 0;
        for (int j = 0; j < 4; j++) {
            unsigned int c = BASE64_RTABLE[in[i + j]];
            v = (v << 6) | (c == 64 ? 0 : c);
        }
        out[o++] = (char)(v >> 16);
        bool last = i + 4 == n;
        if (!last || in[i + 2] != '=') {
            out[o++] = (char)(v >> 8);
        }
        if (!last || in[i + 3] != '=') {
            out[o++] = (char)v;
        }
    }
    out_count = o;
}

void Base64::Decode(const char* text, int n, char* out) {
    int count = 0;
    Decode(text, n, out, count);
}

void EngZlibConvertBase64CharsToUrlFriendlyChars(char* text) {
    ReplaceChars(text, "/=+", "._-");
}

void EngZlibConvertUrlFriendlyCharsToBase64Chars(char* text) {
    ReplaceChars(text, "._-", "/=+");
}
