// StunMessage.cpp: writing binding requests and reading answers of RFC 3489, with every length checked.
#include "StunMessage.h"

#include <cstdio>
#include <cstring>

namespace {

// Puts the high byte first whatever the machine's own byte order, so 3478 (0x0D96) goes out as 0D
// 96. The caller guarantees two writable bytes.
void PutU16(EngUInt8* p, EngUInt16 v) {
    p[0] = (EngUInt8)(v >> 8);
    p[1] = (EngUInt8)v;
}

// The 32-bit form of the same big-endian order; the caller guarantees four writable bytes.
void PutU32(EngUInt8* p, EngUInt32 v) {
    p[0] = (EngUInt8)(v >> 24);
    p[1] = (EngUInt8)(v >> 16);
    p[2] = (EngUInt8)(v >> 8);
    p[3] = (EngUInt8)v;
}

EngUInt16 GetU16(const EngUInt8* p) { return (EngUInt16)((p[0] << 8) | p[1]); }

// Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
EngUInt32 GetU32(const EngUInt8* p) {
    return ((EngUInt32)p[0] << 24) | ((EngUInt32)p[1] << 16) | ((EngUInt32)p[2] << 8) | (EngUInt32)p[3];
}

// An address attribute: reserved byte, family, port, address.
char ReadAddress(const EngUInt8* value, EngUInt16 length, StunAddress4* out) {
    // Both checks come before the first write, so a refused attribute leaves out as it was.
    if (length != 8 || value[1] != STUN_FAMILY_IPV4) {
        return 0;
    }
    out->port = GetU16(value + 2);
    out->addr = GetU32(value + 4);
    return 1;
}

// Always gives 0, so a parser check can record its reason and leave in one statement. The reason
// is stored as a pointer, not copied, so it must outlive the call, as the string literals passed
// here do.
char Fail(const char** why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return 0;
}

}  // namespace

// Converts the host-order fields to wire order; the transaction id is plain bytes and is copied
// unchanged. The length field is written as given, without being compared with size.
char StunHeaderWrite(const StunHeader* header, EngUInt8* out, size_t size) {
    if (!header || !out || size < STUN_HEADER_SIZE) {
        return 0;
    }
    PutU16(out, header->type);
    PutU16(out + 2, header->length);
    memcpy(out + 4, header->transaction_id, STUN_TRANSACTION_ID_SIZE);
    return 1;
}

// The reverse of StunHeaderWrite. It only needs 20 bytes to be present; whether type and length
// make sense is left to StunParseMessage.
char StunHeaderRead(const EngUInt8* data, size_t size, StunHeader* header) {
    if (!data || !header || size < STUN_HEADER_SIZE) {
        return 0;
    }
    header->type = GetU16(data);
    header->length = GetU16(data + 2);
    memcpy(header->transaction_id, data + 4, STUN_TRANSACTION_ID_SIZE);
    return 1;
}

size_t StunEncodeBindingRequest(const EngUInt8 transaction_id[STUN_TRANSACTION_ID_SIZE], EngUInt32 change_flags,
                                EngUInt8* out, size_t size) {
    // Without flags the request is the bare 20-byte header; with them it is 28 bytes, and the
    // header's length field becomes 8 because it counts only what follows the header.
    const size_t total = change_flags ? STUN_REQUEST_MAX_SIZE : STUN_HEADER_SIZE;
    if (!transaction_id || !out || size < total) {
        return 0;
    }
    StunHeader header;
    header.type = STUN_BINDING_REQUEST;
    header.length = (EngUInt16)(total - STUN_HEADER_SIZE);
    memcpy(header.transaction_id, transaction_id, STUN_TRANSACTION_ID_SIZE);
    StunHeaderWrite(&header, out, size);
    if (change_flags) {
        // Attribute head (type, then value length 4), followed by the flags as one 32-bit value.
        PutU16(out + STUN_HEADER_SIZE, STUN_ATTR_CHANGE_REQUEST);
        PutU16(out + STUN_HEADER_SIZE + 2, 4);
        PutU32(out + STUN_HEADER_SIZE + 4, change_flags);
    }
    return total;
}

char StunParseMessage(const EngUInt8* data, size_t size, StunMessage* out, const char** why) {
    if (!data || !out) {
        return Fail(why, "no message");
    }
    // Clears every flag first, so an attribute that never appears reads as absent. After a failure
    // out may hold the header and the attributes met so far.
    memset(out, 0, sizeof(*out));
    if (!StunHeaderRead(data, size, &out->header)) {
        return Fail(why, "shorter than a header");
    }
    // The two top bits of every STUN type are zero; anything else is another protocol on the port.
    if (out->header.type & 0xC000) {
        return Fail(why, "not a STUN type");
    }
    // Every attribute is a 4-byte head plus a value padded to 4, so a whole message has a length
    // divisible by 4.
    if (out->header.length % 4 != 0) {
        return Fail(why, "length not a multiple of 4");
    }
    // StunHeaderRead has already ensured at least 20 bytes, so the subtraction cannot wrap. Bytes
    // after the declared length are tolerated and never read.
    if ((size_t)out->header.length > size - STUN_HEADER_SIZE) {
        return Fail(why, "length beyond the datagram");
    }
    const EngUInt8* p = data + STUN_HEADER_SIZE;
    const EngUInt8* end = p + out->header.length;
    while (p < end) {
        if (end - p < 4) {
            return Fail(why, "cut attribute head");
        }
        const EngUInt16 type = GetU16(p);
        const EngUInt16 length = GetU16(p + 2);
        p += 4;
        // Checked against the unpadded length before value is used, so the cases below may read up
        // to length bytes.
        if (length > end - p) {
            return Fail(why, "attribute beyond the message");
        }
        const EngUInt8* value = p;
        // Values are padded to 4 bytes; a last attribute without its padding is still whole.
        const size_t padded = ((size_t)length + 3) & ~(size_t)3;
        // Moves on before the value is examined, so unknown or malformed attributes are stepped
        // over the same way. A length of 5 advances by 8.
        p += padded <= (size_t)(end - p) ? padded : length;
        switch (type) {
            case STUN_ATTR_MAPPED_ADDRESS:
                // When the attribute is repeated the last one decides the flag, even if it is
                // malformed.
                out->has_mapped = ReadAddress(value, length, &out->mapped);
                break;
            case STUN_ATTR_SOURCE_ADDRESS:
                out->has_source = ReadAddress(value, length, &out->source);
                break;
            case STUN_ATTR_CHANGED_ADDRESS:
                out->has_changed = ReadAddress(value, length, &out->changed);
                break;
            case STUN_ATTR_XOR_MAPPED_ADDRESS:
            case STUN_ATTR_XOR_MAPPED_ADDRESS_OLD:
                // Port and address are masked by the first bytes of the transaction id.
                if (ReadAddress(value, length, &out->xor_mapped)) {
                    const EngUInt8* id = out->header.transaction_id;
                    // With an id starting 21 12, a port sent as 2D 4A becomes 0x2D4A ^ 0x2112 =
                    // 0x0C58, which is 3160.
                    out->xor_mapped.port ^= GetU16(id);
                    out->xor_mapped.addr ^= GetU32(id);
                    out->has_xor_mapped = 1;
                }
                break;
            case STUN_ATTR_CHANGE_REQUEST:
                if (length == 4) {
                    out->change_request = GetU32(value);
                    out->has_change_request = 1;
                }
                break;
            case STUN_ATTR_ERROR_CODE:
                // A reason text may follow the four bytes, so longer values are accepted.
                if (length >= 4) {
                    // The class is the low three bits of the third byte and the number is the
                    // fourth: 4 and 20 give 420.
                    out->error_code = (value[2] & 0x07) * 100 + value[3];
                    out->has_error = 1;
                }
                break;
            default:
                break;
        }
    }
    return 1;
}

// Prefers the plain address and falls back to the unmasked one; out is untouched when neither is
// present.
char StunMessageMappedAddress(const StunMessage* message, StunAddress4* out) {
    if (!message || !out) {
        return 0;
    }
    if (message->has_mapped) {
        *out = message->mapped;
        return 1;
    }
    if (message->has_xor_mapped) {
        *out = message->xor_mapped;
        return 1;
    }
    return 0;
}

void StunAddressText(EngUInt32 addr, char* out, size_t size) {
    if (!out || size == 0) {
        return;
    }
    // The top byte comes first, so 0xC0A80001 prints as 192.168.0.1. The longest text is 15
    // characters plus the terminator, and a smaller buffer gets a cut but terminated text.
    snprintf(out, size, "%u.%u.%u.%u", (unsigned)(addr >> 24) & 0xFF, (unsigned)(addr >> 16) & 0xFF,
             (unsigned)(addr >> 8) & 0xFF, (unsigned)addr & 0xFF);
}
