// PortMapping_test.cpp: the port mapping through the real miniupnpc against our fake gateway on loopback, which
// Debian's upnpc checks first: both ports opened, mappings already there, other machines' mappings, no device, and
// the mappings removed at profile unload; a stop while a silent router keeps a question open.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ChildProgram.h"
#include "EngMainClock.h"
#include "FakeGateway.h"
#include "LogCapture.h"
#include "MpSystemGetIp.h"
#include "PortMapping.h"
#include "UPnPObject.h"
#include "WaitFor.h"

namespace {

const char kOurLan[] = "10.0.0.5";
const char kOtherMachine[] = "10.0.0.77";
const char kGameId[] = "DAVAVE-1";

FakeMapping Mapping(unsigned port, const char* protocol, const char* client) {
    FakeMapping m;
    m.external_port = port;
    m.protocol = protocol;
    m.internal_port = port;
    m.internal_client = client;
    m.description = "seeded";
    return m;
}

class PortMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gateway.Start());
        // Discovery asks the fake's daemon socket and searches only on loopback.
        UPnPSetDiscoveryPlaces(m_gateway.DaemonSocket().c_str(), "127.0.0.1");
        MpSystemGetIpClearStores();
        MpSystemGetIpSetStores(nullptr, nullptr, kOurLan);
        ResetLogForTest();
    }
    void TearDown() override {
        PortMappingThreadedExit();
        PortMappingThreadedFinalExit(0);
        UPnPSetDiscoveryPlaces(nullptr, nullptr);
    }

    // Polls as the lobby controller does, within its 6 s, until an answer or the thread gives up; the last answer.
    static char Poll(unsigned port, EngUInt16* external, char* lan) {
        char result = 0;
        const double end = EngMainGetMonotonicTime() + 6.0;
        while (EngMainGetMonotonicTime() < end) {
            result = PortMappingThreadedHasLocalPortBeenOpened2((int)port, external, lan, kGameId, 1);
            if (result != 0 || LogContains("Giving up.")) {
                break;
            }
            usleep(20000);
        }
        return result;
    }

    FakeGateway m_gateway;
};

TEST_F(PortMappingTest, DebiansClientAgreesWithTheFake) {
    const std::string upnpc = FindProgram("upnpc");
    ASSERT_FALSE(upnpc.empty()) << "upnpc missing (scripts/install-deps installs miniupnpc)";
    const std::string url = m_gateway.DescriptionUrl();
    std::string out;
    EXPECT_EQ(RunProgram({upnpc, "-u", url, "-a", kOtherMachine, "40000", "40000", "UDP"}, 20.0, &out), 0) << out;
    FakeMapping m;
    ASSERT_TRUE(m_gateway.Find(40000, "UDP", &m)) << out;
    EXPECT_EQ(m.internal_client, kOtherMachine);
    EXPECT_EQ(RunProgram({upnpc, "-u", url, "-l"}, 20.0, &out), 0);
    EXPECT_NE(out.find(FakeGateway::kExternalAddress), std::string::npos) << out;
    EXPECT_NE(out.find("UDP 40000->10.0.0.77:40000"), std::string::npos) << out;
    EXPECT_EQ(RunProgram({upnpc, "-u", url, "-d", "40000", "UDP"}, 20.0, &out), 0) << out;
    EXPECT_FALSE(m_gateway.Find(40000, "UDP", nullptr)) << out;
}

TEST_F(PortMappingTest, GameAndNextPortOpenedForBothProtocols) {
    const unsigned port = 41000;
    EngUInt16 external = 0;
    char lan[PORT_MAPPING_ADDRESS_SIZE] = "";
    ASSERT_EQ(Poll(port, &external, lan), 1);
    EXPECT_EQ(external, port);
    EXPECT_STREQ(lan, kOurLan);
    ASSERT_EQ(Poll(port + 1, &external, lan), 1);
    EXPECT_EQ(external, port + 1);
    for (unsigned p : {port, port + 1}) {
        for (const char* protocol : {"UDP", "TCP"}) {
            FakeMapping m;
            ASSERT_TRUE(m_gateway.Find(p, protocol, &m)) << p << protocol;
            EXPECT_EQ(m.internal_client, kOurLan);
            EXPECT_EQ(m.internal_port, p);
            EXPECT_EQ(m.description, kGameId);
        }
    }
    // Asked again, the port answers from what the thread found, without the router.
    const size_t actions = m_gateway.Actions().size();
    EXPECT_EQ(PortMappingThreadedHasLocalPortBeenOpened2((int)port + 1, &external, lan, kGameId, 1), 1);
    EXPECT_EQ(m_gateway.Actions().size(), actions);
}

TEST_F(PortMappingTest, MappingsAlreadyThere) {
    struct Case {
        const char* name;
        std::vector<FakeMapping> seeded;
        char opened;
        int adds;
        // What the router holds afterwards for the port: the clients of UDP and TCP ("" none).
        const char* udp_after;
        const char* tcp_after;
    } cases[] = {
        {"both ours", {Mapping(42000, "UDP", kOurLan), Mapping(42000, "TCP", kOurLan)}, 1, 0, kOurLan, kOurLan},
        {"UDP only, ours", {Mapping(42000, "UDP", kOurLan)}, 1, 2, kOurLan, kOurLan},
        {"TCP only, ours", {Mapping(42000, "TCP", kOurLan)}, 1, 2, kOurLan, kOurLan},
        {"both another machine's",
         {Mapping(42000, "UDP", kOtherMachine), Mapping(42000, "TCP", kOtherMachine)},
         0,
         0,
         kOtherMachine,
         kOtherMachine},
        {"UDP only, another machine's", {Mapping(42000, "UDP", kOtherMachine)}, 0, 0, kOtherMachine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLogForTest();
        FakeGateway gateway;
        ASSERT_TRUE(gateway.Start());
        UPnPSetDiscoveryPlaces(gateway.DaemonSocket().c_str(), "127.0.0.1");
        for (const FakeMapping& m : c.seeded) {
            gateway.Seed(m);
        }
        EngUInt16 external = 0;
        EXPECT_EQ(Poll(42000, &external, nullptr), c.opened);
        PortMappingThreadedExit();
        EXPECT_EQ(gateway.CountActions("AddPortMapping"), c.adds);
        FakeMapping m;
        EXPECT_EQ(gateway.Find(42000, "UDP", &m) ? m.internal_client : "", c.udp_after);
        EXPECT_EQ(gateway.Find(42000, "TCP", &m) ? m.internal_client : "", c.tcp_after);
        if (!c.opened) {
            EXPECT_TRUE(LogContains("is mapped to another machine [10.0.0.77]"));
            EXPECT_EQ(gateway.CountActions("DeletePortMapping"), 0);
        }
        PortMappingThreadedFinalExit(0);
    }
}

TEST_F(PortMappingTest, NoDeviceAnswersMinusOneWithinTheWait) {
    m_gateway.SetPresent(false);
    const double start = EngMainGetMonotonicTime();
    EXPECT_EQ(Poll(43000, nullptr, nullptr), -1);
    EXPECT_LT(EngMainGetMonotonicTime() - start, 6.0);
    EXPECT_TRUE(m_gateway.Mappings().empty());
}

// A device daemon that takes discovery's question and never answers. Stopping the thread returns while the
// question is still open, so a slow router never holds the game up; the thread ends on its own once the question
// ends, and its object goes only then (the sanitizers watch the thread's last writes to it).
TEST_F(PortMappingTest, AStopWhileTheRouterIsSilentDoesNotWaitForTheQuestion) {
    const std::string path = ::testing::TempDir() + "silent-router-" + std::to_string(getpid()) + ".sock";
    const int listener = ListenAsSilentGateway(path);
    ASSERT_GE(listener, 0);
    UPnPSetDiscoveryPlaces(path.c_str(), "127.0.0.1");
    EXPECT_EQ(0, PortMappingThreadedHasLocalPortBeenOpened2(47000, nullptr, nullptr, kGameId, 1));
    // The thread's question arrives and waits for its answer.
    pollfd p = {listener, POLLIN, 0};
    ASSERT_EQ(1, poll(&p, 1, 20000)) << "no question from the thread";
    const int question = accept(listener, nullptr, nullptr);
    ASSERT_GE(question, 0);
    p = {question, POLLIN, 0};
    ASSERT_EQ(1, poll(&p, 1, 20000)) << "the question was not sent";
    char buffer[512];
    ASSERT_GT(recv(question, buffer, sizeof(buffer), MSG_DONTWAIT), 0);

    PortMappingThreadedExit();
    // Still asking: the stop did not wait for the question to end.
    errno = 0;
    EXPECT_EQ(-1, recv(question, buffer, sizeof(buffer), MSG_DONTWAIT))
        << "the question ended before the stop returned";
    EXPECT_EQ(EAGAIN, errno);

    // The router goes away; the thread ends and the final exit deletes it.
    close(question);
    close(listener);
    unlink(path.c_str());
    PortMappingThreadedFinalExit(0);
    EXPECT_FALSE(LogContains("did not end"));
}

TEST_F(PortMappingTest, PortsAtOrBelow1023AndEmptyDescriptionsAreRefused) {
    EXPECT_EQ(PortMappingThreadedHasLocalPortBeenOpened2(1023, nullptr, nullptr, kGameId, 0), 0);
    EXPECT_TRUE(LogContains("Invalid port number: 1023"));
    EXPECT_EQ(PortMappingThreadedHasLocalPortBeenOpened2(44000, nullptr, nullptr, "", 0), 0);
    EXPECT_TRUE(LogContains("No description"));
}

TEST_F(PortMappingTest, ClosePortsOnExitRemovesOursOnly) {
    const unsigned port = 45000;
    m_gateway.Seed(Mapping(port + 7, "UDP", kOtherMachine));
    ASSERT_EQ(Poll(port, nullptr, nullptr), 1);
    ASSERT_EQ(Poll(port + 1, nullptr, nullptr), 1);
    ASSERT_EQ(m_gateway.Mappings().size(), 5u);
    // Meanwhile another machine took over the TCP mapping of the second port.
    m_gateway.Reassign(port + 1, "TCP", kOtherMachine);

    // While the thread object lives nothing is removed.
    PortMappingThreadedFinalExit(1);
    EXPECT_TRUE(LogContains("Thread exists."));
    EXPECT_EQ(m_gateway.Mappings().size(), 5u);

    PortMappingThreadedExit();
    PortMappingThreadedFinalExit(1);
    const std::vector<FakeMapping> left = m_gateway.Mappings();
    ASSERT_EQ(left.size(), 2u);
    for (const FakeMapping& m : left) {
        EXPECT_EQ(m.internal_client, kOtherMachine);
    }
}

TEST_F(PortMappingTest, OptionOffKeepsTheMappings) {
    ASSERT_EQ(Poll(45500, nullptr, nullptr), 1);
    PortMappingThreadedExit();
    PortMappingThreadedFinalExit(0);
    EXPECT_EQ(m_gateway.Mappings().size(), 2u);
    EXPECT_EQ(m_gateway.CountActions("DeletePortMapping"), 0);
}

TEST_F(PortMappingTest, RemovalLeavesAnotherMachinesMapping) {
    m_gateway.Seed(Mapping(46000, "UDP", kOtherMachine));
    m_gateway.Seed(Mapping(46000, "TCP", kOurLan));
    EXPECT_TRUE(PortMappingThreadedRemoveMapping(46000, "BOT", 1));
    FakeMapping m;
    EXPECT_TRUE(m_gateway.Find(46000, "UDP", &m));
    EXPECT_FALSE(m_gateway.Find(46000, "TCP", nullptr));
}

}  // namespace
