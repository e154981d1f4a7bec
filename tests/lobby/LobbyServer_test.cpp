// The real davave-lobby as a child process on loopback, walked through by scripted enet clients built on the
// wire library: init, login and its refusals, the list with the requester, arrivals and departures, chat with
// the true sender written in, details, keep-alives, a replaced stale session, and malformed messages; then hostile
// clients: a stalled web service, floods, oversized packets, connections that never log in, impersonation.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "FreePorts.h"
#include "LobbyServer.h"
#include "ServerProcess.h"
#include "LobbyServerFixture.h"
#include "WaitFor.h"
#include "WebServiceProcess.h"

namespace {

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
    const int first_port = TestFreePorts();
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
    // Ann's game restarted on the same port: the stale session goes. The old socket closes first, so that the
    // port is free, but the old host stays until the new one is made: enet draws a host's connect ids from its
    // address and the second it was made, and a new host in the same memory within the same second would offer
    // the stale connection's id, which the server takes for that connect sent again and ignores.
    enet_socket_destroy(first->host->socket);
    first->host->socket = ENET_SOCKET_NULL;
    auto again = Connect(first_port);
    enet_host_destroy(first->host);
    first->host = nullptr;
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

// Two lobbies on one machine, as an operator starts them: every lobby listens at the game's one lobby port, so a
// second one needs an address of its own, and a working folder of its own, or it would replace the first's kept
// rated-game notices with its own. Each refusal says so; the second lobby at its own address and folder serves.
TEST_F(LobbyServerTest, ASecondLobbyOnOneMachineNeedsItsOwnAddressAndFolder) {
    Start();
    const std::string own = MakeTempDir("lobby2");
    const struct {
        const char* what;
        std::string folder, bind;
        int status;
        std::string said;
    } cases[] = {
        {"the same folder", dir, "127.0.0.2", 4,
         "davave-lobby: another lobby keeps its notices in lobby-notices.txt: give each lobby its own working folder "
         "(or notices_file)"},
        {"the same address", own, "127.0.0.1", 4,
         "davave-lobby: cannot bind 127.0.0.1:" + std::to_string(port) +
             " (Address already in use); lobbies on one machine need an address each (bind), all on the game's "
             "LobbyServerPort"},
        {"its own address and folder", own, "127.0.0.2", -1,
         "davave-lobby: serving on 127.0.0.2:" + std::to_string(port)},
    };
    for (const auto& c : cases) {
        const std::string config = c.folder + "/second.json";
        std::ofstream(config) << nlohmann::json({{"bind", c.bind}, {"port", port}}).dump();
        ServerProcess second;
        ASSERT_TRUE(second.Start(ServerProgramPath("davave-lobby"), {"--config", config}, c.folder + "/second.txt"));
        if (c.status < 0) {
            ASSERT_TRUE(second.WaitForUdpPort(c.bind, port)) << second.Output();
            Client player(port, 0, "127.0.0.2");
            EXPECT_TRUE(player.Connected()) << second.Output();
            EXPECT_NE(player.Login("Ann", 101), 0) << second.Output();
            // Stopped, a lobby leaves its folder as it found it.
            EXPECT_EQ(second.Stop(), 0);
            EXPECT_FALSE(std::ifstream(c.folder + "/lobby-notices.txt.lock").good());
        } else {
            EXPECT_EQ(second.Wait(20), c.status) << c.what;
        }
        EXPECT_EQ(second.Output().substr(0, c.said.size()), c.said) << c.what << "\n" << second.Output();
    }
    RemoveTree(own);
}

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
    Declare(bob2.get(), 3, ann.get());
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
    // Bob really plays and leaves with the start; Cyd, named too (and joining), stays in the lobby.
    HostGame(ann.get(), cyd.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}, {cyd->table, 30090, 8}});
    Declare(bob.get(), 3, ann.get());
    Declare(cyd.get(), 3, ann.get());
    Leave(bob.get());
    SendLogout(ann.get());
    EXPECT_TRUE(WaitFor([&] { return server.Output().find("named players who stayed in the lobby") != std::string::npos; },
                        10)) << server.Output();
    std::lock_guard<std::mutex> hold(fake.mutex);
    EXPECT_EQ(fake.notices.size(), 0u);
}

// The host's logout is sent just before its disconnection, which can overtake it (enet drops what a peer sent
// when its disconnection comes in the same read), and the players leave at the same moment: a host that leaves by
// disconnecting starts its game as one that logs out, once its players have left with it, before or after it. A
// host leaving while its players stay (their game ends there) started nothing.
TEST_F(LobbyServerTest, AHostWhoseLogoutIsLostStartsItsGameWhenItsPlayersLeaveWithIt) {
    FakeWebService fake;
    ASSERT_TRUE(fake.web.Start());
    Start({{"check_account_sessions", true}, {"web_service_address", fake.web.Url("")}, {"ServerKey", "k3y"}});
    enum Player { STAYS, LEAVES_FIRST, LEAVES_AFTER };
    const struct {
        Player player;
        size_t notices;
    } cases[] = {{STAYS, 0}, {LEAVES_FIRST, 1}, {LEAVES_AFTER, 2}};
    for (const auto& c : cases) {
        auto ann = SignIn("Ann", FakeWebService::kAnn);
        auto bob = SignIn("Bob", FakeWebService::kBob);
        auto cyd = SignIn("Cyd", FakeWebService::kCyd);
        ASSERT_FALSE(HasFailure());
        HostGame(ann.get(), cyd.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}});
        Declare(bob.get(), 3, cyd.get());
        if (c.player == LEAVES_FIRST) Leave(bob.get());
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
        // The game's end for a player who stays, as its game tells the lobby; it may leave the lobby later.
        if (c.player == STAYS) Declare(bob.get(), 1, cyd.get());
        if (c.player == LEAVES_AFTER) Leave(bob.get());
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> hold(fake.mutex);
            return fake.notices.size() == c.notices;
        }, 10)) << server.Output();
        std::lock_guard<std::mutex> hold(fake.mutex);
        ASSERT_EQ(fake.notices.size(), c.notices) << c.player;
        if (c.notices) { EXPECT_EQ(fake.notices.back().substr(fake.notices.back().size() - 10), "&acc=11,12"); }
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
        Declare(bob.get(), 3, ann.get());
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

// A supervisor's SIGTERM: the server says it stops, and its log file holds its start and stop, each line with its
// date and time.
TEST_F(LobbyServerTest, AStopIsLoggedWithTheDateAndTime) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    EXPECT_EQ(0, server.Stop());
    EXPECT_NE(server.Output().find("LOBBY> Stopped by signal 15 (Terminated)."), std::string::npos) << server.Output();
    std::ifstream log(dir + "/ErrorLog.txt");
    ASSERT_TRUE(log.good()) << "no ErrorLog.txt in " << dir;
    const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| .*)");
    std::string lines;
    for (std::string line; std::getline(log, line); lines += line + "\n") {
        EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    }
    EXPECT_NE(lines.find("LOBBY> Serving on port " + std::to_string(port) + "."), std::string::npos) << lines;
    EXPECT_NE(lines.find("LOBBY> Stopped by signal 15"), std::string::npos) << lines;
    // The fixture ends a running server.
    Relaunch();
}

}  // namespace
