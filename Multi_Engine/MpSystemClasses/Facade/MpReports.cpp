// MpReports.cpp: the facade's two reports to the web service: a finished rated game (read back into the players'
// new ratings) and the game's chat texts, both in the request coding under keys of the settings.
#include "MpReports.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "EngZlib.h"
#include "EngJson.h"
#include "Mp.h"
#include "MpChatReport.h"

namespace {

const char kGameReportPath[] = "/cgi-bin/network/SubmitGameIG.cgi";
const char kChatReportPath[] = "/cgi-bin/network/SubmitChatTexts.cgi";
const char kClientName[] = "PMG_SubmitGame";

// A text in the request coding under a key of the settings, with its terminating NUL; empty when coding failed.
std::string Coded(const char* setting, const char* text) {
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(EngSettingsGetString(setting), text,
                                                              (EngUInt32)strlen(text) + 1, 0);
    const std::string out = coded ? coded : "";
    EngFree(coded, 0, nullptr);
    return out;
}

// One request to a path of the web service: a POST of the body, or a GET with the query when body is null. The
// reply (leading newlines skipped, at most 127 bytes) goes into reply; 0 when the request failed, 1 otherwise
// (reply empty when nothing came back).
char Request(const char* sig, const char* path, const char* query, const std::string* body,
             char reply[MP_REPORT_REPLY_BYTES]) {
    reply[0] = 0;
    char url[512];
    snprintf(url, sizeof(url), "%s%s", EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE), path);
    CurlInterface client(kClientName, 0);
    const char ok =
        body ? client.DownloadFromUrlUsingPost(url, nullptr, MP_REPORT_REPLY_BYTES, body->c_str(),
                                               (EngUInt32)body->size(), 1, MP_REPORT_TIMEOUT_SECONDS, nullptr)
             : client.DownloadFromUrl(url, query, MP_REPORT_REPLY_BYTES, 1, MP_REPORT_TIMEOUT_SECONDS, nullptr);
    if (!ok) {
        DebugErrorAlt(sig, "Could not connect to server.");
        return 0;
    }
    client.CopyDownloadedText(reply, MP_REPORT_REPLY_BYTES);
    return 1;
}

// Whether a reply says the report was stored; logs why not.
char Accepted(const char* sig, const char* reply) {
    if (!reply[0]) {
        DebugErrorAlt(sig, "No data received from server.");
        return 0;
    }
    if (reply[0] != 'Y') {
        DebugErrorAlt(sig, "Data: <%s>", reply);
        return 0;
    }
    return 1;
}

}  // namespace

void MpGameReportSort(MpReportEntry* entries, int count, char lower_first) {
    if (!entries || count < 2) return;
    std::stable_sort(entries, entries + count, [lower_first](const MpReportEntry& a, const MpReportEntry& b) {
        if (a.score == b.score) return strcmp(a.name, b.name) < 0;
        return lower_first ? a.score < b.score : a.score > b.score;
    });
}

std::string MpGameReportText(const MpGameReportHeader* header, const MpReportEntry* entries, int count) {
    if (!header || !entries || count < 1) return "";
    json::Object j = json::Object::object();
    j["vr"] = 1.1;
    j["pr"] = header->program ? header->program : "";
    j["rn"] = header->room ? header->room : "";
    j["gt"] = header->game_type;
    j["ru"] = header->rules ? header->rules : "";
    for (int i = 0; i < count; i++) {
        const std::string n = std::to_string(i + 1);
        // A name is a fixed field: it ends inside it whatever the peer sent.
        j["u" + n] = std::string(entries[i].name, strnlen(entries[i].name, sizeof(entries[i].name) - 1));
        j["s" + n] = (int)entries[i].score;
        j["c" + n] = entries[i].completion;
    }
    char* text = EngJsonWriteObjectToString(j);
    const std::string out = text ? text : "";
    EngFree(text, 0, nullptr);
    return out;
}

MpGameReportReply MpGameReportReadReply(const char* reply, int count, EngUInt16 ratings[MPPG_MAX_SEATS]) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!reply || !Accepted(sig, reply)) return MP_REPORT_REFUSED;
    if (strlen(reply) <= 4) {
        DebugInfoAlt(sig, "No ratings returned.");
        return MP_REPORT_NO_RATINGS;
    }
    // One unsigned number per entry after "Y "; only games of two to four seats carry ratings.
    int read = 0;
    const char* p = reply + 2;
    while (count >= 2 && count <= 4 && read < count) {
        while (*p == ' ') p++;
        if (*p < '0' || *p > '9') break;
        char* end = nullptr;
        errno = 0;
        const unsigned long v = strtoul(p, &end, 10);
        if (errno || v > 0xFFFF) break;
        ratings[read++] = (EngUInt16)v;
        p = end;
    }
    if (read != count) {
        DebugInfoAlt(sig, "Only scanned %d ratings not %d.", read, count);
        return MP_REPORT_NO_RATINGS;
    }
    return MP_REPORT_RATINGS;
}

char MpSubmitGameReport(MpPreGameControl* control, const MpGameReportHeader* header, const EngInt16* scores,
                        char lower_first) {
    const char* sig = __PRETTY_FUNCTION__;
    const int seats = control->GetNumPlayers();
    if (seats < 1 || seats > MPPG_MAX_SEATS) {
        DebugStandardError(sig, DEBUG_ERR_IERR);
        return 0;
    }
    MpReportEntry entries[MPPG_MAX_SEATS];
    for (int s = 0; s < seats; s++) {
        const MpPgPlayerDetails* d = control->GetPlayerDetails((char)s);
        if (!d) return 0;
        MpReportEntry& e = entries[s];
        e.score = scores[s];
        EngSafeStrcpy(e.name, d->name, sizeof(e.name));
        e.user_id = d->user_id;
        e.completion = !control->HasPlayerLeft((char)s)                 ? MP_REPORT_PLAYED
                       : control->HasPlayerLeftFromAgreement((char)s) ? MP_REPORT_LEFT_BY_AGREEMENT
                                                                        : MP_REPORT_LEFT;
    }
    MpGameReportSort(entries, seats, lower_first);
    const std::string text = MpGameReportText(header, entries, seats);
    const std::string coded = text.empty() ? text : Coded(ENG_SETTING_GAME_REPORT_KEY, text.c_str());
    if (coded.empty()) return 0;
    char reply[MP_REPORT_REPLY_BYTES];
    if (!Request(sig, kGameReportPath, nullptr, &coded, reply)) return 0;
    EngUInt16 sorted[MPPG_MAX_SEATS];
    const MpGameReportReply answer = MpGameReportReadReply(reply, seats, sorted);
    if (answer != MP_REPORT_RATINGS) return answer == MP_REPORT_NO_RATINGS ? 1 : 0;
    // Each rating goes to the seat of its entry's name and user id (the last such seat).
    EngUInt16 by_seat[MPPG_MAX_SEATS];
    for (int i = 0; i < seats; i++) {
        int seat = -1;
        for (int s = 0; s < seats; s++) {
            const MpPgPlayerDetails* d = control->GetPlayerDetails((char)s);
            if (d && d->user_id == entries[i].user_id && !strncmp(d->name, entries[i].name, sizeof(d->name))) {
                seat = s;
            }
        }
        if (seat < 0) {
            DebugStandardError(sig, DEBUG_ERR_IERR);
            return 0;
        }
        by_seat[seat] = sorted[i];
    }
    return control->UpdatePlayersRatings((EngInt16)seats, by_seat);
}

char MpSubmitChatReport(MpPreGameControl* control, const char* program, const char* room, int game_type,
                        EngUInt32 min_texts) {
    const char* sig = __PRETTY_FUNCTION__;
    MpChatReportInfo info;
    memset(&info, 0, sizeof(info));
    info.program = program;
    info.room = room;
    info.game_type = game_type;
    info.num_players = control->GetNumPlayers();
    info.min_texts = min_texts;
    char names[MPPG_MAX_SEATS][64];
    for (int s = 0; s < info.num_players && s < MPPG_MAX_SEATS; s++) {
        const MpPgPlayerDetails* d = control->GetPlayerDetails((char)s);
        EngSafeStrcpy(names[s], d ? d->name : "", sizeof(names[s]));
        info.names[s] = names[s];
    }
    char report[MP_CHAT_REPORT_SIZE];
    // Nothing worth a report: done without sending.
    if (!MpChatReportBuild(control->GetChatTexts(), &info, report)) return 1;
    const std::string coded = Coded(ENG_SETTING_CHAT_REPORT_KEY, report);
    if (coded.empty()) return 0;
    // The query carries the whole coded report (the coding's alphabet needs no escaping).
    const std::string query = "c=" + coded;
    char reply[MP_REPORT_REPLY_BYTES];
    if (!Request(sig, kChatReportPath, query.c_str(), nullptr, reply) || !Accepted(sig, reply)) return 0;
    control->RemoveGameChatTexts();
    return 1;
}

char Mp::SubmitGameToServer(const char* rules, const EngInt16* scores, char lower_first) {
    if (!rules || !scores) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    MpAccountInfo account;
    if (!Account(&account) || !m_pre_game_control || !m_details.game_type) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // The service takes a report only in the session of an account that played.
    if (m_link.ensure_session) m_link.ensure_session(m_link.context);
    const MpGameReportHeader header = {account.program, m_details.room, m_details.game_type, rules};
    return MpSubmitGameReport(m_pre_game_control, &header, scores, lower_first);
}

char Mp::SubmitGameChatTextsToServer(EngUInt32 min_texts) {
    MpAccountInfo account;
    if (!Account(&account) || !m_pre_game_control || !m_details.game_type) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (m_link.ensure_session) m_link.ensure_session(m_link.context);
    return MpSubmitChatReport(m_pre_game_control, account.program, m_details.room, m_details.game_type, min_texts);
}
