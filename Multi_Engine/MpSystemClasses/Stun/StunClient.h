// StunClient.h: our RFC 3489 client: server names into addresses and the NAT-type test from one local port.
#pragma once

#include "EngTypes.h"
#include "StunMessage.h"

// What the NAT-type test finds; the values are the ones the lookup's table judges.
typedef enum _StunNatType {
    STUN_TYPE_UNKNOWN = 0,
    STUN_TYPE_FAILURE = 1,
    STUN_TYPE_OPEN = 2,
    STUN_TYPE_BLOCKED = 3,
    STUN_TYPE_INDEPENDENT_FILTER = 4,
    STUN_TYPE_DEPENDENT_FILTER = 5,
    STUN_TYPE_PORT_DEPENDENT_FILTER = 6,
    STUN_TYPE_DEPENDENT_MAPPING = 7,
    STUN_TYPE_FIREWALL = 8
} StunNatType;

#define STUN_CLIENT_VERSION "0.96"

// How long one NAT-type test may take, and one name resolution: two servers tried one after the other stay
// well inside the lookup worker's 7 s.
#define STUN_TEST_TIME_LIMIT 2.0
#define STUN_RESOLVE_TIME_LIMIT 1.0

// "host" or "host:port" (port 3478 when none) into an address. A name is resolved on a short worker bounded
// by timeout_seconds; 0 when the text is malformed or the name cannot be resolved in time.
char StunParseServerName(const char* name, StunAddress4* out, double timeout_seconds);

// The NAT-type test of RFC 3489 against server, sent from local_port (0: any port). The socket is bound only
// while the test runs and closed before it returns, at the latest time_limit seconds after the start. mapped
// receives the address and port the server saw (left as it was when no answer came); preserves_port and hairpin
// (each optional) whether the NAT kept the local port and whether a datagram to the mapped address came back.
// verbose logs each step.
StunNatType StunNatTypeTest(const StunAddress4* server, char verbose, char* preserves_port, char* hairpin,
                            EngUInt16 local_port, StunAddress4* mapped, double time_limit);
