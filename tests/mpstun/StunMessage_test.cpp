// StunMessage_test.cpp: binding requests as they travel, and the answer parser over good and broken datagrams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StunMessage.h"

namespace {

// Builds STUN datagrams by hand and checks the encoder and the parser against them. The helpers
// stack up: U16 writes a number, Address writes a whole address attribute with it, and Message
// puts a header with the fixed transaction id in front of the attributes. Since these bytes do not
// come from the program's own encoder, a mistake shared by encoder and parser would still show.
// Lengths and families can be falsified on purpose to produce the broken cases.
typedef std::vector<EngUInt8> Bytes;

// The first four bytes read as 0x2112A442, the value the masked-address test uses for its XOR, so
// the two have to be changed together.
const EngUInt8 kId[STUN_TRANSACTION_ID_SIZE] = {0x21, 0x12, 0xA4, 0x42, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Network order, high byte first: 40001 is 0x9C41 and goes out as 9C 41. Bits above the lowest
// sixteen are dropped.
void U16(Bytes* b, unsigned v) {
    b->push_back((EngUInt8)(v >> 8));
    b->push_back((EngUInt8)v);
}

// The length is both declared and honoured for values from 8 up: a length of 12 gives the eight
// address bytes and four zeros. The attribute is then well framed and only its size is wrong for
// an address.
void Address(Bytes* b, unsigned type, unsigned port, EngUInt32 addr, unsigned length = 8, unsigned family = 1) {
    U16(b, type);
    U16(b, length);
    b->push_back(0);
    b->push_back((EngUInt8)family);
    U16(b, port);
    for (int shift = 24; shift >= 0; shift -= 8) {
        b->push_back((EngUInt8)(addr >> shift));
    }
    for (unsigned i = 8; i < length; i++) {
        b->push_back(0);
    }
}

// A message of type with the attributes; length_delta falsifies the declared length.
Bytes Message(unsigned type, const Bytes& attributes, int length_delta = 0) {
    Bytes b;
    U16(&b, type);
    // Only the declared length moves, never the bytes that follow: a 12-byte attribute with a
    // delta of 4 declares 16 while 12 are there.
    U16(&b, (unsigned)((int)attributes.size() + length_delta));
    b.insert(b.end(), kId, kId + STUN_TRANSACTION_ID_SIZE);
    b.insert(b.end(), attributes.begin(), attributes.end());
    return b;
}

TEST(StunMessageTest, BindingRequestsAsTheyTravel) {
    EngUInt8 out[STUN_REQUEST_MAX_SIZE];
    ASSERT_EQ(StunEncodeBindingRequest(kId, 0, out, sizeof(out)), (size_t)20);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x01);
    EXPECT_EQ(out[2], 0x00);
    EXPECT_EQ(out[3], 0x00);
    EXPECT_EQ(memcmp(out + 4, kId, 16), 0);

    ASSERT_EQ(StunEncodeBindingRequest(kId, STUN_CHANGE_IP | STUN_CHANGE_PORT, out, sizeof(out)), (size_t)28);
    // Two expectations in one array: the first two bytes are the header's length field, 8, and the
    // other eight are the attribute at offset 20, with type 3, length 4 and value 6 for both
    // change flags together.
    const EngUInt8 change[] = {0x00, 0x08, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06};
    EXPECT_EQ(memcmp(out + 2, change, 2), 0);
    EXPECT_EQ(memcmp(out + 20, change + 2, 8), 0);

    StunMessage parsed;
    ASSERT_TRUE(StunParseMessage(out, 28, &parsed, nullptr));
    EXPECT_EQ(parsed.header.type, STUN_BINDING_REQUEST);
    EXPECT_TRUE(parsed.has_change_request);
    EXPECT_EQ(parsed.change_request, (EngUInt32)(STUN_CHANGE_IP | STUN_CHANGE_PORT));
    // Too small a buffer writes nothing.
    EXPECT_EQ(StunEncodeBindingRequest(kId, STUN_CHANGE_PORT, out, 27), (size_t)0);
}

TEST(StunMessageTest, AnswerWithEveryAddress) {
    Bytes attributes;
    Address(&attributes, STUN_ATTR_MAPPED_ADDRESS, 40001, 0xCB007101);  // 203.0.113.1
    Address(&attributes, STUN_ATTR_SOURCE_ADDRESS, 3478, 0x7F000001);
    Address(&attributes, STUN_ATTR_CHANGED_ADDRESS, 3479, 0x7F000002);
    U16(&attributes, 0x8022);  // SERVER, an attribute we skip, not padded to 4 as the last one
    // Declares 3 bytes but four follow, so the parser must accept one byte of padding at the end.
    // The attributes come to 3 * 12 + 4 + 4 = 44 bytes, which keeps the message length a multiple
    // of 4.
    U16(&attributes, 3);
    attributes.insert(attributes.end(), {'a', 'b', 'c', 0});
    const Bytes m = Message(STUN_BINDING_RESPONSE, attributes);

    StunMessage parsed;
    ASSERT_TRUE(StunParseMessage(m.data(), m.size(), &parsed, nullptr));
    EXPECT_EQ(parsed.header.type, STUN_BINDING_RESPONSE);
    EXPECT_EQ(memcmp(parsed.header.transaction_id, kId, 16), 0);
    ASSERT_TRUE(parsed.has_mapped && parsed.has_source && parsed.has_changed);
    EXPECT_EQ(parsed.mapped.addr, 0xCB007101u);
    EXPECT_EQ(parsed.mapped.port, 40001);
    EXPECT_EQ(parsed.changed.addr, 0x7F000002u);
    EXPECT_EQ(parsed.changed.port, 3479);
    // The longest dotted address has 15 characters, so 16 leaves room for the terminator.
    char text[16];
    StunAddressText(parsed.mapped.addr, text, sizeof(text));
    EXPECT_STREQ(text, "203.0.113.1");
}

TEST(StunMessageTest, XorMappedAddressWhenAloneAndMappedFirst) {
    // The masked form: port ^ 0x2112, address ^ 0x2112A442 (the id's first bytes).
    Bytes x;
    Address(&x, STUN_ATTR_XOR_MAPPED_ADDRESS, 40001 ^ 0x2112, 0xCB007101 ^ 0x2112A442);
    Bytes m = Message(STUN_BINDING_RESPONSE, x);
    StunMessage parsed;
    StunAddress4 seen;
    ASSERT_TRUE(StunParseMessage(m.data(), m.size(), &parsed, nullptr));
    // With no plain mapped address in the message, the lookup falls back to the masked one and
    // returns it already unmasked.
    ASSERT_TRUE(StunMessageMappedAddress(&parsed, &seen));
    EXPECT_EQ(seen.addr, 0xCB007101u);
    EXPECT_EQ(seen.port, 40001);

    Bytes both;
    Address(&both, STUN_ATTR_XOR_MAPPED_ADDRESS_OLD, 1 ^ 0x2112, 0x01010101 ^ 0x2112A442);
    Address(&both, STUN_ATTR_MAPPED_ADDRESS, 2, 0x02020202);
    m = Message(STUN_BINDING_RESPONSE, both);
    ASSERT_TRUE(StunParseMessage(m.data(), m.size(), &parsed, nullptr));
    ASSERT_TRUE(StunMessageMappedAddress(&parsed, &seen));
    EXPECT_EQ(seen.addr, 0x02020202u);
}

TEST(StunMessageTest, ErrorAnswerCarriesItsCode) {
    Bytes error;
    U16(&error, STUN_ATTR_ERROR_CODE);
    U16(&error, 8);
    // The code is split into a hundreds digit and a remainder: 4 * 100 + 20 = 420. The four bytes
    // of text bring the attribute to its declared 8.
    error.insert(error.end(), {0, 0, 4, 20, 'b', 'a', 'd', ' '});
    const Bytes m = Message(STUN_BINDING_ERROR_RESPONSE, error);
    StunMessage parsed;
    StunAddress4 seen;
    ASSERT_TRUE(StunParseMessage(m.data(), m.size(), &parsed, nullptr));
    EXPECT_TRUE(parsed.has_error);
    EXPECT_EQ(parsed.error_code, 420);
    EXPECT_FALSE(StunMessageMappedAddress(&parsed, &seen));
}

TEST(StunMessageTest, BrokenDatagramsAreRefusedWhole) {
    Bytes good;
    Address(&good, STUN_ATTR_MAPPED_ADDRESS, 1, 0x01020304);
    Bytes cut_head = good;
    // Keeps only an attribute's type. With the delta of 2 the header declares 4, a valid multiple,
    // but just two bytes follow it.
    cut_head.resize(2);
    Bytes long_attribute;
    U16(&long_attribute, STUN_ATTR_MAPPED_ADDRESS);
    // Claims 12 bytes while 8 follow. The header's own length is right, so only the check of each
    // attribute against the end of the message can catch this.
    U16(&long_attribute, 12);
    long_attribute.insert(long_attribute.end(), 8, 0);

    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"empty", {}},
        {"short of a header", Bytes(19, 0)},
        {"length beyond the datagram", Message(STUN_BINDING_RESPONSE, good, 4)},
        {"length not a multiple of 4", Message(STUN_BINDING_RESPONSE, good, -1)},
        {"attributes shorter than declared", Message(STUN_BINDING_RESPONSE, cut_head, 2)},
        {"attribute beyond the message", Message(STUN_BINDING_RESPONSE, long_attribute)},
        {"another protocol's type", Message(0xC101, good)},
    };
    for (const Case& c : cases) {
        StunMessage parsed;
        // Set to null again for each case, so a reason left by the case before cannot satisfy the
        // check below.
        const char* why = nullptr;
        EXPECT_FALSE(StunParseMessage(c.datagram.data(), c.datagram.size(), &parsed, &why)) << c.name;
        EXPECT_NE(why, nullptr) << c.name;
    }
}

TEST(StunMessageTest, MalformedAddressesAreSkippedNotTaken) {
    struct Case {
        const char* name;
        unsigned length;
        unsigned family;
    } cases[] = {{"IPv6 family", 8, 2}, {"twelve bytes", 12, 1}};
    for (const Case& c : cases) {
        Bytes a;
        Address(&a, STUN_ATTR_MAPPED_ADDRESS, 1, 0x01020304, c.length, c.family);
        const Bytes m = Message(STUN_BINDING_RESPONSE, a);
        StunMessage parsed;
        // The message as a whole is still accepted: the attribute's framing is correct, so an
        // unusable family or size costs only that one address. A length that runs past the message
        // refuses everything, as the test above shows.
        ASSERT_TRUE(StunParseMessage(m.data(), m.size(), &parsed, nullptr)) << c.name;
        EXPECT_FALSE(parsed.has_mapped) << c.name;
    }
}

}  // namespace
