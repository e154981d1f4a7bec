// EnetDatagram.h: the reliable sends in a raw enet datagram as a host's intercept sees it, before enet reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <enet/enet.h>

// The peer id in the datagram's header; false when it is too short for one or compressed (not read here).
inline bool EnetDatagramPeerId(const uint8_t* d, size_t n, uint16_t* peer_id) {
    if (n < 2) return false;
    const uint16_t head = (uint16_t)(d[0] << 8 | d[1]);
    if (head & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
    *peer_id = head & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    return true;
}

// Calls f(reliable sequence number, payload, payload length) for each reliable send, in order. It stops at the
// first command it does not know or that runs past the datagram's n bytes: nothing is read beyond them.
template <class F>
void EnetDatagramReliableSends(const uint8_t* d, size_t n, F f) {
    uint16_t peer_id;
    if (!EnetDatagramPeerId(d, n, &peer_id)) return;
    const uint16_t head = (uint16_t)(d[0] << 8 | d[1]);
    size_t at = (head & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    while (at + sizeof(ENetProtocolCommandHeader) <= n) {
        const ENetProtocol* c = (const ENetProtocol*)(d + at);
        const uint8_t number = c->header.command & ENET_PROTOCOL_COMMAND_MASK;
        if (number == 0 || number >= ENET_PROTOCOL_COMMAND_COUNT) break;
        const size_t size = enet_protocol_command_size(number);
        if (at + size > n) break;
        at += size;
        if (number != ENET_PROTOCOL_COMMAND_SEND_RELIABLE) continue;
        const size_t length = ENET_NET_TO_HOST_16(c->sendReliable.dataLength);
        if (at + length > n) break;
        f((uint16_t)ENET_NET_TO_HOST_16(c->header.reliableSequenceNumber), d + at, length);
        at += length;
    }
}
