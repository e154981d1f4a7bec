// Two lobby servers with the rooms split between them, each behind its own web service, both services on one
// PostgreSQL store: every client reaches its room's lobby through its service's lobby-address request, meets its
// room there with sessions made at the other service, and a rated game started on the second lobby is taken once,
// through either service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "PrefFolder.h"
#include "TempHome.h"
#include "WebServiceProcess.h"

namespace {

class ClusterEnd : public ::testing::Environment {
public:
    void TearDown() override { WebServiceProcessEndCluster(); }
};
const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ClusterEnd());

const char kKey[] = "two-lobbies-key";

// One lobby with the web service that names it, at its own loopback address.
struct Site {
    Site(const char* address, const char* room_name) : lobby_address(address), room(room_name) {}
    const char* lobby_address;
    const char* room;
    WebServiceProcess web;
    MpLobbyTestServer lobby;
    std::string dir;
};

class MpLobbyTwoServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
        m_dir = MakeTempDir("twolobbies");
        m_lobby_port = TestFreePorts();
        MpLobbyTestSetAddresses("127.0.0.1", "", "");
        std::string why;
        bool skipped = false;
        const nlohmann::json web = {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"ServerKey", kKey},
                                    {"lobby_address", m_north.lobby_address}};
        if (!m_north.web.Start("postgresql", web, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        ASSERT_TRUE(m_south.web.StartSharing(m_north.web, &why, {{"lobby_address", m_south.lobby_address}})) << why;
        for (Site* site : {&m_north, &m_south}) {
            site->dir = MakeTempDir("lobbysite");
            const nlohmann::json lobby = {{"check_account_sessions", true}, {"ServerKey", kKey},
                                          {"web_service_address", site->web.BaseAddress()}};
            ASSERT_TRUE(site->lobby.Start(site->dir, m_lobby_port, lobby.dump(), site->lobby_address));
        }
    }
    void TearDown() override {
        m_players.clear();
        for (Site* site : {&m_north, &m_south}) {
            site->lobby.Process().Stop();
            site->web.Stop();
            if (!site->dir.empty()) RemoveTree(site->dir);
        }
        RemoveTree(m_dir);
    }

    // Logs the players of the site's room in together, each through the site's web service: their stored and the
    // default lobby addresses answer nothing, so each ends at the address the service names.
    std::vector<MpLobbyDriver*> Arrive(Site* site, const std::vector<std::pair<const char*, std::string>>& players) {
        EXPECT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.8", site->web.BaseAddress()));
        std::vector<MpLobbyDriver*> arrived;
        for (const auto& p : players) {
            MpLobbyDriverOptions o;
            o.name = p.first;
            o.user_id = (EngUInt16)(500 + m_players.size());
            o.port = (EngUInt16)TestFreePorts();
            o.game_type = MPS_GAME_COMPETITIVE;
            o.room = site->room;
            o.server_address = "127.0.0.9";
            o.answer_wait_ms = 1000;
            for (size_t i = 0; i < 16; i++) o.session[i] = (EngUInt8)std::stoi(p.second.substr(i * 2, 2), nullptr, 16);
            m_players.emplace_back(new MpLobbyDriver(o));
            arrived.push_back(m_players.back().get());
            arrived.back()->Start();
        }
        for (MpLobbyDriver* d : arrived) {
            EXPECT_TRUE(MpLobbyDriver::WaitUntil([&] { return d->LoginResult() >= 0; }, 30));
            EXPECT_EQ(d->LoginResult(), 1) << d->Info()->name;
            EXPECT_STREQ(d->Info()->server_address, site->lobby_address) << d->Info()->name;
        }
        return arrived;
    }
    std::string Session(const char* name) {
        std::string session;
        EXPECT_EQ(m_north.web.Register(name, std::string(name) + "@example.org", "pw", &session), "Y") << name;
        return session;
    }
    static std::vector<std::string> Names(MpLobbyDriver* d) {
        std::vector<MpSystemPlayerList> list;
        d->Client()->CopyPlayersList(&list);
        std::vector<std::string> names;
        for (const MpSystemPlayerList& e : list) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    static MpSystemLobbyGame Current(MpLobbyDriver* d) {
        MpSystemLobbyGame g;
        d->Client()->LobbyCopyCurrentGame(&g);
        return g;
    }
    static bool Wait(const std::function<bool()>& cond, double seconds = 15) {
        return MpLobbyDriver::WaitUntil(cond, seconds);
    }

    TempHome m_home;
    std::string m_dir;
    int m_lobby_port = 0;
    Site m_north{"127.0.0.5", "North"};
    Site m_south{"127.0.0.6", "South"};
    std::vector<std::unique_ptr<MpLobbyDriver>> m_players;
};

TEST_F(MpLobbyTwoServersTest, EachRoomMeetsOnItsOwnLobbyAndARatedGameThereIsReportedOnce) {
    PrefFolderSetup("DavaveNetTest", 0, nullptr, 1);
    // Every session is made at the north's service; the south's lobby checks its players' at the south's.
    const std::string ann = Session("Ann"), bob = Session("Bob"), cyd = Session("Cyd"), dan = Session("Dan");
    const std::vector<MpLobbyDriver*> north = Arrive(&m_north, {{"Ann", ann}, {"Bob", bob}});
    const std::vector<MpLobbyDriver*> south = Arrive(&m_south, {{"Cyd", cyd}, {"Dan", dan}});
    ASSERT_EQ(north.size() + south.size(), 4u);
    for (MpLobbyDriver* d : north) {
        EXPECT_TRUE(Wait([&] { return Names(d) == std::vector<std::string>{"Ann", "Bob"}; })) << d->Info()->name;
    }
    for (MpLobbyDriver* d : south) {
        EXPECT_TRUE(Wait([&] { return Names(d) == std::vector<std::string>{"Cyd", "Dan"}; })) << d->Info()->name;
    }

    // Cyd hosts a rated game on the south's lobby and Dan joins it.
    MpLobbyDriver* host = south[0];
    MpLobbyDriver* player = south[1];
    host->Client()->LobbyRequestCreate();
    ASSERT_TRUE(Wait([&] { return Current(host).hosted_here && Current(host).num_players == 1; }));
    ASSERT_TRUE(Wait([&] {
        std::vector<MpSystemLobbyGame> games;
        player->Client()->LobbyCopyGamesList(&games);
        return games.size() == 1;
    }));
    player->Client()->LobbyRequestJoin(0);
    ASSERT_TRUE(Wait([&] {
        MpSystemIncomingRequest r;
        host->Client()->CopyIncomingRequest(&r);
        return r.kind == MPS_REQUEST_JOIN;
    }));
    host->Client()->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
    ASSERT_TRUE(Wait([&] { return Current(host).num_players == 2 && Current(host).players[1].status == MPS_SEAT_JOINED; }));

    // The game starts: both machines hand their connections over and leave the lobby.
    host->Client()->LobbyRequestStart();
    MpSystemConnectedGame precord, hrecord;
    ASSERT_TRUE(Wait([&] { return player->HandedOver(&precord); }));
    MpTestSeat pseat("Dan");
    ASSERT_TRUE(pseat.Setup(&precord, MPPG_GAME_PRIVATE));
    ASSERT_TRUE(Wait([&] {
        EngMainUpdateCurrentTime();
        pseat.Tick();
        return host->HandedOver(&hrecord);
    }));
    MpTestSeat hseat("Cyd");
    ASSERT_TRUE(hseat.Setup(&hrecord, MPPG_GAME_PRIVATE));
    player->Client()->LobbyGameHasStarted(1);
    host->Client()->LobbyGameHasStarted(1);

    // The south's lobby told its service; the game's report is taken once, through whichever service.
    const nlohmann::json report = {{"vr", 1.1}, {"pr", "Davave"}, {"rn", "South"}, {"gt", 2}, {"ru", "r"},
                                   {"u1", "Dan"}, {"s1", 5},   {"c1", 1},       {"u2", "Cyd"}, {"s2", 21},
                                   {"c2", 1}};
    std::string first;
    EXPECT_TRUE(Wait([&] {
        EngMainUpdateCurrentTime();
        hseat.Tick();
        pseat.Tick();
        first = m_north.web.SubmitGameReport(dan, report);
        return first != "N";
    })) << m_south.lobby.Process().Output() << m_south.web.Output();
    EXPECT_EQ(first.substr(0, 2), "Y ") << first;
    EXPECT_EQ(m_south.web.SubmitGameReport(cyd, report), "N");
    EXPECT_EQ(m_north.web.SubmitGameReport(dan, report), "N");
    // The north's room never saw the south's players.
    for (MpLobbyDriver* d : north) EXPECT_EQ(Names(d), (std::vector<std::string>{"Ann", "Bob"}));
}

}  // namespace
