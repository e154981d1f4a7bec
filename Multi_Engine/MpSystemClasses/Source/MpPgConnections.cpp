// MpPgConnections.cpp: connections of a running network game: enet's connect and disconnect events, lost and
// regained seats, a player's reconnection to the host, leaving, and the recovery that moves the host.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"
#include "MpPreGameControl.h"

void MpPreGameControl::MessagesAPlayerHasBeenDisconnected(char seat, ENetPeer* peer) {
    if (!is_host) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (!SeatOk(seat)) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)seat);
        return;
    }
    if (seat == host_player) {
        NoteError(__PRETTY_FUNCTION__, "Should not be called for server (%d).", (int)seat);
        return;
    }
    const int s = seat;
    const double now = eng_main_current_time;
    if (player_left[s]) {
        Info(debug_messages, "MPPG> Ignoring disconnect as player %d has left.", s);
        player_last_message[s] = 0;
        player_disconnect_time[s] = 0;
        return;
    }
    if (player_disconnect_time[s] > 0) {
        // The next ping starts the count again, now with the short silence.
        Info(debug_messages, "MPPG> Player %d has been disconnected already.", s);
        player_last_message[s] = 0;
        return;
    }
    char remap = 0;
    {
        EngMutexHold hold(mutex);
        if (peer && MpBasePeerTag(peer)) {
            // The connection itself is gone, whoever is to blame.
            Info(debug_messages, "MPPG> Removing data for disconnected peer [hpn:%d].", PeerIndex(peer));
            MpBaseSetPeerTag(peer, nullptr);
            remap = 1;
        }
    }
    if (remap) MessagesUpdatePeerToPlayerMaps();
    // A machine that still hears another of its players is online: the seat's own link is lost.
    if (!no_internet && HearsAnotherSeat(s)) {
        MarkPlayerDisconnected(s, now);
        return;
    }
    // Otherwise the loss may be this machine's own: it waits for the Internet test's verdict, read on later
    // frames (SupervisionLostSeats); meanwhile the seat's count starts again, so that misses while this machine
    // may be offline do not count against the seat.
    if (no_internet) Info(debug_messages, "MPPG> Ignoring disconnect of player %d as server has no internet access.", s);
    {
        EngMutexHold hold(mutex);
        player_last_message[s] = 0;
        player_missed_pings[s] = 0;
        player_reconnect_check[s] = 0;
        loss_pending[s] = 1;
    }
    if (!no_internet) SupervisionLostSeats(now);
}

// The host: a seat's connection is lost (not this machine's): the reconnect watch starts and the others are told.
void MpPreGameControl::MarkPlayerDisconnected(int s, double now) {
    Info(debug_messages, "MPPG> Player %d has been disconnected.", s);
    {
        EngMutexHold hold(mutex);
        loss_pending[s] = 0;
        players_disconnected = 1;
        if (player_disconnect_time[s] <= 0) player_disconnect_time[s] = now;
        if (player_reconnect_check[s] <= 0) player_reconnect_check[s] = now + MPPG_RECONNECT_SECONDS;
        player_last_message[s] = 0;
        player_reconnect_time[s] = 0;
        player_next_ping[s] = now + 1;
    }
    ClearPlayerSuspendedFlagIfSet((char)s);
    if (players[s].status) {
        char text[96];
        snprintf(text, sizeof(text), "Trying to connect to %s...", players[s].name);
        SendChatTextToAllPlayers(1, -1, -1, text);
    }
}

void MpPreGameControl::MessagesPlayerHasBeenReconnected(char seat) {
    if (!is_host || !SeatOk(seat)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    {
        EngMutexHold hold(mutex);
        player_reconnect_time[(int)seat] = eng_main_current_time;
        player_lost_in_host_change[(int)seat] = 0;
        if (player_disconnect_time[(int)seat] <= 0) {
            Info(debug_messages, "MPPG> Player %d has been reconnected already.", (int)seat);
            return;
        }
        player_last_message[(int)seat] = 0;
        player_disconnect_time[(int)seat] = 0;
        player_reconnect_check[(int)seat] = 0;
        loss_pending[(int)seat] = 0;
        players_disconnected = 0;
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (!player_left[i] && player_disconnect_time[i] > 0) players_disconnected = 1;
        }
    }
    ClearPlayerSuspendedFlagIfSet(seat);
    Info(debug_messages, "MPPG> Player %d is connected again.", (int)seat);
    if (players[(int)seat].status) {
        char text[96];
        snprintf(text, sizeof(text), "Connected to %s.", players[(int)seat].name);
        SendChatTextToAllPlayers(1, -1, -1, text);
    }
}

void MpPreGameControl::MessagesLocalPlayerWasDisconnected(char from_service_error) {
    if (is_host) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (local_left_state) {
        Info(debug_messages, "MPPG> Ignoring local player disconnected as we have left.");
        return;
    }
    if (local_disconnected) {
        Info(debug_messages, "MPPG> Local player (%d) already disconnected.", (int)local_player);
        return;
    }
    if (no_internet) {
        // The fault is taken to be this machine's: it knocks at the host until it is back online, and only its
        // time online counts toward giving the host up.
        Info(debug_messages, "MPPG> Local player disconnected while without internet access.");
        LocalPlayerLostTheHost(eng_main_current_time);
        return;
    }
    // Whose fault the loss is waits for the Internet test's verdict, read on later frames (SupervisionLocalLoss).
    local_loss_pending = 1;
    local_loss_service_error = (EngUInt8)from_service_error;
    SupervisionLocalLoss(eng_main_current_time);
}

// A player's machine has lost the host, and not through its own fault: it reconnects.
void MpPreGameControl::LocalPlayerLostTheHost(double now) {
    {
        EngMutexHold hold(mutex);
        if (host_peer) MpBaseSetPeerTag(host_peer, nullptr);
        host_peer = nullptr;
        local_disconnected = 1;
        local_disconnect_time = now;
        next_reconnect_attempt = now + MPPG_RECONNECT_SECONDS;
    }
    MessagesUpdatePeerToPlayerMaps();
    Info(debug_messages, "MPPG> Local player (%d) disconnected (f:%d).", (int)local_player, (int)local_loss_service_error);
}

// A player's machine keeps one connection attempt to the host at a time: an earlier one still unanswered is
// dropped, so that the host cannot take the seat's connection to be one the player gave up.
void MpPreGameControl::DropUnansweredReconnects(char say) {
    for (size_t i = 0; net_host && i < net_host->peerCount; i++) {
        ENetPeer* peer = &net_host->peers[i];
        const char* tag = MpBasePeerTag(peer);
        if ((tag != host_peer_tag && tag != probe_peer_tag) || peer->state == ENET_PEER_STATE_CONNECTED ||
            peer->state == ENET_PEER_STATE_DISCONNECTED) {
            continue;
        }
        Info(debug_messages && say && tag == host_peer_tag, "MPPG> Dropping an unanswered reconnect (peer:%d).", (int)i);
        MpBaseSetPeerTag(peer, nullptr);
        enet_peer_reset(peer);
    }
}

void MpPreGameControl::HandleConnectEvent(ENetPeer* peer, EngUInt32 data) {
    if (!is_host) {
        const char* tag = MpBasePeerTag(peer);
        if (tag && tag == probe_peer_tag) {
            FoundNextSeatHosting(peer);
            return;
        }
        if (!tag || strcmp(tag, "$C$") != 0) return;
        Info(debug_messages, "MPPG> Got a reconnect for our local player (%d).", (int)local_player);
        HeardFrom(host_player, eng_main_current_time);
        {
            EngMutexHold hold(mutex);
            if (host_peer && host_peer != peer) MpBaseSetPeerTag(host_peer, nullptr);
            host_peer = peer;
            local_disconnected = 0;
            local_disconnect_time = 0;
            next_reconnect_attempt = 0;
            local_lost_in_host_change = 0;
        }
        MessagesUpdatePeerToPlayerMaps();
        MessagesSetPeerTimeoutTimes(0);
        return;
    }
    // A seat is given back only to a connection that names it (3000 + seat) and comes from the address that seat
    // had; the address alone or the code alone would let a stranger take a disconnected seat. The port is not
    // compared: a player's machine reconnects from a new socket after the host moved.
    int seat = -1;
    if (data >= MPPG_CONNECT_RECONNECT && data < (EngUInt32)(MPPG_CONNECT_RECONNECT + num_players)) {
        seat = (int)(data - MPPG_CONNECT_RECONNECT);
        Info(debug_messages, "MPPG> Got re-connect for player %d (peer:%d).", seat, PeerIndex(peer));
        const EngUInt32 had = SeatAddressHost(seat);
        if (!had || had != peer->address.host) {
            NoteError(__PRETTY_FUNCTION__, "Re-connect for player %d from another address refused.", seat);
            seat = -1;
        }
    }
    if (seat >= 0 && seat != local_player && player_left[seat]) {
        // A seat given up while its machine was away: that machine is told it has left, or it would go on alone.
        TellLeftSeatItHasLeft(peer, seat);
        return;
    }
    if (seat < 0 || seat == local_player) {
        char ip[64] = "";
        enet_address_get_host_ip(&peer->address, ip, sizeof(ip));
        Info(1, "MPPG> Unexpected connect from (IP %s:%u, data: %u).", ip, (unsigned)peer->address.port, data);
        return;
    }
    if (player_disconnect_time[seat] <= 0) Info(debug_messages, "MPPG> Player %d was not disconnected.", seat);
    const int index = PeerIndex(peer);
    if (index < 0) {
        Info(debug_messages, "MPPG> Could not find peer at host.");
        return;
    }
    HeardFrom(seat, eng_main_current_time);
    {
        EngMutexHold hold(mutex);
        const int old = player_peer[seat];
        if (old != index && old >= 0 && net_host && old < (int)net_host->peerCount) {
            MpBaseSetPeerTag(&net_host->peers[old], nullptr);
        }
        player_peer[seat] = (EngInt16)index;
        MpBaseSetPeerTag(peer, player_peer_tags[seat]);
        for (int i = 0; i < num_players && i < MPPG_MAX_SEATS; i++) {
            if (i != seat && player_peer[i] == index) {
                NoteError(__PRETTY_FUNCTION__, "Player %d also had peer of %d.", i, index);
                player_peer[i] = -1;
            }
        }
        player_extra[seat].address = peer->address;
    }
    MessagesUpdatePeerToPlayerMaps();
    MessagesSetPeerTimeoutTimes(0);
    MessagesPlayerHasBeenReconnected((char)seat);
}

// A player's machine reached the seat that hosts once the host has gone: it hosts, so the host has gone and this
// machine missed its leave. The seat is taken for the host at once, on the connection just made; the old host's
// seat has left, as when the host is given up, and is taken over.
void MpPreGameControl::FoundNextSeatHosting(ENetPeer* peer) {
    const int next = probe_seat;
    const int old_host = host_player;
    MpBaseSetPeerTag(peer, nullptr);
    if (local_left_state || !local_disconnected || !SeatOk(next) || next == local_player || player_left[next] ||
        !SeatOk(old_host) || next <= old_host) {
        // The host came back first (or the game moved on meanwhile): the connection is not needed.
        Info(debug_messages, "MPPG> Not taking player %d for the host.", next);
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    const double now = eng_main_current_time;
    Info(debug_info, "MPPG> Player %d hosts: the host (player %d) has gone.", next, old_host);
    DropUnansweredReconnects(1);
    {
        EngMutexHold hold(mutex);
        player_left[old_host] = 1;
        player_left_reason[old_host] = MPPG_LEFT_DISCONNECTED;
        host_player = next;
        host_address.host = players[next].address_host;
        host_address.port = game_port;
        EngSafeStrcpy(host_peer_tag, "$C$", sizeof(host_peer_tag));
        if (host_peer && host_peer != peer) MpBaseSetPeerTag(host_peer, nullptr);
        host_peer = peer;
        MpBaseSetPeerTag(peer, host_peer_tag);
        local_disconnected = 0;
        local_disconnect_time = 0;
        next_reconnect_attempt = 0;
        local_lost_in_host_change = 0;
        probe_seat = -1;
    }
    HeardFrom(next, now);
    ClearPlayerSuspendedFlagIfSet((char)old_host);
    MessagesUpdatePeerToPlayerMaps();
    MessagesSetPeerTimeoutTimes(0);
    // The old host's seat goes as a departed host's does (its chat line, its take-over); the host is already moved.
    RecoverFromPlayerLeft((char)old_host, MPPG_LEFT_DISCONNECTED);
    DoUpdateButtons();
}

void MpPreGameControl::HandleDisconnectEvent(ENetPeer* peer, EngUInt32 data) {
    const char* tag = MpBasePeerTag(peer);
    if (tag && tag == probe_peer_tag) {
        // A knock at the next seat that came to nothing.
        MpBaseSetPeerTag(peer, nullptr);
        return;
    }
    Info(debug_messages, "MPPG> Received Disconnect [%u] <%s>", data, tag ? tag : "");
    int seat = -1;
    if (data >= MPPG_DISCONNECT_END_GAME && data < MPPG_DISCONNECT_END_GAME + MPPG_MAX_SEATS) {
        seat = (int)(data - MPPG_DISCONNECT_END_GAME);
    } else if (data >= MPPG_DISCONNECT_STALE && data < MPPG_DISCONNECT_STALE + MPPG_MAX_SEATS) {
        seat = (int)(data - MPPG_DISCONNECT_STALE);
    } else if (data >= MPPG_DISCONNECT_WRONG_PEER && data < MPPG_DISCONNECT_WRONG_PEER + MPPG_MAX_SEATS) {
        seat = (int)(data - MPPG_DISCONNECT_WRONG_PEER);
    } else if (tag) {
        seat = GetPlayerNumberFromPeerData(tag, 1, 0);
    }
    const char host_side_peer = tag && host_peer == peer;
    if (local_left_state) {
        Info(debug_messages, "MPPG> Ignoring disconnect as we have left.");
        return;
    }
    if (seat == local_player || host_side_peer) {
        if (is_host) {
            Info(1, "Local player disconnected but is host.");
        } else if (peer == host_peer) {
            MessagesLocalPlayerWasDisconnected(0);
        }
        return;
    }
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        Info(1, "Unexpected disconnect [%u,%d].", data, seat);
        return;
    }
    Info(debug_messages, "MPPG> Player %d disconnected.", seat);
    if (is_host) {
        if (seat == host_player) {
            MpBaseSetPeerTag(peer, nullptr);
            MessagesUpdatePeerToPlayerMaps();
            Info(debug_messages, "MPPG> Got disconnect for server player %d.", seat);
        } else {
            MessagesAPlayerHasBeenDisconnected((char)seat, peer);
        }
    } else if (seat == host_player) {
        Info(debug_messages, "MPPG> Server has been disconnected.");
    } else {
        NoteError(__PRETTY_FUNCTION__, "Got disconnect for player %d but server: %d (%d).", seat, host_player,
                  (int)is_host);
    }
}

// The address a seat's machine last had as the host saw it: from its own connection, else from its details.
EngUInt32 MpPreGameControl::SeatAddressHost(int seat) const {
    if (!SeatOk(seat)) return 0;
    if (player_extra[seat].address.host) return player_extra[seat].address.host;
    return players[seat].address_host;
}

char MpPreGameControl::ServerGotPlayerLeftMessage(ENetPeer* peer, char sender, const void* data, EngUInt32 length) {
    int8_t b[2];
    if (!MpPgSmallDecode(data, length, 2, b)) {
        NoteError(__PRETTY_FUNCTION__, "Bad length (pl).");
        return 0;
    }
    if (!is_host) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (!SeatOk(b[0])) {
        NoteError(__PRETTY_FUNCTION__, "Bad pnum %d.", (int)b[0]);
        return 0;
    }
    if (!MpPgLeftReasonOk(b[1])) {
        NoteError(__PRETTY_FUNCTION__, "Bad reason %d (pl).", (int)b[1]);
        return 0;
    }
    if (!SenderSpeaksFor(peer, sender, b[0], "Leave")) return 0;
    Info(debug_messages, "Server> Sending player left message [p:%d, r:%d] to all players...", (int)b[0], (int)b[1]);
    return MessagesSendMessageFromServerToAllPlayers(MPPG_PLAYER_LEFT_C, b, 2);
}

void MpPreGameControl::LocalPlayerLeft(MpPgPlayerLeftReason reason) {
    if (!IsSetup()) return;
    if (local_left_state) {
        Info(debug_info, "MPPG> Ignoring local player left (reason:%d) as have already (reason:%d).", (int)reason,
             (int)local_left_reason);
        return;
    }
    Info(debug_info, "MPPG> Local player left (reason:%d).", (int)reason);
    {
        EngMutexHold hold(mutex);
        local_left_state = 1;
        local_left_reason = reason;
        local_left_time = 0;
    }
    PlayerLeft((char)local_player, reason, 0);
}

void MpPreGameControl::PlayerLeft(char seat, MpPgPlayerLeftReason reason, char from_message) {
    if (!IsSetup()) return;
    if (seat < 0 || seat >= MPPG_MAX_SEATS) {
        NoteError(__PRETTY_FUNCTION__, "Bad parameters.");
        return;
    }
    if (seat == local_player && !from_message) {
        Info(debug_info, "MPPG> Player left is local (r:%d, im:%d) so returning to screens.", (int)reason, (int)from_message);
        if (callbacks.return_to_screen) callbacks.return_to_screen(this, callbacks_context);
    }
    if (player_left[(int)seat]) {
        Info(debug_info, "MPPG> Ignoring player %d left (r:%d, im:%d) as have already (r:%d).", (int)seat, (int)reason,
             (int)from_message, (int)player_left_reason[(int)seat]);
        return;
    }
    Info(debug_info, "MPPG> Player %d left (r:%d, im:%d).", (int)seat, (int)reason, (int)from_message);
    if (!from_message) {
        const int8_t b[2] = {(int8_t)seat, (int8_t)reason};
        int wait = 0;
        if (is_host && seat == host_player) {
            Info(debug_messages, "MPPG> Sending player (host) left message to all clients (p:%d, r:%d).", (int)seat,
                 (int)reason);
            MessagesSendMessageFromServerToAllPlayers(MPPG_PLAYER_LEFT_C, b, 2);
            wait = 2;
        } else if (!is_host && seat == host_player) {
            IncomingMessageForClient(nullptr, (char)local_player, MPPG_PLAYER_LEFT_C, b, 2);
        } else {
            if (!MessagesSendMessageToServer(MPPG_PLAYER_LEFT_S, b, 2, 0)) {
                NoteError(__PRETTY_FUNCTION__, "Client could not send player left message to server. Processing it locally.");
                IncomingMessageForClient(nullptr, (char)local_player, MPPG_PLAYER_LEFT_C, b, 2);
            }
            if (seat == local_player) wait = 1;
        }
        // Keep the game alive long enough for the notice to get out.
        if (wait && IsAnotherPlayerPresent()) KeepRunningForNotice(2.0 * wait);
        return;
    }
    {
        EngMutexHold hold(mutex);
        player_left[(int)seat] = 1;
        player_left_reason[(int)seat] = reason;
    }
    ClearPlayerSuspendedFlagIfSet(seat);
    if (seat == local_player && reason == MPPG_LEFT_AGREEMENT) {
        Info(debug_info, "MPPG> Local player has left [r:%d].", (int)reason);
        return;
    }
    if (seat == local_player && !local_left_state) {
        // The host gave this machine's seat up while it was away: the player is out of the game and is told why.
        Info(debug_info, "MPPG> The host has given our seat up [r:%d].", (int)reason);
        {
            EngMutexHold hold(mutex);
            local_left_state = 1;
            local_left_reason = reason;
            local_left_time = 0;
        }
        if (callbacks.return_to_screen) callbacks.return_to_screen(this, callbacks_context);
        return;
    }
    if (seat != local_player && last_internet_loss > 0 && eng_main_current_time - last_internet_loss < 150) {
        // This machine lost the Internet lately: it was more likely the cause, so it quits rather than recover.
        Info(debug_info, "MPPG> Local player lost internet recently so making local quit.");
        LocalPlayerLeft(MPPG_LEFT_PROGRAM_QUIT);
    } else if (seat != local_player) {
        RecoverFromPlayerLeft(seat, reason);
    }
    buttons_update_requested = 1;
}

char MpPreGameControl::RecoverFromPlayerLeft(char seat, MpPgPlayerLeftReason reason) {
    const double now = eng_main_current_time;
    if (last_left_time > 0 && last_left_player != seat && now < last_left_time + 30) {
        Info(debug_info, "MPPG> Another player left recently - not recovering (%d,%d).", (int)last_left_player, (int)seat);
        LocalPlayerLeft(MPPG_LEFT_DISCONNECTED);
        return 0;
    }
    if (!is_host && seat == host_player) {
        const int next = NextHostCandidate();
        for (int candidate = host_player + 1; candidate < num_players && candidate < MPPG_MAX_SEATS; candidate++) {
            if (candidate == next) break;
            Info(debug_info, "MPPG> Player [%d] already left. Next server: %d.", candidate, candidate + 1);
        }
        if (next < 0) {
            NoteError(__PRETTY_FUNCTION__, "No more players left to be server");
            return 0;
        }
        Info(debug_info, "MPPG> Server left. Moving to next server %d.", next);
        if (next != local_player) MessagesLocalPlayerWasDisconnected(0);
        ServerChanged((char)next);
    }
    if (chat_line_cb) {
        char text[96];
        snprintf(text, sizeof(text), "%s has left.", players[(int)seat].name);
        chat_line_cb(this, MPPG_SYSTEM_CHAT_SEAT, text, chat_line_context);
    }
    if (seat != local_player) QueueTakeOver(seat, reason);
    last_left_player = seat;
    last_left_time = now;
    return 1;
}

// The host: a connection from a seat that has left hears the seat's leave and is closed once that is delivered.
// Only a seat given up while its machine was away comes back (a machine whose player left stops reconnecting), so
// it is told it was disconnected, whatever its reason reads now for the scores.
void MpPreGameControl::TellLeftSeatItHasLeft(ENetPeer* peer, int seat) {
    Info(1, "MPPG> Connect from player %d, who has left [r:%d]: telling it so.", seat, (int)player_left_reason[seat]);
    const int8_t b[2] = {(int8_t)seat, (int8_t)MPPG_LEFT_DISCONNECTED};
    EngUInt8 header[MPPG_HEADER_SIZE];
    MpPgHeaderEncode(MPPG_PLAYER_LEFT_C, MPPG_DIR_TO_PLAYERS, 0, header);
    ENetPacket* packet =
        enet_packet_create_with_n_extra_bytes_at_start(MPPG_HEADER_SIZE, header, b, sizeof(b), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) < 0) {
        enet_packet_destroy(packet);
        packet = nullptr;
    }
    if (!packet) NoteError(__PRETTY_FUNCTION__, "Could not tell player %d that it has left.", seat);
    MpBaseSetPeerTag(peer, nullptr);
    enet_peer_disconnect_later(peer, (enet_uint32)(MPPG_DISCONNECT_STALE + seat));
    if (net_host) enet_host_flush(net_host);
}
