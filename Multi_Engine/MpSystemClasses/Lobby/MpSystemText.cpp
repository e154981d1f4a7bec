// MpSystemText.cpp: the lobby client's texts and byte-order conversions.
#include "MpSystemText.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "MpLobbyWire.h"
#include "MpWireBytes.h"

// Turns lobby numbers into display text and converts values in place between local and network
// form. The text look-ups return constant strings, empty when nothing matches, while
// MpSytemFormatName writes to a per-thread buffer. Integer conversions are plain byte swaps that
// undo themselves, but floats travel as scaled integers and need a direction flag, which the
// dimension and vector versions pass on for every field.
const char* MpSystem_GetGameTypeAsString(int type, char parens, char report) {
    switch (type) {
        case 1: return parens ? " (Old)" : "Old";
        case 2: return parens ? " (Competitive)" : "Competitive";
        case 3: return parens ? " (Casual)" : "Casual";
        case 10: return parens ? " (Private)" : "Private";
        case 11: return parens ? " (Local)" : "Local";
        default: break;
    }
    if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid game type %d.", type);
    return "";
}

// Numbers outside 70 to 126 and the unnamed ones within that range both give an empty string.
const char* MpSystemGetQVServerMessageNumberAsString(int number) {
    static const char* const names[] = {
        "LOGIN_V3", "LOGOUT_V3", "LIST_V3", "LIST_RESPONSE_V3to6", "CHAT_TEXT", "GET_PLAYER_DETAILS",  // 70..75
        "PLAYER_DETAILS", "LOGIN_V4", "LIST_V4", "LIST_V5", "LOBBY_GET_GAMES_LIST",                    // 76..80
        "LOBBY_GAMES_LIST", "LOBBY_CREATE_GAME", "LOBBY_CREATE_GAME_RESULT", "LOBBY_UPDATE_GAME",      // 81..84
        "LOBBY_GAMES_UPDATED", "LOBBY_END_GAME", "LOBBY_JOIN_REQUEST", "LOBBY_JOIN_RESULT",            // 85..88
        "LOBBY_JOIN_FORWARD_V3", "LOGIN_V5", "LOGIN_V6", "LIST_V6", "LOBBY_JOIN_FORWARD_V6",           // 89..93
        "PEER_JOIN_V6", "", "", "", "EXTERNAL_MESSAGE", "DEBUG", "",                                   // 94..100
        "INIT_REQUEST", "INIT_RESPONSE", "LOGIN_V1", "LOGIN_ACCEPTED", "LOGIN_REJECTED",               // 101..105
        "LOGOUT_V1_V2", "PLAYER_JOINED", "PLAYER_LEFT", "REQUEST_CONNECT", "GOT_REQUEST_CONNECT",      // 106..110
        "CONNECTION_REQUESTED", "CONNECTION_RESPONSE", "LIST_V1", "LIST_RESPONSE_V1", "LIST_END_V1_V2",  // 111..115
        "KEEP_ALIVE", "JOIN", "PEER_JOIN_V1_TO_V5", "PAYLOAD", "GOT_PAYLOAD", "JOIN_DONE",               // 116..121
        "FINAL_CONNECT", "LOGIN_V2", "LIST_V2", "LIST_RESPONSE_V2", "JOIN_COMPLETE"};                    // 122..126
    // 126 - 70 + 1 = 57, so adding or dropping a name without adjusting the range stops the build.
    static_assert(sizeof(names) / sizeof(names[0]) == 57, "numbers 70 to 126");
    if (number < 70 || number > 126) return "";
    // Number 107 reads index 37, PLAYER_JOINED.
    return names[number - 70];
}

// A null, empty or over-long name (128 characters or more) is returned unchanged, so the result
// can be null. Otherwise the next call on the same thread overwrites it.
const char* MpSytemFormatName(const char* name) {
    static thread_local char buffer[128];
    if (!name || !name[0] || strlen(name) >= sizeof(buffer)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid name");
        return name;
    }
    MpLobbyFormatName(name, buffer, sizeof(buffer));
    return buffer;
}

void MpSystemConvertInt16BetweenLocalAndNetwork(EngInt16* value) {
    if (value) MpSystemConvertUInt16BetweenLocalAndNetwork((EngUInt16*)value);
}

void MpSystemConvertUInt16BetweenLocalAndNetwork(EngUInt16* value) {
    // The cast drops the bits shifted above 16: 0x1234 becomes 0x3412.
    if (value) *value = (EngUInt16)((*value >> 8) | (*value << 8));
}

void MpSystemConvertInt32BetweenLocalAndNetwork(EngInt32* value) {
    if (value) MpSystemConvertUInt32BetweenLocalAndNetwork((EngUInt32*)value);
}

// Reverses all four bytes, so 0x11223344 becomes 0x44332211.
void MpSystemConvertUInt32BetweenLocalAndNetwork(EngUInt32* value) {
    if (!value) return;
    const EngUInt32 v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The pointer must refer to an enum stored in four bytes, as that many are read and written.
void MpSystemConvertEnumBetweenLocalAndNetwork(void* value) {
    if (value) MpSystemConvertUInt32BetweenLocalAndNetwork((EngUInt32*)value);
}

// After conversion to network form the float holds raw integer bytes and must not be used as a
// number until converted back.
void MpSystemConvertFloatBetweenLocalAndNetwork(float* value, char to_network) {
    if (!value) return;
    if (to_network) {
        // Keeps three decimals and cuts off the rest: 1.5 becomes 1500, and 2.0004 becomes 2000.
        // The scaled value must fit in 32 signed bits, so the input is limited to about 2,147,483
        // either way.
        const EngInt32 scaled = (EngInt32)((double)*value * 1000.0);
        EngUInt8 bytes[4];
        MpWireStoreU32(bytes, (EngUInt32)scaled);
        memcpy(value, bytes, sizeof(bytes));
        return;
    }
    // The signed cast on the way back preserves negatives: -250 gives -0.25.
    EngUInt8 bytes[4];
    memcpy(bytes, value, sizeof(bytes));
    *value = (float)((double)(EngInt32)MpWireLoadU32(bytes) / 1000.0);
}

// Converts the fields one by one, so all four must be in the same form on entry.
void MpSystemConvertDimensionBetweenLocalAndNetwork(_Dimension* value, char to_network) {
    if (!value) return;
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->x, to_network);
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->y, to_network);
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->width, to_network);
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->height, to_network);
}

void MpSystemConvertVector3dBetweenLocalAndNetwork(_Vector3d* value, char to_network) {
    if (!value) return;
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->x, to_network);
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->y, to_network);
    MpSystemConvertFloatBetweenLocalAndNetwork(&value->z, to_network);
}
