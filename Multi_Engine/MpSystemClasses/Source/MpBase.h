// MpBase.h: enet for the whole run, checks on hosts and peers, sending to one peer, broadcasting, the guarded
// destruction of a host, a graceful disconnection that ends in a forced reset, and the packet builder.
#pragma once

#include <enet/enet.h>

#include "EngTypes.h"

// Every enet host of network play is made with this many peers.
enum { MPB_HOST_PEERS = 64 };

char MpBaseInit(char debug);
char MpBaseHasBeenInitialised();
void MpBaseExit();
char MpBaseIsPeerOk(ENetPeer* peer);
char MpBaseIsPeerConnected(ENetPeer* peer);
char MpBaseSendMessageToPeer(ENetPeer* peer, const void* data, EngUInt32 length, char reliable, char log);
char MpBaseBroadcastMesasgeFromServer(ENetHost* host, const void* data, EngUInt32 length, char reliable, char log);
// Destroys the host only when it looks sound: its peer count not above expected and every peer its own.
void MpBaseSafelyDestroyHost(ENetHost* host, EngUInt32 expected_peers);
// Ends a network game's host: every connection still open on it is told at once that it ends (a lobby connection
// sharing the host among them), then the host is destroyed as above.
void MpBaseCloseHost(ENetHost* host);
// Disconnects and services the host (wait_ms per call) until a disconnection arrives, else resets the peer.
// A null host means the peer's own.
char MpBaseDisconnectPeerFromHost(ENetHost* host, ENetPeer* peer, EngUInt32 data, EngUInt32 wait_ms, char log);

// A packet holding the prefix and then the payload, in one allocation; null for the no-allocate flag or when
// memory runs out. Missing pointers leave their bytes as allocated.
ENetPacket* enet_packet_create_with_n_extra_bytes_at_start(size_t prefix_length, const void* prefix,
                                                           const void* payload, size_t payload_length,
                                                           enet_uint32 flags);

// The peer's tag text (its data pointer), or null.
const char* MpBasePeerTag(const ENetPeer* peer);
void MpBaseSetPeerTag(ENetPeer* peer, const char* tag);
