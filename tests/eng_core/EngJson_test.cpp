// Tests of the EngJson functions: typed reads and their defaults, arrays into slots, writes, and JSON files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngEncryption.h"
#include "EngFile.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// EXPECT is used because the fatal ASSERT forms need a void function. After a failed parse the
// caller still gets an object, and the test goes on.
json::Object Parse(const char* text) {
    json::Object obj;
    EXPECT_EQ(1, EngJsonReadObjectFromString(&obj, text)) << text;
    return obj;
}

TEST(JsonRead, NumbersConvertToEachTarget) {
    json::Object obj = Parse(R"({"a":3.9,"b":-3.9,"c":70000,"d":-5,"e":300,"f":5e10,"g":0.25,"h":200,"i":-70000})");
    struct Case {
        const char* name;
        eint as_int;
        euint as_uint;
        euint16 as_u16;
        eint16 as_i16;
        char as_char;
        unsigned char as_uchar;
    };
    // Fractions are cut towards zero. The 32-bit targets clamp: -5 becomes 0 when unsigned, and
    // 5e10 becomes the largest value. The smaller targets keep the low bits of the clamped signed
    // value: 70000 - 65536 = 4464 in 16 bits, 300 - 256 = 44 in 8 bits, and -70000 + 131072 =
    // 61072 as an unsigned 16-bit number. The -56 for 200 relies on char being signed.
    const Case cases[] = {
        {"a", 3, 3, 3, 3, 3, 3},
        {"b", -3, 0, 65533, -3, -3, 253},
        {"c", 70000, 70000, 4464, 4464, 112, 112},
        {"d", -5, 0, 65531, -5, -5, 251},
        {"e", 300, 300, 300, 300, 44, 44},
        {"f", 2147483647, 4294967295U, 65535, -1, -1, 255},
        {"h", 200, 200, 200, 200, -56, 200},
        {"i", -70000, 0, 61072, -4464, -112, 144},
    };
    for (const Case& c : cases) {
        // No row expects a 1, so a target that was never written shows up as a failure.
        eint i = 1;
        euint u = 1;
        euint16 u16 = 1;
        eint16 i16 = 1;
        char ch = 1;
        unsigned char uch = 1;
        EXPECT_EQ(1, EngJsonGetEIntFromObjectElement(&obj, c.name, &i, 1));
        EXPECT_EQ(1, EngJsonGetEUIntFromObjectElement(&obj, c.name, &u, 1));
        EXPECT_EQ(1, EngJsonGetEUInt16FromObjectElement(&obj, c.name, &u16, 1));
        EXPECT_EQ(1, EngJsonGetEInt16FromObjectElement(&obj, c.name, &i16, 1));
        EXPECT_EQ(1, EngJsonGetCharFromObjectElement(&obj, c.name, &ch, 1));
        EXPECT_EQ(1, EngJsonGetUnsignedCharFromObjectElement(&obj, c.name, &uch, 1));
        EXPECT_EQ(c.as_int, i) << c.name;
        EXPECT_EQ(c.as_uint, u) << c.name;
        EXPECT_EQ(c.as_u16, u16) << c.name;
        EXPECT_EQ(c.as_i16, i16) << c.name;
        EXPECT_EQ(c.as_char, ch) << c.name;
        EXPECT_EQ(c.as_uchar, uch) << c.name;
    }
    // 0.25 has an exact binary form, so the float can be compared for equality.
    float f = 0;
    EXPECT_EQ(1, EngJsonGetFloatFromObjectElement(&obj, "g", &f, 1));
    EXPECT_EQ(0.25f, f);
}

TEST(JsonRead, MissingOrMistypedMembersGiveZeroAndReportOnlyWhenAsked) {
    json::Object obj = Parse(R"({"text":"x","flag":true,"list":[1],"n":7})");
    // One name is absent and three have the wrong type. Neither true nor a list with a single
    // number is taken as a number.
    const char* names[] = {"missing", "text", "flag", "list"};
    for (const char* name : names) {
        for (char report : {0, 1}) {
            ResetLogForTest();
            // The 99 must be replaced by 0 even though the read fails, so callers of the forms
            // with a report flag get a defined value in both cases.
            eint value = 99;
            EXPECT_EQ(0, EngJsonGetEIntFromObjectElement(&obj, name, &value, report)) << name;
            EXPECT_EQ(0, value) << name;
            bool logged = LogContains("for element <" + std::string(name) + ">");
            EXPECT_EQ(report != 0, logged) << name;
            // With the flag at 0 the log must stay completely empty, not merely lack the element's
            // name.
            EXPECT_EQ(report != 0, !LoggedMessages().empty()) << name;
        }
    }
    ResetLogForTest();
    int kept = 42;
    EXPECT_EQ(0, EngJsonGetIntFromObject(&obj, "missing", &kept));
    EXPECT_EQ(42, kept) << "the forms without a report flag leave the target alone";
    // This form has no report flag and logs the missing name each time it fails.
    EXPECT_TRUE(LogContains("missing"));

    ResetLogForTest();
    eint value = 5;
    EXPECT_EQ(0, EngJsonGetEIntFromObjectElement(&obj, "", &value, 1));
    // The member n exists and is a number, so only the null object here and the null target below
    // can cause the failures.
    EXPECT_EQ(0, EngJsonGetEIntFromObjectElement(nullptr, "n", &value, 1));
    EXPECT_EQ(0, EngJsonGetEIntFromObjectElement(&obj, "n", nullptr, 1));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST(JsonRead, StringsAndExistence) {
    json::Object obj = Parse(R"({"name":"Davave player","n":3})");
    EXPECT_STREQ("Davave player", EngJsonGetStringFromObjectElement(&obj, "name", 1));
    // A number is not turned into text; the result is null.
    EXPECT_EQ(nullptr, EngJsonGetStringFromObjectElement(&obj, "n", 0));
    // Seven bytes hold the six letters of "Davave" and the closing zero. Cutting the text to fit
    // still counts as success.
    char buf[7] = "filled";
    EXPECT_EQ(1, EngJsonGetStringFromObjectElement(&obj, "name", buf, sizeof(buf), 1));
    EXPECT_STREQ("Davave", buf);
    strcpy(buf, "filled");
    // A failed read into a buffer empties it, so the old text cannot be taken for the member's
    // value.
    EXPECT_EQ(0, EngJsonGetStringFromObjectElement(&obj, "", buf, sizeof(buf), 1));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(1, EngJsonDoesElementExistInObject(&obj, "n", 1));
    EXPECT_EQ(0, EngJsonDoesElementExistInObject(&obj, "nope", 0));
}

TEST(JsonRead, ArraysIntoSlots) {
    json::Object obj = Parse(R"({"three":[1,2,3],"one":[7],"rect":[1,2,3,4],"bad":[1,"x"],"five":[1,2,3,4,5]})");
    ResetLogForTest();
    _Vector2d v = {-1, -1};
    // Three numbers do not fit two slots: the first two are stored, then the call fails. A failed
    // read may therefore leave its target partly changed.
    EXPECT_EQ(0, EngJsonGetVector2dFromObject(&obj, "three", &v));
    EXPECT_EQ(1.0f, v.x);
    EXPECT_EQ(2.0f, v.y);
    EXPECT_TRUE(LogContains("Error during parse."));
    v = {-1, -1};
    // A shorter array is accepted. It fills the slots it has numbers for and leaves the rest, so y
    // keeps its -1.
    EXPECT_EQ(1, EngJsonGetVector2dFromObject(&obj, "one", &v));
    EXPECT_EQ(7.0f, v.x);
    EXPECT_EQ(-1.0f, v.y);

    _Dimension d = {};
    EXPECT_EQ(1, EngJsonGetDimensionFromObject(&obj, "rect", &d));
    EXPECT_EQ(4.0f, d.height);
    EXPECT_EQ(0, EngJsonGetDimensionFromObject(&obj, "bad", &d));
    EXPECT_EQ(0, EngJsonGetDimensionFromObject(&obj, "missing", &d));

    ResetLogForTest();
    eint ints[4] = {};
    // Entries 0 to 3 are stored before entry 4 is refused, which is why ints[3] is already 4
    // although the call returns 0.
    EXPECT_EQ(0, EngJsonGetArrayOfIntsFromObject(&obj, "five", 4, ints));
    EXPECT_EQ(4, ints[3]);
    EXPECT_TRUE(LogContains("Bad entry num 4 (4)."));
    float floats[5] = {};
    EXPECT_EQ(1, EngJsonGetArrayOfFloatsFromObject(&obj, "five", 5, floats));
    EXPECT_EQ(5.0f, floats[4]);
    // A slot count of 0 is refused outright, although the array and the target are both valid.
    EXPECT_EQ(0, EngJsonGetArrayOfFloatsFromObject(&obj, "five", 0, floats));

    EXPECT_EQ(3u, EngJsonGetArraySize(obj["three"]));
    EXPECT_EQ(0u, EngJsonGetArraySize(obj["missing too"]));
}

TEST(JsonWrite, NumbersFollowTheArrayNotThePointers) {
    json::Object obj;
    char a = 1, c = 3, d = 4, e = 5;
    // The null pointer is skipped and leaves no gap, so the array holds four numbers for five
    // arguments.
    ASSERT_EQ(1, EngJsonAddNumbersToObject(&obj, "n", &a, nullptr, &c, &d, &e));
    char* text = EngJsonWriteObjectToString(obj);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(R"({"n":[1,3,4,5]})", text);
    EngFree(text, 0, nullptr);

    // Reading goes by position, so a null pointer skips its element: rc takes element 2, which is
    // 4, and rd takes element 3, which is 5. Nothing is left for re, which keeps its 0. Writing
    // and reading with the same null pointer therefore does not give back the same values.
    char ra = 0, rc = 0, rd = 0, re = 0;
    ASSERT_EQ(1, EngJsonReadNumbersFromObject(&obj, "n", &ra, nullptr, &rc, &rd, &re));
    EXPECT_EQ(1, ra);
    EXPECT_EQ(4, rc);
    EXPECT_EQ(5, rd);
    EXPECT_EQ(0, re);

    float f1 = 0.1f, f2 = 2.5f;
    int i1 = -7;
    double x = 1e-3;
    ASSERT_EQ(1, EngJsonAddNumbersToObject(&obj, "f", &f1, &f2, nullptr, nullptr));
    ASSERT_EQ(1, EngJsonAddNumbersToObject(&obj, "i", &i1, nullptr, nullptr, nullptr));
    ASSERT_EQ(1, EngJsonAddNumbersToObject(&obj, "d", &x, &x, &x, &x));
    // The array f has only two numbers, so g3 keeps its 9 and the read still succeeds. The float
    // 0.1f must come back exactly.
    float g1 = 0, g2 = 0, g3 = 9;
    ASSERT_EQ(1, EngJsonReadNumbersFromObject(&obj, "f", &g1, &g2, &g3, nullptr));
    EXPECT_EQ(0.1f, g1);
    EXPECT_EQ(2.5f, g2);
    EXPECT_EQ(9.0f, g3);
    int n[4] = {};
    ASSERT_EQ(1, EngJsonReadNumbersFromObject(&obj, "i", &n[0], &n[1], &n[2], &n[3]));
    EXPECT_EQ(-7, n[0]);
}

TEST(JsonWrite, MembersKeepTheirFirstOrderAndValues) {
    json::Object obj;
    ASSERT_EQ(1, EngJsonAddStringToObject(&obj, "name", "first"));
    // Stored as a signed number: 200 - 256 = -56. The read as unsigned char further down turns it
    // back into 200.
    ASSERT_EQ(1, EngJsonAddCharToObject(&obj, "c", (char)200));
    ASSERT_EQ(1, EngJsonAddUInt32ToObject(&obj, "u", 4294967295U));
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as one int literal.
    ASSERT_EQ(1, EngJsonAddInt32ToObject(&obj, "i", -2147483647 - 1));
    // The text must show 0.1, the short form of the float, and not the longer digits that widening
    // it to a double would bring out.
    ASSERT_EQ(1, EngJsonAddFloatToObject(&obj, "f", 0.1f));
    ASSERT_EQ(1, EngJsonAddDimensionToObject(&obj, "r", _Dimension{1, 2, 3, 4.5f}));
    ASSERT_EQ(1, EngJsonAddVector2dToObject(&obj, "v", _Vector2d{-1, 0.5f}));
    // Adding a name again replaces its value but keeps its place, so "name" still comes first in
    // the text below.
    ASSERT_EQ(1, EngJsonAddStringToObject(&obj, "name", "second"));
    // A null text is refused and must leave no member behind; the text below has no "x".
    EXPECT_EQ(0, EngJsonAddStringToObject(&obj, "x", nullptr));
    char* text = EngJsonWriteObjectToString(obj);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(R"({"name":"second","c":-56,"u":4294967295,"i":-2147483648,"f":0.1,"r":[1.0,2.0,3.0,4.5],)"
                 R"("v":[-1.0,0.5]})",
                 text);
    EngFree(text, 0, nullptr);

    unsigned char uc = 0;
    ASSERT_EQ(1, EngJsonGetUnsignedCharFromObjectElement(&obj, "c", &uc, 1));
    EXPECT_EQ(200, uc);
    euint u = 0;
    ASSERT_EQ(1, EngJsonGetEUIntFromObjectElement(&obj, "u", &u, 1));
    EXPECT_EQ(4294967295U, u);

    json::Object array = json::Value::array();
    EXPECT_EQ(0, EngJsonAddInt32ToObject(&array, "x", 1)) << "an array has no members to add";
}

class JsonFileTest : public ::testing::Test {
protected:
    // The encryption is set up before any test writes or reads an encrypted file. Each test gets
    // its own directory and a sample object that mixes numbers, text, a fraction and nesting.
    void SetUp() override {
        ResetLogForTest();
        ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
        dir = MakeTempDir("json");
        obj = Parse(R"({"games":12,"name":"Jos\u00e9","scores":[10,-3,0.5],"nested":{"deep":[{"x":1}]}})");
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir;
    json::Object obj;
};

TEST_F(JsonFileTest, EngineTextIsLatin1InTheModelAndUtf8InFiles) {
    // One letter has two forms: the single byte 0xE9 in memory, and the pair 0xC3 0xA9 in the
    // file. The comparison after reading back shows that the conversion is undone completely.
    EXPECT_STREQ("Jos\xE9", EngJsonGetStringFromObjectElement(&obj, "name", 1));
    std::string path = dir + "/plain.json";
    ASSERT_EQ(1, EngJsonWriteObjectToFile(obj, path.c_str()));
    EXPECT_NE(std::string::npos, ReadWholeFile(path).find("Jos\xC3\xA9"));
    json::Object back;
    ASSERT_EQ(1, EngJsonReadObjectFromFile(&back, path.c_str()));
    EXPECT_EQ(obj, back);

    // Characters beyond ISO 8859-1 become '?' in the engine's text; the last Latin-1 letter stays itself.
    const struct {
        const char* file_text;
        const char* engine_text;
    } cases[] = {
        {R"({"t":"\u00ff\u0100"})", "\xFF" "?"},
        {"{\"t\":\"5\xE2\x82\xAC\"}", "5?"},
        {"{\"t\":\"\xF0\x9F\x98\x80!\"}", "?!"},
    };
    for (const auto& c : cases) {
        WriteWholeFile(path, c.file_text);
        json::Object read;
        ASSERT_EQ(1, EngJsonReadObjectFromFile(&read, path.c_str())) << c.file_text;
        EXPECT_STREQ(c.engine_text, EngJsonGetStringFromObjectElement(&read, "t", 1)) << c.file_text;
    }
}

TEST_F(JsonFileTest, CompressedAndEncryptedFilesRoundTrip) {
    std::string path = dir + "/stats.sta";
    ASSERT_EQ(1, EngJsonWriteCompressedAndEncryptedObjectToFile(obj, path.c_str()));
    std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(std::string::npos, bytes.find("games")) << "the text is not in clear";

    // 16 bytes of IV, then exactly one zlib stream of the text and its zero.
    std::string plain(bytes.size() - 16, '\0');
    ASSERT_EQ(1, EngEncryptionReadFromFileAndDecrypt(path.c_str(), &plain[0], (EngUInt32)plain.size()));
    EngUInt32 size = 0;
    // The last argument caps the inflated size, here at 1048576 bytes, far above what the sample
    // object needs.
    char* text = EngZlibUncompressData(plain.data(), (EngUInt32)plain.size(), &size, 1 << 20);
    ASSERT_NE(nullptr, text);
    char* expected = EngJsonWriteObjectToString(obj);
    ASSERT_NE(nullptr, expected);
    // The stream holds the closing zero as well, so the inflated size is one more than the length
    // of the text.
    EXPECT_EQ(strlen(expected) + 1, size);
    EXPECT_STREQ(expected, text);
    EngFree(text, 0, nullptr);
    EngFree(expected, 0, nullptr);

    json::Object back;
    ASSERT_EQ(1, EngJsonReadCompressedAndEncryptedObjectFromFile(&back, path.c_str()));
    EXPECT_EQ(obj, back);
}

TEST_F(JsonFileTest, DamagedFilesFailWithALoggedError) {
    std::string good_path = dir + "/good.sta";
    ASSERT_EQ(1, EngJsonWriteCompressedAndEncryptedObjectToFile(obj, good_path.c_str()));
    std::string good = ReadWholeFile(good_path);
    std::string flipped = good;
    // Changes a single bit in the middle and keeps the length, so this case cannot fail merely for
    // being too short.
    flipped[good.size() / 2] ^= 0x01;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // A file of 16 bytes or fewer has nothing after the IV, so it fails before any inflating. The
    // plain text has 36 bytes: the first 16 are taken as the IV, and the other 20 decrypt to bytes
    // that do not inflate.
    const Case cases[] = {
        {"empty", "", "No data to read."},
        {"iv only", good.substr(0, 16), "No data to read."},
        {"short", good.substr(0, 9), "No data to read."},
        {"truncated", good.substr(0, good.size() - 5), "Could not inflate data."},
        {"flipped", flipped, ""},
        {"plain text", std::string("{\"games\":12} and some more text here"), "Could not inflate data."},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        std::string path = dir + "/bad.sta";
        WriteWholeFile(path, c.bytes);
        // A fresh object with a known member for every case, so the last check can tell whether
        // the failed read touched it.
        json::Object back = Parse(R"({"kept":1})");
        EXPECT_EQ(0, EngJsonReadCompressedAndEncryptedObjectFromFile(&back, path.c_str())) << c.what;
        EXPECT_FALSE(LoggedMessages().empty()) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
        EXPECT_TRUE(back.contains("kept")) << c.what << ": a failed read leaves the object as it was";
    }
    ResetLogForTest();
    json::Object back;
    EXPECT_EQ(0, EngJsonReadCompressedAndEncryptedObjectFromFile(&back, (dir + "/none.sta").c_str()));
    EXPECT_TRUE(LogContains("File does not exist <"));
}

// A long history of like records deflates far better than 100 to 1; it is read whole, while a text past the
// reader's cap (a bomb) is refused with the reason logged and the object left as it was.
TEST_F(JsonFileTest, CompressedFilesAreBoundedByTheirSizeNotTheirRatio) {
    std::string text = "{\"games\":[";
    // The comma goes before every record but the first. With 29 characters a record, the text
    // comes to 600011 bytes, 600012 with its zero.
    for (int i = 0; i < 20000; i++) text += std::string(i ? "," : "") + "{\"Date\":842321,\"GT\":0,\"NP\":4}";
    text += "]}";
    const std::string with_zero = text + std::string(1, '\0');
    EngUInt32 stream_len = 0;
    char* stream = EngZlibCompressData(with_zero.data(), (EngUInt32)with_zero.size(), &stream_len, 0);
    ASSERT_NE(nullptr, stream);
    // Guards the test itself: if the text deflated less well, the successful read below would no
    // longer show that the ratio does not matter.
    ASSERT_GT(with_zero.size(), 100u * stream_len) << "the history must deflate past 100 to 1";
    const std::string path = dir + "/long.sta";
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), stream, stream_len));
    EngFree(stream, 0, nullptr);

    json::Object back;
    ASSERT_EQ(1, EngJsonReadCompressedAndEncryptedObjectFromFile(&back, path.c_str()));
    EXPECT_EQ(20000u, back["games"].size());

    ResetLogForTest();
    json::Object kept = Parse(R"({"kept":1})");
    // The same file is read again, now with the optional cap set to 65536 bytes. Its 600012 bytes
    // exceed that, so only the cap can be the cause of this failure.
    EXPECT_EQ(0, EngJsonReadCompressedAndEncryptedObjectFromFile(&kept, path.c_str(), 64 * 1024));
    EXPECT_TRUE(LogContains("Inflated data larger than 65536 bytes."));
    EXPECT_TRUE(LogContains("inflates past 65536 bytes"));
    EXPECT_TRUE(kept.contains("kept"));
}

// An object holding arrays nested so that depth levels are open at the innermost one.
std::string Nested(int depth) {
    return "{\"a\":" + std::string((size_t)depth - 1, '[') + std::string((size_t)depth - 1, ']') + "}";
}

TEST_F(JsonFileTest, NestingUpToTheLimitIsRead) {
    const std::string path = dir + "/deep.json";
    // The pair of files pins the limit exactly: a depth equal to it is read, and one more is
    // refused.
    WriteWholeFile(path, Nested(ENG_JSON_MAX_DEPTH));
    json::Object back;
    EXPECT_EQ(1, EngJsonReadObjectFromFile(&back, path.c_str()));
    WriteWholeFile(path, Nested(ENG_JSON_MAX_DEPTH + 1));
    EXPECT_EQ(0, EngJsonReadObjectFromFile(&back, path.c_str()));
    EXPECT_TRUE(LogContains("nesting deeper than the limit"));
    // Brackets inside a text, after an escaped quote too, open nothing.
    const std::string brackets(ENG_JSON_MAX_DEPTH + 1, '[');
    const std::string closing(ENG_JSON_MAX_DEPTH + 1, ']');
    ResetLogForTest();
    // The text opens with an escaped quote. A scan that took this for the end of the text would
    // count the brackets after it. Here the second member really is too deep, so the file is
    // refused either way; the next file has only the quoted brackets and tells the two apart.
    WriteWholeFile(path, "{\"a\":\"\\\"" + brackets + "\",\"b\":" + brackets + closing + "}");
    EXPECT_EQ(0, EngJsonReadObjectFromFile(&back, path.c_str())) << "the unquoted brackets still count";
    EXPECT_TRUE(LogContains("nesting deeper than the limit"));
    WriteWholeFile(path, "{\"a\":\"\\\"" + brackets + "\",\"b\":[1]}");
    ASSERT_EQ(1, EngJsonReadObjectFromFile(&back, path.c_str()));
    // The value comes back whole, with the escaped quote as a plain one in front.
    EXPECT_EQ("\"" + brackets, back["a"].get<std::string>());
}

TEST_F(JsonFileTest, CompressedTextWithoutAnObjectFails) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The first text has three bytes but begins with a zero, so as a C string it is empty. The
    // list [1,2,3] is valid JSON and fails only because its top level is not an object.
    const Case cases[] = {
        {std::string("\0{}", 3), "No length in string."},
        {"[1,2,3]", "json::Exception <"},
        {"{\"a\":", "json::Exception <"},
        {std::string(300, '[') + std::string(300, ']'), "json::Exception <"},
        // The nesting limit: an object at the limit's depth is read, one level deeper is refused.
        {Nested(ENG_JSON_MAX_DEPTH + 1), "nesting deeper than the limit"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EngUInt32 stream_len = 0;
        // The file is put together by hand: add the closing zero, deflate, then encrypt, the same
        // layout that the object writer produces. This way the reader gets past decryption and
        // inflating, and fails on the text itself.
        std::string with_zero = c.text + std::string(1, '\0');
        char* stream = EngZlibCompressData(with_zero.data(), (EngUInt32)with_zero.size(), &stream_len, 0);
        ASSERT_NE(nullptr, stream);
        std::string path = dir + "/text.sta";
        ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), stream, stream_len));
        EngFree(stream, 0, nullptr);
        json::Object back;
        EXPECT_EQ(0, EngJsonReadCompressedAndEncryptedObjectFromFile(&back, path.c_str())) << c.message;
        EXPECT_TRUE(LogContains(c.message)) << c.message;
    }
}

TEST_F(JsonFileTest, PlainFilesThatAreNotJsonObjectsFail) {
    // The trailing comma is refused, as the JSON grammar does not allow it. In the last text the
    // byte 0xFF can never occur in UTF-8, so a file holding raw Latin-1 text is not accepted,
    // although the engine uses that coding in memory.
    const char* texts[] = {"", "not json", "[1,2]", "{\"a\":1,}", "{\"a\":\"\xFF\"}"};
    for (const char* text : texts) {
        ResetLogForTest();
        std::string path = dir + "/plain.json";
        WriteWholeFile(path, text);
        json::Object back;
        EXPECT_EQ(0, EngJsonReadObjectFromFile(&back, path.c_str())) << text;
        EXPECT_FALSE(LoggedMessages().empty()) << text;
    }
    ResetLogForTest();
    json::Object back;
    EXPECT_EQ(0, EngJsonReadObjectFromFile(&back, (dir + "/missing.json").c_str()));
    EXPECT_TRUE(LogContains("File does not exist <"));
}

}  // namespace
