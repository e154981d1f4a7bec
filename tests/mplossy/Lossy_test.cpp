// Lossy_test.cpp: network games between netbot processes in network namespaces, one machine each, over links that
// lose, delay and black out: nftables rules on the players' veth links drop datagrams at a set rate or all of them,
// and udp_lag stands in front of the host's game port with a seeded delay and jitter. The engine clocks run faster
// than the wall clock, so the supervision's minutes pass in seconds. A player's link that drops while its person
// thinks, and a host that loses its own connection (its Internet test reads a page across its links) wait and go on;
// a game whose host lost every link, or one link while its player owed the pass, is played to its end.
// Needs root, ip(8) and nft(8); skips elsewhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "NetbotProcess.h"
#include "TempHome.h"
#include "WaitFor.h"

namespace {

typedef std::vector<std::string> Args;

const int kGamePort = 47100;
const int kLagPort = 47200;

class LossyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ip = FindProgram("ip");
        m_nft = FindProgram("nft");
        if (geteuid() != 0 || m_ip.empty() || m_nft.empty()) {
            GTEST_SKIP() << "the lossy-link suite needs root, ip(8) and nft(8); skipped here";
        }
        const std::string tag = std::to_string(getpid());
        m_ns = {"dvlh" + tag, "dvl1" + tag, "dvl2" + tag};
        for (const std::string& ns : m_ns) {
            if (!Ip({"netns", "add", ns})) {
                GTEST_SKIP() << "network namespaces are not available here (ip netns add failed)";
            }
            m_made.push_back(ns);
            ASSERT_TRUE(In(ns, {m_ip, "link", "set", "lo", "up"}));
        }
        // Each player's machine hangs on its own link off the host's: 10.89.<seat>.2 to 10.89.<seat>.1. Datagrams are
        // dropped where they arrive (a drop on the way out would fail the sender's send, which no real link does).
        for (const std::string& ns : m_ns) {
            if (!In(ns, {m_nft, "add table inet lossy; add chain inet lossy in { type filter hook input priority 0; }"})) {
                GTEST_SKIP() << "nftables cannot filter in a namespace here";
            }
        }
        for (int k : {1, 2}) {
            m_host_end[k] = "lvh" + std::to_string(k) + tag;
            const std::string player_end = "lvp" + std::to_string(k) + tag;
            const std::string net = "10.89." + std::to_string(k) + ".";
            ASSERT_TRUE(Ip({"link", "add", m_host_end[k], "netns", m_ns[0], "type", "veth", "peer", "name", player_end,
                            "netns", m_ns[k]}));
            ASSERT_TRUE(In(m_ns[0], {m_ip, "addr", "add", net + "1/24", "dev", m_host_end[k]}));
            ASSERT_TRUE(In(m_ns[0], {m_ip, "link", "set", m_host_end[k], "up"}));
            ASSERT_TRUE(In(m_ns[k], {m_ip, "addr", "add", net + "2/24", "dev", player_end}));
            ASSERT_TRUE(In(m_ns[k], {m_ip, "link", "set", player_end, "up"}));
        }
    }

    void TearDown() override {
        m_bots.clear();
        m_lag.Stop();
        for (const std::string& ns : m_made) Ip({"netns", "del", ns});
    }

    // Every datagram on seat k's link dropped in both directions from now on; Restore ends every drop.
    bool Blackout(int k) { return Drop(k, "meta l4proto udp"); }
    // Every datagram and TCP segment: nothing at all crosses the link.
    bool Cut(int k) { return Drop(k, "meta l4proto { tcp, udp }"); }
    bool Restore(int k) {
        return In(m_ns[k], {m_nft, "flush chain inet lossy in"}) && In(m_ns[0], {m_nft, "flush chain inet lossy in"});
    }

    // Three of every twenty datagrams on seat k's link dropped, each way: the packets' own count picks them, so the
    // same traffic loses the same datagrams.
    bool Loss(int k) { return Drop(k, "numgen inc mod 20 < 3"); }

    bool Drop(int k, const std::string& which) {
        return In(m_ns[k], {m_nft, "add rule inet lossy in " + which + " drop"}) &&
               In(m_ns[0], {m_nft, "add rule inet lossy in iifname \"" + m_host_end[k] + "\" " + which + " drop"});
    }

    // udp_lag in the host's machine in front of its game port.
    bool StartLag(int delay_ms, int jitter_ms, unsigned seed) {
        if (!m_lag.Start({m_ip, "netns", "exec", m_ns[0], BinDir() + "/udp_lag", "--listen", std::to_string(kLagPort),
                          "--to", "127.0.0.1:" + std::to_string(kGamePort), "--delay-ms", std::to_string(delay_ms),
                          "--jitter-ms", std::to_string(jitter_ms), "--seed", std::to_string(seed)})) {
            return false;
        }
        return WaitFor([&] { return m_lag.Output().find("listening") != std::string::npos || !m_lag.Running(); },
                       5.0) &&
               m_lag.Running();
    }

    // The machines: the host on its game port, the players through port (udp_lag's or the game's).
    // per_seat: further arguments of each seat.
    void StartGame(int seats, int port, const Args& common, const std::vector<Args>& per_seat = {}) {
        const std::string n = std::to_string(seats);
        Args host = {"--host", "--port", std::to_string(kGamePort), "--seats", n, "--timeout", "60"};
        host.insert(host.end(), common.begin(), common.end());
        if (!per_seat.empty()) host.insert(host.end(), per_seat[0].begin(), per_seat[0].end());
        m_bots.emplace_back(new Netbot(m_home.Path(), 0, host, {m_ip, "netns", "exec", m_ns[0]}));
        if (!m_bots[0]->WaitToListen(std::to_string(kGamePort))) ADD_FAILURE() << "the host does not listen";
        for (int k = 1; k < seats; k++) {
            Args args = {"--port", std::to_string(port), "--host-address", "10.89." + std::to_string(k) + ".1",
                         "--seats", n, "--timeout", "60"};
            args.insert(args.end(), common.begin(), common.end());
            if ((int)per_seat.size() > k) args.insert(args.end(), per_seat[k].begin(), per_seat[k].end());
            m_bots.emplace_back(new Netbot(m_home.Path(), k, args, {m_ip, "netns", "exec", m_ns[k]}));
        }
    }

    // Every machine plays the game to its end: the same totals everywhere, no seat given up, no problem found.
    // The bots' exits are waited for here, once.
    void ExpectTheSameEndEverywhere() {
        for (auto& b : m_bots) ASSERT_EQ(b->Wait(60), 0) << b->Tail();
        const auto totals = m_bots[0]->Events("totals");
        ASSERT_EQ(totals.size(), 1u);
        for (auto& b : m_bots) {
            EXPECT_EQ(b->Events("totals"), totals);
            EXPECT_TRUE(b->Events("take_over").empty()) << b->Tail();
            EXPECT_TRUE(b->Events("disconnected").empty()) << b->Tail();
            EXPECT_TRUE(b->Events("problem").empty()) << b->Tail();
        }
    }

    static std::string BinDir() {
        char self[4096] = "";
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        const std::string path = n > 0 ? std::string(self, (size_t)n) : std::string("./x");
        return path.substr(0, path.rfind('/'));
    }

    bool Ip(const Args& args) {
        Args all = {m_ip};
        all.insert(all.end(), args.begin(), args.end());
        std::string out;
        return RunProgram(all, 10.0, &out) == 0;
    }

    bool In(const std::string& ns, const Args& command) {
        Args all = {m_ip, "netns", "exec", ns};
        all.insert(all.end(), command.begin(), command.end());
        std::string out;
        return RunProgram(all, 10.0, &out) == 0;
    }

    std::string m_ip, m_nft;
    std::vector<std::string> m_ns, m_made;
    std::string m_host_end[3];
    TempHome m_home;
    BackgroundProgram m_lag;
    std::vector<std::unique_ptr<Netbot>> m_bots;
};

TEST_F(LossyTest, AGameOverALossyJitteryLinkFinishesWithNoSeatGivenUp) {
    // A person at the host and one across a link that loses 15% of the datagrams each way and takes 20 +- 10 ms
    // to the host and back again; the computer plays the other two seats.
    ASSERT_TRUE(Loss(1));
    ASSERT_TRUE(StartLag(20, 10, 7));
    StartGame(2, kLagPort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1", "--computers", "2"});
    ExpectTheSameEndEverywhere();
}

TEST_F(LossyTest, ABlackoutOfSecondsLosesTheSeatAndFindsItAgain) {
    // Seat 2's link goes dark during play until the host loses the seat, some 10 s on the wall clock
    // ("Connection to P2 lost." on the host's players panel). A second later the link is back and the seat
    // reconnects ("Connected to P2."), long before it would be given up. The engine clocks run twice as fast, which
    // shortens the pre-game and the reconnect tries but keeps the blackout far from the minute of giving up. The
    // game need not end.
    StartGame(3, kGamePort, {"--clock-rate", "2", "--game-length", "0", "--thought", "1"});
    ASSERT_TRUE(WaitFor([&] { return m_bots[2]->Said().find("netbot: play started") != std::string::npos; }, 20.0))
        << m_bots[2]->Tail();
    ASSERT_TRUE(Blackout(2));
    EXPECT_TRUE(WaitFor([&] { return m_bots[0]->Said().find("Player 2 has been disconnected.") != std::string::npos; },
                        16.0))
        << m_bots[0]->Tail();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(Restore(2));
    EXPECT_TRUE(WaitFor([&] { return m_bots[0]->Said().find("Player 2 is connected again.") != std::string::npos; },
                        15.0))
        << m_bots[0]->Tail();
    EXPECT_EQ(m_bots[2]->Said().find("Giving up"), std::string::npos);
}

TEST_F(LossyTest, AMinuteLongBlackoutGivesTheSeatUpAndTheComputerPlaysIt) {
    // Seat 2's link goes dark once play has begun, for 70 s of the games' time: the host gives the seat up
    // (disconnected) and the computer plays it; the host and seat 1 finish the game alike.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"});
    ASSERT_TRUE(WaitFor([&] { return m_bots[2]->Said().find("netbot: play started") != std::string::npos; }, 20.0))
        << m_bots[2]->Tail();
    ASSERT_TRUE(Blackout(2));
    for (int s : {0, 1}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << m_bots[s]->Tail();
    const auto totals = m_bots[0]->Events("totals");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(m_bots[1]->Events("totals"), totals);
    const auto given_up = m_bots[0]->Events("take_over");
    ASSERT_EQ(given_up.size(), 1u) << m_bots[0]->Tail();
    EXPECT_EQ(given_up[0]["seat"], 2);
    EXPECT_EQ(given_up[0]["reason"], 6);
    for (int s : {0, 1}) {
        EXPECT_EQ(m_bots[s]->Events("notice"), std::vector<nlohmann::json>{"The computer will play for P2."}) << s;
    }
}

TEST_F(LossyTest, APlayerWhoseLinkDropsFor30SecondsMidTrickIsNotSentAwayAndPlaysOn) {
    // Seat 1 is a person at a table with an 8-s play time-out, who once, in the middle of a trick, thinks for 28 s.
    // While it thinks its link goes dark for 30 s (of the games' time, ten times the wall clock's): its machine
    // loses the host after 25 s, may then not play, and its play time-out (which would have sent it away 20 s after
    // the warning at 8 s) starts again. Once back it plays, and the game ends alike everywhere.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{}, {"--turn-limit", "8", "--think-once", "28"}});
    ASSERT_TRUE(WaitFor([&] { return m_bots[1]->Said().find("netbot: thinking") != std::string::npos; }, 40.0))
        << m_bots[1]->Tail();
    ASSERT_TRUE(Blackout(1));
    EXPECT_TRUE(WaitFor([&] { return m_bots[1]->Said().find("MPPG> Local player (1) disconnected") != std::string::npos; },
                        10.0))
        << m_bots[1]->Tail();
    // The rest of the 30 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(Restore(1));
    ExpectTheSameEndEverywhere();
    const std::string said = m_bots[1]->Said();
    EXPECT_TRUE(said.find("MPPG> Got a reconnect for our local player (1).", said.find("Local player (1) disconnected")) !=
                std::string::npos)
        << m_bots[1]->Tail();
    EXPECT_EQ(said.find("has not played for some time"), std::string::npos);
}

TEST_F(LossyTest, AHostThatLosesItsOwnConnectionFor30SecondsWaitsAndShowsWhy) {
    // The host's Internet test reads a page that seat 1's machine serves across the host's link. Once play has
    // begun, nothing crosses either of the host's links for 30 s of the games' time: the host finds that it has
    // no Internet, gives none of its players up, and its overlay says so; then its links come back, it finds the
    // Internet again and its players, who lost it meanwhile, reconnect. The game need not end.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{"--internet", "http://10.89.1.2:47300/"}, {"--serve-connectivity", "47300"}});
    ASSERT_TRUE(WaitFor([&] { return m_bots[0]->Said().find("netbot: play started") != std::string::npos; }, 20.0))
        << m_bots[0]->Tail();
    ASSERT_TRUE(Cut(1));
    ASSERT_TRUE(Cut(2));
    const std::string lost = "netbot: overlay [You have lost internet access. / Check your internet connection.]";
    EXPECT_TRUE(WaitFor([&] { return m_bots[0]->Said().find(lost) != std::string::npos; }, 10.0)) << m_bots[0]->Tail();
    // The rest of the 30 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Restore(1));
    ASSERT_TRUE(Restore(2));
    EXPECT_TRUE(WaitFor([&] { return m_bots[0]->Said().find("MPPG> Have internet access again.") != std::string::npos; },
                        10.0))
        << m_bots[0]->Tail();
    for (int k : {1, 2}) {
        const std::string gone = "MPPG> Local player (" + std::to_string(k) + ") disconnected";
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::string said = m_bots[k]->Said();
                const size_t at = said.find(gone);
                return at != std::string::npos && said.find("Got a reconnect for our local player", at) != std::string::npos;
            },
            15.0))
            << m_bots[k]->Tail();
    }
    const std::string host = m_bots[0]->Said();
    EXPECT_NE(host.find("netbot: overlay []", host.find(lost)), std::string::npos);
    for (const char* never : {"Disconnecting due to no internet access.", "Giving up trying to reconnect", " left (r:"}) {
        for (auto& b : m_bots) EXPECT_EQ(b->Said().find(never), std::string::npos) << never << "\n" << b->Tail();
    }
}

TEST_F(LossyTest, AHostThatLosesEveryLinkInPlayGoesOnOnceItsPlayersReconnectAndTheGameEnds) {
    // Nothing crosses either of the host's links from the start of play until both players' machines have lost the
    // host. What was under way on the lost connections never arrives: once they reconnect, the players ask for the
    // game's state again, every seat is asked again for what it owes, and the game is played to its end alike
    // everywhere, with no seat given up (the host's Internet test fails meanwhile, so it gives none up).
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{"--internet", "http://10.89.1.2:47300/"}, {"--serve-connectivity", "47300"}});
    ASSERT_TRUE(m_bots[0]->WaitToSay("netbot: play started", 20.0)) << m_bots[0]->Tail();
    ASSERT_TRUE(Cut(1));
    ASSERT_TRUE(Cut(2));
    for (int k : {1, 2}) {
        const std::string gone = "MPPG> Local player (" + std::to_string(k) + ") disconnected";
        ASSERT_TRUE(m_bots[k]->WaitToSay(gone, 10.0)) << m_bots[k]->Tail();
    }
    ASSERT_TRUE(Restore(1));
    ASSERT_TRUE(Restore(2));
    ExpectTheSameEndEverywhere();
}

TEST_F(LossyTest, AHostThatLosesOneLinkWhileItsPlayerOwesThePassFindsItAgainAndTheGameEnds) {
    // Seat 2's person thinks over the first pass for 30 s of the games' time; meanwhile its link goes dark until
    // the host has marked the seat lost and the seat has lost the host. Back again, the seat reconnects, passes
    // and the game ends alike everywhere, with no seat given up.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{}, {}, {"--think-once", "30", "--think-at-passing"}});
    ASSERT_TRUE(m_bots[2]->WaitToSay("netbot: thinking over the pass", 40.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(Blackout(2));
    ASSERT_TRUE(m_bots[0]->WaitToSay("Player 2 has been disconnected.", 10.0)) << m_bots[0]->Tail();
    ASSERT_TRUE(m_bots[2]->WaitToSay("MPPG> Local player (2) disconnected", 10.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(Restore(2));
    ExpectTheSameEndEverywhere();
}

TEST_F(LossyTest, APlayerWhoseCardIsLostInABlackoutPlaysItAgainOnceReconnected) {
    // Seat 1's person thinks 5 s in the middle of a trick; its link goes dark meanwhile, so the card it then plays
    // goes out on a connection that is lost 20 s later. Back again, it is asked for the card once more, and the
    // game ends alike everywhere, with no seat given up.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{}, {"--think-once", "5"}});
    ASSERT_TRUE(m_bots[1]->WaitToSay("netbot: thinking", 40.0)) << m_bots[1]->Tail();
    ASSERT_TRUE(Blackout(1));
    ASSERT_TRUE(m_bots[1]->WaitToSay("MPPG> Local player (1) disconnected", 10.0)) << m_bots[1]->Tail();
    ASSERT_TRUE(Restore(1));
    ExpectTheSameEndEverywhere();
}

}  // namespace
