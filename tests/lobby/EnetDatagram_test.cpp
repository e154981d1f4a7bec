// The reliable sends read from raw enet datagrams by the test and bench intercepts: whole, cut short, malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EnetDatagram.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, unsigned v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// The protocol header: peer id and flags, and the sent time when the flag asks for it.
Bytes Header(unsigned peer_id, unsigned flags = 0) {
    Bytes b;
    Put16(b, peer_id | flags);
    if (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) Put16(b, 0x1234);
    return b;
}

// A reliable send whose length field says length (the payload's own size unless given).
Bytes Reliable(Bytes b, unsigned seq, const std::string& payload, int length = -1) {
    b.push_back(ENET_PROTOCOL_COMMAND_SEND_RELIABLE | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
    b.push_back(0);
    Put16(b, seq);
    Put16(b, length < 0 ? (unsigned)payload.size() : (unsigned)length);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// An acknowledgement: a command of its own size with no payload, stepped over.
Bytes Ack(Bytes b) {
    b.push_back(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE);
    b.insert(b.end(), 7, 0);
    return b;
}

Bytes Raw(Bytes b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
}

Bytes Cut(Bytes b, size_t drop) {
    b.resize(b.size() - drop);
    return b;
}

struct Case {
    const char* name;
    Bytes datagram;
    int peer_id;  // -1: no header to read
    std::vector<std::string> sends;  // "sequence:payload"
};

TEST(EnetDatagramTest, ReadsTheReliableSendsAndNothingPastTheEnd) {
    const Case cases[] = {
        {"sends after an acknowledgement", Reliable(Reliable(Ack(Header(5)), 7, "ab"), 8, "cde"), 5, {"7:ab", "8:cde"}},
        {"sent time in the header", Reliable(Header(300, ENET_PROTOCOL_HEADER_FLAG_SENT_TIME), 9, "x"), 300, {"9:x"}},
        {"empty payload", Reliable(Header(0), 3, ""), 0, {"3:"}},
        {"payload cut short", Cut(Reliable(Reliable(Header(5), 7, "ab"), 8, "cde"), 1), 5, {"7:ab"}},
        {"length past the end", Reliable(Reliable(Header(5), 7, "ab"), 8, "cd", 0xffff), 5, {"7:ab"}},
        {"send cut in its fixed part", Cut(Reliable(Reliable(Header(5), 7, "ab"), 8, ""), 1), 5, {"7:ab"}},
        {"command header cut", Raw(Reliable(Header(5), 7, "ab"), {ENET_PROTOCOL_COMMAND_SEND_RELIABLE, 0, 0}), 5, {"7:ab"}},
        {"acknowledgement cut", Cut(Ack(Header(5)), 1), 5, {}},
        {"command zero", Reliable(Raw(Reliable(Header(5), 7, "ab"), {0, 0, 0, 0}), 8, "c"), 5, {"7:ab"}},
        {"command past the last", Reliable(Raw(Header(5), {ENET_PROTOCOL_COMMAND_COUNT, 0, 0, 0}), 8, "c"), 5, {}},
        {"sent time cut", Bytes({0x80, 0x05, 0x12}), 5, {}},
        {"compressed", Reliable(Header(5, ENET_PROTOCOL_HEADER_FLAG_COMPRESSED), 7, "ab"), -1, {}},
        {"one byte", Bytes({0x00}), -1, {}},
        {"empty", Bytes(), -1, {}},
    };
    for (const Case& c : cases) {
        // A buffer of exactly the datagram's size, so that a read past it is one past an allocation.
        const size_t n = c.datagram.size();
        std::unique_ptr<uint8_t[]> d(new uint8_t[n ? n : 1]);
        if (n) memcpy(d.get(), c.datagram.data(), n);
        uint16_t peer_id = 0xffff;
        EXPECT_EQ(EnetDatagramPeerId(d.get(), n, &peer_id) ? (int)peer_id : -1, c.peer_id) << c.name;
        std::vector<std::string> sends;
        EnetDatagramReliableSends(d.get(), n, [&](uint16_t seq, const uint8_t* data, size_t length) {
            ASSERT_GE(data, d.get());
            ASSERT_LE(data + length, d.get() + n) << c.name;
            sends.push_back(std::to_string(seq) + ":" + std::string((const char*)data, length));
        });
        EXPECT_EQ(sends, c.sends) << c.name;
    }
}

}  // namespace
