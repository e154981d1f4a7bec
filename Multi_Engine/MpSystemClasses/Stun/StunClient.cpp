// StunClient.cpp: resolving STUN server names within a bound, and the RFC 3489 NAT-type test on one UDP socket.
#include "StunClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngThread.h"

namespace {

enum { STUN_HOST_SIZE = 256, STUN_RECEIVE_SIZE = 1500 };

// The record the resolving worker fills; copied back only when it ends in time.
typedef struct _ResolveJob {
    char host[STUN_HOST_SIZE];
    EngUInt32 addr;
    char ok;
} ResolveJob;

void ResolveWorker(void* data) {
    ResolveJob* job = (ResolveJob*)data;
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(job->host, nullptr, &hints, &found) == 0 && found) {
        job->addr = ntohl(((const struct sockaddr_in*)found->ai_addr)->sin_addr.s_addr);
        job->ok = 1;
    }
    if (found) {
        freeaddrinfo(found);
    }
}

// Retransmissions of one request, in seconds after its first send (RFC 3489's doubling, cut short).
const double resend_offsets[] = {0.0, 0.1, 0.3, 0.7, 1.5};
const int resend_count = (int)(sizeof(resend_offsets) / sizeof(resend_offsets[0]));
// How long the hairpin check may go on once the type is known.
const double hairpin_grace = 0.3;
// The share of the time limit test II has to itself before test I(2) may go out.
const double change_share = 0.4;

enum { PROBE_I, PROBE_II, PROBE_III, PROBE_I2, PROBE_HAIRPIN, PROBE_COUNT };
const char* const probe_names[PROBE_COUNT] = {"test I", "test II", "test III", "test I(2)", "hairpin"};

typedef struct _Probe {
    EngUInt8 id[STUN_TRANSACTION_ID_SIZE];
    StunAddress4 to;
    EngUInt32 change;
    char active;
    char answered;
    double started;
    int sends;
    StunMessage answer;
} Probe;

struct sockaddr_in SockAddr(const StunAddress4& a) {
    struct sockaddr_in s;
    memset(&s, 0, sizeof(s));
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    s.sin_addr.s_addr = htonl(a.addr);
    return s;
}

bool SameAddress(const StunAddress4& a, const StunAddress4& b) { return a.addr == b.addr && a.port == b.port; }

// The local address the system picks to reach the server: what an answer names when there is no NAT.
char LocalAddressToward(const StunAddress4& server, EngUInt32* out) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return 0;
    }
    struct sockaddr_in to = SockAddr(server);
    struct sockaddr_in local;
    socklen_t length = sizeof(local);
    char ok = connect(s, (struct sockaddr*)&to, sizeof(to)) == 0 &&
              getsockname(s, (struct sockaddr*)&local, &length) == 0;
    close(s);
    if (ok) {
        *out = ntohl(local.sin_addr.s_addr);
    }
    return ok;
}

class NatTest {
public:
    NatTest(const StunAddress4& server, char verbose, EngUInt16 local_port, double time_limit)
        : m_server(server), m_verbose(verbose), m_local_port(local_port), m_socket(-1), m_bound_port(0),
          m_local_addr(0), m_unreachable(0) {
        const double limit = time_limit > 0 ? time_limit : STUN_TEST_TIME_LIMIT;
        m_started = EngMainGetMonotonicTime();
        m_deadline = m_started + limit;
        m_change_wait = limit * change_share;
        memset(m_probes, 0, sizeof(m_probes));
        std::random_device device;
        for (Probe& probe : m_probes) {
            for (int i = 0; i < STUN_TRANSACTION_ID_SIZE; i += 4) {
                const unsigned int r = device();
                memcpy(probe.id + i, &r, 4);
            }
        }
    }
    ~NatTest() { CloseSocket(); }

    StunNatType Run(char* preserves_port, char* hairpin, StunAddress4* mapped);

private:
    char OpenSocket();
    void CloseSocket();
    void Start(int which, const StunAddress4& to, EngUInt32 change, double now);
    void SendDue(double now);
    double NextWake(double now) const;
    void Receive();
    void DrainErrors();
    void Answered(int which, const StunMessage& message);
    bool BehindNat() const;
    bool AddressTestAgainWaits() const;
    // The type once the answers in hand decide it; -1 while it is open. final: no more answers will come.
    int Decide(char final) const;

    StunAddress4 m_server;
    char m_verbose;
    EngUInt16 m_local_port;
    int m_socket;
    EngUInt16 m_bound_port;
    EngUInt32 m_local_addr;
    char m_unreachable;
    double m_started;
    double m_deadline;
    double m_change_wait;
    Probe m_probes[PROBE_COUNT];
};

char NatTest::OpenSocket() {
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0) {
        DebugError(__PRETTY_FUNCTION__, "socket() failed: %s", strerror(errno));
        return 0;
    }
    // ICMP errors (nothing listens at the server) are reported to us instead of being dropped.
    int on = 1;
    setsockopt(m_socket, IPPROTO_IP, IP_RECVERR, &on, sizeof(on));
    struct sockaddr_in local;
    memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons(m_local_port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_socket, (struct sockaddr*)&local, sizeof(local)) != 0) {
        DebugError(__PRETTY_FUNCTION__, "bind() to port %u failed: %s", (unsigned)m_local_port, strerror(errno));
        return 0;
    }
    socklen_t length = sizeof(local);
    if (getsockname(m_socket, (struct sockaddr*)&local, &length) != 0) {
        DebugError(__PRETTY_FUNCTION__, "getsockname() failed: %s", strerror(errno));
        return 0;
    }
    m_bound_port = ntohs(local.sin_port);
    return 1;
}

void NatTest::CloseSocket() {
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

void NatTest::Start(int which, const StunAddress4& to, EngUInt32 change, double now) {
    Probe& probe = m_probes[which];
    probe.to = to;
    probe.change = change;
    probe.active = 1;
    probe.started = now;
    probe.sends = 0;
}

void NatTest::SendDue(double now) {
    for (int i = 0; i < PROBE_COUNT; i++) {
        Probe& probe = m_probes[i];
        while (probe.active && !probe.answered && probe.sends < resend_count &&
               now >= probe.started + resend_offsets[probe.sends]) {
            EngUInt8 buffer[STUN_REQUEST_MAX_SIZE];
            const size_t size = StunEncodeBindingRequest(probe.id, probe.change, buffer, sizeof(buffer));
            struct sockaddr_in to = SockAddr(probe.to);
            if (sendto(m_socket, buffer, size, 0, (struct sockaddr*)&to, sizeof(to)) < 0 && m_verbose) {
                DebugInfo("STUN> Sending %s failed: %s", probe_names[i], strerror(errno));
            }
            probe.sends++;
        }
    }
}

double NatTest::NextWake(double now) const {
    double wake = m_deadline;
    for (const Probe& probe : m_probes) {
        if (probe.active && !probe.answered && probe.sends < resend_count) {
            const double at = probe.started + resend_offsets[probe.sends];
            if (at < wake) {
                wake = at;
            }
        }
    }
    if (AddressTestAgainWaits() && m_started + m_change_wait < wake) {
        wake = m_started + m_change_wait;
    }
    return wake > now ? wake : now;
}

void NatTest::DrainErrors() {
    for (int guard = 0; guard < 64; guard++) {
        struct sockaddr_in original;
        char control[256];
        char data[64];
        struct iovec iov = {data, sizeof(data)};
        struct msghdr msg;
        memset(&msg, 0, sizeof(msg));
        msg.msg_name = &original;
        msg.msg_namelen = sizeof(original);
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof(control);
        if (recvmsg(m_socket, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
            return;
        }
        // The queued error names the destination of the datagram that failed: the server itself means that
        // nothing answers there, so waiting on would only run out the clock.
        if (msg.msg_namelen >= sizeof(original) && ntohl(original.sin_addr.s_addr) == m_server.addr &&
            ntohs(original.sin_port) == m_server.port) {
            m_unreachable = 1;
        }
    }
}

void NatTest::Answered(int which, const StunMessage& message) {
    StunAddress4 seen = {0, 0};
    const char has_seen = StunMessageMappedAddress(&message, &seen);
    if (which == PROBE_I && !has_seen) {
        // Without the mapped address the answer says nothing; a retransmission may bring a whole one.
        if (m_verbose) {
            DebugInfo("STUN> Ignoring an answer to %s without a mapped address.", probe_names[which]);
        }
        return;
    }
    Probe& probe = m_probes[which];
    probe.answered = 1;
    probe.answer = message;
    if (m_verbose) {
        char text[16] = "";
        StunAddressText(seen.addr, text, sizeof(text));
        DebugInfo("STUN> Answer to %s: %s:%u", probe_names[which], has_seen ? text : "-",
                  has_seen ? (unsigned)seen.port : 0u);
    }
    if (which == PROBE_I) {
        Start(PROBE_HAIRPIN, seen, 0, EngMainGetMonotonicTime());
    }
}

// Test I's answer names another address than ours: something in between maps our port.
bool NatTest::BehindNat() const {
    StunAddress4 seen;
    return m_probes[PROBE_I].answered && StunMessageMappedAddress(&m_probes[PROBE_I].answer, &seen) &&
           !(seen.addr == m_local_addr && seen.port == m_bound_port);
}

// Test I(2) is sent only behind a NAT (without one, test II alone decides) and only once test II is still
// unanswered after its share of the time: the request opens a NAT that filters by address to the server's other
// address, the one test II's answer comes from, so a slow but true answer to test II must not be raced by it.
bool NatTest::AddressTestAgainWaits() const {
    return !m_probes[PROBE_I2].active && !m_probes[PROBE_II].answered && m_probes[PROBE_I].answer.has_changed &&
           BehindNat();
}

void NatTest::Receive() {
    for (int guard = 0; guard < 256; guard++) {
        EngUInt8 buffer[STUN_RECEIVE_SIZE];
        struct sockaddr_in from;
        socklen_t from_length = sizeof(from);
        const ssize_t got = recvfrom(m_socket, buffer, sizeof(buffer), MSG_DONTWAIT, (struct sockaddr*)&from,
                                     &from_length);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return;
            }
            DrainErrors();
            continue;
        }
        StunMessage message;
        const char* why = nullptr;
        if (!StunParseMessage(buffer, (size_t)got, &message, &why)) {
            if (m_verbose) {
                DebugInfo("STUN> Ignoring a datagram of %d bytes: %s.", (int)got, why);
            }
            continue;
        }
        for (int i = 0; i < PROBE_COUNT; i++) {
            Probe& probe = m_probes[i];
            if (!probe.active || probe.answered ||
                memcmp(probe.id, message.header.transaction_id, STUN_TRANSACTION_ID_SIZE) != 0) {
                continue;
            }
            // Our own hairpin request comes back as a request; every other probe waits for a success answer.
            const EngUInt16 wanted = i == PROBE_HAIRPIN ? STUN_BINDING_REQUEST : STUN_BINDING_RESPONSE;
            // Once test I(2) went to the other address, a NAT that filters by address lets it in: answers to
            // test II from there prove nothing about filtering any more.
            const Probe& again = m_probes[PROBE_I2];
            const bool from_opened = again.active && again.sends > 0 && i == PROBE_II &&
                                     ntohl(from.sin_addr.s_addr) == again.to.addr;
            if (message.header.type == wanted && !from_opened) {
                Answered(i, message);
            }
            break;
        }
    }
}

int NatTest::Decide(char final) const {
    const Probe& one = m_probes[PROBE_I];
    if (!one.answered) {
        return final || m_unreachable ? STUN_TYPE_BLOCKED : -1;
    }
    StunAddress4 seen = {0, 0};
    StunMessageMappedAddress(&one.answer, &seen);
    if (!BehindNat()) {
        if (m_probes[PROBE_II].answered) {
            return STUN_TYPE_OPEN;
        }
        return final ? STUN_TYPE_FIREWALL : -1;
    }
    if (m_probes[PROBE_II].answered) {
        return STUN_TYPE_INDEPENDENT_FILTER;
    }
    const Probe& again = m_probes[PROBE_I2];
    if (again.answered) {
        StunAddress4 seen_again;
        StunMessageMappedAddress(&again.answer, &seen_again);
        if (!SameAddress(seen, seen_again)) {
            return STUN_TYPE_DEPENDENT_MAPPING;
        }
    }
    if (!final) {
        return -1;
    }
    if (!again.answered) {
        return STUN_TYPE_UNKNOWN;
    }
    return m_probes[PROBE_III].answered ? STUN_TYPE_DEPENDENT_FILTER : STUN_TYPE_PORT_DEPENDENT_FILTER;
}

StunNatType NatTest::Run(char* preserves_port, char* hairpin, StunAddress4* mapped) {
    if (!LocalAddressToward(m_server, &m_local_addr)) {
        char text[16];
        StunAddressText(m_server.addr, text, sizeof(text));
        DebugNote(0, "STUN> No route to the server %s:%u.", text, (unsigned)m_server.port);
        return STUN_TYPE_BLOCKED;
    }
    if (!OpenSocket()) {
        return STUN_TYPE_FAILURE;
    }
    double now = EngMainGetMonotonicTime();
    Start(PROBE_I, m_server, 0, now);
    Start(PROBE_II, m_server, STUN_CHANGE_IP | STUN_CHANGE_PORT, now);
    Start(PROBE_III, m_server, STUN_CHANGE_PORT, now);
    int type = -1;
    double hairpin_until = 0.0;
    for (;;) {
        now = EngMainGetMonotonicTime();
        const char final = now >= m_deadline;
        if (final) {
            // A slow scheduler may wake us past the limit with answers already queued: they arrived in time.
            Receive();
        }
        if (type < 0) {
            type = Decide(final);
            if (type >= 0) {
                const Probe& pin = m_probes[PROBE_HAIRPIN];
                hairpin_until = pin.active ? pin.started + hairpin_grace : now;
            }
        }
        if (final || (type >= 0 && (m_probes[PROBE_HAIRPIN].answered || now >= hairpin_until))) {
            break;
        }
        if (type < 0 && now >= m_started + m_change_wait && AddressTestAgainWaits()) {
            // Sent to the other address at the primary port, not to the changed address itself: test II's
            // answers come from there, and a NAT that saw one arrive from it (as Linux conntrack does) gives a
            // new request to it a new port, which would read as a dependent mapping.
            const StunAddress4 other = {m_probes[PROBE_I].answer.changed.addr, m_server.port};
            Start(PROBE_I2, other, 0, now);
        }
        SendDue(now);
        double wake = NextWake(now);
        if (type >= 0 && hairpin_until < wake) {
            wake = hairpin_until;
        }
        struct pollfd pfd = {m_socket, POLLIN, 0};
        const int wait_ms = (int)((wake - now) * 1000.0) + 1;
        if (poll(&pfd, 1, wait_ms) > 0) {
            Receive();
        }
    }
    CloseSocket();

    const Probe& one = m_probes[PROBE_I];
    StunAddress4 seen;
    if (one.answered && StunMessageMappedAddress(&one.answer, &seen)) {
        if (mapped) {
            *mapped = seen;
        }
        if (preserves_port) {
            *preserves_port = seen.port == m_bound_port;
        }
    }
    if (hairpin) {
        *hairpin = m_probes[PROBE_HAIRPIN].answered;
    }
    if (m_verbose) {
        DebugInfo("STUN> Tests answered: I %d, II %d, III %d, I(2) %d, hairpin %d", one.answered,
                  m_probes[PROBE_II].answered, m_probes[PROBE_III].answered, m_probes[PROBE_I2].answered,
                  m_probes[PROBE_HAIRPIN].answered);
    }
    return (StunNatType)type;
}

}  // namespace

char StunParseServerName(const char* name, StunAddress4* out, double timeout_seconds) {
    if (!name || !name[0] || !out) {
        return 0;
    }
    ResolveJob job;
    memset(&job, 0, sizeof(job));
    const char* colon = strrchr(name, ':');
    const size_t host_length = colon ? (size_t)(colon - name) : strlen(name);
    if (host_length == 0 || host_length >= sizeof(job.host)) {
        return 0;
    }
    memcpy(job.host, name, host_length);
    long port = STUN_DEFAULT_PORT;
    if (colon) {
        char* end = nullptr;
        errno = 0;
        port = strtol(colon + 1, &end, 10);
        if (errno != 0 || !colon[1] || *end != '\0' || port < 1 || port > 65535) {
            return 0;
        }
    }
    struct in_addr literal;
    if (inet_pton(AF_INET, job.host, &literal) == 1) {
        job.addr = ntohl(literal.s_addr);
        job.ok = 1;
    } else {
        // A slow resolver is left to finish on its own copy; the caller's time stays bounded.
        EngThreadCallFunctionWithTimeout(ResolveWorker, &job, sizeof(job),
                                         timeout_seconds > 0 ? timeout_seconds : STUN_RESOLVE_TIME_LIMIT,
                                         "StunResolve", 0);
    }
    if (!job.ok) {
        return 0;
    }
    out->addr = job.addr;
    out->port = (EngUInt16)port;
    return 1;
}

StunNatType StunNatTypeTest(const StunAddress4* server, char verbose, char* preserves_port, char* hairpin,
                            EngUInt16 local_port, StunAddress4* mapped, double time_limit) {
    if (preserves_port) {
        *preserves_port = 0;
    }
    if (hairpin) {
        *hairpin = 0;
    }
    if (!server || server->addr == 0 || server->port == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return STUN_TYPE_FAILURE;
    }
    NatTest test(*server, verbose, local_port, time_limit);
    return test.Run(preserves_port, hairpin, mapped);
}
