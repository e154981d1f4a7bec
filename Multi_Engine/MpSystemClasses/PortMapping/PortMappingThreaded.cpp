// PortMappingThreaded.cpp: the port-mapping thread, the main thread's polling request, and the list of opened
// ports whose mappings are removed at profile unload.
#include "PortMappingThreaded.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "PortMappingParts.h"
#include "UPnPObject.h"

namespace {

const char* const tag = "PortMappingThreaded";

// Main-thread state of the module.
PortMappingThreadedClass* thread_object = nullptr;
// Guards the three values below. It is held just long enough to copy or swap them, not during a
// call to the router. thread_object and the two lists of stopped threads have no lock, so the
// polling request, the exit and the final exit must all run on one thread.
std::mutex opened_mutex;
std::vector<EngUInt16> opened_ports;
// Empty until a request succeeds with an address buffer from the caller.
// PortMappingThreadedRemoveMapping then looks the address up itself.
char opened_lan[PORT_MAPPING_ADDRESS_SIZE] = "";
// The final exit has no debug argument of its own, so it logs with the setting of the last
// successful request.
char debug_at_success = 0;
// Threads asked to stop while a question to the router may still be under way: a slow router must not hold the
// game up, and the object stays until its thread has ended. Never destroyed: a thread may still end after the
// program's static objects are gone, and its object stays reachable until then.
std::vector<PortMappingThreadedClass*>& stopping = *new std::vector<PortMappingThreadedClass*>();
// Those the final exit gave up waiting for: kept, as their threads still use them, and not waited for again.
std::vector<PortMappingThreadedClass*>& left_running = *new std::vector<PortMappingThreadedClass*>();
// How long the final exit waits for them.
const double kFinalWaitSeconds = 10.0;

// Deletes the stopping threads that have ended, waiting for them at most the given seconds.
void DeleteEndedThreads(double wait_seconds) {
    // One deadline covers the whole list, not one for each thread. With 10 s and two threads, if
    // the first uses up all the time, the second is checked once and stays in the list. With 0 the
    // loop below does not sleep, and the call is a single quick pass.
    const double end = EngMainGetMonotonicTime() + wait_seconds;
    for (auto it = stopping.begin(); it != stopping.end();) {
        while (!(*it)->HasEnded() && EngMainGetMonotonicTime() < end) {
            usleep(10000);
        }
        // Asked again because the wait may have stopped at the deadline instead of at the thread's
        // end. Deleting an object whose thread still runs would take its members away from that
        // thread. The erase gives the next element, so the iterator is advanced only in the other
        // branch.
        if ((*it)->HasEnded()) {
            delete *it;
            it = stopping.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

PortMappingThreadedClass::PortMappingThreadedClass(char debug, const char* name, char debug_level, char extra)
    : EngThread(name, debug_level, extra), m_debug(debug), m_no_devices(0), m_next_tick_log(0.0) {
    ResetVars();
}

// The thread is ended here, while this class still exists. Once this body and the members are
// gone, a virtual call from the thread would no longer reach the callbacks below.
PortMappingThreadedClass::~PortMappingThreadedClass() { Destroy(0); }

// Prepares the object for a new port. m_no_devices is left alone because it describes the network
// and not one port, which is why the constructor sets it separately.
void PortMappingThreadedClass::ResetVars() {
    m_opened = 0;
    m_already_opened = 0;
    m_conflict = 0;
    m_given_up = 0;
    m_external_port = 0;
    m_lan_address[0] = '\0';
    m_state = PORT_MAPPING_STATE_IDLE;
    m_attempts = 0;
    m_port = 0;
    m_description[0] = '\0';
}

// Going back to idle means that ticks still to come before the thread stops find nothing to open.
void PortMappingThreadedClass::Exit(char remove) {
    if (remove) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Do not remove mappings here.");
    }
    m_opened = 0;
    m_already_opened = 0;
    m_state = PORT_MAPPING_STATE_IDLE;
}

// Runs on the main thread and never talks to the router. It either answers from what the thread
// has stored or leaves a port and description for TickCB to pick up, so the caller repeats the
// call until the answer is no longer 0.
char PortMappingThreadedClass::HasLocalPortBeenOpened2(int port, EngUInt16* external_port, char* lan_address,
                                                       const char* description) {
    if (!description || !description[0]) {
        DebugNote(0, "No description");
        return 0;
    }
    // The port arrives as an int so that too large a number is refused here. 70000 would otherwise
    // become 4464 in the cast to 16 bits below.
    if (port < PORT_MAPPING_LOWEST_PORT || port > 65535) {
        DebugNote(0, "Invalid port number: %d", port);
        return 0;
    }
    // Reads fields that the thread writes, so it may run only after a flag or the state has shown
    // that the results are complete.
    const auto give_out = [&] {
        if (external_port) {
            *external_port = m_external_port;
        }
        if (lan_address) {
            EngSafeStrcpy(lan_address, m_lan_address, PORT_MAPPING_ADDRESS_SIZE);
        }
    };
    // Comes before the check for devices, so a port that is already open keeps giving 1. No new
    // question goes to the router, so a mapping removed there in the meantime is not noticed here.
    if ((m_opened || m_already_opened) && m_port == port) {
        if (m_debug) {
            DebugInfo("Port Mapping > Ports already opened before");
        }
        give_out();
        return 1;
    }
    // Another port after the last one was opened or given up on starts afresh; whether a device exists is kept.
    if (m_port != port && (m_opened || m_already_opened || m_given_up)) {
        const char no_devices = m_no_devices;
        ResetVars();
        m_no_devices = no_devices;
    }
    // Once set, this holds for the life of the object, whatever port is asked for, since
    // DoOpenLocalPort then returns before any new search. Only a new object, made by the first
    // request after PortMappingThreadedExit, searches again.
    if (m_no_devices) {
        if (m_debug) {
            DebugInfo("Port Mapping > No devices present.");
        }
        return -1;
    }
    switch (m_state) {
        case PORT_MAPPING_STATE_IDLE:
            m_port = (EngUInt16)port;
            EngSafeStrcpy(m_description, description, sizeof(m_description));
            // This hands the request to the thread. Set any earlier, it would let a tick start
            // opening with the old port or a half-copied description.
            m_state = PORT_MAPPING_STATE_OPENING;
            return 0;
        case PORT_MAPPING_STATE_DONE:
            give_out();
            return 1;
        // An opening is under way, perhaps for a different port asked for earlier. The new port is
        // not stored and has to be asked for again once the earlier one is opened or given up on.
        default:
            return 0;
    }
}

char PortMappingThreadedClass::InitCB() {
    if (m_debug) {
        DebugInfo("PortMappingThreadedClass::InitCB");
    }
    return 1;
}

// The thread's step: 1 asks for another tick, 0 ends the thread. Idle ticks do nothing and give 1,
// because the thread is started before the first request is stored and has to wait for it.
char PortMappingThreadedClass::TickCB() {
    if (m_debug) {
        DebugInfoPeriodically(&m_next_tick_log, 1.0, "PortMappingThreadedClass::TickCB() %d", (int)m_state);
    }
    switch (m_state) {
        case PORT_MAPPING_STATE_OPENING:
            if (m_debug) {
                DebugInfo("Opening port...");
            }
            if (DoOpenLocalPort()) {
                return 1;
            }
            // Nine failures each lead to another try at the next tick, and the tenth ends the
            // thread. A port held by another machine ends it at the first failure. The state stays
            // at opening in both cases, so m_given_up is what tells the main thread that no more
            // tries follow.
            m_attempts++;
            if (m_attempts >= PORT_MAPPING_MAX_ATTEMPTS || m_conflict) {
                DebugNote(0, "Giving up.");
                m_given_up = 1;
                return 0;
            }
            return 1;
        // Reached one tick after a successful opening, unless the main thread has seen the result
        // and stopped the thread first.
        case PORT_MAPPING_STATE_DONE:
            if (m_debug) {
                DebugInfo("Done opening port.");
            }
            return 0;
        default:
            return 1;
    }
}

void PortMappingThreadedClass::ExitCB(char exiting) {
    if (m_debug) {
        DebugInfo("PortMappingThreadedClass::ExitCB(%d)", (int)exiting);
    }
}

// One complete attempt: find the gateway, learn this machine's address, read both existing
// mappings, then keep, refuse or create. It blocks on the network and so belongs on the
// port-mapping thread. A 0 leaves the state unchanged, and TickCB decides whether to try again.
char PortMappingThreadedClass::DoOpenLocalPort() {
    if (m_no_devices) {
        if (m_debug) {
            DebugInfo("Port Mapping > Not opening as no devices present.");
        }
        return 0;
    }
    // Local to the attempt, so each try searches for the gateway afresh and every return below
    // frees the device list and the gateway data.
    UPnPObject upnp(m_debug);
    char no_devices = 0;
    if (!PortMappingFindGateway(&upnp, &no_devices)) {
        // Separates a network without devices, which ends the search for good, from a failed
        // search, which the next tick may repeat.
        m_no_devices = no_devices;
        if (no_devices) {
            if (m_debug) {
                DebugInfo("Port Mapping > No devices.");
            }
        } else {
            DebugNote(0, "Could not setup upnp");
        }
        return 0;
    }
    // The mappings found are ours only when they name this machine.
    char lan[PORT_MAPPING_ADDRESS_SIZE] = "";
    if (!PortMappingLearnLanAddress(lan, tag, m_debug)) {
        return 0;
    }
    const EngUInt16 port = m_port;
    char udp_client[UPNP_ADDRESS_SIZE], tcp_client[UPNP_ADDRESS_SIZE];
    EngUInt16 udp_port = 0, tcp_port = 0;
    // Both protocols are read before anything is changed. If UDP is free but TCP belongs to
    // another machine, the attempt stops without having added a UDP mapping that would be of no
    // use alone.
    const char udp_exists = PortMappingReadEntry(&upnp, port, "UDP", udp_client, &udp_port);
    const char tcp_exists = PortMappingReadEntry(&upnp, port, "TCP", tcp_client, &tcp_port);
    if (m_debug) {
        DebugInfo("Port Mapping > (B) UDP exists: %d  TCP exists: %d", udp_exists, tcp_exists);
    }
    // The existence test must come first: the client buffers are not initialised, and their text
    // means something only after a successful read.
    const char udp_other = udp_exists && strcmp(udp_client, lan) != 0;
    const char tcp_other = tcp_exists && strcmp(tcp_client, lan) != 0;
    if (udp_other || tcp_other) {
        DebugNote(0, "Port Mapping > Port %u is mapped to another machine [%s].", (unsigned)port,
                  udp_other ? udp_client : tcp_client);
        m_conflict = 1;
        return 0;
    }
    if (udp_exists && tcp_exists) {
        if (udp_port != 0 && tcp_port != 0 && udp_port != tcp_port) {
            DebugNote(0, "port_udp (%u) != port_tcp (%u)", (unsigned)udp_port, (unsigned)tcp_port);
        }
        // UDP's number is preferred and TCP's is used when UDP's is 0. With 0 and 5000 the result
        // is 5000; with 5000 and 5001 the difference is logged and 5000 is taken; with 0 and 0 the
        // attempt fails.
        const EngUInt16 external = udp_port != 0 ? udp_port : tcp_port;
        if (external == 0) {
            DebugNote(0, "Could not get any external ports");
            return 0;
        }
        m_external_port = external;
        // Both clients equal lan at this point, since any other client was refused as a conflict
        // above.
        EngSafeStrcpy(m_lan_address, udp_client, sizeof(m_lan_address));
        if (m_debug) {
            DebugInfo("Port Mapping > Ports already opened");
        }
        // Set after the port and address, because the main thread reads both as soon as it sees
        // this flag, even before the state changes.
        m_already_opened = 1;
        m_state = PORT_MAPPING_STATE_DONE;
        return 1;
    }
    // One protocol only: ours from an earlier run; it is removed and both are made again.
    if (udp_exists || tcp_exists) {
        const char* protocol = udp_exists ? "UDP" : "TCP";
        if (m_debug) {
            DebugInfo("Port Mapping > Removing existing %s port mapping", protocol);
        }
        PortMappingRemoveOwnMapping(udp_exists ? udp_port : tcp_port, protocol, lan, tag, m_debug, 0);
    }
    m_already_opened = 0;
    EngSafeStrcpy(m_lan_address, lan, sizeof(m_lan_address));

    if (m_debug) {
        DebugInfo("PortMappingThreaded > Trying to open UDP port: [%s:%u]", lan, (unsigned)port);
    }
    char client[UPNP_ADDRESS_SIZE];
    if (!upnp.AddPortMapping(port, port, lan, "UDP", m_description)) {
        DebugNote(0, "Could not add UDP port mapping for port %d", (int)port);
        return 0;
    }
    // A successful reply to the add is not enough. The port counts as opened only when the router
    // also lists the mapping.
    if (!PortMappingReadEntry(&upnp, port, "UDP", client, &udp_port)) {
        if (m_debug) {
            DebugInfo("Port Mapping > UDP Port %d was not opened", (int)port);
        }
        return 0;
    }
    if (m_debug) {
        DebugInfo("Opened UDP port [%d]. External: [%d]", (int)port, (int)udp_port);
        DebugInfo("PortMappingThreaded > Trying to open TPC port: [%s:%u]", lan, (unsigned)port);
    }
    // A failure from here on leaves the UDP mapping in place. The next attempt finds it as a
    // single mapping of this machine, asks for its removal and adds both again.
    if (!upnp.AddPortMapping(port, port, lan, "TCP", m_description)) {
        DebugNote(0, "Could not add TCP port mapping");
        return 0;
    }
    if (!PortMappingReadEntry(&upnp, port, "TCP", client, &tcp_port)) {
        if (m_debug) {
            DebugInfo("Port Mapping > TCP Port was not opened");
        }
        return 0;
    }
    if (m_debug) {
        DebugInfo("Opened TCP port [%d]. External: [%d]", (int)port, (int)tcp_port);
    }
    if (udp_port != 0 && tcp_port != 0 && udp_port != tcp_port) {
        DebugNote(0, "udp_port (%u) != tcp_port (%u)", (unsigned)udp_port, (unsigned)tcp_port);
    }
    const EngUInt16 external = udp_port != 0 ? udp_port : tcp_port;
    if (external == 0) {
        DebugNote(0, "No external ports in opened ports");
        return 0;
    }
    // The same order as for ports found open: results first, then the flag, then the state.
    m_external_port = external;
    m_opened = 1;
    m_state = PORT_MAPPING_STATE_DONE;
    return 1;
}

char PortMappingThreadedInit() { return 1; }

// Starts the thread if the request needs one, passes the request on, stops the thread when its
// work is done and records the success. For a second port the first call only stores the request,
// as the state is still done from the port before, and the next poll starts the thread.
char PortMappingThreadedHasLocalPortBeenOpened2(int port, EngUInt16* external_port, char* lan_address,
                                                const char* description, char debug) {
    DeleteEndedThreads(0);
    if (!thread_object) {
        // The debug setting is taken over only here. A different value in a later poll affects the
        // messages of this function but not those of the object.
        thread_object = new (std::nothrow) PortMappingThreadedClass(debug, tag, 0, 0);
        if (!thread_object) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create class");
            return 0;
        }
    }
    PortMappingThreadedClass* t = thread_object;
    // A request for the port the thread gave up on keeps giving 0; another port starts afresh below.
    const char same_port_given_up = t->HasGivenUp();
    // A thread is needed only while a port waits to be opened. After success the answers come from
    // the stored fields.
    if (t->GetState() <= PORT_MAPPING_STATE_OPENING && !same_port_given_up) {
        if (!t->IsInitialised() && !t->IsRunning()) {
            t->SetThreadTickSleepTime(PORT_MAPPING_TICK_SLEEP);
            if (debug) {
                DebugInfo("PortMappingThreaded > Creating Thread.");
            }
            if (!t->Create()) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create thread");
                return 0;
            }
        }
        if (!t->IsRunning()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Thread is not running");
            return 0;
        }
    }
    const char result = t->HasLocalPortBeenOpened2(port, external_port, lan_address, description);
    if (t->GetState() > PORT_MAPPING_STATE_OPENING) {
        if (debug) {
            DebugInfo("PortMappingThreaded > Done with thread.");
        }
        // Ends the thread but keeps the object, whose fields answer later polls for the same port.
        t->Destroy(0);
    }
    if (result > 0) {
        std::lock_guard<std::mutex> lock(opened_mutex);
        // Every poll that gives 1 adds the port again, so three such polls for port 5000 leave
        // three entries. The final exit sorts out the repeats.
        opened_ports.push_back((EngUInt16)port);
        if (lan_address && lan_address[0]) {
            EngSafeStrcpy(opened_lan, lan_address, sizeof(opened_lan));
        }
        debug_at_success = debug;
    }
    return result;
}

void PortMappingThreadedExit() {
    DeleteEndedThreads(0);
    if (!thread_object) {
        return;
    }
    thread_object->Exit(0);
    // Follows Exit, so the state is already idle when the thread is told to stop. The object then
    // moves to the stopping list, and clearing thread_object lets the next request build a new one
    // with no old findings.
    thread_object->RequestExit();
    stopping.push_back(thread_object);
    thread_object = nullptr;
    DeleteEndedThreads(0);
}

char PortMappingThreadedRemoveMapping(EngUInt16 port, const char* protocol, char debug) {
    if (!protocol || !protocol[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (strcmp(protocol, "BOT") == 0) {
        // Adding the results runs both removals even when one fails, which && would not do. One
        // success gives 1, which is logged and returned as 0.
        const int removed = PortMappingThreadedRemoveMapping(port, "UDP", debug) +
                            PortMappingThreadedRemoveMapping(port, "TCP", debug);
        if (removed != 2) {
            DebugNote(0, "Removed %d mappings", removed);
        }
        return removed == 2;
    }
    // Copied under the lock, which is released before the address lookup and the removal, as both
    // may wait for the network.
    char lan[PORT_MAPPING_ADDRESS_SIZE] = "";
    {
        std::lock_guard<std::mutex> lock(opened_mutex);
        EngSafeStrcpy(lan, opened_lan, sizeof(lan));
    }
    if (!lan[0] && !PortMappingLearnLanAddress(lan, tag, debug)) {
        return 0;
    }
    return PortMappingRemoveOwnMapping(port, protocol, lan, tag, debug, 0);
}

void PortMappingThreadedFinalExit(char remove) {
    // PortMappingThreadedExit has to come first. With an active object nothing is waited for or
    // removed, and the list of ports is kept.
    if (thread_object) {
        DebugNote(0, "Thread exists.");
        return;
    }
    // The wait comes before the removal because a thread that has ended can no longer add a
    // mapping behind it.
    DeleteEndedThreads(kFinalWaitSeconds);
    if (!stopping.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%d port-mapping thread(s) did not end within %.0f s: left running.",
                      (int)stopping.size(), kFinalWaitSeconds);
        left_running.insert(left_running.end(), stopping.begin(), stopping.end());
        stopping.clear();
    }
    std::vector<EngUInt16> ports;
    char debug;
    {
        std::lock_guard<std::mutex> lock(opened_mutex);
        // Takes the whole list and leaves an empty one, even when nothing is to be removed, so a
        // second final exit does not repeat the work.
        ports.swap(opened_ports);
        debug = debug_at_success;
    }
    if (!remove) {
        return;
    }
    std::vector<EngUInt16> done;
    for (EngUInt16 port : ports) {
        // The list may hold a port twice; each is removed once.
        if (port <= PORT_MAPPING_LOWEST_PORT || std::find(done.begin(), done.end(), port) != done.end()) {
            continue;
        }
        done.push_back(port);
        if (debug) {
            DebugInfo("PortMappingThreaded > Removing UDP mapping %u on exit.", (unsigned)port);
        }
        // The results are not used: a mapping that cannot be removed does not keep the others from
        // being tried.
        PortMappingThreadedRemoveMapping(port, "UDP", debug);
        if (debug) {
            DebugInfo("PortMappingThreaded > Removing TCP mapping %u on exit.", (unsigned)port);
        }
        PortMappingThreadedRemoveMapping(port, "TCP", debug);
    }
}
