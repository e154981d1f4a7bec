// StunTestOrder_test.cpp: the NAT-type test against a scripted server on loopback that answers late, claims a NAT
// and tells when test I(2) reached its other address: slow answers are still taken, and test I(2) never
// races test II.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "StunClient.h"
#include "StundServer.h"

namespace {

// How the scripted server behaves. A mapped offset other than 0 reports the sender's port moved by it, as a
// NAT would; the other address (at the primary port) reports the port moved by again_offset.
struct Script {
    int mapped_offset;
    double change_both_delay;  // the answer to test II after this many seconds; < 0: never
    bool answer_change_port;
    int again_offset;
};

class ScriptedServer {
public:
    explicit ScriptedServer(const Script& script) : m_script(script) {}
    ~ScriptedServer() { Stop(); }

    bool Start() {
        m_port = TestFreePorts(2);
        const char* hosts[2] = {"127.0.0.1", "127.0.0.2"};
        for (int i = 0; i < 4; i++) {
            m_fd[i] = BindUdp(hosts[i / 2], m_port + i % 2);
            if (m_fd[i] < 0) {
                return false;
            }
        }
        m_thread = std::thread([this] { Serve(); });
        return true;
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (int& fd : m_fd) {
            if (fd >= 0) {
                close(fd);
            }
            fd = -1;
        }
    }
    StunAddress4 Primary() const { return {0x7F000001, (EngUInt16)m_port}; }
    // Seconds from the first request to the first one at the other address; < 0 when none came.
    double AgainAfter() const { return m_again_at < 0 ? -1.0 : m_again_at - m_first_at; }

private:
    struct Pending {
        double due;
        int fd;
        struct sockaddr_in to;
        std::vector<EngUInt8> bytes;
    };

    static void PutAddress(std::vector<EngUInt8>* out, EngUInt16 type, EngUInt32 addr, EngUInt16 port) {
        const EngUInt8 attr[12] = {(EngUInt8)(type >> 8), (EngUInt8)type, 0, 8, 0, STUN_FAMILY_IPV4,
                                   (EngUInt8)(port >> 8), (EngUInt8)port, (EngUInt8)(addr >> 24),
                                   (EngUInt8)(addr >> 16), (EngUInt8)(addr >> 8), (EngUInt8)addr};
        out->insert(out->end(), attr, attr + sizeof(attr));
    }

    void Serve() {
        std::vector<Pending> pending;
        while (!m_stop) {
            struct pollfd pfd[4];
            for (int i = 0; i < 4; i++) {
                pfd[i] = {m_fd[i], POLLIN, 0};
            }
            poll(pfd, 4, 2);
            const double now = EngMainGetMonotonicTime();
            for (int i = 0; i < 4; i++) {
                if (pfd[i].revents & POLLIN) {
                    Take(i, now, &pending);
                }
            }
            for (size_t i = 0; i < pending.size();) {
                if (now >= pending[i].due) {
                    sendto(pending[i].fd, pending[i].bytes.data(), pending[i].bytes.size(), 0,
                           (struct sockaddr*)&pending[i].to, sizeof(pending[i].to));
                    pending.erase(pending.begin() + (long)i);
                } else {
                    i++;
                }
            }
        }
    }

    void Take(int at, double now, std::vector<Pending>* pending) {
        EngUInt8 data[1500];
        struct sockaddr_in from = {};
        socklen_t length = sizeof(from);
        const ssize_t got = recvfrom(m_fd[at], data, sizeof(data), 0, (struct sockaddr*)&from, &length);
        StunMessage request;
        if (got <= 0 || !StunParseMessage(data, (size_t)got, &request, nullptr) ||
            request.header.type != STUN_BINDING_REQUEST) {
            return;
        }
        if (m_first_at < 0) {
            m_first_at = now;
        }
        const EngUInt32 change = request.has_change_request ? request.change_request : 0;
        const bool again = at == 2;
        if (again && m_again_at < 0) {
            m_again_at = now;
        }
        double delay = 0.0;
        if ((change & STUN_CHANGE_IP) != 0) {
            delay = m_script.change_both_delay;
        } else if ((change & STUN_CHANGE_PORT) != 0 && !m_script.answer_change_port) {
            delay = -1.0;
        }
        if (delay < 0) {
            return;
        }
        // The answer leaves from the socket the change flags ask for.
        const int ip_bit = (at >> 1) ^ ((change & STUN_CHANGE_IP) ? 1 : 0);
        const int port_bit = (at & 1) ^ ((change & STUN_CHANGE_PORT) ? 1 : 0);
        const int from_fd = ip_bit * 2 + port_bit;
        StunHeader header = request.header;
        header.type = STUN_BINDING_RESPONSE;
        header.length = 24;
        std::vector<EngUInt8> bytes(STUN_HEADER_SIZE);
        StunHeaderWrite(&header, bytes.data(), bytes.size());
        const int offset = again ? m_script.again_offset : m_script.mapped_offset;
        PutAddress(&bytes, STUN_ATTR_MAPPED_ADDRESS, ntohl(from.sin_addr.s_addr),
                   (EngUInt16)(ntohs(from.sin_port) + offset));
        PutAddress(&bytes, STUN_ATTR_CHANGED_ADDRESS, 0x7F000002, (EngUInt16)(m_port + 1));
        pending->push_back({now + delay, m_fd[from_fd], from, bytes});
    }

    Script m_script;
    unsigned m_port = 0;
    int m_fd[4] = {-1, -1, -1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_first_at{-1.0};
    std::atomic<double> m_again_at{-1.0};
};

TEST(StunTestOrderTest, LateAnswersCountAndTestI2NeverRacesTestII) {
    const double limit = 1.0;
    struct Case {
        const char* what;
        Script script;
        StunNatType type;
        bool again_sent;
    } cases[] = {
        // Test II answered 50 ms late: a request to the changed address would have opened the way for it.
        {"open host, slow change answer", {0, 0.05, true, 0}, STUN_TYPE_OPEN, false},
        {"full cone, slow change answer", {5, 0.05, true, 5}, STUN_TYPE_INDEPENDENT_FILTER, false},
        {"symmetric NAT", {5, -1.0, false, 9}, STUN_TYPE_DEPENDENT_MAPPING, true},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.script);
        ASSERT_TRUE(server.Start()) << c.what;
        const StunAddress4 at = server.Primary();
        StunAddress4 mapped = {0, 0};
        const StunNatType type = StunNatTypeTest(&at, 1, nullptr, nullptr, 0, &mapped, limit);
        server.Stop();
        EXPECT_EQ(type, c.type) << c.what;
        EXPECT_EQ(mapped.addr, 0x7F000001u) << c.what;
        if (c.again_sent) {
            // Test II had its share of the time to itself first.
            EXPECT_GE(server.AgainAfter(), 0.35) << c.what;
        } else {
            EXPECT_LT(server.AgainAfter(), 0.0) << c.what << ": test I(2) went out";
        }
    }
}

}  // namespace
