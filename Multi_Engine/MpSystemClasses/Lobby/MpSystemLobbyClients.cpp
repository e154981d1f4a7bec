// MpSystemLobbyClients.cpp: join clients and hole punching: the candidates tried in turn, the forward bursts
// that open the routers' mappings, the connection to a joined game's host, disconnections, and the closing of
// join clients and of the game's connections.
#include <cstdio>
#include <cstring>
#include <vector>

#include "EngMemory.h"
#include "MpBase.h"
#include "MpClientServer.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"
#include "MpSystemLog.h"
#include "MpSystemText.h"

namespace {

// The values index the addresses and ports arrays of a join client and are also returned as the
// connect type, so reordering them changes the meaning of both.
enum { ADDR_LAN = 0, ADDR_LOCAL = 1, ADDR_EXTERNAL = 2, ADDR_NET = 3, ADDR_STUN = 4 };
// These name which of a host's three ports to use. They are not indices into a join client's ports
// array: PortOf translates them.
enum { PORT_GAME = 0, PORT_NET = 1, PORT_STUN = 2 };
// A search goes from CREATED to START to SEARCHING, then either to CONNECTED and FINISHED, or
// through TIMED_OUT to NEXT and back to START with the following candidate. UNSET must stay 0,
// because a cleared slot is filled with zero bytes.
enum { SEARCH_UNSET = 0, SEARCH_CREATED, SEARCH_START, SEARCH_SEARCHING, SEARCH_TIMED_OUT, SEARCH_CONNECTED, SEARCH_NEXT,
       SEARCH_FINISHED };

// One address and port pairing to try. The position in kCandidates is the candidate number;
// position 0 is a placeholder that is not tried.
struct Candidate {
    const char* name;
    // An ADDR_ value, which also becomes the connect type once this candidate connects.
    int address;
    // A PORT_ value, chosen independently of the address, so that the same address can be tried at
    // several ports.
    int port;
};

// The order in which a host's addresses are tried: each address at its own port first, then the other ports.
const Candidate kCandidates[MPS_CANDIDATES + 1] = {
    {"Unset", ADDR_LAN, PORT_GAME},         {"LAN", ADDR_LAN, PORT_GAME},          {"LPub A", ADDR_LOCAL, PORT_GAME},
    {"EPub A", ADDR_EXTERNAL, PORT_GAME},   {"Net A", ADDR_NET, PORT_NET},         {"Stun A", ADDR_STUN, PORT_STUN},
    {"LPub B", ADDR_LOCAL, PORT_NET},       {"EPub B", ADDR_EXTERNAL, PORT_NET},   {"Net B", ADDR_NET, PORT_GAME},
    {"Stun B", ADDR_STUN, PORT_NET},        {"LPub C", ADDR_LOCAL, PORT_STUN},     {"EPub C", ADDR_EXTERNAL, PORT_STUN},
    {"Net C", ADDR_NET, PORT_STUN},         {"Stun C", ADDR_STUN, PORT_GAME}};

// The join client's own copy wins when both sources are given; the list entry is read only when jc
// is null, so one of the two must be set.
const char* AddressOf(int kind, const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* e) {
    if (jc) return jc->addresses[kind];
    switch (kind) {
        case ADDR_LAN: return e->lan_ip;
        case ADDR_LOCAL: return e->local_ip;
        case ADDR_EXTERNAL: return e->external_ip;
        case ADDR_NET: return e->net_ip;
        default: return e->stun_ip;
    }
}

// In a join client the ports are stored by address kind, so PORT_NET (1) has to be mapped to
// ADDR_NET (3); used directly as an index it would pick the local address slot, which holds the
// game port.
EngUInt16 PortOf(int kind, const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* e) {
    if (jc) return kind == PORT_GAME ? jc->ports[ADDR_LAN] : kind == PORT_NET ? jc->ports[ADDR_NET] : jc->ports[ADDR_STUN];
    return kind == PORT_GAME ? e->game_port : kind == PORT_NET ? e->net_port : e->stun_port;
}

}  // namespace

// Accepts any number: 0 and out-of-range values both give "Unset", so a log line can pass a
// candidate that was reset to 0.
const char* MpSystemLobbyCandidateName(int which) {
    return which >= 0 && which <= MPS_CANDIDATES ? kCandidates[which].name : "Unset";
}

// Reduces a candidate to the kind of address it uses and ignores the port: candidates 4, 8 and 12
// all give ADDR_NET, which is 3. Anything that is not a real candidate gives -1.
int MpSystemLobbyCandidateConnectType(int which) {
    return which >= 1 && which <= MPS_CANDIDATES ? kCandidates[which].address : -1;
}

// Looks up candidate number which in the join client or, without one, in the list entry. The
// result points into that structure and is not a copy, so it holds only as long as the structure
// does. The duplicate pointer may be null.
const char* MpSystemLobby_GetIpAndPortFromCsWhich(int which, const MpSystemLobbyJoinClient* jc,
                                                  const MpSystemPlayerList* entry, EngUInt16* port, char* duplicate) {
    if ((!jc && !entry) || !port) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    // A bad number is logged and treated as candidate 1, so the caller still gets an address and
    // port that belong together.
    if (which < 1 || which > MPS_CANDIDATES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error (w:%d).", which);
        which = 1;
    }
    const Candidate& c = kCandidates[which];
    const char* address = AddressOf(c.address, jc, entry);
    *port = PortOf(c.port, jc, entry);
    if (duplicate) {
        *duplicate = 0;
        // Compares with the lower-numbered candidates only, so the first of several equal pairs
        // remains usable. If the net port equals the game port, candidate 8 (net address, game
        // port) repeats candidate 4 (net address, net port) and is flagged.
        for (int k = 1; k < which; k++) {
            if (PortOf(kCandidates[k].port, jc, entry) == *port && !strcmp(AddressOf(kCandidates[k].address, jc, entry), address)) {
                *duplicate = 1;
            }
        }
    }
    return address;
}

// A candidate is worth trying when it has an address, a nonzero port and no earlier twin. The port
// starts at 0, so a failed lookup also counts as unusable.
char MpSystemLobbyCandidateUsable(int which, const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* entry) {
    EngUInt16 port = 0;
    char duplicate = 0;
    const char* address = MpSystemLobby_GetIpAndPortFromCsWhich(which, jc, entry, &port, &duplicate);
    return address && address[0] && port && !duplicate;
}

// Returns the first matching slot or -1. Slots below the count can be empty after a removal, so
// the client pointer is tested before the ids, which are zero in a cleared slot.
int MpSystem::LobbyFindJoinClient(EngUInt16 table_id, EngUInt16 user_id) const {
    for (int i = 0; i < m_lobby_num_join_clients; i++) {
        const MpSystemLobbyJoinClient& jc = m_lobby_join_clients[i];
        if (jc.client && jc.opp_table_id == table_id && jc.opp_user_id == user_id) return i;
    }
    return -1;
}

// Takes the lowest free slot, creates the client and prepares the slot; the search itself starts
// in later ticks. Returns 0, leaving the slots unchanged, when none is free, host is null or the
// client cannot be created.
char MpSystem::LobbyMakeJoinClient(const MpSystemPlayerList* host, EngUInt8 from_host) {
    int slot = -1;
    for (int i = 0; i < MPS_JOIN_CLIENTS && slot < 0; i++) {
        if (!m_lobby_join_clients[i].client) slot = i;
    }
    if (slot < 0 || !host) return 0;
    char name[32];
    snprintf(name, sizeof(name), "MPS_LOBBY_JC_%d", slot);
    MpClientServer* client = new MpClientServer(name, this, m_lobby_log);
    if (!client->CreateClient()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) (Join1) Could not create client", m_log_name);
        delete client;
        return 0;
    }
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    memset(&jc, 0, sizeof(jc));
    jc.client = client;
    jc.search_state = SEARCH_CREATED;
    // Candidate 0 is the "Unset" placeholder, so the search begins at 1.
    jc.candidate = 1;
    jc.connect_type = -1;
    jc.from_host = from_host;
    jc.opp_table_id = host->table_id;
    jc.opp_user_id = host->user_id;
    // The addresses are copied, so the search keeps its own set and does not depend on the list
    // entry staying in place.
    memcpy(jc.addresses[ADDR_LAN], host->lan_ip, MPS_ADDRESS_SIZE);
    memcpy(jc.addresses[ADDR_LOCAL], host->local_ip, MPS_ADDRESS_SIZE);
    memcpy(jc.addresses[ADDR_EXTERNAL], host->external_ip, MPS_ADDRESS_SIZE);
    memcpy(jc.addresses[ADDR_NET], host->net_ip, MPS_ADDRESS_SIZE);
    memcpy(jc.addresses[ADDR_STUN], host->stun_ip, MPS_ADDRESS_SIZE);
    // The first three address kinds share the game port; PortOf relies on finding it under
    // ADDR_LAN.
    jc.ports[ADDR_LAN] = jc.ports[ADDR_LOCAL] = jc.ports[ADDR_EXTERNAL] = host->game_port;
    jc.ports[ADDR_NET] = host->net_port;
    jc.ports[ADDR_STUN] = host->stun_port;
    // The fixed-size copies above need not end in a zero byte, and the addresses are later
    // compared with strcmp, so the end is forced here.
    for (auto& a : jc.addresses) a[MPS_ADDRESS_SIZE - 1] = 0;
    // The count is one more than the highest slot in use, not the number of live clients: filling
    // slot 2 makes it 3 even if slot 1 is empty.
    if (slot >= m_lobby_num_join_clients) m_lobby_num_join_clients = slot + 1;
    MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Made for %s (%u:%u)%s", m_log_name, slot, host->name,
                   (unsigned)host->table_id, (unsigned)host->user_id, from_host ? " (invitation)" : "");
    return 1;
}

// Gives each live join client one step in slot order. A step that returns 0 ends the whole pass,
// as the slots may have changed under the loop; the remaining clients wait for the next tick.
void MpSystem::LobbyTickJoinClients() {
    for (int i = 0; i < m_lobby_num_join_clients; i++) {
        if (m_lobby_join_clients[i].client && !LobbyTickJoinClient(i)) return;
        if (m_handed_over) return;
    }
}

// One step of one join client and one of its events; 0 when the tick is to end here.
char MpSystem::LobbyTickJoinClient(int slot) {
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    const double now = Now();
    switch (jc.search_state) {
        case SEARCH_UNSET:
            jc.search_state = SEARCH_FINISHED;
            break;
        case SEARCH_CREATED:
            jc.search_state = SEARCH_START;
            break;
        case SEARCH_START: {
            EngUInt16 port = 0;
            // The returned address lies inside this slot, so it stays readable for the log line
            // after the search has started.
            const char* address = MpSystemLobby_GetIpAndPortFromCsWhich(jc.candidate, &jc, nullptr, &port, nullptr);
            if (!MpSystemLobbyCandidateUsable(jc.candidate, &jc, nullptr)) {
                MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Skipping %s Search.", m_log_name, slot,
                               MpSystemLobbyCandidateName(jc.candidate));
                // Skipping is not immediate: one tick handles NEXT and another handles START, so
                // an unusable candidate costs two ticks but no waiting time.
                jc.search_state = SEARCH_NEXT;
            } else if (jc.client->ClientStartSearchForHost(address, port, 1, nullptr)) {
                MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Trying %s [%s:%u]", m_log_name, slot,
                               MpSystemLobbyCandidateName(jc.candidate), address, (unsigned)port);
                jc.search_state = SEARCH_SEARCHING;
                // The LAN candidate gets 2 seconds and later ones 8. With all 13 candidates usable
                // and none answering, the search lasts about 2 + 12 * 8 = 98 seconds.
                jc.deadline = now + (jc.candidate == 1 ? 2.0 : 8.0);
            } else {
                jc.search_state = SEARCH_NEXT;
            }
            break;
        }
        case SEARCH_SEARCHING:
            if (jc.client->ClientDidSearchFindHost() == 1) {
                jc.connect_type = MpSystemLobbyCandidateConnectType(jc.candidate);
                // Host and peer are noted in the slot while the client still owns them; the join
                // message just below is sent to this peer.
                jc.host = jc.client->GetHost();
                jc.peer = jc.client->GetPeer();
                jc.search_state = SEARCH_CONNECTED;
                MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Connected through %s", m_log_name, slot,
                               MpSystemLobbyCandidateName(jc.candidate));
                if (m_lobby_created) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Join Client %d > Not joining or inviting", m_log_name, slot);
                } else if (!LobbySendExternalMessageToPeer(jc.peer, MPS_EXT_JOIN_CONNECT_1, nullptr, 0)) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) JoinClient %d > Could not send message to client peer (%s).",
                                  m_log_name, slot, m_lobby_joining ? "join" : "invite");
                    LobbyRemoveJoinClient(slot, MPS_JOIN_COULD_NOT_CONNECT);
                    // The removal has deleted the client and zeroed the slot behind jc, so the
                    // step must not go on to read messages from it.
                    return 0;
                }
            } else if (now > jc.deadline) {
                MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > %s timed out", m_log_name, slot,
                               MpSystemLobbyCandidateName(jc.candidate));
                // Ends the running search before the next candidate starts its own on the same
                // client.
                jc.client->ClientStopSearchForHost();
                jc.search_state = SEARCH_TIMED_OUT;
            } else if (LobbyForwardDue(&m_lobby_join_client_timer)) {
                if (jc.opp_table_id == m_table_id) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) JoinClient %d > From and to table ids the same [%d] (B).",
                                  m_log_name, slot, (int)m_table_id);
                } else {
                    // The burst leaves through the join client itself, because a router's mapping
                    // belongs to the socket that sent the datagram, and this is the one searching
                    // for the host.
                    LobbyForwardBurst(&jc, nullptr, jc.opp_table_id, jc.opp_user_id, jc.client);
                }
            }
            break;
        case SEARCH_TIMED_OUT:
            jc.search_state = SEARCH_NEXT;
            break;
        case SEARCH_CONNECTED:
            jc.search_state = SEARCH_FINISHED;
            break;
        case SEARCH_NEXT:
            // Moves to the next candidate. Going past the last one resets the number to 0 and ends
            // the search for good.
            if (++jc.candidate > MPS_CANDIDATES) {
                jc.candidate = 0;
                jc.search_state = SEARCH_FINISHED;
                MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Every candidate tried", m_log_name, slot);
                if (m_lobby_joining) {
                    const int own = LobbyGetOurPlayerNumberInLobbyGame(0);
                    // Seat 0 is the host's, so only a positive seat number can be our own; a
                    // result of 0 or below leaves the seats untouched.
                    if (own > 0) LobbySetGamePlayersStatusToJoinFailed(own, MPS_JOIN_COULD_NOT_CONNECT);
                    PlaySound(MPS_SOUND_CONNECT_FAILED);
                    LobbyRemoveJoinClient(slot, MPS_JOIN_COULD_NOT_CONNECT);
                    InterfaceUpdateLobbyGameDetails();
                }
                // Ends the pass whether or not the slot was removed. When no join is under way,
                // the slot keeps its client and stays in FINISHED.
                return 0;
            }
            jc.search_state = SEARCH_START;
            break;
        // FINISHED comes here: the search does nothing more, but the code below still reads
        // messages, so a connected client keeps working.
        default:
            break;
    }
    if (!jc.client) return 1;
    MpClientServerMessageInfo info;
    memset(&info, 0, sizeof(info));
    // At most one message is taken per tick, whatever the search state.
    if (!jc.client->GetAnyMessages(&info, 0) || !info.data) return 1;
    // The message is copied out and released first: handling it may remove or free this slot.
    const std::vector<EngUInt8> message(info.data, info.data + info.data_length);
    // The peer is saved before the message is released, because the handlers need it to know who
    // sent the message.
    ENetPeer* peer = info.peer;
    jc.client->FreeMessage(&info);
    const EngUInt32 n = (EngUInt32)message.size();
    // The length is tested before the first byte is read, so an empty message falls through to the
    // error branch, where n is 0 and an empty text is logged.
    if (n >= MPL_HEAD_SIZE && message[0] == MPL_EXTERNAL_MESSAGE) {
        LobbyProcessIncomingExternalMessage(peer, message.data(), n);
    } else if (n >= MPL_JOIN_RESULT_SIZE && message[0] == MPL_JOIN_RESULT) {
        LobbyProcessIncomingJoinResultMessage(peer, message.data(), n);
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Join Client %d > Got unexpected message %s", m_log_name, slot,
                      n ? MpSystemGetQVServerMessageNumberAsString(message[0]) : "");
    }
    return 1;
}

// Serves the connection to the joined game's host once seat 0 holds the ENet host. Takes at most
// one event per call, and the zero timeout means it does not wait for one.
void MpSystem::LobbyTickHostConnection() {
    if (!m_lobby_joining || m_lobby_game.num_players < 1 || !m_lobby_game.players[0].host) return;
    MpSystemLobbyGamePlayer& host = m_lobby_game.players[0];
    ENetEvent event;
    // ENet returns a negative number on failure, 0 when nothing happened and a positive number
    // when event has been filled, so event may be read only in the last case.
    const int got = enet_host_service(host.host, &event, 0);
    if (got < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Client> Problem getting events [%d]", got);
        return;
    }
    if (got == 0) return;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        for (int i = 0; i < m_lobby_game.num_players; i++) {
            MpSystemLobbyGamePlayer& p = m_lobby_game.players[i];
            if (p.peer != event.peer) continue;
            MPS_LOBBY_INFO("%s:Lobby > The host closed the connection [%u]", m_log_name, (unsigned)event.data);
            // The seat lets go of the peer before its status changes, so nothing later can send
            // through a closed connection.
            p.peer = nullptr;
            LobbySetGamePlayersStatusToJoinFailed(i, MPS_JOIN_ENDED);
            PlaySound(MPS_SOUND_CONNECT_FAILED);
            InterfaceUpdateLobbyGameDetails();
        }
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const EngUInt32 n = (EngUInt32)event.packet->dataLength;
        if (n >= MPL_HEAD_SIZE && event.packet->data[0] == MPL_EXTERNAL_MESSAGE) {
            LobbyProcessIncomingExternalMessage(event.peer, event.packet->data, n);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Client > Got unexpected message %s", m_log_name,
                          n ? MpSystemGetQVServerMessageNumberAsString(event.packet->data[0]) : "");
        }
        // With a receive event the packet passes to the receiver, who must destroy it. This comes
        // after the handling because the handler reads the packet's data in place.
        enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_CONNECT) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected connect for client");
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Client > Got unexpected event type [%d]", m_log_name, (int)event.type);
    }
}

// Limits a burst to one per 0.1 seconds for the given timer. A timer of 0 is armed and not yet
// due: first called at 5.00 it returns 0 and waits for 5.10; a call at 5.12 returns 1 and sets
// 5.22. A late call earns no extra bursts.
char MpSystem::LobbyForwardDue(double* timer) {
    const double now = Now();
    if (*timer == 0) *timer = now + 0.1;
    if (now < *timer) return 0;
    *timer = now + 0.1;
    return 1;
}

// One forward to the lobby server and one datagram to each usable candidate of the other side.
char MpSystem::LobbyForwardBurst(const MpSystemLobbyJoinClient* jc, const MpSystemPlayerList* entry,
                                 EngUInt16 other_table, EngUInt16 other_user, MpClientServer* from_client) {
    // The sender's ids come first, then the addressee's. Without m_info our user id is sent as 0.
    MpLobbyForward f = {m_table_id, m_info ? m_info.load()->user_id : (EngUInt16)0, other_table, other_user};
    EngUInt8 out[MPL_JOIN_FORWARD_SIZE];
    MpLobbyForwardEncode(&f, out);
    SendMessageToQVServer(out, sizeof(out));
    for (int which = 1; which <= MPS_CANDIDATES; which++) {
        // Duplicates are unusable too, so a burst sends one datagram to each distinct address and
        // port pair.
        if (!MpSystemLobbyCandidateUsable(which, jc, entry)) continue;
        EngUInt16 port = 0;
        const char* address = MpSystemLobby_GetIpAndPortFromCsWhich(which, jc, entry, &port, nullptr);
        // The choice decides which socket sends: a join client opens mappings for its own socket,
        // while a null from_client sends through this object.
        if (from_client) {
            from_client->SendSocketMessageToIPFromClient(out, sizeof(out), address, port);
        } else {
            SendMessageToIP(out, sizeof(out), address, port);
        }
    }
    return 1;
}

// A seat whose contact is under way (status 3 or 4): its 16 s deadline, and the forward bursts toward it.
void MpSystem::LobbyTickConnectingSeat(int seat) {
    MpSystemLobbyGamePlayer& p = m_lobby_game.players[seat];
    const char own = m_info && IsPlayerOurself(p.table_id, p.user_id);
    // On a player's machine the other seats are the host's business: only our own contact is watched here.
    if (!m_lobby_created && !own) return;
    // While a seat is connecting, its time field is a deadline; once the seat has failed through a
    // disconnect, the same field holds the moment of failure.
    if (Now() > p.time) {
        MPS_LOBBY_INFO("%s:Lobby > Connection timeout for player %d", m_log_name, seat);
        LobbySetGamePlayersStatusToJoinFailed(seat, MPS_JOIN_COULD_NOT_CONNECT);
        PlaySound(MPS_SOUND_CONNECT_FAILED);
        InterfaceUpdateLobbyGameDetails();
        // Only the machine that created the game reports the changed seats to the lobby server.
        if (m_lobby_created) LobbyTellQvServerOurGameHasBeenUpdated();
        return;
    }
    if (!LobbyForwardDue(&m_lobby_seat_timer)) return;
    // When the connecting seat is ours, the other side is the host in seat 0; on the host's
    // machine it is the player in the seat.
    const MpSystemLobbyGamePlayer& other = own ? m_lobby_game.players[0] : p;
    if (other.table_id == m_table_id) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) From and to table ids the same [%d] (A).", m_log_name, (int)m_table_id);
        return;
    }
    // The addresses come from the lobby's player list and not from the seat, so a player who is
    // not found there gets no burst.
    const MpSystemPlayerList* entry = GetPlayerFromIDs(other.table_id, other.user_id, 1, 0);
    if (entry) LobbyForwardBurst(nullptr, entry, other.table_id, other.user_id, nullptr);
}

// Answers a notice that another player is trying to reach us by sending datagrams back to that
// player's addresses. Notices that cannot be decoded, or that carry our own table id, are dropped
// without a log line.
void MpSystem::LobbyProcessPeerJoin(const EngUInt8* data, EngUInt32 length) {
    MpLobbyPeerJoin pj;
    if (!MpLobbyPeerJoinDecode(data, length, &pj)) return;
    if (pj.table_id == m_table_id) return;
    const int seat = pj.user_id ? LobbyGetPlayerNumberInLobbyGame(pj.table_id, pj.user_id, 0) : -1;
    const int status = seat >= 0 ? m_lobby_game.players[seat].status : 0;
    // A seated player is answered only while in the first connecting status, or, when we are
    // joining, if the seat is the hosting one. A player without a seat passes this test.
    if (seat >= 0 && status != MPS_SEAT_CONNECTING_1 && !(m_lobby_joining && status == MPS_SEAT_HOSTING)) {
        const double now = Now();
        // The log line appears at most once a second, but the notice is ignored each time.
        if (now >= m_lobby_ignore_log_time) {
            m_lobby_ignore_log_time = now + 1;
            MPS_LOBBY_INFO("%s:Lobby >           Ignoring PEER_JOIN as status is %d.", m_log_name, status);
        }
        return;
    }
    // The bursts go only where the lobby lists this player: a notice cannot aim them anywhere else.
    const MpSystemPlayerList* entry = pj.user_id ? GetPlayerFromIDs(pj.table_id, pj.user_id, 1, 0) : nullptr;
    // The entry is tested first, so a notice from an unlisted player does not use up the timer's
    // turn.
    if (!entry || !LobbyForwardDue(&m_lobby_peer_join_timer)) return;
    MpLobbyForward f = {m_table_id, m_info ? m_info.load()->user_id : (EngUInt16)0, pj.table_id, pj.user_id};
    EngUInt8 out[MPL_JOIN_FORWARD_SIZE];
    MpLobbyForwardEncode(&f, out);
    // The server gets the forward only if the player has a seat here or we created the game; the
    // direct datagrams below are sent in either case.
    if (seat >= 0 || m_lobby_created) SendMessageToQVServer(out, sizeof(out));
    const char* lan = pj.lan_ip;
    // An address equal to another in the notice is blanked, and the send loop skips blanks, so the
    // same pairs are not sent again under another name.
    const char* ext = !strcmp(pj.external_ip, pj.net_ip) ? "" : pj.external_ip;
    const char* local = !strcmp(pj.local_ip, pj.net_ip) || !strcmp(pj.local_ip, pj.external_ip) ? "" : pj.local_ip;
    const char* stun = !strcmp(pj.stun_ip, pj.net_ip) || !strcmp(pj.stun_ip, pj.external_ip) || !strcmp(pj.stun_ip, pj.local_ip)
                           ? ""
                           : pj.stun_ip;
    const EngUInt16 game = pj.game_port;
    // Repeated ports become 0 and are skipped in the same way. With game 7000, net 7000 and stun
    // 7001, net becomes 0 and stun_port stays 7001, so the net address is still reached at 7000
    // through its game entry.
    const EngUInt16 net = pj.net_port == game ? 0 : pj.net_port;
    const EngUInt16 stun_port = pj.stun_port == game || pj.stun_port == net ? 0 : pj.stun_port;
    const struct {
        const char* address;
        EngUInt16 port;
    } sends[] = {{lan, game},  {ext, game},  {ext, net},        {ext, stun_port}, {local, game},
                 {local, net}, {local, stun_port}, {pj.net_ip, net}, {pj.net_ip, game}, {pj.net_ip, stun_port},
                 {stun, stun_port}, {stun, net}, {stun, game}};
    const char* listed[] = {entry->lan_ip, entry->local_ip, entry->external_ip, entry->net_ip, entry->stun_ip};
    for (const auto& s : sends) {
        if (!s.address[0] || !s.port) continue;
        bool known_address = false;
        for (const char* a : listed) known_address = known_address || (a[0] && !strcmp(a, s.address));
        // Address and port are matched separately: a listed external address passes with the
        // listed net port, although the list does not pair them. Both must be known for anything
        // to be sent.
        const bool known_port = s.port == entry->game_port || s.port == entry->net_port || s.port == entry->stun_port;
        if (known_address && known_port) SendMessageToIP(out, sizeof(out), s.address, s.port);
    }
}

// Returns 1 when the peer belonged to a seat or was marked as a joiner, and 0 when neither
// applied. Clearing a pending request does not end the search, so the seats and the tag are still
// checked.
char MpSystem::LobbyProcessDisconnect(ENetPeer* peer, EngUInt32 data) {
    if (peer && peer == m_request.peer) {
        // The player who asked to join has gone: the question goes with it.
        MPS_LOBBY_INFO("%s:Lobby > The player asking to join left", m_log_name);
        LobbyClearIncomingRequest();
    }
    // Undoes the encoding used by LobbyRemoveJoinClient, which sends the base plus the reason. A
    // value below the base carries no reason and becomes the general problem code.
    const int from_data = data >= MPS_JOIN_DISCONNECT_BASE ? (int)(data - MPS_JOIN_DISCONNECT_BASE) : MPS_JOIN_PROBLEM;
    for (int i = 0; peer && i < m_lobby_game.num_players && i < MPS_LOBBY_SEATS; i++) {
        MpSystemLobbyGamePlayer& p = m_lobby_game.players[i];
        if (p.peer != peer) continue;
        // The tag and the seat's pointer are cleared first, so that a later event for this peer no
        // longer finds the seat.
        MpBaseSetPeerTag(peer, nullptr);
        p.peer = nullptr;
        const double now = Now();
        MPS_LOBBY_INFO("%s:Lobby > Seat %d disconnected [%u] with status %d", m_log_name, i, (unsigned)data, (int)p.status);
        if (p.status == MPS_SEAT_WAITING || p.status == MPS_SEAT_JOINED) {
            p.status = MPS_SEAT_FAILED;
            p.join_result = from_data;
            p.time = now;
            PlaySound(MPS_SOUND_CONNECT_FAILED);
            if (m_lobby_created && i && p.join_result != MPS_JOIN_ACCEPTED) LobbyTellQvServerOurGameHasBeenUpdated();
        } else if (i == 0 && p.status == MPS_SEAT_HOSTING) {
            // Losing the host ends our own place as well: our seat fails with its own code, while
            // seat 0 records the reason that came with the disconnection.
            const int own = LobbyGetOurPlayerNumberInLobbyGame(0);
            if (own > 0) LobbySetGamePlayersStatusToJoinFailed(own, MPS_JOIN_OWN_SEAT_FAILED);
            LobbySetGamePlayersStatusToJoinFailed(0, from_data);
            PlaySound(MPS_SOUND_CONNECT_FAILED);
        } else {
            p.status = MPS_SEAT_FAILED;
            // In this branch only 1002 to 1008 are turned into a reason; any other value, even
            // above the base, is recorded as the general problem.
            p.join_result = data >= 1002 && data <= 1008 ? (int)(data - MPS_JOIN_DISCONNECT_BASE) : MPS_JOIN_PROBLEM;
            p.time = now;
            PlaySound(MPS_SOUND_CONNECT_FAILED);
            if (m_lobby_created) LobbyTellQvServerOurGameHasBeenUpdated();
        }
        InterfaceUpdateLobbyGameDetails();
        return 1;
    }
    // A joiner may leave before getting a seat; the tag is then the one sign of who the peer was.
    const char* tag = MpBasePeerTag(peer);
    if (tag && !strcmp(tag, "JOINER")) {
        MPS_LOBBY_INFO("%s:Lobby > A player who was joining left [%u]", m_log_name, (unsigned)data);
        MpBaseSetPeerTag(peer, nullptr);
        return 1;
    }
    return 0;
}

// Drops empty slots from the end only. With slots 0 and 2 in use the count is 3: removing slot 2
// brings it to 1, while removing slot 0 leaves it at 3 because slot 2 must still be reached.
void MpSystem::LobbyRecountJoinClients() {
    while (m_lobby_num_join_clients > 0 && !m_lobby_join_clients[m_lobby_num_join_clients - 1].client) {
        m_lobby_num_join_clients--;
    }
}

// Closes the connection and frees the slot. References to the slot stay valid but then see a null
// client, so callers must stop using the client they held.
void MpSystem::LobbyRemoveJoinClient(int slot, int reason) {
    if (slot < 0 || slot >= m_lobby_num_join_clients) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad join client num %d", slot);
        return;
    }
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    if (jc.client) {
        MPS_LOBBY_INFO("%s:Lobby > JoinClient %d > Removed [%d]", m_log_name, slot, reason);
        jc.client->FreeMessageIfNeeded();
        // The reason travels as the disconnect data, raised by the base so that the other side can
        // recover it; a reason of 0 or less is sent as plain 0.
        jc.client->DisconnectAll(reason > 0 ? (EngUInt32)(MPS_JOIN_DISCONNECT_BASE + reason) : 0, 500);
        jc.client->Exit();
        delete jc.client;
    }
    memset(&jc, 0, sizeof(jc));
    LobbyRecountJoinClients();
}

// The join client whose connection now belongs to seat 0: its object goes, its enet host and peer stay open.
void MpSystem::LobbyFreeJoinClientKeepingConnection(int slot) {
    // The slot number is not checked here, so the caller must pass a valid one and must already
    // have stored the host and peer elsewhere, as the slot's copies are wiped below.
    MpSystemLobbyJoinClient& jc = m_lobby_join_clients[slot];
    if (jc.client) {
        // This has to come before the delete, so that the object no longer holds the connection
        // when it goes.
        jc.client->ClearAllHostsAndPeerVars();
        delete jc.client;
    }
    memset(&jc, 0, sizeof(jc));
    LobbyRecountJoinClients();
}

void MpSystem::LobbyRemovePeers(int reason) {
    LobbyClearIncomingRequest();
    // Each removal may lower the count, but it stays above the highest live slot, so none is
    // missed: with slots 0 to 2 in use it remains 3 until slot 2 goes, then drops to 0.
    for (int i = 0; i < m_lobby_num_join_clients; i++) LobbyRemoveJoinClient(i, reason);
    MpSystemHold hold(this, __PRETTY_FUNCTION__);
    m_lobby_num_join_clients = 0;
    for (int i = 0; i < m_lobby_game.num_players && i < MPS_LOBBY_SEATS; i++) LobbyCloseSeatConnection(i, reason);
}
