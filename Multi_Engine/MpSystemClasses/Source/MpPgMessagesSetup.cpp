// MpPgMessagesSetup.cpp: the control's set-up from a connected game, its seat tags and peer maps, enet time-outs
// and the message layer's life cycle.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpWireBytes.h"
#include "MpPreGameControl.h"

// Takes over a connected game's enet host and peers, ties each seat to its connection by a text
// tag, and closes everything at the end. On the host, player_peer gives a seat's index in
// net_host->peers and player_peer_tags the text that peer must carry; a client has one host_peer
// with host_peer_tag. SetupFromConnectedGame fills these, MessagesUpdatePeerToPlayerMaps then
// compares them with the live peers, and the time-outs are set last. MessagesInitVars drops the
// host pointer without closing it, so MessagesExit has to come first on a control that still holds
// one.
static const char* const MPPG_HOST_TAG = "$C$";

// With exiting set, the mutex is left as it is; the rest of the reset is the same at start and at
// shutdown.
void MpPreGameControl::MessagesInitVars(char exiting) {
    user_message_cb = nullptr;
    message_name_cb = nullptr;
    user_message_context = nullptr;
    if (!exiting && mutex) mutex->SetupIfNeeded(2.0);
    is_host = 0;
    host_player = -1;
    local_player = -1;
    pid = 0;
    // -1 stands for a count not yet known, and it makes the loops that run up to num_players do
    // nothing.
    num_players = -1;
    game_type = 0;
    MessagesInitVarsForSetup();
    net_host = nullptr;
    host_peer = nullptr;
    memset(&host_address, 0, sizeof(host_address));
    memset(player_peer_tags, 0, sizeof(player_peer_tags));
    memset(host_peer_tag, 0, sizeof(host_peer_tag));
    EngSafeStrcpy(probe_peer_tag, "$N$", sizeof(probe_peer_tag));
}

// Clears what belongs to a single game: leaves, disconnections, votes and waiting flags. The host,
// the peers and the seat maps are not reset here, because SetupFromConnectedGame fills player_peer
// before it calls this.
void MpPreGameControl::MessagesInitVarsForSetup() {
    waiting_initial_message = 0;
    next_initial_request = 0;
    game_ended_state = 0;
    memset(player_left, 0, sizeof(player_left));
    // Set one by one, so the result does not depend on MPPG_LEFT_NONE being zero, as a memset
    // would.
    for (int i = 0; i < MPPG_MAX_SEATS; i++) player_left_reason[i] = MPPG_LEFT_NONE;
    local_left_state = 0;
    local_left_reason = MPPG_LEFT_NONE;
    local_left_time = 0;
    last_left_player = -1;
    last_left_time = 0;
    local_disconnected = 0;
    local_disconnect_time = 0;
    next_reconnect_attempt = 0;
    players_disconnected = 0;
    memset(player_disconnect_time, 0, sizeof(player_disconnect_time));
    memset(player_lost_in_host_change, 0, sizeof(player_lost_in_host_change));
    local_lost_in_host_change = 0;
    probe_seat = -1;
    gave_up_host_alone = 0;
    take_over_wait = 0;
    memset(player_reconnect_check, 0, sizeof(player_reconnect_check));
    VotesInitVars();
    SupervisionInitVars();
}

// Seat 0 gets the tag #A#, seat 1 #B#, and so on. num_players must be set before the call: seats
// beyond it keep an empty tag, and with -1 no seat gets one.
void MpPreGameControl::MessagesInitPlayerDatas() {
    memset(player_peer_tags, 0, sizeof(player_peer_tags));
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        snprintf(player_peer_tags[i], sizeof(player_peer_tags[i]), "#%c#", 'A' + i);
    }
}

// Sets the peers' tags from the texts held in the record. Seat 0 is passed over because it is the
// host's own seat, and is_host in the loop condition ends the loop at once for a client.
void MpSystemConnectedGamePointTags(MpSystemConnectedGame* game) {
    if (game->client_peer) MpBaseSetPeerTag(game->client_peer, game->client_peer_data);
    for (int i = 1; game->is_host && i < game->num_players && i < MPPG_MAX_SEATS; i++) {
        if (game->players[i].peer) MpBaseSetPeerTag(game->players[i].peer, game->players[i].peer_data);
    }
}

// Drops the record's pointers without closing anything. Once a control has taken the host over,
// this keeps a later MpSystemConnectedGameRelease on the same record from closing it: that call
// finds a null host and does no network work.
void MpSystemConnectedGameForget(MpSystemConnectedGame* game) {
    if (!game) return;
    game->host = nullptr;
    game->client_peer = nullptr;
    // Goes over the whole table rather than up to num_players, so no old pointer is left behind
    // whatever the count says.
    for (int i = 0; i < MPPG_MAX_SEATS; i++) {
        game->players[i].host = nullptr;
        game->players[i].peer = nullptr;
    }
}

// Ends a record that still owns its connections: the peers are disconnected first, then the host
// is closed, then the pointers are dropped. The peers live in the host's own array, so they cannot
// be handled after it is closed.
void MpSystemConnectedGameRelease(MpSystemConnectedGame* game) {
    if (!game) return;
    ENetHost* host = game->host;
    if (host) {
        // The number sent with a disconnection is the seat plus 2000, so seat 3 gives 2003.
        // MessagesExit builds it the same way.
        const EngUInt32 leaving = (EngUInt32)(game->local_player_num + 2000);
        if (game->client_peer && game->client_peer->host == host &&
            game->client_peer->state != ENET_PEER_STATE_DISCONNECTED) {
            MpBaseDisconnectPeerFromHost(host, game->client_peer, leaving, 500, 0);
        }
        for (int i = 1; game->is_host && i < game->num_players && i < MPPG_MAX_SEATS; i++) {
            ENetPeer* peer = game->players[i].peer;
            // A peer that belongs to another host or is already disconnected gets no second
            // disconnection.
            if (peer && peer->host == host && peer->state != ENET_PEER_STATE_DISCONNECTED) {
                MpBaseDisconnectPeerFromHost(host, peer, leaving, 500, 0);
            }
        }
        MpBaseCloseHost(host);
    }
    MpSystemConnectedGameForget(game);
}

// Follows the same order as the record's release, but finds the peers through player_peer on the
// host and through host_peer on a client. With no net_host it just clears the pointers, so a
// second call does no harm.
void MpPreGameControl::MessagesExit() {
    if (net_host) {
        if (is_host) {
            for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
                const int index = player_peer[i];
                // -1 marks a seat without a connection, such as the host's own, and must not be
                // used as an index.
                if (index < 0 || index >= (int)net_host->peerCount) continue;
                ENetPeer* peer = &net_host->peers[index];
                if (peer->state == ENET_PEER_STATE_DISCONNECTED) continue;
                MpBaseDisconnectPeerFromHost(net_host, peer, (EngUInt32)(local_player + 2000), 1000, debug_info);
            }
        }
        if (host_peer) MpBaseDisconnectPeerFromHost(net_host, host_peer, (EngUInt32)(local_player + 2000), 1000, debug_info);
        MpBaseCloseHost(net_host);
    }
    host_peer = nullptr;
    net_host = nullptr;
}

// Checks the record first and takes it over afterwards. A return of 0 before the locked block
// leaves the connections with the record, which the caller must still release; a return of 0 after
// it means they belong to this control and MessagesExit has to close them.
char MpPreGameControl::SetupFromConnectedGame(char type, MpSystemConnectedGame* record, void (*done)(char, void*),
                                              void* done_context, char debug, char chat_debug) {
    if (!record) {
        NoteError(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    if (type == 0) {
        NoteError(__PRETTY_FUNCTION__, "Bad game type %d.", (int)type);
        return 0;
    }
    setup_done_cb = done;
    setup_done_context = done_context;
    const int lp = record->local_player_num;
    // The host sits in seat 0 and a client in seat 1 or higher, so a host with seat 2 and a client
    // with seat 0 are both refused.
    if (lp < 0 || lp >= MPPG_MAX_SEATS || (record->is_host && lp != 0) || (!record->is_host && lp < 1)) {
        NoteError(__PRETTY_FUNCTION__, "Bad local player num %d", lp);
        return 0;
    }
    // Done before the name is tested or printed with %s, both of which need an ending zero inside
    // the buffer.
    MpWireTerminateText(record->name, sizeof(record->name));
    if (record->pid <= 1000 || record->user_id == 0 || !record->name[0]) {
        NoteError(__PRETTY_FUNCTION__, "Bad local player (pid: %u, uid: %d, name: %s)", record->pid, (int)record->user_id,
                  record->name);
        return 0;
    }
    // Tested for the host alone: a client learns the number of players from the host's initial
    // message.
    if (record->is_host && (record->num_players < 1 || record->num_players > MPPG_MAX_SEATS)) {
        NoteError(__PRETTY_FUNCTION__, "Bad num players: %d", (int)record->num_players);
        return 0;
    }
    ENetHost* host = record->host;
    if (!host) {
        NoteError(__PRETTY_FUNCTION__, "No host");
        return 0;
    }
    if (record->is_host) {
        if (!host->peers) {
            NoteError(__PRETTY_FUNCTION__, "Host not ok.");
            return 0;
        }
        // -1 means no peer found yet. The check after the scan relies on it, and seat 0 keeps it
        // for good.
        for (int i = 0; i < MPPG_MAX_SEATS; i++) player_peer[i] = -1;
        for (size_t p = 0; p < host->peerCount; p++) {
            ENetPeer* peer = &host->peers[p];
            const char* tag = MpBasePeerTag(peer);
            if (peer->state != ENET_PEER_STATE_CONNECTED || peer->host != host || !tag) continue;
            if (!strcmp(tag, "MPS_QVS_PEER")) continue;
            if (strncmp(tag, "CG_PLAYER_", 10) != 0) {
                Info(1, "Peer %d has unexpected peer data [%s].", (int)p, tag);
                continue;
            }
            // The whole tag is compared with each seat's text, so CG_PLAYER_10 is not taken for
            // seat 1, as a comparison of the beginning alone would allow.
            for (int k = 1; k < record->num_players; k++) {
                char want[32];
                snprintf(want, sizeof(want), "CG_PLAYER_%d", k);
                if (!strcmp(tag, want)) player_peer[k] = (EngInt16)p;
            }
        }
        // Each seat but the host's must have a connected peer; a single gap stops the set-up.
        for (int k = 1; k < record->num_players; k++) {
            if (player_peer[k] < 0) {
                NoteError(__PRETTY_FUNCTION__, "Peer %d has no map.", k);
                return 0;
            }
        }
    } else {
        for (int i = 0; i < MPPG_MAX_SEATS; i++) player_peer[i] = (EngInt16)i;
        const char* tag = MpBasePeerTag(record->client_peer);
        if (!record->client_peer) {
            NoteError(__PRETTY_FUNCTION__, "Warning: No client peer.");
        } else if (!tag) {
            NoteError(__PRETTY_FUNCTION__, "Warning: Client peer has no data.");
        } else if (strcmp(tag, "CG_CLIENT_PEER") != 0) {
            // An odd tag on a client is just a warning, since the control writes its own tag over
            // it below. A missing peer is what stops the set-up.
            NoteError(__PRETTY_FUNCTION__, "Warning: Client peer has unknown peer data [%s].", tag);
        }
        if (!record->client_peer) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
            return 0;
        }
    }
    // The last check before the hand-over, so a refusal here still leaves the host with the
    // record.
    if (!callbacks.init_and_start_screen) {
        NoteError(__PRETTY_FUNCTION__, "No init CB setup.");
        return 0;
    }
    {
        EngMutexHold hold(mutex);
        MessagesInitVarsForSetup();
        user_message_cb = nullptr;
        message_name_cb = nullptr;
        user_message_context = nullptr;
        local_player = (EngInt16)lp;
        pid = record->pid;
        // The connections are this control's from here on, whatever follows: the record names them no more.
        net_host = host;
        game_port = host->address.port;
        if (record->is_host) {
            is_host = 1;
            host_player = 0;
            num_players = (EngInt16)record->num_players;
            // Needs num_players from the line above, because it builds tags for that many seats.
            MessagesInitPlayerDatas();
            for (int k = 0; k < num_players; k++) {
                player_extra[k].rating = player_extra[k].prev_rating = record->players[k].level;
                memset(&player_extra[k].address, 0, sizeof(player_extra[k].address));
                // Seat 0 has no peer, so it gets no tag here and its address stays all zero.
                if (player_peer[k] >= 0) {
                    ENetPeer* peer = &host->peers[player_peer[k]];
                    MpBaseSetPeerTag(peer, player_peer_tags[k]);
                    player_extra[k].address = peer->address;
                }
            }
            memset(&host_address, 0, sizeof(host_address));
        } else {
            is_host = 0;
            host_player = 0;
            // Stays unknown until MPPG_INITIAL_MSG_C brings the count.
            num_players = -1;
            host_peer = record->client_peer;
            EngSafeStrcpy(host_peer_tag, MPPG_HOST_TAG, sizeof(host_peer_tag));
            MpBaseSetPeerTag(host_peer, host_peer_tag);
            host_address = host_peer->address;
            // A client keeps the port of the host it talks to, in place of its own port stored
            // above.
            game_port = host_peer->address.port;
        }
        MpSystemConnectedGameForget(record);
    }
    if (!MessagesUpdatePeerToPlayerMaps()) return 0;
    MessagesSetPeerTimeoutTimes(1);
    game_type = (EngUInt8)type;
    ControlResetVarsForNewGame();
    // Set after MessagesInitVarsForSetup, which clears it. While it is 1, MessagesTick goes on
    // asking.
    if (host_peer) waiting_initial_message = 1;
    Info(chat_debug, "MPPG> Chat logging on.");
    if (!is_host) {
        if (!MessagesSendMessageToServer(MPPG_WANT_INITIAL_MSG_S, nullptr, 0, 0)) {
            NoteError(__PRETTY_FUNCTION__, "Could not send initial message to server.");
            LocalPlayerLeft(MPPG_LEFT_SETUP_ERROR);
            return 0;
        }
        // The first request has just gone out, so MessagesTick may repeat it one second from now
        // at the earliest.
        next_initial_request = eng_main_current_time + 1;
    }
    callbacks.init_and_start_screen(this, callbacks_context);
    Info(debug, "MPPG> Player: %d,   PID: %d,  Hosting: %d.", (int)local_player, (int)pid, (int)is_host);
    Info(debug, "MPPG> Waiting for initial messages from server...");
    return 1;
}

// Compares the maps with the live peers and changes no index. A peer with a foreign tag has that
// tag cleared. The host goes on after a failure, so one call logs the trouble of all seats.
char MpPreGameControl::MessagesUpdatePeerToPlayerMaps() {
    EngMutexHold hold(mutex);
    if (!is_host) {
        if (!host_peer) {
            // A client that knows it is disconnected is expected to have no peer, so this counts
            // as fine.
            if (local_disconnected) return 1;
            NoteError(__PRETTY_FUNCTION__, "No client.");
            return 0;
        }
        const char* tag = MpBasePeerTag(host_peer);
        if (!tag) {
            NoteError(__PRETTY_FUNCTION__, "No client data.");
            return 0;
        }
        if (strcmp(tag, host_peer_tag) != 0) {
            NoteError(__PRETTY_FUNCTION__, "Client data is [%s] not [%s].", tag, host_peer_tag);
            MpBaseSetPeerTag(host_peer, nullptr);
            return 0;
        }
        return 1;
    }
    if (!net_host) {
        NoteError(__PRETTY_FUNCTION__, "No host.");
        return 0;
    }
    char ok = 1;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (player_left[i] || i == host_player) continue;
        const int index = player_peer[i];
        // A seat with a disconnect time is known to be away: a bad index, a missing tag or a
        // closed peer is then tolerated, but a wrong tag still fails.
        const char marked = player_disconnect_time[i] > 0;
        if (index < 0 || index >= (int)net_host->peerCount) {
            if (marked) {
                Info(debug_messages, "MPPG> Bad peer to player map %d for disconnected player %d (maps)", index, i);
            } else {
                NoteError(__PRETTY_FUNCTION__, "Bad peer to player map %d for player %d", index, i);
                ok = 0;
            }
            continue;
        }
        ENetPeer* peer = &net_host->peers[index];
        const char* tag = MpBasePeerTag(peer);
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
            if (!tag) {
                if (!marked) {
                    NoteError(__PRETTY_FUNCTION__, "Peer %d has no data.", index);
                    ok = 0;
                }
            } else if (strcmp(tag, player_peer_tags[i]) != 0) {
                NoteError(__PRETTY_FUNCTION__, "Peer %d data is [%s] not [%s].", index, tag, player_peer_tags[i]);
                MpBaseSetPeerTag(peer, nullptr);
                ok = 0;
            }
        } else if (index > 0 && !marked) {
            NoteError(__PRETTY_FUNCTION__, "Peer [%d] is disconnected.", index);
            ok = 0;
        }
    }
    return ok;
}

// Tells the host whether a peer carries the tag of the given seat. A wrong tag is cleared under
// the mutex, so the same peer then fails for having no data.
char MpPreGameControl::MessagesIsPeerDataOk(char seat, ENetPeer* peer) {
    if (!is_host) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!net_host) {
        NoteError(__PRETTY_FUNCTION__, "No host.");
        return 0;
    }
    if (!peer) {
        NoteError(__PRETTY_FUNCTION__, "No peer.");
        return 0;
    }
    // SeatOk comes first because the tests after it, and the tag comparison below, use seat as an
    // index.
    if (!SeatOk(seat) || player_peer[(int)seat] < 0 || player_peer[(int)seat] >= (int)net_host->peerCount) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d (%d).", (int)seat, (int)num_players);
        return 0;
    }
    if (seat == host_player) return 1;
    const char* tag = MpBasePeerTag(peer);
    if (!tag) {
        NoteError(__PRETTY_FUNCTION__, "Peer %d has no data.", player_peer[(int)seat]);
        return 0;
    }
    if (strcmp(tag, player_peer_tags[(int)seat]) != 0) {
        NoteError(__PRETTY_FUNCTION__, "Peer %d (%d) has data [%s] not [%s].", player_peer[(int)seat], (int)seat, tag,
                  player_peer_tags[(int)seat]);
        EngMutexHold hold(mutex);
        MpBaseSetPeerTag(peer, nullptr);
        return 0;
    }
    return 1;
}

// Gives enet the time-outs for each live connection: 0 keeps its default limit, 10000 and 30000
// are the shortest and longest wait in milliseconds. long_deadline matters for a client alone, as
// the host's branch never reads it.
void MpPreGameControl::MessagesSetPeerTimeoutTimes(char long_deadline) {
    if (!is_host) {
        if (host_peer) enet_peer_timeout(host_peer, 0, 10000, 30000);
        // At set-up the host has 25 s to be heard; after a reconnection 6 s.
        ping_deadline = eng_main_current_time + (long_deadline ? 25.0 : 6.0);
        return;
    }
    if (!net_host) return;
    for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
        if (player_left[i] || i == host_player) continue;
        const int index = player_peer[i];
        if (index < 0 || index >= (int)net_host->peerCount) {
            Info(debug_messages, "MPPG> Bad peer to player map %d for player %d (times)", index, i);
            continue;
        }
        ENetPeer* peer = &net_host->peers[index];
        // A slot whose tag does not match the seat keeps the times it had.
        if (MessagesIsPeerDataOk((char)i, peer)) enet_peer_timeout(peer, 0, 10000, 30000);
    }
}
