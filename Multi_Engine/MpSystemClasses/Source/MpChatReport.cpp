// MpChatReport.cpp: the chat report's text, each part cut to its buffer and the whole to the report's.
#include "MpChatReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "EngIndexedList.h"

namespace {

// Appends one formatted part, cut to 127 characters, when it fits before the closing "##"; false when it did not.
bool AppendPart(char* out, size_t* used, const char* fmt, ...) {
    char part[MP_CHAT_REPORT_PART_SIZE];
    va_list args;
    va_start(args, fmt);
    const int n = vsnprintf(part, sizeof(part), fmt, args);
    va_end(args);
    if (n < 0) return false;
    const size_t len = strnlen(part, sizeof(part) - 1);
    if (*used + len + 3 > MP_CHAT_REPORT_SIZE) return false;
    memcpy(out + *used, part, len);
    *used += len;
    out[*used] = 0;
    return true;
}

// The text of entry i, a travelling chat message, or null when it is no whole message from a player.
const char* PlayerText(EngIndexedList* texts, int i, int* seat) {
    EngInt32 size = 0;
    const void* entry = texts->GetEntryData(i, &size);
    MpPgChat chat;
    if (!entry || size <= 0 || !MpPgChatDecode(entry, (EngUInt32)size, &chat)) return nullptr;
    *seat = chat.sender;
    return chat.sender >= 0 ? chat.text : nullptr;
}

}  // namespace

char MpChatReportBuild(EngIndexedList* texts, const MpChatReportInfo* info, char out[MP_CHAT_REPORT_SIZE]) {
    out[0] = 0;
    if (!texts || !info) return 0;
    const int count = texts->GetNumEntries();
    EngUInt32 from_players = 0;
    for (int i = 0; i < count; i++) {
        int seat = -1;
        if (PlayerText(texts, i, &seat)) from_players++;
    }
    if (count == 0 || from_players < info->min_texts || from_players == 0) return 0;
    size_t used = 0;
    AppendPart(out, &used, "#VER:%.3f", 1.0);
    AppendPart(out, &used, "#PR:%s", info->program ? info->program : "");
    AppendPart(out, &used, "#RO:%s", info->room ? info->room : "");
    AppendPart(out, &used, "#GT:%d", info->game_type);
    for (int s = 0; s < info->num_players && s < MPPG_MAX_SEATS; s++) {
        AppendPart(out, &used, "#UN%d:%s", s + 1, info->names[s] ? info->names[s] : "");
    }
    for (int i = 0; i < count; i++) {
        int seat = -1;
        const char* text = PlayerText(texts, i, &seat);
        if (!text || !text[0] || strlen(text) > MP_CHAT_REPORT_MAX_TEXT || strstr(text, " started.")) continue;
        if (!AppendPart(out, &used, "_#P_%d_#T_%s", seat, text)) break;
    }
    memcpy(out + used, "##", 3);
    return 1;
}
