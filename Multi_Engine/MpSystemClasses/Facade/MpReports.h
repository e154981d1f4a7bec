// MpReports.h: the pieces of the game report that stand without the web service: its entries in the order the
// service rates them, the request text, and the service's reply read into ratings.
#pragma once

#include <string>

#include "EngTypes.h"
#include "MpPgWire.h"

class MpPreGameControl;

// Completion codes of a seat in the game report.
enum { MP_REPORT_LEFT = 0, MP_REPORT_PLAYED = 1, MP_REPORT_LEFT_BY_AGREEMENT = 2 };

// Bounds of the requests: the reply is read into this many bytes, and each report waits at most this long.
enum { MP_REPORT_REPLY_BYTES = 128, MP_REPORT_TIMEOUT_SECONDS = 15 };

struct MpReportEntry {
    EngInt16 score;
    char name[64];
    EngUInt16 user_id;
    int completion;
};

// Sorts the entries: equal scores by name (byte order, ascending), otherwise ascending scores when lower_first is
// set, else descending.
void MpGameReportSort(MpReportEntry* entries, int count, char lower_first);

struct MpGameReportHeader {
    const char* program;
    const char* room;
    int game_type;
    const char* rules;
};

// The report's JSON text ("vr", "pr", "rn", "gt", "ru", then "u%d", "s%d", "c%d" per sorted entry); empty when
// it cannot be written.
std::string MpGameReportText(const MpGameReportHeader* header, const MpReportEntry* entries, int count);

// What the service's reply to a game report says.
enum MpGameReportReply {
    MP_REPORT_REFUSED = 0,     // no reply, or a reply not starting with "Y"
    MP_REPORT_NO_RATINGS = 1,  // stored: "Y" alone, or fewer ratings than seats
    MP_REPORT_RATINGS = 2      // stored, with one new rating per sorted entry in ratings
};
// Reads the reply (null: nothing received) for count entries; 2 to 4 entries can carry ratings. Logs what the
// reply lacks as the facade's function.
MpGameReportReply MpGameReportReadReply(const char* reply, int count, EngUInt16 ratings[MPPG_MAX_SEATS]);

// The game report of the control's seats (one score each) sent to the web service in the request coding under
// the game-report key; the reply's ratings go to the seats. 1 when the service stored it.
char MpSubmitGameReport(MpPreGameControl* control, const MpGameReportHeader* header, const EngInt16* scores,
                        char lower_first);
// The chat report of the control's chat texts under the chat-report key; 1 when there was nothing to report or
// the service stored it (the texts are cleared then).
char MpSubmitChatReport(MpPreGameControl* control, const char* program, const char* room, int game_type,
                        EngUInt32 min_texts);
