// Whole network games between netbot processes on loopback, set up from test-made hand-over records: two, three
// and four machines agree on details, settings, variables and Start and see the same totals; the host leaving
// moves the host to the next seat, which takes the old host's seat over, also when the host's program is killed;
// an end vote agreed between machines ends the game on every one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FreePorts.h"
#include "GameServerVars.h"
#include "MpPreGameControl.h"
#include "NetbotProcess.h"
#include "TempHome.h"

namespace {

std::vector<std::unique_ptr<Netbot>> StartGame(const std::string& dir, int seats, const std::vector<std::string>& host_extra,
                                               const std::vector<std::string>& player_extra,
                                               const std::vector<std::string>& seat1_extra = {}) {
    const std::string port = std::to_string(TestFreePorts());
    std::vector<std::unique_ptr<Netbot>> bots;
    std::vector<std::string> host = {"--host", "--port", port, "--seats", std::to_string(seats), "--timeout", "80"};
    host.insert(host.end(), host_extra.begin(), host_extra.end());
    bots.emplace_back(new Netbot(dir, 0, host));
    if (!bots[0]->WaitToListen(port)) ADD_FAILURE() << "the host does not listen: " << bots[0]->Tail();
    for (int s = 1; s < seats; s++) {
        std::vector<std::string> args = {"--port", port, "--seats", std::to_string(seats), "--timeout", "80"};
        args.insert(args.end(), player_extra.begin(), player_extra.end());
        if (s == 1) args.insert(args.end(), seat1_extra.begin(), seat1_extra.end());
        bots.emplace_back(new Netbot(dir, s, args));
    }
    return bots;
}

nlohmann::json WithoutFiles(nlohmann::json seats) {
    for (auto& s : seats) s.erase("avatar");
    return seats;
}

TEST(NetbotTest, MachinesAgreeSeatBySeatAndSeeTheSameTotals) {
    // The three games run at once, each on its own port: the pre-game paces itself in real time.
    TempHome home;
    const std::string picture = home.Path() + "/me.png";
    WriteWholeFile(picture, std::string(10001, 'a'));
    std::vector<std::vector<std::unique_ptr<Netbot>>> games;
    for (int seats : {2, 3, 4}) {
        const std::string dir = home.Path() + "/game" + std::to_string(seats);
        mkdir(dir.c_str(), 0700);
        // Two people play with two computer seats; three and four at netbot's table of four (one, none). The games
        // are short (50 points) and the computer players think shallowly, so that a game takes seconds.
        games.push_back(StartGame(dir, seats, {"--computers", seats == 2 ? "2" : "-1", "--game-length", "0", "--thought", "1"},
                                  {}, {"--avatar", picture}));
    }
    for (auto& bots : games) {
        const size_t seats = bots.size();
        for (auto& b : bots) ASSERT_EQ(b->Wait(90), 0) << seats << b->Tail();
        const nlohmann::json host = bots[0]->Log();
        const auto totals = bots[0]->Events("totals");
        ASSERT_EQ(totals.size(), 1u) << seats;
        EXPECT_EQ(totals[0].size(), 4u);
        for (auto& b : bots) {
            const nlohmann::json log = b->Log();
            EXPECT_EQ(WithoutFiles(log["seats"]), WithoutFiles(host["seats"])) << seats;
            EXPECT_EQ(b->Events("start").size(), 1u);
            EXPECT_EQ(b->Events("totals"), totals) << seats;
            EXPECT_TRUE(b->Events("problem").empty()) << seats;
            // Every machine has seat 1's picture: its own file, or the received one under "Avatars/Online".
            const std::string file = log["seats"][1]["avatar"];
            EXPECT_EQ(ReadWholeFile(file), std::string(10001, 'a')) << file;
        }
        for (size_t s = 0; s < seats; s++) {
            EXPECT_EQ(host["seats"][s]["name"], "P" + std::to_string(s));
            EXPECT_EQ(host["seats"][s]["status"], 10);
        }
    }
}

TEST(NetbotTest, HostLeavingMovesTheHostToTheNextSeat) {
    TempHome home;
    auto bots = StartGame(home.Path(), 3, {"--leave-when-ready", "--no-start"}, {"--until", "take_over", "--no-start"});
    for (auto& b : bots) ASSERT_EQ(b->Wait(50), 0) << b->Tail();
    EXPECT_EQ(bots[0]->Events("leave").size(), 1u);
    for (int s : {1, 2}) {
        const nlohmann::json log = bots[s]->Log();
        EXPECT_EQ(log["host_player"], 1) << s;
        const auto take_overs = bots[s]->Events("take_over");
        ASSERT_EQ(take_overs.size(), 1u) << s;
        EXPECT_EQ(take_overs[0]["seat"], 0);
        EXPECT_EQ(take_overs[0]["host"], 1);
    }
}

TEST(NetbotTest, TheHostDepartingDuringPlayLeavesTheGameToTheNextSeatAndTheComputer) {
    // Three people and a computer seat; the host departs in the second hand. When it quits, the others take over at
    // once. When its program is killed (SIGKILL), the others miss it, try to reconnect every 4 s and give up after a
    // minute; their engine clocks run ten times as fast there, so that the minute and a half passes in seconds.
    // Either way seat 1 hosts from then on (on the old port), seat 2 reconnects to it, the computer plays the host's
    // seat, and the game ends the same on both machines. Both games run at once, each on its own port.
    const struct {
        const char* how;
        std::vector<std::string> host;
        std::vector<std::string> players;
        int host_exit;
        int reason;
        bool reconnects;
    } cases[] = {
        {"quits", {"--quit-in-play"}, {}, 0, MPPG_LEFT_QUIT, false},
        {"is killed", {"--killed-in-play", "--clock-rate", "10"}, {"--clock-rate", "10"}, 128 + SIGKILL,
         MPPG_LEFT_DISCONNECTED, true},
    };
    TempHome home;
    std::vector<std::vector<std::unique_ptr<Netbot>>> games;
    for (const auto& c : cases) {
        const std::string dir = home.Path() + "/" + c.how;
        mkdir(dir.c_str(), 0700);
        std::vector<std::string> host = {"--game-length", "0", "--thought", "1"}, players = host;
        host.insert(host.end(), c.host.begin(), c.host.end());
        players.insert(players.end(), c.players.begin(), c.players.end());
        games.push_back(StartGame(dir, 3, host, players));
    }
    for (size_t g = 0; g < games.size(); g++) {
        const auto& c = cases[g];
        auto& bots = games[g];
        EXPECT_EQ(bots[0]->Wait(90), c.host_exit) << c.how << bots[0]->Tail();
        for (int s : {1, 2}) ASSERT_EQ(bots[s]->Wait(90), 0) << c.how << bots[s]->Tail();
        EXPECT_EQ(bots[0]->Events("quit").size(), c.reconnects ? 0u : 1u) << c.how;
        const auto totals = bots[1]->Events("totals");
        ASSERT_EQ(totals.size(), 1u) << c.how << bots[1]->Tail();
        for (int s : {1, 2}) {
            const nlohmann::json log = bots[s]->Log();
            EXPECT_EQ(log["host_player"], 1) << c.how << s;
            EXPECT_EQ(bots[s]->Events("totals"), totals) << c.how << s;
            EXPECT_EQ(bots[s]->Events("notice"), std::vector<nlohmann::json>{"The computer will play for P0."})
                << c.how << s;
            EXPECT_TRUE(bots[s]->Events("problem").empty()) << c.how << s;
            ASSERT_EQ(log["seat_types"].size(), 4u) << c.how << s;
            EXPECT_EQ(log["seat_types"][0], GS_PLAYER_COMPUTER) << c.how << s;
            EXPECT_EQ(log["seat_types"][s], GS_PLAYER_LOCAL) << c.how << s;
            EXPECT_EQ(log["seat_types"][3], GS_PLAYER_COMPUTER) << c.how << s;
            const auto take_overs = bots[s]->Events("take_over");
            ASSERT_EQ(take_overs.size(), 1u) << c.how << s;
            EXPECT_EQ(take_overs[0]["seat"], 0) << c.how << s;
            EXPECT_EQ(take_overs[0]["reason"], c.reason) << c.how << s;
            // A killed host is tried every 4 s for a minute before it is given up; one who quit is not.
            const std::string said = bots[s]->Said();
            int tries = 0;
            for (size_t at = said.find("Local player trying to reconnect."); at != std::string::npos;
                 at = said.find("Local player trying to reconnect.", at + 1)) {
                tries++;
            }
            if (c.reconnects) {
                EXPECT_GE(tries, 12) << s;
                EXPECT_LE(tries, 17) << s;
            } else {
                // A player only reconnects to the new host.
                EXPECT_LE(tries, 1) << s;
            }
            EXPECT_EQ(said.find("Giving up trying to reconnect local player.") != std::string::npos, c.reconnects)
                << c.how << s;
        }
    }
}

TEST(NetbotTest, AnEndVoteBetweenMachinesEndsTheGameEverywhere) {
    // Seat 2 asks, seat 1 agrees: two yes votes of three seats end the game; the host's player never answers.
    TempHome home;
    std::vector<std::unique_ptr<Netbot>> bots;
    const std::string port = std::to_string(TestFreePorts());
    const std::vector<std::string> common = {"--port", port, "--seats", "3", "--timeout", "40", "--until", "game_end"};
    std::vector<std::string> host = {"--host"};
    host.insert(host.end(), common.begin(), common.end());
    bots.emplace_back(new Netbot(home.Path(), 0, host));
    ASSERT_TRUE(bots[0]->WaitToListen(port)) << bots[0]->Tail();
    for (int s : {1, 2}) {
        std::vector<std::string> args = common;
        args.push_back(s == 1 ? "--agree" : "--ask-end");
        bots.emplace_back(new Netbot(home.Path(), s, args));
    }
    for (auto& b : bots) ASSERT_EQ(b->Wait(50), 0) << b->Tail();
    for (auto& b : bots) EXPECT_EQ(b->Log()["game_ended_player"], 2) << b->Tail();
    EXPECT_EQ(bots[1]->Events("agree").size(), 1u);
    EXPECT_TRUE(bots[0]->Events("agree").empty());
}

}  // namespace
