// MpSystemAddressLink.h: how the lobby login learns this machine's addresses: the address discovery and STUN
// lookups it calls, reached through one table so that a run (or a test) can put its own lookups in place.
#pragma once

#include "EngTypes.h"

struct MpSystemAddressLink {
    // Looks the machine's three addresses up afresh into the run's stores; bounded in time.
    void (*refresh_addresses)();
    // Copies of the run's stores (each 16 characters, or null); 1 when any holds a value.
    char (*get_addresses)(char* external_public, char* local_public, char* lan);
    // The login's STUN step from the game port; 1 when the run has a STUN address.
    char (*stun_lookup)(EngUInt16 game_port);
    // The STUN address (16 characters) and port for the login message; 1 when one was found.
    char (*get_stun_address)(char* address, EngUInt16* port);
};

// Installs a table for the whole run (copied); null puts the built-in one back.
void MpSystemSetAddressLink(const MpSystemAddressLink* link);
// A copy of the table in use.
MpSystemAddressLink MpSystemGetAddressLink();
