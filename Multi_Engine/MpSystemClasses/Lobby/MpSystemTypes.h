// MpSystemTypes.h: the lobby client's records: the player's details for the lobby, the players-online entry, the
// update block the lobby panel reads, the lobby games with their seats, the join-client slots and the pending
// request, with the states, results and sounds they use.
#pragma once

#include <enet/enet.h>

#include "EngTypes.h"
#include "MpSystemConnectedGame.h"

class MpClientServer;

enum {
    MPS_MAX_PLAYERS = 100,
    MPS_SERVER_IP_SIZE = 16,
    MPS_ADDRESS_SIZE = 16,
    MPS_ERROR_TEXT_SIZE = 128,
    MPS_STATUS_TEXT_SIZE = 512,
    MPS_LIST_TEXTS = 10,
    MPS_LOBBY_SEATS = 11,
    MPS_JOIN_CLIENTS = 16,
    MPS_CANDIDATES = 13,
    MPS_SERVER_USER_ID = 64000
};

enum MpSystemState {
    MPS_STATE_UNSET = 0,
    MPS_STATE_DISCONNECTED = 1,
    MPS_STATE_LOGGING_IN = 2,
    MPS_STATE_IDLE = 3,
    MPS_STATE_GETTING_PLAYERS_LIST = 4,
    MPS_STATE_DONE_GETTING_PLAYERS_LIST = 5
};

// The control state: what the person sees of the session.
enum {
    MPS_CONTROL_LOGGED_OUT = 0,
    MPS_CONTROL_LOGGING_IN = 1,
    MPS_CONTROL_LOGGED_IN = 2,
    MPS_CONTROL_ANSWERING = 3
};

enum MpSystemTickReturnValue {
    MPS_TICK_LOGGED_OUT = -2,
    MPS_TICK_NOT_LOGGED_IN = -1,
    MPS_TICK_NOTHING = 0,
    MPS_TICK_PLAYER_ONLINE = 1,
    MPS_TICK_PLAYER_OFFLINE = 2,
    MPS_TICK_RELOAD_LIST = 3,
    MPS_TICK_UNEXPECTED = 4
};

enum MpSystemSoundType {
    MPS_SOUND_LOGIN = 0,
    MPS_SOUND_LOGOUT = 1,
    MPS_SOUND_PLAYER_ONLINE = 2,
    MPS_SOUND_PLAYER_OFFLINE = 3,
    MPS_SOUND_INCOMING_REQUEST = 4,
    MPS_SOUND_CONNECT_OK = 5,
    MPS_SOUND_CONNECT_FAILED = 6,
    MPS_SOUND_GAME_STARTED = 7,
    MPS_SOUND_FORCED_LOGOUT = 8
};

enum MpSystemGameType {
    MPS_GAME_OLD = 1,
    MPS_GAME_COMPETITIVE = 2,
    MPS_GAME_CASUAL = 3,
    MPS_GAME_PRIVATE = 10,
    MPS_GAME_LOCAL = 11
};

// A seat's status in a lobby game.
enum {
    MPS_SEAT_NOT_SET = 0,
    MPS_SEAT_HOSTING = 1,
    MPS_SEAT_JOIN_INIT = 2,
    MPS_SEAT_CONNECTING_1 = 3,
    MPS_SEAT_CONNECTING_2 = 4,
    MPS_SEAT_WAITING = 5,
    MPS_SEAT_AWAITING_HOST = 6,
    MPS_SEAT_FAILED = 7,
    MPS_SEAT_JOINED = 8
};

// QVsLobbyJoinResultValue: why a join ended; 1000 plus the value travels as enet disconnect data.
enum {
    MPS_JOIN_NONE = 0,
    MPS_JOIN_ACCEPTED = 1,
    MPS_JOIN_PROBLEM = 2,
    MPS_JOIN_BUSY = 3,
    MPS_JOIN_REFUSED = 4,
    MPS_JOIN_LATER = 5,
    MPS_JOIN_NO_RESPONSE = 6,
    MPS_JOIN_COULD_NOT_CONNECT = 7,
    MPS_JOIN_OWN_SEAT_FAILED = 8,
    MPS_JOIN_ENDED = 9,
    MPS_JOIN_DISCONNECT_BASE = 1000
};

// External message types (QVsExternalMsg, number 98) between players.
enum {
    MPS_EXT_JOIN_CONNECT_1 = 1,
    MPS_EXT_JOIN_CONNECT_2 = 2,
    MPS_EXT_JOIN_CONNECT_3 = 3,
    MPS_EXT_JOIN_CONNECT_INVITE = 4,
    MPS_EXT_JOIN_CONNECT_BUSY = 5,
    MPS_EXT_WANT_GAME_DETAILS = 6,
    MPS_EXT_GAME_DETAILS = 7,
    MPS_EXT_START_GAME = 8,
    MPS_EXT_MP_GAME_MSG = 9
};

// How a seat was reached: the address kind of the join client's candidate, or 5 for a connection the host took.
enum {
    MPS_CONNECT_LAN = 0,
    MPS_CONNECT_LOCAL_PUBLIC = 1,
    MPS_CONNECT_EXTERNAL_PUBLIC = 2,
    MPS_CONNECT_NET = 3,
    MPS_CONNECT_STUN = 4,
    MPS_CONNECT_ACCEPTED = 5
};

// The player's details for the lobby, owned by the lobby thread's object and filled from the player's profile.
struct MpSystemUserInfo {
    EngUInt8 set_up;
    EngUInt8 game_type;
    char game_id[32];
    float version;
    char account_program[32];
    char room[64];
    // MPS_SERVER_IP_SIZE bytes inside the player's network options; the login writes the address it used.
    char* server_address;
    EngUInt16 user_id;
    char name[64];
    char country[3];
    char extra_info[64];
    EngUInt8 verified;
    EngUInt16 port;
    EngInt16 min_players;
    EngInt16 max_players;
    EngUInt8 notify_online;
    EngUInt8 notify_offline;
    // The account's session id, sent with the login; all zero without an account session.
    EngUInt8 session[16];
};

// One player online as the client keeps it.
struct MpSystemPlayerList {
    EngUInt16 table_id;
    EngUInt16 user_id;
    char name[64];
    char country[3];
    char extra_info[64];
    EngInt16 extra_info_length;
    EngUInt16 level;
    EngUInt8 kept_byte;
    char kept_text[16];
    char platform;
    char is_ourselves;
    char net_ip[MPS_ADDRESS_SIZE];
    EngUInt16 net_port;
    char external_ip[MPS_ADDRESS_SIZE];
    char local_ip[MPS_ADDRESS_SIZE];
    char lan_ip[MPS_ADDRESS_SIZE];
    EngUInt16 game_port;
    char stun_ip[MPS_ADDRESS_SIZE];
    EngUInt16 stun_port;
    EngUInt8 status;  // 0 not set, 1 online, 2 hosting, 3 joining, 4 busy
    EngUInt8 in_lobby;
    EngUInt8 details_state;  // 0 not asked, 1 asked, 2 received
    double details_deadline;
};

struct MpSystemListText {
    char name[20];
    char country[3];
    char platform;
    char online;
};

// What the lobby panel reads: each flag is raised by the client and cleared by the panel.
struct MpSystemUpdateBlock {
    char changed;
    char first_use;
    char reset_request;
    char set_up;
    char turn_off_message;
    char update_buttons;
    char update_buttons_arg;
    char status_text[MPS_STATUS_TEXT_SIZE];
    char status_text_changed;
    char players_list_changed;
    char games_list_changed;
    char game_details_changed;
    MpSystemListText list_texts[MPS_LIST_TEXTS];
    int num_list_texts;
    char show_button;
    char show_button_which;
    char show_button_show;
    char message[2][30];
    char message_set;
    char exit_request;
};

// One seat of a lobby game; seat 0 is always the host.
struct MpSystemLobbyGamePlayer {
    EngUInt16 table_id;
    EngUInt16 user_id;
    EngInt32 status;
    EngInt32 join_result;
    EngInt32 connect_type;
    double time;  // the deadline while connecting, the moment of failure with status 7
    ENetHost* host;
    ENetPeer* peer;
    char peer_name[32];  // the peer's tag points here
};

struct MpSystemLobbyGame {
    EngUInt8 hosted_here;
    char name[32];
    EngUInt8 marker;
    EngInt32 num_players;
    MpSystemLobbyGamePlayer players[MPS_LOBBY_SEATS];
};

// One join client: a small enet client that tries the host's addresses in turn.
struct MpSystemLobbyJoinClient {
    MpClientServer* client;
    ENetHost* host;
    ENetPeer* peer;
    EngInt8 candidate;
    EngUInt8 search_state;
    double deadline;
    char addresses[5][MPS_ADDRESS_SIZE];  // LAN, local public, external public, net, STUN
    EngUInt16 ports[5];                   // game port three times, net port, STUN port
    EngInt32 connect_type;
    EngUInt8 from_host;
    EngUInt16 opp_table_id;
    EngUInt16 opp_user_id;
};

// A join request (on the host) or an invitation (on a player's machine) waiting for the person's answer.
struct MpSystemIncomingRequest {
    EngUInt8 kind;  // 0 none, 1 invitation, 2 join request
    char name[64];
    char country[3];
    char platform;
    EngInt32 slot;
    ENetPeer* peer;
    EngUInt16 table_id;
    EngUInt16 user_id;
    double deadline;
};

enum { MPS_REQUEST_NONE = 0, MPS_REQUEST_INVITATION = 1, MPS_REQUEST_JOIN = 2 };

// The owner's callbacks, each optional, with their context.
struct MpSystemCallbacks {
    void (*logged_in_or_out)(char logged_out, void* context);
    void* logged_in_or_out_context;
    void (*goto_list_screen)(void* context);
    void* goto_list_screen_context;
    void (*chat_text)(const char* sender, const char* text, void* context);
    void* chat_text_context;
    void (*play_sound)(int sound, void* context);
    void* play_sound_context;
    void (*wake_up)(void* context);
    void* wake_up_context;
    // create (1,0,0) gives an empty record with the owner's lock held; keep (0,1,0) and destroy (0,0,1) let it go.
    MpSystemConnectedGame* (*get_connected_game)(char create, char keep, char destroy, void* context);
    void* get_connected_game_context;
    void (*connection_complete)(void* context);
    void* connection_complete_context;
};
