// PortMapping.h: opening the game ports on the router by UPnP and removing the program's own mappings again.
#pragma once

#include "EngTypes.h"

enum {
    PORT_MAPPING_UDP = 1,
    PORT_MAPPING_TCP = 2,
    PORT_MAPPING_DESCRIPTION_SIZE = 40,
    PORT_MAPPING_ADDRESS_SIZE = 16,
    // Ports at or below this are never mapped, and never removed at exit.
    PORT_MAPPING_LOWEST_PORT = 1024
};

// The threaded form the lobby controller uses: the port-mapping thread does the UPnP work, the main thread polls.
char PortMappingThreadedInit();
// 1 when port is open (external_port and lan_address, 16 characters, receive the mapping), 0 while it is not yet
// or after an error, -1 when there is no UPnP device. The first request starts the thread.
char PortMappingThreadedHasLocalPortBeenOpened2(int port, EngUInt16* external_port, char* lan_address,
                                                const char* description, char debug);
// Asks the thread to stop without waiting for it: a question to the router under way ends on its own and the object
// goes once its thread has ended. The list of opened ports stays.
void PortMappingThreadedExit();
// At profile unload, after PortMappingThreadedExit: waits at most 10 s for stopped threads to end; with remove set,
// removes the program's own mappings of every opened port above 1024 (UDP, then TCP) and forgets the list. Another
// machine's mapping of a port is left alone.
void PortMappingThreadedFinalExit(char remove);
// Removes one mapping of this machine ("UDP", "TCP", or "BOT" for both); 1 when it is gone or belongs to another
// machine, which is left alone.
char PortMappingThreadedRemoveMapping(EngUInt16 port, const char* protocol, char debug);

// The same work at once on the caller's thread, one protocol (PORT_MAPPING_UDP or PORT_MAPPING_TCP) at a time.
// lan_address may be null (it is then looked up); external_port and lan_address_out may be null.
char PortMappingOpenPortIfNeeded(int protocol, EngUInt16 port, const char* lan_address, const char* description,
                                 EngUInt16* external_port, char* lan_address_out, char debug);
char PortMappingRemoveMapping(int protocol, EngUInt16 port, char debug);
