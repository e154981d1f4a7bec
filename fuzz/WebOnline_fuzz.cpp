// Fuzz target: the web service's online paths: the rankings request (as it came, and coded under the rankings
// key) with the table built for its player, the version check's query, and the tournament create query (as it
// came, and with its values coded under the tournament key).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EngMemory.h"
#include "EngZlib.h"
#include "EngBase32.h"
#include "WebRankings.h"
#include "WebTours.h"
#include "WebUpdates.h"

namespace {

const char kKey[] = "DVX_RANKS_31";

void Rankings(const std::string& body) {
    WebRankingsRequest r;
    std::string why;
    if (!WebDecodeRankingsRequest(body, kKey, &r, &why)) return;
    std::vector<WebRankingsRow> table(3);
    table[1].name = r.user_name;
    WebRankingsTable(table, r.user_name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw((const char*)data, size);
    Rankings(raw);
    const std::string plain = raw + std::string(1, '\0');
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(kKey, plain.data(), (EngUInt32)plain.size(), 0);
    if (coded) {
        Rankings(coded);
        EngFree(coded, 0, nullptr);
    }
    // The bytes as a query: name=value pairs joined by '&'.
    std::map<std::string, std::string> query;
    size_t at = 0;
    while (at <= raw.size()) {
        size_t end = raw.find('&', at);
        if (end == std::string::npos) end = raw.size();
        const std::string pair = raw.substr(at, end - at);
        const size_t eq = pair.find('=');
        query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        at = end + 1;
    }
    WebTourFields fields;
    std::string why;
    WebDecodeTourCreate(query, "PlonTourKeyQ", &fields, &why);
    WebTourQuery coded_query;
    for (const auto& p : query) {
        EngCodedData c("PlonTourKeyQ", p.second.c_str());
        coded_query[p.first] = c.GetText() ? c.GetText() : "";
    }
    coded_query["tt"] = query["tt"];
    coded_query["re"] = query["re"];
    if (WebDecodeTourCreate(coded_query, "PlonTourKeyQ", &fields, &why) && fields.name.empty()) __builtin_trap();
    char out[64];
    EngDecodeCodedData("PlonTourKeyQ", raw.c_str(), out, sizeof(out));
    WebUpdateSettings settings;
    settings.update_link = "https://example.org/Davave.zip";
    WebCheckVersion(settings, query);
    return 0;
}
