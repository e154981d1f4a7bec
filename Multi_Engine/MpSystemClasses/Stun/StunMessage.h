// StunMessage.h: RFC 3489 messages: the 20-byte header, binding requests with CHANGE-REQUEST, and the answer parser.
#pragma once

#include <cstddef>

#include "EngTypes.h"

enum {
    STUN_HEADER_SIZE = 20,
    STUN_TRANSACTION_ID_SIZE = 16,
    // A binding request with a CHANGE-REQUEST attribute: header, attribute head, 4-byte value.
    STUN_REQUEST_MAX_SIZE = STUN_HEADER_SIZE + 8,
    STUN_DEFAULT_PORT = 3478,

    STUN_BINDING_REQUEST = 0x0001,
    STUN_BINDING_RESPONSE = 0x0101,
    STUN_BINDING_ERROR_RESPONSE = 0x0111,

    STUN_ATTR_MAPPED_ADDRESS = 0x0001,
    STUN_ATTR_CHANGE_REQUEST = 0x0003,
    STUN_ATTR_SOURCE_ADDRESS = 0x0004,
    STUN_ATTR_CHANGED_ADDRESS = 0x0005,
    STUN_ATTR_ERROR_CODE = 0x0009,
    // Sent by newer servers next to MAPPED-ADDRESS; the older code point first.
    STUN_ATTR_XOR_MAPPED_ADDRESS_OLD = 0x8020,
    STUN_ATTR_XOR_MAPPED_ADDRESS = 0x0020,

    STUN_CHANGE_PORT = 0x02,
    STUN_CHANGE_IP = 0x04,

    STUN_FAMILY_IPV4 = 0x01
};

// An IPv4 endpoint in host byte order.
typedef struct _StunAddress4 {
    EngUInt32 addr;
    EngUInt16 port;
} StunAddress4;

// The fixed head of every message, as it travels (big-endian on the wire).
typedef struct _StunHeader {
    EngUInt16 type;
    EngUInt16 length;  // bytes of attributes after the header
    EngUInt8 transaction_id[STUN_TRANSACTION_ID_SIZE];
} StunHeader;
static_assert(sizeof(StunHeader) == STUN_HEADER_SIZE, "STUN header is 20 bytes");
static_assert(offsetof(StunHeader, transaction_id) == 4, "transaction id follows type and length");

char StunHeaderWrite(const StunHeader* header, EngUInt8* out, size_t size);
char StunHeaderRead(const EngUInt8* data, size_t size, StunHeader* header);

// What a parsed message holds; the flags say which attributes were present and well formed.
typedef struct _StunMessage {
    StunHeader header;
    char has_mapped;
    char has_xor_mapped;
    char has_source;
    char has_changed;
    char has_change_request;
    char has_error;
    StunAddress4 mapped;
    StunAddress4 xor_mapped;
    StunAddress4 source;
    StunAddress4 changed;
    EngUInt32 change_request;
    int error_code;  // class * 100 + number
} StunMessage;

// A binding request with the transaction id; change_flags (STUN_CHANGE_IP | STUN_CHANGE_PORT) adds a
// CHANGE-REQUEST attribute when non-zero. Returns the message's size, 0 when out is too small.
size_t StunEncodeBindingRequest(const EngUInt8 transaction_id[STUN_TRANSACTION_ID_SIZE], EngUInt32 change_flags,
                                EngUInt8* out, size_t size);

// Parses one received datagram. Everything is bounds-checked: the declared length must fit the datagram, every
// attribute must fit the declared length, address attributes must be 8 bytes of the IPv4 family. Unknown
// attributes are skipped. 0 (with the reason in why, when given) for anything that is not a STUN message.
char StunParseMessage(const EngUInt8* data, size_t size, StunMessage* out, const char** why);

// The mapped address of an answer: MAPPED-ADDRESS, else XOR-MAPPED-ADDRESS; 0 when it has neither.
char StunMessageMappedAddress(const StunMessage* message, StunAddress4* out);

// "a.b.c.d" of addr (host order) into out (16 bytes at least).
void StunAddressText(EngUInt32 addr, char* out, size_t size);
