// MpPgWire.h: the network-game messages on the wire: the 4-byte header, the message ids and names, the seat's
// details record and the details, settings, server-variables, chat and small control payloads.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    MPPG_MAX_SEATS = 11,
    MPPG_HEADER_SIZE = 4,
    MPPG_HEADER_MAGIC = 98,
    MPPG_DIR_TO_HOST = 10,
    MPPG_DIR_TO_PLAYERS = 11,
    MPPG_FIRST_CONTROL_ID = 70,
    MPPG_LAST_ID = 127,
    MPPG_DETAILS_SIZE = 96,
    MPPG_DETAILS_MSG_SIZE = 100,
    MPPG_SETTINGS_HEAD = 8,
    MPPG_SERVER_VARS_HEAD = 4,
    MPPG_CHAT_HEAD = 7,
    MPPG_SYSTEM_CHAT_SEAT = -99,
    // The user id that every player of a Competitive or Casual game sends; their account names tell them apart.
    MPPG_ACCOUNT_USER_ID = 30090
};

// Control message ids; _S goes from a player to the host, _C from the host to the players.
enum MpPgMessageId {
    MPPG_WANT_INITIAL_MSG_S = 71,
    MPPG_PLAYER_IN_MENUS_S = 72,
    MPPG_WANT_PLAYER_DETAILS_S = 73,
    MPPG_PLAYER_DETAILS_S = 74,
    MPPG_DID_SERVER_GET_AVATARS_S = 75,
    MPPG_WANT_AVATAR_S = 76,
    MPPG_AVATAR_DETAILS_S = 77,
    MPPG_AVATAR_PART_S = 78,
    MPPG_CLIENT_GOT_AVATARS_S = 79,
    MPPG_WANT_SERVER_VARS_S = 80,
    MPPG_WANT_PLAYER_SETTINGS_S = 81,
    MPPG_PLAYER_SETTINGS_S = 82,
    MPPG_RESUME_GAME_TURN_RESPONSE_S = 83,
    MPPG_WANT_RESUME_GAME_DATA_S = 84,
    MPPG_RESUME_GAME_DATA_S = 85,
    MPPG_CANCEL_RESUME_GAME_S = 86,
    MPPG_CHAT_S = 87,
    MPPG_START_BUTTON_S = 88,
    MPPG_PING_S = 89,
    MPPG_GAME_SUSPENDED_S = 90,
    MPPG_GAME_END_REQUEST_S = 91,
    MPPG_GAME_ENDED_S = 92,
    MPPG_PLAYER_LEAVE_REQUEST_S = 93,
    MPPG_PLAYER_LEFT_S = 94,
    MPPG_INITIAL_MSG_C = 100,
    MPPG_WANT_PLAYER_DETAILS_C = 101,
    MPPG_PLAYER_DETAILS_C = 102,
    MPPG_WANT_AVATAR_C = 103,
    MPPG_AVATAR_DETAILS_C = 104,
    MPPG_AVATAR_PART_C = 105,
    MPPG_SERVER_GOT_AVATARS_C = 106,
    MPPG_DID_CLIENT_GET_AVATARS_C = 107,
    MPPG_SERVER_VARS_C = 108,
    MPPG_WANT_PLAYER_SETTINGS_C = 109,
    MPPG_PLAYER_SETTINGS_C = 110,
    MPPG_RESUME_GAME_TURN_C = 111,
    MPPG_WANT_RESUME_GAME_DATA_C = 112,
    MPPG_RESUME_GAME_DATA_C = 113,
    MPPG_RESUME_GAME_READY_C = 114,
    MPPG_CANCEL_RESUME_GAME_C = 115,
    MPPG_CHAT_C = 116,
    MPPG_START_BUTTON_C = 117,
    MPPG_START_GAME_C = 118,
    MPPG_PING_C = 119,
    MPPG_GAME_SUSPENDED_C = 120,
    MPPG_GAME_END_REQUEST_C = 121,
    MPPG_GAME_ENDED_C = 122,
    MPPG_PLAYER_LEAVE_REQUEST_C = 123,
    MPPG_PLAYER_LEFT_C = 125,
    MPPG_IN_GAME = 126,
    MPPG_NOT_IN_GAME = 127
};

// The bytes before every network-game message: 98, id, direction, compressed flag.
struct MpPgMessageHeader {
    uint8_t magic;
    uint8_t id;
    uint8_t direction;
    uint8_t compressed;
};
static_assert(sizeof(MpPgMessageHeader) == MPPG_HEADER_SIZE, "the header is 4 bytes");

void MpPgHeaderEncode(uint8_t id, uint8_t direction, uint8_t compressed, uint8_t out[MPPG_HEADER_SIZE]);
// 0 for 3 bytes or fewer, or a first byte other than 98; the direction is not judged here.
char MpPgHeaderDecode(const void* data, uint32_t length, MpPgMessageHeader* out);
// The control message's name, or null for ids that have none (0-69, 70, 95-99, 124, 128 and above).
const char* MpPgControlMessageName(uint8_t id);

// One seat's details, 96 bytes; integers in host order in memory, the address stays in network order.
struct MpPgPlayerDetails {
    uint8_t status;
    uint8_t reserved1[3];
    uint32_t pid;
    uint16_t user_id;
    char name[64];
    char country[3];
    char platform;
    uint16_t rating;
    uint16_t prev_rating;
    uint8_t reserved2[2];
    uint32_t address_host;
    uint16_t address_port;
    uint8_t reserved3[2];
    uint8_t avatar_flag;
    uint8_t reserved4[3];
};
static_assert(sizeof(MpPgPlayerDetails) == MPPG_DETAILS_SIZE, "details are 96 bytes");
static_assert(offsetof(MpPgPlayerDetails, pid) == 4, "pid at 4");
static_assert(offsetof(MpPgPlayerDetails, name) == 10, "name at 10");
static_assert(offsetof(MpPgPlayerDetails, country) == 74, "country at 74");
static_assert(offsetof(MpPgPlayerDetails, rating) == 78, "rating at 78");
static_assert(offsetof(MpPgPlayerDetails, address_host) == 84, "address at 84");
static_assert(offsetof(MpPgPlayerDetails, address_port) == 88, "port at 88");
static_assert(offsetof(MpPgPlayerDetails, avatar_flag) == 92, "avatar flag at 92");

// The 96 wire bytes of a details record.
void MpPgDetailsEncode(const MpPgPlayerDetails* d, uint8_t out[MPPG_DETAILS_SIZE]);
// Reads 96 bytes; the name and country are forced to end inside their fields.
void MpPgDetailsDecode(const uint8_t in[MPPG_DETAILS_SIZE], MpPgPlayerDetails* out);
// PLAYER_DETAILS_S/C: seat, three zero bytes, the details.
void MpPgDetailsMsgEncode(int8_t seat, const MpPgPlayerDetails* d, uint8_t out[MPPG_DETAILS_MSG_SIZE]);
// 0 unless exactly 100 bytes.
char MpPgDetailsMsgDecode(const void* data, uint32_t length, int8_t* seat, MpPgPlayerDetails* out);

// Results of the length-checked payload decoders.
enum MpWireResult {
    MPWIRE_OK = 1,
    MPWIRE_SHORT = 0,     // fewer bytes than the fixed head
    MPWIRE_MISMATCH = -1  // the length field does not match the payload
};

// PLAYER_SETTINGS_S/C: seat, three zeros, n (uint32), n bytes. out holds 8 + n bytes.
uint32_t MpPgSettingsMsgEncode(int8_t seat, const void* settings, uint32_t n, uint8_t* out, uint32_t capacity);
int MpPgSettingsMsgDecode(const void* data, uint32_t length, int8_t* seat, const uint8_t** settings, uint32_t* n);
// SERVER_VARS_C: n (uint32), n bytes.
uint32_t MpPgServerVarsMsgEncode(const void* vars, uint32_t n, uint8_t* out, uint32_t capacity);
int MpPgServerVarsMsgDecode(const void* data, uint32_t length, const uint8_t** vars, uint32_t* n);

// CHAT_S/C: sender (or -99), to (-1 all), except (-1 none), 0, n (uint16), n text bytes, 0.
struct MpPgChat {
    int8_t sender;
    int8_t to;
    int8_t except;
    uint16_t length;
    const char* text;  // inside the decoded payload; ends with the NUL at 6 + n
};
// The text is cut to 65535 bytes; out holds 7 + n bytes. Returns the payload length, 0 when it does not fit.
uint32_t MpPgChatEncode(int8_t sender, int8_t to, int8_t except, const char* text, uint8_t* out, uint32_t capacity);
uint32_t MpPgChatEncodedSize(const char* text);
// 0 unless 7 + n equals the length and byte 6 + n is NUL.
char MpPgChatDecode(const void* data, uint32_t length, MpPgChat* out);

// RESUME_GAME_DATA_S/C: the owner's seat, three zeros, the saved game's length (uint32), the saved game deflated.
enum { MPPG_RESUME_DATA_HEAD = 8 };
struct MpPgResumeData {
    int8_t owner;
    uint32_t saved_length;  // the inflated size announced by the owner
    const uint8_t* packed;  // inside the decoded payload
    uint32_t packed_length;
};
uint32_t MpPgResumeDataEncode(int8_t owner, uint32_t saved_length, const void* packed, uint32_t n, uint8_t* out,
                              uint32_t capacity);
// MPWIRE_SHORT below the head or without packed bytes; MPWIRE_MISMATCH when the announced length is 0 or above
// max_saved (it is checked before anything is inflated, and then caps the inflating).
int MpPgResumeDataDecode(const void* data, uint32_t length, uint32_t max_saved, MpPgResumeData* out);

// The small control payloads (one to three signed bytes: seats, flags, reasons): 0 unless exactly n bytes.
char MpPgSmallDecode(const void* data, uint32_t length, uint32_t n, int8_t* out);
