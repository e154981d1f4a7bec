// Fuzz target: the web service's report parsers: the bytes as a coded body, as the lobby server's started-game
// form, and as a JSON or chat text coded under the service's keys so that the field checks and the rating update
// see them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EngMemory.h"
#include "EngZlib.h"
#include "WebRatedGames.h"
#include "WebReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw((const char*)data, size);
    WebGameReport report;
    std::string text, why;
    WebDecodeGameReport(raw, "KTR_WX_482", &report, &why);
    WebDecodeChatReport(raw, "PLM_HVD_73", &text, &why);
    WebRatedStart start;
    if (WebDecodeRatedStart(raw, &start, &why) &&
        (start.gid.empty() || start.gid.size() > 64 || start.accounts.size() < 2 ||
         start.accounts.size() > WEB_MAX_ENTRIES)) {
        __builtin_trap();
    }
    const std::string plain = raw + std::string(1, '\0');
    for (const char* key : {"KTR_WX_482", "PLM_HVD_73"}) {
        char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(key, plain.data(), (EngUInt32)plain.size(), 0);
        if (!coded) continue;
        if (WebDecodeGameReport(coded, "KTR_WX_482", &report, &why)) {
            std::vector<int> ratings;
            for (size_t i = 0; i < report.entries.size(); i++) ratings.push_back(100 + (int)(data[i % size] * 11));
            const std::vector<int> after = WebEloUpdate(ratings, report.entries);
            for (int r : after) {
                if (r < 100 || r > 3000) __builtin_trap();
            }
        }
        WebDecodeChatReport(coded, "PLM_HVD_73", &text, &why);
        EngFree(coded, 0, nullptr);
    }
    return 0;
}
