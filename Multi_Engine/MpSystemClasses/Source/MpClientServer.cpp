// MpClientServer.cpp: the transport object's hosts, host search, sends, raw datagrams and disconnections.
#include "MpClientServer.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "MpBase.h"

// Runs one end of an enet connection, as server with a table of opponent peers or as client with
// one host peer, and which host pointer is set decides the path a call takes. MpBaseInit has to
// come before a host is created. A client search starts a connection and is then polled,
// restarting when it takes too long; the search peer may later also be the host peer, so closing
// code compares the two. Sends of either kind meet in DoSendMessage and leave through
// SendPacketTo. Raw datagrams use the same sockets but bypass enet's protocol. Exit disconnects
// peers before it destroys their hosts.
#define MPCS_LOG(...)                                                                                              \
    do {                                                                                                           \
        if (m_debug) DebugInfo(__VA_ARGS__);                                                                       \
    } while (0)

// ClearFields has to run first, because it also wipes the name and the debug flags set after it.
// Level 1 turns on the general log, and level 2 adds a line for each message sent.
MpClientServer::MpClientServer(const char* name, void* context, char debug_level) {
    ClearFields();
    EngSafeStrcpy(m_name, name, sizeof(m_name));
    m_context = context;
    m_debug = debug_level >= 1;
    m_show_all_messages = debug_level >= 2;
    MPCS_LOG("MPCS (%s) > Created [%d].", m_name, (int)debug_level);
}

MpClientServer::~MpClientServer() {
    MPCS_LOG("MPCS (%s) > Destroyed.", m_name);
    // Exit needs the host and peer pointers, and its log the name, so the fields are cleared only
    // afterwards.
    Exit();
    ClearFields();
}

// Forgets pointers without freeing anything. It is therefore only right before any host exists or
// after Exit has destroyed them.
void MpClientServer::ClearFields() {
    memset(m_name, 0, sizeof(m_name));
    m_context = nullptr;
    m_searching = 0;
    m_server_host = m_client_host = nullptr;
    m_num_opponents = 0;
    m_connected_to_host = 0;
    m_search_peer = nullptr;
    memset(m_opponents, 0, sizeof(m_opponents));
    m_host_peer = nullptr;
    memset(m_search_ip, 0, sizeof(m_search_ip));
    m_search_port = 0;
    m_search_queues = 0;
    m_search_start_time = 0;
    memset(m_opponent_ip_text, 0, sizeof(m_opponent_ip_text));
    m_debug = m_show_all_messages = 0;
    memset(&m_event, 0, sizeof(m_event));
    m_packet_held = 0;
    m_next_poll_log = 0;
}

// An existing server is ended first, with its opponents disconnected, and then replaced; the call
// is not refused.
char MpClientServer::CreateServer(int channels, int port) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Server already created - destroying");
        DestroyServer();
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    // The port is cut to 16 bits, so it must lie within 0 to 65535: 70000 would become 4464.
    address.port = (enet_uint16)port;
    // The two zeros set no bandwidth limit in either direction.
    m_server_host = enet_host_create(&address, MPB_HOST_PEERS, (size_t)channels, 0, 0);
    if (!m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_host_create() failed");
        return 0;
    }
    MPCS_LOG("MPCS (%s) > Created server on port %d", m_name, port);
    return 1;
}

char MpClientServer::CreateClient() {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Client already created - destroying");
        DestroyClient();
    }
    // A null address gives a host that others cannot connect to; its connections are those it
    // opens itself.
    m_client_host = enet_host_create(nullptr, MPB_HOST_PEERS, 1, 0, 0);
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_host_create() failed");
        return 0;
    }
    return 1;
}

// Peers are disconnected before the host goes, so that the other side is told. The pointers are
// cleared even when enet is already shut down, in which case no enet call is made.
void MpClientServer::DestroyClient() {
    MPCS_LOG("MPCS (%s) > Destroying client.", m_name);
    if (MpBaseHasBeenInitialised() && m_client_host) {
        if (m_host_peer) MpBaseDisconnectPeerFromHost(m_client_host, m_host_peer, 0, 500, m_debug);
        // After a successful search both pointers can name the same peer, which must be
        // disconnected only once.
        if (m_search_peer && m_search_peer != m_host_peer) {
            MpBaseDisconnectPeerFromHost(m_client_host, m_search_peer, 0, 500, m_debug);
        }
        MPCS_LOG("MPCS (%s) > Destroying client enet host.", m_name);
        MpBaseSafelyDestroyHost(m_client_host, MPB_HOST_PEERS);
    }
    m_searching = 0;
    m_host_peer = nullptr;
    m_search_peer = nullptr;
    m_client_host = nullptr;
}

void MpClientServer::DestroyServer() {
    MPCS_LOG("MPCS (%s) > Destroying server.", m_name);
    if (MpBaseHasBeenInitialised() && m_server_host) {
        for (int i = 0; i < MPCS_MAX_OPPONENTS; i++) {
            // Opponents are handled one after another, each with waits of 500 ms per service call,
            // so several silent ones add up: three can take about 1.5 seconds.
            if (m_opponents[i]) MpBaseDisconnectPeerFromHost(m_server_host, m_opponents[i], 0, 500, m_debug);
        }
        MPCS_LOG("MPCS (%s) > Destroying server enet host.", m_name);
        MpBaseSafelyDestroyHost(m_server_host, MPB_HOST_PEERS);
    }
    memset(m_opponents, 0, sizeof(m_opponents));
    m_server_host = nullptr;
}

char MpClientServer::IsServerCreated() const { return MpBaseHasBeenInitialised() && m_server_host; }
char MpClientServer::IsClientCreated() const { return MpBaseHasBeenInitialised() && m_client_host; }

// Three answers: 1 server, 0 client, -1 for both or neither. As -1 counts as true in a condition,
// callers should compare with 1.
int MpClientServer::IsServer() const {
    if (m_server_host && m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Both server and client");
        return -1;
    }
    if (m_server_host) return 1;
    if (m_client_host) return 0;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not server and not client");
    return -1;
}

// Returns 1 once an attempt is under way, not when a host has been found; ClientDidSearchFindHost
// reports that later. A search already running is stopped and replaced.
char MpClientServer::ClientStartSearchForHost(const char* address, int port, int queues, const char* tag) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Client");
        return 0;
    }
    if (queues != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Num queues != 1 (see MpSystemSafeDisconnectPeerNow())");
        return 0;
    }
    // 63 characters and the terminator just fill the 64-byte copy below, so an accepted address is
    // never cut.
    if (!address || !address[0] || strlen(address) > 63) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Ip Address");
        return 0;
    }
    // The address may be the stored one: copy it before a stop touches anything.
    char ip[64];
    EngSafeStrcpy(ip, address, sizeof(ip));
    if (m_searching) {
        MPCS_LOG("MPCS (%s) > Warning - Client already searching", m_name);
        ClientStopSearchForHost();
    }
    ENetAddress enet_address;
    memset(&enet_address, 0, sizeof(enet_address));
    enet_address_set_host(&enet_address, ip);
    enet_address.port = (enet_uint16)port;
    if (m_search_peer) DebugErrorAlt(__PRETTY_FUNCTION__, "Search peer already created - continuing...");
    // Only starts the connection; the outcome arrives as an event when the host is serviced. Up to
    // 64 channels are asked for, and enet settles on the other host's limit when that is lower.
    ENetPeer* peer = enet_host_connect(m_client_host, &enet_address, 64, 1);
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Connect Failed");
        return 0;
    }
    m_search_peer = peer;
    // The tag is kept as a pointer, so a caller's own text must outlive the peer. The default is a
    // literal and does.
    MpBaseSetPeerTag(peer, tag ? tag : "MPCS_CLIENT_SEARCH");
    MPCS_LOG("MPCS (%s) > Client searching for ip %s:%d [%s]", m_name, ip, port, MpBasePeerTag(peer));
    // Address, port and queue count are kept for RestartSearch, which repeats the search from
    // them.
    memcpy(m_search_ip, ip, sizeof(m_search_ip));
    m_search_port = port;
    m_search_queues = 1;
    m_searching = 1;
    m_search_start_time = eng_main_current_time;
    return 1;
}

char MpClientServer::ClientStopSearchForHost() {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Client");
        return 0;
    }
    if (!m_searching) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Client not searching");
        return 0;
    }
    m_searching = 0;
    if (m_search_peer) {
        MPCS_LOG("MPCS (%s) > Client stopped searching.", m_name);
        // Unlike DestroyClient, this does not wait for an answer. A notice to a connected peer
        // goes out when the host is next serviced or flushed.
        enet_peer_disconnect(m_search_peer, 0);
        m_search_peer = nullptr;
    }
    return 1;
}

// Repeats the search with its stored values, but under the default tag, as the caller's tag is not
// kept. If the new start fails, m_searching stays 0 and the next ClientDidSearchFindHost returns
// -1.
void MpClientServer::RestartSearch() {
    char ip[64];
    memcpy(ip, m_search_ip, sizeof(ip));
    const int port = m_search_port;
    const int queues = m_search_queues;
    ClientStopSearchForHost();
    ClientStartSearchForHost(ip, port, queues, nullptr);
    m_search_start_time = eng_main_current_time;
}

// Meant to be polled: 1 when connected, 0 while still searching, -1 when there is no enet, client
// or search. Polling also drives the restart, so a search that nobody polls is not renewed.
char MpClientServer::ClientDidSearchFindHost() {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return -1;
    }
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Client");
        return -1;
    }
    if (!m_searching) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Client Not Searching");
        return -1;
    }
    // Tested before the clock, so a search that has connected is not torn down by the restart.
    if (m_connected_to_host) return 1;
    if (eng_main_current_time > m_search_start_time + MPCS_SEARCH_RESTART_SECONDS) {
        MPCS_LOG("MPCS (%s) > Client restarting Search", m_name);
        RestartSearch();
    }
    return 0;
}

// 0 stands for no opponents as well as for a missing server or enet.
int MpClientServer::ServerGetNumOpponentsConnected() const {
    if (!MpBaseHasBeenInitialised()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MpBase Not Setup");
        return 0;
    }
    if (!m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Server");
        return 0;
    }
    return m_num_opponents;
}

// The text lies in one buffer of the object, so the next call overwrites it. Copy the first
// address before asking for a second opponent's.
const char* MpClientServer::ServerGetOpponentIp(int opponent) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    if (!m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Server");
        return nullptr;
    }
    if (opponent < 0 || opponent >= MPCS_MAX_OPPONENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid opp num %d", opponent);
        return nullptr;
    }
    if (!m_opponents[opponent]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No opp peer for opp %d", opponent);
        return nullptr;
    }
    if (enet_address_get_host_ip(&m_opponents[opponent]->address, m_opponent_ip_text, sizeof(m_opponent_ip_text)) < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    return m_opponent_ip_text;
}

// Gives enet's running mean in milliseconds. 0 also means no such peer, and a client knows only
// opponent 0, its host.
EngUInt32 MpClientServer::GetAverageRoundTripTime(int opponent) const {
    if (m_server_host) {
        if (opponent < 0 || opponent >= MPCS_MAX_OPPONENTS || !m_opponents[opponent]) return 0;
        return m_opponents[opponent]->roundTripTime;
    }
    if (m_client_host && opponent == 0 && m_host_peer) return m_host_peer->roundTripTime;
    return 0;
}

EngUInt32 MpClientServer::GetOutgoingQueueSize() const {
    ENetHost* host = m_server_host ? m_server_host : m_client_host;
    if (!host) return 0;
    unsigned long total = 0;
    // Covers every peer slot, used or not. enet raises this figure as data is queued and resets it
    // from time to time, so the sum shows recent outgoing volume and not an exact count of waiting
    // bytes.
    for (size_t i = 0; i < host->peerCount; i++) total += host->peers[i].outgoingDataTotal;
    if (m_debug) {
        DebugInfo("MPCS (%s) > %s.   Queue Size: %lu   Peers: %d", m_name, m_server_host ? "Server" : "Client", total,
                  (int)host->peerCount);
    }
    return (EngUInt32)total;
}

// The eight send forms differ only in what they fill in: a missing opponent becomes 0, a missing
// channel 0, and the last argument chooses reliable or not. A negative opponent is passed on and
// means everyone.
char MpClientServer::SendGuarenteedMessage(int opponent, const void* data, EngUInt32 length, int channel) {
    return DoSendMessage(opponent, (const EngUInt8*)data, length, channel, 1);
}
char MpClientServer::SendGuarenteedMessage(int opponent, const void* data, EngUInt32 length) {
    return DoSendMessage(opponent, (const EngUInt8*)data, length, 0, 1);
}
char MpClientServer::SendGuarenteedMessage(const void* data, EngUInt32 length, int channel) {
    return DoSendMessage(0, (const EngUInt8*)data, length, channel, 1);
}
char MpClientServer::SendGuarenteedMessage(const void* data, EngUInt32 length) {
    return DoSendMessage(0, (const EngUInt8*)data, length, 0, 1);
}
// Unreliable messages may be lost. enet still keeps their order within a channel, so one that
// arrives late is dropped.
char MpClientServer::SendUnreliableMessage(int opponent, const void* data, EngUInt32 length, int channel) {
    return DoSendMessage(opponent, (const EngUInt8*)data, length, channel, 0);
}
char MpClientServer::SendUnreliableMessage(int opponent, const void* data, EngUInt32 length) {
    return DoSendMessage(opponent, (const EngUInt8*)data, length, 0, 0);
}
char MpClientServer::SendUnreliableMessage(const void* data, EngUInt32 length, int channel) {
    return DoSendMessage(0, (const EngUInt8*)data, length, channel, 0);
}
char MpClientServer::SendUnreliableMessage(const void* data, EngUInt32 length) {
    return DoSendMessage(0, (const EngUInt8*)data, length, 0, 0);
}

// The server path wins if both hosts exist. A client has a single destination, so an opponent of 0
// or more makes no difference there.
char MpClientServer::DoSendMessage(int opponent, const EngUInt8* data, EngUInt32 length, int channel, char reliable) {
    if (opponent < 0) {
        if (m_server_host) {
            char ok = 1;
            for (int i = 0; i < MPCS_MAX_OPPONENTS; i++) {
                // One failure does not stop the others: with slots 0, 1 and 2 filled and slot 1
                // failing, slot 2 is still served and the result is 0. With no slot filled the
                // result is 1.
                if (m_opponents[i] && !DoSendMessageFromServer(i, data, length, channel, reliable)) ok = 0;
            }
            return ok;
        }
        // A broadcast from a client without a host peer gives 0 without an error in the log,
        // unlike a send to a numbered opponent.
        if (m_client_host) return m_host_peer ? DoSendMessageFromClient(data, length, channel, reliable) : 0;
    } else {
        if (m_server_host) return DoSendMessageFromServer(opponent, data, length, channel, reliable);
        if (m_client_host) return DoSendMessageFromClient(data, length, channel, reliable);
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not server or client");
    return 0;
}

// Both directions end here. The caller must have checked the peer, since it is used without a
// test.
char MpClientServer::SendPacketTo(ENetPeer* peer, const EngUInt8* data, EngUInt32 length, int channel, char reliable) {
    ENetPacket* packet = enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_packet_create() failed");
        return 0;
    }
    if (enet_peer_send(peer, (enet_uint8)channel, packet) < 0) {
        // enet did not take the packet, so it is still owned here and would leak.
        enet_packet_destroy(packet);
        return 0;
    }
    // Sends now and does not leave the message queued until the host is next serviced.
    enet_host_flush(peer->host);
    return 1;
}

char MpClientServer::DoSendMessageFromServer(int opponent, const EngUInt8* data, EngUInt32 length, int channel,
                                             char reliable) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "We are not the server");
        return 0;
    }
    // The range has to be checked before the slot is read, as the count tested next says nothing
    // about negative numbers.
    if (opponent < 0 || opponent >= MPCS_MAX_OPPONENTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid opp num: %d", opponent);
        return 0;
    }
    if (opponent >= m_num_opponents) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Opponent not connected (%d, %d)", opponent, (int)m_num_opponents);
        return 0;
    }
    ENetPeer* peer = m_opponents[opponent];
    // A slot below the count can be empty: DisconnectPeer clears its slot without closing the gap
    // or lowering m_num_opponents.
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Opponent peer <%d> not created", opponent);
        return 0;
    }
    const char* tag = MpBasePeerTag(peer);
    if (!SendPacketTo(peer, data, length, channel, reliable)) {
        if (tag) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to opp %d <%s>", opponent, tag);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to opp %d <no data>", opponent);
        }
        return 0;
    }
    if (m_show_all_messages) {
        DebugInfo("MPCS (%s) > Server sent message to opp %d <%s>", m_name, opponent, tag ? tag : "?");
    }
    return 1;
}

char MpClientServer::DoSendMessageFromClient(const EngUInt8* data, EngUInt32 length, int channel, char reliable) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "We are not the client");
        return 0;
    }
    if (!m_connected_to_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Opponent not connected");
        return 0;
    }
    // The connected flag alone is not enough, because DisconnectPeer clears m_host_peer and leaves
    // the flag as it is.
    if (!m_host_peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Server peer not created");
        return 0;
    }
    const char* tag = MpBasePeerTag(m_host_peer);
    if (!SendPacketTo(m_host_peer, data, length, channel, reliable)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to peer <%s>", tag ? tag : "no data");
        return 0;
    }
    if (m_show_all_messages) DebugInfo("MPCS (%s) > Client sent message to <%s>", m_name, tag ? tag : "?");
    return 1;
}

// The new host is not stored in the object, and Exit does not end it. The caller owns it and must
// hand it to DestroyExtraHost.
void* MpClientServer::CreateExtraHost(int channels, int port) {
    if (!MpBaseHasBeenInitialised()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = (enet_uint16)port;
    return enet_host_create(&address, MPB_HOST_PEERS, (size_t)channels, 0, 0);
}

void MpClientServer::DestroyExtraHost(void* host) {
    // Peers still connected to this host get no notice; disconnect them first if they should have
    // one.
    if (host) enet_host_destroy((ENetHost*)host);
}

// Sends one bare datagram from the host's own socket, so it carries the host's port as its source.
// There is no connection, order or repeat.
char MpClientServer::SendSocketMessageToIPFromHost(void* host, const void* data, EngUInt32 length,
                                                   const char* address, int port) {
    ENetHost* h = (ENetHost*)host;
    if (!h) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Host");
        return 0;
    }
    if (h->socket == ENET_SOCKET_NULL) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Host Socket");
        return 0;
    }
    ENetAddress to;
    memset(&to, 0, sizeof(to));
    enet_address_set_host(&to, address ? address : "");
    to.port = (enet_uint16)port;
    ENetBuffer buffer;
    // ENetBuffer has no const form; the cast is only for its type, and sending does not write to
    // the data.
    buffer.data = (void*)data;
    buffer.dataLength = length;
    // Only a negative result is an error. enet returns 0 when the socket would block, so a result
    // of 1 from this method does not prove that the datagram left.
    if (enet_socket_send(h->socket, &to, &buffer, 1) < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_socket_send() failed");
        return 0;
    }
    return 1;
}

char MpClientServer::SendSocketMessageToIPFromClient(const void* data, EngUInt32 length, const char* address, int port) {
    if (!m_client_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Client");
        return 0;
    }
    return SendSocketMessageToIPFromHost(m_client_host, data, length, address, port);
}

char MpClientServer::SendSocketMessageToIPFromServer(const void* data, EngUInt32 length, const char* address, int port) {
    if (!m_server_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Server");
        return 0;
    }
    return SendSocketMessageToIPFromHost(m_server_host, data, length, address, port);
}

// Returns 1 with a datagram, 0 when there is none or no usable host, and -1 on a socket error. The
// outputs are written only with 1.
int MpClientServer::WaitForMessagesOnHostSocket(void* host, void* buffer, EngUInt32* received, char* address,
                                                int* port, EngUInt32 size) {
    ENetHost* h = (ENetHost*)host;
    if (!h) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Host");
        return 0;
    }
    if (h->socket == ENET_SOCKET_NULL) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Host Socket");
        return 0;
    }
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    // A timeout of 0 makes this a poll: despite the method's name, it returns at once when nothing
    // has arrived.
    if (enet_socket_wait(h->socket, &wait, 0) < 0) return -1;
    if (!(wait & ENET_SOCKET_WAIT_RECEIVE)) return 0;
    ENetAddress from;
    ENetBuffer b;
    b.data = buffer;
    b.dataLength = size;
    // enet's own service reads the same socket, so a datagram taken here no longer reaches it, and
    // one that enet reads first is not seen here.
    const int n = enet_socket_receive(h->socket, &from, &b, 1);
    if (n < 0) return -1;
    if (n == 0) return 0;
    if (received) *received = (EngUInt32)n;
    // The address buffer must have room for 64 bytes; address, port and received may each be null.
    if (address) enet_address_get_host_ip(&from, address, 64);
    if (port) *port = from.port;
    return 1;
}

int MpClientServer::WaitForMessagesOnClientSocket(void* buffer, EngUInt32* received, char* address, int* port,
                                                  EngUInt32 size) {
    return WaitForMessagesOnHostSocket(m_client_host, buffer, received, address, port, size);
}

int MpClientServer::WaitForMessagesOnServerSocket(void* buffer, EngUInt32* received, char* address, int* port,
                                                  EngUInt32 size) {
    return WaitForMessagesOnHostSocket(m_server_host, buffer, received, address, port, size);
}

// Leaves the object's peer slots alone, so a caller that passes a stored peer has to deal with the
// slot as well.
char MpClientServer::DisconnectPeer(void* host, void* peer, EngUInt32 data, EngUInt32 wait_ms) {
    if (!peer) return 0;
    if (!MpBaseHasBeenInitialised()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not initialised");
        return 0;
    }
    // Without a host the server's is taken, then the client's. The peer must belong to whichever
    // is chosen, because that host is the one serviced.
    ENetHost* h = host ? (ENetHost*)host : (m_server_host ? m_server_host : m_client_host);
    if (!h) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Server or client not setup");
        return 0;
    }
    return MpBaseDisconnectPeerFromHost(h, (ENetPeer*)peer, data, wait_ms, m_debug);
}

char MpClientServer::DisconnectPeer(int opponent, EngUInt32 data, EngUInt32 wait_ms) {
    const char init = MpBaseHasBeenInitialised();
    if (!init) DebugErrorAlt(__PRETTY_FUNCTION__, "Not initialised");
    if (m_server_host) {
        if (opponent < 0 || opponent >= MPCS_MAX_OPPONENTS) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid opp num %d", opponent);
            return 0;
        }
        ENetPeer* peer = m_opponents[opponent];
        // Cleared before the checks, so the opponent is forgotten whatever follows and later sends
        // to it are refused, even when this call returns 0.
        m_opponents[opponent] = nullptr;
        if (!init) return 0;
        if (!peer) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No server opp peer %d", opponent);
            return 0;
        }
        // MpBaseDisconnectPeerFromHost tests this again; here the log can also name the opponent.
        if (!MpBaseIsPeerOk(peer)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Server opp peer %d is not ok", opponent);
            return 0;
        }
        const char* tag = MpBasePeerTag(peer);
        MPCS_LOG("MPCS (%s) > Disconnecting server opp peer %d <%s>", m_name, opponent, tag ? tag : "no data");
        return MpBaseDisconnectPeerFromHost(m_server_host, peer, data, wait_ms, m_debug);
    }
    if (m_client_host) {
        // A client has one host peer, so the opponent number serves only the error text.
        ENetPeer* peer = m_host_peer;
        m_host_peer = nullptr;
        if (!init) return 0;
        if (!peer) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No client server peer (%d)", opponent);
            return 0;
        }
        if (!MpBaseIsPeerOk(peer)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Client server peer (%d) is not ok", opponent);
            return 0;
        }
        const char* tag = MpBasePeerTag(peer);
        MPCS_LOG("MPCS (%s) > Disconnecting client server peer <%s>", m_name, tag ? tag : "no data");
        // Both pointers may name this peer. Leaving the second would make a later DestroyClient or
        // DisconnectAll act on a finished connection.
        if (peer == m_search_peer) m_search_peer = nullptr;
        return MpBaseDisconnectPeerFromHost(m_client_host, peer, data, wait_ms, m_debug);
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not server or client");
    return 0;
}

// Works through the peers one at a time, and wait_ms applies to each of them. Hosts stay in place;
// only the peer pointers are cleared.
void MpClientServer::DisconnectAll(EngUInt32 data, EngUInt32 wait_ms) {
    if (!MpBaseHasBeenInitialised()) return;
    if (m_search_peer && m_client_host) {
        MPCS_LOG("MPCS (%s) > Disconnecting client search peer [%u].", m_name, data);
        // The search peer becomes the host peer once connected: one disconnection serves both.
        if (m_search_peer == m_host_peer) m_host_peer = nullptr;
        MpBaseDisconnectPeerFromHost(m_client_host, m_search_peer, data, wait_ms, m_debug);
        m_search_peer = nullptr;
    }
    for (int i = 0; i < MPCS_MAX_OPPONENTS; i++) {
        if (!m_opponents[i] || !m_server_host) continue;
        MPCS_LOG("MPCS (%s) > Disconnecting server opp peer %d [%u].", m_name, i, data);
        MpBaseDisconnectPeerFromHost(m_server_host, m_opponents[i], data, wait_ms, m_debug);
        m_opponents[i] = nullptr;
    }
    // Reached with a peer only when the host peer was not also the search peer handled above.
    if (m_host_peer && m_client_host) {
        MPCS_LOG("MPCS (%s) > Disconnecting client server peeer [%u].", m_name, data);
        MpBaseDisconnectPeerFromHost(m_client_host, m_host_peer, data, wait_ms, m_debug);
        m_host_peer = nullptr;
    }
}

// May run again after an earlier call, as the destructor does, because everything it ends is also
// cleared.
void MpClientServer::Exit() {
    MPCS_LOG("MPCS (%s) > Exiting. (%d)", m_name, (int)MpBaseHasBeenInitialised());
    if (m_packet_held) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Packet was not freed");
        FreeMessageIfNeeded();
    }
    // Clears the peer pointers as it goes, so the two destroy calls below find nobody left to wait
    // for and only free the hosts.
    DisconnectAll(0, 500);
    DestroyClient();
    DestroyServer();
    // Repeated for the case where enet is already down: DisconnectAll then returns at once and
    // leaves its pointers set.
    m_search_peer = nullptr;
    memset(m_opponents, 0, sizeof(m_opponents));
    m_host_peer = nullptr;
    m_num_opponents = 0;
    m_connected_to_host = 0;
    m_searching = 0;
}

// The object keeps ownership of the returned host; a caller that takes it over must also call
// ClearAllHostsAndPeerVars.
ENetHost* MpClientServer::GetHost() const {
    if (m_server_host) return m_server_host;
    if (m_client_host) return m_client_host;
    DebugErrorAlt(__PRETTY_FUNCTION__, "No server or client");
    return nullptr;
}

// Meant for a single connection: a server gives opponent 0 even when slot 1 is filled, which is
// only logged. The result can be null.
ENetPeer* MpClientServer::GetPeer() const {
    if (m_server_host) {
        if (m_opponents[1]) DebugErrorAlt(__PRETTY_FUNCTION__, "More than one peer exists");
        if (!m_opponents[0]) DebugErrorAlt(__PRETTY_FUNCTION__, "No server peer exists");
        return m_opponents[0];
    }
    if (m_client_host) {
        if (!m_host_peer) DebugErrorAlt(__PRETTY_FUNCTION__, "No client peer exists");
        return m_host_peer;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "No server or client");
    return nullptr;
}

// Lets go of hosts and peers without disconnecting or destroying them, so another owner must
// already hold them. Exit then finds nothing to end. The search flag, the connected flag and the
// opponent count keep their values.
void MpClientServer::ClearAllHostsAndPeerVars() {
    if (m_packet_held) DebugErrorAlt(__PRETTY_FUNCTION__, "Packet was not freed");
    m_server_host = m_client_host = nullptr;
    m_search_peer = m_host_peer = nullptr;
    memset(m_opponents, 0, sizeof(m_opponents));
}
