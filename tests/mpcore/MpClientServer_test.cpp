// The peer transport on real enet hosts on loopback: the server's ten opponents, the client's host search and its
// restart on the injected clock, one event per poll, sends to all, safe destruction, and the packet builder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "MpBase.h"
#include "MpClientServer.h"

namespace {

// The hooked clock's time in seconds. A test moves it by hand and then calls
// EngMainUpdateCurrentTime, so a ten-second wait is crossed without waiting.
double g_now = 0;

// Every object exits on its own thread, servicing its own host, so that each answers the others' disconnections
// instead of every wait running out.
void ExitTogether(const std::vector<MpClientServer*>& all) {
    // The threads are all started before the first join. Joining inside the first loop would bring
    // the serial waits back, because the next object would not be servicing its host yet.
    std::vector<std::thread> threads;
    for (MpClientServer* cs : all) threads.emplace_back([cs] { cs->Exit(); });
    for (auto& t : threads) t.join();
}

class MpClientServerTest : public ::testing::Test {
protected:
    // The time is set before the hook goes in and the current time is refreshed, so each test
    // starts at 50.0 whatever the test before it left in g_now.
    void SetUp() override {
        MpBaseInit(0);
        g_now = 50.0;
        EngMainSetClockHook([]() -> double { return g_now; });
        EngMainUpdateCurrentTime();
        port = TestFreePorts();
    }
    // Without this, later tests in the same process would go on reading the frozen g_now.
    void TearDown() override { EngMainSetClockHook(nullptr); }

    // Polls every object once per round until cond holds (bounded in real time).
    bool Pump(const std::vector<MpClientServer*>& all, const std::function<bool()>& cond, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds returns true
        // without a poll. It may itself call into the objects, as the search tests do.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (MpClientServer* cs : all) {
                MpClientServerMessageInfo info;
                memset(&info, 0, sizeof(info));
                // Received data is dropped here, so a test that cares about a payload needs its
                // own loop. The packet is freed before the next poll, which would otherwise log an
                // error about it.
                if (cs->GetAnyMessages(&info, 1) && info.data) cs->FreeMessage(&info);
            }
        }
        return true;
    }
    int port = 0;
};

TEST_F(MpClientServerTest, ServerTakesTenOpponentsAndIgnoresTheEleventh) {
    MpClientServer server("server", nullptr, 0);
    ASSERT_TRUE(server.CreateServer(1, port));
    std::vector<std::unique_ptr<MpClientServer>> clients;
    std::vector<int> numbers;
    int ignored = 0;
    for (int i = 0; i < 11; i++) {
        clients.emplace_back(new MpClientServer("client", nullptr, 0));
        ASSERT_TRUE(clients.back()->CreateClient());
        ASSERT_TRUE(clients.back()->ClientStartSearchForHost("127.0.0.1", port, 1, nullptr));
        // Each connection is seen alone: one event per poll.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < end) {
            MpClientServerMessageInfo info;
            memset(&info, 0, sizeof(info));
            // A connection shows in two ways: a nonzero return with new_connection set is an
            // opponent who got a slot, while a zero return with the flag set is one who was turned
            // away.
            const char got = server.GetAnyMessages(&info, 1);
            if (got) {
                EXPECT_TRUE(info.new_connection);
                numbers.push_back(info.new_connection_opponent);
                seen = true;
            } else if (info.new_connection) {
                ignored++;
                seen = true;
            }
            // The client has to be polled in the same loop, since its half of the handshake
            // advances only when its own host is serviced.
            clients.back()->GetAnyMessages(&info, 0);
        }
        ASSERT_TRUE(seen) << i;
    }
    // Slots are handed out from 0 in order of connection. The eleventh client adds no number and
    // is counted in ignored instead.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(server.ServerGetNumOpponentsConnected(), 10);
    ASSERT_NE(server.ServerGetOpponentIp(9), nullptr);
    EXPECT_STREQ(server.ServerGetOpponentIp(9), "127.0.0.1");
    EXPECT_EQ(server.ServerGetOpponentIp(10), nullptr);
    std::vector<MpClientServer*> all = {&server};
    // The raw pointers are borrowed. The clients vector keeps ownership and outlives the threads,
    // which are joined inside ExitTogether.
    for (auto& c : clients) all.push_back(c.get());
    ExitTogether(all);
}

TEST_F(MpClientServerTest, SearchRestartsOnlyAfterTenSecondsWithTheDefaultTag) {
    MpClientServer client("client", nullptr, 1);
    ASSERT_TRUE(client.CreateClient());
    // Nothing listens on the port: the search goes on and restarts by itself.
    ASSERT_TRUE(client.ClientStartSearchForHost("127.0.0.1", port, 1, "MY_TAG"));
    // Cleared after the search has begun, so that lines logged by the start itself cannot satisfy
    // the checks below.
    ResetLogForTest();
    // From 50.0 to 60.0 is exactly ten seconds, which is not yet enough. The restart comes at
    // 60.01, so the limit must be exceeded and not just reached.
    g_now += 10.0;
    EngMainUpdateCurrentTime();
    EXPECT_EQ(client.ClientDidSearchFindHost(), 0);
    EXPECT_FALSE(LogContains("Client restarting Search"));
    g_now += 0.01;
    EngMainUpdateCurrentTime();
    EXPECT_EQ(client.ClientDidSearchFindHost(), 0);
    EXPECT_TRUE(LogContains("Client restarting Search"));
    // The search was started with "MY_TAG", yet the restart logs this tag: the caller's tag is not
    // carried over.
    EXPECT_TRUE(LogContains("[MPCS_CLIENT_SEARCH]"));
    // Bad searches leave the running one alone.
    for (auto bad : {std::make_pair(std::string("127.0.0.1"), 2), std::make_pair(std::string(""), 1),
                     std::make_pair(std::string(64, '1'), 1)}) {
        // Refused are a third argument of 2, an empty address and an address of 64 characters.
        EXPECT_FALSE(client.ClientStartSearchForHost(bad.first.c_str(), port, bad.second, nullptr));
    }
    EXPECT_EQ(client.ClientDidSearchFindHost(), 0);
    // A server appears: the search finds it.
    MpClientServer server("server", nullptr, 0);
    ASSERT_TRUE(server.CreateServer(1, port));
    // The clock moves from 60.01 to 70.11, past the limit again, so a search still without an
    // answer restarts now that a server listens. The clock then stands still while Pump runs.
    g_now += 10.1;
    EngMainUpdateCurrentTime();
    client.ClientDidSearchFindHost();
    ASSERT_TRUE(Pump({&server, &client}, [&] { return client.ClientDidSearchFindHost() == 1; }));
    ExitTogether({&server, &client});
}

TEST_F(MpClientServerTest, SendToAllReachesEveryOccupiedSlotAndMessagesCarryTheirSender) {
    MpClientServer server("server", nullptr, 0);
    ASSERT_TRUE(server.CreateServer(1, port));
    MpClientServer a("a", nullptr, 0), b("b", nullptr, 0);
    for (MpClientServer* c : {&a, &b}) {
        ASSERT_TRUE(c->CreateClient());
        ASSERT_TRUE(c->ClientStartSearchForHost("127.0.0.1", port, 1, nullptr));
    }
    // Both ends are awaited, because the server can count a connection before the client has seen
    // it. Sending earlier could miss a client.
    ASSERT_TRUE(Pump({&server, &a, &b}, [&] {
        return server.ServerGetNumOpponentsConnected() == 2 && a.ClientDidSearchFindHost() == 1 &&
               b.ClientDidSearchFindHost() == 1;
    }));
    // Opponent -1 addresses every connected one. The length 6 is five letters and the closing
    // zero, which lets the receiver read the data as a C string.
    EXPECT_TRUE(server.SendGuarenteedMessage(-1, "hello", 6));
    for (MpClientServer* c : {&a, &b}) {
        bool got = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!got && std::chrono::steady_clock::now() < end) {
            MpClientServerMessageInfo info;
            memset(&info, 0, sizeof(info));
            if (c->GetAnyMessages(&info, 1) && info.data) {
                EXPECT_EQ(std::string((const char*)info.data), "hello");
                // On a client the sender is the server, reported as opponent 0.
                EXPECT_EQ(info.opponent, 0);
                c->FreeMessage(&info);
                got = true;
            }
        }
        EXPECT_TRUE(got);
    }
    EXPECT_TRUE(b.SendGuarenteedMessage("from b", 7));
    bool got = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < end) {
        MpClientServerMessageInfo info;
        memset(&info, 0, sizeof(info));
        if (server.GetAnyMessages(&info, 1) && info.data) {
            // The number follows the order of connection: a began its search first and is expected
            // in slot 0, b in slot 1.
            EXPECT_EQ(info.opponent, 1);
            // A packet left unfreed is released by the next poll with an error line.
            ResetLogForTest();
            MpClientServerMessageInfo next;
            memset(&next, 0, sizeof(next));
            // This poll releases the packet that info still points to, so info.data must not be
            // read after it.
            server.GetAnyMessages(&next, 0);
            EXPECT_TRUE(LogContains("Packet was not freed"));
            got = true;
        }
    }
    EXPECT_TRUE(got);
    ExitTogether({&server, &a, &b});
}

// Covers objects that were never created, a client destroyed in the middle of its search, and a
// connected pair.
TEST_F(MpClientServerTest, DestroyIsSafeInEveryState) {
    {
        MpClientServer nothing("n", nullptr, 0);
        nothing.DestroyClient();
        nothing.DestroyServer();
        nothing.Exit();
        nothing.Exit();
    }
    {
        MpClientServer searching("s", nullptr, 0);
        ASSERT_TRUE(searching.CreateClient());
        ASSERT_TRUE(searching.ClientStartSearchForHost("127.0.0.1", port, 1, nullptr));
        searching.DestroyClient();
        EXPECT_FALSE(searching.IsClientCreated());
    }
    {
        MpClientServer server("server", nullptr, 0), client("c", nullptr, 0);
        ASSERT_TRUE(server.CreateServer(1, port));
        ASSERT_TRUE(client.CreateClient());
        ASSERT_TRUE(client.ClientStartSearchForHost("127.0.0.1", port, 1, nullptr));
        ASSERT_TRUE(Pump({&server, &client}, [&] { return client.ClientDidSearchFindHost() == 1; }));
        // The client leaves on its own thread while the server exits on this one, so each host is
        // serviced while the other waits for its answer. The join must come before either object
        // is used again.
        std::thread t([&] { client.DestroyClient(); });
        server.Exit();
        t.join();
        // Both are usable again.
        EXPECT_TRUE(server.CreateServer(1, port));
        EXPECT_TRUE(client.CreateClient());
    }
}

// The host has 64 peers. An expected count of 64 or 65 is accepted, while 63 is refused with a log
// line.
TEST_F(MpClientServerTest, HostDestructionChecksThePeerCount) {
    struct Case {
        EngUInt32 expected;
        bool destroyed;
    } cases[] = {{64, true}, {65, true}, {63, false}};
    for (const Case& c : cases) {
        ENetHost* host = enet_host_create(nullptr, 64, 1, 0, 0);
        ASSERT_NE(host, nullptr);
        ResetLogForTest();
        MpBaseSafelyDestroyHost(host, c.expected);
        EXPECT_EQ(LogContains("Host is not ok"), !c.destroyed) << c.expected;
        // A refused host is still alive and belongs to the test. An accepted one is already gone,
        // and destroying it again would be a double free.
        if (!c.destroyed) enet_host_destroy(host);
    }
    ENetHost* host = enet_host_create(nullptr, 64, 1, 0, 0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(MpBaseDisconnectPeerFromHost(host, &host->peers[0], 0, 10, 0), 0);  // a peer in state 0
    enet_host_destroy(host);
}

TEST_F(MpClientServerTest, PacketBuilderJoinsPrefixAndPayloadInOneBuffer) {
    const EngUInt8 prefix[4] = {98, 71, 10, 0};
    // A null payload with length 10 still reserves the room: 4 + 10 = 14 bytes, of which only the
    // prefix is filled in.
    ENetPacket* p = enet_packet_create_with_n_extra_bytes_at_start(4, prefix, nullptr, 10, ENET_PACKET_FLAG_RELIABLE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->dataLength, 14u);
    EXPECT_EQ(p->flags & ENET_PACKET_FLAG_RELIABLE, (enet_uint32)ENET_PACKET_FLAG_RELIABLE);
    EXPECT_EQ(memcmp(p->data, prefix, 4), 0);
    // No peer has queued the packet, so nothing else will release it and the test destroys it.
    EXPECT_EQ(p->referenceCount, 0u);
    enet_packet_destroy(p);
    const char payload[] = "abc";
    p = enet_packet_create_with_n_extra_bytes_at_start(4, prefix, payload, 3, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memcmp(p->data + 4, "abc", 3), 0);
    enet_packet_destroy(p);
    // With this flag enet uses the caller's memory as it is, which cannot work when prefix and
    // payload must be joined in a new buffer.
    EXPECT_EQ(enet_packet_create_with_n_extra_bytes_at_start(4, prefix, nullptr, 10, ENET_PACKET_FLAG_NO_ALLOCATE), nullptr);
    // A second initialisation only changes the switch.
    ResetLogForTest();
    EXPECT_TRUE(MpBaseInit(1));
    EXPECT_TRUE(LogContains("already initialised"));
    // Sets the switch back to the value SetUp uses.
    MpBaseInit(0);
}

}  // namespace
