// Lossy_test.cpp: network games between netbot processes in network namespaces, one machine each, over links that
// lose, delay and black out: nftables rules on the players' veth links drop datagrams at a set rate or all of them,
// and udp_lag stands in front of the host's game port with a seeded delay and jitter. The engine clocks run faster
// than the wall clock, so the supervision's minutes pass in seconds. A player's link that drops while its person
// thinks, and a host that loses its own connection (its Internet test reads a page across its links) wait and go on;
// a game whose host lost every link, or one link while its player owed the pass, is played to its end. A host
// whose Internet test page is down but that hears a player plays on; a host that quits while another seat's link
// is down leaves the game to the seat after it, which takes over both seats; a seat given up in a blackout is told
// so when its link returns, while the others see the computer person on its seat; the host quits at a trick's end,
// mid-trick, in the pass or at a hand's end, and the new host's state matches the old host's card by card; a host
// that leaves its own game for lack of the Internet does so once; a host whose leave reaches one player only leaves
// both taking seat 1 for the new host; a seat whose datagrams are cut longer than it reconnects leaves with the
// disconnection message instead of playing a game of its own; a seat cut off for 45 s is seen back within a second;
// a seat cut off as the host quits finds the new host once its link is back. The host's machine routes between the
// others, as the Internet would once the host has gone. Needs root, ip(8), nft(8) and sysctl(8); skips elsewhere.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "NetbotProcess.h"
#include "StateCards.h"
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
        m_sysctl = FindProgram("sysctl");
        if (geteuid() != 0 || m_ip.empty() || m_nft.empty() || m_sysctl.empty()) {
            GTEST_SKIP() << "the lossy-link suite needs root, ip(8), nft(8) and sysctl(8); skipped here";
        }
        RemoveNamespacesOfEndedRuns();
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
            ASSERT_TRUE(In(m_ns[k], {m_ip, "route", "add", "default", "via", net + "1"}));
        }
        ASSERT_TRUE(In(m_ns[0], {m_sysctl, "-q", "-w", "net.ipv4.ip_forward=1"}));
    }

    // Namespaces of this suite whose test process has ended (killed before its tear-down) are removed; those of a
    // run still going, here or in another build, are left alone.
    void RemoveNamespacesOfEndedRuns() {
        std::string list;
        if (RunProgram({m_ip, "netns", "list"}, 10.0, &list) != 0) return;
        const std::regex ours("^dvl[h12]([0-9]+)\\b");
        std::stringstream lines(list);
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, ours)) continue;
            const pid_t pid = (pid_t)std::stol(m[1].str());
            if (pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) Ip({"netns", "del", m[0].str()});
        }
    }

    void TearDown() override {
        m_bots.clear();
        m_lag.Stop();
        for (const std::string& ns : m_made) Ip({"netns", "del", ns});
    }

    // Three machines in play, the host's Internet test reading a page that seat 1's machine serves across the host's
    // link; then nothing crosses either of the host's links.
    void CutTheHostOffInPlay() {
        StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
                  {{"--internet", "http://10.89.1.2:47300/"}, {"--serve-connectivity", "47300"}});
        ASSERT_TRUE(m_bots[0]->WaitToSay("netbot: play started", 40.0)) << m_bots[0]->Tail();
        ASSERT_TRUE(CutTheHost());
    }

    // Every datagram on seat k's link dropped in both directions from now on; Restore ends every drop.
    bool Blackout(int k) { return Drop(k, "meta l4proto udp"); }
    // What crosses seat k's link ("udp", or "{ tcp, udp }": its web reads fail too) is dropped for seconds, from a
    // whole second of the wall clock some seconds ahead: the kernel's clock starts and ends the cut on both ends at
    // once, however long the commands that set it take on a busy machine (a tenth of a second is a second of the
    // games' time). Returns once the cut has begun; false when it could not be set.
    bool CutFor(int k, const std::string& what, int seconds) {
        const long from = (long)time(nullptr) + 3;
        const std::string when =
            "meta time >= " + std::to_string(from) + " meta time < " + std::to_string(from + seconds) + " ";
        if (!Drop(k, when + "meta l4proto " + what)) return false;
        while (time(nullptr) < from) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A moment more, so that the cut has surely begun by the kernel's clock too.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    }
    // Nothing at all (no datagram, no TCP segment) crosses either of the host's links from now on. The host's side
    // stops both at one instant (one command), then the players' sides follow: a second between two cuts would be
    // ten of the games' time, in which the host still heard the other player.
    bool CutTheHost() {
        const std::string what = " meta l4proto { tcp, udp } drop";
        return In(m_ns[0], {m_nft, "add rule inet lossy in iifname \"" + m_host_end[1] + "\"" + what +
                                       "; add rule inet lossy in iifname \"" + m_host_end[2] + "\"" + what}) &&
               In(m_ns[1], {m_nft, "add rule inet lossy in" + what}) && In(m_ns[2], {m_nft, "add rule inet lossy in" + what});
    }
    bool Restore(int k) {
        return InBoth(m_ns[k], {m_nft, "flush chain inet lossy in"}, m_ns[0], {m_nft, "flush chain inet lossy in"});
    }

    // Three of every twenty datagrams on seat k's link dropped, each way: the packets' own count picks them, so the
    // same traffic loses the same datagrams.
    bool Loss(int k) { return Drop(k, "numgen inc mod 20 < 3"); }

    bool Drop(int k, const std::string& which) {
        return InBoth(m_ns[k], {m_nft, "add rule inet lossy in " + which + " drop"}, m_ns[0],
                      {m_nft, "add rule inet lossy in iifname \"" + m_host_end[k] + "\" " + which + " drop"});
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
    // Both commands at once, each in its namespace: a link's two ends change together, not a tenth of a second
    // apart (a second of the games' time).
    bool InBoth(const std::string& ns_a, const Args& a, const std::string& ns_b, const Args& b) {
        bool first = false;
        std::thread other([&] { first = In(ns_a, a); });
        const bool second = In(ns_b, b);
        other.join();
        return first && second;
    }

    // The bots' event logs.
    std::vector<nlohmann::json> Events(int seat, const std::string& kind) { return m_bots[seat]->Events(kind); }
    // What surrounds the first place the text says what, for a failure's message.
    static std::string Around(const std::string& text, const std::string& what) {
        const size_t at = text.find(what);
        if (at == std::string::npos) return "";
        const size_t from = at > 1500 ? at - 1500 : 0;
        return text.substr(from, 2000);
    }
    // The network game control's lines a bot said (its game's lines left out), for a failure's message.
    std::string MpLines(int seat) const {
        std::stringstream all(m_bots[seat]->Said());
        std::string line, out;
        while (std::getline(all, line)) {
            if (line.find("MPPG>") != std::string::npos || line.find("netbot: ") == 0) out += line + "\n";
        }
        return out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }

    std::string m_ip, m_nft, m_sysctl;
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

// A person thinking while its link goes dark, in a group of its own: its clocks run slower, so that its game takes
// longer than the others'.
class LossyThinkingTest : public LossyTest {};

TEST_F(LossyThinkingTest, APlayerWhoseLinkDropsFor30SecondsMidTrickIsNotSentAwayAndPlaysOn) {
    // Seat 1 is a person at a table with an 8-s play time-out, who once, in the middle of a trick, thinks for 28 s.
    // While it thinks its link goes dark for 30 s (of the games' time, five times the wall clock's): its machine
    // loses the host at most 25 s after the cut, may then not play, and its play time-out (which would have sent it
    // away 20 s after the warning at 8 s) starts again. Once back it plays, and the game ends alike everywhere. The
    // cut must begin within 3 s of the games' time of the thought: at ten times the wall clock that was a few tenths
    // of a second, which a busy machine's commands took now and then.
    StartGame(3, kGamePort, {"--clock-rate", "5", "--game-length", "0", "--thought", "1", "--timeout", "120"},
              {{}, {"--turn-limit", "8", "--think-once", "28"}});
    ASSERT_TRUE(WaitFor([&] { return m_bots[1]->Said().find("netbot: thinking") != std::string::npos; }, 80.0))
        << m_bots[1]->Tail();
    ASSERT_TRUE(Blackout(1));
    EXPECT_TRUE(WaitFor([&] { return m_bots[1]->Said().find("MPPG> Local player (1) disconnected") != std::string::npos; },
                        20.0))
        << m_bots[1]->Tail();
    // The rest of the 30 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(Restore(1));
    ExpectTheSameEndEverywhere();
    const std::string said = m_bots[1]->Said();
    EXPECT_TRUE(said.find("MPPG> Got a reconnect for our local player (1).", said.find("Local player (1) disconnected")) !=
                std::string::npos)
        << m_bots[1]->Tail();
    EXPECT_EQ(said.find("has not played for some time"), std::string::npos);
}

// The host's own links, each group its own process (a group's cases run in one, within the time-out of a test).
class LossyHostLinkTest : public LossyTest {};

TEST_F(LossyHostLinkTest, AHostThatLosesItsOwnConnectionFor30SecondsWaitsAndShowsWhy) {
    // The host's Internet test reads a page that seat 1's machine serves across the host's link. Once play has
    // begun, nothing crosses either of the host's links for 30 s of the games' time: the host finds that it has
    // no Internet, gives none of its players up, and its overlay says so; then its links come back, it finds the
    // Internet again and its players, who lost it meanwhile, reconnect. The game need not end.
    CutTheHostOffInPlay();
    if (HasFatalFailure()) return;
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
        for (size_t k = 0; k < m_bots.size(); k++) {
            EXPECT_EQ(m_bots[k]->Said().find(never), std::string::npos) << never << "\n" << MpLines((int)k);
        }
    }
}

TEST_F(LossyHostLinkTest, AHostThatLosesEveryLinkInPlayGoesOnOnceItsPlayersReconnectAndTheGameEnds) {
    // Nothing crosses either of the host's links from the start of play until both players' machines have lost the
    // host. What was under way on the lost connections never arrives: once they reconnect, the players ask for the
    // game's state again, every seat is asked again for what it owes, and the game is played to its end alike
    // everywhere, with no seat given up (the host's Internet test fails meanwhile, so it gives none up).
    CutTheHostOffInPlay();
    if (HasFatalFailure()) return;
    for (int k : {1, 2}) {
        const std::string gone = "MPPG> Local player (" + std::to_string(k) + ") disconnected";
        ASSERT_TRUE(m_bots[k]->WaitToSay(gone, 10.0)) << m_bots[k]->Tail();
    }
    ASSERT_TRUE(Restore(1));
    ASSERT_TRUE(Restore(2));
    ExpectTheSameEndEverywhere();
}

TEST_F(LossyHostLinkTest, AHostThatLosesOneLinkWhileItsPlayerOwesThePassFindsItAgainAndTheGameEnds) {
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

TEST_F(LossyHostLinkTest, APlayerWhoseCardIsLostInABlackoutPlaysItAgainOnceReconnected) {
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

// The cases of leaving, taking over and the Internet test, each group its own process (a group's cases run in one).
class LossyInternetPageTest : public LossyTest {};
class LossyLeaveTest : public LossyTest {};

TEST_F(LossyInternetPageTest, AHostWhoseTestPageIsDownButHearsAPlayerGivesTheLostSeatUpAndPlaysOn) {
    // Only the host's Internet test page is unreachable (nothing answers there); its links work. Seat 2's link goes
    // dark in play: the host still hears seat 1, so it is online, gives seat 2 up after the minute of reconnecting,
    // and the computer plays the seat; the host never takes itself to be offline, and it and seat 1 finish alike.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{"--internet", "http://10.89.1.2:47399/"}});
    ASSERT_TRUE(m_bots[2]->WaitToSay("netbot: play started", 40.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(Blackout(2));
    for (int s : {0, 1}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << m_bots[s]->Tail();
    const auto totals = Events(0, "totals");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(Events(1, "totals"), totals);
    const auto given_up = Events(0, "take_over");
    ASSERT_EQ(given_up.size(), 1u) << m_bots[0]->Tail();
    EXPECT_EQ(given_up[0]["seat"], 2);
    const std::string host = m_bots[0]->Said();
    for (const char* never : {"Ignoring disconnect of player 2 as have no internet access",
                              "Disconnecting due to no internet access", "Local player left"}) {
        EXPECT_EQ(host.find(never), std::string::npos) << never << "\n" << Around(host, never);
    }
    EXPECT_EQ(m_bots[0]->Log()["host_player"], 0);
}

TEST_F(LossyLeaveTest, AHostThatQuitsWhileAnotherSeatsLinkIsDownLeavesTheGameToTheNextSeatWhichFinishesIt) {
    // Seat 2's link goes dark in play, then the host quits. Seat 1 hosts and waits for seat 2 as long as a machine
    // that missed the host's leave would need to come, gives it up, and takes over both seats, the old host's first
    // (its game server with it): no leave drops the other. It plays the game to its end with the computer on both
    // seats.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"});
    ASSERT_TRUE(m_bots[2]->WaitToSay("netbot: play started", 40.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(m_bots[0]->WaitToSay("netbot: play started", 40.0)) << m_bots[0]->Tail();
    ASSERT_TRUE(Blackout(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_bots[0]->Quit();
    ASSERT_EQ(m_bots[0]->Wait(20), 0) << m_bots[0]->Tail();
    ASSERT_EQ(m_bots[1]->Wait(60), 0) << m_bots[1]->Tail();
    EXPECT_EQ(Events(1, "totals").size(), 1u) << m_bots[1]->Tail();
    std::vector<int> over;
    for (const auto& e : Events(1, "take_over")) over.push_back(e["seat"]);
    EXPECT_EQ(over, (std::vector<int>{0, 2})) << m_bots[1]->Tail();
    EXPECT_EQ(Events(1, "server_rebuilt").size(), 1u);
    EXPECT_TRUE(Events(1, "problem").empty()) << m_bots[1]->Tail();
    const nlohmann::json seat1 = m_bots[1]->Log();
    EXPECT_EQ(seat1["host_player"], 1);
    for (int s : {0, 2}) EXPECT_EQ(seat1["seat_types"][s], 1) << s;
}

TEST_F(LossyLeaveTest, ASeatGivenUpInABlackoutIsToldSoWhenItsLinkReturnsAndTheOthersSeeAComputerPersonThere) {
    // Seat 2's link goes dark in play. Its clock runs at half the others' pace, so that it is still trying to
    // reconnect when the host gives it up and a computer person takes the seat. Then the link returns: the host
    // tells seat 2 that it has left, and seat 2 shows why and stays out (it never moves the game to seat 1). Seat 1,
    // a player's machine, sees the seat played by the same computer person as the host does.
    StartGame(3, kGamePort, {"--game-length", "0", "--thought", "1"},
              {{"--clock-rate", "10"}, {"--clock-rate", "10"}, {"--clock-rate", "5"}});
    ASSERT_TRUE(m_bots[2]->WaitToSay("netbot: play started", 40.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(Blackout(2));
    ASSERT_TRUE(m_bots[0]->WaitToSay("MPPG> Player 2 left (r:6, im:1).", 30.0)) << MpLines(0);
    ASSERT_TRUE(Restore(2));
    ASSERT_EQ(m_bots[2]->Wait(40), 0) << m_bots[2]->Tail();
    const auto told = Events(2, "disconnected");
    ASSERT_EQ(told.size(), 1u) << m_bots[2]->Tail();
    EXPECT_EQ(told[0]["reason"], 6);
    EXPECT_EQ(told[0]["text"], "You got disconnected from the game.");
    const std::string said = m_bots[2]->Said();
    for (const char* never : {"Moving to next server", "Assuming server disconnected"}) {
        EXPECT_EQ(said.find(never), std::string::npos) << never;
    }
    for (int s : {0, 1}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << m_bots[s]->Tail();
    EXPECT_EQ(Events(1, "totals"), Events(0, "totals"));
    const nlohmann::json host = m_bots[0]->Log(), seat1 = m_bots[1]->Log();
    EXPECT_EQ(host["seat_types"][2], 1);
    EXPECT_EQ(seat1["seat_types"][2], 1);
    EXPECT_EQ(seat1["seat_names"][2], host["seat_names"][2]);
    EXPECT_NE(seat1["seat_names"][2], "P2");
    for (int s : {0, 1}) {
        EXPECT_EQ(m_bots[s]->Events("notice"), std::vector<nlohmann::json>{"The computer will play for P2."}) << s;
    }
}

TEST_F(LossyLeaveTest, AHostWithoutTheInternetForAMinuteLeavesItsGameOnce) {
    // Nothing crosses either of the host's links from the start of play, and its Internet test page is across
    // them: after a minute without the Internet the host leaves its own game, once; its leave is not tried again on
    // the frames after it.
    CutTheHostOffInPlay();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_bots[0]->WaitToSay("MPPG> Disconnecting due to no internet access.", 30.0)) << m_bots[0]->Tail();
    ASSERT_EQ(m_bots[0]->Wait(30), 0) << m_bots[0]->Tail();
    const std::string said = m_bots[0]->Said();
    EXPECT_EQ(Count(said, "MPPG> Disconnecting due to no internet access."), 1);
    EXPECT_EQ(Count(said, "Ignoring local player left"), 0);
    const auto out = Events(0, "disconnected");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["reason"], 6);
}

// The host quits while nothing from it reaches one player's machine: its leave is heard by the other alone. The
// machine that heard it moves to seat 1 at once. The deaf one finds the host gone by itself: seat 2 as soon as its
// deadline passes, by its knock at seat 1, which hosts already; seat 1, which is to host, only once it has
// reconnected for a minute, and seat 2 waits for it that long. Both take seat 1 for the new host, neither gives the
// other up, and the game ends alike on both.
class LossyMissedLeaveTest : public LossyTest, public ::testing::WithParamInterface<int> {};

TEST_P(LossyMissedLeaveTest, BothPlayersTakeSeatOneForTheNewHostAndTheGameEndsAlike) {
    const int deaf = GetParam(), heard = 3 - deaf;
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"});
    // In the play of the first hand (its first trick taken at the host).
    ASSERT_TRUE(m_bots[0]->WaitToSay("S> Round 0 done", 40.0)) << m_bots[0]->Tail();
    // Only the host's own datagrams are dropped: the other player's, routed through the host's machine, still come.
    ASSERT_TRUE(In(m_ns[deaf], {m_nft, "add rule inet lossy in ip saddr 10.89." + std::to_string(deaf) + ".1 drop"}));
    m_bots[0]->Quit();
    ASSERT_EQ(m_bots[0]->Wait(20), 0) << m_bots[0]->Tail();
    for (int s : {1, 2}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << MpLines(s);
    EXPECT_NE(m_bots[heard]->Said().find("MPPG> Player 0 left (r:1, im:1)."), std::string::npos) << MpLines(heard);
    const std::string found = deaf == 2 ? "MPPG> Player 1 hosts: the host (player 0) has gone."
                                         : "MPPG> Giving up trying to reconnect local player.";
    EXPECT_NE(m_bots[deaf]->Said().find(found), std::string::npos) << MpLines(deaf);
    const auto totals = Events(1, "totals");
    ASSERT_EQ(totals.size(), 1u) << MpLines(1);
    EXPECT_EQ(Events(2, "totals"), totals) << MpLines(2);
    for (int s : {1, 2}) {
        EXPECT_EQ(m_bots[s]->Log()["host_player"], 1) << s << "\n" << MpLines(s);
        std::vector<int> over;
        for (const auto& e : Events(s, "take_over")) over.push_back(e["seat"]);
        EXPECT_EQ(over, std::vector<int>{0}) << s << "\n" << MpLines(s);
        EXPECT_TRUE(Events(s, "disconnected").empty()) << s << "\n" << MpLines(s);
        EXPECT_TRUE(Events(s, "problem").empty()) << s << "\n" << m_bots[s]->Tail();
    }
}

INSTANTIATE_TEST_SUITE_P(Deaf, LossyMissedLeaveTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("SeatOneHearsNothingFromTheHost")
                                                    : std::string("SeatTwoHearsNothingFromTheHost");
                         });

// A moment of the game as a test's name: "mid-trick" is MidTrick.
std::string MomentName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param; *c; c++) {
        if (*c == '-') {
            upper = true;
        } else {
            name += upper ? (char)toupper(*c) : *c;
            upper = false;
        }
    }
    return name;
}

// The host quits at a moment of the game; seat 1 hosts from then on, its game server rebuilt from what its table
// shows, and seat 2 reconnects to it. The rebuilt state holds every seat's cards as the old host's did, card by card
// (the pass or the trick in progress made again: those cards back in the hands), and the game ends alike on both.
class LossyHostChangeTest : public LossyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LossyHostChangeTest, TheNewHostsStateIsTheOldHostsCardByCardAndTheGameEndsAlike) {
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{"--quit-at", GetParam()}});
    ASSERT_EQ(m_bots[0]->Wait(60), 0) << m_bots[0]->Tail();
    const auto old_state = Events(0, "quit_state");
    ASSERT_EQ(old_state.size(), 1u) << m_bots[0]->Tail();
    for (int s : {1, 2}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << m_bots[s]->Tail();
    const auto rebuilt = Events(1, "server_rebuilt");
    ASSERT_EQ(rebuilt.size(), 1u) << m_bots[1]->Tail();
    EXPECT_EQ("", RebuiltStateDiffers(old_state[0], rebuilt[0]));
    const auto totals = Events(1, "totals");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(Events(2, "totals"), totals);
    for (int s : {1, 2}) {
        EXPECT_TRUE(Events(s, "problem").empty()) << m_bots[s]->Tail();
        EXPECT_TRUE(Events(s, "disconnected").empty()) << m_bots[s]->Tail();
        EXPECT_EQ(m_bots[s]->Log()["host_player"], 1) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, LossyHostChangeTest,
                         ::testing::Values("passing", "mid-trick", "trick-end", "hand-end"),
                         MomentName);

// A seat cut off longer than it reconnects, a seat cut while the host quits, a returning link: each group its own
// process. Seat 1's machine serves the Internet test's page of seat 2 across the host's machine, which routes
// between them once the host has gone.
class LossyCutOffTest : public LossyTest {};
class LossyReturningLinkTest : public LossyTest {};

TEST_F(LossyCutOffTest, ASeatWhoseDatagramsAreCutFor100SecondsLeavesWithTheDisconnectionMessageAndReportsNothing) {
    // Only datagrams are cut on seat 2's link, for 100 s of the games' time; its Internet test (none is installed:
    // the Internet counts as present, as where the web still passes) says it is online. The host gives the seat up
    // and ends the game with seat 1. Seat 2 reaches no other machine at all: it is the one cut off, and leaves the
    // game with the disconnection message, as a seat given up does, instead of hosting a game of its own.
    StartGame(3, kGamePort, {"--clock-rate", "10", "--game-length", "0", "--thought", "1"},
              {{"--hold-at", "mid-trick"}});
    // The host's table stands still in the middle of a trick until the cut has begun: the game is still on.
    ASSERT_TRUE(m_bots[0]->WaitToSay("netbot: at the moment", 60.0)) << m_bots[0]->Tail();
    ASSERT_TRUE(CutFor(2, "udp", 10));
    m_bots[0]->Go();
    for (int s : {0, 1}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << m_bots[s]->Tail();
    const auto totals = Events(0, "totals");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(Events(1, "totals"), totals);
    const auto given_up = Events(0, "take_over");
    ASSERT_EQ(given_up.size(), 1u) << m_bots[0]->Tail();
    EXPECT_EQ(given_up[0]["seat"], 2);
    ASSERT_EQ(m_bots[2]->Wait(60), 0) << MpLines(2);
    const auto out = Events(2, "disconnected");
    ASSERT_EQ(out.size(), 1u) << MpLines(2);
    EXPECT_EQ(out[0]["reason"], 6);
    EXPECT_EQ(out[0]["text"], "You got disconnected from the game.");
    EXPECT_TRUE(Events(2, "totals").empty()) << MpLines(2);
    EXPECT_EQ(m_bots[2]->Said().find("MPPG> We are now hosting."), std::string::npos) << MpLines(2);
}

TEST_F(LossyReturningLinkTest, ASeatCutFor45SecondsIsSeenBackAtOnceAndPlaysOn) {
    // Nothing crosses seat 2's link for 45 s of the games' time in play: its Internet test fails, so it takes
    // itself to be offline, while the host, which still hears seat 1, counts the seat's missed pings and would give
    // it up some 50 s after its last message, which came at most a few seconds before the cut. The link's return
    // is seen within a second, before that, and the game ends alike everywhere. The clocks run only twice as fast
    // here: a machine that stands still a moment on a busy computer takes little of those seconds.
    StartGame(3, kGamePort, {"--clock-rate", "2", "--game-length", "0", "--thought", "1", "--timeout", "150"},
              {{}, {"--serve-connectivity", "47300"}, {"--internet", "http://10.89.1.2:47300/"}});
    ASSERT_TRUE(m_bots[2]->WaitToSay("netbot: play started", 60.0)) << m_bots[2]->Tail();
    ASSERT_TRUE(CutFor(2, "{ tcp, udp }", 23));
    std::this_thread::sleep_for(std::chrono::seconds(23));
    ExpectTheSameEndEverywhere();
    if (HasFailure()) ADD_FAILURE() << "the host:\n" << MpLines(0) << "seat 2:\n" << MpLines(2);
    EXPECT_NE(m_bots[0]->Said().find("MPPG> Player 2 is connected again."), std::string::npos) << MpLines(0);
    EXPECT_NE(m_bots[2]->Said().find("MPPG> Client: No internet access."), std::string::npos) << MpLines(2);
}

// Seat 2's link is cut, datagrams and TCP alike, for 40 s of the games' time from the moment the host quits, in the
// pass, in the middle of a trick or at a hand's end: it misses the host's leave and takes itself to be offline.
// Once its link is back it finds seat 1 hosting and plays on there; seat 1 waits for it no longer than a seat's
// reconnect time, and the game ends alike on both. The clocks run five times as fast.
class LossyCutInHostChangeTest : public LossyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LossyCutInHostChangeTest, TheCutSeatFindsTheNewHostAndTheGameEndsAlike) {
    StartGame(3, kGamePort, {"--clock-rate", "5", "--game-length", "0", "--thought", "1", "--timeout", "120"},
              {{"--quit-at", GetParam(), "--hold-at", GetParam()},
               {"--serve-connectivity", "47300"},
               {"--internet", "http://10.89.1.2:47300/"}});
    ASSERT_TRUE(m_bots[0]->WaitToSay("netbot: at the moment", 60.0)) << m_bots[0]->Tail();
    ASSERT_TRUE(CutFor(2, "{ tcp, udp }", 8));
    m_bots[0]->Quit();
    ASSERT_EQ(m_bots[0]->Wait(20), 0) << m_bots[0]->Tail();
    for (int s : {1, 2}) ASSERT_EQ(m_bots[s]->Wait(60), 0) << MpLines(s);
    const auto totals = Events(1, "totals");
    ASSERT_EQ(totals.size(), 1u) << MpLines(1);
    EXPECT_EQ(Events(2, "totals"), totals) << MpLines(2);
    for (int s : {1, 2}) {
        EXPECT_EQ(m_bots[s]->Log()["host_player"], 1) << s << "\n" << MpLines(s);
        std::vector<int> over;
        for (const auto& e : Events(s, "take_over")) over.push_back(e["seat"]);
        EXPECT_EQ(over, std::vector<int>{0}) << s << "\n" << MpLines(s);
        EXPECT_TRUE(Events(s, "disconnected").empty()) << s << "\n" << MpLines(s);
        EXPECT_TRUE(Events(s, "problem").empty()) << s << "\n" << m_bots[s]->Tail();
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, LossyCutInHostChangeTest, ::testing::Values("passing", "mid-trick", "hand-end"),
                         MomentName);

}  // namespace
