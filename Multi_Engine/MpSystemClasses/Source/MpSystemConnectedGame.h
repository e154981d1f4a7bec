// MpSystemConnectedGame.h: the hand-over record of a started lobby game: the enet host the game keeps, the
// local player and every seat with its peer. It holds pointers, so it never travels or is stored. Whoever's record
// names the connections owns them: the lobby client gives them up to the record, and the network game control
// takes them out of it; a record dropped with its connections still named ends them.
#pragma once

#include <enet/enet.h>

#include "EngTypes.h"
#include "MpPgWire.h"

struct MpSystemConnectedGamePlayer {
    ENetHost* host;
    ENetPeer* peer;       // on the host, seats 1 and up; its data points at peer_data
    char peer_data[32];   // "CG_PLAYER_%d"
    EngUInt32 pid;        // lobby table id + 1000
    EngUInt16 user_id;
    char name[64];
    char country[3];
    EngUInt8 platform;
    EngUInt16 level;
    EngInt32 connect_type;
    char external_public_ip[16];
    char local_public_ip[16];
    char lan_ip[16];
    EngUInt16 game_port;
    char net_ip[16];
    EngUInt16 net_port;
    char stun_ip[16];
    EngUInt16 stun_port;
};

struct MpSystemConnectedGame {
    char game_name[32];
    EngUInt8 is_host;
    EngUInt16 port;
    ENetHost* host;
    ENetPeer* client_peer;    // a player's machine: the peer to the game's host
    char client_peer_data[32];  // "CG_CLIENT_PEER"
    EngUInt32 pid;
    EngUInt16 user_id;
    char name[64];
    char country[3];
    EngUInt8 platform;
    EngInt32 local_player_num;
    EngInt32 num_players;
    MpSystemConnectedGamePlayer players[MPPG_MAX_SEATS];
};

// The record's peers' tags pointed at its own peer_data fields: whoever copies the record and keeps the copy calls
// this on it, since the tags of the copied-from record go with it.
void MpSystemConnectedGamePointTags(MpSystemConnectedGame* game);
// Ends the connections the record still names (no network game control took them): the seats are told this machine
// leaves, the host is closed and the record names none any more.
void MpSystemConnectedGameRelease(MpSystemConnectedGame* game);
// The record names none of its connections any more (a network game control has taken them).
void MpSystemConnectedGameForget(MpSystemConnectedGame* game);
