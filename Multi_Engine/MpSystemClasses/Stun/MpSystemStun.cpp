// MpSystemStun.cpp: the STUN lookup of the lobby login, its run-wide results under the STUN lock, and its log.
#include "MpSystemStun.h"

#include <atomic>
#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMutex.h"
#include "EngSettings.h"
#include "EngThread.h"
#include "StunClient.h"

namespace {

// Finds out how the game's port looks from outside and keeps the answer for later logins. A login
// stores the port and runs a worker with a time limit; the worker asks the primary server, then
// the secondary if needed, and keeps the result under the lock. Readers copy the address and port
// under that same lock, while the atomic switches and counters can be read without it. A found
// address, or two lookups, ends further attempts until a reset.
std::atomic<char> use_stun{1};
std::atomic<char> stun_debug{0};
std::atomic<char> address_found{0};
// Counts logins that ran the worker, not server queries: one lookup may ask both servers.
std::atomic<int> lookups_made{0};
// Carries the port to the worker, whose context is null.
std::atomic<EngUInt16> query_port{0};

// Sixteen characters hold the longest dotted IPv4 text, 15 characters, and its terminator.
char stun_address[MP_STUN_ADDRESS_SIZE] = "";
EngUInt16 stun_port = 0;

// Guards the STUN address and port. Made on first use and never freed: a worker may still hold it at exit.
EngMutex* StunMutex() {
    static EngMutex* mutex = new EngMutex(MP_STUN_LOCK_TIME);
    return mutex;
}

// What the lookup makes of each NAT type: 1 usable, 0 not, -1 a failure of the client that writes nothing.
int JudgeNatType(StunNatType type, char preserves_port, char hairpin, char debug) {
    const char* line = nullptr;
    int usable = 0;
    switch (type) {
        case STUN_TYPE_UNKNOWN:
            line = "STUN> Some unknown type error detetecting NAT type";
            break;
        case STUN_TYPE_FAILURE:
            if (debug) {
                DebugInfo("STUN> Some stun error detetecting NAT type");
            }
            // Kept apart from 0 so that the caller stops before it writes an address.
            return -1;
        case STUN_TYPE_OPEN:
            line = "STUN> Open";
            usable = 1;
            break;
        case STUN_TYPE_BLOCKED:
            line = "STUN> Blocked or could not reach STUN server";
            break;
        case STUN_TYPE_INDEPENDENT_FILTER:
            line = "STUN> Independent Mapping, Independent Filter";
            usable = 1;
            break;
        case STUN_TYPE_DEPENDENT_FILTER:
            line = "STUN> Independent Mapping, Address Dependendent Filter";
            usable = 1;
            break;
        case STUN_TYPE_PORT_DEPENDENT_FILTER:
            line = "STUN> Independent Mapping, Port Dependent Filter";
            usable = 1;
            break;
        case STUN_TYPE_DEPENDENT_MAPPING:
            line = "STUN> Dependent Mapping";
            usable = 1;
            break;
        case STUN_TYPE_FIREWALL:
            line = "STUN> Firewall";
            usable = 1;
            break;
        default:
            if (debug) {
                DebugInfo("STUN> Unknown NAT type: %d", (int)type);
            }
            return 0;
    }
    // The port-dependent filter, the most common home router, is always logged.
    const char show = debug || type == STUN_TYPE_PORT_DEPENDENT_FILTER;
    if (show) {
        DebugInfo("%s", line);
        // Relies on the order of the enum: the types from independent filter to dependent mapping
        // must stay together, as only for these are the port and hairpin results logged.
        if (type >= STUN_TYPE_INDEPENDENT_FILTER && type <= STUN_TYPE_DEPENDENT_MAPPING) {
            DebugInfo("%s", preserves_port ? "STUN> preserves ports" : "STUN> random port");
            DebugInfo("%s", hairpin ? "STUN> will hairpin" : "STUN> no hairpin");
        }
    }
    return usable;
}

void WorkerBody(void* context) { MpSystemGetStunPublicAddress2(context); }

}  // namespace

char MpSystemGetNetAddressFromStunServer(EngUInt16 local_port, char* address, EngUInt16* port, char use_secondary) {
    const char debug = stun_debug;
    if (!address || !port) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (debug) {
        DebugInfo("STUN> Client version: %s", STUN_CLIENT_VERSION);
    }
    const char* name = EngSettingsGetString(use_secondary ? ENG_SETTING_STUN_SECONDARY : ENG_SETTING_STUN_PRIMARY);
    StunAddress4 server;
    if (!StunParseServerName(name, &server, STUN_RESOLVE_TIME_LIMIT)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    StunAddress4 mapped;
    // Starting values, because the test fills in the mapping only when a server's answer named
    // one.
    mapped.addr = 0;
    mapped.port = local_port;
    char preserves_port = 0;
    char hairpin = 0;
    const StunNatType type =
        StunNatTypeTest(&server, debug, &preserves_port, &hairpin, local_port, &mapped, STUN_TEST_TIME_LIMIT);
    if (debug) {
        DebugInfo("STUN> Primary");
    }
    const int usable = JudgeNatType(type, preserves_port, hairpin, debug);
    if (usable < 0) {
        return 0;
    }
    if (debug) {
        DebugInfo("STUN> Got address: [ %d.%d.%d.%d : %d ]", (int)(mapped.addr >> 24) & 0xFF,
                  (int)(mapped.addr >> 16) & 0xFF, (int)(mapped.addr >> 8) & 0xFF, (int)mapped.addr & 0xFF,
                  (int)mapped.port);
    }
    // No server answered: there is no mapping to write, and the login carries an empty address.
    if (type == STUN_TYPE_BLOCKED) {
        return 0;
    }
    StunAddressText(mapped.addr, address, MP_STUN_ADDRESS_SIZE);
    *port = mapped.port;
    // An unknown type ends here with 0 although address and port have been written, so the return
    // value, not the text, tells whether the lookup succeeded.
    return (char)usable;
}

void MpSystemGetStunPublicAddress2(void* context) {
    (void)context;
    const char debug = stun_debug;
    // Held through both queries, so a reader sees the address and port of a finished lookup, and a
    // second worker has to wait for the first.
    EngMutexHold hold(StunMutex());
    if (!hold.Locked()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not lock the STUN mutex");
        return;
    }
    if (debug) {
        DebugInfo("MPS> Getting STUN address...");
    }
    // A local port keeps stun_port unchanged unless a query succeeds; the address text goes
    // straight into the shared buffer.
    EngUInt16 port = 0;
    char ok = MpSystemGetNetAddressFromStunServer(query_port, stun_address, &port, 0);
    if (!ok) {
        // The secondary is asked after any 0 from the primary: a name that does not resolve, a
        // failed test or an unusable type.
        ok = MpSystemGetNetAddressFromStunServer(query_port, stun_address, &port, 1);
    }
    if (ok) {
        address_found = 1;
        stun_port = port;
    }
    if (debug) {
        DebugInfo("MPS> Done getting STUN address.");
    }
}

char MpSystemStunLookupAtLogin(EngUInt16 game_port) {
    // The early return reports an earlier success, so a run that has its address still answers 1
    // after STUN is switched off.
    if (!use_stun || address_found || lookups_made >= MP_STUN_MAX_LOOKUPS) {
        return address_found;
    }
    const char debug = stun_debug;
    if (debug) {
        DebugInfo("MPS> Going to get STUN address (port:%d)...", (int)game_port);
    }
    // Must be set before the worker starts, since the worker reads it from here.
    query_port = game_port;
    // A worker that outlives its time-out is left to finish; the client's own bound ends it well before.
    EngThreadCallFunctionWithTimeout(WorkerBody, nullptr, 0, MP_STUN_WORKER_TIMEOUT, "StunThread", 1);
    {
        // Taken even without debug output: a worker that outlived its 7 s still holds the lock,
        // and waiting here gives it the chance to set address_found before that is returned.
        EngMutexHold hold(StunMutex());
        if (debug) {
            if (address_found) {
                DebugInfo("MPS> Got STUN address:  %s:%u", stun_address, (unsigned)stun_port);
            } else {
                DebugNote(0, "MPS> Could not get STUN address.");
            }
        }
    }
    // Counted whether or not an address was found: after two failed logins the count is 2 and the
    // third login skips the lookup.
    lookups_made++;
    return address_found;
}

// Either pointer may be null. Both outputs are cleared first, so a lock that cannot be had leaves
// "" and 0; address needs room for 16 characters.
char MpSystemGetStunAddress(char* address, EngUInt16* port) {
    if (address) {
        address[0] = '\0';
    }
    if (port) {
        *port = 0;
    }
    EngMutexHold hold(StunMutex());
    if (!hold.Locked()) {
        return 0;
    }
    if (address) {
        EngSafeStrcpy(address, stun_address, MP_STUN_ADDRESS_SIZE);
    }
    if (port) {
        *port = stun_port;
    }
    return address_found;
}

int MpSystemGetStunLookupsMade() { return lookups_made; }

// Switching off only prevents new lookups; an address already found is kept and still handed out.
void MpSystemUseStun(char use, char report) {
    use_stun = use ? 1 : 0;
    if (report && !use) {
        DebugInfo("MPS> Not using STUN.");
    }
}

void MpSystemSetStunDebugOn(char on) { stun_debug = on ? 1 : 0; }
char MpSystemIsStunDebugOn() { return stun_debug; }

// Also turns STUN back on, undoing an earlier MpSystemUseStun(0), while the debug switch and the
// query port stay as they are.
void MpSystemStunReset() {
    EngMutexHold hold(StunMutex());
    stun_address[0] = '\0';
    stun_port = 0;
    address_found = 0;
    lookups_made = 0;
    use_stun = 1;
}
