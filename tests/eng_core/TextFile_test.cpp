// Text files: every encoding round-trips with its mark, marks are found on reading, lines split as they should,
// and broken UTF-8 gives a replacement character without reading past the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempHome.h"
#include "TextFile.h"

namespace {

// The tests write files through TextFile or as raw bytes, then compare what is read back or stored
// on disk. Every test gets its own temporary folder, removed in TearDown. Text in memory is one
// byte per character, so E9 is an e acute whatever the file's encoding, and characters above FF
// come back as a question mark. Many tests share ReadLines, which opens a file with detection and
// collects lines until ReadLine stops returning 0.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        m_dir = MakeTempDir("textfile");
    }
    void TearDown() override { RemoveTree(m_dir); }
    std::string PathOf(const char* name) const { return m_dir + "/" + name; }

    // ReadLine allocates the block on first use and reuses it for later lines, so each line is
    // copied out and the block is freed once at the end. The encoding is fetched before the file
    // is closed.
    std::vector<std::string> ReadLines(const std::string& path, int* encoding = nullptr) {
        std::vector<std::string> lines;
        TextFile file;
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(0, file.Open(path.c_str(), TF_READ, TF_DETECT, 0));
        char* block = nullptr;
        while (file.ReadLine(nullptr, &block) == 0) {
            lines.push_back(block);
        }
        if (encoding) {
            *encoding = file.GetEncoding();
        }
        free_block(block);
        file.Close();
        return lines;
    }

    std::string m_dir;
};

struct EncodingCase {
    int encoding;
    std::string mark;
    std::string e_acute;  // how the byte E9 is stored
};

TEST_F(TextFileTest, EveryEncodingRoundTripsWithItsMark) {
    // The UTF-16 strings are given a length because they contain zero bytes, which would otherwise
    // end them early.
    const EncodingCase cases[] = {
        {TF_ANSI, "", "\xE9"},
        {TF_UTF8, "\xEF\xBB\xBF", "\xC3\xA9"},
        {TF_UTF16LE, "\xFF\xFE", std::string("\xE9\x00", 2)},
        {TF_UTF16BE, "\xFE\xFF", std::string("\x00\xE9", 2)},
    };
    for (const EncodingCase& c : cases) {
        std::string path = PathOf("round.txt");
        TextFile out;
        ASSERT_EQ(0, out.Open(path.c_str(), TF_WRITE, c.encoding, 0));
        ASSERT_EQ(0, out.WriteString(nullptr, "caf\xE9\nline two\n"));
        ASSERT_EQ(0, out.FormatString(nullptr, "n=%d", 42));
        ASSERT_EQ(0, out.Close());

        std::string bytes = ReadWholeFile(path);
        // The mark must stand at position 0. The empty ANSI mark is found there in any text.
        EXPECT_EQ(0u, bytes.find(c.mark)) << c.encoding;
        EXPECT_NE(std::string::npos, bytes.find(c.e_acute)) << c.encoding;

        int found = -1;
        std::vector<std::string> lines = ReadLines(path, &found);
        EXPECT_EQ(c.encoding, found);
        // Stops the test before the lines are indexed. The third line has no line end in the file
        // and must still be returned.
        ASSERT_EQ(3u, lines.size()) << c.encoding;
        EXPECT_EQ("caf\xE9", lines[0]);
        EXPECT_EQ("line two", lines[1]);
        EXPECT_EQ("n=42", lines[2]);
    }
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, LinesAndMarksAreFoundAsTheBytesSay) {
    // Characters up to FF survive: C3 BF gives FF, while C4 80 is 100 hex and gives "?". A
    // surrogate pair gives one "?", not two. Two bytes of a three-byte mark are plain text, and a
    // final line end adds no empty line. Literals are split before letters such as "a" or "b",
    // which would otherwise be read as part of the hex escape.
    const ReadCase cases[] = {
        {"empty", "", {}},
        {"broken mark", "\xEF\xBB", {"\xEF\xBB"}},
        {"utf8 e acute", "\xEF\xBB\xBF\xC3\xA9", {"\xE9"}},
        {"no final line end", "abc", {"abc"}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"cr only", "a\rb", {"a", "b"}},
        {"blank lines", "a\n\nb", {"a", "", "b"}},
        {"beyond latin-1", "\xEF\xBB\xBFx\xE2\x82\xACy", {"x?y"}},
        {"the last latin-1 letter and the first beyond", "\xEF\xBB\xBF\xC3\xBF\xC4\x80", {"\xFF" "?"}},
        {"four-byte utf8", "\xEF\xBB\xBF" "a\xF0\x9F\x98\x80" "b", {"a?b"}},
        {"utf16 surrogates", std::string("\xFF\xFE\x3D\xD8\x00\xDE\x41\x00", 8), {"?A"}},
        {"utf8 without a mark is handed out byte for byte", "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
    };
    for (const ReadCase& c : cases) {
        std::string path = PathOf("read.txt");
        WriteWholeFile(path, c.bytes);
        EXPECT_EQ(c.lines, ReadLines(path)) << c.name;
    }
}

TEST_F(TextFileTest, AnsiAskedForKeepsAMarksBytes) {
    std::string path = PathOf("marked.txt");
    WriteWholeFile(path, "\xEF\xBB\xBFx\n");
    TextFile file;
    // Asking for ANSI turns detection off, so the three mark bytes arrive as the first characters
    // of the line.
    ASSERT_EQ(0, file.Open(path.c_str(), TF_READ, TF_ANSI, 0));
    char* block = nullptr;
    ASSERT_EQ(0, file.ReadLine(nullptr, &block));
    EXPECT_STREQ("\xEF\xBB\xBFx", block);
    EXPECT_EQ(TF_ANSI, file.GetEncoding());
    free_block(block);
}

TEST_F(TextFileTest, BrokenUtf8GivesReplacementsWithinTheLine) {
    // A broken sequence gives one "?" and the byte that broke it is read again as itself: C3
    // before "b" gives "?b", and C3 before a line end still leaves that line end to split the
    // lines. E2 82 at the end of the file gives a single "?" for both bytes.
    const ReadCase cases[] = {
        {"cut two-byte at line end", "\xEF\xBB\xBF" "ab\xC3\nnext", {"ab?", "next"}},
        {"cut three-byte at file end", "\xEF\xBB\xBF" "ab\xE2\x82", {"ab?"}},
        {"stray continuation", "\xEF\xBB\xBF" "a\x80" "b", {"a?b"}},
        {"bad follower", "\xEF\xBB\xBF" "a\xC3" "bc", {"a?bc"}},
        {"lead above F7", "\xEF\xBB\xBF" "a\xF8" "b", {"a?b"}},
    };
    for (const ReadCase& c : cases) {
        std::string path = PathOf("bad.txt");
        WriteWholeFile(path, c.bytes);
        EXPECT_EQ(c.lines, ReadLines(path)) << c.name;
    }
}

TEST_F(TextFileTest, LineEndsAndMarksWhenWriting) {
    std::string path = PathOf("w.txt");
    TextFile out;
    ASSERT_EQ(0, out.Open(path.c_str(), TF_WRITE, TF_ANSI, 0));
    // Each "\n" is stored as CR LF, by WriteString and WriteChar alike.
    ASSERT_EQ(0, out.WriteString(nullptr, "x\ny"));
    ASSERT_EQ(0, out.WriteChar(nullptr, '\n'));
    out.Close();
    EXPECT_EQ("x\r\ny\r\n", ReadWholeFile(path));

    // TF_NO_CRLF is combined with the encoding and keeps "\n" as it is. TF_WRITE replaces the
    // earlier content, so nothing of the first text remains.
    ASSERT_EQ(0, out.Open(path.c_str(), TF_WRITE, TF_ANSI | TF_NO_CRLF, 0));
    ASSERT_EQ(0, out.WriteString(nullptr, "x\ny"));
    out.Close();
    EXPECT_EQ("x\ny", ReadWholeFile(path));

    // Appending to text gets no second mark; a new file gets one.
    std::string fresh = PathOf("fresh.txt");
    ASSERT_EQ(0, out.Open(fresh.c_str(), TF_APPEND, TF_UTF8, 0));
    ASSERT_EQ(0, out.WriteString(nullptr, "a"));
    out.Close();
    ASSERT_EQ(0, out.Open(fresh.c_str(), TF_APPEND, TF_UTF8, 0));
    ASSERT_EQ(0, out.WriteString(nullptr, "b"));
    out.Close();
    EXPECT_EQ("\xEF\xBB\xBF" "ab", ReadWholeFile(fresh));
}

TEST_F(TextFileTest, ReadCharSkipsCarriageReturnsAndSmallBuffersStillWork) {
    std::string path = PathOf("c.txt");
    WriteWholeFile(path, std::string("\xFE\xFF\x00\x61\x00\x0D\x00\x0A\x00\x62", 10));
    TextFile in;
    // The last argument is far smaller than the content, 2 here and 16 below, and must not change
    // what is read.
    ASSERT_EQ(0, in.Open(path.c_str(), TF_READ, TF_DETECT, 2));
    EXPECT_EQ('a', in.ReadChar());
    // The bytes hold CR and LF after the "a", but ReadChar passes over the CR. At the end of the
    // file it returns -1.
    EXPECT_EQ('\n', in.ReadChar());
    EXPECT_EQ('b', in.ReadChar());
    EXPECT_EQ(-1, in.ReadChar());
    in.Close();

    std::string longer = PathOf("long.txt");
    std::string text(5000, 'z');
    WriteWholeFile(longer, text + "\nend");
    TextFile small;
    ASSERT_EQ(0, small.Open(longer.c_str(), TF_READ, TF_DETECT, 16));
    char* block = nullptr;
    ASSERT_EQ(0, small.ReadLine(nullptr, &block));
    EXPECT_EQ(text, std::string(block));
    // 5000 characters and the final zero need 5001 bytes. The block grows in steps of 1024, so it
    // has at least 5120.
    EXPECT_GE(get_buflen(block), 5001);
    EXPECT_EQ(0, get_buflen(block) % 1024);
    // The same block takes the shorter line, which must end after "end" with no rest of the long
    // one.
    ASSERT_EQ(0, small.ReadLine(nullptr, &block));
    EXPECT_STREQ("end", block);
    EXPECT_EQ(-1, small.ReadLine(nullptr, &block));
    free_block(block);
}

TEST_F(TextFileTest, RewindingReadsFromTheTopAgain) {
    const ReadCase cases[] = {
        {"utf8 with its mark", "\xEF\xBB\xBF" "caf\xC3\xA9\nend\n", {"caf\xE9", "end"}},
        {"utf16be with its mark", std::string("\xFE\xFF\x00\x61\x00\x0A\x00\x62", 8), {"a", "b"}},
        {"ansi", "one\r\ntwo", {"one", "two"}},
    };
    for (const ReadCase& c : cases) {
        std::string path = PathOf("again.txt");
        WriteWholeFile(path, c.bytes);
        TextFile file;
        ASSERT_EQ(0, file.Open(path.c_str(), TF_READ, TF_DETECT, 4)) << c.name;
        int encoding = file.GetEncoding();
        char* block = nullptr;
        // Each round reads to the end, so Rewind must work from there as well. It must also step
        // over the mark again, or the first line of the second round would differ.
        for (int round = 0; round < 2; round++) {
            std::vector<std::string> lines;
            while (file.ReadLine(nullptr, &block) == 0) {
                lines.push_back(block);
            }
            EXPECT_EQ(c.lines, lines) << c.name << " round " << round;
            EXPECT_EQ(encoding, file.GetEncoding()) << c.name;
            ASSERT_EQ(0, file.Rewind()) << c.name;
        }
        free_block(block);
    }
}

TEST_F(TextFileTest, OpenFailuresAreLogged) {
    TextFile in;
    // Both failures return -2; the log message tells reading from writing.
    EXPECT_EQ(-2, in.Open(PathOf("missing.txt").c_str(), TF_READ, TF_DETECT, 0));
    EXPECT_TRUE(LogContains("OpenFileError ("));
    EXPECT_EQ(-2, in.Open((m_dir + "/no/such/dir/x.txt").c_str(), TF_WRITE, TF_UTF8, 0));
    EXPECT_TRUE(LogContains("OpenFileForWritingError ("));
    // Close returns 0 even when no file was opened.
    EXPECT_EQ(0, in.Close());
}

}  // namespace
