// bench_lobby: the real lobby server with 1,000 simulated clients on loopback: logins, then 20 rooms of 50
// players each chatting one line every 10 s with keep-alives; prints the relay latency (send to receipt by every
// room member) as median, 95th and 99th percentile, and the server's processor use. Then one room of 1,000.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <enet/enet.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "MpLobbyWire.h"
#include "ServerProcess.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The server's processor seconds so far (user and system), from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> f;
    size_t pos = close + 2;
    while (pos < s.size()) {
        const size_t sp = s.find(' ', pos);
        f.push_back(s.substr(pos, sp - pos));
        if (sp == std::string::npos) break;
        pos = sp + 1;
    }
    if (f.size() < 13) return 0;
    return (atof(f[11].c_str()) + atof(f[12].c_str())) / (double)sysconf(_SC_CLK_TCK);
}

struct Player {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool connected = false, accepted = false;
    uint16_t table = 0, user = 0;
    double next_chat = 0;
};

// One run: players spread over rooms; returns false when the logins did not all succeed.
bool Run(int port, pid_t server, int players_count, int rooms, double seconds, int first_user) {
    ENetHost* host = enet_host_create(nullptr, (size_t)players_count, 1, 0, 0);
    if (!host) return false;
    ENetAddress a;
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = (enet_uint16)port;
    std::vector<Player> players(players_count);
    for (int i = 0; i < players_count; i++) {
        players[i].peer = enet_host_connect(host, &a, 1, 0);
        players[i].peer->data = &players[i];
        players[i].room = i % rooms;
        players[i].user = (uint16_t)(first_user + i);
    }
    std::vector<double> latencies;
    auto pump = [&](int wait) {
        ENetEvent e;
        int n = 0;
        while (enet_host_service(host, &e, n++ == 0 ? (enet_uint32)wait : 0) > 0) {
            Player* p = (Player*)e.peer->data;
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                p->connected = true;
                uint8_t init[MPL_INIT_SIZE];
                MpLobbyInitEncode(MPL_INIT_REQUEST, p->user, init);
                enet_peer_send(e.peer, 0, enet_packet_create(init, sizeof(init), ENET_PACKET_FLAG_RELIABLE));
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                const uint8_t* d = e.packet->data;
                const uint32_t len = (uint32_t)e.packet->dataLength;
                if (len && d[0] == MPL_INIT_RESPONSE) {
                    MpLobbyLoginV6 m;
                    memset(&m, 0, sizeof(m));
                    strcpy(m.game_id, "ZododoZ1");
                    snprintf(m.name, sizeof(m.name), "Player%d", p->user);
                    snprintf(m.room, sizeof(m.room), "Room%d", p->room);
                    m.user_id = p->user;
                    m.version_x1000 = 2700;
                    m.game_type = 10;
                    uint8_t out[MPL_LOGIN_V6_SIZE];
                    MpLobbyLoginV6Encode(&m, out);
                    enet_peer_send(e.peer, 0, enet_packet_create(out, sizeof(out), ENET_PACKET_FLAG_RELIABLE));
                } else if (len >= MPL_HEAD_SIZE && d[0] == MPL_LOGIN_ACCEPTED) {
                    MpLobbyHead h;
                    MpLobbyHeadDecode(d, len, &h);
                    p->accepted = true;
                    p->table = h.id1;
                } else if (len && d[0] == MPL_KEEP_ALIVE) {
                    enet_peer_send(e.peer, 0, enet_packet_create(d, len, ENET_PACKET_FLAG_RELIABLE));
                } else if (len == MPL_CHAT_TEXT_SIZE) {
                    uint16_t t, u;
                    char text[MPL_CHAT_TEXT_CHARS];
                    double sent = 0;
                    if (MpLobbyChatDecode(d, len, &t, &u, text) && sscanf(text, "t=%lf", &sent) == 1) {
                        latencies.push_back(Now() - sent);
                    }
                }
                enet_packet_destroy(e.packet);
            }
        }
    };
    const double login_end = Now() + 60;
    int accepted = 0;
    while (Now() < login_end && accepted < players_count) {
        pump(1);
        accepted = 0;
        for (auto& p : players) accepted += p.accepted;
    }
    if (accepted < players_count) printf("%d of %d players logged in within %.0f s\n", accepted, players_count, 60.0);
    if (accepted == 0) {
        enet_host_destroy(host);
        return false;
    }
    // Chat lines spread evenly over the 10 s of each player's period.
    const double start = Now();
    for (int i = 0; i < players_count; i++) players[i].next_chat = start + 10.0 * i / players_count;
    const double cpu0 = CpuSeconds(server);
    latencies.clear();
    while (Now() < start + seconds) {
        const double now = Now();
        for (auto& p : players) {
            if (!p.accepted || now < p.next_chat) continue;
            p.next_chat += 10;
            char text[64];
            snprintf(text, sizeof(text), "t=%.6f", Now());
            uint8_t chat[MPL_CHAT_TEXT_SIZE];
            MpLobbyChatEncode(p.table, p.user, text, chat);
            enet_peer_send(p.peer, 0, enet_packet_create(chat, sizeof(chat), ENET_PACKET_FLAG_RELIABLE));
        }
        enet_host_flush(host);
        pump(1);
    }
    const double wall = Now() - start;
    const double cpu = CpuSeconds(server) - cpu0;
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double q) { return latencies.empty() ? 0.0 : latencies[(size_t)(q * (latencies.size() - 1))] * 1000.0; };
    printf("%d players in %d rooms, %.0f s: %zu deliveries; relay latency median %.2f ms, 95th %.2f ms, 99th %.2f ms; "
           "server processor %.2f cores\n",
           players_count, rooms, wall, latencies.size(), pct(0.5), pct(0.95), pct(0.99), cpu / wall);
    enet_host_destroy(host);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 30.0;
    char dir[] = "/tmp/bench_lobby_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const int port = 29000 + (int)(getpid() % 2000);
    std::ofstream(std::string(dir) + "/lobby.json")
        << "{\"bind\":\"127.0.0.1\",\"port\":" << port
        << ",\"check_account_sessions\":false,\"max_sessions_per_address\":5000,\"max_sessions\":4000,"
           "\"keep_alive_seconds\":10}";
    ServerProcess server;
    if (!server.Start(ServerProgramPath("davave-lobby"), {"--config", std::string(dir) + "/lobby.json"},
                      std::string(dir) + "/out.txt")) {
        return 1;
    }
    usleep(300000);
    enet_initialize();
    printf("Goal: median <= 2 ms, 99th <= 20 ms, under half a core.\n");
    const bool ok = Run(port, server.Pid(), 1000, 20, seconds, 1000) && Run(port, server.Pid(), 1000, 1, seconds, 5000);
    server.Stop();
    unlink((std::string(dir) + "/lobby.json").c_str());
    unlink((std::string(dir) + "/out.txt").c_str());
    rmdir(dir);
    return ok ? 0 : 1;
}
