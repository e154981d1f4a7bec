// Fuzz target: the avatar path on a player's machine in an account-named game: the owner's name from another
// machine, the announced picture, then its parts. Whatever arrives, no file may appear outside "Avatars/Online".
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "MpFuzzTable.h"
#include "MpWireBytes.h"

namespace {

// Aborts when a file lies anywhere but directly in an "Avatars/Online" folder (the log file aside).
void CheckFiles(const std::string& dir) {
    std::vector<std::string> files;
    MpTestListFiles(dir, &files);
    for (const std::string& path : files) {
        if (path.find("Log") != std::string::npos) continue;
        const size_t at = path.rfind("/Avatars/Online/");
        if (at == std::string::npos || path.find('/', at + 16) != std::string::npos) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mp_fuzz::Table table(MPPG_GAME_COMPETITIVE);
    static unsigned runs = 0;
    if (size < 80 || table.seats.size() != 3) return 0;
    MpPreGameControl& player = table.seats[1]->control;
    const char me = (char)player.GetLocalPlayer();
    // Seat 2's details as the host forwards them: its name is the fuzz's first 64 bytes, as they come.
    player.ResetForRestartingAfterGameEnd();
    EngUInt8 details[MPPG_DETAILS_MSG_SIZE] = {};
    details[0] = 2;
    memcpy(details + 4 + 10, data, 64);
    details[4 + 92] = 2;
    player.IncomingMessage(nullptr, 0, me, MPPG_PLAYER_DETAILS_C, details, sizeof(details), 0);
    // The picture's details: size, part count, blend and extension from the fuzz.
    EngUInt8 ad[MPPG_AVATAR_DETAILS_V1_SIZE] = {};
    ad[0] = 2;
    ad[1] = (EngUInt8)me;
    memcpy(ad + 4, data + 64, 4);
    ad[7] = data[68] & 0x3F;  // keep most announced sizes small enough to be filled
    ad[4] = ad[5] = 0;
    ad[8] = data[69];
    ad[9] = data[70];
    memcpy(ad + 10, data + 71, 6);
    player.IncomingMessage(nullptr, 0, me, MPPG_AVATAR_DETAILS_C, ad, sizeof(ad), 0);
    // Parts: each a part number, a claimed length and bytes from the rest of the input.
    size_t pos = 77;
    while (pos + 3 <= size) {
        const EngUInt8 part = data[pos];
        const EngUInt32 length = data[pos + 1] | (EngUInt32)data[pos + 2] << 8;
        pos += 3;
        const EngUInt32 have = (EngUInt32)std::min<size_t>(length, size - pos);
        std::vector<EngUInt8> msg(MPPG_AVATAR_PART_HEAD + have);
        msg[0] = 2;
        msg[1] = (EngUInt8)me;
        msg[2] = part;
        MpWireStoreU32(&msg[4], length);
        memcpy(msg.data() + MPPG_AVATAR_PART_HEAD, data + pos, have);
        player.IncomingMessage(nullptr, 0, me, MPPG_AVATAR_PART_C, msg.data(), (EngUInt32)msg.size(), 0);
        pos += have;
    }
    CheckFiles(mp_fuzz::Home());
    if (++runs % 64 == 0) table.Frames(2);
    return 0;
}
