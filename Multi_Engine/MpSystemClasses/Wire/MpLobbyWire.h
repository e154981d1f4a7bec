// MpLobbyWire.h: the lobby messages on the wire: the common head, the session's messages (init, login, logout,
// keep-alive), the players-online list and its entries, chat and player details. Integers are big-endian;
// texts are fixed-width, zero-padded, and forced to end inside their fields when read.
#pragma once

#include <cstdint>

enum MpLobbyMessageNumber {
    MPL_LOGOUT_V3 = 71,
    MPL_LIST_RESPONSE = 73,
    MPL_CHAT_TEXT = 74,
    MPL_GET_PLAYER_DETAILS = 75,
    MPL_PLAYER_DETAILS = 76,
    MPL_LOGIN_V6 = 91,
    MPL_LIST_V6 = 92,
    MPL_EXTERNAL_MESSAGE = 98,
    MPL_INIT_REQUEST = 101,
    MPL_INIT_RESPONSE = 102,
    MPL_LOGIN_ACCEPTED = 104,
    MPL_LOGIN_REJECTED = 105,
    MPL_PLAYER_JOINED = 107,
    MPL_PLAYER_LEFT = 108,
    MPL_KEEP_ALIVE = 116
};

enum {
    MPL_HEAD_SIZE = 6,
    MPL_INIT_SIZE = 4,
    MPL_LOGIN_V6_SIZE = 354,
    MPL_LOGIN_REJECTED_SIZE = 142,
    MPL_LIST_V6_SIZE = 98,
    MPL_PLAYER_ENTRY_SIZE = 244,
    MPL_LIST_RESPONSE_HEAD = 8,
    MPL_CHAT_TEXT_SIZE = 134,
    MPL_CHAT_TEXT_CHARS = 128,
    MPL_GET_PLAYER_DETAILS_SIZE = 10,
    MPL_PLAYER_DETAILS_SIZE = 15,
    MPL_PLAYER_DETAILS_MIN = 14,
    MPL_SERVER_USER_ID = 64000,
    MPL_REJECT_GAME_ID = 1,
    MPL_REJECT_VERSION = 2,
    MPL_REJECT_TEXT = 3,
    MPL_REJECT_ALREADY = 4
};

// The six-byte head of every lobby message (and the whole of LOGOUT_V3, LOGIN_ACCEPTED, KEEP_ALIVE,
// PLAYER_LEFT): number, a byte (the external type in EXTERNAL_MESSAGE), two ids.
struct MpLobbyHead {
    uint8_t number;
    uint8_t sub;
    uint16_t id1;
    uint16_t id2;
};
void MpLobbyHeadEncode(const MpLobbyHead* h, uint8_t out[MPL_HEAD_SIZE]);
// 0 below six bytes.
char MpLobbyHeadDecode(const void* data, uint32_t length, MpLobbyHead* out);

// INIT_REQUEST and INIT_RESPONSE: number, 0, user id.
void MpLobbyInitEncode(uint8_t number, uint16_t user_id, uint8_t out[MPL_INIT_SIZE]);
char MpLobbyInitDecode(const void* data, uint32_t length, uint8_t number, uint16_t* user_id);

struct MpLobbyLoginV6 {
    uint8_t game_type;
    char game_id[32];
    char program[32];
    uint8_t platform;
    uint16_t version_x1000;
    uint16_t user_id;
    char name[64];
    uint8_t account_named;
    char room[64];
    char country[3];
    uint16_t game_port;
    char external_ip[16];
    char local_ip[16];
    char lan_ip[16];
    char stun_ip[16];
    uint16_t stun_port;
    char extra_info[64];
    uint8_t verified;
    uint8_t session[16];  // the account's session id in the field the protocol leaves empty
};
void MpLobbyLoginV6Encode(const MpLobbyLoginV6* m, uint8_t out[MPL_LOGIN_V6_SIZE]);
char MpLobbyLoginV6Decode(const void* data, uint32_t length, MpLobbyLoginV6* out);

// LOGIN_REJECTED: 105, 0, user id, reason, reason text.
void MpLobbyLoginRejectedEncode(uint16_t user_id, uint8_t reason, const char* text, uint8_t out[MPL_LOGIN_REJECTED_SIZE]);
char MpLobbyLoginRejectedDecode(const void* data, uint32_t length, uint16_t* user_id, uint8_t* reason, char text[128]);

// LIST_V6: 92, game id, room, game type.
struct MpLobbyListV6 {
    char game_id[32];
    char room[64];
    uint8_t game_type;
};
void MpLobbyListV6Encode(const MpLobbyListV6* m, uint8_t out[MPL_LIST_V6_SIZE]);
char MpLobbyListV6Decode(const void* data, uint32_t length, MpLobbyListV6* out);

// One player as the server lists it (PLAYER_JOINED, and each LIST_RESPONSE entry).
struct MpLobbyPlayerEntry {
    uint16_t table_id;
    uint16_t user_id;
    char name[64];
    char country[3];
    char extra_info[64];
    uint8_t platform;
    char net_ip[16];
    uint16_t net_port;
    char external_ip[16];
    char local_ip[16];
    char lan_ip[16];
    uint16_t game_port;
    char stun_ip[16];
    uint16_t stun_port;
    uint16_t level;
    uint8_t kept_byte;
    char kept_text[16];
};
void MpLobbyPlayerEntryEncode(uint8_t number, const MpLobbyPlayerEntry* e, uint8_t out[MPL_PLAYER_ENTRY_SIZE]);
char MpLobbyPlayerEntryDecode(const void* data, uint32_t length, MpLobbyPlayerEntry* out);
// LIST_RESPONSE's head: 73, three zeros, the count (u32); the entries follow.
void MpLobbyListResponseHeadEncode(uint32_t count, uint8_t out[MPL_LIST_RESPONSE_HEAD]);
// The entries a LIST_RESPONSE carries whole: the announced count, cut to what its bytes hold. 0 when it is no
// list answer.
uint32_t MpLobbyListResponseEntries(const void* data, uint32_t length);

// CHAT_TEXT: 74, 0, sender's table id, sender's user id, text[128].
void MpLobbyChatEncode(uint16_t table_id, uint16_t user_id, const char* text, uint8_t out[MPL_CHAT_TEXT_SIZE]);
char MpLobbyChatDecode(const void* data, uint32_t length, uint16_t* table_id, uint16_t* user_id,
                       char text[MPL_CHAT_TEXT_CHARS]);

// GET_PLAYER_DETAILS (10 bytes) and PLAYER_DETAILS (15 sent, 14 or more read): the sender's ids, the ids of
// the player concerned; PLAYER_DETAILS adds the data length (2), the status and the in-lobby byte.
struct MpLobbyDetails {
    uint8_t number;
    uint16_t from_table;
    uint16_t from_user;
    uint16_t about_table;
    uint16_t about_user;
    uint8_t status;
    uint8_t in_lobby;
    uint16_t data_length;  // as received in PLAYER_DETAILS (the encoder always writes 2)
};
uint32_t MpLobbyDetailsEncode(const MpLobbyDetails* m, uint8_t out[MPL_PLAYER_DETAILS_SIZE]);
char MpLobbyDetailsDecode(const void* data, uint32_t length, MpLobbyDetails* out);

// The name as the server lists it: the 26 characters " ' ( ) { } [ ] \ / < > , : ; ! @ # $ % ^ & * ~ ` |
// are removed.
void MpLobbyFormatName(const char* in, char* out, uint32_t size);
