// Tests of allocation, bounded copies and the string holders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngMemory.h"
#include "LogCapture.h"

namespace {

// Exercises the engine's allocation, bounded copy, search and string holder functions, checking
// both what each call returns and what it logs. The fixture empties the log before every test, so
// a message found there came from that test. Inside a test the log keeps growing, which makes the
// order of calls matter: a check for zero messages or for an absent message has to come before the
// call that logs one. The death test stands outside the fixture and resets the log itself.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

TEST_F(MemoryTest, SafeStrcpyBoundsAndTerminates) {
    const struct {
        const char* src;
        size_t size;
        const char* expect;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 1, ""}, {nullptr, 8, ""}, {"", 8, ""}, {"abc", 8, "abc"}, {"abc", 4, "abc"},
    };
    for (const auto& c : cases) {
        // Twice the largest size in the table, so buf[c.size] is a valid guard byte in each case.
        // For "abcdef" with size 4, bytes 0 to 2 hold "abc", byte 3 is zero and byte 4 must still
        // be 'Z'.
        char buf[16];
        memset(buf, 'Z', sizeof(buf));
        EXPECT_EQ(buf, EngSafeStrcpy(buf, c.src, c.size));
        EXPECT_STREQ(c.expect, buf);
        // The rest of the given size is zero-filled, nothing past it is touched.
        for (size_t i = strlen(c.expect); i < c.size; i++) EXPECT_EQ(0, buf[i]);
        EXPECT_EQ('Z', buf[c.size]);
    }
    char untouched[4] = {'q', 'q', 'q', 0};
    // With size 0 there is no room even for a terminator, so the destination must stay as it was.
    EngSafeStrcpy(untouched, "abc", 0);
    EXPECT_STREQ("qqq", untouched);
    EXPECT_EQ(nullptr, EngSafeStrcpy(nullptr, "x", 4));
    EXPECT_TRUE(LogContains("No string"));
}

TEST_F(MemoryTest, MallocReportsZeroSizeUnderTheCallersName) {
    EXPECT_EQ(nullptr, EngMalloc(0, "Caller", 0));
    EXPECT_TRUE(LogContains("( Caller )    EngMalloc: Zero size"));
    // Without a caller name the function's own name takes the prefix and is dropped from the
    // message text.
    EXPECT_EQ(nullptr, EngMalloc(0, nullptr, 0));
    EXPECT_TRUE(LogContains("( EngMalloc )    Zero size"));
    unsigned char* block = (unsigned char*)EngMalloc(16, "Caller", 1);
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 16; i++) EXPECT_EQ(0, block[i]);
    EngFree(block, 1, "Caller");
}

TEST_F(MemoryTest, FreeAndReallocMessages) {
    EngFree(nullptr, 0, "Caller");
    // A null block is silent when the second argument is 0 and reported when it is 1. The count
    // has to be taken before the reporting call.
    EXPECT_EQ(0, DebugGetNumMessages());
    EngFree(nullptr, 1, "Caller");
    EXPECT_TRUE(LogContains("( Caller )    EngFree: Zero size"));
    EXPECT_EQ(nullptr, EngRealloc(nullptr, 0, nullptr));
    EXPECT_TRUE(LogContains("( EngRealloc )    Zero size"));
    // Both arguments are bad here, and only the size is reported. This must run before the next
    // call, which does log the missing pointer.
    EXPECT_FALSE(LogContains("No old memory pointer"));
    EXPECT_EQ(nullptr, EngRealloc(nullptr, 8, "Caller"));
    EXPECT_TRUE(LogContains("( Caller )    EngRealloc: No old memory pointer"));
    char* block = (char*)EngMalloc(4, "Caller", 0);
    memcpy(block, "abc", 4);
    // Growing from 4 to 4096 bytes may move the block, so the old pointer is replaced at once and
    // the text is read through the new one.
    block = (char*)EngRealloc(block, 4096, "Caller");
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ("abc", block);
    EngFree(block, 0, nullptr);
}

TEST_F(MemoryTest, MallocStringFromString) {
    char* copy = EngMallocStringFromString("hello", 1, "Caller");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("hello", copy);
    EngFree(copy, 0, nullptr);
    EXPECT_EQ(nullptr, EngMallocStringFromString(nullptr, 0, "Caller"));
    // A null source counts as normal while the flag is 0. With the flag at 1, empty and null
    // sources get different messages.
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ(nullptr, EngMallocStringFromString("", 1, "Caller"));
    EXPECT_TRUE(LogContains("Not valid."));
    EXPECT_EQ(nullptr, EngMallocStringFromString(nullptr, 1, "Caller"));
    EXPECT_TRUE(LogContains("Does not exist."));
}

TEST_F(MemoryTest, CaseInsensitiveSearch) {
    const char* hay = "The Queen of Spades";
    // The result points into the searched text: "Queen" starts at offset 4 and "Spades" at 13,
    // with the original letter case left alone.
    EXPECT_EQ(hay + 4, ENG_STRISTR(hay, "QUEEN"));
    EXPECT_EQ(hay + 13, ENG_STRISTR(hay, "spades"));
    EXPECT_EQ(nullptr, ENG_STRISTR(hay, "hearts"));
    EXPECT_EQ(nullptr, ENG_STRISTR("ab", "abc"));
    EXPECT_EQ(nullptr, ENG_STRISTR("", "x"));
    // A search that finds nothing is no error, even in an empty text. An empty search string is
    // one, and it is tried last because it logs.
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ(nullptr, ENG_STRISTR(hay, ""));
    EXPECT_TRUE(LogContains("Invalid parameters"));
}

TEST_F(MemoryTest, AnsiStrnicmp) {
    // The result is exactly -1, 0 or 1. Two rows fix how characters compare: '\xE9' sorts below
    // 'a', so bytes count as signed (-23 against 97), and '[' (91) sorts below 'a' (97), which
    // holds only if letters are folded to lower case, since 'A' is 65.
    const struct {
        const char* a;
        const char* b;
        unsigned long n;
        int expect;
    } cases[] = {
        {"ABC", "abd", 2, 0},  {"ABC", "abd", 3, -1}, {"abd", "ABC", 3, 1}, {"\xE9", "a", 1, -1},
        {"abc", "abc", 10, 0}, {"ab", "abc", 3, -1},  {nullptr, "a", 1, -1}, {"[", "a", 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expect, EngAnsiStrnicmp(c.a, c.b, c.n)) << (c.a ? c.a : "null") << " / " << c.b;
    }
}

TEST_F(MemoryTest, FourCharIds) {
    EXPECT_STREQ("MAIN", EngGetFourCharIDAsString(ENG_FOURCC('M', 'A', 'I', 'N')));
    EXPECT_STREQ("uUSR", EngGetFourCharIDAsString(ENG_FOURCC('u', 'U', 'S', 'R')));
    EXPECT_STREQ("", EngGetFourCharIDAsString(0));
    EXPECT_STREQ("(none)", EngReturnSafeString(nullptr));
    ColourRGBA c;
    EngMainSetColourRGBA(&c, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(0.4f, c.a);
    EngMainSetColourRGBA(nullptr, 0, 0, 0, 0);
}

TEST_F(MemoryTest, MemAnsiStringBounds) {
    // The maximum of 4 includes the terminator, so "hello" is cut to "hel" with length 3.
    EngMemAnsiString s(4, "Test");
    s.Set("hello");
    EXPECT_STREQ("hel", s.Get());
    EXPECT_EQ(3, s.Length());
    // With the last argument 0 the index is checked against the buffer size, so 3 is the last one
    // accepted and 4 returns 0.
    EXPECT_EQ(1, s.SetChar(3, 'x', 0));
    EXPECT_EQ(0, s.SetChar(4, 'x', 0));
    EXPECT_TRUE(LogContains("Bad char num 4 (4)"));
    s.Clear();
    // With the last argument 1 the index is checked against the current text. After Clear the
    // length is 0, so index 2 gives -1 and the message shows both numbers.
    EXPECT_EQ(-1, s.GetChar(2, 1));
    EXPECT_TRUE(LogContains("Char num not in string 2 (0)"));
    EXPECT_EQ(-1, s.SetChar(0, 'x', 1));
    s.Set("ab");
    EXPECT_EQ('b', s.GetChar(1, 1));
    s[0] = 'A';
    EXPECT_STREQ("Ab", s.Get());
    // An index beyond the text still yields a reference that can be written to, but the write must
    // not reach the string.
    char& dummy = s[10];
    dummy = 'q';
    EXPECT_STREQ("Ab", s.Get());
    s.Set(nullptr);
    EXPECT_STREQ("", s.Get());
}

TEST_F(MemoryTest, MemAnsiStringWithoutBuffer) {
    // A maximum of 0 leaves the object without a buffer. Set, SetChar and GetChar must then fail
    // quietly instead of writing through a null pointer.
    EngMemAnsiString s(0, "Named");
    EXPECT_TRUE(LogContains("Invalid max length (Named)"));
    EXPECT_EQ(0, s.GetMaxLength());
    s.Set("x");
    EXPECT_EQ(0, s.Length());
    EXPECT_EQ(0, s.SetChar(0, 'x', 0));
    EXPECT_EQ(-1, s.GetChar(0, 0));
    EXPECT_TRUE(LogContains("No string"));
}

TEST(MemoryDeathTest, MemAnsiStringGetWithoutBufferIsFatal) {
    // The block runs in a child process that must end with exit code 255, and the pattern is
    // matched against what the child writes to stderr, not against the log.
    EXPECT_EXIT(
        {
            ResetLogForTest();  // the log file in a temporary folder, not the working folder
            EngMemAnsiString s(0, nullptr);
            s.Get();
        },
        testing::ExitedWithCode(255), "No string");
}

TEST_F(MemoryTest, SimpleMemoryStrings) {
    EngSimpleMemoryString none(0);
    EXPECT_TRUE(LogContains("Bad parameters."));
    // The first argument picks the answer when there is no string: 0 gives an empty string that
    // can be printed directly, 1 gives null. EngUnicode follows the same rule below.
    EXPECT_STREQ("", none.GetString(0, 0));
    EXPECT_EQ(nullptr, none.GetString(1, 0));
    EXPECT_EQ(nullptr, none.Get(0));

    EngSimpleMemoryAnsiString s(8);
    ASSERT_NE(nullptr, s.Get(1));
    for (int i = 0; i < 8; i++) EXPECT_EQ(0, s.Get(1)[i]);
    strcpy(s.Get(1), "abc");
    EXPECT_STREQ("abc", s.GetString(1, 1));
}

TEST_F(MemoryTest, UnicodeConverter) {
    {
        EngUnicode empty("", 0);
        EXPECT_STREQ("", empty.GetAsciiString(0, 1));
        EXPECT_TRUE(LogContains("No string"));
        EXPECT_EQ(nullptr, empty.GetAsciiString(1, 1));
        EXPECT_EQ(nullptr, empty.GetUnicodeString(1, 0));
    }
    {
        // With the second argument 1 the narrow text is kept as it is and no wide copy is made.
        EngUnicode passthrough("Path/To/File", 1);
        EXPECT_STREQ("Path/To/File", passthrough.GetAsciiString(0, 1));
        EXPECT_EQ(nullptr, passthrough.GetUnicodeString(1, 0));
    }
    {
        EngUnicode wide("abc", 0);
        ASSERT_NE(nullptr, wide.GetUnicodeString(1, 1));
        EXPECT_EQ(std::wstring(L"abc"), wide.GetUnicodeString(1, 1));
        EXPECT_STREQ("abc", wide.GetAsciiString(0, 1));
    }
    {
        EngUnicode narrow(L"xyz", 0);
        EXPECT_STREQ("xyz", narrow.GetAsciiString(0, 1));
    }
    wchar_t w[4];
    EXPECT_EQ(0, EngUnicodeConvertAnsiStrToUnicode("a", w, 0));
    // The size counts wide characters including the terminator, not bytes: 4 leaves room for
    // "abc". Cutting the text still returns 1, while size 0 returns 0.
    EXPECT_EQ(1, EngUnicodeConvertAnsiStrToUnicode("abcdef", w, 4));
    EXPECT_EQ(std::wstring(L"abc"), w);
}

}  // namespace
