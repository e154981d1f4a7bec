// Connection supervision on the injected clock over real enet connections on loopback: pings keep a quiet game
// alive, a vanished seat is missed and given up, a vanished host is missed, reconnected to (one attempt at a time)
// and replaced, the local player's play time-out, and a host without the Internet that gives no seat up.
#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.h"
#include "MpTable.h"

namespace {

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

TEST(MpSupervisionTest, AHostWithoutTheInternetGivesNoSeatUpAndLeavesAfterAMinute) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.seat[0]->control.SetInternetTest([](void*) -> char { return 0; }, nullptr);
    table.Vanish(2);
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.HasNoInternet(); }, 1000));
    EXPECT_FALSE(table.seat[0]->control.IsPlayerDisconnected(2));
    ASSERT_TRUE(table.RunUntil([&] { return table.seat[0]->control.GetLocalLeftState() > 0; }, 2000));
    EXPECT_FALSE(table.seat[0]->control.HasPlayerLeft(2));
    EXPECT_GT(table.seat[0]->timer_resets, 0);
}

}  // namespace
