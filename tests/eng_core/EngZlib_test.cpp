// Tests of deflate and inflate with their limits, Base64, Base32, EngCodedData and the request coding.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngBase32.h"
#include "EngBase64.h"
#include "EngEncryption.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "LogCapture.h"

namespace {

// Runs data through the compression, cipher and text codings and back, first one by one and then
// in the combinations used for requests. Results arrive in buffers the caller must release, which
// `Buffer` does, with their length returned separately because the data may contain zero bytes.
// Inflating takes an upper limit on the result, and this constant, the largest 32-bit value,
// leaves only the built-in limit relative to the stream's length. Failures are checked through a
// null result, a size of 0 and the message in the log, so most tests of failures empty the log
// before the call.
const EngUInt32 NO_LIMIT = 0xFFFFFFFFU;

// Owns a buffer handed out by the codings.
struct Freed {
    // `unique_ptr` skips its deleter for null, so a failed coding can be held in a `Buffer` too.
    void operator()(char* p) const { EngFree(p, 0, nullptr); }
};
typedef std::unique_ptr<char, Freed> Buffer;

// Returns an empty string on failure. This cannot be mistaken for a result, since even empty data
// deflates to a stream with a header and a checksum.
std::string Deflated(const std::string& data) {
    EngUInt32 size = 0;
    Buffer stream(EngZlibCompressData(data.data(), (EngUInt32)data.size(), &size, 0));
    return stream ? std::string(stream.get(), size) : std::string();
}

TEST(Base64, UrlFriendlyEncodingTable) {
    struct Case {
        std::string data;
        const char* text;
    };
    // The text is Base64 with three replacements that need no escaping in a URL: `-` for `+`, `.`
    // for `/` and `_` for the `=` padding. The bytes FB FF split into 62, 63 and 60, which gives
    // `-.8_`. Data with zero bytes carries an explicit length, or the literal would end at the
    // first one.
    const Case cases[] = {
        {"a", "YQ__"},
        {"ab", "YWI_"},
        {"abc", "YWJj"},
        {"Man is", "TWFuIGlz"},
        {std::string("\xFB\xFF", 2), "-.8_"},
        {std::string("\x00\x00\x00\x00", 4), "AAAAAA__"},
    };
    for (const Case& c : cases) {
        Buffer text(EngZlibEncodeDataToBase64(c.data.data(), (EngUInt32)c.data.size()));
        ASSERT_NE(nullptr, text.get());
        EXPECT_STREQ(c.text, text.get());
        EngUInt32 size = 0;
        Buffer back(EngZlibDecodeDataFromBase64(text.get(), (EngUInt32)strlen(text.get()), &size));
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ(c.data, std::string(back.get(), size));
        // The decoder adds a zero after the data that is not counted in `size`, so decoded text
        // can be used as a C string.
        EXPECT_EQ(0, back.get()[size]);
    }
    Buffer s(EngZlibGetBase64StringForString("ab"));
    EXPECT_STREQ("YWI_", s.get());
}

TEST(Base64, CoderLengthsAndDecodingRules) {
    EXPECT_EQ(0, Base64::getEncodeLength(0));
    EXPECT_EQ(4, Base64::getEncodeLength(1));
    EXPECT_EQ(4, Base64::getEncodeLength(3));
    EXPECT_EQ(8, Base64::getEncodeLength(4));
    EXPECT_EQ(3, Base64::getDecodeLength(4));
    // Decoding works on whole groups of four characters, so a fifth one adds no room.
    EXPECT_EQ(3, Base64::getDecodeLength(5));
    // A group of three bytes fills four characters; one leftover byte needs two padding characters
    // and two leftover bytes need one.
    EXPECT_EQ(2, Base64::getNumberOfPaddingChars(1));
    EXPECT_EQ(1, Base64::getNumberOfPaddingChars(2));
    EXPECT_EQ(0, Base64::getNumberOfPaddingChars(3));

    std::unique_ptr<Base64> coder(Base64::getInstance());
    char out[16] = {};
    // An arbitrary value that shows whether `Decode` writes the count at all. For a bad length it
    // stays, while empty input sets it to 0.
    int count = 77;
    coder->Decode("YWJjZ", 5, out, count);
    EXPECT_EQ(77, count) << "a length that is not a multiple of 4 writes nothing";
    coder->Decode("", 0, out, count);
    EXPECT_EQ(0, count);
    // The coder itself works with the standard `=` padding; the URL characters belong to the
    // functions around it.
    coder->Decode("YWI=", 4, out, count);
    EXPECT_EQ(2, count);
    EXPECT_EQ("ab", std::string(out, 2));
    coder->Decode("Y*I=", 4, out, count);
    EXPECT_EQ(2, count) << "a character outside the alphabet counts as 0";
    // With `*` taken as 0, the first byte is made of Y alone: 24 shifted left by 2 is 96, the
    // backquote.
    EXPECT_EQ('`', out[0]);
}

TEST(Base32, EncodingTable) {
    struct Case {
        std::string data;
        const char* text;
    };
    // Bits are taken five at a time from the top and the last group is filled with zeros, without
    // padding characters. The single byte FF therefore gives 31 and 28, which map to 9 and 6.
    const Case cases[] = {
        {std::string(5, '\0'), "AAAAAAAA"},
        {"\xFF", "96"},
        {"abc", "NFTGG"},
        {"fooba", "N3ZY82VB"},
    };
    for (const Case& c : cases) {
        int n = (int)c.data.size();
        std::vector<unsigned char> values(Base32::GetEncode32Length(n));
        // Coding takes two steps: `Encode32` writes values from 0 to 31, then `Map32` replaces
        // them in place with characters of the alphabet.
        ASSERT_TRUE(Base32::Encode32((const unsigned char*)c.data.data(), n, values.data()));
        ASSERT_TRUE(Base32::Map32(values.data(), (int)values.size(), eng_encryption_char_map_data));
        EXPECT_EQ(std::string(c.text), std::string(values.begin(), values.end()));
    }
    // The length is the number of bits divided by five, rounded up: 8 bytes are 64 bits and need
    // 13 symbols.
    const int lengths[][2] = {{0, 0}, {1, 2}, {5, 8}, {8, 13}};
    for (const auto& l : lengths) {
        EXPECT_EQ(l[1], Base32::GetEncode32Length(l[0]));
    }
    // 32 is one past the last symbol, so mapping has to fail instead of reading beyond the
    // alphabet.
    unsigned char bad[2] = {3, 32};
    EXPECT_FALSE(Base32::Map32(bad, 2, eng_encryption_char_map_data));
    EXPECT_FALSE(Base32::Encode32(bad, 0, bad));
    // The 32 symbols and the terminating zero must be the same in both tables, or text written
    // with one could not be read with the other.
    EXPECT_EQ(0, memcmp(eng_encryption_char_map_data, ezlib_base32_char_map_data, 33));
}

TEST(Base32, CodedDataIsBlowfishThenBase32OverZeroFilledBlocks) {
    const char* key = "tournament key";
    EngCodedData coded(key, "nine char");
    ASSERT_NE(nullptr, coded.GetText());
    std::string text = coded.GetText();
    ASSERT_EQ(26u, text.size()) << "9 characters fill 16 bytes, which code into 26 symbols";

    // Decode the symbols back to bytes and decipher them: the text, then zero bytes.
    std::string alphabet = (const char*)eng_encryption_char_map_data;
    std::string bytes;
    // Collects five bits per symbol and gives up a byte once eight are held. At most 12 bits are
    // pending, and older ones above them are cut off by the cast to char. The 26 symbols carry 130
    // bits: 16 bytes and two filler bits that are left over.
    unsigned long long bits = 0;
    int held = 0;
    for (char symbol : text) {
        size_t value = alphabet.find(symbol);
        ASSERT_NE(std::string::npos, value) << symbol;
        bits = (bits << 5) | value;
        held += 5;
        if (held >= 8) {
            bytes.push_back((char)(bits >> (held - 8)));
            held -= 8;
        }
    }
    ASSERT_EQ(16u, bytes.size());
    // Deciphers in place; 16 is a whole number of Blowfish's 8-byte blocks.
    ASSERT_EQ(1, EngEncryptionDecryptDataUsingBlowfishEncryption(key, &bytes[0], 16));
    EXPECT_EQ(std::string("nine char") + std::string(7, '\0'), bytes);

    EngCodedData empty(key, "");
    ASSERT_NE(nullptr, empty.GetText());
    // Even an empty text occupies one block of 8 bytes, hence 13 symbols.
    EXPECT_EQ(13u, strlen(empty.GetText()));
    // A key of five characters is refused, and the object reports it by a null text instead of an
    // exception.
    EngCodedData refused("short", "text");
    EXPECT_EQ(nullptr, refused.GetText());
}

TEST(Zlib, DeflateAndInflateRoundTrip) {
    std::string data;
    // The lines repeat after 97, so the data must shrink well below a quarter.
    for (int i = 0; i < 3000; i++) {
        data += "line " + std::to_string(i % 97) + "\n";
    }
    std::string stream = Deflated(data);
    ASSERT_FALSE(stream.empty());
    EXPECT_LT(stream.size(), data.size() / 4);
    // The first byte of a zlib stream names the method and window size; 0x78 stands for deflate
    // with a 32 KB window. A raw deflate stream would lack it.
    EXPECT_EQ(0x78, (unsigned char)stream[0]) << "a zlib header";
    EngUInt32 size = 0;
    Buffer back(EngZlibUncompressData(stream.data(), (EngUInt32)stream.size(), &size, NO_LIMIT));
    ASSERT_NE(nullptr, back.get());
    EXPECT_EQ(data, std::string(back.get(), size));
    EXPECT_EQ(0, back.get()[size]);

    // Compressing one byte needs the 100 bytes of room that the compressor leaves.
    Buffer one(EngZlibCompressData("x", 1, &size, 0));
    ASSERT_NE(nullptr, one.get());
    // A separate variable, because `size` still holds the length of the compressed stream that the
    // next call reads.
    EngUInt32 one_size = 0;
    Buffer x(EngZlibUncompressData(one.get(), size, &one_size, NO_LIMIT));
    ASSERT_NE(nullptr, x.get());
    EXPECT_EQ("x", std::string(x.get(), one_size));
}

TEST(Zlib, DeflateIntoTooSmallABuffer) {
    ResetLogForTest();
    char out[8];
    // Passed by address as the room available. The zlib header and checksum alone take six of the
    // eight bytes, so sixteen different characters cannot fit.
    EngUInt32 capacity = sizeof(out);
    EXPECT_EQ(0, EngZlibDeflateData("0123456789abcdef", 16, out, &capacity, -1));
    EXPECT_TRUE(LogContains("out buffer not big enough"));
}

// Inflating is capped in relation to the input, so a tiny stream of repeated bytes cannot claim
// unbounded memory.
TEST(Zlib, InflateStopsAtOneHundredTimesTheStream) {
    const size_t sizes[] = {1000, 1024, 1025, 2048, 5000, 20000, 100000};
    for (size_t n : sizes) {
        ResetLogForTest();
        std::string stream = Deflated(std::string(n, '\0'));
        ASSERT_FALSE(stream.empty());
        // The cap is a hundred times the stream, raised to the next multiple of 1024 by the
        // integer division. A stream of 17 bytes gives 1700 / 1024 = 1, plus 1, so 2048 bytes are
        // allowed.
        size_t allowed = (100 * stream.size() / 1024 + 1) * 1024;
        EngUInt32 size = 0;
        Buffer out(EngZlibInflateData(stream.data(), (EngUInt32)stream.size(), &size, NO_LIMIT));
        // The expectation is computed from the real stream length, as that length depends on the
        // zlib in use.
        EXPECT_EQ(n <= allowed, out != nullptr) << n << " bytes from " << stream.size();
        if (n > allowed) {
            EXPECT_TRUE(LogContains("buffer overrun"));
            EXPECT_EQ(0u, size);
        }
    }
}

TEST(Zlib, InflateRespectsTheCallersLimit) {
    std::string data;
    for (int i = 0; i < 5000; i++) {
        // A pattern of 26 letters that compresses well, yet not so far that the relative cap would
        // interfere with the limits tested here.
        data.push_back((char)('a' + (i * 7) % 26));
    }
    std::string stream = Deflated(data);
    struct Case {
        EngUInt32 max;
        bool ok;
    };
    // The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999. A refusal
    // returns no partial data and sets the size to 0.
    const Case cases[] = {{4999, false}, {5000, true}, {1, false}, {4096, false}, {6000, true}};
    for (const Case& c : cases) {
        ResetLogForTest();
        EngUInt32 size = 0;
        Buffer out(EngZlibInflateData(stream.data(), (EngUInt32)stream.size(), &size, c.max));
        EXPECT_EQ(c.ok, out != nullptr) << c.max;
        EXPECT_EQ(c.ok ? 5000u : 0u, size);
        EXPECT_EQ(!c.ok, LogContains("Inflated data larger than"));
    }
}

TEST(Zlib, AResultOfExactlyTheLimitIsAccepted) {
    // Bytes that do not compress, so that only the caller's limit counts; sizes on and off the growth step.
    struct Case {
        EngUInt32 size;
        EngUInt32 max;
        bool ok;
    };
    const Case cases[] = {
        {1024, 1024, true}, {1024, 1023, false}, {2048, 2048, true}, {3000, 3000, true}, {3000, 2048, false},
        // Past several doublings of the buffer, and a limit that falls between two of them.
        {100000, 100000, true}, {100000, 99999, false}, {70000, 100000, true},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        std::string data;
        unsigned int x = 12345;
        for (EngUInt32 i = 0; i < c.size; i++) {
            // A simple generator with a fixed start, so every run compresses the same bytes. The
            // byte comes from bits 16 to 23 because the lowest bits of such a generator repeat
            // after a short cycle and would compress.
            x = x * 1103515245u + 12345u;
            data.push_back((char)(x >> 16));
        }
        std::string stream = Deflated(data);
        ASSERT_FALSE(stream.empty());
        EngUInt32 size = 0;
        Buffer out(EngZlibInflateData(stream.data(), (EngUInt32)stream.size(), &size, c.max));
        EXPECT_EQ(c.ok, out != nullptr) << c.size << " bytes, limit " << c.max;
        if (c.ok && out) {
            EXPECT_EQ(data, std::string(out.get(), size));
        }
    }
}

TEST(Zlib, DamagedStreamsFailCleanly) {
    std::string stream = Deflated(std::string(3000, 'q') + "tail");
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string flipped = stream;
    // Changes four bits of one byte in the middle, leaving the header and the length of the stream
    // as they were.
    flipped[flipped.size() / 2] ^= 0x55;
    // Cutting three bytes hits the four-byte checksum at the end, so all data is present but the
    // stream never finishes. Extra bytes are the opposite case: the stream ends while input
    // remains, which has a message of its own.
    const Case cases[] = {
        {"truncated", stream.substr(0, stream.size() - 3), "inflate() error"},
        {"not zlib", "this is not a zlib stream", "inflate() error"},
        {"trailing bytes", stream + "junk", "inflate() internal error 1"},
        {"flipped", flipped, "inflate() error"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        // A value other than 0, so the check below proves that the failure reset it.
        EngUInt32 size = 7;
        Buffer out(EngZlibUncompressData(c.bytes.data(), (EngUInt32)c.bytes.size(), &size, NO_LIMIT));
        EXPECT_EQ(nullptr, out.get()) << c.what;
        EXPECT_EQ(0u, size);
        EXPECT_TRUE(LogContains(c.message)) << c.what;
        // Two messages are expected per failure, one from the inflating step and one from the
        // function that called it.
        EXPECT_TRUE(LogContains("Could not inflate data.")) << c.what;
    }
}

TEST(Zlib, VersionWarningIsLoggedAtMostOncePerRun) {
    ResetLogForTest();
    for (int i = 0; i < 5; i++) {
        Deflated("some text to compress");
    }
    int warnings = 0;
    for (const std::string& m : LoggedMessages()) {
        warnings += m.find("different zlib version") != std::string::npos;
    }
    // None is as good as one: the versions may match, or an earlier test may already have used up
    // the single warning before the log was emptied.
    EXPECT_LE(warnings, 1);
}

TEST(RequestCoding, RoundTripsForEveryKeyAndLength) {
    // The first key has exactly eight characters, the shortest length accepted in these tests; one
    // of seven is refused below.
    const char* keys[] = {"8charkey", "a much longer key for the web service endpoint"};
    const char* texts[] = {"{\"user\":\"x\"}", "{\"query\":\"games\",\"id\":12345,\"list\":[1,2,3,4,5,6,7,8,9]}"};
    for (const char* key : keys) {
        for (const char* text : texts) {
            // The terminating zero travels with the text.
            EngUInt32 len = (EngUInt32)strlen(text) + 1;
            Buffer coded(EngZlibEncryptCompressAndEncodeToBase64Data(key, text, len, 0));
            ASSERT_NE(nullptr, coded.get()) << key << " " << text;
            // None of the three standard Base64 characters that have a meaning in URLs may be
            // left.
            EXPECT_EQ(nullptr, strpbrk(coded.get(), "+/=")) << coded.get();
            EngUInt32 size = 0;
            Buffer plain(EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(key, coded.get(), &size, NO_LIMIT));
            ASSERT_NE(nullptr, plain.get());
            // The size counts the terminating zero. The first text gives 13 bytes, which is no
            // multiple of the 8-byte cipher block, and still has to come back whole.
            EXPECT_EQ(len, size);
            EXPECT_STREQ(text, plain.get());

            // By hand: swap back, Base64, inflate, Blowfish.
            std::string swapped = coded.get();
            // Has to come before decoding, because the coder knows only the standard alphabet.
            // Undoing the steps one at a time pins down the order in which they were applied:
            // cipher, deflate, Base64. A round trip alone would not notice if both directions
            // changed together.
            EngZlibConvertUrlFriendlyCharsToBase64Chars(&swapped[0]);
            std::unique_ptr<Base64> coder(Base64::getInstance());
            std::vector<char> stream(Base64::getDecodeLength((int)swapped.size()) + 1);
            int count = 0;
            coder->Decode(swapped.data(), (int)swapped.size(), stream.data(), count);
            Buffer inflated(EngZlibInflateData(stream.data(), (EngUInt32)count, &size, NO_LIMIT));
            ASSERT_NE(nullptr, inflated.get());
            ASSERT_EQ(len, size);
            // Works in place on the inflated bytes, so the length before and after is the same.
            ASSERT_EQ(1, EngEncryptionDecryptDataUsingBlowfishEncryption(key, inflated.get(), size));
            EXPECT_STREQ(text, inflated.get());
        }
    }
}

TEST(RequestCoding, RefusalsAreLogged) {
    struct Case {
        const char* key;
        const char* data;
        EngUInt32 size;
        const char* message;
    };
    // The missing inputs are reported first. Five bytes of data are less than one 8-byte block and
    // a key of seven characters is too short, and both surface as the same encryption failure.
    const Case cases[] = {
        {nullptr, "0123456789", 10, "No cipher"},
        {"8charkey", nullptr, 10, "No data."},
        {"8charkey", "0123456789", 0, "No data."},
        {"8charkey", "short", 5, "Could not encrpyt data."},
        {"7chars!", "0123456789", 10, "Could not encrpyt data."},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(nullptr, EngZlibEncryptCompressAndEncodeToBase64Data(c.key, c.data, c.size, 0)) << c.message;
        EXPECT_TRUE(LogContains(c.message)) << c.message;
    }
    // Preset so that the check for 0 shows the refused call cleared it.
    EngUInt32 size = 9;
    ResetLogForTest();
    EXPECT_EQ(nullptr, EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt("8charkey", "", &size, NO_LIMIT));
    EXPECT_TRUE(LogContains("No data."));
    EXPECT_EQ(0u, size);
    ResetLogForTest();
    EXPECT_EQ(nullptr, EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt("8charkey", "abcde", &size, NO_LIMIT));
    // Five characters are no multiple of four, so the Base64 step delivers nothing and the
    // function returns null without a message.
    EXPECT_TRUE(LoggedMessages().empty()) << "nothing decodes from 5 characters, silently";
    // This text has a valid length and does decode, so the failure moves on to the inflating step,
    // which does log.
    EXPECT_EQ(nullptr, EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt("8charkey", "bm90IHpsaWI_", &size,
                                                                          NO_LIMIT));
    EXPECT_TRUE(LogContains("Could not inflate data."));
}

TEST(Codings, OtherCombinationsRoundTrip) {
    std::string data = "A payload that repeats, repeats, repeats, repeats and repeats once more.";
    EngUInt32 n = (EngUInt32)data.size();
    EngUInt32 size = 0;

    // The same chain without the cipher, so no key is involved in either direction.
    Buffer text(EngZlibCompressAndEncodeToBase64Data(data.data(), n, 0));
    ASSERT_NE(nullptr, text.get());
    Buffer back(EngZlibDecodeDataFromBase64AndUncompressIt(text.get(), (EngUInt32)strlen(text.get()), &size,
                                                           NO_LIMIT));
    ASSERT_NE(nullptr, back.get());
    EXPECT_EQ(data, std::string(back.get(), size));

    Buffer enciphered(EngZlibEncryptData("8charkey", data.data(), n));
    ASSERT_NE(nullptr, enciphered.get());
    EXPECT_EQ(data.substr(n / 8 * 8), std::string(enciphered.get() + n / 8 * 8));
    Buffer deciphered(EngZlibDecryptData("8charkey", enciphered.get(), n));
    EXPECT_EQ(data, std::string(deciphered.get(), n));

    // Enciphering comes first and compressing second, so the reverse call has to inflate before it
    // deciphers. `size` is the length of the stream, and `plain_size` receives that of the text.
    Buffer stream(EngZlibEncryptAndCompressData("8charkey", data.data(), n, &size));
    ASSERT_NE(nullptr, stream.get());
    EngUInt32 plain_size = 0;
    Buffer plain(EngZlibUncompressDataAndDecrpytIt("8charkey", stream.get(), size, &plain_size, NO_LIMIT));
    ASSERT_NE(nullptr, plain.get());
    EXPECT_EQ(data, std::string(plain.get(), plain_size));

    ResetLogForTest();
    // Without a place for the size the caller could not use the stream, so the call is refused
    // before producing one.
    EXPECT_EQ(nullptr, EngZlibCompressData(data.data(), n, nullptr, 0));
    EXPECT_TRUE(LogContains("Bad parameter"));
    EXPECT_EQ(nullptr, EngZlibGetBase64StringForString(nullptr));
    EXPECT_TRUE(LogContains("No string."));
}

}  // namespace
