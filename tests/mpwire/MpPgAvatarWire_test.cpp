// Golden bytes of the avatar exchange's payloads, and the limits that keep a part inside its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MpPgAvatarWire.h"
#include "MpPgWire.h"

namespace {

// Each case encodes a filled struct, compares the output with a literal byte list, and decodes the
// same buffer at several lengths. Requests and details come in a short and a long form: the
// struct's form field selects one when encoding, and the received length alone selects it when
// decoding. The later cases check the arithmetic that splits a picture into parts of at most 10000
// bytes and refuses a part that would land outside it.
typedef std::vector<uint8_t> Bytes;

TEST(MpPgAvatarWireTest, RequestsInBothForms) {
    uint8_t out[MPPG_WANT_AVATAR_V2_SIZE];
    MpPgWantAvatar m = {1, 2, 0, 7, 1};
    ASSERT_EQ(MpPgWantAvatarEncode(&m, out), 5u);
    // The fifth byte is 255 though no initialiser holds that value, so the encoder supplies it
    // itself.
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{1, 2, 0, 7, 255}));
    m.form = 2;
    m.want_details = 1;
    ASSERT_EQ(MpPgWantAvatarEncode(&m, out), 13u);
    EXPECT_EQ(Bytes(out, out + 13), (Bytes{1, 2, 1, 7, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    MpPgWantAvatar back;
    ASSERT_TRUE(MpPgWantAvatarDecode(out, 13, &back));
    EXPECT_EQ(back.form, 2);
    // The buffer is unchanged and only the length drops from 13 to 5, so the form cannot come from
    // a byte in the message.
    ASSERT_TRUE(MpPgWantAvatarDecode(out, 5, &back));
    EXPECT_EQ(back.form, 1);
    for (uint32_t bad : {0u, 4u, 6u, 12u, 14u}) EXPECT_FALSE(MpPgWantAvatarDecode(out, bad, &back)) << bad;
}

TEST(MpPgAvatarWireTest, DetailsInBothForms) {
    MpPgAvatarDetails d;
    // The memcmp below covers the whole struct, so padding and the unused tail of the extension
    // must start as zeros.
    memset(&d, 0, sizeof(d));
    d.owner = 2;
    d.requester = 1;
    d.size = 10001;
    d.parts = 2;
    d.blend = 1;
    strcpy(d.extension, "png");
    d.form = 2;
    for (int i = 0; i < 16; i++) d.md5[i] = (uint8_t)(0xA0 + i);
    uint8_t out[MPPG_AVATAR_DETAILS_V2_SIZE];
    ASSERT_EQ(MpPgAvatarDetailsEncode(&d, out), 32u);
    // The size is big-endian in bytes 4 to 7: 10001 is 0x2711. The digest follows from byte 16 and
    // exists in the long form only.
    Bytes want = {2, 1, 0, 0, 0, 0, 0x27, 0x11, 2, 1, 'p', 'n', 'g', 0, 0, 0};
    for (int i = 0; i < 16; i++) want.push_back((uint8_t)(0xA0 + i));
    EXPECT_EQ(Bytes(out, out + 32), want);
    MpPgAvatarDetails back;
    ASSERT_TRUE(MpPgAvatarDetailsDecode(out, 32, &back));
    EXPECT_EQ(memcmp(&back, &d, sizeof(d)), 0);
    ASSERT_TRUE(MpPgAvatarDetailsDecode(out, 16, &back));
    EXPECT_EQ(back.form, 1);
    EXPECT_FALSE(MpPgAvatarDetailsDecode(out, 17, &back));
    // An extension without its NUL is cut inside the field.
    memset(out + 10, 'g', 5);
    ASSERT_TRUE(MpPgAvatarDetailsDecode(out, 16, &back));
    // Bytes 10 to 14 are all 'g', yet four letters survive because the fifth place is given to the
    // NUL.
    EXPECT_STREQ(back.extension, "gggg");
}

TEST(MpPgAvatarWireTest, PartGoldenBytesAndRefusals) {
    const uint8_t bytes[2] = {0xDE, 0xAD};
    MpPgAvatarPart p = {2, 1, 3, 2, bytes};
    uint8_t out[16];
    ASSERT_EQ(MpPgAvatarPartEncode(&p, out, sizeof(out)), 10u);
    EXPECT_EQ(Bytes(out, out + 10), (Bytes{2, 1, 3, 0, 0, 0, 0, 2, 0xDE, 0xAD}));
    MpPgAvatarPart back;
    EXPECT_EQ(MpPgAvatarPartDecode(out, 10, &back), MPWIRE_OK);
    EXPECT_EQ(back.length, 2u);
    // Eight bytes are the header alone and count as short; a ninth leaves one payload byte against
    // an announced two, which is a mismatch.
    EXPECT_EQ(MpPgAvatarPartDecode(out, 8, &back), MPWIRE_SHORT);
    EXPECT_EQ(MpPgAvatarPartDecode(out, 9, &back), MPWIRE_MISMATCH);
    // A length field beyond one part is refused even when the payload is that long.
    std::vector<uint8_t> big(8 + 10001, 0);
    // 0x2711 is 10001, exactly the bytes after the header, so only the limit on one part can cause
    // the refusal.
    big[6] = 0x27;
    big[7] = 0x11;
    EXPECT_EQ(MpPgAvatarPartDecode(big.data(), (uint32_t)big.size(), &back), MPWIRE_MISMATCH);
}

TEST(MpPgAvatarWireTest, PartsMustLieInsideTheAnnouncedPicture) {
    // Parts count from zero and the last one carries the remainder: 10001 bytes make part 0 of
    // 10000 and part 1 of 1.
    struct Case {
        uint32_t size, parts, part, length;
        bool ok;
    } cases[] = {
        {10000, 1, 0, 10000, true},
        {10001, 2, 0, 10000, true},
        {10001, 2, 1, 1, true},
        {10001, 2, 1, 2, false},            // past the end of the picture
        {10001, 1, 0, 10000, false},        // the part count does not fit the size
        {10001, 3, 2, 1, false},
        {2550000, 255, 254, 10000, true},
        {2550001, 256, 255, 1, false},      // larger than 255 parts
        {10000, 1, 1, 1, false},            // part number beyond the count
        {10000, 1, 0, 0, false},
        {10000, 1, 0, 10001, false},
        {0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MpPgAvatarPartFits(c.size, c.parts, c.part, c.length) != 0, c.ok)
            << c.size << " " << c.parts << " " << c.part << " " << c.length;
    }
    EXPECT_EQ(MpPgAvatarPartsFor(10000), 1u);
    EXPECT_EQ(MpPgAvatarPartsFor(10001), 2u);
    // 255 is the most the details message can announce, since its part count is a single byte.
    EXPECT_EQ(MpPgAvatarPartsFor(2550000), 255u);
}

TEST(MpPgAvatarWireTest, OnlyPictureExtensions) {
    for (const char* ok : {"png", "jpg", "jpeg", "PNG"}) EXPECT_TRUE(MpPgAvatarExtensionOk(ok)) << ok;
    // Near misses such as a missing letter, a trailing dot or a leading slash fail, so a partial
    // match is not enough.
    for (const char* bad : {"", "exe", "pn", "png.", "/png"}) EXPECT_FALSE(MpPgAvatarExtensionOk(bad)) << bad;
    EXPECT_FALSE(MpPgAvatarExtensionOk(nullptr));
}

}  // namespace
