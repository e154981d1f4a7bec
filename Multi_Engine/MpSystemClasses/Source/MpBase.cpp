// MpBase.cpp: enet's life in the run, peer checks, single sends, guarded host destruction, graceful
// disconnection and the packet builder.
#include "MpBase.h"

#include <cstring>

#include "EngDebug.h"

// Holds enet's start and stop for the run and the helpers that work on single hosts and peers.
// MpBaseInit must succeed before hosts are made, and mpb_init_ok records that state for
// MpBaseExit, the connected check and outside callers. Sending builds a packet, hands it to enet
// and destroys it only when enet did not take it. Closing goes from peers to host: connections are
// told first, then the host passes a few checks before it is freed. A peer's data pointer serves
// as a text tag for the log.
static char mpb_init_ok = 0;
// Governs the start and stop messages only; errors are logged regardless.
static char mpb_debug_on = 1;

// A second call counts as success, since enet is already up, though it logs an error and still
// replaces the debug setting. Calls are not counted: one MpBaseExit ends enet however many calls
// came before it.
char MpBaseInit(char debug) {
    mpb_debug_on = debug;
    if (mpb_init_ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "already initialised");
        return 1;
    }
    if (mpb_debug_on) DebugInfo("MpBase > Initialising enet ...");
    if (enet_initialize() != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_initialize() failed");
        return 0;
    }
    mpb_init_ok = 1;
    return 1;
}

char MpBaseHasBeenInitialised() { return mpb_init_ok; }

void MpBaseExit() {
    if (!mpb_init_ok) return;
    if (mpb_debug_on) DebugInfo("MpBase > Shutting down enet.");
    enet_deinitialize();
    mpb_init_ok = 0;
}

const char* MpBasePeerTag(const ENetPeer* peer) { return peer ? (const char*)peer->data : nullptr; }

// Only the pointer is stored, so the text must live as long as the peer may be logged. String
// literals meet this.
void MpBaseSetPeerTag(ENetPeer* peer, const char* tag) {
    if (peer) peer->data = (void*)tag;
}

char MpBaseIsPeerOk(ENetPeer* peer) {
    if (!peer) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        return 0;
    }
    // enet numbers its peer states 0 to 9, so 10 or more cannot come from a live peer record. A
    // disconnected peer has state 0 and passes, which is why callers test for that separately.
    if ((int)peer->state >= 10) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Peer is in invalid state (%d,%lu)\n", (int)peer->state,
                      (unsigned long)peer->channelCount);
        return 0;
    }
    return 1;
}

// Stricter than MpBaseIsPeerOk: a peer that is still connecting or already disconnecting is
// refused, as is one without channels.
char MpBaseIsPeerConnected(ENetPeer* peer) {
    if (!mpb_init_ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "MpBase not setup");
        return 0;
    }
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Peer not setup");
        return 0;
    }
    if (peer->state != ENET_PEER_STATE_CONNECTED) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Peer is not connected [%d]", (int)peer->state);
        return 0;
    }
    if (peer->channelCount == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad peer channel count [%lu]", (unsigned long)peer->channelCount);
        return 0;
    }
    return 1;
}

char MpBaseSendMessageToPeer(ENetPeer* peer, const void* data, EngUInt32 length, char reliable, char log) {
    if (!MpBaseIsPeerConnected(peer)) return 0;
    ENetPacket* packet = enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_packet_create() failed");
        return 0;
    }
    const char* tag = MpBasePeerTag(peer);
    // On success enet owns the packet and frees it after delivery; on failure it still belongs to
    // this function and must be destroyed here. The message is only queued on channel 0 and leaves
    // when the host is next serviced or flushed.
    if (enet_peer_send(peer, 0, packet) < 0) {
        enet_packet_destroy(packet);
        if (tag) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to peer <%s>", tag);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not send message to peer <no data>");
        }
        return 0;
    }
    if (log) {
        if (tag) {
            DebugInfo("MpBase> Sent message to <%s>.", tag);
        } else {
            DebugInfo("MpBase> Sent message to peer.");
        }
    }
    return 1;
}

char MpBaseBroadcastMesasgeFromServer(ENetHost* host, const void* data, EngUInt32 length, char reliable, char log) {
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No host.");
        return 0;
    }
    ENetPacket* packet = enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "enet_packet_create() failed");
        return 0;
    }
    // enet takes the packet over and frees it even when no peer is connected, so it must not be
    // destroyed here. The result is 1 in that case too.
    enet_host_broadcast(host, 0, packet);
    enet_host_flush(host);
    if (log) DebugInfo("MpBase> Broadcasted message.");
    return 1;
}

void MpBaseSafelyDestroyHost(ENetHost* host, EngUInt32 expected_peers) {
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No host");
        return;
    }
    if (host->socket == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No host socket");
        return;
    }
    // Too many peers stops the destruction, too few only logs. With 64 expected, a count of 65
    // returns here while 60 goes on to the peer check.
    if (host->peerCount > expected_peers) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Host is not ok (PC: %lu)", (unsigned long)host->peerCount);
        return;
    }
    if (host->peerCount < expected_peers) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: Host peer count is %d not %d.", (int)host->peerCount,
                      (int)expected_peers);
    }
    // enet_host_create points every peer slot back at its host, so a slot that points elsewhere
    // means this memory is not an intact host.
    for (size_t i = 0; i < host->peerCount; i++) {
        if (host->peers[i].host != host) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Host's peers are not ok.");
            return;
        }
    }
    enet_host_destroy(host);
}

void MpBaseCloseHost(ENetHost* host) {
    if (!host) return;
    for (size_t i = 0; host->peers && i < host->peerCount; i++) {
        ENetPeer* peer = &host->peers[i];
        // The immediate form sends its notice at once and waits for no reply, so the host can be
        // destroyed right after the loop.
        if (peer->host == host && peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
    }
    MpBaseSafelyDestroyHost(host, MPB_HOST_PEERS);
}

char MpBaseDisconnectPeerFromHost(ENetHost* host, ENetPeer* peer, EngUInt32 data, EngUInt32 wait_ms, char log) {
    if (!peer) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No peer");
        return 0;
    }
    if (!host) host = peer->host;
    if (!host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No host");
        return 0;
    }
    if (!MpBaseIsPeerOk(peer)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Peer is not ok.");
        return 0;
    }
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
        DebugInfo("Peer already disconnected.");
        return 0;
    }
    const char* tag = MpBasePeerTag(peer);
    if (log) DebugInfo("MpBase> Disconnecting peer <%s>", tag ? tag : "no data");
    // This only queues the request; the service loop below sends it and collects the answer.
    enet_peer_disconnect(peer, data);
    ENetEvent event;
    memset(&event, 0, sizeof(event));
    // The wait starts anew after each event. With wait_ms 500, a packet arriving after 400 ms
    // allows another 500, so the total can exceed wait_ms.
    while (enet_host_service(host, &event, wait_ms) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_DISCONNECT: {
            const char* etag = MpBasePeerTag(event.peer);
            if (log) {
                if (etag) {
                    DebugInfo("MpBase> Peer <%s> Disconnected", etag);
                } else {
                    DebugInfo("MpBase> Peer Disconnected");
                }
            }
            // enet reuses peer slots, so the old tag is removed before another connection can
            // inherit it.
            MpBaseSetPeerTag(event.peer, nullptr);
            return 1;
        }
        case ENET_EVENT_TYPE_RECEIVE:
            // A received packet belongs to the receiver. Messages that arrive during the
            // disconnection are dropped, but still have to be freed.
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_CONNECT:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Got a connect while disconecting. Ignoring...");
            break;
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Got a unknown event %d while disconecting. Ignoring...", (int)event.type);
            break;
        }
    }
    if (log) {
        const char* last = MpBasePeerTag(event.peer);
        if (last) {
            DebugInfo("MpBase> Peer <%s> forced to reset", last);
        } else {
            DebugInfo("MpBase> Peer forced to reset");
        }
    }
    // Frees the slot without telling the other side, which then has to notice the loss by its own
    // timeout.
    enet_peer_reset(peer);
    return 1;
}

ENetPacket* enet_packet_create_with_n_extra_bytes_at_start(size_t prefix_length, const void* prefix,
                                                           const void* payload, size_t payload_length,
                                                           enet_uint32 flags) {
    // With this flag enet would adopt the null data pointer in place of allocating, and the copies
    // below would write through it.
    if (flags & ENET_PACKET_FLAG_NO_ALLOCATE) return nullptr;
    // enet_packet_create allocates the record and one buffer of the whole length and copies nothing when given
    // no data; the two parts are then copied in place.
    ENetPacket* packet = enet_packet_create(nullptr, prefix_length + payload_length, flags);
    if (!packet) return nullptr;
    if (prefix_length && prefix) memcpy(packet->data, prefix, prefix_length);
    // The payload starts right behind the prefix: with a prefix of 6 and a payload of 10 bytes,
    // the packet has 16 and the payload begins at offset 6.
    if (payload && payload_length) memcpy(packet->data + prefix_length, payload, payload_length);
    return packet;
}
