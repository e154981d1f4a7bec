// Tests of string searching, line and field reading, number parsing, validation and URL coding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "LogCapture.h"

namespace {

// Checks the string helpers, mostly through tables of inputs and expected results, with the
// message log as a second output to check. The fixture clears that log before each test, so a test
// can count messages from zero or look for the text a refused argument leaves behind. Two helpers
// turn raw results into strings that a table row can hold: one takes over a heap result and frees
// it, the other drives a line or field reader to its end and records each piece with its return
// code.
class MiscStringTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

// Takes ownership: the result is copied, then released with EngFree, so the pointer must not be
// used afterwards. Null becomes "<null>" to keep "not found" apart from a found but empty string.
std::string TakeHeap(char* s) {
    std::string out = s ? s : "<null>";
    if (s) EngFree(s, 1, nullptr);
    return out;
}

TEST_F(MiscStringTest, Searching) {
    const char* s = "Hello World";
    EXPECT_EQ(s + 6, EngMiscStrIStr(s, "wORLD"));
    EXPECT_EQ(s, EngMiscStrIStr(s, "h"));
    EXPECT_EQ(nullptr, EngMiscStrIStr(s, "worlds"));
    // An empty search text finds nothing here, whereas strstr would return the start of the
    // string.
    EXPECT_EQ(nullptr, EngMiscStrIStr(s, ""));
    EXPECT_EQ(nullptr, EngMiscStrIStr(nullptr, "a"));

    EXPECT_EQ(s + 6, EngMiscMatchStringInString(s, "World", 0));
    // The last argument chooses the end of the match instead of its start: 6 + 5 letters = 11, the
    // terminator of this string.
    EXPECT_EQ(s + 11, EngMiscMatchStringInString(s, "World", 1));
    EXPECT_EQ(nullptr, EngMiscMatchStringInString(s, "world", 0)) << "case-sensitive";
    EXPECT_EQ(nullptr, EngMiscMatchStringInString("", "x", 0));
    // Must come before the empty search text below: a plain miss or an empty string to search logs
    // nothing, an empty search text does.
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ(nullptr, EngMiscMatchStringInString(s, "", 0));
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)));

    EXPECT_EQ(4, EngMiscGetFirstOccurenceOfCharacterInString(s, 'o'));
    EXPECT_EQ(-1, EngMiscGetFirstOccurenceOfCharacterInString(s, 'z'));
    EXPECT_EQ(-1, EngMiscGetFirstOccurenceOfCharacterInString("", 'z'));
}

TEST_F(MiscStringTest, StringInBetweenStrings) {
    // With the same mark at both ends, the search for the end has to begin after the start mark,
    // so a"" yields an empty string. The first pair wins, and a missing start or end mark gives
    // null.
    const struct {
        const char* s;
        const char* start;
        const char* end;
        const char* expect;
    } cases[] = {
        {"a\"bc\"d", "\"", "\"", "bc"},
        {"a\"bc\"", "\"", "\"", "bc"},
        {"a\"\"", "\"", "\"", ""},
        {"<b>bold</b> <b>x</b>", "<b>", "</b>", "bold"},
        {"a\"bc", "\"", "\"", "<null>"},
        {"abc", "[", "]", "<null>"},
        {"[x", "[", "]]", "<null>"},
        {"", "[", "]", "<null>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expect, TakeHeap(EngMiscGetStringInBetweenStrings(c.s, c.start, c.end))) << c.s;
    }
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ(nullptr, EngMiscGetStringInBetweenStrings("abc", "", "c"));
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)));
}

TEST_F(MiscStringTest, TrailingLineEndsAndDecimalText) {
    // Only the run of \r and \n at the very end goes, in whatever order; the \r inside "a\rb\n"
    // stays.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"line\r\n", "line"}, {"line\n\n\r", "line"}, {"a\rb\n", "a\rb"}, {"\n", ""}, {"plain", "plain"}};
    for (const auto& c : cases) {
        char buf[16];
        // The text is shortened in place, so each literal is first copied to a writable buffer;
        // the longest row needs 8 of the 16 bytes.
        strcpy(buf, c.in);
        EXPECT_TRUE(EngMiscRemoveAnyCarriageReturnsFromEndOfString(buf));
        EXPECT_STREQ(c.out, buf);
    }
    EXPECT_FALSE(EngMiscRemoveAnyCarriageReturnsFromEndOfString(nullptr));
    // The minimum is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_STREQ("-2147483648", EngMiscGetStringFromInt32(-2147483647 - 1));
    EXPECT_STREQ("0", EngMiscGetStringFromInt32(0));
}

// Reads every piece of the text and returns "piece(result)" for each call up to the first 0.
std::string ReadAll(const char* text, char separator, size_t size) {
    // The extra 1 copies the terminator, which marks the end of the text for the readers.
    std::vector<char> buf(text, text + strlen(text) + 1);
    // Both readers start at offset 0 and keep their place in these structs between calls; the
    // separator decides which one is used.
    EngMiscGetLineFromDataInfo line = {buf.data(), 0};
    EngMiscGetFieldFromDataInfo field = {buf.data(), separator, 0};
    std::string out;
    char piece[64];
    // The limit turns a reader that never returns 0 into a failed comparison instead of a hang.
    for (int guard = 0; guard < 20; guard++) {
        char r = separator == '\n' ? EngMiscGetLineFromData(&line, piece, size)
                                   : EngMiscGetFieldFromData(&field, piece, size);
        // The piece is added even for the final 0, so the expected "(0)" also proves that the
        // reader left an empty string. to_string prints the char result as a number.
        out += std::string(piece) + "(" + std::to_string(r) + ")";
        if (!r) break;
    }
    EXPECT_STREQ(text, buf.data()) << "the text is left as it was";
    return out;
}

TEST_F(MiscStringTest, LinesAndFields) {
    // A piece returns 1, or 2 when its separator is the last character of the text: "a\n" gives
    // a(2), while the b of "a\nb" gives b(1). Size 4 keeps three characters and drops the rest of
    // that line, so "ij" comes next. A \r before the \n stays in the piece.
    const struct {
        const char* text;
        char separator;
        size_t size;
        const char* expect;
    } cases[] = {
        {"a\nb", '\n', 64, "a(1)b(1)(0)"},
        {"a\n", '\n', 64, "a(2)(0)"},
        {"", '\n', 64, "(0)"},
        {"\n\nx", '\n', 64, "(1)(1)x(1)(0)"},
        {"one\r\ntwo\n", '\n', 64, "one\r(1)two(2)(0)"},
        {"abcdefgh\nij", '\n', 4, "abc(1)ij(1)(0)"},
        {"x,y,,z", ',', 64, "x(1)y(1)(1)z(1)(0)"},
        {"name;", ';', 64, "name(2)(0)"},
        {"a b\nc", ' ', 64, "a(1)b\nc(1)(0)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expect, ReadAll(c.text, c.separator, c.size)) << c.text;
    }
    char out[4];
    EXPECT_EQ(0, EngMiscGetLineFromData(nullptr, out, 4));
    EXPECT_TRUE(LogContains("Invalid parameters"));
    char text[] = "x";
    EngMiscGetLineFromDataInfo line = {text, 0};
    EXPECT_EQ(0, EngMiscGetLineFromData(&line, out, 0));
    EXPECT_TRUE(LogContains("No line."));
    EngMiscGetFieldFromDataInfo field = {text, 0, 0};
    EXPECT_EQ(0, EngMiscGetFieldFromData(&field, out, 4));
    // With a valid separator, the null buffer is the one bad argument left in the next call.
    field.separator = ',';
    EXPECT_EQ(0, EngMiscGetFieldFromData(&field, nullptr, 4));
    EXPECT_TRUE(LogContains("No field."));
}

TEST_F(MiscStringTest, IntegersWithRanges) {
    // A value out of range fails but still stores the nearest limit, while a missing string stores
    // 0 even when the minimum is 5. Parsing stops at the first character that is no digit, so
    // "abc" counts as 0. 4294967396 is 2^32 + 100 and would wrap to an acceptable 100.
    const struct {
        const char* s;
        int min, max;
        char ok;
        int out;
        const char* message;
    } cases[] = {
        {"42", 0, 100, 1, 42, nullptr},
        {"  -7xyz", -10, 10, 1, -7, nullptr},
        {"150", 0, 100, 0, 100, "Value too high (150 < 100)"},
        {"-5", 0, 100, 0, 0, "Value too low (-5 < 0)"},
        {"", 0, 100, 0, 0, "No string."},
        {nullptr, 5, 100, 0, 0, "No string."},
        {"abc", 1, 9, 0, 1, "Value too low (0 < 1)"},
        // Beyond the int range: held at the range's end, never wrapped round into the accepted values.
        {"4294967396", 0, 100, 0, 100, "Value too high (2147483647 < 100)"},
        {"-4294967296", -10, 10, 0, -10, "Value too low (-2147483648 < -10)"},
        {"99999999999999999999", 0, 100, 0, 100, "Value too high (2147483647 < 100)"},
    };
    for (const auto& c : cases) {
        // Rows share messages such as "No string.", so one left by an earlier row could hide a
        // missing one.
        ResetLogForTest();
        // 12345 lies outside the range of every row, so an output left unwritten shows up.
        int out = 12345;
        EXPECT_EQ(c.ok, EngMiscGetIntFromString(c.s, &out, c.min, c.max)) << (c.s ? c.s : "null");
        EXPECT_EQ(c.out, out);
        if (c.message) {
            EXPECT_TRUE(LogContains(c.message)) << c.message;
        }
    }
    EXPECT_FALSE(EngMiscGetIntFromString("1", nullptr, 0, 9));
    EXPECT_TRUE(LogContains("No int_out."));
}

TEST_F(MiscStringTest, NarrowIntegersWithRanges) {
    EngInt16 i16 = 0;
    EXPECT_TRUE(EngMiscGetInt16FromString("-300", &i16, -1000, 1000));
    EXPECT_EQ(-300, i16);
    // The range is tested before narrowing: 40000 cut to 16 bits would be -25536 and end at the
    // wrong limit, -1000.
    EXPECT_FALSE(EngMiscGetInt16FromString("40000", &i16, -1000, 1000));
    EXPECT_EQ(1000, i16);
    EXPECT_TRUE(LogContains("Value too high (40000 > 1000)"));
    EngUInt16 u16 = 0;
    EXPECT_TRUE(EngMiscGetUInt16FromString("65535", &u16, 0, 65535));
    EXPECT_EQ(65535, u16);
    // Narrowed first, -1 would become 65535 and pass.
    EXPECT_FALSE(EngMiscGetUInt16FromString("-1", &u16, 0, 65535));
    EXPECT_EQ(0, u16);
    char c8 = 0;
    // Needs a platform where plain char is signed, as on x86 Linux.
    EXPECT_TRUE(EngMiscGetCharFromString("-100", &c8, -128, 127));
    EXPECT_EQ(-100, c8);
    // As a signed char 200 would be -56, inside the range; likewise 300 further down would be 44
    // as a byte.
    EXPECT_FALSE(EngMiscGetCharFromString("200", &c8, -128, 127));
    EXPECT_EQ(127, c8);
    unsigned char u8 = 0;
    EXPECT_TRUE(EngMiscGetUCharFromString("200", &u8, 0, 255));
    EXPECT_EQ(200, u8);
    EXPECT_FALSE(EngMiscGetUCharFromString("300", &u8, 0, 255));
    EXPECT_EQ(255, u8);
    EXPECT_FALSE(EngMiscGetUCharFromString("3", nullptr, 0, 255));
    EXPECT_TRUE(LogContains("No out_val."));
    EXPECT_FALSE(EngMiscGetUInt16FromString("4294967396", &u16, 0, 65535)) << "not wrapped to 100";
    EXPECT_EQ(65535, u16);
}

TEST_F(MiscStringTest, TimeStringFromSeconds) {
    // 3661 is 3600 + 60 + 1, hence 1:01:01. Hours are neither padded nor turned into days, and
    // leaving out the seconds cuts instead of rounding: 359999 is 99:59:59 and gives 99:59.
    const struct {
        EngUInt32 seconds;
        char with_seconds;
        const char* expect;
    } cases[] = {{0, 1, "0:00:00"}, {59, 1, "0:00:59"}, {3661, 1, "1:01:01"}, {3661, 0, "1:01"},
                 {90000, 1, "25:00:00"}, {359999, 0, "99:59"}};
    for (const auto& c : cases) {
        char out[16];
        EngMiscGetTimeStringFromSeconds(c.seconds, c.with_seconds, out, sizeof(out));
        EXPECT_STREQ(c.expect, out);
    }
    char small[4];
    EngMiscGetTimeStringFromSeconds(3661, 1, small, sizeof(small));
    EXPECT_STREQ("1:0", small);
    // One byte has room for the terminator alone, so the size is refused, unlike the 4 bytes
    // above, which get a cut text.
    EngMiscGetTimeStringFromSeconds(1, 1, small, 1);
    EXPECT_TRUE(LogContains("No out_string."));
}

TEST_F(MiscStringTest, EmailAddresses) {
    const struct {
        const char* s;
        int max;
        char ok;
    } cases[] = {
        {"a@b.c", 0, 1}, {"a@bc", 0, 0},      {"@b.c", 0, 0},       {"a@b@c.d", 0, 0}, {"a @b.c", 0, 0},
        {"a@b.c ", 0, 0}, {"a@b.c", 5, 0},    {"a@b.c", 6, 1},      {"ab", 0, 0},      {"a.b@c", 0, 0},
        {"a@.", 0, 1},    {"a\xe9@b.c", 0, 0}, {"a@b.c\t", 0, 0},   {"a@", 0, 0},      {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ok, EngMiscIsEmailAddressValid(c.s, c.max)) << (c.s ? c.s : "null") << " max " << c.max;
    }
}

TEST_F(MiscStringTest, AlphaNumericAndPictureNames) {
    EXPECT_TRUE(EngMiscIsStringAlphaNumeric("Abc123", 0, 0, 0, 0));
    EXPECT_FALSE(EngMiscIsStringAlphaNumeric("a b", 0, 0, 0, 0));
    EXPECT_TRUE(EngMiscIsStringAlphaNumeric("a b.c,d-e", 1, 1, 1, 1));
    EXPECT_FALSE(EngMiscIsStringAlphaNumeric("a_b", 1, 1, 1, 1));
    EXPECT_FALSE(EngMiscIsStringAlphaNumeric("caf\xe9", 1, 1, 1, 1));
    EXPECT_FALSE(EngMiscIsStringAlphaNumeric("", 1, 1, 1, 1));

    // The last dot decides, letter case is ignored, and something must stand before the dot, so
    // ".jpg" fails.
    const struct {
        const char* name;
        char ok;
    } pictures[] = {{"photo.JPEG", 1}, {"photo.jpg", 1}, {"a.tga", 1}, {"x.BmP", 1}, {"photo.png", 0},
                    {"a.jp", 0},       {".jpg", 0},      {"jpg", 0},   {"a.b.tga", 1}, {"tga.", 0}};
    for (const auto& p : pictures) {
        std::vector<char> name(p.name, p.name + strlen(p.name) + 1);
        EXPECT_EQ(p.ok, EngMiscIsFilenamePicture(name.data())) << p.name;
    }
    char out[32];
    EXPECT_STREQ("Not Supported", EngMiscShowBinary(5, 8, out));
    EXPECT_TRUE(LogContains("Not supported on unix systems yet"));
}

TEST_F(MiscStringTest, HexDigits) {
    const char* digits = "0123456789abcdef";
    for (int n = 0; n < 16; n++) {
        EXPECT_EQ(digits[n], EngMiscConvertNumberToHexCharacter((char)n));
        EXPECT_EQ(n, EngMiscConvertHexCharacterToNumber(digits[n]));
        // toupper leaves 0 to 9 alone, so this adds the capitals A to F.
        EXPECT_EQ(n, EngMiscConvertHexCharacterToNumber((char)toupper(digits[n])));
    }
    EXPECT_EQ('f', EngMiscConvertNumberToHexCharacter((char)0x3f)) << "low four bits";
}

TEST_F(MiscStringTest, UrlCoding) {
    // A space is written as %20, not as a plus, and hex digits are lower case. The byte 0xe9 is
    // negative as a signed char, yet must come out as %e9.
    const struct {
        const char* in;
        const char* encoded;
    } cases[] = {
        {" +/", "%20%2b%2f"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c", "a%20b%26c"},
        {"\xe9", "%e9"},
        {"", ""},
        {"100%", "100%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.encoded, TakeHeap(EngMiscUrlEncodeString(c.in)));
        EXPECT_EQ(c.in, TakeHeap(EngMiscUrlDecodeString(c.encoded))) << "round trip of " << c.in;
    }
    // A bare plus decodes to a space, and hex digits may be in either case. A % without two digits
    // after it is dropped and the rest kept, so "%4" gives "4".
    const struct {
        const char* in;
        const char* decoded;
    } decodes[] = {
        {"a+b%41", "a bA"}, {"%2B%2f", "+/"}, {"100%", "100"}, {"%4", "4"}, {"x%", "x"}, {"plain", "plain"},
    };
    for (const auto& d : decodes) {
        EXPECT_EQ(d.decoded, TakeHeap(EngMiscUrlDecodeString(d.in))) << d.in;
    }
    EXPECT_EQ(nullptr, EngMiscUrlDecodeString(nullptr));
}

}  // namespace
