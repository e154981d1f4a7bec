// StundServer.h: Debian's stund on loopback (127.0.0.1 and 127.0.0.2 on two free ports), quiet and closed ports,
// and the settings that point the program's STUN lookup at them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ChildProgram.h"
#include "EngSettings.h"
#include "FreePorts.h"
#include "WaitFor.h"

// Binds a UDP socket to address:port; the descriptor, or -1 when the port is taken.
inline int BindUdp(const char* address, unsigned port) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, address, &a.sin_addr);
    if (s >= 0 && bind(s, (struct sockaddr*)&a, sizeof(a)) != 0) {
        close(s);
        s = -1;
    }
    return s;
}

inline bool UdpPortFree(const char* address, unsigned port) {
    int s = BindUdp(address, port);
    if (s < 0) {
        return false;
    }
    close(s);
    return true;
}

class StundServer {
public:
    // Starts stund and waits until it holds its four sockets.
    bool Start() {
        m_port = TestFreePorts(2);
        const std::string stund = FindProgram("stund");
        if (m_port == 0 || stund.empty()) {
            return false;
        }
        if (!m_program.Start({stund, "-h", "127.0.0.1", "-a", "127.0.0.2", "-p", std::to_string(m_port), "-o",
                              std::to_string(m_port + 1)})) {
            return false;
        }
        return WaitFor([&] { return !UdpPortFree("127.0.0.2", m_port + 1) || !m_program.Running(); }, 10.0) &&
               m_program.Running();
    }
    void Stop() { m_program.Stop(); }
    unsigned Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    BackgroundProgram m_program;
    unsigned m_port = 0;
};

// Points the STUN lookup at the two servers through a settings file of the test's own.
inline bool UseStunServers(const std::string& primary, const std::string& secondary) {
    char path[] = "/tmp/davave_stun_settings_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        return false;
    }
    close(fd);
    {
        std::ofstream out(path);
        out << "{ \"StunServerPrimary\": \"" << primary << "\", \"StunServerSecondary\": \"" << secondary
            << "\" }\n";
    }
    EngSettingsReset();
    const bool ok = EngSettingsLoad(path) != 0;
    unlink(path);
    return ok;
}

// A port on 127.0.0.1 where nothing listens: datagrams to it come back as port-unreachable errors.
inline unsigned ClosedUdpPort() {
    int s = BindUdp("127.0.0.1", 0);
    struct sockaddr_in a = {};
    socklen_t length = sizeof(a);
    getsockname(s, (struct sockaddr*)&a, &length);
    close(s);
    return ntohs(a.sin_port);
}
