// AccountRankings.cpp: the online rankings' request, reply and order.
#include "AccountRankings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Account.h"
#include "AccountService.h"
#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "EngZlib.h"

namespace {

// Asks the web service for one game type's ranking table and turns the coded answer into rows that
// can be sorted. AccRankingsFetch checks that the account is set up, posts the body made by
// AccRankingsRequestBody and hands the downloaded bytes to AccRankingsReadReply, which decodes,
// parses and range-checks them and lets ReadRow fill one row at a time. Request and reply are
// coded with the same key setting. Results go into the caller's slot, and nothing is kept here
// between calls. Sorting is a separate step, with AccRankingsCompare as its order.
const char kRankingsPath[] = "/cgi-bin/network/GetRatingsIG.fcgi";

// A number of a row: integer part, clamped to 0..4294967295; false for a non-number or a negative one.
bool RowNumber(const json::Value& v, double* out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The negated comparison also refuses a NaN, for which d < 0 would be false.
    if (!(d >= 0)) return false;
    *out = d > 4294967295.0 ? 4294967295.0 : std::floor(d);
    return true;
}

// One row; 0 bad shape (fails the reply), -1 bad item (row dropped), 1 read.
int ReadRow(const json::Value& v, int index, int position, AccRankingsRow* row) {
    if (!v.is_array() || v.size() != 5) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Row %d: Bad data (nrv: %d != 5).", index,
                      v.is_array() ? (int)v.size() : -1);
        return 0;
    }
    if (!v[0].is_string() || v[0].get<std::string>().empty()) {
        DebugInfo("Row %d: Bad name.", index);
        return -1;
    }
    memset(row, 0, sizeof(*row));
    row->position = position;
    // A name longer than 19 bytes is cut, and snprintf still ends it with a NUL.
    snprintf(row->name, sizeof(row->name), "%s", v[0].get<std::string>().c_str());
    double values[4];
    for (int i = 0; i < 4; i++) {
        // Item 0 is the name, so value i comes from item i + 1: ranking, played, won and lost are
        // items 1 to 4.
        if (!RowNumber(v[(size_t)i + 1], &values[i])) {
            DebugInfo("Row %d: Val %d: Bad entry %d.", index, i + 1, v[(size_t)i + 1].is_number() ? -1 : 0);
            return -1;
        }
    }
    row->ranking = (EngUInt16)((EngUInt32)values[0] & 0xFFFF);
    row->played = (EngUInt32)values[1];
    row->won = (EngUInt32)values[2];
    row->lost = (EngUInt32)values[3];
    return 1;
}

// Compares instead of subtracting, because the counts are unsigned: 3 - 5 would wrap to a huge
// positive number.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

EngUInt32 AccRankingsPlaced(const AccRankingsRow& row) {
    // The sum is made in 64 bits, since won and lost can each be close to 4,294,967,295. With 10
    // played, 4 won and 3 lost the result is 3; with 10 played, 8 won and 5 lost it is 0.
    const unsigned long long out = (unsigned long long)row.won + row.lost;
    return out >= row.played ? 0 : (EngUInt32)(row.played - out);
}

char* AccRankingsRequestBody(const char* program, int game_type, const char* user_name) {
    json::Object q = json::Object::object();
    q["program"] = program ? program : "";
    q["room_name"] = "";
    q["game_type"] = game_type;
    q["user_name"] = user_name ? user_name : "";
    char* text = EngJsonWriteObjectToString(q);
    if (!text) return nullptr;
    // The length counts the terminating NUL, so the coded text carries its own end.
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(EngSettingsGetString(ENG_SETTING_RANKINGS_KEY), text,
                                                              (EngUInt32)strlen(text) + 1, 0);
    EngFree(text, 0, "AccRankingsRequestBody");
    return coded;
}

int AccRankingsReadReply(const char* reply, EngUInt32 size, AccRankingsSlot* slot) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!reply || size == 0 || !reply[0]) {
        DebugErrorAlt(sig, "No data");
        return ACC_RANKINGS_FAILED;
    }
    if (size >= 8 && strncmp(reply, "Exiting.", 8) == 0) {
        DebugInfo("Need to re-enter screen.");
        return ACC_RANKINGS_EXITING;
    }
    if (size < 2 || reply[0] != 'Y' || reply[1] != ' ') {
        DebugErrorAlt(sig, "Could not get data.");
        return ACC_RANKINGS_FAILED;
    }
    // The coded part follows the two bytes "Y ". strnlen stops at a NUL or at the end of the
    // reply, so the copy stays in bounds when the reply has no NUL.
    std::string coded(reply + 2, strnlen(reply + 2, size - 2));
    EngUInt32 plain_size = 0;
    char* plain = EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(EngSettingsGetString(ENG_SETTING_RANKINGS_KEY),
                                                                      coded.c_str(), &plain_size,
                                                                      ENG_JSON_MAX_TEXT_SIZE);
    if (!plain) {
        DebugErrorAlt(sig, "No dec data");
        return ACC_RANKINGS_FAILED;
    }
    std::string text(plain, strnlen(plain, plain_size));
    EngFree(plain, 0, "AccRankingsReadReply");
    json::Object obj;
    if (!EngJsonReadObjectFromString(&obj, text.c_str()) || !obj.is_object()) return ACC_RANKINGS_FAILED;
    // The at() lookups are not checked one by one: an exception for a missing key is caught below,
    // empties the slot and fails the reply.
    try {
        const json::Value& range = obj.at("range");
        if (!range.is_array() || range.size() != 3 || !range[0].is_number_integer() || !range[1].is_number_integer() ||
            !range[2].is_number_integer()) {
            DebugErrorAlt(sig, "Bad data (r).");
            return ACC_RANKINGS_FAILED;
        }
        const long long first = range[0].get<long long>(), last = range[1].get<long long>(),
                        own = range[2].get<long long>();
        // Both ends belong to the range: first 20 and last 29 give 10 rows, while last = first - 1
        // gives 0, an empty table. The limits on first and count keep every position computed
        // below within an int, and an own of -1 is accepted because it is also the slot's empty
        // value.
        const long long count = last - first + 1;
        if (count < 0 || first < 0 || first > 1000000000LL || count > 100000 || own < -1 || own > 2000000000LL) {
            DebugErrorAlt(sig, "Bad data: %lld %lld %lld", first, last, own);
            return ACC_RANKINGS_FAILED;
        }
        // The failures returned before this point leave the slot's earlier rows as they were.
        slot->Clear();
        if (count == 0) return ACC_RANKINGS_OK;
        const json::Value& values = obj.at("values");
        const json::Value& top = obj.at("top");
        if (!values.is_array() || (long long)values.size() != count) {
            DebugErrorAlt(sig, "Bad data (nr: %d != %d).", values.is_array() ? (int)values.size() : -1, (int)count);
            return ACC_RANKINGS_FAILED;
        }
        if (!top.is_array() || top.size() > 100000) {
            DebugErrorAlt(sig, "Bad data (t).");
            return ACC_RANKINGS_FAILED;
        }
        slot->rows.reserve(top.size() + values.size());
        int index = 0;
        // The leaders come first and take their index as position; the other rows count on from
        // first. With 3 leaders and first = 20, i = 4 reads values[1] at position 21. Because
        // positions follow the place in the reply, a dropped row leaves a gap and does not shift
        // the rows after it.
        for (size_t i = 0; i < top.size() + values.size(); i++, index++) {
            const bool is_top = i < top.size();
            const json::Value& v = is_top ? top[i] : values[i - top.size()];
            const int position = is_top ? (int)i : (int)(first + (long long)(i - top.size()));
            AccRankingsRow row;
            const int r = ReadRow(v, index, position, &row);
            if (r == 0) return ACC_RANKINGS_FAILED;
            if (r == 1) slot->rows.push_back(row);
        }
        if (slot->rows.empty()) {
            DebugInfo("Got no rankings");
            slot->Clear();
            return ACC_RANKINGS_OK;
        }
        slot->first = (int)first;
        slot->own = (int)own;
        return ACC_RANKINGS_OK;
    } catch (const json::Exception& e) {
        DebugErrorAlt(sig, "json::Exception <%s>", e.what());
        slot->Clear();
        return ACC_RANKINGS_FAILED;
    }
}

int AccRankingsFetch(Account* account, int game_type, AccRankingsSlot* slot) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!account) {
        DebugErrorAlt(sig, "Internal error.");
        return ACC_RANKINGS_FAILED;
    }
    const AccountRecord* record = account->GetRecord();
    if (!record->user_name[0] || !record->set_up) {
        DebugErrorAlt(sig, "Not setup.");
        return ACC_RANKINGS_FAILED;
    }
    char* body = AccRankingsRequestBody(account->GetProgramName(), game_type, record->user_name);
    if (!body) return ACC_RANKINGS_FAILED;
    CurlInterface client("ACCR", 0);
    const char posted = client.DownloadFromUrlUsingPost(Account_ServiceUrl(kRankingsPath), nullptr,
                                                        ACC_RANKINGS_MAX_REPLY, body, (EngUInt32)strlen(body), 1,
                                                        ACC_RANKINGS_TIMEOUT, nullptr);
    EngFree(body, 0, "AccRankingsFetch");
    if (!posted) return ACC_RANKINGS_FAILED;
    const char* data = client.GetDownloadedData();
    return AccRankingsReadReply(data, data ? client.GetDownloadedDataSize() : 0, slot);
}

int AccRankingsCompare(const AccRankingsRow& a, const AccRankingsRow& b, int column, int direction) {
    int c = 0;
    switch (column) {
        case 1: c = 0; break;
        case 2: c = -Order(a.played, b.played); break;
        case 3: c = -Order(a.won, b.won); break;
        case 4: c = -Order(AccRankingsPlaced(a), AccRankingsPlaced(b)); break;
        case 5: c = -Order(a.lost, b.lost); break;
        case 6: c = -Order(a.ranking, b.ranking); break;
        default: c = Order(a.position, b.position); break;
    }
    if (column == 1) {
        c = strcmp(a.name, b.name);
        return direction ? -c : c;
    }
    // Only the column's order is reversed, not the tie-break after it: rows with equal counts are
    // listed by ascending name in both directions. The name column returns earlier because there
    // the name itself has to turn round.
    if (direction) c = -c;
    return c ? c : strcmp(a.name, b.name);
}

void AccRankingsSort(std::vector<AccRankingsRow>* rows, int column, int direction) {
    if (rows->size() < 2) return;
    if (column < 0) column = 0;
    // Testing for less than 0 gives the strict order the algorithm needs, since equal rows must
    // not count as smaller. Rows equal in both value and name keep their earlier sequence.
    std::stable_sort(rows->begin(), rows->end(), [column, direction](const AccRankingsRow& a, const AccRankingsRow& b) {
        return AccRankingsCompare(a, b, column, direction) < 0;
    });
}
