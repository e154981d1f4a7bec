// Whole lobby games between netbot processes: two and four machines log in at our real lobby server, see each
// other, hear their own chat line back, the host creates a game and accepts every join, starts it, and each hands
// its connections over to the network game control, which plays the game to the same totals everywhere. The
// room is empty again afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "FreePorts.h"
#include "HttpTestServer.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "NetbotProcess.h"
#include "TempHome.h"

namespace {

// The lobby steps one bot logged, by kind.
nlohmann::json LobbyStep(const Netbot& bot, const std::string& kind) {
    const nlohmann::json log = bot.Log();
    if (log.contains("lobby")) {
        for (const auto& e : log["lobby"]) {
            if (e["kind"] == "lobby_" + kind) return e["value"];
        }
    }
    return nullptr;
}

TEST(MpLobbyNetbotTest, MachinesMeetInTheLobbyStartTogetherAndSeeTheSameTotals) {
    TempHome home;
    ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
    struct Game {
        int seats;
        std::string dir;
        int lobby_port;
        std::unique_ptr<MpLobbyTestServer> server;
        std::vector<std::unique_ptr<Netbot>> bots;
    };
    std::vector<Game> games;
    for (int seats : {2, 4}) {
        Game g;
        g.seats = seats;
        g.dir = home.Path() + "/lobby" + std::to_string(seats);
        mkdir(g.dir.c_str(), 0700);
        g.lobby_port = TestFreePorts();
        g.server.reset(new MpLobbyTestServer());
        ASSERT_TRUE(g.server->Start(g.dir, g.lobby_port));
        for (int s = 0; s < seats; s++) {
            std::vector<std::string> args = {"--lobby", std::to_string(g.lobby_port), "--port",
                                             std::to_string(TestFreePorts()), "--seats", std::to_string(seats),
                                             "--timeout", "70", "--name", "Bot" + std::to_string(s)};
            if (s == 0) {
                args.insert(args.begin(), "--host");
                args.insert(args.end(), {"--computers", g.seats == 2 ? "2" : "-1", "--game-length", "0", "--thought", "1"});
            }
            g.bots.emplace_back(new Netbot(g.dir, s, args));
        }
        games.push_back(std::move(g));
    }
    for (Game& g : games) {
        for (auto& b : g.bots) ASSERT_EQ(b->Wait(80), 0) << g.seats << b->Tail() << b->Log().dump();
        const auto totals = g.bots[0]->Events("totals");
        ASSERT_EQ(totals.size(), 1u) << g.seats;
        // Players get their seats in the order the host accepted them: every seat once, the host in seat 0.
        std::set<int> seats_taken;
        for (size_t s = 0; s < g.bots.size(); s++) {
            const Netbot& b = *g.bots[s];
            EXPECT_EQ(LobbyStep(b, "players").size(), (size_t)g.seats) << g.seats << " seat " << s;
            EXPECT_EQ(LobbyStep(b, "chat_back"), true) << g.seats << " seat " << s;
            const nlohmann::json seat = LobbyStep(b, "handed_over");
            ASSERT_TRUE(seat.is_number()) << g.seats << " seat " << s;
            seats_taken.insert(seat.get<int>());
            if (s == 0) {
                EXPECT_EQ(seat, 0);
            }
            EXPECT_EQ(LobbyStep(b, "logged_out"), true) << g.seats << " seat " << s;
            EXPECT_EQ(b.Events("totals"), totals) << g.seats << " seat " << s;
        }
        EXPECT_EQ((int)seats_taken.size(), g.seats);
        EXPECT_EQ(*seats_taken.rbegin(), g.seats - 1);
        EXPECT_EQ(LobbyStep(*g.bots[0], "start"), g.seats);
        // Everyone left the room: a newcomer finds no one else and no game.
        MpLobbyTestLoadSettings(g.dir, g.lobby_port, "127.0.0.1", UnusedLoopbackUrl(""));
        MpLobbyTestSetAddresses("127.0.0.1", "", "");
        MpLobbyDriverOptions o;
        o.name = "Late";
        o.user_id = 999;
        o.port = (EngUInt16)TestFreePorts();
        MpLobbyDriver late(o);
        late.Start();
        ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return late.LoginResult() == 1; }, 10));
        std::vector<MpSystemPlayerList> list;
        std::vector<MpSystemLobbyGame> listed;
        EXPECT_TRUE(MpLobbyDriver::WaitUntil([&] {
            late.Client()->CopyPlayersList(&list);
            late.Client()->LobbyCopyGamesList(&listed);
            return list.size() == 1;
        }, 5)) << list.size();
        EXPECT_TRUE(listed.empty());
    }
}

}  // namespace
