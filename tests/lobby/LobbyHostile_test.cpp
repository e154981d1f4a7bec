// The real davave-lobby (and the real davave-web where a case needs it) as an operator and an attacker meet them,
// each case a message or request and the answer it must get: the list in crowded rooms, a rated game that names a
// player who never joined it or who joined another host's game, notices that outlive a kill -9 and a web service
// stopped for 30 s, an https web service of a private authority, connections that never log in, and a guest with
// another player's ids.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LobbyCrowd.h"
#include "LobbyServerFixture.h"
#include "WaitFor.h"
#include "WebServiceProcess.h"

namespace {

class LobbyHostileTest : public LobbyServerTest {
protected:
    void TearDown() override {
        LobbyServerTest::TearDown();
        if (!certs.empty()) RemoveTree(certs);
    }
    // A list request and its answer: the entries, or none when no answer came.
    static std::vector<MpLobbyPlayerEntry> AskList(Client* c) { return c->List(); }
    // A report of a rated game between the two names, the first placed best, as the game's host sends it.
    static nlohmann::json Report(const char* first, const char* second) {
        return {{"vr", 1.1}, {"pr", "Davave"}, {"rn", "Room"}, {"gt", 2}, {"ru", "r"}, {"u1", first},
                {"s1", 5},   {"c1", 1},        {"u2", second},  {"s2", 21}, {"c2", 1}};
    }
    // The real web service on SQLite with the lobby's key and two accounts, Ann and Bob.
    void StartWeb(WebServiceProcess* web, nlohmann::json extra = nlohmann::json::object()) {
        std::string why;
        bool skipped = false;
        extra.update({{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", "k3y"}});
        ASSERT_TRUE(web->Start("sqlite", extra, &why, &skipped)) << why;
        ASSERT_EQ(web->Register("Ann", "ann@example.org", "pw", &ann_session), "Y");
        ASSERT_EQ(web->Register("Bob", "bob@example.org", "pw", &bob_session), "Y");
    }
    // Ann hosts a rated game with Bob seated; Bob tells the lobby he joined it when joined is set.
    void SeatBob(Client* ann, Client* bob, bool joined) {
        HostGame(ann, bob, {{ann->table, 30090, 1}, {bob->table, 30090, 8}});
        if (joined) Declare(bob, 3, ann);
    }
    // The host's game lists these seats; the host has seen the list change, so the lobby has it.
    static void ListSeats(Client* host, const std::vector<MpLobbySeat>& seats) {
        for (size_t i = 0; i < host->inbox.size();) {
            if (host->inbox[i][0] == MPL_GAMES_UPDATED) {
                host->inbox.erase(host->inbox.begin() + (long)i);
            } else {
                i++;
            }
        }
        MpLobbyGameEntry game;
        memset(game.name, 0, sizeof(game.name));
        game.marker = 0;
        game.seats = seats;
        std::vector<uint8_t> up = MpLobbyUpdateGameEncode(game);
        host->Send(up.data(), up.size());
        ASSERT_FALSE(host->WaitFor(MPL_GAMES_UPDATED).empty());
    }
    static void CreateGame(Client* host) {
        uint8_t create[MPL_CREATE_GAME_SIZE];
        MpLobbyGameRequestEncode(MPL_CREATE_GAME, host->user, host->table, "Evening", create);
        host->Send(create, sizeof(create));
        ASSERT_EQ(host->WaitFor(MPL_CREATE_GAME_RESULT), (Bytes{MPL_CREATE_GAME_RESULT, MPL_CREATED}));
    }
    // A host logs out as its game starts; the lobby has taken it once the connection ends.
    static void LogOutHost(Client* host) {
        SendLogout(host);
        ASSERT_TRUE(host->Pump(5, [&] { return !host->connected; }));
    }
    // The rated games the lobby has decided on: told and answered, or not told.
    size_t Decided() {
        const std::string out = server.Output();
        return Occurrences(out, "the web service is not told") + Occurrences(out, "the web service answered 200");
    }
    std::string ann_session, bob_session;
    std::string certs;  // a test authority's folder
};

// A room's list is 8 + 244 bytes a player: from five players on it is larger than the most the server takes in
// one message, and enet held the server's own messages to that same limit. Every room gets its list, the asker
// first; what the server takes stays capped. (The game's own client gets the lists of rooms up to 500 in
// tests/mplobby.)
TEST_F(LobbyHostileTest, EveryRoomGetsItsListWhateverItsSize) {
    Start({{"max_sessions_per_address", 100}, {"max_logins_per_address_per_minute", 1000}});
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    std::vector<std::unique_ptr<LobbyCrowd>> crowds;
    // Declared after the crowds: it stops before they go.
    LobbyCrowdPump pump;
    int members = 1;
    for (int size : {1, 4, 5, 50}) {
        crowds.emplace_back(new LobbyCrowd(port, size - members, "Room", 1000 + members));
        ASSERT_TRUE(crowds.back()->LogIn()) << size << ": " << crowds.back()->Accepted() << " logged in\n" << server.Output();
        pump.Add(crowds.back().get());
        members = size;
        const std::vector<MpLobbyPlayerEntry> list = AskList(ann.get());
        ASSERT_EQ(list.size(), (size_t)size) << server.Output();
        EXPECT_EQ(list[0].table_id, ann->table) << size;
        std::set<uint16_t> tables;
        for (const MpLobbyPlayerEntry& e : list) tables.insert(e.table_id);
        EXPECT_EQ(tables.size(), (size_t)size);
    }
    // Two requests at once: the second gets nothing until the first answer has arrived.
    MpLobbyListV6 m = {"ZododoZ1", "Room", 10};
    Bytes request(MPL_LIST_V6_SIZE);
    MpLobbyListV6Encode(&m, request.data());
    ann->SendTogether({request, request});
    EXPECT_EQ(ann->WaitFor(MPL_LIST_RESPONSE).size(), (size_t)MPL_LIST_RESPONSE_HEAD + 50 * MPL_PLAYER_ENTRY_SIZE);
    EXPECT_TRUE(ann->WaitFor(MPL_LIST_RESPONSE, 0.5).empty());
    EXPECT_NE(server.Output().find("list asked again before the last arrived"), std::string::npos) << server.Output();
    EXPECT_EQ(AskList(ann.get()).size(), 50u);
    // A player's message of 2 KiB is still never put together (datagrams are read in order: the server has seen
    // them all by the time it answers the next list).
    auto mallory = Connect();
    ASSERT_NE(mallory->Login("Mallory", 666), 0);
    Bytes big(2048, MPL_CHAT_TEXT);
    mallory->Send(big.data(), big.size());
    EXPECT_TRUE(mallory->Pump(5, [&] { return enet_list_empty(&mallory->peer->outgoingCommands); }));
    EXPECT_EQ(AskList(ann.get()).size(), 51u);
    EXPECT_EQ(server.Output().find("(2048 bytes)"), std::string::npos) << server.Output();
}

// A host seats a room member who never joined its game; the member leaves the lobby for its own reasons and the
// host logs out as if its game started: the web service is not told, and the host's report is refused. A member
// who joined (and says so in its own details) and leaves with the start played: the report is taken.
TEST_F(LobbyHostileTest, ARatedGameNamesOnlyPlayersWhoJoinedIt) {
    WebServiceProcess web;
    StartWeb(&web);
    if (HasFatalFailure()) return;
    Start({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}, {"ServerKey", "k3y"}});
    const struct {
        const char* what;
        bool joined;
        const char* decided;  // what the lobby says once it has decided
        const char* report;   // the answer to the host's report
    } cases[] = {
        {"a member who never joined", false, "left the lobby without joining a game", "N"},
        {"a player who joined", true, "answered 200 \"Y\"", "Y 1516 1484"},
    };
    for (const auto& c : cases) {
        auto ann = SignIn("Ann", ann_session);
        auto bob = SignIn("Bob", bob_session);
        ASSERT_FALSE(HasFailure());
        SeatBob(ann.get(), bob.get(), c.joined);
        Leave(bob.get());
        SendLogout(ann.get());
        EXPECT_TRUE(WaitFor([&] { return server.Output().find(c.decided) != std::string::npos; }, 10))
            << c.what << server.Output();
        EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), c.report) << c.what << web.Output();
    }
}

// Ann lists Bob as joined in her rated game from the start; Bob joins Cyd's game (his details say he joins, and
// Cyd lists him once she has accepted him) and leaves the lobby with its start, and both hosts log out. Ann hopes
// for a report "Ann beat Bob". A player counts only in a game whose host the lobby saw him join, and in one game:
// over the Internet his join client's forwards name Cyd while it searches for her, and her game is told; a join
// that connected at once names nobody, and a player two games listed counts in neither. Ann's report is refused
// in every case, whether she logs out before Cyd lists Bob (her game waiting for him to leave) or after Cyd.
TEST_F(LobbyHostileTest, ARatedGameBindsNoPlayerWhoJoinedAnotherHostsGame) {
    WebServiceProcess web;
    StartWeb(&web);
    if (HasFatalFailure()) return;
    std::string cyd_session;
    ASSERT_EQ(web.Register("Cyd", "cyd@example.org", "pw", &cyd_session), "Y");
    Start({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}, {"ServerKey", "k3y"}});
    const struct {
        const char* what;
        bool forwards;   // Bob's join forwards name Cyd
        bool ann_first;  // Ann logs out as soon as Bob joins, before Cyd lists him
        bool cyd_rated;  // Cyd's game is told, and her report taken
    } cases[] = {
        {"a join that connected at once", false, false, false},
        {"a join whose forwards name Cyd", true, false, true},
        {"Ann first, a join whose forwards name Cyd", true, true, true},
        {"Ann first, a join that connected at once", false, true, false},
    };
    size_t decided = 0;
    for (const auto& c : cases) {
        auto ann = SignIn("Ann", ann_session);
        auto bob = SignIn("Bob", bob_session);
        auto cyd = SignIn("Cyd", cyd_session);
        ASSERT_FALSE(HasFailure());
        CreateGame(ann.get());
        ListSeats(ann.get(), {{ann->table, 30090, 1}, {bob->table, 30090, 8}});
        CreateGame(cyd.get());
        ListSeats(cyd.get(), {{cyd->table, 30090, 1}});
        Declare(bob.get(), 3, cyd.get());
        if (c.forwards) {
            const MpLobbyForward f = {bob->table, bob->user, cyd->table, cyd->user};
            uint8_t out[MPL_JOIN_FORWARD_SIZE];
            MpLobbyForwardEncode(&f, out);
            bob->Send(out, sizeof(out));
            ASSERT_FALSE(cyd->WaitFor(MPL_PEER_JOIN_V6).empty()) << c.what;
        }
        if (c.ann_first) LogOutHost(ann.get());
        ListSeats(cyd.get(), {{cyd->table, 30090, 1}, {bob->table, 30090, 8}});
        Leave(bob.get());
        LogOutHost(cyd.get());
        if (!c.ann_first) LogOutHost(ann.get());
        ASSERT_FALSE(HasFailure()) << c.what;
        decided += 2;
        EXPECT_TRUE(WaitFor([&] { return Decided() >= decided; }, 10)) << c.what << server.Output();
        EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), "N") << c.what << server.Output();
        const std::string cyd_report = web.SubmitGameReport(cyd_session, Report("Cyd", "Bob"));
        EXPECT_EQ(cyd_report.substr(0, 2), c.cyd_rated ? "Y " : "N") << c.what << server.Output();
    }
    EXPECT_EQ(Decided(), decided) << server.Output();
}

// The web service is stopped for 30 s (an upgrade, a move) as a rated game starts: the lobby keeps the game's
// notice and tries again, at most a few seconds apart, until the service is back and answers it; the players'
// report is then taken.
TEST_F(LobbyHostileTest, ARatedGameNoticeOutlivesAWebServiceStoppedFor30Seconds) {
    WebServiceProcess web;
    StartWeb(&web);
    if (HasFatalFailure()) return;
    Start({{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}, {"ServerKey", "k3y"}});
    auto ann = SignIn("Ann", ann_session);
    auto bob = SignIn("Bob", bob_session);
    ASSERT_FALSE(HasFailure());
    SeatBob(ann.get(), bob.get(), true);
    web.Halt();
    const auto stopped = std::chrono::steady_clock::now();
    Leave(bob.get());
    SendLogout(ann.get());
    // The notice is kept before it is sent.
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream in(dir + "/lobby-notices.txt");
        std::string line;
        return std::getline(in, line) && line.find(" ") != std::string::npos;
    }, 10)) << server.Output();
    // The service stays away for 30 s.
    std::this_thread::sleep_until(stopped + std::chrono::seconds(30));
    ASSERT_EQ(server.Output().find("answered"), std::string::npos) << server.Output();
    std::string why;
    ASSERT_TRUE(web.Restart(&why)) << why;
    EXPECT_TRUE(WaitFor([&] { return server.Output().find("answered 200 \"Y\"") != std::string::npos; }, 30))
        << server.Output();
    EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), "Y 1516 1484") << server.Output();
}

// The lobby is killed while the web service is away, with a rated game's notice not yet delivered: the lobby
// started again finds it and delivers it, and the game's report is taken.
TEST_F(LobbyHostileTest, ARatedGameNoticeOutlivesAKillOfTheLobby) {
    WebServiceProcess web;
    StartWeb(&web);
    if (HasFatalFailure()) return;
    const nlohmann::json config = {
        {"check_account_sessions", true}, {"web_service_address", web.BaseAddress()}, {"ServerKey", "k3y"}};
    Start(config);
    auto ann = SignIn("Ann", ann_session);
    auto bob = SignIn("Bob", bob_session);
    ASSERT_FALSE(HasFailure());
    SeatBob(ann.get(), bob.get(), true);
    web.Halt();
    Leave(bob.get());
    SendLogout(ann.get());
    // The notice is kept before it is sent; the lobby dies while it tries.
    const std::string kept = dir + "/lobby-notices.txt";
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream in(kept);
        std::string line;
        return std::getline(in, line) && line.find(" ") != std::string::npos;
    }, 10)) << server.Output();
    kill(server.Pid(), SIGKILL);
    server.Stop();
    std::string why;
    ASSERT_TRUE(web.Restart(&why)) << why;
    EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), "N");
    Relaunch(config);
    EXPECT_TRUE(WaitFor([&] { return server.Output().find("answered 200 \"Y\"") != std::string::npos; }, 10))
        << server.Output();
    EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), "Y 1516 1484") << web.Output();
    // Delivered, the notice is not kept any longer.
    EXPECT_TRUE(WaitFor([&] {
        std::ifstream in(kept);
        std::string line;
        return in && !std::getline(in, line);
    }, 10));
}

// The web service speaks https with a certificate of the operator's own authority: the lobby given that authority
// checks sessions and tells of rated games over it; a lobby without it (the system's authorities) refuses the
// certificate, says so in its log, and its account rooms admit nobody.
TEST_F(LobbyHostileTest, TheLobbyUsesAnHttpsWebServiceOfItsOwnAuthority) {
    certs = MakeTempDir("lobbyca");
    std::string ca, chain, key;
    ASSERT_TRUE(MakeCaSignedCertificate(certs, &ca, &chain, &key));
    WebServiceProcess web;
    StartWeb(&web, {{"tls_certificate", chain}, {"tls_key", key}});
    if (HasFatalFailure()) return;
    ASSERT_EQ(web.BaseAddress().substr(0, 8), "https://");
    const nlohmann::json config = {{"check_account_sessions", true}, {"web_service_address", web.BaseAddress()},
                                   {"ServerKey", "k3y"}, {"web_service_ca_file", ca}};
    Start(config);
    {
        auto ann = SignIn("Ann", ann_session);
        auto bob = SignIn("Bob", bob_session);
        ASSERT_FALSE(HasFailure());
        SeatBob(ann.get(), bob.get(), true);
        Leave(bob.get());
        SendLogout(ann.get());
        EXPECT_TRUE(WaitFor([&] { return server.Output().find("answered 200 \"Y\"") != std::string::npos; }, 10))
            << server.Output();
        EXPECT_EQ(web.SubmitGameReport(ann_session, Report("Ann", "Bob")), "Y 1516 1484");
    }
    server.Stop();
    nlohmann::json system_authorities = config;
    system_authorities.erase("web_service_ca_file");
    Relaunch(system_authorities);
    auto ann = Connect();
    ASSERT_TRUE(ann->SendLogin("Ann", 30090, 2, "Room", "ZododoZ1", 2700, ann_session));
    // (The system's authorities take a while to load in a sanitizer's build.)
    const Bytes refused = ann->WaitFor(MPL_LOGIN_REJECTED, 30);
    uint16_t user = 0;
    uint8_t reason = 0;
    char text[128] = "";
    EXPECT_TRUE(MpLobbyLoginRejectedDecode(refused.data(), (uint32_t)refused.size(), &user, &reason, text))
        << server.Output();
    EXPECT_STREQ(text, "Sign in to your account to play in this room.");
    EXPECT_TRUE(ann->WaitFor(MPL_LOGIN_ACCEPTED, 0).empty());
    // The operator's log says why: the certificate, and the setting that would take it.
    EXPECT_NE(server.Output().find("did not confirm a session: its certificate was not trusted"), std::string::npos)
        << server.Output();
    EXPECT_NE(server.Output().find("needs that authority in web_service_ca_file"), std::string::npos)
        << server.Output();
}

// Connections that never log in, each with a few messages: one line for the first, then one line a period for all
// of them together, not three lines each.
TEST_F(LobbyHostileTest, ConnectionsThatNeverLogInAreSummarisedTogether) {
    Start({{"login_seconds", 0.3}, {"summary_seconds", 1.0}, {"max_sessions_per_address", 100}});
    const int kConnections = 40;
    std::vector<std::unique_ptr<Client>> idle;
    const Bytes junk = {MPL_KEEP_ALIVE, 0, 0, 0, 0, 0};
    for (int i = 0; i < kConnections; i++) {
        idle.push_back(Connect());
        for (int k = 0; k < 2; k++) idle.back()->Send(junk.data(), junk.size());
    }
    for (auto& c : idle) EXPECT_TRUE(c->Pump(5, [&] { return !c->connected; }));
    // Every connection is counted in a summary (sweeps may split them over two periods).
    auto summarised = [&] {
        const std::string out = server.Output();
        int late = 0;
        for (size_t at = out.find("before a login: "); at != std::string::npos; at = out.find("before a login: ", at + 1)) {
            int n = 0;
            if (sscanf(out.c_str() + at, "before a login: %d connections dropped late", &n) == 1) late += n;
        }
        // (On a machine so busy that a whole period passed without one, the next is told at once.)
        return late + (int)Occurrences(out, "LOBBY> Dropped a connection");
    };
    EXPECT_TRUE(WaitFor([&] { return summarised() == kConnections; }, 10)) << server.Output();
    EXPECT_LE(Occurrences(server.Output(), "LOBBY> "), 4u) << server.Output();
}

// Someone else logs in with the ids of a guest who stays (its name and user id from the list): a player of its
// own, whose name the room tells apart from the guest's, in the list, in its arrival and in its chat.
TEST_F(LobbyHostileTest, AGuestWithAnotherPlayersIdsIsListedUnderANameOfItsOwn) {
    Start();
    auto ann = Connect();
    ASSERT_NE(ann->Login("Ann", 101), 0);
    auto second = Connect();
    ASSERT_NE(second->Login("Ann", 101), 0);
    auto third = Connect();
    ASSERT_NE(third->Login("Ann", 101), 0);
    const struct {
        Client* who;
        const char* listed;
    } expected[] = {{ann.get(), "Ann"}, {second.get(), "Ann (2)"}, {third.get(), "Ann (3)"}};
    const std::vector<MpLobbyPlayerEntry> list = AskList(ann.get());
    ASSERT_EQ(list.size(), 3u);
    for (const auto& e : expected) {
        bool found = false;
        for (const MpLobbyPlayerEntry& p : list) {
            if (p.table_id != e.who->table) continue;
            found = true;
            EXPECT_STREQ(p.name, e.listed);
            EXPECT_EQ(p.user_id, 101);
        }
        EXPECT_TRUE(found) << e.listed;
    }
    MpLobbyPlayerEntry joined;
    const Bytes arrival = ann->WaitFor(MPL_PLAYER_JOINED);
    ASSERT_TRUE(MpLobbyPlayerEntryDecode(arrival.data(), (uint32_t)arrival.size(), &joined));
    EXPECT_STREQ(joined.name, "Ann (2)");
    // A line of the second comes with its own table id: the room shows it under "Ann (2)".
    uint8_t chat[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(ann->table, 101, "it is me", chat);
    second->Send(chat, sizeof(chat));
    ASSERT_TRUE(ann->Pump(5, [&] {
        for (const Bytes& b : ann->inbox) {
            uint16_t t = 0, u = 0;
            char text[MPL_CHAT_TEXT_CHARS];
            if (MpLobbyChatDecode(b.data(), (uint32_t)b.size(), &t, &u, text) && !strcmp(text, "it is me")) {
                EXPECT_EQ(t, second->table);
                return true;
            }
        }
        return false;
    }));
}

}  // namespace
