// EngLocale_LINUX.cpp: the locale's identifier from the environment, in the order the C library reads it for
// messages: LC_ALL, LC_MESSAGES, then LANG; an empty variable counts as unset.
#include "EngLocale.h"

#include <cstdlib>
#include <initializer_list>

#include "EngMemory.h"

char EngLocaleGetIdentifier(char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && value[0]) {
            EngSafeStrcpy(out, value, (size_t)size);
            return 1;
        }
    }
    return 0;
}
