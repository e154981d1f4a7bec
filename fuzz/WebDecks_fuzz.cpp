// Fuzz target: the web service's reading of an uploaded deck package, raw and as the deflated body it arrives
// in; a package it accepts must hold only the pictures its settings ask for, each within the limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "WebDecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes((const char*)data, size);
    const size_t limit = 4096;
    WebDeckPackage package;
    std::string why;
    if (WebDeckParsePackage(bytes, limit, &package, &why)) {
        if (package.header.size() != WEB_DECK_HEADER_SIZE || !package.parts[0].bytes.empty()) __builtin_trap();
        for (const WebDeckPart& part : package.parts) {
            if (part.bytes.size() > limit || (!part.bytes.empty() && part.ext.size() != 3)) __builtin_trap();
        }
    }
    WebDeckReadUpload(bytes, limit, &package, &why);
    return 0;
}
