// Connection supervision on the injected clock over real enet connections on loopback: pings keep a quiet game
// alive, a vanished seat is missed and given up, a vanished host is missed, reconnected to (one attempt at a time)
// and replaced, the local player's play time-out; a host without the Internet that gives no seat up, one that still
// hears a player and so is online, the Internet test's answer awaited over frames; two seats gone at once, a new host
// that waits quietly, a player that reaches no other seat and leaves, a seat told it has left when it comes back,
// and a failed take-over tried once.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameServerMessages.h"
#include "LogCapture.h"
#include "MpTable.h"

namespace {

// The game's own handlers, as the table registers them: every game message taken, every game message named.
char TakeGameMessage(char, MpPgMessageType, const MpPgMessageInfo*, void*) { return 1; }
const char* NameGameMessage(EngUInt8 id, void*) { return GameServer_GetMessageID(id); }

// How many of the log's messages hold the text.
long CountLogged(const std::vector<std::string>& logged, const std::string& text) {
    return std::count_if(logged.begin(), logged.end(),
                         [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

TEST(MpSupervisionTest, PingsKeepAQuietGameConnected) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    // Two minutes without a game message: only the pings and their answers travel.
    table.RunUntil([] { return false; }, 2400);
    for (auto& s : table.seat) {
        EXPECT_FALSE(s->control.HasAPlayerLeft());
        EXPECT_FALSE(s->control.IsLocalDisconnected());
        EXPECT_FALSE(s->control.ArePlayersDisconnected());
        EXPECT_EQ(s->control.GetMissedPings(), 0);
        EXPECT_FALSE(s->disconnected);
    }
}

TEST(MpSupervisionTest, AVanishedSeatIsMissedThenGivenUp) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    const double start = MpTable::s_now;
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.IsPlayerDisconnected(2); }, 1000));
    EXPECT_GE(MpTable::s_now - start, 20.0);
    EXPECT_TRUE(table.RunUntil([&] { return MpTable::ChatHas(*table.seat[1], "Trying to connect to P2..."); }, 20));
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->take_overs && table.seat[1]->take_overs; }, 2000));
    EXPECT_LT(MpTable::s_now - start, 70.0);
    for (int s : {0, 1}) {
        EXPECT_TRUE(table.seat[s]->control.HasPlayerLeft(2));
        EXPECT_EQ(table.seat[s]->take_overs, 1) << s;
        EXPECT_EQ(table.seat[s]->control.GetHostPlayer(), 0) << s;
    }
}

TEST(MpSupervisionTest, AKilledHostIsMissedReconnectedToAndReplacedBySeatOne) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    const double start = MpTable::s_now;
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[2]->control.IsLocalDisconnected(); }, 1000));
    EXPECT_GE(MpTable::s_now - start, 20.0);
    ResetLogForTest();
    ASSERT_TRUE(table.RunUntil([&] {
        return table.seat[1]->control.IsHost() && table.seat[2]->control.GetHostPlayer() == 1 &&
               !table.seat[2]->control.IsLocalDisconnected() && table.seat[1]->take_overs && table.seat[2]->take_overs;
    }, 4000));
    EXPECT_TRUE(LogContains("MPPG> Local player trying to reconnect."));
    EXPECT_TRUE(LogContains("MPPG> Giving up trying to reconnect local player."));
    // Given up after a minute of reconnecting in play, counted from the first missed deadline.
    EXPECT_GE(MpTable::s_now - start, 80.0);
    for (int s : {1, 2}) {
        EXPECT_TRUE(table.seat[s]->control.HasPlayerLeft(0)) << s;
        EXPECT_EQ(table.seat[s]->take_overs, 1) << s;
    }
    // The new host keeps the game: quiet for a while, nobody else is lost.
    table.RunUntil([] { return false; }, 800);
    EXPECT_FALSE(table.seat[1]->control.HasPlayerLeft(2));
    EXPECT_FALSE(table.seat[2]->control.IsLocalDisconnected());
}

TEST(MpSupervisionTest, APlayerWhoLostTheHostKeepsOneConnectionAttemptInFlight) {
    // A new attempt every 4 s, while enet would keep an unanswered one going for up to 30 s: were they all kept, the
    // host could take the seat's connection to be one the player has given up.
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[2]->control.IsLocalDisconnected(); }, 1000));
    int most = 0;
    table.RunUntil([&] {
        const ENetHost* host = MpPgTestAccess::Host(&table.seat[2]->control);
        int pending = 0;
        for (size_t i = 0; host && i < host->peerCount; i++) {
            const ENetPeerState state = host->peers[i].state;
            pending += state >= ENET_PEER_STATE_CONNECTING && state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
        }
        most = std::max(most, pending);
        return false;
    }, 600);
    EXPECT_TRUE(table.seat[2]->control.IsLocalDisconnected());
    EXPECT_EQ(most, 1);
}

TEST(MpSupervisionTest, ALocalPlayerWhoDoesNotPlayFor20SecondsLeaves) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.seat[1]->timed_out = true;
    const double start = MpTable::s_now;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.GetPlayWarning() == 2; }, 100));
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.GetLocalLeftState() > 0; }, 1000));
    EXPECT_GE(MpTable::s_now - start, 20.0);
    EXPECT_LT(MpTable::s_now - start, 25.0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[2]->control.HasPlayerLeft(1); }, 200));
    EXPECT_TRUE(table.seat[0]->control.HasPlayerLeft(1));
    // A player who plays again in time keeps the seat.
    table.seat[2]->timed_out = true;
    table.RunUntil([] { return false; }, 200);
    table.seat[2]->timed_out = false;
    table.RunUntil([] { return false; }, 400);
    EXPECT_FALSE(table.seat[0]->control.HasPlayerLeft(2));
    EXPECT_EQ(table.seat[2]->control.GetPlayWarning(), 0);
}

TEST(MpSupervisionTest, APlayerWhoLostTheHostFor30SecondsIsNotTimedOutAndPlaysOnAfterReconnecting) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    // The host stands still (its machine stops answering): seat 1 misses its deadline and starts reconnecting.
    table.gone[0] = true;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.IsLocalDisconnected(); }, 1000));
    EXPECT_FALSE(table.seat[1]->control.CanGameProcessInput());
    // It is seat 1's turn all along: the play time-out must not count while the host is lost.
    table.seat[1]->timed_out = true;
    const int resets = table.seat[1]->timer_resets;
    table.RunUntil([] { return false; }, 600);
    EXPECT_EQ(table.seat[1]->control.GetLocalLeftState(), 0);
    EXPECT_EQ(table.seat[1]->control.GetPlayWarning(), 0);
    EXPECT_GT(table.seat[1]->timer_resets, resets);
    // The host is back: seat 1 reconnects, may play again, and plays before its time-out runs out.
    table.gone[0] = false;
    ASSERT_TRUE(table.RunUntil([&] {
        return !table.seat[1]->control.IsLocalDisconnected() && !table.seat[0]->control.ArePlayersDisconnected() &&
               table.seat[1]->control.CanGameProcessInput();
    }, 2000));
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.GetPlayWarning() > 0; }, 100));
    table.seat[1]->timed_out = false;
    table.RunUntil([] { return false; }, 400);
    for (int s : {0, 1, 2}) {
        EXPECT_FALSE(table.seat[s]->control.HasAPlayerLeft()) << s;
        EXPECT_EQ(table.seat[s]->control.GetLocalLeftState(), 0) << s;
    }
}

TEST(MpSupervisionTest, AHostThatHearsNoneOfItsPlayersAndHasNoInternetGivesNoSeatUpAndLeavesAfterAMinute) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.seat[0]->control.SetInternetTest([](void*) -> int { return 0; }, nullptr);
    table.Vanish(1);
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.HasNoInternet(); }, 1000));
    EXPECT_FALSE(table.seat[0]->control.IsPlayerDisconnected(1));
    EXPECT_FALSE(table.seat[0]->control.IsPlayerDisconnected(2));
    // The game may take no input while this machine is offline, as while a connection is lost.
    EXPECT_FALSE(table.seat[0]->control.CanGameProcessInput());
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.GetLocalLeftState() > 0; }, 2000));
    EXPECT_FALSE(table.seat[0]->control.HasPlayerLeft(1));
    EXPECT_FALSE(table.seat[0]->control.HasPlayerLeft(2));
    EXPECT_GT(table.seat[0]->timer_resets, 0);
}

TEST(MpSupervisionTest, AHostThatStillHearsAPlayerIsOnlineWhateverItsTestSaysAndGivesTheLostSeatUp) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    int asked = 0;
    table.seat[0]->control.SetInternetTest([](void* n) -> int { return ++*(int*)n, 0; }, &asked);
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.IsPlayerDisconnected(2); }, 1000));
    EXPECT_FALSE(table.seat[0]->control.HasNoInternet());
    // Seat 1 answers its pings: the test page is not asked at all.
    EXPECT_EQ(0, asked);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->take_overs && table.seat[1]->take_overs; }, 2000));
    table.RunUntil([] { return false; }, 400);
    for (int s : {0, 1}) {
        EXPECT_TRUE(table.seat[s]->control.HasPlayerLeft(2)) << s;
        EXPECT_EQ(table.seat[s]->control.GetLocalLeftState(), 0) << s;
        EXPECT_EQ(table.seat[s]->control.GetHostPlayer(), 0) << s;
    }
}

TEST(MpSupervisionTest, ALostSeatWaitsForTheInternetTestsAnswerWhileTheFramesGoOn) {
    // The test's page has not answered yet: nothing is decided, and the frames go on asking.
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    struct Page {
        int answer = MPPG_INTERNET_ASKED;
        int asked = 0;
    } page;
    table.seat[0]->control.SetInternetTest(
        [](void* p) -> int {
            ((Page*)p)->asked++;
            return ((Page*)p)->answer;
        },
        &page);
    table.Vanish(1);
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return page.asked > 0; }, 1000));
    table.RunUntil([] { return false; }, 100);
    EXPECT_GT(page.asked, 50);
    EXPECT_FALSE(table.seat[0]->control.HasNoInternet());
    EXPECT_FALSE(table.seat[0]->control.ArePlayersDisconnected());
    EXPECT_FALSE(table.seat[0]->control.CanGameProcessInput());
    // The answer comes: this machine is the one offline.
    page.answer = 0;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.HasNoInternet(); }, 10));
    EXPECT_FALSE(table.seat[0]->control.ArePlayersDisconnected());
}

TEST(MpSupervisionTest, APlayersMachineThatLostTheHostWaitsForItsTestsAnswerThenReconnects) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    int answer = MPPG_INTERNET_ASKED;
    table.seat[1]->control.SetInternetTest([](void* a) -> int { return *(int*)a; }, &answer);
    table.gone[0] = true;
    ASSERT_TRUE(table.RunUntil([&] { return !table.seat[1]->control.CanGameProcessInput(); }, 1000));
    table.RunUntil([] { return false; }, 100);
    EXPECT_FALSE(table.seat[1]->control.IsLocalDisconnected());
    EXPECT_FALSE(table.seat[1]->control.HasNoInternet());
    answer = 1;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.IsLocalDisconnected(); }, 10));
    table.gone[0] = false;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.CanGameProcessInput(); }, 1000));
}

TEST(MpSupervisionTest, TheHostQuittingWhileASeatIsLostHasBothSeatsTakenOverOldestFirst) {
    // Seat 2's machine stands still; then the host quits. Seat 1 hosts, waits for seat 2, gives it up and takes
    // over both seats, the old host's first: neither leave drops the other.
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.gone[2] = true;
    table.RunUntil([] { return false; }, 40);
    table.seat[0]->control.LocalPlayerLeft(MPPG_LEFT_QUIT);
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.IsHost(); }, 200));
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->take_overs >= 2; }, 3000));
    const auto over = [&](int s) {
        std::vector<int> seats;
        for (const auto& e : table.seat[s]->events) {
            if (e["event"] == "take_over") seats.push_back(e["value"]["seat"]);
        }
        return seats;
    };
    EXPECT_EQ(over(1), (std::vector<int>{0, 2}));
    EXPECT_EQ(table.seat[1]->control.GetLocalLeftState(), 0);
}

TEST(MpSupervisionTest, ANewHostWaitingForALostSeatSaysSoOnceAndNamesItsMessages) {
    // As above, with the game's message handlers at seat 1: while it waits a minute for seat 2, the log gets a few
    // lines, not several a second, and the control's own messages go by their names.
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.seat[1]->control.SetupUserMessageCallbacks(&TakeGameMessage, &NameGameMessage, nullptr);
    table.gone[2] = true;
    table.RunUntil([] { return false; }, 40);
    table.seat[0]->control.LocalPlayerLeft(MPPG_LEFT_QUIT);
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.IsHost(); }, 200));
    ResetLogForTest();
    const double start = MpTable::s_now;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->control.HasPlayerLeft(2); }, 3000));
    EXPECT_LE(MpTable::s_now - start, 61.0);
    const auto logged = LoggedMessages();
    EXPECT_LE(logged.size(), 12u) << ::testing::PrintToString(logged);
    EXPECT_EQ(0, CountLogged(logged, "Unknown msg")) << ::testing::PrintToString(logged);
    EXPECT_EQ(1, CountLogged(logged, "ExtTakeOver(0) > Clients are disconnected still.")) << ::testing::PrintToString(logged);
}

TEST(MpSupervisionTest, APlayerWhoGaveTheHostUpAndReachesNoOtherSeatLeavesInsteadOfHostingAlone) {
    // Two people: the host's machine vanishes. After the minute of reconnecting the player's machine would host a
    // game of its own against the computer; it has reached no other seat at all, so it is the one cut off as far
    // as it can tell, and leaves as a seat given up does.
    MpTable table(2);
    ASSERT_TRUE(table.StartAll());
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[1]->disconnected; }, 4000));
    nlohmann::json told;
    for (const auto& e : table.seat[1]->events) {
        if (e["event"] == "disconnected") told = e["value"];
    }
    EXPECT_EQ(told["reason"], (int)MPPG_LEFT_DISCONNECTED);
    EXPECT_EQ(told["text"], "You got disconnected from the game.");
    EXPECT_EQ(table.seat[1]->take_overs, 0);
}

TEST(MpSupervisionTest, ASeatGivenUpWhileAwayIsToldItHasLeftWhenItComesBack) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.gone[2] = true;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.HasPlayerLeft(2); }, 3000));
    table.gone[2] = false;
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[2]->disconnected; }, 1000));
    nlohmann::json told;
    for (const auto& e : table.seat[2]->events) {
        if (e["event"] == "disconnected") told = e["value"];
    }
    EXPECT_EQ(told["reason"], (int)MPPG_LEFT_DISCONNECTED);
    EXPECT_EQ(told["text"], "You got disconnected from the game.");
    table.RunUntil([] { return false; }, 400);
    // It stays out: it never moves the game to another host.
    EXPECT_EQ(table.seat[2]->control.GetHostPlayer(), 0);
    EXPECT_FALSE(table.seat[2]->control.HasPlayerLeft(0));
    EXPECT_FALSE(table.seat[1]->control.HasPlayerLeft(0));
}

TEST(MpSupervisionTest, AFailedTakeOverEndsTheLocalGameOnceAndIsNotTriedAgain) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    int tries = 0;
    table.seat[0]->on_take_over = [&](char, MpPgPlayerLeftReason) -> char { return ++tries, 0; };
    ResetLogForTest();
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.GetLocalLeftState() > 0; }, 3000));
    table.RunUntil([] { return false; }, 400);
    EXPECT_EQ(1, tries);
    const auto logged = LoggedMessages();
    EXPECT_EQ(1, CountLogged(logged, "could not be taken over"));
    EXPECT_LE(CountLogged(logged, "Ignoring local player left"), 1);
}

}  // namespace
