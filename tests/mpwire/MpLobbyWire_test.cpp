// Golden bytes of the lobby messages: field offsets of the login and of a player entry, chat, details, the list
// answer's exact length, and the name form the server lists.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LobbyListResponse.h"
#include "MpLobbyWire.h"

namespace {

// Pins the lobby messages to exact bytes and offsets, since both ends of the connection must agree
// on them. Most tests fill a struct with distinct values, encode it, compare single positions with
// literal numbers and then decode the bytes again; wrong sizes must be refused. Checking the
// offsets apart from the round trip matters, because an encoder and decoder that moved a field
// together would still agree with each other.
typedef std::vector<uint8_t> Bytes;

// Reads a number with its high byte first: the bytes 1 and 44 give 1 * 256 + 44 = 300.
uint16_t U16At(const uint8_t* b, int at) { return (uint16_t)(b[at] << 8 | b[at + 1]); }

TEST(MpLobbyWireTest, LoginFieldsSitAtTheirOffsets) {
    MpLobbyLoginV6 m;
    // The memcmp after decoding covers the whole struct, including the bytes behind each text's
    // terminator, so these must be zero and not leftovers from the stack.
    memset(&m, 0, sizeof(m));
    m.game_type = 2;
    strcpy(m.game_id, "ZododoZ1");
    strcpy(m.program, "Davave");
    m.platform = 'L';
    m.version_x1000 = 2700;
    m.user_id = 30090;
    strcpy(m.name, "Ann");
    m.account_named = 1;
    strcpy(m.room, "Room");
    strcpy(m.country, "FR");
    m.game_port = 43410;
    strcpy(m.stun_ip, "1.2.3.4");
    m.stun_port = 3478;
    strcpy(m.extra_info, "C12345678");
    m.verified = 1;
    // Values 1 to 16 make a shifted copy visible: the session fills offsets 337 to 352, so its
    // ends must read 1 and 16, and the byte after it must be 0.
    for (int i = 0; i < 16; i++) m.session[i] = (uint8_t)(i + 1);
    uint8_t out[MPL_LOGIN_V6_SIZE];
    MpLobbyLoginV6Encode(&m, out);
    struct Field {
        int offset;
        const char* text;
    } texts[] = {{2, "ZododoZ1"}, {34, "Davave"}, {72, "Ann"}, {137, "Room"}, {201, "FR"}, {254, "1.2.3.4"}, {272, "C12345678"}};
    // The string comparison also needs a zero byte right after each text, so it checks the
    // termination as well as the offset.
    for (const Field& f : texts) EXPECT_STREQ((const char*)out + f.offset, f.text) << f.offset;
    EXPECT_EQ(out[0], 91);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[66], 'L');
    EXPECT_EQ(U16At(out, 68), 2700);
    EXPECT_EQ(U16At(out, 70), 30090);
    EXPECT_EQ(out[136], 1);
    EXPECT_EQ(U16At(out, 204), 43410);
    EXPECT_EQ(U16At(out, 270), 3478);
    EXPECT_EQ(out[336], 1);
    EXPECT_EQ(out[337], 1);
    EXPECT_EQ(out[352], 16);
    EXPECT_EQ(out[353], 0);
    MpLobbyLoginV6 back;
    ASSERT_TRUE(MpLobbyLoginV6Decode(out, sizeof(out), &back));
    EXPECT_EQ(memcmp(&back, &m, sizeof(m)), 0);
    // One byte short of the full size is enough for the login to be refused.
    EXPECT_FALSE(MpLobbyLoginV6Decode(out, sizeof(out) - 1, &back));
    // Unterminated texts end inside their fields.
    memset(out + 72, 'x', 64);
    ASSERT_TRUE(MpLobbyLoginV6Decode(out, sizeof(out), &back));
    // The name field has 64 bytes, from 72 up to the flag at 136. Filled without a terminator, it
    // is cut to 63 characters so that the decoded name still ends inside its array.
    EXPECT_EQ(strlen(back.name), 63u);
}

TEST(MpLobbyWireTest, PlayerEntryFieldsSitAtTheirOffsets) {
    MpLobbyPlayerEntry e;
    memset(&e, 0, sizeof(e));
    e.table_id = 7;
    e.user_id = 30090;
    strcpy(e.name, "Bob");
    strcpy(e.country, "GB");
    strcpy(e.extra_info, "C1");
    e.platform = 'W';
    strcpy(e.net_ip, "9.8.7.6");
    e.net_port = 1111;
    e.game_port = 43410;
    e.stun_port = 2222;
    e.level = 1650;
    uint8_t out[MPL_PLAYER_ENTRY_SIZE];
    // The message number is passed apart from the entry, and byte 0 carries it. The entry itself
    // holds no message number, so the round trip below compares only the player's data.
    MpLobbyPlayerEntryEncode(MPL_PLAYER_JOINED, &e, out);
    EXPECT_EQ(out[0], 107);
    EXPECT_EQ(U16At(out, 2), 7);
    EXPECT_EQ(U16At(out, 4), 30090);
    EXPECT_STREQ((const char*)out + 6, "Bob");
    EXPECT_STREQ((const char*)out + 70, "GB");
    EXPECT_STREQ((const char*)out + 73, "C1");
    EXPECT_EQ(out[137], 'W');
    EXPECT_STREQ((const char*)out + 138, "9.8.7.6");
    EXPECT_EQ(U16At(out, 154), 1111);
    EXPECT_EQ(U16At(out, 204), 43410);
    EXPECT_EQ(U16At(out, 222), 2222);
    EXPECT_EQ(U16At(out, 224), 1650);
    MpLobbyPlayerEntry back;
    ASSERT_TRUE(MpLobbyPlayerEntryDecode(out, sizeof(out), &back));
    EXPECT_EQ(memcmp(&back, &e, sizeof(e)), 0);
}

TEST(MpLobbyWireTest, ShortMessagesAndTheListsExactLength) {
    uint8_t init[4];
    MpLobbyInitEncode(MPL_INIT_REQUEST, 300, init);
    EXPECT_EQ(Bytes(init, init + 4), (Bytes{101, 0, 1, 44}));
    uint16_t uid = 0;
    EXPECT_TRUE(MpLobbyInitDecode(init, 4, MPL_INIT_REQUEST, &uid));
    // The same four bytes are refused when another message number is expected, so the decoder
    // checks the number as well as the length.
    EXPECT_FALSE(MpLobbyInitDecode(init, 4, MPL_INIT_RESPONSE, &uid));
    // The array holds four bytes, so the wrong length has to be refused before a fifth is read.
    EXPECT_FALSE(MpLobbyInitDecode(init, 5, MPL_INIT_REQUEST, &uid));

    uint8_t chat[MPL_CHAT_TEXT_SIZE];
    MpLobbyChatEncode(64000, 64000, "hello", chat);
    // 64000 is 0xFA00, so each id appears as FA 00, and the text begins at offset 6.
    EXPECT_EQ(Bytes(chat, chat + 8), (Bytes{74, 0, 0xFA, 0, 0xFA, 0, 'h', 'e'}));
    char text[MPL_CHAT_TEXT_CHARS];
    uint16_t t = 0, u = 0;
    // Overwrites the whole text field, terminator included. The decoder must cut the text to 127
    // characters and end it itself, or strlen would run past the array.
    memset(chat + 6, 'z', MPL_CHAT_TEXT_CHARS);
    ASSERT_TRUE(MpLobbyChatDecode(chat, sizeof(chat), &t, &u, text));
    EXPECT_EQ(strlen(text), 127u);
    EXPECT_FALSE(MpLobbyChatDecode(chat, sizeof(chat) - 1, &t, &u, text));

    MpLobbyDetails d = {MPL_PLAYER_DETAILS, 1, 2, 3, 4, 2, 1, 2};
    uint8_t det[MPL_PLAYER_DETAILS_SIZE];
    ASSERT_EQ(MpLobbyDetailsEncode(&d, det), 15u);
    EXPECT_EQ(Bytes(det, det + 15), (Bytes{76, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 2, 2, 1, 0}));
    MpLobbyDetails back;
    // Encoding gives 15 bytes, yet 14 are enough to decode: the last byte is not required, while
    // 13 is too short.
    ASSERT_TRUE(MpLobbyDetailsDecode(det, 14, &back));
    EXPECT_EQ(back.data_length, 2);
    EXPECT_FALSE(MpLobbyDetailsDecode(det, 13, &back));
    // The request form stops after the four ids: 2 + 4 * 2 = 10 bytes. Its length is exact, so 11
    // is refused even though the longer form allows some play.
    d.number = MPL_GET_PLAYER_DETAILS;
    ASSERT_EQ(MpLobbyDetailsEncode(&d, det), 10u);
    EXPECT_TRUE(MpLobbyDetailsDecode(det, 10, &back));
    EXPECT_FALSE(MpLobbyDetailsDecode(det, 11, &back));

    uint8_t head[MPL_LIST_RESPONSE_HEAD];
    MpLobbyListResponseHeadEncode(2, head);
    Bytes list(head, head + 8);
    // The entries stay zero-filled, because this part tests the count against the length and not
    // what the entries contain.
    list.resize(8 + 2 * MPL_PLAYER_ENTRY_SIZE);
    uint32_t n = 0;
    EXPECT_TRUE(MpLobbyListResponseDecode(list.data(), (uint32_t)list.size(), 100, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_FALSE(MpLobbyListResponseDecode(list.data(), (uint32_t)list.size() - 1, 100, &n));
    // The length is right here, but the caller takes at most 1 entry and the head announces 2, so
    // the list is refused.
    EXPECT_FALSE(MpLobbyListResponseDecode(list.data(), (uint32_t)list.size(), 1, &n));
}

TEST(MpLobbyWireTest, ListedNamesLoseTheirPunctuation) {
    char out[64];
    // The punctuation sits between and after the letters, so the result shows that the characters
    // are dropped and the rest closed up, not replaced by blanks.
    MpLobbyFormatName("A\"n'n(){}[]\\/<>,:;!@#$%^&*~`|e", out, sizeof(out));
    EXPECT_STREQ(out, "Anne");
    // The size counts the terminator: 6 leaves five characters, which cuts the name just before
    // its space.
    MpLobbyFormatName("Plain Name", out, 6);
    EXPECT_STREQ(out, "Plain");
}

}  // namespace
