// MpChatReport.h: the text of a game's chat report for the web service, built within fixed bounds.
#pragma once

#include <cstddef>

#include "EngTypes.h"
#include "MpPgWire.h"

class EngIndexedList;

enum { MP_CHAT_REPORT_PART_SIZE = 128, MP_CHAT_REPORT_SIZE = 512, MP_CHAT_REPORT_MAX_TEXT = 99 };

struct MpChatReportInfo {
    const char* program;
    const char* room;
    int game_type;
    int num_players;
    const char* names[MPPG_MAX_SEATS];
    EngUInt32 min_texts;  // fewer texts from the players than this: nothing to report
};

// Builds "#VER:..#PR:..#RO:..#GT:..#UNn:..", then "_#P_seat_#T_text" for each player's text that is not empty,
// has at most 99 characters and is no start notice, then "##". Every part is cut to its 128-byte buffer and a part
// that would not fit the report's 512 bytes (with the closing "##") is left out. 1 with the report in out; 0 when
// there is nothing to send. texts holds chat messages as they travel (seat at byte 0, text from byte 6).
char MpChatReportBuild(EngIndexedList* texts, const MpChatReportInfo* info, char out[MP_CHAT_REPORT_SIZE]);
