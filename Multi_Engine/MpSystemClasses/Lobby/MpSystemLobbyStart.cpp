// MpSystemLobbyStart.cpp: starting a lobby game: the hand-over record filled with the game's connections and
// the seats' identities, the host's wait for every player's first network-game message, and the hand-over.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngMemory.h"
#include "MpBase.h"
#include "MpLobbyWire.h"
#include "MpSystemLog.h"
#include "MpSystemText.h"
#include "Platform.h"

namespace {

// Turns a lobby game whose seats are connected into the record a running network game works from,
// and passes it to the owner through the get_connected_game callback. LobbyStartGameCB checks the
// state, fills a local record, lets the host wait in LobbyWaitForPlayersReady, then copies the
// record out and clears the connections from the seats. Peer tags tie the steps together: they are
// text inside the record, and SeatOfTag turns a tag back into a seat number when an event arrives.
// A failure goes through LobbyStartFail, which must point the tags away from the local record
// before it goes out of scope.
enum { READY_WAIT_SECONDS = 15, READY_MESSAGE_ID = 71, MP_GAME_MESSAGE = 9 };
const char* const kPlayerTagPrefix = "CG_PLAYER_";

// The seat a "CG_PLAYER_<n>" tag names, or -1.
int SeatOfTag(const char* tag) {
    const size_t prefix = strlen(kPlayerTagPrefix);
    // The last test rejects a bare prefix. Without it strtol would read no digits from the empty
    // rest, return 0, and the tag would pass for seat 0.
    if (!tag || strncmp(tag, kPlayerTagPrefix, prefix) != 0 || !tag[prefix]) return -1;
    char* end = nullptr;
    const long seat = strtol(tag + prefix, &end, 10);
    // The whole rest of the tag must be the number: "CG_PLAYER_12" gives 12, while "CG_PLAYER_3x"
    // stops at the x and gives -1, as does "CG_PLAYER_100".
    return *end || seat < 0 || seat > 99 ? -1 : (int)seat;
}

}  // namespace

// The common way out of a failed start. It returns 0 so that callers can report and leave in one
// statement. A seat of 0 or more also marks the joins as failed because of that seat; -1 means no
// single seat is to blame. The tags have to be repointed here because LobbyStartGameCB's record,
// which holds their text, ends with that call.
char MpSystem::LobbyStartFail(int seat, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    // Passed through "%s" because the text is already formatted, and a percent sign in a name must
    // not be read as a format again.
    DebugErrorAlt(__PRETTY_FUNCTION__, "%s", text);
    if (seat >= 0) LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_PROBLEM);
    // The seats keep their connections until the hand-over: their tags point at their own names again.
    LobbyRepointSeatTags();
    InterfaceUpdateLobbyGameDetails();
    return 0;
}

// Runs on the host and on a joining player alike; m_lobby_created tells them apart. Returns 1 once
// the owner has the record and 0 on failure. The cheap checks come first, before a tag or a seat
// is touched.
char MpSystem::LobbyStartGameCB() {
    if (!m_info || !m_logged_in || !m_table_id) return LobbyStartFail(-1, "Not logged in");
    if (m_state != MPS_STATE_IDLE) return LobbyStartFail(-1, "State is %d", (int)m_state);
    if (!m_lobby_created && !m_lobby_joining) return LobbyStartFail(-1, "Have not created or joined a game");
    if (m_lobby_starting) return LobbyStartFail(-1, "Already starting a game");
    MpSystemLobbyGame& g = m_lobby_game;
    if (g.num_players < m_info.load()->min_players) return LobbyStartFail(-1, "Not enough players in game");
    if (!m_cb.get_connected_game) return LobbyStartFail(-1, "Callback not set.");
    MPS_LOBBY_INFO("%s:Lobby > Starting game...", m_log_name);
    // The record is filled and, on the host, the players waited for, in a copy of our own: the owner's record
    // and its lock are taken only for the hand-over itself, so the main thread never waits on this.
    MpSystemConnectedGame record;
    // Fields that are not filled below stay zero, such as the addresses of our own seat, or the
    // peers of the other seats on a joining player.
    memset(&record, 0, sizeof(record));
    if (!g.name[0]) return LobbyStartFail(-1, "Game has no name.");
    // Must come before the seat loop, which indexes record.players by seat, and before the wait,
    // whose ready array has MPPG_MAX_SEATS entries.
    if (g.num_players > MPPG_MAX_SEATS) return LobbyStartFail(-1, "Too many seats [%d]", (int)g.num_players);
    EngSafeStrcpy(record.game_name, g.name, sizeof(record.game_name));
    record.num_players = g.num_players;
    if (m_lobby_created) {
        if (!m_host) return LobbyStartFail(-1, "No server");
        record.is_host = 1;
        record.port = m_info.load()->port;
        record.host = m_host;
    } else {
        // A joining player hands over one connection, the one to seat 0, the host's seat.
        if (!g.players[0].peer || !g.players[0].host) return LobbyStartFail(0, "(%s) No peer for player 0", m_log_name);
        record.is_host = 0;
        record.host = g.players[0].host;
        record.client_peer = g.players[0].peer;
        EngSafeStrcpy(record.client_peer_data, "CG_CLIENT_PEER", sizeof(record.client_peer_data));
        MpBaseSetPeerTag(record.client_peer, record.client_peer_data);
    }
    // -1 stands for not found; the check after the loop fails the start if no seat turned out to
    // be ours.
    record.local_player_num = -1;
    for (int i = 0; i < g.num_players; i++) {
        MpSystemLobbyGamePlayer& seat = g.players[i];
        MpSystemConnectedGamePlayer& rp = record.players[i];
        // Seat 0 is the host itself and has no peer, so the host's connections begin at seat 1.
        if (m_lobby_created && i >= 1) {
            if (!seat.peer) return LobbyStartFail(i, "(%s) No peer for player %d", m_log_name, i);
            rp.host = seat.host ? seat.host : m_host.load();
            rp.peer = seat.peer;
            // The tag text lives in the record, not in the seat. For seat 3 it reads
            // "CG_PLAYER_3", which SeatOfTag turns back into 3 during the wait.
            snprintf(rp.peer_data, sizeof(rp.peer_data), "CG_PLAYER_%d", i);
            MpBaseSetPeerTag(rp.peer, rp.peer_data);
        }
        rp.connect_type = seat.connect_type;
        const MpSystemPlayerList* e = GetPlayerFromIDs(seat.table_id, seat.user_id, 1, 0);
        if (!e) return LobbyStartFail(i, "(%s) Cannot find player %d in player list", m_log_name, i);
        if (IsPlayerOurself(seat.table_id, seat.user_id)) {
            record.local_player_num = i;
            // The same sum as for the seats' pids below, so table id 7 gives pid 1007. The cast
            // comes first so that the addition is done in 32 bits.
            record.pid = (EngUInt32)m_table_id + 1000;
            record.user_id = m_info.load()->user_id;
            EngSafeStrcpy(record.name, m_info.load()->name, sizeof(record.name));
            EngSafeStrcpy(record.country, m_info.load()->country, sizeof(record.country));
            record.platform = (EngUInt8)PlatformGetCurrentPlatform(0);
        } else {
            memcpy(rp.net_ip, e->net_ip, sizeof(rp.net_ip));
            rp.net_port = e->net_port;
            memcpy(rp.external_public_ip, e->external_ip, sizeof(rp.external_public_ip));
            memcpy(rp.local_public_ip, e->local_ip, sizeof(rp.local_public_ip));
            memcpy(rp.lan_ip, e->lan_ip, sizeof(rp.lan_ip));
            rp.game_port = e->game_port;
            memcpy(rp.stun_ip, e->stun_ip, sizeof(rp.stun_ip));
            rp.stun_port = e->stun_port;
        }
        rp.pid = (EngUInt32)e->table_id + 1000;
        rp.user_id = e->user_id;
        memcpy(rp.name, e->name, sizeof(rp.name));
        EngSafeStrcpy(rp.country, e->country, sizeof(rp.country));
        rp.level = e->level;
        rp.platform = (EngUInt8)e->platform;
    }
    if (record.local_player_num < 0) return LobbyStartFail(-1, "Did not get local player number");
    MPS_LOBBY_INFO("%s:Lobby > Connected game [%s] setup.", m_log_name, record.game_name);
    // Set only after the checks have passed; from here a second call is turned away with "Already
    // starting a game".
    m_lobby_starting = 1;
    // Joining players and a host alone in the game skip the wait. A failed wait has already gone
    // through LobbyStartFail, so nothing more is reported here.
    if (m_lobby_created && g.num_players > 1 && !LobbyWaitForPlayersReady(&record)) return 0;
    MpSystemConnectedGame* out = m_cb.get_connected_game(1, 0, 0, m_cb.get_connected_game_context);
    if (!out) return LobbyStartFail(-1, "No connected game");
    *out = record;
    // The tags point into the owner's record from now on; the seats give their connections up to it.
    MpSystemConnectedGamePointTags(out);
    // The connections now belong to the game. Clearing them from the seats keeps later lobby
    // clean-up from closing peers that the game is using.
    if (m_lobby_created) {
        for (int i = 1; i < g.num_players; i++) {
            g.players[i].peer = nullptr;
            g.players[i].host = nullptr;
            memset(g.players[i].peer_name, 0, sizeof(g.players[i].peer_name));
        }
        // RemovePeersAfterLogout compares m_host with this pointer and, on a match, forgets the
        // host instead of destroying it.
        m_handed_over_host = m_host;
    } else {
        g.players[0].peer = nullptr;
        g.players[0].host = nullptr;
        memset(g.players[0].peer_name, 0, sizeof(g.players[0].peer_name));
    }
    m_handed_over = 1;
    MPS_LOBBY_INFO("%s:Lobby > Done starting game.", m_log_name);
    // The counterpart of the earlier call, with the first two arguments swapped. It comes after
    // the last write through out and before connection_complete is told.
    m_cb.get_connected_game(0, 1, 0, m_cb.get_connected_game_context);
    if (m_cb.connection_complete) {
        m_cb.connection_complete(m_cb.connection_complete_context);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No connection complete CB", m_log_name);
    }
    PublishShared();
    return 1;
}

// The host sends START_GAME once a second to every seat not yet ready, until each player's network game control
// has sent its first message or 15 s have passed.
char MpSystem::LobbyWaitForPlayersReady(MpSystemConnectedGame* record) {
    // Indexed by seat; entry 0, the host's own, is not used.
    char ready[MPPG_MAX_SEATS] = {};
    const double start = Now();
    // Equal to start, so the first START_GAME goes out on the first pass rather than a second
    // later.
    double next_send = start;
    const int seats = record->num_players;
    for (;;) {
        const double now = Now();
        // Running out of time is logged but returns 1, so the game starts even if some players
        // have not answered. Only a lost host, a stop request, a missing peer, a failed send or a
        // seated player's disconnect returns 0.
        if (now > start + READY_WAIT_SECONDS) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) All players are not ready.", m_log_name);
            return 1;
        }
        if (!record->host) return LobbyStartFail(-1, "(%s) No host anymore.", m_log_name);
        if (m_stop_requested) return LobbyStartFail(-1, "(%s) Stopped while waiting for the players.", m_log_name);
        if (now >= next_send) {
            next_send = now + 1;
            for (int i = 1; i < seats; i++) {
                if (!record->players[i].peer) return LobbyStartFail(i, "Player %d has no peer", i);
                if (!ready[i] && !LobbySendExternalMessageToPeer(record->players[i].peer, MPS_EXT_START_GAME, nullptr, 0)) {
                    return LobbyStartFail(i, "Could not send message to peer %d", i);
                }
            }
        }
        ENetEvent event;
        // A timeout of 0 makes this return at once, and at most one event is handled per pass.
        // This call also does the sending and receiving, so the queued START_GAME messages depend
        // on the loop running.
        if (enet_host_service(record->host, &event, 0) > 0) {
            const char* tag = MpBasePeerTag(event.peer);
            const int seat = SeatOfTag(tag);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // Losing a seated player ends the start. A disconnect from a peer without a valid
                // seat tag, or from a seat outside this game, is only logged.
                if (seat >= 1 && seat < seats) {
                    return LobbyStartFail(seat, "(%s) Got disconnect from player %d while waiting players to be ready.",
                                          m_log_name, seat);
                }
                if (seat >= 0) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Received disconnect for unexpected player %d", m_log_name, seat);
                } else {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "%s > Received disconnect for unknown peer", m_log_name);
                }
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const EngUInt8* b = event.packet->data;
                const size_t n = event.packet->dataLength;
                // The length is tested before the bytes are read, here and in the branches below.
                // A repeated ready message just sets the same flag again.
                if (n >= 2 && b[0] == MPL_EXTERNAL_MESSAGE && b[1] == READY_MESSAGE_ID) {
                    if (seat >= 1 && seat < seats) {
                        ready[seat] = 1;
                    } else {
                        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Received ready message from unexpected player %d",
                                      m_log_name, seat);
                    }
                } else if (n >= 4 && b[0] == MPL_EXTERNAL_MESSAGE && b[1] == MP_GAME_MESSAGE) {
                    MPS_LOBBY_INFO("%s:Lobby > Ignoring mp game message %d as waiting for acks.", m_log_name, (int)b[3]);
                } else if (n >= 2 && b[0] == MPL_EXTERNAL_MESSAGE && (b[1] == 72 || b[1] == 80)) {
                    MPS_LOBBY_INFO("%s:Lobby > Ignoring PMG message as waiting for acks.", m_log_name);
                } else if (n >= 2 && b[0] == MPL_EXTERNAL_MESSAGE && b[1] != MP_GAME_MESSAGE) {
                    MPS_LOBBY_INFO("%s:Lobby > Ignoring external message %s as waiting for acks.", m_log_name,
                                   LobbyGetStringForExtMsgType(b[1]));
                } else if (n >= 1 && b[0] == MPL_PLAYER_LEFT) {
                    MPS_LOBBY_INFO("%s:Lobby > Ignoring player left message as waiting for acks.", m_log_name);
                } else if (n >= 1 && b[0] != MPL_EXTERNAL_MESSAGE) {
                    MPS_LOBBY_INFO("%s:Lobby > Ignoring message %s as waiting for acks.", m_log_name,
                                   MpSystemGetQVServerMessageNumberAsString(b[0]));
                }
                // ENet leaves a received packet to the caller, so it is destroyed whichever branch
                // ran. Messages ignored above are lost, not kept for the game.
                enet_packet_destroy(event.packet);
                // With three seats, ready[1] set and ready[2] clear leaves this false and the loop
                // goes on. Only a received packet can set a flag, so testing here is enough.
                bool all = true;
                for (int i = 1; i < seats; i++) all = all && ready[i];
                if (all) {
                    MPS_LOBBY_INFO("%s:Lobby > All players are ready.", m_log_name);
                    return 1;
                }
            }
        }
        // Keeps the non-blocking loop from using a whole processor core while it waits.
        Sleep(0.01);
    }
}
