// Fuzz target: a game in play taking votes, leaves, game ends, sleep notices, pings and saved games for resuming
// on the host's side (from a player's seat) and on a player's side (from the host), with the clock running on so
// that votes are counted and time out; a game worn out by leaves is built and started anew.
#include <cstddef>
#include <cstdint>

#include "MpFuzzTable.h"

namespace {

const uint8_t kIds[] = {MPPG_PING_S,           MPPG_GAME_SUSPENDED_S,  MPPG_GAME_END_REQUEST_S, MPPG_GAME_ENDED_S,
                        MPPG_PLAYER_LEAVE_REQUEST_S, MPPG_PLAYER_LEFT_S, MPPG_RESUME_GAME_DATA_S, MPPG_PING_C,
                        MPPG_GAME_SUSPENDED_C, MPPG_GAME_END_REQUEST_C, MPPG_GAME_ENDED_C, MPPG_PLAYER_LEAVE_REQUEST_C,
                        MPPG_PLAYER_LEFT_C,    MPPG_RESUME_GAME_DATA_C};

bool Playing(mp_fuzz::Table& table) {
    for (auto& s : table.seats) {
        if (!s->started || s->control.HasAPlayerLeft() || s->control.GetLocalLeftState()) return false;
    }
    return true;
}

void BuildPlaying(mp_fuzz::Table& table) {
    if (!table.Build()) return;
    for (auto& s : table.seats) s->PressStart();
    table.Frames(100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mp_fuzz::Table table(MPPG_GAME_PRIVATE);
    static bool started = (BuildPlaying(table), true);
    (void)started;
    if (size < 3 || table.seats.size() != 3) return 0;
    if (!Playing(table)) BuildPlaying(table);
    if (table.seats.size() != 3) return 0;
    const uint8_t id = kIds[data[0] % sizeof(kIds)];
    const char for_server = id < MPPG_INITIAL_MSG_C;
    MpPreGameControl& host = table.seats[0]->control;
    MpPreGameControl& player = table.seats[1]->control;
    if (for_server) {
        host.IncomingMessage(nullptr, 1, (char)(1 + (data[1] & 1)), id, data + 3, (EngUInt32)(size - 3), 0);
    } else {
        player.IncomingMessage(nullptr, 0, (char)player.GetLocalPlayer(), id, data + 3, (EngUInt32)(size - 3), 0);
    }
    // The third byte lets the clock run on: sends are delivered, votes counted or timed out, pings missed.
    table.Frames(1 + data[2] % 16);
    return 0;
}
