// EngInternet.cpp: the platform-neutral side of the web read, the reply holder and URL coding of strings.
#include "EngInternet.h"

#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMiscString.h"

namespace {

// Holds one web reply at a time and codes strings for URLs, while the platform's _LINUX functions
// do the transfer. ConnectAndReadURL drops the previous reply, allocates new buffers, joins
// address and arguments, and keeps the data only when the read succeeds. GetData and GetErrorText
// then hand out pointers that the holder still owns, good until the next read, Exit or
// destruction. The test certificate path is process-wide state.
std::string test_ca_file;

}  // namespace

EngUInt32 EngInternetCountLeadingNewlines(const char* data, EngUInt32 size) {
    if (size > 0 && data[0] == '\n') {
        // At most two are counted: of "\n\n\nOK" the third newline stays in the reply.
        return (size > 1 && data[1] == '\n') ? 2 : 1;
    }
    return 0;
}

void EngInternetSetTestCaFile(const char* path) {
    test_ca_file = path ? path : "";
}

const char* EngInternetGetTestCaFile() {
    return test_ca_file.empty() ? nullptr : test_ca_file.c_str();
}

char EngInternetIsConnected() {
    return EngInternetIsConnected_LINUX();
}

char EngInternetConnectAndReadURL(const char* url, char* buffer, EngUInt32 size, EngUInt32* received,
                                  char* error_text, const char* prefix, int timeout, char flag) {
    return EngInternetConnectAndReadURL_LINUX(url, buffer, size, received, error_text, prefix, timeout, flag);
}

// The engine's hexadecimal digits: lower case out; in, either case, and any other character counts from 'a' on.
char EngInternetToHex(char c) {
    return EngMiscConvertNumberToHexCharacter(c);
}

char EngInternetFromHex(char c) {
    return EngMiscConvertHexCharacterToNumber(c);
}

// Sized for the worst case, three bytes for each input byte and a zero. "a b/" gets 13 bytes and
// becomes "a+b%2f". Because '/', '?' and '&' are coded too, pass single values and not a whole
// address.
char* EngInternetURLEncodeString(const char* text) {
    if (!text) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    size_t len = strlen(text);
    char* out = (char*)EngMalloc(3 * len + 1, nullptr, 0);
    if (!out) {
        return nullptr;
    }
    char* o = out;
    // Read as unsigned, so that c >> 4 of a byte above 127 stays within 0 to 15: 0xE9 gives "%e9".
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            *o++ = (char)c;
        } else if (c == ' ') {
            *o++ = '+';
        } else {
            *o++ = '%';
            *o++ = EngInternetToHex((char)(c >> 4));
            *o++ = EngInternetToHex((char)(c & 15));
        }
    }
    *o = 0;
    return out;
}

char* EngInternetURLDecodeString(const char* text) {
    if (!text) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    return EngMiscUrlDecodeString(text);
}

EngInternet::EngInternet() : m_data(nullptr), m_error(nullptr), m_received(0), m_skip_newlines(0) {}

EngInternet::~EngInternet() {
    Exit();
}

// The pointers are cleared because the holder is reused and the destructor runs this again.
void EngInternet::Exit() {
    EngFree(m_data, 0, nullptr);
    EngFree(m_error, 0, nullptr);
    m_data = nullptr;
    m_error = nullptr;
    m_received = 0;
    m_skip_newlines = 0;
}

char EngInternet::ConnectAndReadURL(const char* url, const char* args, EngUInt32 max_bytes, char skip_newlines,
                                    int timeout, char verbose) {
    Exit();
    m_error = (char*)EngMalloc(ENG_INTERNET_ERROR_TEXT_SIZE, nullptr, 1);
    m_skip_newlines = skip_newlines;
    // The largest value is refused because max_bytes + 1 would wrap to 0 where size_t has 32 bits.
    if (!url || !url[0] || max_bytes == 0 || max_bytes == 0xFFFFFFFFU) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    m_data = (char*)EngMalloc((size_t)max_bytes + 1, nullptr, 1);
    if (!m_data) {
        Exit();
        return 0;
    }
    // args are appended as they stand, so the caller codes them beforehand.
    std::string address = url;
    if (args) {
        address += "?";
        address += args;
    }
    if (verbose) {
        char shown[512];
        DebugInfoAlt(__PRETTY_FUNCTION__, "URL: [%s]", DebugUrlForLog(address.c_str(), shown, sizeof(shown)));
    }
    EngUInt32 received = 0;
    char result = EngInternetConnectAndReadURL(address.c_str(), m_data, max_bytes, &received, m_error, nullptr,
                                               timeout, 0);
    // A read that broke off part way (-1) counts as failed too, so partial data never reaches
    // GetData.
    if (result > 0) {
        m_received = received;
        return 1;
    }
    // The text for the person stays; the rest of a failed read goes.
    EngFree(m_data, 0, nullptr);
    m_data = nullptr;
    m_skip_newlines = 0;
    return 0;
}

// A successful but empty reply also gives null. The result can point one or two bytes into the
// block, so it must not be freed.
char* EngInternet::GetData() {
    if (!m_data || m_received == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Data");
        return nullptr;
    }
    return m_data + (m_skip_newlines ? EngInternetCountLeadingNewlines(m_data, m_received) : 0);
}

const char* EngInternet::GetErrorText() const {
    return m_error ? m_error : "";
}
