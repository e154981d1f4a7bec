// GameServerMessages.h: the twenty messages between the game server and its clients, and their checks.
#pragma once

#include "GameServerVars.h"

typedef enum _GameServerMsgId : EngUInt8 {
    GS_MSG_CLIENT_NEEDS_SERVER_VARS = 1,
    GS_MSG_SERVER_VARS = 2,
    GS_MSG_SERVER_VARS_NEED = 3,
    GS_MSG_CLIENT_DEALING_DONE = 4,
    GS_MSG_READY_FOR_PASSING = 5,
    GS_MSG_CLIENT_CARDS_TO_PASS = 6,
    GS_MSG_CARDS_TO_PASS = 7,
    GS_MSG_READY_TO_PLAY = 8,
    GS_MSG_CLIENT_PLAY_CARD = 9,
    GS_MSG_CARD_PLAYED = 10,
    GS_MSG_CLIENT_TOOK_ALL_TRICKS = 11,
    GS_MSG_HAND_DONE = 12,
    GS_MSG_CLIENT_SHOOT_TYPE = 13,
    GS_MSG_NEED_DEALING_DONE = 14,
    GS_MSG_NEED_CARDS_PASSED = 15,
    GS_MSG_CLIENT_NEED_CARDS_PASSED = 16,
    GS_MSG_CLIENT_NEED_READY_TO_PLAY = 17,
    GS_MSG_NEED_CARD_PLAYED = 18,
    GS_MSG_NEED_TOOK_ALL_TRICKS = 19,
    GS_MSG_NEED_SHOOT_TYPE = 20
} GameServerMsgId;

enum {
    GS_MSG_FIRST = 1,
    GS_MSG_LAST = 20,
    // Ids of the network protocol's own messages, which may reach the server and are ignored.
    GS_MSG_MP_FIRST = 70,
    GS_MSG_MP_LAST = 127,
    // The reason of a state request from a client that has just taken over a departed player's seat.
    GS_NEED_VARS_TAKEN_OVER = 99,
    // Who may receive a message (GameServer_IsMessageFor).
    GS_MSG_TO_SERVER = 1,
    GS_MSG_TO_CLIENT = 2
};

// How long the server and each client wait for the lock of their own copy of the state.
constexpr double GS_LOCK_SECONDS = 5.0;

#pragma pack(push, 1)

typedef struct _GsMsgClientClientNeedsServerVars {
    EngInt8 what;  // the main state the client has reached, or 99 after a take-over
} GsMsgClientClientNeedsServerVars;

typedef struct _GsMsgReadyForPassing {
    EngInt8 main_state;
    GsPassVars pass[GS_MAX_PLAYERS];
    EngUInt8 pass_code;
} GsMsgReadyForPassing;

typedef struct _GsMsgClientsCardsToPass {
    EngInt8 player;
    EngInt8 num;
    CardBasic cards[GS_MAX_PASS];
} GsMsgClientsCardsToPass;

typedef struct _GsMsgReadyToPlay {
    EngInt8 main_state;
    GameServerPlayingVars play;
} GsMsgReadyToPlay;

typedef struct _GsMsgClientPlayCard {
    EngInt8 round;
    EngInt8 player;
    CardBasic card;
} GsMsgClientPlayCard;

typedef struct _GsMsgCardPlayed {
    GameServerPlayingVars play;
    GameServerPlayingVars prev_play;
} GsMsgCardPlayed;

typedef struct _GsMsgClientShootType {
    EngInt8 round;
    EngInt8 burner;
    EngInt8 type;  // 0 old moon, 1 new moon
} GsMsgClientShootType;

typedef struct _GsMsgNeedCardsPassed {
    EngInt8 player;
    CardBasic hand[GS_MAX_HAND];
    EngInt8 hand_num;
    CardBasic pass[GS_MAX_PASS];
    EngInt8 pass_num;
} GsMsgNeedCardsPassed;

typedef struct _GsMsgNeedCardPlayed {
    EngInt8 round;
    EngInt8 player;
    CardBasic hand[GS_MAX_HAND];
    EngInt8 hand_num;
} GsMsgNeedCardPlayed;

#pragma pack(pop)

static_assert(sizeof(GsMsgClientClientNeedsServerVars) == 1, "CLIENT_NEEDS_SERVER_VARS is 1 byte");
static_assert(sizeof(GsMsgReadyForPassing) == 42, "READY_FOR_PASSING is 42 bytes");
static_assert(offsetof(GsMsgReadyForPassing, pass_code) == 41, "READY_FOR_PASSING pass code at 41");
static_assert(sizeof(GsMsgClientsCardsToPass) == 8, "a pass choice is 8 bytes");
static_assert(sizeof(GsMsgReadyToPlay) == 237, "READY_TO_PLAY is 237 bytes");
static_assert(sizeof(GsMsgClientPlayCard) == 4, "CLIENT_PLAY_CARD is 4 bytes");
static_assert(sizeof(GsMsgCardPlayed) == 472, "CARD_PLAYED is 472 bytes");
static_assert(sizeof(GsMsgClientShootType) == 3, "CLIENT_SHOOT_TYPE is 3 bytes");
static_assert(sizeof(GsMsgNeedCardsPassed) == 43, "NEED_CARDS_PASSED is 43 bytes");
static_assert(offsetof(GsMsgNeedCardsPassed, pass) == 36, "NEED_CARDS_PASSED pass pile at 36");
static_assert(sizeof(GsMsgNeedCardPlayed) == 37, "NEED_CARD_PLAYED is 37 bytes");

// The name of an id as the log shows it; "(Unknown msg %d)" in one static buffer for any other.
const char* GameServer_GetMessageID(int id);
// The payload size of a message id, or -1 for an id that is not a game message.
int GameServer_GetMessagePayloadSize(int id);
// 1 when the receiver (GS_MSG_TO_SERVER or GS_MSG_TO_CLIENT) takes the message id.
char GameServer_IsMessageFor(int id, int receiver);

char GameServer_VerifyCardsToPassMessageOk(const GsMsgClientsCardsToPass* msg, int num_players);
char GameServer_VerifyPlayCardMessageOk(const GsMsgClientPlayCard* msg, int num_players);
char GameServer_VerifyShootTypeMessageOk(const GsMsgClientShootType* msg, int num_players);
// The trick and pass messages' own records against the capacities (the state record has its check).
char GameServer_VerifyReadyForPassingMessageOk(const GsMsgReadyForPassing* msg, int num_players);
char GameServer_VerifyNeedCardsPassedMessageOk(const GsMsgNeedCardsPassed* msg, int num_players);
char GameServer_VerifyNeedCardPlayedMessageOk(const GsMsgNeedCardPlayed* msg, int num_players);
