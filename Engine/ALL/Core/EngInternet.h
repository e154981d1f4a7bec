// EngInternet.h: the plain web read (one HTTP GET into a buffer), its reply holder EngInternet, and URL coding.
#pragma once

#include <cstddef>

#include "EngTypes.h"

enum {
    ENG_INTERNET_ERROR_TEXT_SIZE = 128,
    // The read's limit when the caller gives none.
    ENG_INTERNET_DEFAULT_TIMEOUT = 10
};

// Whether the Internet is reachable; the read that follows reports a missing connection.
char EngInternetIsConnected();
char EngInternetIsConnected_LINUX();

// One GET of url; buffer receives at most size - 1 bytes of the reply and a zero after them. Returns 1 when
// the whole reply was read, 0 when no reply was read, -1 when reading failed part way. error_text (128
// characters, optional) receives a text for the person, as "<prefix> - <text>" when a prefix is given. The
// time-out (10 s when 0 or less) bounds the whole read on the program clock.
char EngInternetConnectAndReadURL(const char* url, char* buffer, EngUInt32 size, EngUInt32* received,
                                  char* error_text, const char* prefix, int timeout, char flag);
char EngInternetConnectAndReadURL_LINUX(const char* url, char* buffer, EngUInt32 size, EngUInt32* received,
                                        char* error_text, const char* prefix, int timeout, char flag);

// The leading newlines a reply of size bytes skips on request: one, or two when the second byte is one too.
EngUInt32 EngInternetCountLeadingNewlines(const char* data, EngUInt32 size);

// New strings that the caller releases with EngFree.
char* EngInternetURLEncodeString(const char* text);
char* EngInternetURLDecodeString(const char* text);
char EngInternetToHex(char c);
char EngInternetFromHex(char c);

// Holds one reply of the plain web read.
class EngInternet {
public:
    EngInternet();
    ~EngInternet();
    EngInternet(const EngInternet&) = delete;
    EngInternet& operator=(const EngInternet&) = delete;

    char ConnectAndReadURL(const char* url, const char* args, EngUInt32 max_bytes, char skip_newlines, int timeout,
                           char verbose);
    // The reply after the leading-newline skip; null when there is none.
    char* GetData();
    // The text for the person of the last failed read; empty when none.
    const char* GetErrorText() const;
    void Exit();

private:
    char* m_data;
    char* m_error;
    EngUInt32 m_received;
    char m_skip_newlines;
};

// Test seam: a certificate file that HTTPS transfers trust instead of the system's store. Null restores.
void EngInternetSetTestCaFile(const char* path);
const char* EngInternetGetTestCaFile();
// The options every libcurl handle of the program carries: TLS verification on, http and https only, no signals,
// and the test's certificate file when one is set. curl is the handle (libcurl's CURL is void).
char EngInternetSetSafeCurlOptions_LINUX(void* curl);
// Every handle shares one cookie store for the run, in memory only (it holds the web service's session);
// this empties it.
void EngInternetForgetCookies();
// The value of the named cookie in that store; 0 when there is none (or it does not fit).
char EngInternetGetCookie(const char* name, char* out, size_t size);
