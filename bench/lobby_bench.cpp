// bench_lobby: the real lobby server with 1,000 simulated clients on loopback (on four client threads), in 10
// rooms and in 1 room: logins per second, the arrivals' announcements, then every player chatting one line every
// 10 s with keep-alives: the relay latency (send to arrival at every room member's socket, as the kernel stamps
// it) as median, 95th and 99th percentile, the same as the client threads took the lines from enet (which adds
// their own queueing: each thread serves 250 members), and the server's processor use. Then guest logins with a stalled web service behind the lobby, alone
// and while one client hammers account-room logins. Then the players list's round trip (the request to the whole
// answer at the asker) in rooms of 5, 50 and 500; and the web service itself under floods (lobby_bench_web.cpp).
#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <enet/enet.h>
#include <filesystem>
#include <fstream>
#include <linux/sockios.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "EnetDatagram.h"
#include "FreePorts.h"
#include "LobbyBenchWeb.h"
#include "LobbyCrowd.h"
#include "MpLobbyWire.h"
#include "ServerProcess.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double WallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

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

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[(size_t)(q * (double)(v.size() - 1))];
}

void SendTo(ENetPeer* peer, const void* data, size_t n) {
    ENetPacket* p = enet_packet_create(data, n, ENET_PACKET_FLAG_RELIABLE);
    if (p && enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
}

// One davave-lobby in a folder of its own.
class Lobby {
public:
    bool Start(const std::string& extra) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_lobby_XXXXXX").string();
        if (!mkdtemp(&pattern[0])) return false;
        m_dir = pattern;
        port = TestFreePorts();
        std::ofstream(m_dir + "/lobby.json")
            << "{\"bind\":\"127.0.0.1\",\"port\":" << port
            << ",\"max_sessions_per_address\":4000,\"max_sessions\":4000,\"keep_alive_seconds\":10,"
               "\"max_logins_per_address_per_minute\":100000"
            << extra << "}";
        return process.Start(ServerProgramPath("davave-lobby"), {"--config", m_dir + "/lobby.json"},
                             m_dir + "/out.txt") &&
               process.WaitForUdpPort("127.0.0.1", port);
    }
    ~Lobby() {
        process.Stop();
        unlink((m_dir + "/lobby.json").c_str());
        unlink((m_dir + "/out.txt").c_str());
        rmdir(m_dir.c_str());
    }
    ServerProcess process;
    int port = 0;

private:
    std::string m_dir;
};

struct Player {
    ENetPeer* peer = nullptr;
    int global = 0;  // the player's number among all the bench's players
    int room = 0;
    bool accepted = false;
    uint16_t table = 0, user = 0;
    double connect_at = 0, login_at = 0, accepted_at = 0;
    double next_chat = 0;
    // Chat lines that reached the socket and wait in enet: when each was sent and when it arrived.
    std::vector<std::pair<double, double>> arrived;
};

// Many players on one enet host, each on its own connection to the lobby.
class Crowd {
public:
    // Players offset, offset + stride, ... of all; each in room number % rooms with user id first_user + number.
    Crowd(int port, int count, int rooms, int first_user, int stride = 1, int offset = 0) : m_players(count) {
        m_host = enet_host_create(nullptr, (size_t)count, 1, 0, 0);
        // One socket stands for a thousand machines: it needs the buffers of a thousand.
        if (m_host) {
            enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
            enet_socket_set_option(m_host->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
            // The kernel stamps each datagram as it reaches the socket; the first ask turns the stamps on.
            timespec ts;
            ioctl(m_host->socket, SIOCGSTAMPNS, &ts);
            m_host->intercept = &Crowd::Intercept;
        }
        enet_address_set_host_ip(&m_address, "127.0.0.1");
        m_address.port = (enet_uint16)port;
        for (int i = 0; i < count; i++) {
            m_players[i].global = offset + i * stride;
            m_players[i].room = m_players[i].global % rooms;
            m_players[i].user = (uint16_t)(first_user + m_players[i].global);
        }
    }
    ~Crowd() {
        if (!m_host) return;
        // Gone at once, so that the server's rooms are as they were for what runs next.
        for (Player& p : m_players) {
            if (p.peer) enet_peer_disconnect_now(p.peer, 0);
        }
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
    }
    bool Ok() const { return m_host != nullptr; }
    void Connect(int i) {
        Player& p = m_players[i];
        p.connect_at = Now();
        p.peer = enet_host_connect(m_host, &m_address, 1, 0);
        if (p.peer) p.peer->data = &p;
    }
    int Accepted() const { return m_accepted; }
    long Joined() const { return m_joined; }
    // Each logged-in player whose time has come sends its chat line, stamped with the time of sending.
    void SendDueChats(double now) {
        for (Player& p : m_players) {
            if (!p.accepted || now < p.next_chat) continue;
            p.next_chat += 10;
            char text[64];
            snprintf(text, sizeof(text), "t=%.6f", Now());
            uint8_t chat[MPL_CHAT_TEXT_SIZE];
            MpLobbyChatEncode(p.table, p.user, text, chat);
            SendTo(p.peer, chat, sizeof(chat));
        }
    }
    std::vector<Player>& Players() { return m_players; }
    std::vector<double>& Latencies() { return m_latencies; }
    std::vector<double>& Arrivals() { return m_arrivals; }
    void Flush() { enet_host_flush(m_host); }
    // Handles what has arrived, waiting up to wait ms for the first event.
    void Pump(int wait) {
        t_crowd = this;
        ENetEvent e;
        int n = 0;
        while (enet_host_service(m_host, &e, n++ == 0 ? (enet_uint32)wait : 0) > 0) {
            Player* p = (Player*)e.peer->data;
            if (e.type == ENET_EVENT_TYPE_CONNECT && p) {
                uint8_t init[MPL_INIT_SIZE];
                MpLobbyInitEncode(MPL_INIT_REQUEST, p->user, init);
                SendTo(e.peer, init, sizeof(init));
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (p) Received(p, e.packet->data, (uint32_t)e.packet->dataLength);
                enet_packet_destroy(e.packet);
            }
        }
    }

private:
    static thread_local Crowd* t_crowd;

    // Every datagram as enet reads it: the chat lines in it that are new to their player are noted with the
    // kernel's time of arrival, so that the relay latency leaves out the time they wait on this thread (one
    // thread stands for 250 machines).
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        if (!t_crowd) return 0;
        // The stamp is on the system clock; without one, the time of reading.
        timespec ts;
        const double arrival = ioctl(host->socket, SIOCGSTAMPNS, &ts) == 0
                                   ? (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9 - (WallNow() - Now())
                                   : Now();
        const uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        uint16_t peer_id;
        if (!EnetDatagramPeerId(d, n, &peer_id) || peer_id >= host->peerCount) return 0;
        ENetPeer* peer = &host->peers[peer_id];
        Player* p = (Player*)peer->data;
        if (!p || peer->channelCount < 1) return 0;
        EnetDatagramReliableSends(d, n, [&](uint16_t seq, const uint8_t* data, size_t length) {
            // A copy sent again of a line enet already took is no arrival.
            const bool fresh = (int16_t)(seq - peer->channels[0].incomingReliableSequenceNumber) > 0;
            uint16_t t, u;
            char text[MPL_CHAT_TEXT_CHARS];
            double sent = 0;
            if (fresh && MpLobbyChatDecode(data, (uint32_t)length, &t, &u, text) && sscanf(text, "t=%lf", &sent) == 1) {
                p->arrived.emplace_back(sent, arrival);
            }
        });
        return 0;
    }

    void Received(Player* p, const uint8_t* d, uint32_t len) {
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
            p->login_at = Now();
            SendTo(p->peer, out, sizeof(out));
        } else if (len >= MPL_HEAD_SIZE && d[0] == MPL_LOGIN_ACCEPTED && !p->accepted) {
            MpLobbyHead h;
            MpLobbyHeadDecode(d, len, &h);
            p->accepted = true;
            p->accepted_at = Now();
            p->table = h.id1;
            m_accepted++;
        } else if (len == MPL_PLAYER_ENTRY_SIZE && d[0] == MPL_PLAYER_JOINED) {
            m_joined++;
        } else if (len && d[0] == MPL_KEEP_ALIVE) {
            SendTo(p->peer, d, len);
        } else if (len == MPL_CHAT_TEXT_SIZE) {
            uint16_t t, u;
            char text[MPL_CHAT_TEXT_CHARS];
            double sent = 0;
            if (MpLobbyChatDecode(d, len, &t, &u, text) && sscanf(text, "t=%lf", &sent) == 1) {
                m_latencies.push_back(Now() - sent);
                for (size_t i = 0; i < p->arrived.size(); i++) {
                    if (p->arrived[i].first != sent) continue;
                    m_arrivals.push_back(p->arrived[i].second - sent);
                    p->arrived.erase(p->arrived.begin() + (long)i);
                    break;
                }
            }
        }
    }

    ENetHost* m_host = nullptr;
    ENetAddress m_address;
    std::vector<Player> m_players;
    std::vector<double> m_latencies;
    std::vector<double> m_arrivals;
    std::atomic<int> m_accepted{0};
    std::atomic<long> m_joined{0};
};

// 1,000 players spread over rooms, on a few client threads as on separate machines: logins, then chat; false
// when not one logged in.
bool RunRooms(int players_count, int rooms, double seconds) {
    const int kThreads = 4;
    Lobby lobby;
    if (!lobby.Start(",\"check_account_sessions\":false")) return false;
    std::vector<std::unique_ptr<Crowd>> crowds;
    for (int t = 0; t < kThreads; t++) {
        crowds.emplace_back(new Crowd(lobby.port, (players_count - t + kThreads - 1) / kThreads, rooms, 1000, kThreads, t));
        if (!crowds.back()->Ok()) return false;
    }
    auto total = [&](auto count) {
        long n = 0;
        for (auto& c : crowds) n += count(*c);
        return n;
    };
    // 0 logging in, 1 chatting, 2 done.
    std::atomic<int> phase(0);
    std::atomic<double> chat_start(0);
    const double begin = Now();
    const double login_cpu0 = CpuSeconds(lobby.process.Pid());
    std::vector<std::thread> threads;
    for (auto& c : crowds) {
        Crowd* crowd = c.get();
        threads.emplace_back([crowd, &phase, &chat_start, players_count] {
            for (size_t i = 0; i < crowd->Players().size(); i++) crowd->Connect((int)i);
            bool chatting = false;
            while (phase != 2) {
                if (phase == 1 && !chatting) {
                    // Chat lines spread evenly over the 10 s of each player's period.
                    chatting = true;
                    crowd->Latencies().clear();
                    crowd->Arrivals().clear();
                    for (Player& p : crowd->Players()) p.next_chat = chat_start + 10.0 * p.global / players_count;
                }
                if (chatting) crowd->SendDueChats(Now());
                crowd->Flush();
                crowd->Pump(1);
            }
        });
    }
    while (Now() < begin + 60 && total([](Crowd& c) { return (long)c.Accepted(); }) < players_count) usleep(1000);
    const double login_wall = Now() - begin;
    const double login_cpu = CpuSeconds(lobby.process.Pid()) - login_cpu0;
    // Every arrival is announced to the room's earlier arrivals: n(n-1)/2 announcements per room of n.
    long announcements = 0;
    for (int r = 0; r < rooms; r++) {
        const long n = players_count / rooms + (r < players_count % rooms);
        announcements += n * (n - 1) / 2;
    }
    while (Now() < begin + 60 && total([](Crowd& c) { return c.Joined(); }) < announcements) usleep(1000);
    const double announce_wall = Now() - begin;
    const long announced = total([](Crowd& c) { return c.Joined(); });
    const double start = Now();
    const double cpu0 = CpuSeconds(lobby.process.Pid());
    chat_start = start;
    phase = 1;
    while (Now() < start + seconds) usleep(10000);
    const double wall = Now() - start;
    const double cpu = CpuSeconds(lobby.process.Pid()) - cpu0;
    phase = 2;
    for (auto& t : threads) t.join();
    std::vector<double> waits, l, a;
    for (auto& c : crowds) {
        for (const Player& p : c->Players()) {
            if (p.accepted) waits.push_back(p.accepted_at - p.connect_at);
        }
        l.insert(l.end(), c->Latencies().begin(), c->Latencies().end());
        a.insert(a.end(), c->Arrivals().begin(), c->Arrivals().end());
    }
    printf("%d players in %d rooms: %zu logged in within %.2f s (%.0f logins per second; connect to acceptance "
           "median %.0f ms, longest %.0f ms; server processor %.2f cores meanwhile)\n",
           players_count, rooms, waits.size(), login_wall, waits.size() / login_wall, Percentile(waits, 0.5) * 1000,
           Percentile(waits, 1.0) * 1000, login_cpu / login_wall);
    printf("  %ld of %ld arrivals announced within %.2f s of the first connection\n", announced, announcements,
           announce_wall);
    if (announced < announcements) {
        // What the server said about players it let go.
        const std::string out = lobby.process.Output();
        for (size_t at = out.find("LOBBY> "); at != std::string::npos; at = out.find("LOBBY> ", at + 1)) {
            printf("  server: %s\n", out.substr(at, out.find('\n', at) - at).c_str());
        }
    }
    printf("  chat for %.0f s: %zu deliveries; relay latency (to the member's socket) median %.2f ms, 95th %.2f ms, "
           "99th %.2f ms; server processor %.2f cores\n",
           wall, a.size(), Percentile(a, 0.5) * 1000, Percentile(a, 0.95) * 1000, Percentile(a, 0.99) * 1000,
           cpu / wall);
    printf("  (as the bench's client threads took them from enet: %zu deliveries; median %.2f ms, 95th %.2f ms, "
           "99th %.2f ms)\n",
           l.size(), Percentile(l, 0.5) * 1000, Percentile(l, 0.95) * 1000, Percentile(l, 0.99) * 1000);
    return !waits.empty();
}

// A web service that takes connections and never answers; its port, or 0.
int StalledService(int* fd) {
    *fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof(a);
    if (*fd < 0 || bind(*fd, (sockaddr*)&a, sizeof(a)) != 0 || listen(*fd, 1024) != 0 ||
        getsockname(*fd, (sockaddr*)&a, &n) != 0) {
        return 0;
    }
    return ntohs(a.sin_port);
}

// One client that logs in to an account room with a made-up session as fast as the server lets it, on a new
// connection whenever the old one is refused or dropped.
class Hammer {
public:
    explicit Hammer(int port) {
        m_host = enet_host_create(nullptr, 4, 1, 0, 0);
        enet_address_set_host_ip(&m_address, "127.0.0.1");
        m_address.port = (enet_uint16)port;
        m_peer = m_host ? enet_host_connect(m_host, &m_address, 1, 0) : nullptr;
    }
    ~Hammer() {
        if (m_host) enet_host_destroy(m_host);
    }
    int attempts = 0;
    void Pump() {
        if (!m_host) return;
        ENetEvent e;
        while (enet_host_service(m_host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                uint8_t init[MPL_INIT_SIZE];
                MpLobbyInitEncode(MPL_INIT_REQUEST, 30090, init);
                SendTo(e.peer, init, sizeof(init));
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                m_peer = enet_host_connect(m_host, &m_address, 1, 0);
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (e.packet->dataLength && (e.packet->data[0] == MPL_INIT_RESPONSE || e.packet->data[0] == MPL_LOGIN_REJECTED)) {
                    m_ready = true;
                }
                enet_packet_destroy(e.packet);
            }
        }
        // 50 logins a second, the most the server takes from one connection.
        if (m_ready && m_peer && Now() >= m_next) {
            m_next = Now() + 0.02;
            MpLobbyLoginV6 m;
            memset(&m, 0, sizeof(m));
            strcpy(m.game_id, "ZododoZ1");
            strcpy(m.name, "Mallory");
            strcpy(m.room, "Room");
            m.user_id = 30090;
            m.version_x1000 = 2700;
            m.game_type = 2;
            m.session[0] = (uint8_t)(++attempts);
            m.session[1] = 1;
            uint8_t out[MPL_LOGIN_V6_SIZE];
            MpLobbyLoginV6Encode(&m, out);
            SendTo(m_peer, out, sizeof(out));
            enet_host_flush(m_host);
        }
    }

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    ENetAddress m_address;
    bool m_ready = false;
    double m_next = 0;
};

// Median time from login to acceptance of guests logging in one after another, with or without the hammer (on
// a thread of its own, as another machine).
double GuestLoginMedian(int port, bool hammer_on, int count, int first_user) {
    Crowd crowd(port, count, 1, first_user);
    std::atomic<bool> stop(false);
    std::atomic<int> attempts(0);
    std::thread hammer_thread;
    if (hammer_on) {
        hammer_thread = std::thread([port, &stop, &attempts] {
            Hammer hammer(port);
            while (!stop) {
                hammer.Pump();
                usleep(5000);
            }
            attempts = hammer.attempts;
        });
        // The hammer's first check is waiting at the web service before the guests come.
        usleep(1000000);
    }
    std::vector<double> waits;
    for (int i = 0; i < count; i++) {
        crowd.Connect(i);
        const double end = Now() + 10;
        while (!crowd.Players()[i].accepted && Now() < end) crowd.Pump(1);
        const Player& p = crowd.Players()[i];
        if (p.accepted) waits.push_back(p.accepted_at - p.login_at);
    }
    if (hammer_on) {
        stop = true;
        hammer_thread.join();
        printf("  the hammer tried %d logins meanwhile\n", attempts.load());
    }
    return waits.size() == (size_t)count ? Percentile(waits, 0.5) : -1;
}

bool RunStalled() {
    int fd = -1;
    const int web_port = StalledService(&fd);
    if (!web_port) return false;
    Lobby lobby;
    const bool started = lobby.Start(",\"check_account_sessions\":true,\"web_service_address\":\"http://127.0.0.1:" +
                                     std::to_string(web_port) + "\"");
    double calm = -1, hammered = -1;
    if (started) {
        calm = GuestLoginMedian(lobby.port, false, 200, 20000);
        hammered = GuestLoginMedian(lobby.port, true, 200, 21000);
    }
    close(fd);
    printf("Guest logins with a stalled web service: median %.2f ms alone, %.2f ms while one client hammers "
           "account logins (%.1f times; goal: at most 2)\n",
           calm * 1000, hammered * 1000, calm > 0 ? hammered / calm : 0.0);
    return calm > 0 && hammered > 0;
}

// One guest of a room of the size asks for the room's list again and again, each time once the last answer is
// whole: the time from the request to the whole answer, as median and 99th percentile.
bool RunListRoundTrips() {
    Lobby lobby;
    // Asked back to back, far above a player's rate (a list every few seconds).
    if (!lobby.Start(",\"check_account_sessions\":false,\"max_messages_per_second\":100000")) return false;
    const int kAsks = 200;
    bool ok = true;
    for (int size : {5, 50, 500}) {
        LobbyCrowd crowd(lobby.port, size, "List" + std::to_string(size), 40000 + size);
        if (!crowd.LogIn(60)) return false;
        bool answered = false;
        size_t entries = 0;
        crowd.received = [&](size_t guest, const uint8_t* d, size_t n) {
            if (guest != 0 || n < MPL_LIST_RESPONSE_HEAD || d[0] != MPL_LIST_RESPONSE) return;
            answered = true;
            entries = (n - MPL_LIST_RESPONSE_HEAD) / MPL_PLAYER_ENTRY_SIZE;
        };
        MpLobbyListV6 m = {"ZododoZ1", "", 10};
        snprintf(m.room, sizeof(m.room), "List%d", size);
        uint8_t request[MPL_LIST_V6_SIZE];
        MpLobbyListV6Encode(&m, request);
        std::vector<double> trips;
        for (int i = 0; i < kAsks; i++) {
            answered = false;
            const double asked = Now();
            crowd.SendFrom(0, request, sizeof(request));
            crowd.Pump(0);
            while (!answered && Now() < asked + 5) crowd.Pump(1);
            if (!answered || entries != (size_t)size) break;
            trips.push_back(Now() - asked);
        }
        printf("List round trip in a room of %d: median %.2f ms, 99th %.2f ms (%zu of %d asks answered with the "
               "whole room)\n",
               size, Percentile(trips, 0.5) * 1000, Percentile(trips, 0.99) * 1000, trips.size(), kAsks);
        ok = ok && trips.size() == (size_t)kAsks;
    }
    return ok;
}

thread_local Crowd* Crowd::t_crowd = nullptr;

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const double seconds = argc > 1 ? atof(argv[1]) : 30.0;
    if (enet_initialize() != 0) return 1;
    printf("Goal in 10 rooms: all logged in within 5 s, relay median <= 2 ms, 99th <= 20 ms, under half a core "
           "(one room of 1,000: figures only).\n");
    // A second argument runs one part only: 10 or 1 (rooms), stalled, list or web.
    const std::string only = argc > 2 ? argv[2] : "";
    bool ok = true;
    if (only.empty() || only == "10") ok = ok && RunRooms(1000, 10, seconds);
    if (only.empty() || only == "1") ok = ok && RunRooms(1000, 1, seconds);
    if (only.empty() || only == "stalled") ok = ok && RunStalled();
    if (only.empty() || only == "list") ok = ok && RunListRoundTrips();
    if (only.empty() || only == "web") ok = ok && LobbyBenchWebService();
    enet_deinitialize();
    return ok ? 0 : 1;
}
