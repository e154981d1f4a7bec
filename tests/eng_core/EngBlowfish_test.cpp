// Tests of Blowfish against the cipher's published test vectors, and of the engine's ECB calls over buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EngBlowfish.h"
#include "EngEncryption.h"
#include "LogCapture.h"

namespace {

// Checks the Blowfish block cipher with raw keys and 32-bit halves, then the engine calls that
// encrypt a buffer in place under a text key. FromHex turns a vector's text into bytes, Word packs
// four of them into one half, and ToHex turns a result back into text for comparison. The buffer
// calls change the caller's bytes directly, so tests keep a copy of the original wherever they
// need to compare.
std::string FromHex(const char* hex) {
    std::string out;
    // Needs both digits of a pair, so an odd last digit is dropped: "ABC" gives the one byte AB.
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        unsigned int byte = 0;
        // The width of 2 stops sscanf from running on into the digits of the following bytes.
        sscanf(hex + i, "%2x", &byte);
        out.push_back((char)byte);
    }
    return out;
}

std::string ToHex(const std::string& bytes) {
    std::string out;
    char two[3];
    // Unsigned matters: where char is signed, 0x80 would be widened to FFFFFF80 and cut to "FF" by
    // the three-byte buffer.
    for (unsigned char c : bytes) {
        snprintf(two, sizeof(two), "%02X", c);
        out += two;
    }
    return out;
}

// Reads four bytes with the first as the highest, so at + 3 must lie inside b. For the bytes
// 0123456789ABCDEF, Word(b, 0) is 0x01234567 and Word(b, 4) is 0x89ABCDEF. The inner cast to
// unsigned char keeps 0x89 from spreading its sign bit over the higher bytes.
EngUInt32 Word(const std::string& b, size_t at) {
    return ((EngUInt32)(unsigned char)b[at] << 24) | ((EngUInt32)(unsigned char)b[at + 1] << 16) |
           ((EngUInt32)(unsigned char)b[at + 2] << 8) | (EngUInt32)(unsigned char)b[at + 3];
}

// Samples the first and last entries of both tables: 18 words in ORIG_P and four boxes of 256 in
// ORIG_S. A table that was shifted or cut short would miss at one of the ends.
TEST(Blowfish, TablesAreTheDigitsOfPi) {
    EXPECT_EQ(0x243F6A88U, ORIG_P[0]);
    EXPECT_EQ(0x8979FB1BU, ORIG_P[17]);
    EXPECT_EQ(0xD1310BA6U, ORIG_S[0][0]);
    EXPECT_EQ(0x3AC372E6U, ORIG_S[3][255]);
}

TEST(Blowfish, PublishedVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Vector& v : vectors) {
        std::string key = FromHex(v.key);
        std::string plain = FromHex(v.plain);
        BlowFishCtx ctx;
        // The key goes in as raw bytes with an explicit length, unlike the text keys of the buffer
        // calls below.
        BlowFishInit(&ctx, (const unsigned char*)key.data(), (int)key.size());
        EngUInt32 left = Word(plain, 0);
        EngUInt32 right = Word(plain, 4);
        BlowFishEncrypt(&ctx, &left, &right);
        char got[17];
        snprintf(got, sizeof(got), "%08X%08X", left, right);
        EXPECT_EQ(std::string(v.cipher), got) << "key " << v.key;
        // Starts from the words just encrypted, still in left and right, so the two directions are
        // checked as inverses of each other.
        BlowFishDecrypt(&ctx, &left, &right);
        EXPECT_EQ(Word(plain, 0), left);
        EXPECT_EQ(Word(plain, 4), right);
    }
}

TEST(Blowfish, StringKeyThroughTheBufferCall) {
    // Schneier's vector for a 26-byte key.
    std::string data = "BLOWFISH";
    ASSERT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryption("abcdefghijklmnopqrstuvwxyz", &data[0], 8));
    EXPECT_EQ("324ED0FEF413A203", ToHex(data));
}

TEST(Blowfish, WholeBlocksOnlyAndTheTailInClear) {
    struct Case {
        size_t len;
        char ok;
        size_t changed_prefix;
    };
    // With 13 bytes one block of 8 is encrypted and the last 5 stay as they were. With 7 there is
    // no whole block, so the call fails and the unchanged part starts at 0, which compares the
    // whole buffer.
    const Case cases[] = {{8, 1, 8}, {13, 1, 8}, {16, 1, 16}, {7, 0, 0}};
    for (const Case& c : cases) {
        ResetLogForTest();
        std::string original = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, c.len);
        std::string data = original;
        EXPECT_EQ(c.ok, EngEncryptionEncryptDataUsingBlowfishEncryption("8charkey", &data[0], (EngUInt32)c.len));
        // For 13 bytes this compares "ijklm" with itself: the tail must come through untouched.
        EXPECT_EQ(original.substr(c.changed_prefix), data.substr(c.changed_prefix)) << c.len;
        if (c.ok) {
            EXPECT_NE(original.substr(0, 8), data.substr(0, 8));
            EXPECT_EQ(1, EngEncryptionDecryptDataUsingBlowfishEncryption("8charkey", &data[0], (EngUInt32)c.len));
            EXPECT_EQ(original, data);
        } else {
            EXPECT_TRUE(LogContains("Invalid data (must be at least 8 bytes long)."));
        }
    }
}

TEST(Blowfish, KeysShorterThanEightAreRefused) {
    std::string data = "12345678";
    ResetLogForTest();
    EXPECT_EQ(0, EngEncryptionEncryptDataUsingBlowfishEncryption("7chars!", &data[0], 8));
    // A null key is refused like a short one, here through the other form of the call.
    EXPECT_EQ(0, EngEncryptionDecryptDataUsingBlowfishEncryptionNew(nullptr, &data[0], 8));
    EXPECT_TRUE(LogContains("Invalid key."));
    // Both refusals must come before any byte of the buffer is changed.
    EXPECT_EQ("12345678", data);
    EXPECT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryptionNew("8charkey", &data[0], 8));
    std::string same = "12345678";
    ASSERT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryption("8charkey", &same[0], 8));
    EXPECT_EQ(same, data) << "both forms are the same cipher";
    EXPECT_EQ(1, EngEncryptionDecryptDataUsingBlowfishEncryptionNew("8charkey", &data[0], 8));
    EXPECT_EQ("12345678", data);
}

TEST(Blowfish, EcbGivesEqualBlocksEqualOutputAndKeysBeyond72CharactersDoNotCount) {
    std::string data = "SAMEBLOKSAMEBLOK";
    ASSERT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryption("8charkey", &data[0], 16));
    // In ECB each block is encrypted on its own, with no IV or chaining, so two equal blocks of
    // input give two equal blocks of output.
    EXPECT_EQ(data.substr(0, 8), data.substr(8, 8));

    // The key schedule mixes the key into 18 words of 4 bytes, 72 bytes in all. Characters after
    // the 72nd are never reached, so the 77-character key below acts as the same key.
    std::string key72(72, 'k');
    std::string a = "abcdefgh";
    std::string b = a;
    ASSERT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryption(key72.c_str(), &a[0], 8));
    ASSERT_EQ(1, EngEncryptionEncryptDataUsingBlowfishEncryption((key72 + "extra").c_str(), &b[0], 8));
    EXPECT_EQ(a, b);
}

}  // namespace
