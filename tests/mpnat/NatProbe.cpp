// NatProbe.cpp: run inside a test's network namespace: our NAT-type test against a STUN server and our address
// discovery, printed as "type=<n> mapped=<a.b.c.d>:<port> lan=<address> public=<address>".
#include <cstdio>
#include <cstdlib>

#include "MpSystemGetIp.h"
#include "StunClient.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: nat_probe SERVER[:PORT] LOCAL_PORT\n");
        return 2;
    }
    StunAddress4 server;
    if (!StunParseServerName(argv[1], &server, STUN_RESOLVE_TIME_LIMIT)) {
        fprintf(stderr, "bad server %s\n", argv[1]);
        return 2;
    }
    StunAddress4 mapped = {0, 0};
    char preserves = 0, hairpin = 0;
    const StunNatType type = StunNatTypeTest(&server, 0, &preserves, &hairpin, (EngUInt16)atoi(argv[2]), &mapped,
                                             STUN_TEST_TIME_LIMIT);
    char text[16];
    StunAddressText(mapped.addr, text, sizeof(text));
    char pub[MP_IP_ADDRESS_SIZE] = "", lan[MP_IP_ADDRESS_SIZE] = "";
    MpSystemGetIpGetLocalIpAddressAltMethod(pub, lan);
    printf("type=%d mapped=%s:%u lan=%s public=%s\n", (int)type, text, (unsigned)mapped.port, lan, pub);
    return 0;
}
