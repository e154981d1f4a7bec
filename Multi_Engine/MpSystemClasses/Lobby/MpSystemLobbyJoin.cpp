// MpSystemLobbyJoin.cpp: the join handshake: join requests and invitations, the exchange of external messages
// once a join client is connected, the person's answer and the join results on both sides.
#include <cstdio>
#include <cstring>

#include "EngMemory.h"
#include "MpBase.h"
#include "MpClientServer.h"
#include "MpLobbyGamesWire.h"
#include "MpSystemLog.h"

namespace {

// Takes two players from a first request to a shared game. LobbyContactSeat starts it: a host
// sends an invitation through the server, while a joiner runs the request handler locally, and
// both ways end in a join client connecting to the host. JOIN_CONNECT_1, _2 and _3 then pass
// between them, after which m_request holds the one open question for the person asked. The answer
// becomes a join result, and on the joining side the join client's connection moves into seat 0 of
// m_lobby_game. The person has 15 seconds to answer, and a contacted seat gets a time 16 seconds
// ahead.
enum { ANSWER_SECONDS = 15, CONNECT_SECONDS = 16 };

}  // namespace

// The tests run in order and the first that fails is the one reported. The log argument affects
// only the message, not the result.
char MpSystem::LobbyPlayerIsFreeToJoin(char log) {
    const char* why = nullptr;
    if (!m_info || !m_logged_in) {
        why = "%s:Lobby > Not free to join as not logged in.";
    } else if (m_lobby_created) {
        why = "%s:Lobby > Not free to join as has created a game.";
    } else if (m_lobby_joining) {
        why = "%s:Lobby > Not free to join as already joining a game.";
    } else if (m_lobby_starting) {
        why = "%s:Lobby > Not free to join as already starting a game.";
    } else if (m_request.kind) {
        why = "%s:Lobby > Not free to join as a request is on.";
    } else if (m_control_state != MPS_CONTROL_LOGGED_IN) {
        // This case prints and returns by itself because its text needs a second value; the shared
        // DebugInfo below passes the log name alone.
        if (log && m_lobby_log) DebugInfo("%s:Lobby > Not free to join as user state is %d.", m_log_name, (int)m_control_state);
        return 0;
    }
    if (!why) return 1;
    if (log && m_lobby_log) DebugInfo(why, m_log_name);
    return 0;
}

// The host's counterpart of LobbyPlayerIsFreeToJoin: here a created game is required, and it must
// have room for one more. With max_players 4, a game of 3 passes and a game of 4 does not.
char MpSystem::LobbyPlayerIsFreeToAcceptJoin() {
    return m_info && m_logged_in && m_lobby_created && !m_lobby_joining && !m_lobby_starting && !m_request.kind &&
           m_control_state == MPS_CONTROL_LOGGED_IN && m_lobby_game.num_players < m_info.load()->max_players;
}

// Kind 0 means that no request is on, so zeroing the struct ends it. The control state goes back
// only if it was answering, which leaves a state set by something else alone, and the others are
// told only when it changes.
void MpSystem::LobbyClearIncomingRequest() {
    memset(&m_request, 0, sizeof(m_request));
    if (m_control_state == MPS_CONTROL_ANSWERING) {
        m_control_state = MPS_CONTROL_LOGGED_IN;
        SendPlayersDetails();
    }
}

// Overwrites whatever request was there, so callers test first that the player is free. A join
// request comes with a peer and slot -1, an invitation with a null peer and a join client's slot;
// the answering code tells them apart by the peer.
void MpSystem::LobbySetRequest(int kind, ENetPeer* peer, EngUInt16 table_id, EngUInt16 user_id, int slot) {
    const MpSystemPlayerList* e = GetPlayerFromIDs(table_id, user_id, 1, 0);
    memset(&m_request, 0, sizeof(m_request));
    m_request.kind = (EngUInt8)kind;
    // A player missing from the list leaves the name and country empty, but the request is still
    // put up.
    if (e) {
        // The popup shows at most 19 characters of the name.
        snprintf(m_request.name, 20, "%s", e->name);
        EngSafeStrcpy(m_request.country, e->country, sizeof(m_request.country));
        m_request.platform = e->platform;
    }
    m_request.slot = slot;
    m_request.peer = peer;
    m_request.table_id = table_id;
    m_request.user_id = user_id;
    // A request set at time 100 gets the deadline 115.
    m_request.deadline = Now() + ANSWER_SECONDS;
    // From here on both free-to-join tests fail, through the kind as well as this state, so a
    // second request cannot replace this one by way of them.
    m_control_state = MPS_CONTROL_ANSWERING;
    PlaySound(MPS_SOUND_INCOMING_REQUEST);
    if (m_cb.wake_up) m_cb.wake_up(m_cb.wake_up_context);
    MPS_LOBBY_INFO("%s:Lobby > %s from %s (%u:%u)", m_log_name, kind == MPS_REQUEST_JOIN ? "Join request" : "Invitation",
                   m_request.name, (unsigned)table_id, (unsigned)user_id);
}

// Serves two callers: with internal 0 it handles an invitation from a host, with internal 1 our
// own wish to join. Both lead to a join client towards the host. Returns 1 once that client is
// made, and 0 otherwise.
char MpSystem::LobbyProcessIncomingJoinRequestMessage(const EngUInt8* data, EngUInt32 length, char internal) {
    MpLobbyJoin m;
    if (!MpLobbyJoinDecode(data, length, &m) || m.number != MPL_JOIN_REQUEST) return 0;
    // The two flags must differ. An invitation has internal 0 and from_host 1, our own request
    // internal 1 and from_host 0; equal values are refused without a reply.
    if ((internal != 0) == (m.from_host != 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error [%d] vs [%d]", (int)internal, (int)m.from_host);
        return 0;
    }
    int reason = 0;
    const MpSystemPlayerList* host = nullptr;
    if (!m_info || !m_logged_in) {
        reason = MPS_JOIN_PROBLEM;
    } else if (!internal) {
        // An invitation must name us as the other player, and we must be free at this moment.
        // Readiness is tested again when JOIN_CONNECT_INVITE arrives.
        if (m.other_table != m_table_id || m.other_user != m_info.load()->user_id) {
            reason = MPS_JOIN_PROBLEM;
        } else if (!LobbyPlayerIsFreeToJoin(1)) {
            reason = MPS_JOIN_BUSY;
        }
    } else if (!m_lobby_joining || m_lobby_created || m_lobby_starting) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Created or not joining or started a game");
        reason = MPS_JOIN_PROBLEM;
    } else if (m_lobby_game.num_players >= m_info.load()->max_players + 1) {
        // Our own seat is already in the game we are joining, which is why the limit is one
        // higher. With max_players 4, a game of 4 goes on and a game of 5 is refused.
        MPS_LOBBY_INFO("%s:Lobby > (Join1) Too many players in game [%d][%d]", m_log_name, (int)m_lobby_game.num_players,
                       (int)m_info.load()->max_players);
        reason = MPS_JOIN_BUSY;
    }
    if (!reason) {
        // Finds the host in both cases: seat 0 of the game we chose, or the requester who invited
        // us.
        const EngUInt16 t = internal ? m_lobby_game.players[0].table_id : m.requester_table;
        const EngUInt16 u = internal ? m_lobby_game.players[0].user_id : m.requester_user;
        // A user id of 0 skips the lookup and is treated like an unknown player.
        host = u ? GetPlayerFromIDs(t, u, 1, 0) : nullptr;
        if (!host) {
            MPS_LOBBY_INFO("%s:Lobby > Got a join request from unknown player %u:%u", m_log_name, (unsigned)t, (unsigned)u);
            reason = MPS_JOIN_PROBLEM;
        }
    }
    if (!reason) {
        int free_slot = -1;
        // The search only shows that there is room; the slot number is not handed to
        // LobbyMakeJoinClient.
        for (int i = 0; i < MPS_JOIN_CLIENTS && free_slot < 0; i++) {
            if (!m_lobby_join_clients[i].client) free_slot = i;
        }
        if (free_slot < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) (Join1) Too many connections - refusing join", m_log_name);
            reason = MPS_JOIN_BUSY;
        } else if (m_lobby_created) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) (Join1) Trying to create client but created the game", m_log_name);
            reason = MPS_JOIN_PROBLEM;
        } else if (LobbyMakeJoinClient(host, m.from_host)) {
            // No join result goes out on success, because the person has not been asked yet. That
            // answer follows once the connection is up.
            return 1;
        } else {
            reason = MPS_JOIN_PROBLEM;
        }
    }
    // An internal failure needs no message: LobbyContactSeat sees the 0 and marks the seat as
    // failed.
    if (internal) {
        MPS_LOBBY_INFO("%s:Lobby > (Join1) Join failed (internal) [reason:%d]", m_log_name, reason);
        return 0;
    }
    // Copying the request keeps both id pairs as they came, so the inviting host finds itself as
    // requester and us as the other player, and can match the refusal to our seat.
    MpLobbyJoin r = m;
    r.number = MPL_JOIN_RESULT;
    r.result = (EngUInt8)reason;
    EngUInt8 out[MPL_JOIN_RESULT_SIZE];
    SendMessageToQVServer(out, MpLobbyJoinEncode(&r, out));
    MPS_LOBBY_INFO("%s:Lobby > Refused invitation from %u:%u [%d]", m_log_name, (unsigned)m.requester_table,
                   (unsigned)m.requester_user, reason);
    return 0;
}

// A seat with status 2: the request that starts its contact. 1 when the tick is to end here.
char MpSystem::LobbyContactSeat(int seat) {
    // The requester is us in both cases; what differs is whether the request travels to the server
    // or stays here.
    MpSystemLobbyGamePlayer& p = m_lobby_game.players[seat];
    MpLobbyJoin m;
    memset(&m, 0, sizeof(m));
    m.number = MPL_JOIN_REQUEST;
    m.requester_table = m_table_id;
    m.requester_user = m_info.load()->user_id;
    EngUInt8 out[MPL_JOIN_RESULT_SIZE];
    // We host and seat belongs to someone we invite: the request goes through the server, with
    // from_host set so that the receiver accepts it as an invitation.
    if (seat != 0 && m_lobby_created) {
        m.from_host = 1;
        m.other_table = p.table_id;
        m.other_user = p.user_id;
        if (!SendMessageToQVServer(out, MpLobbyJoinEncode(&m, out))) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to server");
            LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_PROBLEM);
            PlaySound(MPS_SOUND_CONNECT_FAILED);
            return 0;
        }
    } else if (seat != 0 && m_lobby_joining) {
        // A joiner makes contact for its own seat alone. Other seats return here with their status
        // unchanged.
        if (!IsPlayerOurself(p.table_id, p.user_id)) return 0;
        m.from_host = 0;
        m.other_table = m_lobby_game.players[0].table_id;
        m.other_user = m_lobby_game.players[0].user_id;
        const EngUInt32 n = MpLobbyJoinEncode(&m, out);
        // The request is encoded and handed straight to our own handler, which makes the join
        // client to seat 0. From_host 0 together with internal 1 passes its flag test.
        if (!LobbyProcessIncomingJoinRequestMessage(out, n, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Interal join request failed");
            LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_PROBLEM);
            PlaySound(MPS_SOUND_CONNECT_FAILED);
            return 0;
        }
    } else {
        // Seat 0 is the host and is not contacted, and without a created or joined game there is
        // nobody to contact. This is the one path that ends the tick.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error [%d]", seat);
        LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_PROBLEM);
        PlaySound(MPS_SOUND_CONNECT_FAILED);
        return 1;
    }
    // Reached only after the request was sent or the join client made. The seat's time is set 16
    // seconds ahead, so contact at 100 gives 116.
    p.status = MPS_SEAT_CONNECTING_1;
    p.time = Now() + CONNECT_SECONDS;
    MPS_LOBBY_INFO("%s:Lobby > Contacting seat %d [%u:%u]", m_log_name, seat, (unsigned)p.table_id, (unsigned)p.user_id);
    return 0;
}

// JOIN_CONNECT_1 or _3 arriving at the host's lobby port.
char MpSystem::LobbyHandleJoinConnect(ENetPeer* peer, EngUInt8 type, EngUInt16 table_id, EngUInt16 user_id) {
    // The peer must belong to m_host, the lobby's own port; a message that came in over a join
    // client's host is refused.
    if (!peer || peer->host != m_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) %s not on the lobby port", m_log_name, LobbyGetStringForExtMsgType(type));
        return 0;
    }
    // A seat means that we invited this player. A result of -1 covers both a player without a seat
    // and the case that we have no created game.
    const int seat = m_lobby_created ? LobbyGetPlayerNumberInLobbyGame(table_id, user_id, 0) : -1;
    if (seat < 0) {
        if (type == MPS_EXT_JOIN_CONNECT_1) {
            // The first message of an uninvited player is answered without asking the person.
            // Whether we are free is tested when JOIN_CONNECT_3 arrives.
            MpBaseSetPeerTag(peer, "JOINER");
            return LobbySendExternalMessageToPeer(peer, MPS_EXT_JOIN_CONNECT_2, nullptr, 0);
        }
        if (LobbyPlayerIsFreeToAcceptJoin()) {
            // The peer is kept in the request because the answer must go back over it. The player
            // gets a seat only if the request is accepted.
            LobbySetRequest(MPS_REQUEST_JOIN, peer, table_id, user_id, -1);
            return 1;
        }
        if (m_request.kind) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Cancelling connect as a request is on.", m_log_name);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Host got busy during join process.", m_log_name);
        }
        // Both reasons for not being free give the joiner the same busy answer, which
        // LobbyHandleJoinBusy handles on the other side.
        return LobbySendExternalMessageToPeer(peer, MPS_EXT_JOIN_CONNECT_BUSY, nullptr, 0);
    }
    MpSystemLobbyGamePlayer& p = m_lobby_game.players[seat];
    // An invited player gets JOIN_CONNECT_2 for the first message and JOIN_CONNECT_INVITE for the
    // third, which is what opens the question on that player's screen.
    const EngUInt8 answer = type == MPS_EXT_JOIN_CONNECT_1 ? MPS_EXT_JOIN_CONNECT_2 : MPS_EXT_JOIN_CONNECT_INVITE;
    if (!LobbySendExternalMessageToPeer(peer, answer, nullptr, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send second message to host.", m_log_name);
        LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_PROBLEM);
        PlaySound(MPS_SOUND_CONNECT_FAILED);
        return 0;
    }
    if (seat != 0) {
        // The first message moves the seat to CONNECTING_2, the third to WAITING, where it stays
        // until the invited person answers.
        p.status = type == MPS_EXT_JOIN_CONNECT_1 ? MPS_SEAT_CONNECTING_2 : MPS_SEAT_WAITING;
        // Must be set before the answer arrives: LobbyProcessIncomingJoinResultMessage counts an
        // acceptance only over this peer.
        p.peer = peer;
        p.connect_type = MPS_CONNECT_ACCEPTED;
        // The name is table id, user id and connect type, so player 41 at table 3 gives "3 41 "
        // followed by the type's number.
        snprintf(p.peer_name, sizeof(p.peer_name), "%u %u %d", (unsigned)p.table_id, (unsigned)p.user_id,
                 MPS_CONNECT_ACCEPTED);
        MpBaseSetPeerTag(peer, p.peer_name);
        // The server hears of the change on the third message, not on the first.
        if (p.status == MPS_SEAT_WAITING) LobbyTellQvServerOurGameHasBeenUpdated();
        InterfaceUpdateLobbyGameDetails();
    }
    return 1;
}

// JOIN_CONNECT_2 or _INVITE arriving over a join client.
char MpSystem::LobbyHandleJoinClientMessage(int slot, EngUInt8 type, EngUInt16 table_id, EngUInt16 user_id) {
    // The dispatch passes -1 when no join client matches the ids or the message came over a
    // different peer.
    if (slot < 0) {
        char ids[32];
        snprintf(ids, sizeof(ids), "%u>%u", (unsigned)table_id, (unsigned)user_id);
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Got external message %s for player not a join client %s", m_log_name,
                      LobbyGetStringForExtMsgType(type), ids);
        return 0;
    }
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    if (!jc.client) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Join client %d is not setup", m_log_name, slot);
        return 0;
    }
    if (type == MPS_EXT_JOIN_CONNECT_2) {
        // When we asked to join, our seat now waits for the host's person. An invited player is
        // not in a game yet, so there is no seat to change.
        if (m_lobby_joining) {
            MpSystemLobbyGamePlayer* own = LobbyGetOurPlayerInCurrentGame(0);
            if (own) own->status = MPS_SEAT_WAITING;
            InterfaceUpdateLobbyGameDetails();
        }
        if (!LobbySendExternalMessageToPeer(jc.peer, MPS_EXT_JOIN_CONNECT_3, nullptr, 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not send JOIN_CONNECT_3 back to peer.", m_log_name);
            // Without the third message the host would not go on, so the join client is given up.
            LobbyRemoveJoinClient(slot, MPS_JOIN_COULD_NOT_CONNECT);
            return 0;
        }
        return 1;
    }
    // An invitation counts only on a join client that was made for one. On a client made from our
    // own request it falls through to the error below, which removes the client.
    if (type == MPS_EXT_JOIN_CONNECT_INVITE && jc.from_host) {
        // Tested a second time, since the player may have created or joined a game while the
        // connection was being made.
        if (!LobbyPlayerIsFreeToJoin(1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Player got busy during join process.", m_log_name);
            LobbyRemoveJoinClient(slot, MPS_JOIN_BUSY);
            return 0;
        }
        // The null peer marks this as an invitation, and the slot tells the answering code which
        // join client to use.
        LobbySetRequest(MPS_REQUEST_INVITATION, nullptr, table_id, user_id, slot);
        InterfaceUpdatePlayersList();
        SendPlayersDetails();
        return 1;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Internal Error [%s][%d].", m_log_name, LobbyGetStringForExtMsgType(type), slot);
    LobbyRemoveJoinClient(slot, MPS_JOIN_PROBLEM);
    return 0;
}

// Accepts the busy answer only from seat 0 of the game we are joining, and only if we hold a seat
// other than 0.
char MpSystem::LobbyHandleJoinBusy(EngUInt16 table_id, EngUInt16 user_id) {
    const int own = LobbyGetOurPlayerNumberInLobbyGame(0);
    if (!m_lobby_joining || m_lobby_game.num_players < 1 || m_lobby_game.players[0].table_id != table_id ||
        m_lobby_game.players[0].user_id != user_id || own <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Did not process join busy message [gp: %d].", m_log_name, own);
        return 0;
    }
    // Our own seat gets a general failure code, while seat 0 carries the actual reason. Refusals
    // in LobbyProcessIncomingJoinResultMessage are stored the same way.
    LobbySetGamePlayersStatusToJoinFailed(own, MPS_JOIN_OWN_SEAT_FAILED);
    LobbySetGamePlayersStatusToJoinFailed(0, MPS_JOIN_BUSY);
    PlaySound(MPS_SOUND_CONNECT_FAILED);
    InterfaceUpdateLobbyGameDetails();
    return 1;
}

// Sends the person's answer, or the lack of one, to the other side and ends the request. An
// invitation is answered over the join client; a join request is answered over its peer after the
// seat is filled. Once a request is on, each way out clears it, so the player does not stay in the
// answering state.
char MpSystem::LobbyDoAcceptOrRejectCurrentConnectionRequest() {
    if (!m_info) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_request.kind) {
        MPS_LOBBY_INFO("%s:Lobby > Request is not on anymore.", m_log_name);
        return 0;
    }
    const char accept = m_request_accept, no_response = m_request_no_response;
    // Tells the other side whether the person said no or did not answer.
    const EngUInt8 refusal = (EngUInt8)(no_response ? MPS_JOIN_NO_RESPONSE : MPS_JOIN_REFUSED);
    MpLobbyJoin r;
    memset(&r, 0, sizeof(r));
    r.number = MPL_JOIN_RESULT;
    EngUInt8 out[MPL_JOIN_RESULT_SIZE];
    // No peer means an invitation, so we are the ones who would join.
    if (!m_request.peer) {
        const int slot = m_request.slot;
        if (slot < 0 || slot >= m_lobby_num_join_clients) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad join client number [%d, %d]", slot, m_lobby_num_join_clients);
            LobbyClearIncomingRequest();
            return 0;
        }
        MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
        if (!jc.client) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Join client %d not setup", slot);
            LobbyClearIncomingRequest();
            return 0;
        }
        // The host that invited us is the requester and we are the other player; the host uses
        // these ids to find our seat.
        r.requester_table = jc.opp_table_id;
        r.requester_user = jc.opp_user_id;
        r.other_table = m_table_id;
        r.other_user = m_info.load()->user_id;
        r.result = accept ? (EngUInt8)MPS_JOIN_ACCEPTED : refusal;
        const EngUInt32 n = MpLobbyJoinEncode(&r, out);
        // Goes over the join connection, since the host does not count an acceptance from
        // elsewhere. It must come before LobbyUpdatePlayerAfterJoinResponse, which gives up the
        // join client whether we accept or refuse.
        jc.client->SendGuarenteedMessage(out, n);
        MPS_LOBBY_INFO("%s:Lobby > Answered invitation [%d]", m_log_name, (int)r.result);
        // Zeroes m_request, slot included, so the next call uses the local copy.
        LobbyClearIncomingRequest();
        return LobbyUpdatePlayerAfterJoinResponse(accept, no_response, slot);
    }
    if (!m_lobby_created || m_lobby_game.num_players < 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem [%d][%d]", (int)m_lobby_created, (int)m_lobby_game.num_players);
        LobbyClearIncomingRequest();
        return 0;
    }
    if (m_request.kind != MPS_REQUEST_JOIN || m_lobby_joining) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid request type [%d]", (int)m_request.kind);
        LobbyClearIncomingRequest();
        return 0;
    }
    const EngUInt16 table_id = m_request.table_id, user_id = m_request.user_id;
    ENetPeer* peer = m_request.peer;
    // Starts as a refusal and is replaced only if the person accepted. The checks can still turn
    // that yes into busy or a problem, as the game may have changed since the question was put.
    EngUInt8 result = refusal;
    int seat = -1;
    if (accept) {
        seat = LobbyGetPlayerNumberInLobbyGame(table_id, user_id, 0);
        const int seats = m_lobby_game.num_players;
        // A new player needs a spare seat, while one who already has a seat is counted in the
        // total. With max_players 4 and 4 seats taken, a new player is refused and a seated one
        // passes.
        const bool room = seat < 0 ? seats < m_info.load()->max_players : seats <= m_info.load()->max_players;
        if (!room) {
            result = MPS_JOIN_BUSY;
        } else if (!GetPlayerFromIDs(table_id, user_id, 1, 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Got a join accept from an unknown player [%u:%u].", (unsigned)table_id,
                          (unsigned)user_id);
            result = MPS_JOIN_PROBLEM;
        } else if (IsPlayerOurself(table_id, user_id)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Got a join accept from ourself.");
            result = MPS_JOIN_PROBLEM;
        } else if (seat >= 0 && m_lobby_game.players[seat].status != MPS_SEAT_JOIN_INIT &&
                   m_lobby_game.players[seat].status != MPS_SEAT_CONNECTING_1 &&
                   m_lobby_game.players[seat].status != MPS_SEAT_WAITING) {
            // A seated player can be accepted only from the join-init, first connecting or waiting
            // status. One who has already joined is answered with a problem.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Player [%u:%u] already in lobby game with status [%d].", (unsigned)table_id,
                          (unsigned)user_id, (int)m_lobby_game.players[seat].status);
            result = MPS_JOIN_PROBLEM;
        } else {
            result = MPS_JOIN_ACCEPTED;
        }
    }
    if (result == MPS_JOIN_ACCEPTED) {
        // A player without a seat is appended at the end; an invited one who asked to join keeps
        // the seat number.
        if (seat < 0) seat = m_lobby_game.num_players++;
        MpSystemLobbyGamePlayer& p = m_lobby_game.players[seat];
        // Clears what an earlier contact left in the seat before it is filled anew.
        memset(&p, 0, sizeof(p));
        p.table_id = table_id;
        p.user_id = user_id;
        p.status = MPS_SEAT_JOINED;
        p.join_result = MPS_JOIN_ACCEPTED;
        p.connect_type = MPS_CONNECT_ACCEPTED;
        p.peer = peer;
        snprintf(p.peer_name, sizeof(p.peer_name), "%u %u %d", (unsigned)table_id, (unsigned)user_id, MPS_CONNECT_ACCEPTED);
        MpBaseSetPeerTag(peer, p.peer_name);
        PlaySound(MPS_SOUND_CONNECT_OK);
        if (m_cb.goto_list_screen) m_cb.goto_list_screen(m_cb.goto_list_screen_context);
        InterfaceUpdateLobbyGameDetails();
        LobbyTellQvServerOurGameHasBeenUpdated();
        LobbyClientNeedsGameDetails(1);
    }
    // The joiner is the requester here and we are the other player, the reverse of the invitation
    // case. This answer goes out for acceptance, refusal and failed checks alike.
    r.requester_table = table_id;
    r.requester_user = user_id;
    r.other_table = m_table_id;
    r.other_user = m_info.load()->user_id;
    r.result = result;
    MpBaseSendMessageToPeer(peer, out, MpLobbyJoinEncode(&r, out), 1, m_transport_log);
    MPS_LOBBY_INFO("%s:Lobby > Answered join request of %u:%u [%d]", m_log_name, (unsigned)table_id, (unsigned)user_id,
                   (int)result);
    LobbyClearIncomingRequest();
    return 1;
}

// Finishes a join on the joiner's side, both after we accept an invitation and after a host
// accepts us. On acceptance the connection passes from the join client to seat 0; on refusal the
// client is removed.
char MpSystem::LobbyUpdatePlayerAfterJoinResponse(char accepted, char no_response, int slot) {
    if (slot < 0 || slot >= m_lobby_num_join_clients) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad join client number [%d, %d]", slot, m_lobby_num_join_clients);
        return 0;
    }
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    if (!jc.client) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Join client %d not setup", slot);
        return 0;
    }
    // Tested only for an acceptance, because the type is then copied into a seat.
    if (accepted && (jc.connect_type < 0 || jc.connect_type > MPS_CONNECT_STUN)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad connect type [%d]", (int)jc.connect_type);
        return 0;
    }
    if (m_lobby_created) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not get here <%d>", slot);
        return 0;
    }
    if (!accepted) {
        LobbyRemoveJoinClient(slot, no_response ? MPS_JOIN_NO_RESPONSE : MPS_JOIN_REFUSED);
        return 1;
    }
    // We asked to join, so the game and our seat exist already and the seat just becomes joined.
    // Seat 0 must not be ours, hence the test for own greater than 0.
    if (m_lobby_joining) {
        const int own = LobbyGetOurPlayerNumberInLobbyGame(0);
        if (own <= 0) {
            LobbyRemoveJoinClient(slot, MPS_JOIN_PROBLEM);
            return 0;
        }
        MpSystemLobbyGamePlayer& p = m_lobby_game.players[own];
        p.status = MPS_SEAT_JOINED;
        p.join_result = MPS_JOIN_ACCEPTED;
        p.connect_type = jc.connect_type;
        PlaySound(MPS_SOUND_CONNECT_OK);
    } else {
        // An invited player starts with an empty game of one seat, the host's. Our own seat
        // arrives with the host's game details, which LobbyProcessIncomingGameDetails accepts once
        // m_lobby_joining is set and seat 0 is hosting.
        memset(&m_lobby_game, 0, sizeof(m_lobby_game));
        m_lobby_game.num_players = 1;
        m_lobby_game.hosted_here = 0;
        m_lobby_joining = 1;
    }
    if (!jc.peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No peer for join client %d", slot);
        return 0;
    }
    MpSystemLobbyGamePlayer& host = m_lobby_game.players[0];
    host.table_id = jc.opp_table_id;
    host.user_id = jc.opp_user_id;
    host.status = MPS_SEAT_HOSTING;
    host.join_result = MPS_JOIN_ACCEPTED;
    host.connect_type = jc.connect_type;
    // The seat takes over the connection. These copies must be made before the join client is
    // freed below.
    host.host = jc.host;
    host.peer = jc.peer;
    const char* tag = MpBasePeerTag(jc.peer);
    if (tag) {
        EngSafeStrcpy(host.peer_name, tag, sizeof(host.peer_name));
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown peer");
        // A peer without a tag gets a name from its slot, so slot 2 gives "MPS_JC_2".
        snprintf(host.peer_name, sizeof(host.peer_name), "MPS_JC_%d", slot);
    }
    MpBaseSetPeerTag(jc.peer, host.peer_name);
    // Frees the slot for another join but leaves the connection open, as seat 0 now uses it.
    LobbyFreeJoinClientKeepingConnection(slot);
    MPS_LOBBY_INFO("%s:Lobby > Joined game of %u:%u", m_log_name, (unsigned)host.table_id, (unsigned)host.user_id);
    if (m_cb.goto_list_screen) m_cb.goto_list_screen(m_cb.goto_list_screen_context);
    InterfaceUpdateLobbyGameDetails();
    LobbyClientNeedsGameDetails(1);
    SendPlayersDetails();
    return 1;
}

// Splits on who made the request. If we are host and requester, an invitation was answered; if we
// are a joiner and the requester is someone else, another seat changed; if we are a joiner and the
// requester, the host has answered us.
char MpSystem::LobbyProcessIncomingJoinResultMessage(ENetPeer* peer, const EngUInt8* data, EngUInt32 length) {
    MpLobbyJoin m;
    if (!MpLobbyJoinDecode(data, length, &m) || m.number != MPL_JOIN_RESULT) return 0;
    if (!m_info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No info.");
        return 0;
    }
    const char requester_is_us = m.requester_table == m_table_id && m.requester_user == m_info.load()->user_id;
    const double now = Now();
    if (!requester_is_us || m_lobby_created) {
        // A host gets results only for its own invitations; join requests made to it are answered
        // by LobbyDoAcceptOrRejectCurrentConnectionRequest.
        if (!requester_is_us && m_lobby_created) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Join result from another player but created game.");
            return 0;
        }
        if (!m_lobby_created && !m_lobby_joining) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not creating or joining");
            return 0;
        }
        const int seat = GetPlayerFromIDs(m.other_table, m.other_user, 1, 0)
                             ? LobbyGetPlayerNumberInLobbyGame(m.other_table, m.other_user, 1)
                             : -1;
        // The other player must be in the players list and hold a seat, or the result is dropped.
        if (seat < 0) return 0;
        MpSystemLobbyGamePlayer& p = m_lobby_game.players[seat];
        // An acceptance counts only over the connection the seat made; the server passes on refusals only.
        if (m_lobby_created && (m.result == MPS_JOIN_ACCEPTED ? peer != p.peer || !p.peer : !ServerPeerIs(peer) && peer != p.peer)) {
            // For example, an acceptance that the server passes on does not match the seat's peer
            // and ends here, while a refusal from the server goes on.
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Join result [%d] not over the seat's connection", m_log_name, (int)m.result);
            return 0;
        }
        p.join_result = m.result;
        // A result other than acceptance fails the seat, and join_result keeps the reason.
        p.status = m.result == MPS_JOIN_ACCEPTED ? MPS_SEAT_JOINED : MPS_SEAT_FAILED;
        p.time = now;
        InterfaceUpdateLobbyGameDetails();
        if (m_lobby_created) {
            MPS_LOBBY_INFO("%s:Lobby > Invitation of %u:%u answered [%d].", m_log_name, (unsigned)m.other_table,
                           (unsigned)m.other_user, (int)m.result);
            // Only the host reports the changed game to the server.
            LobbyTellQvServerOurGameHasBeenUpdated();
        } else if (m.result != MPS_JOIN_ACCEPTED) {
            MPS_LOBBY_INFO("%s:Lobby > Join request was rejected [%d].", m_log_name, (int)m.result);
        }
        PlaySound(m.result == MPS_JOIN_ACCEPTED ? MPS_SOUND_CONNECT_OK : MPS_SOUND_CONNECT_FAILED);
        return 1;
    }
    if (!m_lobby_joining) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "join result but not joining or hosting game.");
        return 0;
    }
    const int own = LobbyGetOurPlayerNumberInLobbyGame(0);
    if (own < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not find ourself in game", m_log_name);
        return 0;
    }
    // Seat 0 belongs to the host, and a player who asked to join cannot hold it.
    if (own == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Found ourself as host", m_log_name);
        return 0;
    }
    const MpSystemLobbyGamePlayer& host = m_lobby_game.players[0];
    if (m.other_table != host.table_id || m.other_user != host.user_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Join result not from our game's host", m_log_name);
        return 0;
    }
    // The join client made for the host must still be there, as an acceptance turns its connection
    // into seat 0's.
    const int slot = LobbyFindJoinClient(host.table_id, host.user_id);
    if (slot < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Could not find join client", m_log_name);
        return 0;
    }
    if (m.result == MPS_JOIN_ACCEPTED) {
        // The acceptance must come over the very connection that will be kept.
        if (peer != m_lobby_join_clients[slot].peer) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Acceptance not over the join connection", m_log_name);
            return 0;
        }
        return LobbyUpdatePlayerAfterJoinResponse(1, 0, slot);
    }
    LobbySetGamePlayersStatusToJoinFailed(own, MPS_JOIN_OWN_SEAT_FAILED);
    // Seat 0 keeps the reason the host gave, such as refused or no response.
    LobbySetGamePlayersStatusToJoinFailed(0, m.result);
    PlaySound(MPS_SOUND_CONNECT_FAILED);
    InterfaceUpdateLobbyGameDetails();
    return 1;
}
