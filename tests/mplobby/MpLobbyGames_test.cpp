// Lobby clients together on our real lobby server, each on a thread standing for its lobby thread: the players
// list with every entry, chat coming back to its sender, details asked and answered, a game created, joined
// through the host's answer (accept, refuse, no response), started and handed over to the network game control,
// whose pre-game exchange then runs between the two machines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "PrefFolder.h"
#include "TempHome.h"

namespace {

class MpLobbyGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
        m_dir = MakeTempDir("lobbygames");
        m_lobby_port = TestFreePorts();
        MpLobbyTestSetAddresses("127.0.0.1", "", "");
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.1", UnusedLoopbackUrl("")));
        ASSERT_TRUE(m_server.Start(m_dir, m_lobby_port));
    }
    void TearDown() override {
        m_players.clear();
        m_server.Process().Stop();
        RemoveTree(m_dir);
    }

    // Logs a player in and waits until the login is through.
    MpLobbyDriver* Add(const char* name, EngUInt16 user_id) {
        MpLobbyDriverOptions o;
        o.name = name;
        o.user_id = user_id;
        o.port = (EngUInt16)TestFreePorts();
        o.answer_wait_ms = 3000;
        m_players.emplace_back(new MpLobbyDriver(o));
        MpLobbyDriver* d = m_players.back().get();
        d->Start();
        EXPECT_TRUE(MpLobbyDriver::WaitUntil([&] { return d->LoginResult() >= 0; }, 10));
        EXPECT_EQ(d->LoginResult(), 1) << name;
        return d;
    }

    static std::vector<MpSystemPlayerList> Players(MpLobbyDriver* d) {
        std::vector<MpSystemPlayerList> list;
        d->Client()->CopyPlayersList(&list);
        return list;
    }
    static std::vector<MpSystemLobbyGame> Games(MpLobbyDriver* d) {
        std::vector<MpSystemLobbyGame> list;
        d->Client()->LobbyCopyGamesList(&list);
        return list;
    }
    static MpSystemLobbyGame Current(MpLobbyDriver* d) {
        MpSystemLobbyGame g;
        d->Client()->LobbyCopyCurrentGame(&g);
        return g;
    }
    static MpSystemIncomingRequest Request(MpLobbyDriver* d) {
        MpSystemIncomingRequest r;
        d->Client()->CopyIncomingRequest(&r);
        return r;
    }
    static bool Wait(const std::function<bool()>& cond, double seconds = 10) {
        return MpLobbyDriver::WaitUntil(cond, seconds);
    }

    // The host creates a game, the player sees it in the games list and asks to join it: the host holds the
    // player's request when this returns true.
    bool CreateAndAskToJoin(MpLobbyDriver* host, MpLobbyDriver* player) {
        host->Client()->LobbyRequestCreate();
        if (!Wait([&] { return Current(host).hosted_here && Current(host).num_players == 1; })) return false;
        if (!Wait([&] { return Games(player).size() == 1; })) return false;
        const MpSystemLobbyGame listed = Games(player)[0];
        EXPECT_STREQ(listed.name, "Standard");
        player->Client()->LobbyRequestJoin(0);
        return Wait([&] { return Request(host).kind == MPS_REQUEST_JOIN; });
    }

    TempHome m_home;
    std::string m_dir;
    int m_lobby_port = 0;
    MpLobbyTestServer m_server;
    std::vector<std::unique_ptr<MpLobbyDriver>> m_players;
};

TEST_F(MpLobbyGamesTest, PlayersSeeEveryoneChatComesBackAndDetailsAreAnswered) {
    MpLobbyDriver* ann = Add("Ann", 201);
    MpLobbyDriver* bob = Add("Bob", 202);
    MpLobbyDriver* cy = Add("Cy", 203);
    for (MpLobbyDriver* d : {ann, bob, cy}) {
        ASSERT_TRUE(Wait([&] { return Players(d).size() == 3; })) << Players(d).size();
        int own = 0;
        for (const MpSystemPlayerList& e : Players(d)) {
            own += e.is_ourselves;
            EXPECT_EQ(e.net_port != 0 || e.is_ourselves, true) << e.name;
        }
        EXPECT_EQ(own, 1);
    }
    // Each learns the others' details (status and lobby presence) through the server.
    ASSERT_TRUE(Wait([&] {
        for (const MpSystemPlayerList& e : Players(ann)) {
            if (!e.is_ourselves && e.details_state != 2) return false;
        }
        return true;
    }));

    ann->Client()->RequestChatText("Good evening.");
    for (MpLobbyDriver* d : {ann, bob, cy}) {
        EXPECT_TRUE(Wait([&] { return d->HasEvent("chat", "Ann: Good evening."); })) << "sender's own line comes back";
    }

    // Leaving: the others drop the entry.
    cy->Stop();
    EXPECT_TRUE(Wait([&] { return Players(ann).size() == 2 && Players(bob).size() == 2; }));
}

TEST_F(MpLobbyGamesTest, TheHostsAnswerDecidesTheSeat) {
    struct Case {
        const char* what;
        char accept;
        char no_response;
        int status;
        int join_result;
    } cases[] = {
        {"accept", 1, 0, MPS_SEAT_JOINED, MPS_JOIN_ACCEPTED},
        {"refuse", 0, 0, MPS_SEAT_FAILED, MPS_JOIN_REFUSED},
        {"no response", 0, 1, MPS_SEAT_FAILED, MPS_JOIN_NO_RESPONSE},
    };
    EngUInt16 uid = 300;
    for (const Case& c : cases) {
        MpLobbyDriver* host = Add("Hal", uid++);
        MpLobbyDriver* player = Add("Ivy", uid++);
        ASSERT_TRUE(Wait([&] { return Players(host).size() == 2 && Players(player).size() == 2; })) << c.what;
        ASSERT_TRUE(CreateAndAskToJoin(host, player)) << c.what;
        const MpSystemIncomingRequest r = Request(host);
        EXPECT_STREQ(r.name, "Ivy");
        host->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(c.accept, c.no_response);
        // The player's machine learns the outcome: seat 0 shows the host's answer.
        ASSERT_TRUE(Wait([&] {
            const MpSystemLobbyGame g = Current(player);
            return g.num_players == 2 && g.players[1].status == c.status && player->HasEvent("sound", c.accept ? "5" : "6");
        })) << c.what;
        const MpSystemLobbyGame seen = Current(player);
        EXPECT_EQ(seen.players[0].join_result, c.join_result) << c.what;
        EXPECT_EQ(seen.players[0].status, c.accept ? MPS_SEAT_HOSTING : MPS_SEAT_FAILED) << c.what;
        // The host seats only an accepted player.
        ASSERT_TRUE(Wait([&] { return Current(host).num_players == (c.accept ? 2 : 1); })) << c.what;
        if (c.accept) {
            EXPECT_EQ(Current(host).players[1].status, MPS_SEAT_JOINED);
        }
        EXPECT_EQ(Request(host).kind, MPS_REQUEST_NONE) << c.what;
        // Ending the game empties the room's list for both.
        host->Client()->LobbyRequestEnd();
        EXPECT_TRUE(Wait([&] { return Games(player).empty() && Current(host).num_players == 0; })) << c.what;
        m_players.clear();
    }
}

TEST_F(MpLobbyGamesTest, AnInvitedPlayersAnswerReachesTheHost) {
    struct Case {
        const char* what;
        char accept;
        int status;
        int join_result;
    } cases[] = {
        {"accept", 1, MPS_SEAT_JOINED, MPS_JOIN_ACCEPTED},
        {"refuse", 0, MPS_SEAT_FAILED, MPS_JOIN_REFUSED},
    };
    EngUInt16 uid = 500;
    for (const Case& c : cases) {
        MpLobbyDriver* host = Add("Hal", uid++);
        MpLobbyDriver* guest = Add("Ivy", uid++);
        ASSERT_TRUE(Wait([&] { return Players(host).size() == 2 && Players(guest).size() == 2; })) << c.what;
        host->Client()->LobbyRequestCreate();
        ASSERT_TRUE(Wait([&] { return Current(host).hosted_here && Current(host).num_players == 1; })) << c.what;
        int row = -1;
        const std::vector<MpSystemPlayerList> list = Players(host);
        for (size_t i = 0; i < list.size(); i++) {
            if (!strcmp(list[i].name, "Ivy")) row = (int)i;
        }
        ASSERT_GE(row, 0);
        host->Client()->LobbyRequestInvite(&row, 1);
        ASSERT_TRUE(Wait([&] { return Request(guest).kind == MPS_REQUEST_INVITATION; })) << c.what;
        EXPECT_STREQ(Request(guest).name, "Hal");
        EXPECT_TRUE(guest->HasEvent("sound", "4")) << "the incoming-request sound";
        guest->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(c.accept, 0);
        ASSERT_TRUE(Wait([&] {
            const MpSystemLobbyGame g = Current(host);
            return g.num_players == 2 && g.players[1].status == c.status;
        })) << c.what;
        EXPECT_EQ(Current(host).players[1].join_result, c.join_result) << c.what;
        if (c.accept) {
            EXPECT_TRUE(Wait([&] { return Current(guest).num_players == 2 && Current(guest).players[1].status == MPS_SEAT_JOINED; }));
        }
        m_players.clear();
    }
}

TEST_F(MpLobbyGamesTest, AHostAnsweringOneRequestTellsTheNextItIsBusy) {
    MpLobbyDriver* host = Add("Hal", 601);
    MpLobbyDriver* first = Add("Ivy", 602);
    MpLobbyDriver* second = Add("Jo", 603);
    ASSERT_TRUE(Wait([&] { return Players(host).size() == 3 && Players(second).size() == 3; }));
    ASSERT_TRUE(CreateAndAskToJoin(host, first));
    ASSERT_TRUE(Wait([&] { return Games(second).size() == 1; }));
    second->Client()->LobbyRequestJoin(0);
    ASSERT_TRUE(Wait([&] {
        const MpSystemLobbyGame g = Current(second);
        return g.num_players == 2 && g.players[0].status == MPS_SEAT_FAILED;
    }));
    EXPECT_EQ(Current(second).players[0].join_result, MPS_JOIN_BUSY);
    // The first request is still the one waiting for the host's answer.
    EXPECT_STREQ(Request(host).name, "Ivy");
}

TEST_F(MpLobbyGamesTest, TheJoinClientTriesTheHostsAddressesInTurn) {
    // The host reports two addresses nobody answers at; the lobby server sees it at 127.0.0.1.
    MpLobbyDriverOptions o;
    o.name = "Hal";
    o.user_id = 701;
    o.port = (EngUInt16)TestFreePorts();
    o.answer_wait_ms = 3000;
    o.lan = "198.51.100.7";
    o.local_public = "198.51.100.8";
    m_players.emplace_back(new MpLobbyDriver(o));
    MpLobbyDriver* host = m_players.back().get();
    host->Start();
    ASSERT_TRUE(Wait([&] { return host->LoginResult() == 1; }));
    MpLobbyDriver* player = Add("Ivy", 702);
    ASSERT_TRUE(Wait([&] { return Players(host).size() == 2 && Players(player).size() == 2; }));
    auto logged = [&](const std::string& text) {
        bool found = false;
        player->Run([&](MpSystem*) { found = LogContains(text.c_str()); });
        return found;
    };
    const std::string port = std::to_string(o.port);
    host->Client()->LobbyRequestCreate();
    ASSERT_TRUE(Wait([&] { return Games(player).size() == 1; }));
    player->Client()->LobbyRequestJoin(0);
    // Candidate 1 has 2 s, every other one 8 s, on the player's clock.
    ASSERT_TRUE(Wait([&] { return logged("JoinClient 0 > Trying LAN [198.51.100.7:" + port + "]"); }));
    player->AdvanceClock(1.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(logged("Trying LPub A"));
    player->AdvanceClock(0.6);
    ASSERT_TRUE(Wait([&] { return logged("JoinClient 0 > Trying LPub A [198.51.100.8:" + port + "]"); }));
    player->AdvanceClock(8.1);
    ASSERT_TRUE(Wait([&] { return logged("JoinClient 0 > Connected through Net A"); }));
    EXPECT_TRUE(logged("JoinClient 0 > Skipping EPub A Search."));
    ASSERT_TRUE(Wait([&] { return Request(host).kind == MPS_REQUEST_JOIN; }));
    host->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
    // The host's game details may come before its answer and already show the seat joined: the host's seat is
    // complete only once the answer is through.
    ASSERT_TRUE(Wait([&] { return Current(player).players[1].status == MPS_SEAT_JOINED && player->HasEvent("sound", "5"); }));
    ASSERT_TRUE(Wait([&] { return logged("Lobby > Joined game of 1:701"); }));
    EXPECT_EQ(Current(player).players[0].connect_type, MPS_CONNECT_NET);
}

TEST_F(MpLobbyGamesTest, AStartedGameIsHandedOverAndThePreGameExchangeFollows) {
    PrefFolderSetup("DavaveNetTest", 0, nullptr, 1);
    MpLobbyDriver* host = Add("Hal", 401);
    MpLobbyDriver* player = Add("Ivy", 402);
    MpLobbyDriver* watcher = Add("Cy", 403);
    ASSERT_TRUE(Wait([&] { return Players(host).size() == 3 && Players(player).size() == 3; }));
    ASSERT_TRUE(CreateAndAskToJoin(host, player));
    host->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
    ASSERT_TRUE(Wait([&] { return Current(host).num_players == 2 && Current(host).players[1].status == MPS_SEAT_JOINED; }));

    host->Client()->LobbyRequestStart();
    // The player hands over first (on START_GAME); its game control's first message tells the host it is ready.
    MpSystemConnectedGame precord, hrecord;
    ASSERT_TRUE(Wait([&] { return player->HandedOver(&precord); }, 15));
    EXPECT_FALSE(precord.is_host);
    EXPECT_EQ(precord.local_player_num, 1);
    EXPECT_EQ(precord.num_players, 2);
    MpTestSeat pseat("Ivy");
    ASSERT_TRUE(pseat.Setup(&precord, MPPG_GAME_PRIVATE));
    // The host's lobby wait takes the player's first request; the control asks again each second.
    ASSERT_TRUE(Wait([&] {
        EngMainUpdateCurrentTime();
        pseat.Tick();
        return host->HandedOver(&hrecord);
    }, 15));
    EXPECT_TRUE(hrecord.is_host);
    EXPECT_EQ(hrecord.local_player_num, 0);
    EXPECT_STREQ(hrecord.players[1].name, "Ivy");
    EXPECT_TRUE(host->HasEvent("connection_complete", ""));
    EXPECT_TRUE(player->HasEvent("connection_complete", ""));
    MpTestSeat hseat("Hal");
    ASSERT_TRUE(hseat.Setup(&hrecord, MPPG_GAME_PRIVATE));
    // Each owner now logs its lobby session out: the host keeps its game port.
    host->Client()->LobbyGameHasStarted(1);
    player->Client()->LobbyGameHasStarted(1);
    ASSERT_TRUE(Wait([&] {
        EngMainUpdateCurrentTime();
        hseat.Tick();
        pseat.Tick();
        return hseat.control.GetNumPlayers() == 2 && hseat.control.HaveAllDetails() && pseat.control.HaveAllDetails();
    }, 15));
    const MpPgPlayerDetails* seen = pseat.control.GetPlayerDetails(0);
    ASSERT_NE(seen, nullptr);
    EXPECT_STREQ(seen->name, "Hal");
    // The room sees both leave and the game gone.
    EXPECT_TRUE(Wait([&] { return Players(watcher).size() == 1 && Games(watcher).empty(); }));
    EXPECT_EQ(host->Client()->GetState(), MPS_STATE_DISCONNECTED);
    EXPECT_EQ(player->Client()->GetState(), MPS_STATE_DISCONNECTED);
}

// Leaving a network game whose set-up has not finished, as the game leaves it: the pre-game screen's control is
// left and ended; it tells the lobby client that the game did not start, and the lobby controller then ends the
// client (deleted on its thread, as the game's lobby thread is destroyed) before the control ends the game's
// connections. As host the game's connections run on the lobby session's own enet host. The other machine stands
// still meanwhile (the host's own details are refused in a rated game without an account; a host that never answers
// keeps a player from its first message), so the set-up cannot end. Nothing touches a host or peer after it is gone
// (the sanitizers of the test build watch), and the leaving machine's game port is free again.
TEST_F(MpLobbyGamesTest, LeavingBeforeTheSetUpHasEndedEndsEveryConnectionOnce) {
    PrefFolderSetup("DavaveNetTest", 0, nullptr, 1);
    EngUInt16 next_id = 501;
    for (const bool host_leaves : {true, false}) {
        SCOPED_TRACE(host_leaves ? "the host leaves" : "the player leaves");
        MpLobbyDriver* host = Add("Hal", next_id++);
        MpLobbyDriver* player = Add("Ivy", next_id++);
        ASSERT_TRUE(Wait([&] { return Players(host).size() == 2 && Players(player).size() == 2; }));
        ASSERT_TRUE(CreateAndAskToJoin(host, player));
        host->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
        ASSERT_TRUE(
            Wait([&] { return Current(host).num_players == 2 && Current(host).players[1].status == MPS_SEAT_JOINED; }));
        host->Client()->LobbyRequestStart();
        MpSystemConnectedGame precord, hrecord;
        ASSERT_TRUE(Wait([&] { return player->HandedOver(&precord); }, 15));
        MpTestSeat pseat("Ivy");
        MpTestSeat hseat("Hal");
        MpLobbyDriver* leaver = host_leaves ? host : player;
        MpTestSeat* leaving = host_leaves ? &hseat : &pseat;
        const EngUInt16 port = leaver->Info()->port;
        // As the game's lobby controller answers the control: the lobby client hears it, then goes.
        leaving->on_setup_done = [leaver](char ok) {
            leaver->Client()->LobbyGameHasStarted(ok);
            leaver->Stop();
        };
        // The player's first message (sent as its control is set up) is the host's sign that it is ready.
        ASSERT_TRUE(pseat.Setup(&precord, MPPG_GAME_PRIVATE));
        ASSERT_TRUE(Wait([&] { return host->HandedOver(&hrecord); }, 15));
        ASSERT_TRUE(hseat.Setup(&hrecord, host_leaves ? MPPG_GAME_COMPETITIVE : MPPG_GAME_PRIVATE));
        if (!host_leaves) host->Client()->LobbyGameHasStarted(1);
        // Only the leaving machine runs: a second of its checks, and still no seat's details (as host) or no first
        // answer (as player).
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
        while (std::chrono::steady_clock::now() < end) {
            EngMainUpdateCurrentTime();
            leaving->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(leaving->control.HaveAllDetails());
        for (const auto& e : leaving->events) ASSERT_NE("setup_done", e["event"]) << e.dump();
        // Exit on the pre-game screen, and the control ended once the leave is out, as the screen ends it.
        leaving->control.LocalPlayerLeft(MPPG_LEFT_FROM_PRE_GAME);
        ASSERT_TRUE(Wait([&] {
            EngMainUpdateCurrentTime();
            leaving->Tick();
            return leaving->disconnected;
        }, 10));
        leaving->control.Exit();
        bool told = false;
        for (const auto& e : leaving->events) told = told || (e["event"] == "setup_done" && e["value"] == false);
        EXPECT_TRUE(told) << "the lobby was not told that the game did not start";
        EXPECT_EQ(nullptr, leaver->Client());
        EXPECT_TRUE(TestPortFree(port)) << "the game port " << port << " is still held";
    }
}

}  // namespace
