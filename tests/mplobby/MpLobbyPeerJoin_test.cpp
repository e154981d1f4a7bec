// A join notice (PEER_JOIN_V6) from a scripted lobby server: the client's forward bursts go only to addresses and
// ports that the players list gives the sender, at most one burst per 0.1 s, so a hostile server cannot aim
// them at anyone else.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "FreePorts.h"
#include "HttpTestServer.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "MpLobbyGamesWire.h"
#include "MpLobbyScriptedServer.h"
#include "TempHome.h"

namespace {

// A UDP socket on 127.0.0.1 that counts the lobby forwards (10 bytes, number 93) reaching it.
class Listener {
public:
    Listener() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a;
        memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof(a);
        bind(m_fd, (sockaddr*)&a, sizeof(a));
        getsockname(m_fd, (sockaddr*)&a, &n);
        m_port = ntohs(a.sin_port);
        fcntl(m_fd, F_SETFL, O_NONBLOCK);
    }
    ~Listener() { close(m_fd); }
    uint16_t Port() const { return m_port; }
    int Forwards() {
        uint8_t b[64];
        ssize_t n;
        while ((n = recv(m_fd, b, sizeof(b), 0)) >= 0) m_count += n == MPL_JOIN_FORWARD_SIZE && b[0] == MPL_JOIN_FORWARD_V6;
        return m_count;
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    int m_count = 0;
};

Bytes PeerJoin(uint16_t table, uint16_t user, uint16_t port) {
    MpLobbyPeerJoin m;
    memset(&m, 0, sizeof(m));
    m.table_id = table;
    m.user_id = user;
    strcpy(m.lan_ip, "127.0.0.1");
    strcpy(m.net_ip, "127.0.0.1");
    m.game_port = m.net_port = port;
    Bytes out(MPL_PEER_JOIN_SIZE);
    MpLobbyPeerJoinEncode(&m, out.data());
    return out;
}

TEST(MpLobbyPeerJoinTest, ForwardsGoOnlyToTheSendersListedAddressAndAreRateLimited) {
    TempHome home;
    ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
    const std::string dir = MakeTempDir("peerjoin");
    const int port = TestFreePorts();
    MpLobbyTestSetAddresses("127.0.0.1", "", "");
    ASSERT_TRUE(MpLobbyTestLoadSettings(dir, port, "127.0.0.1", UnusedLoopbackUrl("")));
    Listener listed, elsewhere;
    const uint16_t uid = 61, eve_table = 5, eve_user = 55;
    ScriptedServer server(port, [&](const Bytes& m) -> std::vector<Bytes> {
        if (m[0] == MPL_INIT_REQUEST) return {InitResponse(uid)};
        if (m[0] == MPL_LOGIN_V6) return {Head(MPL_LOGIN_ACCEPTED, 9, uid)};
        if (m[0] == MPL_LIST_V6) {
            MpLobbyPlayerEntry e;
            memset(&e, 0, sizeof(e));
            e.table_id = eve_table;
            e.user_id = eve_user;
            strcpy(e.name, "Eve");
            strcpy(e.country, "GB");
            strcpy(e.lan_ip, "127.0.0.1");
            strcpy(e.net_ip, "127.0.0.1");
            e.game_port = e.net_port = listed.Port();
            Bytes out(MPL_LIST_RESPONSE_HEAD + MPL_PLAYER_ENTRY_SIZE);
            MpLobbyListResponseHeadEncode(1, out.data());
            MpLobbyPlayerEntryEncode(0, &e, out.data() + MPL_LIST_RESPONSE_HEAD);
            return {out};
        }
        return {};
    });
    MpLobbyDriverOptions o;
    o.name = "Pat";
    o.user_id = uid;
    o.port = (EngUInt16)TestFreePorts();
    o.answer_wait_ms = 2000;
    MpLobbyDriver d(o);
    d.Start();
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return d.LoginResult() == 1; }, 10));
    ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] {
        std::vector<MpSystemPlayerList> list;
        d.Client()->CopyPlayersList(&list);
        return !list.empty();
    }, 5));

    struct Case {
        const char* what;
        Listener* target;
        bool reached;
    } cases[] = {{"an address the list does not give", &elsewhere, false}, {"the listed address", &listed, true}};
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 25; i++) {
            server.Push(PeerJoin(eve_table, eve_user, c.target->Port()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // A forward to the listed address may still be on its way on a busy machine.
        if (c.reached) MpLobbyDriver::WaitUntil([&] { return c.target->Forwards() > 0; }, 10);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int got = c.target->Forwards();
        EXPECT_EQ(got > 0, c.reached) << c.what;
        // Two listed destinations per burst (the LAN and the net address share the port), one burst per 0.1 s.
        EXPECT_LE(got, 2 * (int)(seconds / 0.1 + 2)) << c.what;
    }
    EXPECT_EQ(elsewhere.Forwards(), 0);
    d.Stop();
    RemoveTree(dir);
}

}  // namespace
