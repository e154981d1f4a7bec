// Golden bytes of the network-game header, names, details, settings, server variables, chat and small payloads,
// and the decoders' refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MpPgWire.h"

namespace {

// Fixed byte lists pin the layout of each message, so a change to field order, width or byte order
// fails here before two programs disagree about it. Most cases encode known values, compare the
// bytes, then decode them again. Tables of damaged messages follow, in which the length given to
// the decoder must agree with the length the message announces. Multi-byte numbers are big-endian,
// and signed seats travel as one byte, so -1 appears as 255.
typedef std::vector<uint8_t> Bytes;

TEST(MpPgWireTest, HeaderBytesAndRefusals) {
    uint8_t h[4];
    MpPgHeaderEncode(MPPG_AVATAR_PART_S, MPPG_DIR_TO_HOST, 7, h);
    // The second byte is the message id, 78 for this message. The argument 7 is not written as it
    // stands; the last two bytes are 10 and 1.
    EXPECT_EQ(Bytes(h, h + 4), (Bytes{98, 78, 10, 1}));

    struct Case {
        Bytes bytes;
        bool ok;
    } cases[] = {
        {{98, 71, 10, 0}, true},       // exactly the header: a message without payload
        {{98, 118, 11, 0, 5}, true},
        {{98, 71, 10}, false},         // 3 bytes or fewer are no message
        {{97, 71, 10, 0}, false},      // not a network-game message
        {{}, false},
    };
    for (const Case& c : cases) {
        MpPgMessageHeader out = {};
        // The empty vector's data() may be null, so the decoder has to test the length before it
        // reads a byte.
        EXPECT_EQ(MpPgHeaderDecode(c.bytes.data(), (uint32_t)c.bytes.size(), &out) != 0, c.ok) << c.bytes.size();
        // The id is compared only for accepted rows, because the empty row has no second byte to
        // read.
        if (c.ok) {
            EXPECT_EQ(out.id, c.bytes[1]);
        }
    }
}

TEST(MpPgWireTest, EveryControlIdHasItsNameAndTheGapsHaveNone) {
    // The rows sit on the edges of the named ranges: 70 has no name and 71 has one, 94 has one and
    // 95 has none, and likewise around 100, 123, 125 and 127. A table shifted by one entry fails
    // at these edges.
    struct Case {
        int id;
        const char* name;
    } cases[] = {{0, nullptr},    {69, nullptr},  {70, nullptr},  {71, "WANT_INITIAL_MSG_S"},
                 {78, "AVATAR_PART_S"}, {94, "PLAYER_LEFT_S"}, {95, nullptr}, {99, nullptr},
                 {100, "INITIAL_MSG_C"}, {118, "START_GAME_C"}, {123, "PLAYER_LEAVE_REQUEST_C"}, {124, nullptr},
                 {125, "PLAYER_LEFT_C"}, {126, "IN_GAME"}, {127, "NOT_IN_GAME"}, {128, nullptr}, {255, nullptr}};
    for (const Case& c : cases) {
        const char* got = MpPgControlMessageName((uint8_t)c.id);
        if (c.name) {
            ASSERT_NE(got, nullptr) << c.id;
            EXPECT_STREQ(got, c.name);
        } else {
            EXPECT_EQ(got, nullptr) << c.id;
        }
    }
}

// Fills the record that the golden-byte test encodes and compares. Numbers such as 0x0506 have a
// different value in each byte, so a swapped byte order shows. The initial memset matters because
// the decoded record is compared with memcmp, padding included.
MpPgPlayerDetails SampleDetails() {
    MpPgPlayerDetails d;
    memset(&d, 0, sizeof(d));
    d.status = 10;
    d.pid = 0x01020304;
    d.user_id = 30090;
    strcpy(d.name, "Ann");
    strcpy(d.country, "FR");
    d.platform = 'L';
    d.rating = 0x0506;
    d.prev_rating = 0x0708;
    const uint8_t addr[4] = {127, 0, 0, 1};
    // The address is stored as raw bytes already in network order, so the encoder must copy it
    // unswapped, while the port is an ordinary number that it has to convert.
    memcpy(&d.address_host, addr, 4);
    d.address_port = 43410;
    d.avatar_flag = 2;
    return d;
}

TEST(MpPgWireTest, DetailsMessageGoldenBytesAndRoundTrip) {
    const MpPgPlayerDetails d = SampleDetails();
    uint8_t msg[MPPG_DETAILS_MSG_SIZE];
    MpPgDetailsMsgEncode(3, &d, msg);
    // Starting from zeros also checks the gaps: bytes the test does not set, such as 1 to 3 after
    // the seat, must be sent as 0 and not as leftover memory.
    Bytes want(MPPG_DETAILS_MSG_SIZE, 0);
    want[0] = 3;
    want[4] = 10;  // status
    want[8] = 1; want[9] = 2; want[10] = 3; want[11] = 4;
    // 30090 is 0x758A, high byte first, and takes two bytes; the name follows directly at 14 and
    // the country at 78.
    want[12] = 0x75; want[13] = 0x8A;  // 30090
    want[14] = 'A'; want[15] = 'n'; want[16] = 'n';
    want[78] = 'F'; want[79] = 'R';
    want[81] = 'L';
    want[82] = 5; want[83] = 6; want[84] = 7; want[85] = 8;
    want[88] = 127; want[91] = 1;  // the address as it came, network order
    want[92] = 0xA9; want[93] = 0x92;  // 43410
    want[96] = 2;
    EXPECT_EQ(Bytes(msg, msg + MPPG_DETAILS_MSG_SIZE), want);

    int8_t seat = 0;
    MpPgPlayerDetails back;
    ASSERT_TRUE(MpPgDetailsMsgDecode(msg, MPPG_DETAILS_MSG_SIZE, &seat, &back));
    EXPECT_EQ(seat, 3);
    EXPECT_EQ(memcmp(&back, &d, sizeof(d)), 0);
    // The buffer itself is intact, so these refusals rest on the length alone, whether too small
    // or too large.
    EXPECT_FALSE(MpPgDetailsMsgDecode(msg, 99, &seat, &back));
    EXPECT_FALSE(MpPgDetailsMsgDecode(msg, 101, &seat, &back));
}

TEST(MpPgWireTest, ReceivedDetailsTextsEndInsideTheirFields) {
    uint8_t msg[MPPG_DETAILS_MSG_SIZE];
    // No NUL exists anywhere in this message. The decoder must still accept it and put a NUL in
    // the last byte of each text, otherwise the strlen calls below would run past the fields.
    memset(msg, 'x', sizeof(msg));
    int8_t seat;
    MpPgPlayerDetails d;
    ASSERT_TRUE(MpPgDetailsMsgDecode(msg, sizeof(msg), &seat, &d));
    EXPECT_EQ(strlen(d.name), sizeof(d.name) - 1);
    EXPECT_EQ(strlen(d.country), sizeof(d.country) - 1);
}

TEST(MpPgWireTest, SettingsAndServerVarsLengthsMustMatchExactly) {
    const uint8_t settings[3] = {1, 2, 3};
    uint8_t out[16];
    ASSERT_EQ(MpPgSettingsMsgEncode(2, settings, 3, out, sizeof(out)), 11u);
    // The seat, three zero bytes and a four-byte size make 8 bytes before the settings, so 3 bytes
    // of settings give 11.
    EXPECT_EQ(Bytes(out, out + 11), (Bytes{2, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3}));
    // One byte too little room gives 0 instead of a cut message, so a caller has to treat 0 as
    // failure.
    EXPECT_EQ(MpPgSettingsMsgEncode(2, settings, 3, out, 10), 0u);
    ASSERT_EQ(MpPgServerVarsMsgEncode(settings, 3, out, sizeof(out)), 7u);
    // Server variables carry no seat: the size comes first and the data starts at byte 4.
    EXPECT_EQ(Bytes(out, out + 7), (Bytes{0, 0, 0, 3, 1, 2, 3}));

    struct Case {
        Bytes bytes;
        int settings_result;
    } cases[] = {
        {{2, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3}, MPWIRE_OK},
        {{2, 0, 0, 0, 0, 0, 0, 0}, MPWIRE_OK},                  // empty settings
        {{2, 0, 0, 0, 0, 0, 0}, MPWIRE_SHORT},
        {{2, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3}, MPWIRE_MISMATCH},
        {{2, 0, 0, 0, 255, 255, 255, 255, 1}, MPWIRE_MISMATCH},  // a size that would wrap
    };
    for (const Case& c : cases) {
        int8_t seat;
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        // For the last row, 8 + 0xFFFFFFFF in 32 bits is 7, which would pass a plain check against
        // the 9 bytes received. The size has to be compared with the bytes left after the header
        // instead.
        EXPECT_EQ(MpPgSettingsMsgDecode(c.bytes.data(), (uint32_t)c.bytes.size(), &seat, &bytes, &n),
                  c.settings_result);
    }
    const uint8_t vars[] = {0, 0, 0, 2, 9, 9};
    const uint8_t* got = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(MpPgServerVarsMsgDecode(vars, 6, &got, &n), MPWIRE_OK);
    EXPECT_EQ(n, 2u);
    // Five bytes hold one of the two announced values, a mismatch; three bytes cannot even hold
    // the size field, which is short.
    EXPECT_EQ(MpPgServerVarsMsgDecode(vars, 5, &got, &n), MPWIRE_MISMATCH);
    EXPECT_EQ(MpPgServerVarsMsgDecode(vars, 3, &got, &n), MPWIRE_SHORT);
}

TEST(MpPgWireTest, ChatGoldenBytesAndRefusals) {
    uint8_t out[32];
    // Six bytes of header, the text and its NUL make 9; the length field says 2 because it leaves
    // the NUL out.
    ASSERT_EQ(MpPgChatEncode(1, -1, -1, "hi", out, sizeof(out)), 9u);
    EXPECT_EQ(Bytes(out, out + 9), (Bytes{1, 255, 255, 0, 0, 2, 'h', 'i', 0}));
    MpPgChat chat;
    ASSERT_TRUE(MpPgChatDecode(out, 9, &chat));
    EXPECT_EQ(chat.sender, 1);
    EXPECT_EQ(chat.to, -1);
    EXPECT_STREQ(chat.text, "hi");

    // The total must be 6 + length + 1. For the 9-byte rows that means a length of 2: 3 would need
    // 10 bytes and 1 would need 8. The smallest message is therefore 7 bytes, an empty text with
    // its NUL.
    struct Case {
        Bytes bytes;
        bool ok;
    } cases[] = {
        {{157, 255, 255, 0, 0, 0, 0}, true},               // an empty system line
        {{1, 255, 255, 0, 0, 2, 'h', 'i', 'x'}, false},     // no NUL after the text
        {{1, 255, 255, 0, 0, 3, 'h', 'i', 0}, false},       // length field too long
        {{1, 255, 255, 0, 0, 1, 'h', 'i', 0}, false},       // length field too short
        {{1, 255, 255, 0, 0, 0}, false},                    // 6 bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MpPgChatDecode(c.bytes.data(), (uint32_t)c.bytes.size(), &chat) != 0, c.ok) << c.bytes.size();
    }
}

TEST(MpPgWireTest, SmallPayloadsNeedTheirExactLength) {
    const uint8_t b[3] = {1, 255, 2};
    int8_t out[3] = {};
    EXPECT_TRUE(MpPgSmallDecode(b, 3, 3, out));
    EXPECT_EQ(out[1], -1);
    // A difference between the two counts is refused in either direction, so extra bytes are not
    // ignored.
    EXPECT_FALSE(MpPgSmallDecode(b, 2, 3, out));
    EXPECT_FALSE(MpPgSmallDecode(b, 3, 2, out));
    // A null pointer is accepted when both counts are 0, as for a message without payload.
    EXPECT_TRUE(MpPgSmallDecode(nullptr, 0, 0, out));
}

}  // namespace
