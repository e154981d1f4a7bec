// MpLobbyGamesWire.h: the lobby's game messages on the wire: the games list and its requests, create, update
// and end, join requests and results, and the join forward with the lobby's answer of addresses.
#pragma once

#include <cstdint>
#include <vector>

enum MpLobbyGamesNumber {
    MPL_GET_GAMES_LIST = 80,
    MPL_GAMES_LIST = 81,
    MPL_CREATE_GAME = 82,
    MPL_CREATE_GAME_RESULT = 83,
    MPL_UPDATE_GAME = 84,
    MPL_GAMES_UPDATED = 85,
    MPL_END_GAME = 86,
    MPL_JOIN_REQUEST = 87,
    MPL_JOIN_RESULT = 88,
    MPL_JOIN_FORWARD_V6 = 93,
    MPL_PEER_JOIN_V6 = 94
};

enum {
    MPL_GAME_NAME = 32,
    MPL_GAME_MAX_SEATS = 10,
    MPL_CREATE_GAME_SIZE = 38,
    MPL_JOIN_REQUEST_SIZE = 10,
    MPL_JOIN_RESULT_SIZE = 12,
    MPL_JOIN_FORWARD_SIZE = 10,
    MPL_PEER_JOIN_SIZE = 96,
    MPL_CREATED = 1,
    MPL_CREATE_ERROR = 4,
    MPL_CREATE_REFUSED = 2
};

struct MpLobbySeat {
    uint16_t table_id;
    uint16_t user_id;
    int8_t status;
};

struct MpLobbyGameEntry {
    char name[MPL_GAME_NAME];
    uint8_t marker;
    std::vector<MpLobbySeat> seats;  // 1 to 10; seat 0 is the host
    uint16_t announced_seats = 0;    // as received: 0 or over 10 marks an entry to be left out
};

// LOBBY_GAMES_LIST: 81, 0, the count, then per game a 36-byte head and 6 bytes per seat.
std::vector<uint8_t> MpLobbyGamesListEncode(const std::vector<MpLobbyGameEntry>& games);
// An entry that announces 0 or more than 10 seats is measured as its 36-byte head alone and comes back with no
// seats. 0 unless every head fits and the measured length is exactly the message's; nothing is read past the end.
char MpLobbyGamesListDecode(const void* data, uint32_t length, std::vector<MpLobbyGameEntry>* out);

// LOBBY_CREATE_GAME and LOBBY_END_GAME (38 bytes): number, 0, user id, table id, the game's name.
void MpLobbyGameRequestEncode(uint8_t number, uint16_t user_id, uint16_t table_id, const char* name, uint8_t out[MPL_CREATE_GAME_SIZE]);
char MpLobbyGameRequestDecode(const void* data, uint32_t length, uint8_t number, uint16_t* user_id, uint16_t* table_id,
                              char name[MPL_GAME_NAME]);

// LOBBY_UPDATE_GAME: 84, name, marker, seat count, seats (36 + 6n bytes).
std::vector<uint8_t> MpLobbyUpdateGameEncode(const MpLobbyGameEntry& game);
char MpLobbyUpdateGameDecode(const void* data, uint32_t length, MpLobbyGameEntry* out);

// LOBBY_JOIN_REQUEST (10 bytes): 87, from host, requester's user and table ids, target's user and table ids.
// LOBBY_JOIN_RESULT (12 bytes): 88, 0, requester's ids, responder's ids, the result, 0.
struct MpLobbyJoin {
    uint8_t number;
    uint8_t from_host;
    uint16_t requester_user;
    uint16_t requester_table;
    uint16_t other_user;
    uint16_t other_table;
    uint8_t result;
};
uint32_t MpLobbyJoinEncode(const MpLobbyJoin* m, uint8_t out[MPL_JOIN_RESULT_SIZE]);
char MpLobbyJoinDecode(const void* data, uint32_t length, MpLobbyJoin* out);

// LOBBY_JOIN_FORWARD_V6 (10 bytes): 93, 0, our table id, our user id, the other side's table and user ids.
struct MpLobbyForward {
    uint16_t table_id;
    uint16_t user_id;
    uint16_t other_table;
    uint16_t other_user;
};
void MpLobbyForwardEncode(const MpLobbyForward* m, uint8_t out[MPL_JOIN_FORWARD_SIZE]);
char MpLobbyForwardDecode(const void* data, uint32_t length, MpLobbyForward* out);

// PEER_JOIN_V6 (96 bytes): the sender's ids and its addresses as the lobby knows them.
struct MpLobbyPeerJoin {
    uint16_t table_id;
    uint16_t user_id;
    char net_ip[16];
    uint16_t net_port;
    char external_ip[16];
    char local_ip[16];
    char lan_ip[16];
    uint16_t game_port;
    char stun_ip[16];
    uint16_t stun_port;
};
// GAME_DETAILS, the external message 7 from a game's host to its players (108 bytes): the head (98, 7, the
// sender's table and user ids), then name[32], marker, 0, the seat count (1 to 11), and 11 slots of 6 bytes
// (table id, user id, status, join result; slots from the count on are zero).
enum { MPL_GAME_DETAILS_SIZE = 108, MPL_GAME_DETAILS_SEATS = 11, MPL_EXTERNAL_GAME_DETAILS = 7 };
struct MpLobbyGameDetailsSeat {
    uint16_t table_id;
    uint16_t user_id;
    uint8_t status;
    uint8_t join_result;
};
struct MpLobbyGameDetails {
    uint16_t from_table;
    uint16_t from_user;
    char name[MPL_GAME_NAME];
    uint8_t marker;
    uint16_t num_seats;
    MpLobbyGameDetailsSeat seats[MPL_GAME_DETAILS_SEATS];
};
void MpLobbyGameDetailsEncode(const MpLobbyGameDetails* m, uint8_t out[MPL_GAME_DETAILS_SIZE]);
// 0 unless exactly 108 bytes of type 7; the seat count is as received (the receiver checks its range).
char MpLobbyGameDetailsDecode(const void* data, uint32_t length, MpLobbyGameDetails* out);

void MpLobbyPeerJoinEncode(const MpLobbyPeerJoin* m, uint8_t out[MPL_PEER_JOIN_SIZE]);
char MpLobbyPeerJoinDecode(const void* data, uint32_t length, MpLobbyPeerJoin* out);
