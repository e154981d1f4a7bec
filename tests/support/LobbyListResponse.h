// LobbyListResponse.h: the tests' strict reading of a LIST_RESPONSE (the game's client takes what the message
// carries; the tests ask the server for exactly the announced entries).
#pragma once

#include <cstdint>

#include "MpLobbyWire.h"
#include "MpWireBytes.h"

// 0 unless the length is exactly 8 + count entries (count at most max_count).
inline char MpLobbyListResponseDecode(const void* data, uint32_t length, uint32_t max_count, uint32_t* count) {
    if (!data || length < MPL_LIST_RESPONSE_HEAD || ((const uint8_t*)data)[0] != MPL_LIST_RESPONSE) return 0;
    const uint32_t n = MpWireLoadU32((const uint8_t*)data + 4);
    if (n > max_count || (uint64_t)n * MPL_PLAYER_ENTRY_SIZE + MPL_LIST_RESPONSE_HEAD != length) return 0;
    *count = n;
    return 1;
}
