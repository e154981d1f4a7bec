// EngClipboard_LINUX.cpp: the clipboard through SDL, converting between the engine's ISO 8859-1 and UTF-8.
#include <SDL.h>
#include <cstring>

#include "EngClipboard.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngPlatform.h"
#include "TextFile.h"

namespace {

// The clipboard lives in SDL's video part, which stays up once opened: the copied text would be lost with it.
char ClipboardReady(const char* caller) {
    return EngPlatformVideoReady_LINUX(caller);
}

}  // namespace

char EngClipboardSetText_LINUX(const char* text) {
    if (!text || !ClipboardReady(__PRETTY_FUNCTION__)) {
        return 0;
    }
    // Every ISO 8859-1 byte is at most two UTF-8 bytes.
    size_t size = strlen(text) * 2 + 4;
    char* utf8 = (char*)EngMalloc(size, __PRETTY_FUNCTION__, 0);
    if (!utf8) {
        return 0;
    }
    EngTextLatin1ToUtf8(text, utf8, size);
    int rc = SDL_SetClipboardText(utf8);
    EngFree(utf8, 0, __PRETTY_FUNCTION__);
    if (rc != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "SDL_SetClipboardText() failed: %s", SDL_GetError());
        return 0;
    }
    return 1;
}

char* EngClipboardGetText_LINUX() {
    if (!ClipboardReady(__PRETTY_FUNCTION__) || !SDL_HasClipboardText()) {
        return nullptr;
    }
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) {
        return nullptr;
    }
    char converted = 0;
    char* latin1 = ConvertUtf8ToExtendedAscii(utf8, &converted);
    char* result = nullptr;
    if (converted) {
        result = latin1;
    } else if (latin1) {
        result = EngMallocStringFromString(latin1, 1, __PRETTY_FUNCTION__);
    }
    SDL_free(utf8);
    return result;
}
