// The real davave-lobby as a child process on loopback, walked through by scripted enet clients built on the
// wire library: init, login and its refusals, the list with the requester, arrivals and departures, chat with
// the true sender written in, details, keep-alives, a replaced stale session, and malformed messages; then hostile
// clients: a stalled web service, floods, oversized packets, connections that never log in, impersonation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <enet/enet.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "EnetDatagram.h"
#include "HttpTestServer.h"
#include "LobbyServer.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyWire.h"
#include "ServerProcess.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "WebServiceProcess.h"

namespace {

typedef std::vector<uint8_t> Bytes;

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// A UDP port on loopback that was free a moment ago.
int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof(a);
    int port = 0;
    if (fd >= 0 && bind(fd, (sockaddr*)&a, sizeof(a)) == 0 && getsockname(fd, (sockaddr*)&a, &n) == 0) {
        port = ntohs(a.sin_port);
    }
    if (fd >= 0) close(fd);
    return port;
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
    explicit Client(int port, int local_port = 0) {
        ENetAddress local;
        local.host = ENET_HOST_ANY;
        local.port = (enet_uint16)local_port;
        host = enet_host_create(local_port ? &local : nullptr, 1, 1, 0, 0);
        ENetAddress a;
        enet_address_set_host_ip(&a, "127.0.0.1");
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
        port = FreeTcpPort();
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

TEST_F(LobbyServerTest, LoginListJoinChatDetailsAndLeave) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    // The message of the day comes from the server's own id.
    Bytes motd = ann->WaitFor(MPL_CHAT_TEXT);
    uint16_t t = 0, u = 0;
    char text[MPL_CHAT_TEXT_CHARS];
    ASSERT_TRUE(MpLobbyChatDecode(motd.data(), (uint32_t)motd.size(), &t, &u, text));
    EXPECT_EQ(u, MPL_SERVER_USER_ID);
    EXPECT_STREQ(text, "Welcome.");
    auto list = ann->List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "Ann");
    EXPECT_STREQ(list[0].net_ip, "127.0.0.1");

    auto bob = Connect();
    ASSERT_NE(bob->Login("Bob's", 102), 0);
    EXPECT_FALSE(bob->WaitFor(MPL_CHAT_TEXT).empty());  // his message of the day
    Bytes joined = ann->WaitFor(MPL_PLAYER_JOINED);
    MpLobbyPlayerEntry e;
    ASSERT_TRUE(MpLobbyPlayerEntryDecode(joined.data(), (uint32_t)joined.size(), &e));
    EXPECT_STREQ(e.name, "Bobs");  // the listed form has no apostrophe
    EXPECT_EQ(bob->List().size(), 2u);

    // Bob claims Ann's ids in his chat line: the server writes his own in.
    uint8_t chat[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(ann->table, 101, "hi all", chat);
    bob->Send(chat, sizeof(chat));
    for (Client* c : {ann.get(), bob.get()}) {
        Bytes got = c->WaitFor(MPL_CHAT_TEXT);
        ASSERT_TRUE(MpLobbyChatDecode(got.data(), (uint32_t)got.size(), &t, &u, text));
        EXPECT_EQ(t, bob->table);
        EXPECT_EQ(u, 102);
        EXPECT_STREQ(text, "hi all");
    }

    // A details request passes to the player asked; details about someone else are dropped.
    MpLobbyDetails ask = {MPL_GET_PLAYER_DETAILS, bob->table, 102, ann->table, 101, 0, 0, 0};
    uint8_t d[MPL_PLAYER_DETAILS_SIZE];
    bob->Send(d, MpLobbyDetailsEncode(&ask, d));
    EXPECT_EQ(ann->WaitFor(MPL_GET_PLAYER_DETAILS).size(), (size_t)MPL_GET_PLAYER_DETAILS_SIZE);
    MpLobbyDetails forged = {MPL_PLAYER_DETAILS, bob->table, 102, ann->table, 101, 4, 1, 2};
    bob->Send(d, MpLobbyDetailsEncode(&forged, d));
    EXPECT_TRUE(ann->WaitFor(MPL_PLAYER_DETAILS, 0.3).empty());
    MpLobbyDetails own = {MPL_PLAYER_DETAILS, bob->table, 102, bob->table, 102, 1, 1, 2};
    bob->Send(d, MpLobbyDetailsEncode(&own, d));
    EXPECT_EQ(ann->WaitFor(MPL_PLAYER_DETAILS).size(), (size_t)MPL_PLAYER_DETAILS_SIZE);

    // Logging out and dropping off both tell the room.
    MpLobbyHead out = {MPL_LOGOUT_V3, 0, bob->table, 102};
    uint8_t o[MPL_HEAD_SIZE];
    MpLobbyHeadEncode(&out, o);
    bob->Send(o, sizeof(o));
    EXPECT_EQ(ann->WaitFor(MPL_PLAYER_LEFT).size(), (size_t)MPL_HEAD_SIZE);
    auto cid = Connect();
    ASSERT_NE(cid->Login("Cid", 103), 0);
    ann->WaitFor(MPL_PLAYER_JOINED);
    enet_peer_disconnect_now(cid->peer, 0);
    enet_host_flush(cid->host);
    EXPECT_EQ(ann->WaitFor(MPL_PLAYER_LEFT).size(), (size_t)MPL_HEAD_SIZE);
    EXPECT_EQ(ann->List().size(), 1u);
}

// What comes for a player while it has not acknowledged what it was sent waits at the server and then goes out
// together, in order, in full datagrams: one datagram (and one acknowledgement) per message would cost a busy
// room's server most of its time.
TEST_F(LobbyServerTest, WhatComesWhileAPlayerHasNotAcknowledgedGoesOutTogether) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    auto bob = Connect();
    ASSERT_NE(bob->Login("Bob", 102), 0);
    ASSERT_FALSE(ann->WaitFor(MPL_PLAYER_JOINED).empty());
    // Their messages of the day.
    ASSERT_FALSE(ann->WaitFor(MPL_CHAT_TEXT).empty());
    ASSERT_FALSE(bob->WaitFor(MPL_CHAT_TEXT).empty());
    bob->RecordDatagrams();
    // Bob stops reading; Ann's lines reach the server one at a time, each handled before the next is sent.
    const int kLines = 40;
    auto lines_in = [](const std::vector<Bytes>& inbox) {
        std::vector<std::string> lines;
        for (const Bytes& b : inbox) {
            uint16_t t = 0, u = 0;
            char text[MPL_CHAT_TEXT_CHARS];
            if (MpLobbyChatDecode(b.data(), (uint32_t)b.size(), &t, &u, text)) lines.push_back(text);
        }
        return lines;
    };
    for (int i = 0; i < kLines; i++) {
        uint8_t chat[MPL_CHAT_TEXT_SIZE];
        MpLobbyChatEncode(ann->table, 101, ("line " + std::to_string(i)).c_str(), chat);
        ann->Send(chat, sizeof(chat));
        ASSERT_TRUE(ann->Pump(5, [&] { return lines_in(ann->inbox).size() == (size_t)i + 1; })) << "line " << i;
    }
    ASSERT_TRUE(bob->Pump(10, [&] { return lines_in(bob->inbox).size() >= (size_t)kLines; })) << server.Output();
    const std::vector<std::string> got = lines_in(bob->inbox);
    ASSERT_EQ(got.size(), (size_t)kLines);
    for (int i = 0; i < kLines; i++) EXPECT_EQ(got[i], "line " + std::to_string(i));
    // The datagram that first brought each line: the first line went out at once, and the 39 after it (5.5 KB)
    // waited for its acknowledgement and came in a few full datagrams.
    std::map<std::string, int> first;
    for (const auto& l : bob->datagram_lines) first.emplace(l.second, l.first);
    std::set<int> carriers;
    for (const auto& f : first) carriers.insert(f.second);
    EXPECT_EQ(first.size(), (size_t)kLines);
    EXPECT_LE(carriers.size(), 8u) << bob->datagrams << " datagrams read";
}

TEST_F(LobbyServerTest, LoginsAreRefusedWithTheirReasons) {
    Start({{"check_account_sessions", true}});
    struct Case {
        const char* what;
        int game_type;
        const char* game_id;
        uint16_t version;
        uint8_t reason;
    } cases[] = {
        {"unknown game", 10, "Other", 2700, MPL_REJECT_GAME_ID},
        {"old version", 10, "ZododoZ1", 2600, MPL_REJECT_VERSION},
        {"account room without a session", 2, "ZododoZ1", 2700, MPL_REJECT_TEXT},
    };
    for (const Case& c : cases) {
        auto client = Connect();
        uint8_t reason = 0;
        EXPECT_EQ(client->Login("Ann", 101, c.game_type, "Room", c.game_id, c.version, &reason), 0) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    auto ok = Connect();
    EXPECT_NE(ok->Login("Ann", 101), 0);
}

TEST_F(LobbyServerTest, AccountRoomsAdmitTheWebServicesLiveSessions) {
    WebServiceProcess web;
    std::string why, ann_session, bob_session;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}}, &why, &skipped)) << why;
    ASSERT_EQ(web.Register("Ann", "ann@example.org", "pw", &ann_session), "Y");
    ASSERT_EQ(web.Register("Bob", "bob@example.org", "pw", &bob_session), "Y");
    ASSERT_EQ(ann_session.size(), 32u);
    Start({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}});
    const struct {
        const char* what;
        const char* name;
        std::string session;
        bool admitted;
    } cases[] = {
        {"no session", "Ann", "", false},
        {"forged session", "Ann", "00112233445566778899aabbccddeeff", false},
        {"another account's session", "Ann", bob_session, false},
        {"the account's own session", "Ann", ann_session, true},
    };
    uint16_t id = 200;
    for (const auto& c : cases) {
        auto client = Connect();
        uint8_t reason = 0;
        const uint16_t table = client->Login(c.name, ++id, 2, "Room", "ZododoZ1", 2700, &reason, c.session);
        EXPECT_EQ(table != 0, c.admitted) << c.what;
        if (!c.admitted) {
            EXPECT_EQ(reason, MPL_REJECT_TEXT) << c.what;
        }
    }
}

TEST_F(LobbyServerTest, OnlyTheSamePlaceReplacesAGuestSessionAndKeepAlivesArrive) {
    Start({{"keep_alive_seconds", 0.2}});
    const int first_port = FreeUdpPort();
    auto first = Connect(first_port);
    const uint16_t first_table = first->Login("Ann", 101);
    ASSERT_NE(first_table, 0);
    EXPECT_EQ(first->WaitFor(MPL_KEEP_ALIVE).size(), (size_t)MPL_HEAD_SIZE);
    // Someone else with Ann's ids from the player list: a player of its own, and Ann stays.
    auto impostor = Connect();
    const uint16_t impostor_table = impostor->Login("Ann", 101);
    ASSERT_NE(impostor_table, 0);
    EXPECT_NE(impostor_table, first_table);
    EXPECT_EQ(impostor->List().size(), 2u);
    EXPECT_TRUE(first->WaitFor(MPL_LOGOUT_V3, 0.3).empty());
    EXPECT_TRUE(first->connected);
    // Ann's game restarted on the same port: the stale session goes.
    enet_host_destroy(first->host);
    first->host = nullptr;
    auto again = Connect(first_port);
    ASSERT_NE(again->Login("Ann", 101), 0);
    // The stale session is dropped before the new one is accepted.
    const auto list = again->List();
    EXPECT_EQ(list.size(), 2u);
    for (const auto& e : list) EXPECT_NE(e.table_id, first_table);
}

TEST_F(LobbyServerTest, MalformedMessagesLeaveTheServerAsItWas) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    const auto before = ann->List();
    std::vector<Bytes> bad = {
        {},
        {MPL_CHAT_TEXT, 0, 0, 1},
        Bytes(MPL_LOGIN_V6_SIZE - 1, MPL_LOGIN_V6),
        {MPL_LIST_V6, 1, 2},
        {98, 118, 11, 0, 1, 2},
        {200, 0, 0, 0, 0, 0},
        {MPL_KEEP_ALIVE, 0, 0},
        {MPL_GET_PLAYER_DETAILS, 0, 0, 1, 0, 101, 0, 9, 0, 9},
        Bytes(MPL_PLAYER_DETAILS_SIZE + 1, MPL_PLAYER_DETAILS),
        {MPL_INIT_REQUEST, 0},
        Bytes(MPL_CREATE_GAME_SIZE - 1, MPL_CREATE_GAME),
        {MPL_UPDATE_GAME},
        Bytes(36, MPL_UPDATE_GAME),
        {MPL_GET_GAMES_LIST, 0, 0},
        Bytes(MPL_JOIN_REQUEST_SIZE + 1, MPL_JOIN_REQUEST),
        Bytes(MPL_JOIN_FORWARD_SIZE, MPL_JOIN_FORWARD_V6),
        {MPL_PEER_JOIN_V6, 0, 0, 0, 0, 0},
    };
    for (const Bytes& b : bad) ann->Send(b.data(), b.size());
    const auto after = ann->List();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(memcmp(&after[0], &before[0], sizeof(MpLobbyPlayerEntry)), 0);
    EXPECT_NE(server.Output().find("Dropped message"), std::string::npos);
}

TEST_F(LobbyServerTest, GamesAreCreatedListedUpdatedAndEndedByTheirHostOnly) {
    Start();
    auto host = Connect();
    auto guest = Connect();
    ASSERT_NE(host->Login("Host", 201), 0);
    ASSERT_NE(guest->Login("Guest", 202), 0);
    auto games = [&](Client* c) {
        MpLobbyHead h = {MPL_GET_GAMES_LIST, 0, c->table, c->user};
        uint8_t out[MPL_HEAD_SIZE];
        MpLobbyHeadEncode(&h, out);
        c->Send(out, sizeof(out));
        Bytes r = c->WaitFor(MPL_GAMES_LIST);
        std::vector<MpLobbyGameEntry> list;
        EXPECT_TRUE(MpLobbyGamesListDecode(r.data(), (uint32_t)r.size(), &list));
        return list;
    };
    EXPECT_TRUE(games(guest.get()).empty());
    uint8_t create[MPL_CREATE_GAME_SIZE];
    MpLobbyGameRequestEncode(MPL_CREATE_GAME, 201, host->table, "Evening", create);
    host->Send(create, sizeof(create));
    Bytes result = host->WaitFor(MPL_CREATE_GAME_RESULT);
    ASSERT_EQ(result, (Bytes{MPL_CREATE_GAME_RESULT, MPL_CREATED}));
    EXPECT_EQ(guest->WaitFor(MPL_GAMES_UPDATED), (Bytes{MPL_GAMES_UPDATED}));
    host->Send(create, sizeof(create));  // a second game of the same host is refused
    EXPECT_EQ(host->WaitFor(MPL_CREATE_GAME_RESULT)[1], MPL_CREATE_REFUSED);
    auto list = games(guest.get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "Evening");
    ASSERT_EQ(list[0].seats.size(), 1u);
    EXPECT_EQ(list[0].seats[0].table_id, host->table);

    // The host invites the guest; the guest's answer goes back to the host.
    MpLobbyJoin invite = {MPL_JOIN_REQUEST, 1, 201, host->table, 202, guest->table, 0};
    uint8_t j[MPL_JOIN_RESULT_SIZE];
    host->Send(j, MpLobbyJoinEncode(&invite, j));
    EXPECT_EQ(guest->WaitFor(MPL_JOIN_REQUEST).size(), (size_t)MPL_JOIN_REQUEST_SIZE);
    MpLobbyJoin not_host = {MPL_JOIN_REQUEST, 1, 202, guest->table, 201, host->table, 0};
    guest->Send(j, MpLobbyJoinEncode(&not_host, j));
    EXPECT_TRUE(host->WaitFor(MPL_JOIN_REQUEST, 0.3).empty());
    MpLobbyJoin answer = {MPL_JOIN_RESULT, 0, 201, host->table, 202, guest->table, 1};
    guest->Send(j, MpLobbyJoinEncode(&answer, j));
    Bytes got = host->WaitFor(MPL_JOIN_RESULT);
    MpLobbyJoin back;
    ASSERT_TRUE(MpLobbyJoinDecode(got.data(), (uint32_t)got.size(), &back));
    EXPECT_EQ(back.result, 1);

    // Each forward becomes a PEER_JOIN_V6 with the sender's addresses; a flood is cut.
    MpLobbyForward f = {guest->table, 202, host->table, 201};
    uint8_t fw[MPL_JOIN_FORWARD_SIZE];
    MpLobbyForwardEncode(&f, fw);
    for (int i = 0; i < 20; i++) guest->Send(fw, sizeof(fw));
    Bytes peer = host->WaitFor(MPL_PEER_JOIN_V6);
    MpLobbyPeerJoin p;
    ASSERT_TRUE(MpLobbyPeerJoinDecode(peer.data(), (uint32_t)peer.size(), &p));
    EXPECT_EQ(p.table_id, guest->table);
    EXPECT_STREQ(p.net_ip, "127.0.0.1");
    host->Pump(0.3, [] { return false; });
    int forwards = 1;
    while (!host->WaitFor(MPL_PEER_JOIN_V6, 0).empty()) forwards++;
    EXPECT_EQ(forwards, 5);

    // Only the host updates or ends its game; seats are capped at 10.
    MpLobbyGameEntry update = list[0];
    update.seats.push_back({guest->table, 202, 8});
    std::vector<uint8_t> up = MpLobbyUpdateGameEncode(update);
    guest->Send(up.data(), up.size());
    host->Send(up.data(), up.size());
    guest->WaitFor(MPL_GAMES_UPDATED);
    EXPECT_EQ(games(guest.get())[0].seats.size(), 2u);
    MpLobbyGameEntry crowded = update;
    crowded.seats.resize(11, MpLobbySeat{9, 9, 8});
    up = MpLobbyUpdateGameEncode(crowded);
    host->Send(up.data(), up.size());
    uint8_t end[MPL_CREATE_GAME_SIZE];
    MpLobbyGameRequestEncode(MPL_END_GAME, 202, guest->table, "Evening", end);
    guest->Send(end, sizeof(end));
    EXPECT_EQ(games(guest.get())[0].seats.size(), 2u);
    MpLobbyGameRequestEncode(MPL_END_GAME, 201, host->table, "Evening", end);
    host->Send(end, sizeof(end));
    guest->WaitFor(MPL_GAMES_UPDATED);
    EXPECT_TRUE(games(guest.get()).empty());
}

TEST_F(LobbyServerTest, AStalledWebServiceHoldsUpOnlyTheLoginsThatAskIt) {
    StalledService stalled;
    Start({{"check_account_sessions", true}, {"web_service_address", stalled.Address()}});
    const std::string forged = "00112233445566778899aabbccddeeff";
    auto hammer = Connect();
    ASSERT_TRUE(hammer->SendLogin("Mallory", 30090, 2, "Room", "ZododoZ1", 2700, forged));
    // Logins again while the first waits are out of turn and cost nothing.
    uint8_t again[MPL_LOGIN_V6_SIZE];
    MpLobbyLoginV6 m;
    memset(&m, 0, sizeof(m));
    m.user_id = 30090;
    MpLobbyLoginV6Encode(&m, again);
    for (int i = 0; i < 20; i++) hammer->Send(again, sizeof(again));
    auto honest = Connect();
    ASSERT_NE(honest->Login("Ann", 101), 0);
    EXPECT_EQ(honest->List().size(), 1u);
    // All of that was served while the hammer's check still waited at the web service.
    hammer->Pump(0.05, [] { return false; });
    EXPECT_TRUE(hammer->WaitFor(MPL_LOGIN_REJECTED, 0).empty());
    // One address's checks beyond its share are refused at once rather than queued.
    auto second = Connect();
    ASSERT_TRUE(second->SendLogin("Mallory", 30090, 2, "Room", "ZododoZ1", 2700, forged));
    auto third = Connect();
    uint8_t reason = 0;
    EXPECT_EQ(third->Login("Mallory", 30090, 2, "Room", "ZododoZ1", 2700, &reason, forged), 0);
    EXPECT_EQ(reason, MPL_REJECT_TEXT);
    EXPECT_NE(third->reject_text.find("busy"), std::string::npos) << third->reject_text;
    // The check that never got an answer ends in a refusal, not a login.
    Bytes no = hammer->WaitFor(MPL_LOGIN_REJECTED, 10);
    EXPECT_EQ(no.size(), (size_t)MPL_LOGIN_REJECTED_SIZE);
    EXPECT_EQ(honest->List().size(), 1u);
}

TEST_F(LobbyServerTest, LoginAttemptsAreLimitedPerConnectionAndPerAddress) {
    Start({{"max_logins_per_connection", 3}, {"max_logins_per_address_per_minute", 5}});
    auto first = Connect();
    uint8_t reason = 0;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(first->Login("Ann", 101, 10, "Room", "Other", 2700, &reason), 0);
        EXPECT_EQ(reason, MPL_REJECT_GAME_ID) << "attempt " << i + 1;
    }
    // The fourth attempt on one connection ends it.
    first->SendLogin("Ann", 101, 10, "Room", "Other");
    EXPECT_TRUE(first->Pump(5, [&] { return !first->connected; })) << "the connection was kept";
    EXPECT_TRUE(first->WaitFor(MPL_LOGIN_REJECTED, 0).empty());
    // Two more from the address are answered; then the address waits, whatever the connection.
    auto second = Connect();
    EXPECT_EQ(second->Login("Ann", 101, 10, "Room", "Other", 2700, &reason), 0);
    EXPECT_EQ(reason, MPL_REJECT_GAME_ID);
    auto third = Connect();
    EXPECT_NE(third->Login("Ann", 101), 0);
    auto fourth = Connect();
    EXPECT_EQ(fourth->Login("Bob", 102, 10, "Room", "ZododoZ1", 2700, &reason), 0);
    EXPECT_EQ(reason, MPL_REJECT_TEXT);
    EXPECT_NE(fourth->reject_text.find("Too many logins"), std::string::npos) << fourth->reject_text;
}

TEST_F(LobbyServerTest, ConnectionsThatDoNotLogInInTimeAreDropped) {
    Start({{"login_seconds", 0.3}});
    const struct {
        const char* what;
        Bytes each_pass;
    } cases[] = {
        {"silent", {}},
        {"junk all the time", {MPL_KEEP_ALIVE, 0, 0, 0, 0, 0}},
        {"init requests all the time", {MPL_INIT_REQUEST, 0, 7}},
    };
    for (const auto& c : cases) {
        auto client = Connect();
        const bool dropped = client->Pump(5, [&] {
            if (!c.each_pass.empty()) client->Send(c.each_pass.data(), c.each_pass.size());
            return !client->connected;
        });
        EXPECT_TRUE(dropped) << c.what;
    }
    // A player who logs in in time stays.
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    ann->Pump(0.6, [] { return false; });
    EXPECT_TRUE(ann->connected);
    EXPECT_EQ(ann->List().size(), 1u);
}

TEST_F(LobbyServerTest, OversizedPacketsAreNeverPutTogether) {
    Start();
    auto mallory = Connect();
    ASSERT_NE(mallory->Login("Mallory", 666), 0);
    Bytes big(32 * 1024, MPL_CHAT_TEXT);
    mallory->Send(big.data(), big.size());
    // Every fragment has left the client once.
    EXPECT_TRUE(mallory->Pump(5, [&] { return enet_list_empty(&mallory->peer->outgoingCommands); }));
    // Datagrams are read in order, so the server has seen them all by the time it answers a later client.
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    EXPECT_EQ(ann->List().size(), 2u);
    EXPECT_EQ(server.Output().find("(32768 bytes)"), std::string::npos) << server.Output();
}

TEST_F(LobbyServerTest, AFloodIsCutAndLoggedAsOneSummary) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    uint8_t chat[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(ann->table, 101, "spam", chat);
    for (int i = 0; i < 300; i++) ann->Send(chat, sizeof(chat));
    Bytes junk = {200, 1, 2, 3, 4, 5};
    for (int i = 0; i < 100; i++) ann->Send(junk.data(), junk.size());
    enet_peer_disconnect(ann->peer, 0);
    ann->Pump(2, [&] { return !ann->connected; });
    EXPECT_TRUE(WaitFor([&] { return server.Output().find("more messages from") != std::string::npos; }, 5))
        << server.Output();
    EXPECT_EQ(Occurrences(server.Output(), "Dropped message "), 1u) << server.Output();
}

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

TEST_F(LobbyServerTest, ARatedGameStartIsToldToTheWebServiceWithItsAccounts) {
    FakeWebService fake;
    ASSERT_TRUE(fake.web.Start());
    Start({{"check_account_sessions", true}, {"web_service_address", fake.web.Url("")}, {"ServerKey", "k3y"}});
    auto ann = Connect();
    auto bob = Connect();
    ASSERT_NE(ann->Login("Ann", 30090, 2, "Room", "ZododoZ1", 2700, nullptr, FakeWebService::kAnn), 0);
    ASSERT_NE(bob->Login("Bob", 30090, 2, "Room", "ZododoZ1", 2700, nullptr, FakeWebService::kBob), 0);
    // Bob's game comes back on another connection: his session is taken from the cache and proves him.
    auto bob2 = Connect();
    ASSERT_NE(bob2->Login("Bob", 30090, 2, "Room", "ZododoZ1", 2700, nullptr, FakeWebService::kBob), 0);
    EXPECT_FALSE(bob->WaitFor(MPL_LOGOUT_V3).empty());
    {
        std::lock_guard<std::mutex> hold(fake.mutex);
        EXPECT_EQ(fake.checks, 2);
    }
    HostGame(ann.get(), bob2.get(), {{ann->table, 30090, 1}, {bob2->table, 30090, 8}});
    // The game starts: the player leaves by disconnecting, the host by its logout.
    Leave(bob2.get());
    SendLogout(ann.get());
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(fake.mutex);
        return !fake.notices.empty();
    }, 10)) << server.Output();
    std::lock_guard<std::mutex> hold(fake.mutex);
    ASSERT_EQ(fake.notices.size(), 1u);
    const std::string& n = fake.notices[0];
    EXPECT_EQ(n.substr(0, 8), "k3y gid=");
    EXPECT_EQ(n.substr(n.size() - 10), "&acc=11,12") << n;
    EXPECT_EQ(n.find("-1&"), 8 + 16) << n;  // the process's 64-bit id, then its first game
}

// A hostile host names as its rated game's seats room players who never joined it. Only players who leave the
// lobby with the game's start played: a game naming someone who stays is never told, whoever else left with it.
TEST_F(LobbyServerTest, AHostCannotNameRoomPlayersWhoNeverJoinedItsRatedGame) {
    FakeWebService fake;
    ASSERT_TRUE(fake.web.Start());
    Start({{"check_account_sessions", true}, {"web_service_address", fake.web.Url("")}, {"ServerKey", "k3y"},
           {"start_seconds", 1.0}});
    auto ann = SignIn("Ann", FakeWebService::kAnn);
    auto bob = SignIn("Bob", FakeWebService::kBob);
    auto cyd = SignIn("Cyd", FakeWebService::kCyd);
    ASSERT_FALSE(HasFailure());
    // Bob really plays and leaves with the start; Cyd, named too, stays in the lobby.
    HostGame(ann.get(), cyd.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}, {cyd->table, 30090, 8}});
    Leave(bob.get());
    SendLogout(ann.get());
    EXPECT_TRUE(WaitFor([&] { return server.Output().find("named players who stayed in the lobby") != std::string::npos; },
                        10)) << server.Output();
    std::lock_guard<std::mutex> hold(fake.mutex);
    EXPECT_EQ(fake.notices.size(), 0u);
}

// The host's logout is sent just before its disconnection, which can overtake it: a host that leaves after all its
// seated players left with the game started it all the same. A host leaving while its players stay started nothing.
TEST_F(LobbyServerTest, AHostWhoseLogoutIsLostLeavesWithItsGameAfterItsPlayers) {
    FakeWebService fake;
    ASSERT_TRUE(fake.web.Start());
    Start({{"check_account_sessions", true}, {"web_service_address", fake.web.Url("")}, {"ServerKey", "k3y"}});
    for (bool players_leave : {false, true}) {
        auto ann = SignIn("Ann", FakeWebService::kAnn);
        auto bob = SignIn("Bob", FakeWebService::kBob);
        auto cyd = SignIn("Cyd", FakeWebService::kCyd);
        ASSERT_FALSE(HasFailure());
        HostGame(ann.get(), cyd.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}});
        if (players_leave) Leave(bob.get());
        enet_peer_disconnect_now(ann->peer, 0);
        enet_host_flush(ann->host);
        // Cyd sees the host leave; by then the lobby has decided.
        ASSERT_TRUE(cyd->Pump(5, [&] {
            for (const Bytes& b : cyd->inbox) {
                MpLobbyHead h;
                if (b[0] == MPL_PLAYER_LEFT && MpLobbyHeadDecode(b.data(), (uint32_t)b.size(), &h) && h.id1 == ann->table) return true;
            }
            return false;
        }));
        if (players_leave) {
            EXPECT_TRUE(WaitFor([&] {
                std::lock_guard<std::mutex> hold(fake.mutex);
                return !fake.notices.empty();
            }, 10)) << server.Output();
        }
        std::lock_guard<std::mutex> hold(fake.mutex);
        ASSERT_EQ(fake.notices.size(), players_leave ? 1u : 0u) << players_leave;
        if (players_leave) { EXPECT_EQ(fake.notices[0].substr(fake.notices[0].size() - 10), "&acc=11,12"); }
    }
}

// The same start against the real web service: it takes the lobby's key and the accounts of the players' sessions;
// the same players' next game is a game of its own there.
TEST_F(LobbyServerTest, TheRealWebServiceTakesARatedGameStartOnce) {
    WebServiceProcess web;
    std::string why, ann_session, bob_session;
    bool skipped = false;
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", "k3y"}}, &why,
                          &skipped))
        << why;
    ASSERT_EQ(web.Register("Ann", "ann@example.org", "pw", &ann_session), "Y");
    ASSERT_EQ(web.Register("Bob", "bob@example.org", "pw", &bob_session), "Y");
    Start({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}, {"ServerKey", "k3y"}});
    for (int game = 0; game < 2; game++) {
        auto ann = SignIn("Ann", ann_session);
        auto bob = SignIn("Bob", bob_session);
        ASSERT_FALSE(HasFailure());
        HostGame(ann.get(), bob.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}});
        // The game starts: Bob leaves the lobby for it, then the host logs out.
        Leave(bob.get());
        SendLogout(ann.get());
        // Each game is new to the service: the lobby's ids never repeat.
        EXPECT_TRUE(WaitFor([&] {
            return Occurrences(server.Output(), "answered 200 \"Y") == (size_t)game + 1;
        }, 10)) << server.Output() << web.Output();
    }
}

TEST(LobbyTableIdTest, NoTableIdReadsAsANetworkGameMessage) {
    LobbyConfig config;
    LobbyServer server(config);
    for (int i = 0; i < 4000; i++) {
        const uint16_t id = server.NextTableId();
        ASSERT_NE(id, 0);
        EXPECT_TRUE(id < 2560 || id > 3071) << id;
    }
}

}  // namespace
