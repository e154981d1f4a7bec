// PortMappingThreaded.h: the port-mapping thread that opens one game port at a time while the main thread polls.
#pragma once

#include <atomic>

#include "EngThread.h"
#include "PortMapping.h"

enum {
    PORT_MAPPING_STATE_IDLE = 0,
    PORT_MAPPING_STATE_OPENING = 1,
    PORT_MAPPING_STATE_DONE = 2,
    // Failed openings of one port before the thread gives up.
    PORT_MAPPING_MAX_ATTEMPTS = 10
};

#define PORT_MAPPING_TICK_SLEEP 0.3

class PortMappingThreadedClass : public EngThread {
public:
    PortMappingThreadedClass(char debug, const char* name, char debug_level, char extra);
    ~PortMappingThreadedClass() override;

    // The main thread's request for port (see PortMappingThreadedHasLocalPortBeenOpened2).
    char HasLocalPortBeenOpened2(int port, EngUInt16* external_port, char* lan_address, const char* description);
    // Clears the flags and the state; removing mappings is not done here.
    void Exit(char remove);
    void ResetVars();
    // One opening of both mappings of the stored port; 1 when both exist for this machine (state 2).
    char DoOpenLocalPort();

    char GetState() const { return m_state; }
    // The thread ended without opening the port: requests give 0 until another port is asked for.
    char HasGivenUp() const { return m_given_up; }

    char InitCB() override;
    char TickCB() override;
    void ExitCB(char exiting) override;

private:
    char m_debug;
    std::atomic<char> m_opened;
    std::atomic<char> m_already_opened;
    std::atomic<char> m_no_devices;
    EngUInt16 m_external_port;
    char m_lan_address[PORT_MAPPING_ADDRESS_SIZE];
    // Written last by either side: the main thread stores port and description before 1, the thread its results
    // before 2.
    std::atomic<char> m_state;
    EngUInt16 m_attempts;
    EngUInt16 m_port;
    char m_description[PORT_MAPPING_DESCRIPTION_SIZE];
    // The router maps the port to another machine: no retry can open it for us.
    std::atomic<char> m_conflict;
    std::atomic<char> m_given_up;
    double m_next_tick_log;
};
