// StunClient_test.cpp: server names, and the NAT-type test against Debian's stund on loopback with its
// stun-client as the oracle.
#include <gtest/gtest.h>

#include <chrono>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "StunClient.h"
#include "StundServer.h"

namespace {

// Checks the STUN client from server name to verdict. Names are first parsed into an address and
// port, with malformed ones refused; the NAT-type test then runs against a live server, a closed
// port, a local port already in use and a server that stays silent. The verdict has to tell these
// cases apart, and where a test fixes the local port and the run gets through, that port must be
// free again on return.
TEST(StunClientTest, ServerNames) {
    struct Case {
        const char* name;
        char ok;
        EngUInt32 addr;
        EngUInt16 port;
    } cases[] = {
        {"127.0.0.1", 1, 0x7F000001, 3478},
        {"127.0.0.2:34780", 1, 0x7F000002, 34780},
        {"localhost:19302", 1, 0x7F000001, 19302},
        {"", 0, 0, 0},
        {":3478", 0, 0, 0},
        {"127.0.0.1:", 0, 0, 0},
        {"127.0.0.1:0", 0, 0, 0},
        {"127.0.0.1:65536", 0, 0, 0},
        {"127.0.0.1:34x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        StunAddress4 a = {0, 0};
        EXPECT_EQ(StunParseServerName(c.name, &a, STUN_RESOLVE_TIME_LIMIT), c.ok) << c.name;
        // For a refused name only the return value is checked; what the parser leaves in the
        // address is not part of this test.
        if (c.ok) {
            EXPECT_EQ(a.addr, c.addr) << c.name;
            EXPECT_EQ(a.port, c.port) << c.name;
        }
    }
}

TEST(StunClientTest, OpenOnLoopbackAsTheOracleSays) {
    StundServer server;
    ASSERT_TRUE(server.Start()) << "stund could not start (scripts/install-deps installs stun-server)";
    // Two neighbouring ports: local is for our client and local + 1 for the stun program below, so
    // the two runs do not share a port.
    const unsigned local = TestFreePorts(2);
    StunAddress4 at;
    ASSERT_TRUE(StunParseServerName(server.Address().c_str(), &at, 1.0));

    StunAddress4 mapped = {0, 0};
    char preserves = 0, hairpin = 0;
    const StunNatType type = StunNatTypeTest(&at, 1, &preserves, &hairpin, (EngUInt16)local, &mapped, 2.0);
    EXPECT_EQ(type, STUN_TYPE_OPEN);
    EXPECT_EQ(mapped.addr, 0x7F000001u);
    EXPECT_EQ(mapped.port, local);
    EXPECT_EQ(preserves, 1);
    EXPECT_EQ(hairpin, 1);
    // The socket is closed on return: the port is free for the game's host.
    EXPECT_TRUE(UdpPortFree("0.0.0.0", local));

    std::string oracle;
    // Any status from 0 up is accepted, because the verdict is read from the program's output and
    // not from its exit status.
    ASSERT_EQ(RunProgram({FindProgram("stun"), server.Address(), "-p", std::to_string(local + 1)}, 20.0, &oracle) >= 0,
              true);
    EXPECT_NE(oracle.find("Primary: Open"), std::string::npos) << oracle;
}

TEST(StunClientTest, NothingListeningIsBlockedAtOnce) {
    StunAddress4 at = {0x7F000001, (EngUInt16)ClosedUdpPort()};
    // The port starts at 7 as a marker: still 7 after a blocked test, it shows that the result is
    // left untouched when no address was learned.
    StunAddress4 mapped = {0, 7};
    const double start = EngMainGetMonotonicTime();
    EXPECT_EQ(StunNatTypeTest(&at, 0, nullptr, nullptr, 0, &mapped, 2.0), STUN_TYPE_BLOCKED);
    // The port-unreachable answer ends the wait long before the time limit.
    EXPECT_LT(EngMainGetMonotonicTime() - start, 1.0);
    EXPECT_EQ(mapped.addr, 0u);
    EXPECT_EQ(mapped.port, 7);
}

TEST(StunClientTest, TakenPortIsAFailureOfTheClient) {
    StundServer server;
    ASSERT_TRUE(server.Start());
    // Bound to all addresses on a port the kernel picks, so the client cannot bind the same port
    // while this socket is open.
    const int holder = BindUdp("0.0.0.0", 0);
    struct sockaddr_in a = {};
    socklen_t length = sizeof(a);
    getsockname(holder, (struct sockaddr*)&a, &length);
    StunAddress4 at = {0x7F000001, (EngUInt16)server.Port()};
    StunAddress4 mapped = {0, 0};
    // The server is up and would answer, so the verdict must come from the failed local bind,
    // which is reported as a failure and not as a blocked network.
    EXPECT_EQ(StunNatTypeTest(&at, 0, nullptr, nullptr, ntohs(a.sin_port), &mapped, 2.0), STUN_TYPE_FAILURE);
    close(holder);
}

TEST(StunClientTest, QuietServerEndsAtTheTimeLimitWithThePortFree) {
    // A socket that takes the requests and never answers, as a server behind a dropping firewall.
    const int quiet = BindUdp("127.0.0.1", 0);
    struct sockaddr_in a = {};
    socklen_t length = sizeof(a);
    getsockname(quiet, (struct sockaddr*)&a, &length);
    StunAddress4 at = {0x7F000001, ntohs(a.sin_port)};
    const unsigned local = TestFreePorts(2);
    const double start = EngMainGetMonotonicTime();
    EXPECT_EQ(StunNatTypeTest(&at, 0, nullptr, nullptr, (EngUInt16)local, nullptr, 0.5), STUN_TYPE_BLOCKED);
    const double took = EngMainGetMonotonicTime() - start;
    // The limit is 0.5 s. The lower bound shows that the client really kept waiting for an answer,
    // with a little slack for the clock; the upper one, 0.9, is below the 1.0 s that two full
    // waits in a row would take.
    EXPECT_GE(took, 0.45);
    EXPECT_LT(took, 0.9);
    EXPECT_TRUE(UdpPortFree("0.0.0.0", local));
    close(quiet);
}

}  // namespace
