// MpSystemStun_test.cpp: the login's STUN lookup against stund on loopback: results, the secondary server, the
// two-lookups rule, STUN turned off, and the game port free again within the worker's time.
#include <gtest/gtest.h>

#include <string>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "MpSystemStun.h"
#include "StundServer.h"

namespace {

// Runs the login's STUN lookup end to end against real UDP sockets on loopback. Each test names a
// primary and a secondary server through the settings, picks a free game port, calls the login
// lookup, and then reads the outcome from the stored address, the lookup counter or the log. Those
// three and the settings outlive a single test, so the fixture clears the lookup state and the log
// before each test and the settings after it.
class MpSystemStunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A found address is kept for the rest of the run and the tests compare the lookup counter
        // with absolute numbers, so state left by an earlier test would change the results.
        MpSystemStunReset();
        MpSystemSetStunDebugOn(1);
        ResetLogForTest();
    }
    void TearDown() override { EngSettingsReset(); }

    static int Count(const std::string& line) {
        int n = 0;
        for (const std::string& m : LoggedMessages()) {
            // Adds 1 for a message that contains the text, however often it occurs there, so the
            // result counts messages and not occurrences.
            n += m.find(line) != std::string::npos;
        }
        return n;
    }
};

TEST_F(MpSystemStunTest, PrimaryAnswersOpen) {
    StundServer server;
    ASSERT_TRUE(server.Start());
    // The secondary is a port where nothing listens, so a good result can only have come from the
    // primary.
    ASSERT_TRUE(UseStunServers(server.Address(), "127.0.0.1:" + std::to_string(ClosedUdpPort())));
    const unsigned game_port = TestFreePorts(2);

    EXPECT_TRUE(MpSystemStunLookupAtLogin((EngUInt16)game_port));
    char address[MP_STUN_ADDRESS_SIZE];
    EngUInt16 port = 0;
    EXPECT_TRUE(MpSystemGetStunAddress(address, &port));
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, game_port);
    EXPECT_TRUE(LogContains("STUN> Open"));
    EXPECT_TRUE(LogContains("MPS> Got STUN address:  127.0.0.1:" + std::to_string(game_port)));

    // Found once, never asked again in the run.
    EXPECT_TRUE(MpSystemStunLookupAtLogin((EngUInt16)game_port));
    // The second login returned true from the kept result: the counter and the number of log lines
    // both stay at 1.
    EXPECT_EQ(MpSystemGetStunLookupsMade(), 1);
    EXPECT_EQ(Count("MPS> Going to get STUN address"), 1);
}

TEST_F(MpSystemStunTest, SecondaryAnswersWhenPrimaryIsDown) {
    StundServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(UseStunServers("127.0.0.1:" + std::to_string(ClosedUdpPort()), server.Address()));
    const unsigned game_port = TestFreePorts(2);
    EXPECT_TRUE(MpSystemStunLookupAtLogin((EngUInt16)game_port));
    char address[MP_STUN_ADDRESS_SIZE];
    EngUInt16 port = 0;
    EXPECT_TRUE(MpSystemGetStunAddress(address, &port));
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, game_port);
    // This line comes from the failed try at the primary, which shows that one login call went
    // through both servers in order.
    EXPECT_TRUE(LogContains("STUN> Blocked or could not reach STUN server"));
}

TEST_F(MpSystemStunTest, BothDownGivesNothingAndOnlyOneRetry) {
    ASSERT_TRUE(UseStunServers("127.0.0.1:" + std::to_string(ClosedUdpPort()),
                               "127.0.0.1:" + std::to_string(ClosedUdpPort())));
    const unsigned game_port = TestFreePorts(2);
    // The first login makes lookup 1, the second makes the one retry, and the third makes none, so
    // the counter stays at 2 while the call still returns false.
    const int expected_lookups[] = {1, 2, 2};
    for (int login = 0; login < 3; login++) {
        EXPECT_FALSE(MpSystemStunLookupAtLogin((EngUInt16)game_port)) << "login " << login;
        EXPECT_EQ(MpSystemGetStunLookupsMade(), expected_lookups[login]) << "login " << login;
        char address[MP_STUN_ADDRESS_SIZE];
        // Starts at a value that is neither a real result nor 0, so the check below proves that
        // the getter clears the port itself when there is no address.
        EngUInt16 port = 99;
        EXPECT_FALSE(MpSystemGetStunAddress(address, &port));
        EXPECT_STREQ(address, "");
        EXPECT_EQ(port, 0);
    }
    EXPECT_EQ(Count("MPS> Going to get STUN address"), 2);
    EXPECT_EQ(Count("MPS> Could not get STUN address."), 2);
}

TEST_F(MpSystemStunTest, TurnedOffMakesNoLookup) {
    StundServer server;
    ASSERT_TRUE(server.Start());
    // Both names point at a live server, so a lookup that ran in spite of the switch would succeed
    // and be noticed.
    ASSERT_TRUE(UseStunServers(server.Address(), server.Address()));
    MpSystemUseStun(0, 1);
    EXPECT_TRUE(LogContains("MPS> Not using STUN."));
    EXPECT_FALSE(MpSystemStunLookupAtLogin((EngUInt16)TestFreePorts(2)));
    EXPECT_EQ(MpSystemGetStunLookupsMade(), 0);
    char address[MP_STUN_ADDRESS_SIZE];
    EngUInt16 port = 1;
    MpSystemGetStunAddress(address, &port);
    EXPECT_STREQ(address, "");
    EXPECT_EQ(port, 0);
}

TEST_F(MpSystemStunTest, QuietServersReleaseTheGamePortWithinTheWorkersTime) {
    // Two servers that take every request and never answer: the longest a lookup can take.
    const int quiet1 = BindUdp("127.0.0.1", 0);
    const int quiet2 = BindUdp("127.0.0.1", 0);
    struct sockaddr_in a1 = {}, a2 = {};
    socklen_t length = sizeof(a1);
    getsockname(quiet1, (struct sockaddr*)&a1, &length);
    // getsockname overwrites the length with the size it used, so it is set again before the
    // second call.
    length = sizeof(a2);
    getsockname(quiet2, (struct sockaddr*)&a2, &length);
    ASSERT_TRUE(UseStunServers("127.0.0.1:" + std::to_string(ntohs(a1.sin_port)),
                               "127.0.0.1:" + std::to_string(ntohs(a2.sin_port))));
    const unsigned game_port = TestFreePorts(2);
    const double start = EngMainGetMonotonicTime();
    EXPECT_FALSE(MpSystemStunLookupAtLogin((EngUInt16)game_port));
    const double took = EngMainGetMonotonicTime() - start;
    // Both silent servers have to be waited out inside this one limit, so the time limits of the
    // two tries must add up to less than the worker's.
    EXPECT_LT(took, MP_STUN_WORKER_TIMEOUT);
    EXPECT_FALSE(LogContains("Timeout => Leaving thread running")) << "the worker outlived its time-out";
    // The game's enet host binds the port right after.
    EXPECT_TRUE(UdpPortFree("0.0.0.0", game_port));
    // The silent sockets stay open until here: closed earlier, they would turn the requests into
    // port-unreachable errors and the lookup would end without the long wait.
    close(quiet1);
    close(quiet2);
}

}  // namespace
