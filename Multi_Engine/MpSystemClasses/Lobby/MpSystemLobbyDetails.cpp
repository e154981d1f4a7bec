// MpSystemLobbyDetails.cpp: the lobby dispatch (the server's game messages and the players' external messages)
// and the game's details that the host passes to its players, checked against the players list.
#include <cstring>

#include "EngMemory.h"
#include "MpBase.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"
#include "MpSystemLog.h"
#include "MpSystemText.h"

// Routes lobby messages to their handlers by first byte and length, and keeps a joiner's copy of
// the game in step with the host's. External messages take a second dispatch, which looks the
// sender up in m_players except for a start message while joining. The host packs m_lobby_game
// into a fixed-size message per joined seat, and a joiner unpacks it over its own m_lobby_game.
// Both ends run the same check, strict before sending and lenient on receipt. Seat 0 is the host,
// and its ids and peer decide whose start message and details count.
int MpSystem::LobbyProcessIncomingMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length) {
    // An empty message gives -1, a value no byte can have, so data[0] is not read when there is
    // nothing there.
    const int number = length ? data[0] : -1;
    if (number == MPL_EXTERNAL_MESSAGE && length >= MPL_HEAD_SIZE) {
        LobbyProcessIncomingExternalMessage(peer, data, length);
    } else if (number == MPL_GAMES_UPDATED && length == 1) {
        MPS_LOBBY_INFO("%s:Lobby > Need to update games list.", m_log_name);
        // Nothing is requested here: the flag and a time 0.1 seconds ahead are left for later.
        m_lobby_refresh = 1;
        m_lobby_refresh_time = Now() + 0.1;
    } else if (number == MPL_GAMES_LIST && length >= 4) {
        LobbyProcessGamesList(data, length);
    } else if (number == MPL_CREATE_GAME_RESULT && length == 2) {
        LobbyProcessCreateGameResult(data, length);
    } else if (number == MPL_JOIN_REQUEST && length == MPL_JOIN_REQUEST_SIZE) {
        // The last argument 0 marks a request that came in as a message; LobbyContactSeat passes 1
        // when it feeds the same handler a request it built itself.
        LobbyProcessIncomingJoinRequestMessage(data, length, 0);
    } else if (number == MPL_JOIN_RESULT && length == MPL_JOIN_RESULT_SIZE) {
        LobbyProcessIncomingJoinResultMessage(peer, data, length);
    } else if (number == MPL_PEER_JOIN_V6 && length == MPL_PEER_JOIN_SIZE) {
        LobbyProcessPeerJoin(data, length);
    } else if (m_lobby_starting) {
        // A known number with the wrong length also falls through to here. While a game is
        // starting this is logged as information instead of an error, and the second byte is read
        // only if the message has one.
        MPS_LOBBY_INFO("(%s) Ignoring external message [%d,%d] as starting a game.", m_log_name, number,
                       length > 1 ? (int)data[1] : -1);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Did not process event (%s, %s)", m_log_name,
                      MpSystemGetQVServerMessageNumberAsString(number), GetStateAsString());
    }
    // The handlers' results are dropped, so a refused message and a processed one look the same to
    // the caller.
    return MPS_TICK_NOTHING;
}

// Returns 0 when the message is refused, otherwise what the chosen handler returns. The two ids in
// the head are a table id and a user id, and the handlers take them as the sender's identity.
char MpSystem::LobbyProcessIncomingExternalMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length) {
    if (!m_info) return 0;
    MpLobbyHead h;
    if (!MpLobbyHeadDecode(data, length, &h) || h.number != MPL_EXTERNAL_MESSAGE) return 0;
    const EngUInt8 type = h.sub;
    // Handled before the sender lookup because the peer itself is compared with seat 0's
    // connection, so the ids in the head play no part. When we are not joining, a start message
    // goes on to the switch and is refused there.
    if (type == MPS_EXT_START_GAME && m_lobby_joining) {
        // Only the host of the game we joined starts it, over its own connection.
        if (m_lobby_game.num_players < 1 || !peer || peer != m_lobby_game.players[0].peer) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) START_GAME not from the host of our game.", m_log_name);
            return 0;
        }
        MPS_LOBBY_INFO("%s:Lobby > Got Start Game message.", m_log_name);
        if (m_num_players < 1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got START_GAME message but no players in list.", m_log_name);
            return 0;
        }
        LobbyStartGameCB();
        return 1;
    }
    // The result is an index into m_players, not a seat. An id pair that is not in the list ends
    // here, so the cases below can rely on a listed sender.
    const int sender = GetPlayerNumberFromIDs(h.id1, h.id2, 1, 0);
    if (sender < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got external message %s for unknown player %u>%u", m_log_name,
                      LobbyGetStringForExtMsgType(type), (unsigned)h.id1, (unsigned)h.id2);
        return 0;
    }
    switch (type) {
        case MPS_EXT_JOIN_CONNECT_1:
        case MPS_EXT_JOIN_CONNECT_3:
            return LobbyHandleJoinConnect(peer, type, h.id1, h.id2);
        case MPS_EXT_JOIN_CONNECT_2:
        case MPS_EXT_JOIN_CONNECT_INVITE: {
            // Answers of a host count only over the join client that reached it.
            int slot = LobbyFindJoinClient(h.id1, h.id2);
            // A slot reached over another connection becomes -1, which
            // LobbyHandleJoinClientMessage logs and refuses.
            if (slot >= 0 && m_lobby_join_clients[slot].peer != peer) slot = -1;
            return LobbyHandleJoinClientMessage(slot, type, h.id1, h.id2);
        }
        case MPS_EXT_JOIN_CONNECT_BUSY:
            return LobbyHandleJoinBusy(h.id1, h.id2);
        case MPS_EXT_WANT_GAME_DETAILS:
            // Takes the index from the lookup above, and the reply goes to the connection stored
            // in that player's seat, not to the peer this message came from.
            return LobbySendGameDetailsToClient(sender);
        case MPS_EXT_GAME_DETAILS: {
            // Only the host of our game describes it.
            if (m_lobby_game.num_players < 1 || m_lobby_game.players[0].table_id != h.id1 ||
                m_lobby_game.players[0].user_id != h.id2) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Game details not from our game's host %u>%u", m_log_name,
                              (unsigned)h.id1, (unsigned)h.id2);
                return 0;
            }
            return LobbyProcessIncomingGameDetails(data, length);
        }
        // A start message gets this far only when m_lobby_joining is 0.
        case MPS_EXT_START_GAME:
        case MPS_EXT_MP_GAME_MSG:
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Unexpected message type %s", m_log_name, LobbyGetStringForExtMsgType(type));
            return 0;
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Unexpected message type %s", m_log_name, LobbyGetStringForExtMsgType(type));
            return 0;
    }
}

// The index counts in m_players; the matching seat is found through the ids, and the seat supplies
// the connection. Returns 0 without sending if we are not the host in seat 0, the player has no
// seat, or the seat has no peer.
char MpSystem::LobbySendGameDetailsToClient(int index) {
    if (!m_info || !m_logged_in || !m_lobby_created || m_lobby_game.num_players < 1 ||
        m_lobby_game.players[0].status != MPS_SEAT_HOSTING) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not hosting game");
        return 0;
    }
    if (index < 0 || index >= m_num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Opp not int players list [%d,%d]", index, (int)m_num_players);
        return 0;
    }
    const MpSystemPlayerList& e = m_players[index];
    const int seat = LobbyGetPlayerNumberInLobbyGame(e.table_id, e.user_id, 1);
    if (seat < 0) return 0;
    ENetPeer* peer = m_lobby_game.players[seat].peer;
    if (!peer) {
        MPS_LOBBY_INFO("%s:Lobby > Game player %d not connected anymore", m_log_name, seat);
        return 0;
    }
    MpLobbyGameDetails d;
    // Seats beyond num_seats go out as zeros, since the message has a fixed size and the loop
    // below fills only the occupied ones.
    memset(&d, 0, sizeof(d));
    d.from_table = m_table_id;
    d.from_user = m_info.load()->user_id;
    // This copies sizeof(d.name) bytes and the receiving side copies sizeof(g.name) back, so both
    // arrays must have the same size.
    memcpy(d.name, m_lobby_game.name, sizeof(d.name));
    d.marker = m_lobby_game.marker;
    d.num_seats = (EngUInt16)m_lobby_game.num_players;
    for (int i = 0; i < m_lobby_game.num_players && i < MPS_LOBBY_SEATS; i++) {
        const MpSystemLobbyGamePlayer& p = m_lobby_game.players[i];
        d.seats[i].table_id = p.table_id;
        d.seats[i].user_id = p.user_id;
        d.seats[i].status = (EngUInt8)p.status;
        d.seats[i].join_result = (EngUInt8)p.join_result;
    }
    // Strict mode: one seat holding a player who is not in our list stops the sending, as does a
    // seat count outside the message's range.
    if (!LobbyCheckGameCompactMessageOk(&d, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Game compact message to be sent is not ok.");
        return 0;
    }
    EngUInt8 out[MPL_GAME_DETAILS_SIZE];
    MpLobbyGameDetailsEncode(&d, out);
    return MpBaseSendMessageToPeer(peer, out, sizeof(out), 1, m_transport_log);
}

char MpSystem::LobbySendGameDetailsToAllClients() {
    if (!m_lobby_game.hosted_here) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not hosting");
        return 0;
    }
    char ok = 1;
    // Starts at 1 because seat 0 is the host itself. With seat 1 joined and seat 2 still waiting,
    // only seat 1 gets the details.
    for (int i = 1; i < m_lobby_game.num_players && i < MPS_LOBBY_SEATS; i++) {
        const MpSystemLobbyGamePlayer& p = m_lobby_game.players[i];
        if (p.status != MPS_SEAT_JOINED) continue;
        const int n = GetPlayerNumberFromIDs(p.table_id, p.user_id, 1, 0);
        if (n < 0) {
            MPS_LOBBY_INFO("%s:Lobby > Could not get player num for GP %d", m_log_name, i);
            // A failure is remembered but the loop goes on, so one lost player does not keep the
            // details from the others. With no joined seats the result is 1.
            ok = 0;
            continue;
        }
        if (!LobbySendGameDetailsToClient(n)) ok = 0;
    }
    return ok;
}

// Works only after the host has accepted us: LobbyUpdatePlayerAfterJoinResponse sets
// m_lobby_joining and gives seat 0 the hosting status tested here.
char MpSystem::LobbyProcessIncomingGameDetails(const EngUInt8* data, EngUInt32 length) {
    if (!m_info || !m_logged_in || !m_lobby_joining || m_lobby_game.num_players < 1 ||
        m_lobby_game.players[0].status != MPS_SEAT_HOSTING) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem in lobby game.");
        return 0;
    }
    MpLobbyGameDetails d;
    if (length != MPL_GAME_DETAILS_SIZE || !MpLobbyGameDetailsDecode(data, length, &d)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data size");
        return 0;
    }
    // The host stays in seat 0: details that move it would hand its connection to someone else.
    const MpSystemLobbyGamePlayer& host = m_lobby_game.players[0];
    // The check must come first, as it proves that there is at least one seat before seats[0] is
    // compared. Details that fail end our stay: the current game is removed and the players'
    // details are sent again.
    if (!LobbyCheckGameCompactMessageOk(&d, 0) || d.seats[0].table_id != host.table_id ||
        d.seats[0].user_id != host.user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Game compact message received is not ok.");
        LobbyRemoveCurrentGame();
        SendPlayersDetails();
        InterfaceUpdateLobbyGameDetails();
        return 0;
    }
    MpSystemLobbyGame& g = m_lobby_game;
    memcpy(g.name, d.name, sizeof(g.name));
    g.marker = d.marker;
    // Clears the seats that are new to us, so that no peer or name from an earlier occupant
    // survives. Going from 2 seats to 4 clears seats 2 and 3.
    for (int i = g.num_players; i < d.num_seats; i++) memset(&g.players[i], 0, sizeof(g.players[i]));
    g.num_players = d.num_seats;
    // Overwrites just the four fields that the message carries. Seat 0 keeps its peer this way,
    // and a later start message is compared with that peer.
    for (int i = 0; i < d.num_seats; i++) {
        MpSystemLobbyGamePlayer& p = g.players[i];
        p.table_id = d.seats[i].table_id;
        p.user_id = d.seats[i].user_id;
        p.status = d.seats[i].status;
        p.join_result = d.seats[i].join_result;
    }
    MPS_LOBBY_INFO("%s:Lobby > Got details of game [%s]: %d seats", m_log_name, g.name, (int)g.num_players);
    InterfaceUpdateLobbyGameDetails();
    return 1;
}

// Returns 1 if the details are usable. With strict set, a seat whose player is not in m_players is
// an error; without it, the seat is only logged and the details can still pass.
char MpSystem::LobbyCheckGameCompactMessageOk(const MpLobbyGameDetails* d, char strict) {
    // The upper limit also keeps the loops below, and the caller's copying loop, inside the seats
    // array.
    if (d->num_seats < 1 || d->num_seats > MPL_GAME_DETAILS_SEATS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid game details received [%s][%d][%c]", d->name, (int)d->num_seats,
                      strict ? 'S' : 'L');
        return 0;
    }
    int ourselves = 0;
    for (int i = 0; i < d->num_seats; i++) {
        const MpLobbyGameDetailsSeat& s = d->seats[i];
        if (m_info && s.table_id == m_table_id && s.user_id == m_info.load()->user_id) {
            ourselves++;
            continue;
        }
        // A user id of 0 is not looked up and counts as not found.
        if (s.user_id && GetPlayerNumberFromIDs(s.table_id, s.user_id, 1, 0) >= 0) continue;
        if (strict) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Cannot find game details player %u>%u in player list", m_log_name,
                          (unsigned)s.table_id, (unsigned)s.user_id);
            return 0;
        }
        MPS_LOBBY_INFO("(%s) Cannot find game details player %u>%u in player list", m_log_name, (unsigned)s.table_id,
                       (unsigned)s.user_id);
    }
    // We must hold exactly one seat: 0 means that the details describe a game without us, 2 or
    // more that we are listed twice.
    if (ourselves != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "We appear %d times in game details", ourselves);
        return 0;
    }
    for (int k = 0; k < m_num_players && k < MPS_MAX_PLAYERS; k++) {
        int times = 0;
        for (int i = 0; i < d->num_seats; i++) {
            // Each match adds 1. If a listed player holds seats 1 and 3, times becomes 2 and the
            // details are refused.
            times += d->seats[i].table_id == m_players[k].table_id && d->seats[i].user_id == m_players[k].user_id;
        }
        if (times > 1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Player %d [%u>%u] appears %d times in game details", k,
                          (unsigned)m_players[k].table_id, (unsigned)m_players[k].user_id, times);
            return 0;
        }
    }
    return 1;
}
