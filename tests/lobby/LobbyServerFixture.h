// LobbyServerFixture.h: what the lobby server's suites share: a scripted lobby client on its own enet host built on
// the wire library, the real davave-lobby started in a folder of its own, and web services standing in for ours
// (one that never answers, one that knows three sessions and records the rated-game notices).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <enet/enet.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "EnetDatagram.h"
#include "FreePorts.h"
#include "HttpTestServer.h"
#include "LobbyListResponse.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"
#include "ServerProcess.h"
#include "TempHome.h"

typedef std::vector<uint8_t> Bytes;

inline size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// A web service that takes connections and never answers.
class StalledService {
public:
    StalledService() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof(a);
        if (m_fd >= 0 && bind(m_fd, (sockaddr*)&a, sizeof(a)) == 0 && listen(m_fd, 64) == 0 &&
            getsockname(m_fd, (sockaddr*)&a, &n) == 0) {
            m_port = ntohs(a.sin_port);
        }
    }
    ~StalledService() {
        if (m_fd >= 0) close(m_fd);
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// One scripted lobby client on its own enet host.
class Client {
public:
    // local_port 0: any port.
    explicit Client(int port, int local_port = 0, const char* server_address = "127.0.0.1") {
        ENetAddress local;
        local.host = ENET_HOST_ANY;
        local.port = (enet_uint16)local_port;
        host = enet_host_create(local_port ? &local : nullptr, 1, 1, 0, 0);
        ENetAddress a;
        enet_address_set_host_ip(&a, server_address);
        a.port = (enet_uint16)port;
        peer = enet_host_connect(host, &a, 1, 0);
    }
    ~Client() {
        Recording().erase(host);
        if (host) enet_host_destroy(host);
    }
    // From now on notes the chat lines in each datagram the host reads, with the datagram's number.
    void RecordDatagrams() {
        Recording()[host] = this;
        host->intercept = &Client::Intercept;
    }
    bool Connected(double seconds = 5) {
        return Pump(seconds, [&] { return connected; });
    }
    void Send(const void* data, size_t n) {
        ENetPacket* packet = enet_packet_create(data, n, ENET_PACKET_FLAG_RELIABLE);
        // A peer that is not connected refuses the packet and leaves it to us.
        if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
        enet_host_flush(host);
    }
    // The messages in one datagram (enet packs what one flush sends): the server reads them in one go.
    void SendTogether(const std::vector<Bytes>& messages) {
        for (const Bytes& m : messages) {
            ENetPacket* packet = enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
        }
        enet_host_flush(host);
    }
    // Waits for a message with that number (bounded); the message, or empty.
    Bytes WaitFor(uint8_t number, double seconds = 3) {
        Bytes found;
        Pump(seconds, [&] {
            for (size_t i = 0; i < inbox.size(); i++) {
                if (inbox[i][0] == number) {
                    found = inbox[i];
                    inbox.erase(inbox.begin() + (long)i);
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    bool Pump(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ENetEvent e;
            while (enet_host_service(host, &e, 2) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) connected = false;
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (e.packet->dataLength) inbox.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
                    enet_packet_destroy(e.packet);
                }
            }
        }
        return true;
    }
    // Init, then the login message without waiting for its answer; false when the init was not answered.
    bool SendLogin(const char* name, uint16_t user_id, int game_type = 10, const char* room = "Room",
                   const char* game_id = "ZododoZ1", uint16_t version = 2700, const std::string& session_hex = "") {
        uint8_t init[MPL_INIT_SIZE];
        MpLobbyInitEncode(MPL_INIT_REQUEST, user_id, init);
        Send(init, sizeof(init));
        uint16_t echoed = 0;
        Bytes r = WaitFor(MPL_INIT_RESPONSE);
        if (!MpLobbyInitDecode(r.data(), (uint32_t)r.size(), MPL_INIT_RESPONSE, &echoed) || echoed != user_id) return false;
        MpLobbyLoginV6 m;
        memset(&m, 0, sizeof(m));
        m.game_type = (uint8_t)game_type;
        snprintf(m.game_id, sizeof(m.game_id), "%s", game_id);
        snprintf(m.name, sizeof(m.name), "%s", name);
        snprintf(m.room, sizeof(m.room), "%s", room);
        snprintf(m.country, sizeof(m.country), "GB");
        m.version_x1000 = version;
        m.user_id = user_id;
        m.platform = 'L';
        for (size_t i = 0; i + 1 < session_hex.size() && i / 2 < sizeof(m.session); i += 2) {
            m.session[i / 2] = (uint8_t)std::stoi(session_hex.substr(i, 2), nullptr, 16);
        }
        uint8_t out[MPL_LOGIN_V6_SIZE];
        MpLobbyLoginV6Encode(&m, out);
        Send(out, sizeof(out));
        return true;
    }
    // Init and login; the table id given, or 0 with the rejection in reason.
    uint16_t Login(const char* name, uint16_t user_id, int game_type = 10, const char* room = "Room",
                   const char* game_id = "ZododoZ1", uint16_t version = 2700, uint8_t* reason = nullptr,
                   const std::string& session_hex = "") {
        if (!SendLogin(name, user_id, game_type, room, game_id, version, session_hex)) return 0;
        Pump(3, [&] {
            for (auto& b : inbox) {
                if (b[0] == MPL_LOGIN_ACCEPTED || b[0] == MPL_LOGIN_REJECTED) return true;
            }
            return false;
        });
        Bytes ok = WaitFor(MPL_LOGIN_ACCEPTED, 0);
        MpLobbyHead h;
        if (MpLobbyHeadDecode(ok.data(), (uint32_t)ok.size(), &h)) {
            table = h.id1;
            user = user_id;
            return h.id1;
        }
        Bytes no = WaitFor(MPL_LOGIN_REJECTED, 0);
        uint16_t uid = 0;
        uint8_t why = 0;
        char text[128];
        if (MpLobbyLoginRejectedDecode(no.data(), (uint32_t)no.size(), &uid, &why, text)) {
            if (reason) *reason = why;
            reject_text = text;
        }
        return 0;
    }
    std::vector<MpLobbyPlayerEntry> List() {
        MpLobbyListV6 m = {"ZododoZ1", "Room", 10};
        uint8_t out[MPL_LIST_V6_SIZE];
        MpLobbyListV6Encode(&m, out);
        Send(out, sizeof(out));
        Bytes r = WaitFor(MPL_LIST_RESPONSE);
        std::vector<MpLobbyPlayerEntry> list;
        uint32_t n = 0;
        if (!MpLobbyListResponseDecode(r.data(), (uint32_t)r.size(), 1000, &n)) return list;
        for (uint32_t i = 0; i < n; i++) {
            MpLobbyPlayerEntry e;
            MpLobbyPlayerEntryDecode(r.data() + MPL_LIST_RESPONSE_HEAD + i * MPL_PLAYER_ENTRY_SIZE, MPL_PLAYER_ENTRY_SIZE, &e);
            list.push_back(e);
        }
        return list;
    }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    std::vector<Bytes> inbox;
    uint16_t table = 0, user = 0;
    std::string reject_text;
    int datagrams = 0;
    std::vector<std::pair<int, std::string>> datagram_lines;

private:
    static std::map<ENetHost*, Client*>& Recording() {
        static std::map<ENetHost*, Client*> recording;
        return recording;
    }
    // Reads a datagram as it arrives, before enet takes it apart (and whether or not it is a copy sent again).
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        auto it = Recording().find(host);
        if (it == Recording().end()) return 0;
        Client* c = it->second;
        const int number = ++c->datagrams;
        EnetDatagramReliableSends(host->receivedData, host->receivedDataLength,
                                  [&](uint16_t, const uint8_t* data, size_t length) {
                                      uint16_t t = 0, u = 0;
                                      char text[MPL_CHAT_TEXT_CHARS];
                                      if (MpLobbyChatDecode(data, (uint32_t)length, &t, &u, text)) {
                                          c->datagram_lines.emplace_back(number, text);
                                      }
                                  });
        return 0;
    }
};

class LobbyServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { enet_initialize(); }
    void Start(nlohmann::json extra = nlohmann::json::object()) {
        dir = MakeTempDir("lobby");
        port = TestFreePorts();
        Relaunch(extra);
    }
    // Starts the server again in its folder (which keeps what it wrote there), on its port, with the extra
    // configuration.
    void Relaunch(nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json config = {{"bind", "127.0.0.1"}, {"port", port}, {"motd", "Welcome."},
                                 {"check_account_sessions", false}, {"keep_alive_seconds", 10}};
        for (auto it = extra.begin(); it != extra.end(); ++it) config[it.key()] = it.value();
        std::ofstream(dir + "/lobby.json") << config.dump();
        ASSERT_TRUE(server.Start(ServerProgramPath("davave-lobby"), {"--config", dir + "/lobby.json"}, dir + "/out.txt"));
        // A client connecting before the server holds its port waits out enet's growing resend intervals.
        ASSERT_TRUE(server.WaitForUdpPort("127.0.0.1", port)) << server.Output();
    }
    void TearDown() override {
        EXPECT_TRUE(server.Running()) << server.Output();
        server.Stop();
        RemoveTree(dir);
    }
    // A new connection logged in to the Competitive room with the account session.
    std::unique_ptr<Client> SignIn(const char* name, const std::string& session) {
        std::unique_ptr<Client> c = Connect();
        EXPECT_NE(c->Login(name, 30090, 2, "Room", "ZododoZ1", 2700, nullptr, session), 0) << name << c->reject_text;
        return c;
    }
    // The host creates a game and lists the seats; the watcher has seen both changes.
    void HostGame(Client* host, Client* watcher, const std::vector<MpLobbySeat>& seats) {
        uint8_t create[MPL_CREATE_GAME_SIZE];
        MpLobbyGameRequestEncode(MPL_CREATE_GAME, host->user, host->table, "Evening", create);
        host->Send(create, sizeof(create));
        ASSERT_EQ(host->WaitFor(MPL_CREATE_GAME_RESULT), (Bytes{MPL_CREATE_GAME_RESULT, MPL_CREATED}));
        MpLobbyGameEntry game;
        memset(game.name, 0, sizeof(game.name));
        game.marker = 0;
        game.seats = seats;
        std::vector<uint8_t> up = MpLobbyUpdateGameEncode(game);
        host->Send(up.data(), up.size());
        ASSERT_FALSE(watcher->WaitFor(MPL_GAMES_UPDATED).empty());
        ASSERT_FALSE(watcher->WaitFor(MPL_GAMES_UPDATED).empty());
    }
    // The player's own details with the status (3: it has joined a game), as the game sends them; the watcher,
    // in the same room, has them once the server has.
    static void Declare(Client* player, uint8_t status, Client* watcher) {
        MpLobbyDetails d = {MPL_PLAYER_DETAILS, player->table, player->user, player->table, player->user, status, 1, 2};
        uint8_t out[MPL_PLAYER_DETAILS_SIZE];
        player->Send(out, MpLobbyDetailsEncode(&d, out));
        ASSERT_TRUE(watcher->Pump(5, [&] {
            for (size_t i = 0; i < watcher->inbox.size(); i++) {
                MpLobbyDetails got;
                const Bytes& b = watcher->inbox[i];
                if (MpLobbyDetailsDecode(b.data(), (uint32_t)b.size(), &got) && got.number == MPL_PLAYER_DETAILS &&
                    got.about_table == player->table && got.status == status) {
                    watcher->inbox.erase(watcher->inbox.begin() + (long)i);
                    return true;
                }
            }
            return false;
        }));
    }
    // A player leaves the lobby as its game starts.
    static void Leave(Client* c) {
        enet_peer_disconnect(c->peer, 0);
        ASSERT_TRUE(c->Pump(5, [&] { return !c->connected; }));
    }
    static void SendLogout(Client* c) {
        MpLobbyHead h = {MPL_LOGOUT_V3, 0, c->table, c->user};
        uint8_t out[MPL_HEAD_SIZE];
        MpLobbyHeadEncode(&h, out);
        c->Send(out, sizeof(out));
    }
    std::unique_ptr<Client> Connect(int local_port = 0) {
        std::unique_ptr<Client> c(new Client(port, local_port));
        EXPECT_TRUE(c->Connected()) << server.Output();
        return c;
    }
    std::string dir;
    int port = 0;
    ServerProcess server;
};

// A web service standing in for ours: it knows three sessions and records the rated-game notices.
class FakeWebService {
public:
    FakeWebService() {
        web.Server().Get("/cgi-bin/network/CheckSession.cgi", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(mutex);
            checks++;
            const std::string s = req.get_param_value("s");
            const bool known = s == kAnn || s == kBob || s == kCyd;
            if (known) res.set_header("X-Davave-Account", s == kAnn ? "11" : s == kBob ? "12" : "13");
            res.set_content(known ? "Y" : "N", "text/plain");
        });
        web.Server().Post("/cgi-bin/network/RatedGameStart.cgi", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(mutex);
            notices.push_back(req.get_header_value("X-Davave-Server-Key") + " " + req.body);
            res.set_content("Y", "text/plain");
        });
    }
    static constexpr const char* kAnn = "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf";
    static constexpr const char* kBob = "b0b1b2b3b4b5b6b7b8b9babbbcbdbebf";
    static constexpr const char* kCyd = "c0c1c2c3c4c5c6c7c8c9cacbcccdcecf";
    HttpTestServer web;
    std::mutex mutex;
    int checks = 0;
    std::vector<std::string> notices;
};
