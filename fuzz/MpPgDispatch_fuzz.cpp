// Fuzz target: the network-game message dispatch on the host's side and on a player's side: any id, sender,
// compression flag and payload, as enet would deliver them; the game goes on being ticked between inputs.
#include <cstddef>
#include <cstdint>

#include "MpFuzzTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mp_fuzz::Table table(MPPG_GAME_PRIVATE);
    static unsigned runs = 0;
    if (size < 4 || table.seats.size() != 3) return 0;
    const bool host_side = data[0] & 1;
    const uint8_t id = data[1];
    const char compressed = data[3] & 1;
    MpPreGameControl& host = table.seats[0]->control;
    MpPreGameControl& player = table.seats[1]->control;
    if (host_side) {
        // Messages that reach the host come from a player's connection (seat 1 or 2).
        host.IncomingMessage(nullptr, 1, (char)(1 + (data[2] & 1)), id, data + 4, (EngUInt32)(size - 4), compressed);
    } else {
        player.IncomingMessage(nullptr, 0, (char)player.GetLocalPlayer(), id, data + 4, (EngUInt32)(size - 4), compressed);
    }
    // Now and then the queued sends are delivered and answered, and a worn-out game is built anew.
    if (++runs % 64 == 0) table.Frames(4);
    if (runs % 2048 == 0) table.Build();
    return 0;
}
