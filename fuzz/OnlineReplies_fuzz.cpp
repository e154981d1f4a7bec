// Fuzz target: the online services' replies as the game reads them: the rankings table (as it came, and coded
// under the rankings key so that the reader's checks see it), the tournament list and the version check's reply
// with its link.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AccountRankings.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "EngZlib.h"
#include "Tours.h"
#include "Updater.h"

namespace {

void ReadRankings(const std::string& reply) {
    AccRankingsSlot slot;
    if (AccRankingsReadReply(reply.c_str(), (EngUInt32)reply.size(), &slot) == ACC_RANKINGS_OK) {
        for (const AccRankingsRow& r : slot.rows) {
            if (strnlen(r.name, sizeof(r.name)) == sizeof(r.name) || !r.name[0]) __builtin_trap();
            if (AccRankingsPlaced(r) > r.played) __builtin_trap();
        }
        AccRankingsSort(&slot.rows, (int)(reply.size() % 8) - 1, (int)(reply.size() & 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text((const char*)data, strnlen((const char*)data, size));
    ReadRankings(text);
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(EngSettingsGetString(ENG_SETTING_RANKINGS_KEY),
                                                              text.c_str(), (EngUInt32)text.size() + 1, 0);
    if (coded) {
        ReadRankings(std::string("Y ") + coded);
        EngFree(coded, 0, nullptr);
    }
    ToursList tours;
    tours.ReadReply(text.c_str(), (EngUInt32)text.size());
    for (int i = 0; i < tours.GetNumTours(); i++) {
        if (strnlen(tours.GetTour(i)->name, TOUR_NAME_SIZE) == TOUR_NAME_SIZE) __builtin_trap();
    }
    ToursCreateReplyProblem(text.c_str());
    std::vector<char> reply(text.begin(), text.end());
    reply.push_back(0);
    UpdaterSetLink("");
    // An error reply is never shown, and keeps its text.
    if (UpdaterTakeReply(reply.data()) != UPDATER_REPLY_ERROR && strstr(reply.data(), "#DL:")) __builtin_trap();
    char name[UPDATER_LINK_SIZE];
    for (const char* link : {UpdaterGetLink(), text.c_str()}) {
        UpdaterLinkFileName(link, name, sizeof(name));
        if (strchr(name, '/') || !strcmp(name, "..") || !strcmp(name, ".") || !name[0]) __builtin_trap();
    }
    return 0;
}
