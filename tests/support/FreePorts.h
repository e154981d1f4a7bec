// FreePorts.h: ports for the servers a test starts. They are picked at random below the kernel's ephemeral range,
// so that a socket bound to port 0 by a test running alongside (every enet client, every outgoing TCP connection)
// never lands on one between the check and the server's bind.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>

// True when nothing holds port for UDP or TCP on any local address.
inline bool TestPortFree(unsigned port) {
    for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons((uint16_t)port);
        const bool bound = bind(fd, (sockaddr*)&a, sizeof(a)) == 0;
        close(fd);
        if (!bound) return false;
    }
    return true;
}

// The first port of count free ones in a row (UDP and TCP alike), or 0.
inline int TestFreePorts(unsigned count = 1) {
    unsigned low = 32768;
    unsigned high = 60999;
    if (FILE* f = fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (fscanf(f, "%u %u", &low, &high) != 2) low = 32768, high = 60999;
        fclose(f);
    }
    // Below the ephemeral range when it leaves room there, else above it.
    unsigned first = 10000;
    unsigned last = low > first + 2000 ? low - 1 : 65535;
    if (last == 65535) first = high + 1;
    if (last < first + count + 100) return 0;
    static thread_local std::mt19937 pick{std::random_device{}()};
    for (int tries = 0; tries < 500; tries++) {
        const unsigned p = first + pick() % (last - first + 1 - count);
        bool free = true;
        for (unsigned i = 0; i < count && free; i++) free = TestPortFree(p + i);
        if (free) return (int)p;
    }
    return 0;
}
