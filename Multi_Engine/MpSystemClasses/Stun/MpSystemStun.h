// MpSystemStun.h: the program's STUN lookup: how the game port is seen from the Internet, once per run.
#pragma once

#include "EngTypes.h"

enum {
    MP_STUN_ADDRESS_SIZE = 16,
    // A failed lookup is tried again at the next login, once.
    MP_STUN_MAX_LOOKUPS = 2
};

// The lookup worker's time-out and how long the login waits for the STUN lock after it.
#define MP_STUN_WORKER_TIMEOUT 7.0
#define MP_STUN_LOCK_TIME 15.0

// One query of the primary (or, with use_secondary, the secondary) server from local_port. Except after a
// failure of the client itself, address (16 characters) and port receive what the server saw, also when the
// NAT type counts as a failure. 1 when the type is one the game can use.
char MpSystemGetNetAddressFromStunServer(EngUInt16 local_port, char* address, EngUInt16* port, char use_secondary);

// The lookup worker: the primary server, then the secondary, from the STUN query port, into the program's STUN
// address and port, all under the STUN lock. The context is not used.
void MpSystemGetStunPublicAddress2(void* context);

// The login's step: when STUN is on, no address was found yet and fewer than two lookups were made in this
// run, the lookup runs from game_port on the "StunThread" worker (7 s at most) and the run's count grows.
// 1 when the run has a STUN address.
char MpSystemStunLookupAtLogin(EngUInt16 game_port);

// The address and port for the login message, read under the STUN lock: "" and 0 before any lookup, "0.0.0.0"
// and 0 after lookups that got no mapping. 1 when an address was found.
char MpSystemGetStunAddress(char* address, EngUInt16* port);
int MpSystemGetStunLookupsMade();

void MpSystemUseStun(char use, char report);
void MpSystemSetStunDebugOn(char on);
char MpSystemIsStunDebugOn();

// Forgets the run's STUN results and count, as at the start of a run.
void MpSystemStunReset();
