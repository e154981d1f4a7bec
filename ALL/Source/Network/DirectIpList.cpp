// DirectIpList.cpp: the saved addresses' text file and the address checks of the manual connection screens.
#include "DirectIpList.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "PrefFolder.h"

namespace {

// A field of a saved line: from `from` to the next "_ ", copied (cut to its size); the rest after the mark.
const char* Field(const char* from, char* out, int size) {
    const char* end = strstr(from, "_ ");
    if (!end) return nullptr;
    int n = (int)(end - from);
    if (n > size - 1) n = size - 1;
    memcpy(out, from, (size_t)n);
    out[n] = 0;
    return end + 2;
}

// One line of the file into line (at most size - 1 bytes kept, the rest of a longer line passed over), without
// its line end; 0 at the end of the file. A NUL byte inside a line ends its text but never the line.
char ReadLine(FILE* f, char* line, int size) {
    int n = 0, c = 0;
    char any = 0;
    while ((c = fgetc(f)) != EOF) {
        any = 1;
        if (c == '\n') break;
        if (n < size - 1) line[n++] = (char)c;
    }
    line[n] = 0;
    while (n > 0 && line[n - 1] == '\r') line[--n] = 0;
    return any;
}

// A port at the start of text: a whole number within low..high, read without wrapping; 0 for anything else.
char ReadPort(const char* text, int low, int high, int* port) {
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < low || value > high) return 0;
    *port = (int)value;
    return 1;
}

char ParseEntry(const char* line, DirectIpEntry* e) {
    memset(e, 0, sizeof(*e));
    const char* p = strchr(line, '_');
    if (!p) return 0;
    p = Field(p + 1, e->ip, sizeof(e->ip));
    if (!p) return 0;
    p = strchr(p, '_');
    if (!p) return 0;
    p = Field(p + 1, e->name, sizeof(e->name));
    if (!p) return 0;
    return ReadPort(p, 1, DIRECT_IP_HIGHEST_PORT, &e->port);
}

}  // namespace

char DirectIpListFilename(const char* player, char* out, int size) {
    if (!player || !PrefFolderIsSafeName(player)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player name.");
        return 0;
    }
    const char* folder = PrefFolderGetMainFolder();
    if (!folder || !folder[0]) return 0;
    const int n = snprintf(out, (size_t)size, "%s/%s_IPs.txt", folder, player);
    return n > 0 && n < size ? 1 : 0;
}

char DirectIpListRead(const char* path, DirectIpList* list) {
    if (!list) return 0;
    memset(list, 0, sizeof(*list));
    FILE* f = path ? fopen(path, "r") : nullptr;
    if (!f) return 0;
    char line[DIRECT_IP_LINE_MAX + 1];
    int number = 0;
    while (ReadLine(f, line, (int)sizeof(line))) {
        number++;
        if (number == 1) {
            // The address last typed: kept only when it is one (an empty line is none yet).
            char address[DIRECT_IP_ADDRESS_SIZE];
            EngSafeStrcpy(address, line, sizeof(address));
            if (strlen(line) < sizeof(address) && DirectIpIsValid(address)) {
                EngSafeStrcpy(list->current_ip, address, sizeof(list->current_ip));
            } else if (line[0]) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Error in file <%s>: the first line is no address", path);
            }
        } else if (number == 2) {
            // The port last used for listening: one a listening port can be, else the lowest.
            if (!ReadPort(line, DIRECT_IP_LOWEST_PORT, DIRECT_IP_HIGHEST_PORT, &list->port)) {
                list->port = DIRECT_IP_LOWEST_PORT;
            }
        } else if (list->count < DIRECT_IP_MAX_ENTRIES) {
            DirectIpEntry e;
            if (!ParseEntry(line, &e) || !DirectIpIsValid(e.ip)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Error in file at line <%s>", line);
                continue;
            }
            list->entries[list->count++] = e;
        }
    }
    fclose(f);
    return 1;
}

char DirectIpListWrite(const char* path, const DirectIpList* list) {
    // The whole text first, then one atomic replacement: a crash leaves the old list, and a planted link is
    // replaced, never followed.
    std::string text;
    char line[DIRECT_IP_ADDRESS_SIZE + DIRECT_IP_NAME_SIZE + 32];
    char ok = path && list;
    if (ok) {
        snprintf(line, sizeof(line), "%s\n%d\n", list->current_ip, list->port);
        text += line;
        for (int i = 0; i < list->count; i++) {
            const DirectIpEntry& e = list->entries[i];
            snprintf(line, sizeof(line), "_%s_ _%s_ %d\n", e.ip, e.name, e.port);
            text += line;
        }
        ok = EngFileWriteAtomically(path, text.data(), (EngUInt32)text.size());
    }
    if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to file <%s>", path ? path : "");
    return ok;
}

char DirectIpListAdd(DirectIpList* list, const char* ip, const char* name, int port) {
    if (!list || !ip || list->count >= DIRECT_IP_MAX_ENTRIES) return 0;
    DirectIpEntry* e = &list->entries[list->count];
    memset(e, 0, sizeof(*e));
    EngSafeStrcpy(e->ip, ip, sizeof(e->ip));
    EngSafeStrcpy(e->name, name ? name : "", sizeof(e->name));
    // "_ " ends a field in the file.
    for (char* p = e->name; (p = strstr(p, "_ ")) != nullptr;) *p = '-';
    e->port = port;
    list->count++;
    return 1;
}

char DirectIpListRemove(DirectIpList* list, int index) {
    if (!list || index < 0 || index >= list->count) return 0;
    memmove(&list->entries[index], &list->entries[index + 1],
            sizeof(DirectIpEntry) * (size_t)(list->count - index - 1));
    list->count--;
    return 1;
}

int DirectIpListFind(const DirectIpList* list, const char* ip, int port) {
    for (int i = 0; list && ip && i < list->count; i++) {
        if (list->entries[i].port == port && strcmp(list->entries[i].ip, ip) == 0) return i;
    }
    return -1;
}

char DirectIpIsValid(char* address) {
    if (!address || strlen(address) <= 6) return 0;
    for (char* p = address; *p; p++) {
        if (*p == ',') *p = '.';
    }
    int stops = 0, digits = 0;
    for (const char* p = address; *p; p++) {
        if (!isdigit((unsigned char)*p) && *p != '.') return 0;
        if (p != address && *p == '.') stops++;
        // A number of more than three digits is no part of an address, and would not fit the reading below.
        digits = *p == '.' ? 0 : digits + 1;
        if (digits > 3) return 0;
    }
    if (stops != 3 || address[0] == '.') return 0;
    int v[4];
    char tail;
    if (sscanf(address, "%d.%d.%d.%d%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return 0;
    for (int i = 0; i < 4; i++) {
        if (v[i] > 255) return 0;
    }
    return 1;
}

char DirectIpFromPastedText(const char* text, char out[DIRECT_IP_ADDRESS_SIZE]) {
    if (!text || !text[0] || strlen(text) > DIRECT_IP_PASTE_MAX) return 0;
    int n = 0;
    for (const char* p = text; *p && n < DIRECT_IP_ADDRESS_SIZE - 1; p++) {
        if (isdigit((unsigned char)*p) || *p == '.') out[n++] = *p;
    }
    out[n] = 0;
    return 1;
}

void DirectIpRowText(const DirectIpEntry* e, char out[DIRECT_IP_ROW_SIZE]) {
    if (!e) {
        snprintf(out, DIRECT_IP_ROW_SIZE, "XXX");
    } else if (e->name[0]) {
        snprintf(out, DIRECT_IP_ROW_SIZE, "%s   [ %s : %d ]", e->name, e->ip, e->port);
    } else {
        snprintf(out, DIRECT_IP_ROW_SIZE, "[ %s : %d ]", e->ip, e->port);
    }
}
