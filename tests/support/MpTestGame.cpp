// MpTestGame.cpp: hand-over records from real enet connections on loopback.
#include "MpTestGame.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>

#include "MpBase.h"

// Seat 2 gets pid 1003 and user id 102, so a test can work out who sits where from the seat alone.
// A null or empty name becomes plain "P", without the seat number.
void MpTestFillIdentity(MpSystemConnectedGame* r, int seat, const char* name) {
    r->pid = 1001 + (EngUInt32)seat;
    r->user_id = (EngUInt16)(100 + seat);
    snprintf(r->name, sizeof(r->name), "%s", name && name[0] ? name : "P");
    snprintf(r->country, sizeof(r->country), "GB");
    r->platform = 'L';
    r->local_player_num = seat;
}

static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Services a host once; a connection naming seat k in its data is tagged for that seat.
static void ServiceHost(ENetHost* host, MpSystemConnectedGame* r, int* connected) {
    ENetEvent event;
    // Waits up to 1 ms for an event, which keeps the callers' loops from spinning, then goes on
    // until no event is left.
    while (enet_host_service(host, &event, 1) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT && r->is_host) {
            const int seat = (int)event.data;
            // Seat 0 is the host itself, so with 4 players only 1 to 3 are accepted. A connection
            // naming another seat is neither tagged nor counted.
            if (seat < 1 || seat >= r->num_players) continue;
            MpSystemConnectedGamePlayer& p = r->players[seat];
            // The tag's text is stored in the record and not in a local buffer, since it has to
            // last as long as the peer uses it.
            snprintf(p.peer_data, sizeof(p.peer_data), "CG_PLAYER_%d", seat);
            p.host = host;
            p.peer = event.peer;
            MpBaseSetPeerTag(event.peer, p.peer_data);
            (*connected)++;
        } else if (event.type == ENET_EVENT_TYPE_CONNECT) {
            (*connected)++;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // A received packet belongs to the receiver in ENet, so it is freed here although its
            // content is not used.
            enet_packet_destroy(event.packet);
        }
    }
}

// Makes the record and the listening host, without waiting for players. It fails when ENet cannot
// create the host, for instance because the port is taken.
static bool StartHost(int port, int seats, const char* name, MpSystemConnectedGame* out) {
    memset(out, 0, sizeof(*out));
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = (enet_uint16)port;
    out->host = enet_host_create(&address, MPB_HOST_PEERS, 89, 0, 0);
    if (!out->host) return false;
    out->is_host = 1;
    out->port = (EngUInt16)port;
    out->num_players = seats;
    snprintf(out->game_name, sizeof(out->game_name), "Test game");
    MpTestFillIdentity(out, 0, name);
    // A different level for each seat, 1000, 1001 and so on, shows in a test whether the values
    // stayed with their seats.
    for (int k = 0; k < seats; k++) out->players[k].level = (EngUInt16)(1000 + k);
    return true;
}

// Only begins the connection: the handshake goes on when the host is serviced, so success here
// does not yet mean connected.
static bool StartJoin(const char* ip, int port, int seat, const char* name, MpSystemConnectedGame* out) {
    memset(out, 0, sizeof(*out));
    // A null address makes a host that accepts no incoming connections; it needs one outgoing
    // peer.
    out->host = enet_host_create(nullptr, MPB_HOST_PEERS, 1, 0, 0);
    if (!out->host) return false;
    ENetAddress address;
    enet_address_set_host(&address, ip);
    address.port = (enet_uint16)port;
    // The seat goes along as connect data and arrives as event.data in the host's ServiceHost,
    // which is how the host knows whose peer it is.
    out->client_peer = enet_host_connect(out->host, &address, 2, (enet_uint32)seat);
    if (!out->client_peer) return false;
    snprintf(out->client_peer_data, sizeof(out->client_peer_data), "CG_CLIENT_PEER");
    MpBaseSetPeerTag(out->client_peer, out->client_peer_data);
    snprintf(out->game_name, sizeof(out->game_name), "Test game");
    MpTestFillIdentity(out, seat, name);
    return true;
}

// With seats at 1 there is nobody to wait for, and it succeeds at once. On a timeout the host
// stays in the record with whichever players did connect.
bool MpTestHostGame(int port, int seats, const char* name, MpSystemConnectedGame* out, double seconds,
                    const std::function<void()>& listening) {
    if (!StartHost(port, seats, name, out)) return false;
    // The port is already bound here, so a connect request sent before the first servicing waits
    // in the socket.
    if (listening) listening();
    int connected = 0;
    const double end = Now() + seconds;
    while (connected < seats - 1 && Now() < end) ServiceHost(out->host, out, &connected);
    return connected == seats - 1;
}

bool MpTestJoinGame(const char* ip, int port, int seat, const char* name, MpSystemConnectedGame* out, double seconds) {
    if (!StartJoin(ip, port, seat, name, out)) return false;
    int connected = 0;
    const double end = Now() + seconds;
    while (!connected && Now() < end) ServiceHost(out->host, out, &connected);
    return connected == 1;
}

// A handshake needs both ends serviced, and here one thread does it for all of them, so no seat
// can be waited for alone. The records array must hold one entry per seat.
bool MpTestLoopbackGame(int port, int seats, MpSystemConnectedGame* records, double seconds) {
    if (!StartHost(port, seats, "P0", &records[0])) return false;
    // One counter per seat, so seats may be at most 12. The host's has to reach seats - 1 and each
    // player's 1.
    int connected[12] = {};
    for (int s = 1; s < seats; s++) {
        char name[8];
        snprintf(name, sizeof(name), "P%d", s);
        if (!StartJoin("127.0.0.1", port, s, name, &records[s])) return false;
    }
    const double end = Now() + seconds;
    for (;;) {
        bool all = connected[0] == seats - 1;
        for (int s = 1; s < seats; s++) all = all && connected[s] == 1;
        if (all) return true;
        // Checked after the success test, so a game completed in the last round still counts.
        if (Now() > end) return false;
        for (int s = 0; s < seats; s++) ServiceHost(records[s].host, &records[s], &connected[s]);
    }
}

// Appends to out without clearing it, in the order the system lists the entries. A folder that
// cannot be opened adds nothing.
void MpTestListFiles(const std::string& dir, std::vector<std::string>* out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Following these two entries would recurse into the same folder or climb out of it.
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        // A symbolic link has a type of its own, so it is listed like a file and not entered.
        if (e->d_type == DT_DIR) {
            MpTestListFiles(path, out);
        } else {
            out->push_back(path);
        }
    }
    closedir(d);
}
