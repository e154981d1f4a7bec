// Tests of the EngFile stream object and the whole-file reads and writes, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Every test works on real files in a folder of its own, with the log emptied beforehand so that
// message counts start at 0.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        dir = MakeTempDir("file");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { RemoveTree(dir); }
    std::string P(const char* name) const { return dir + "/" + name; }

    std::string dir;
};

// Read gives all the bytes asked for or fails, while FRead returns how many it got. The test
// follows the position in a six-byte file through both.
TEST_F(FileTest, ReadRefusesShortReadsAndReportsAsAsked) {
    WriteWholeFile(P("six"), "abcdef");
    EngFile f;
    ASSERT_TRUE(f.OpenForReading(P("six").c_str(), 0, 1));
    char buf[16] = {};
    // Six bytes are there and ten are asked for. The short read is logged although the last
    // argument is 0, and it leaves the position at the end of the file.
    EXPECT_FALSE(f.Read(buf, 10, 0));
    EXPECT_TRUE(LogContains("Problem reading from file [ read 6 not 10 ]"));
    ResetLogForTest();
    // At the end of the file: silent without report, logged with it.
    EXPECT_FALSE(f.Read(buf, 1, 0));
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_FALSE(f.Read(buf, 1, 1));
    EXPECT_TRUE(LogContains("Could not read from file"));
    EXPECT_TRUE(f.IsAtEnd());

    // The reads above ended at the end of the file, so the full read of six needs the position
    // back at 0.
    ASSERT_TRUE(f.Rewind());
    EXPECT_TRUE(f.Read(buf, 6, 1));
    EXPECT_EQ(0, memcmp(buf, "abcdef", 6));
    EXPECT_EQ(6u, f.GetPosition());
    EXPECT_EQ(6u, f.GetSize());
    EXPECT_EQ(6u, f.GetPosition()) << "GetSize puts the position back";
    ASSERT_TRUE(f.MoveToPosition(2));
    EXPECT_EQ(2u, f.FRead(buf, 2));
    EXPECT_EQ(0, memcmp(buf, "cd", 2));
    // The position was 2, the read of "cd" made it 4, and this step makes it 5. One byte, 'f',
    // remains, so asking for five returns 1.
    ASSERT_TRUE(f.MoveToPositionFromCurrentPosition(1));
    EXPECT_EQ(1u, f.FRead(buf, 5));
    EXPECT_EQ('f', buf[0]);
}

// Each row is one misuse: the state to open the file in, the call to make, and the message it must
// log. Every call has to return false.
TEST_F(FileTest, CallsThatDoNotFitTheOpeningAreRefused) {
    WriteWholeFile(P("r"), "x");
    // Four bytes cover the largest size that a row passes, which is in the ReadLine row.
    char buf[4];
    struct Case {
        const char* what;
        // Lambdas that capture nothing convert to plain function pointers, so calls with different
        // arguments fit into one table.
        char (*call)(EngFile&, char*);
        const char* message;
        bool open_for_reading;
        bool open_for_writing;
    } cases[] = {
        {"read closed", [](EngFile& f, char* b) { return f.Read(b, 1, 1); }, "File is not open", false, false},
        {"write closed", [](EngFile& f, char* b) { return f.Write(b, 1); }, "File is not open", false, false},
        {"write to reader", [](EngFile& f, char* b) { return f.Write(b, 1); }, "File is not open for writing", true,
         false},
        {"read from writer", [](EngFile& f, char* b) { return f.Read(b, 1, 1); }, "File is not open for reading",
         false, true},
        {"read to null", [](EngFile& f, char*) { return f.Read(nullptr, 1, 1); }, "Nowhere to read to", true, false},
        {"write from null", [](EngFile& f, char*) { return f.Write(nullptr, 1); }, "Nowhere to write from", false,
         true},
        {"write nothing", [](EngFile& f, char* b) { return f.Write(b, 0); }, "Could not write to file", false, true},
        {"printf to reader", [](EngFile& f, char*) { return f.Printf("%d", 1); }, "File is not open for writing", true,
         false},
        {"rewind closed", [](EngFile& f, char*) { return f.Rewind(); }, "File is not opened", false, false},
        {"seek closed", [](EngFile& f, char*) { return f.MoveToEnd(); }, "File is not opened", false, false},
        {"line closed", [](EngFile& f, char* b) { return f.ReadLine(b, 4); }, "File is not open", false, false},
    };
    for (const Case& c : cases) {
        // The log and the EngFile are both new for each row, so neither a message nor an open file
        // carries over.
        ResetLogForTest();
        EngFile f;
        // No row sets both flags; with neither set, the call meets an object that was never
        // opened.
        if (c.open_for_reading) {
            ASSERT_TRUE(f.OpenForReading(P("r").c_str(), 0, 1));
        }
        if (c.open_for_writing) {
            // Writers use a name of their own, so the file that the reading rows open keeps its
            // contents.
            ASSERT_TRUE(f.OpenForWriting(P("w").c_str(), 0));
        }
        EXPECT_FALSE(c.call(f, buf)) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
    }
}

// One object goes through failed and successful openings in turn, so the test also shows that it
// can be used again after a failure.
TEST_F(FileTest, OpeningAndReopening) {
    EngFile f;
    EXPECT_FALSE(f.OpenForReading(P("missing").c_str(), 1, 1));
    EXPECT_TRUE(LogContains("Could not open file <" + P("missing") + ">"));
    ResetLogForTest();
    EXPECT_FALSE(f.OpenForReadingIfExists(P("missing").c_str(), 1));
    // The last argument is 0 here, so even an empty name stays out of the log. The same argument
    // as 1 makes the null name below log a message.
    EXPECT_FALSE(f.OpenForReading("", 1, 0));
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_FALSE(f.OpenForReading(nullptr, 1, 1));
    EXPECT_TRUE(LogContains("No filename specified"));
    // A folder is not a file.
    EXPECT_FALSE(f.OpenForReading(dir.c_str(), 0, 0));
    EXPECT_FALSE(f.IsOpen());

    // The file is left open on purpose: the next opening has to cope with it.
    ASSERT_TRUE(f.OpenForWriting(P("a").c_str(), 1));
    ResetLogForTest();
    ASSERT_TRUE(f.OpenForAppending(P("b").c_str(), 1));
    // Reopening succeeds and is only remarked on in the log. The name in the message is that of
    // the new file, not of the one that was open.
    EXPECT_TRUE(LogContains("File was already opened [" + P("b") + "]"));
    // The object was open on "b" before this call. After the failure it is closed and does not
    // fall back to the earlier file.
    EXPECT_FALSE(f.OpenForWriting((dir + "/no/such/folder").c_str(), 0));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.CreateForWriting((dir + "/no/such/folder").c_str(), 0));
    EXPECT_TRUE(LogContains("Could not create file <"));
}

TEST_F(FileTest, WritingAppendingPrintfAndLines) {
    {
        // For this constructor, 1 as the second argument opens for writing and 0 for reading. The
        // braces end the object's life, so its output is in the file before the next part opens
        // it.
        EngFile f(P("t").c_str(), 1, 1);
        ASSERT_TRUE(f.IsOpen());
        EXPECT_TRUE(f.Write("one\n", 4));
        EXPECT_TRUE(f.Printf("%s %d\n", "two", 2));
        // Printing an empty text counts as success, whereas Write with a length of 0 is refused.
        EXPECT_TRUE(f.Printf("%s", ""));
        EXPECT_EQ(3u, f.FWrite("abc", 3));
    }
    {
        // Appending starts right after "abc", so the newline written first is what completes that
        // line.
        EngFile f;
        ASSERT_TRUE(f.OpenForAppending(P("t").c_str(), 1));
        EXPECT_TRUE(f.Write("\nend", 4));
    }
    EXPECT_EQ("one\ntwo 2\nabc\nend", ReadWholeFile(P("t")));

    EngFile f(P("t").c_str(), 0, 1);
    // The longest expected line, "two 2\n", takes six characters and a terminating zero, so it
    // fits into eight bytes.
    char line[8];
    const char* expect[] = {"one\n", "two 2\n", "abc\n", "end"};
    // ReadLine keeps the newline. The last line has none and still counts as a line; only the call
    // after it returns false.
    for (const char* e : expect) {
        ASSERT_TRUE(f.ReadLine(line, sizeof(line)));
        EXPECT_STREQ(e, line);
    }
    EXPECT_FALSE(f.ReadLine(line, sizeof(line)));
    // A line longer than the buffer comes in pieces of size - 1.
    WriteWholeFile(P("long"), "abcdefghij\n");
    EngFile g(P("long").c_str(), 0, 1);
    // A size of 5 leaves room for four characters and the terminating zero, so "abcd" comes back.
    ASSERT_TRUE(g.ReadLine(line, 5));
    EXPECT_STREQ("abcd", line);
}

TEST_F(FileTest, PrintfCutsLongTextAt2057Characters) {
    std::string big(3000, 'x');
    {
        EngFile f(P("p").c_str(), 1, 0);
        // Of the 3000 characters 2057 are written, and the call still returns true, so a caller
        // can't learn of the cut from the result.
        EXPECT_TRUE(f.Printf("%s", big.c_str()));
    }
    EXPECT_EQ(2057u, ReadWholeFile(P("p")).size());
}

TEST_F(FileTest, SizesTimesAndExistence) {
    WriteWholeFile(P("five"), "12345");
    EXPECT_TRUE(EngFileExists(P("five").c_str()));
    EXPECT_FALSE(EngFileExists(P("none").c_str()));
    EXPECT_FALSE(EngFileExists(dir.c_str())) << "a folder is not a file";
    EXPECT_EQ(5u, EngFileGetFileSize(P("five").c_str(), 0));
    // A missing file gives size 0, which is no error value of its own; the failure shows in the
    // log message.
    EXPECT_EQ(0u, EngFileGetFileSize(P("none").c_str(), 0));
    EXPECT_TRUE(LogContains("Could not open file <" + P("none") + ">"));
    struct stat st;
    ASSERT_EQ(0, stat(P("five").c_str(), &st));
    // The time is returned as a 32-bit unsigned number, so the value from stat is narrowed in the
    // same way before comparing.
    EXPECT_EQ((EngUInt32)st.st_mtime, EngFileGetLastModifiedTime(P("five").c_str()));
    EXPECT_EQ(0u, EngFileGetLastModifiedTime(nullptr));
    EXPECT_TRUE(LogContains("No filename"));
}

TEST_F(FileTest, WholeFileReadsNeedTheExactSize) {
    WriteWholeFile(P("four"), "WXYZ");
    // Seven dashes and the terminating zero fill the buffer. After a read of four bytes the three
    // remaining dashes must still be there, which shows that nothing was written past the
    // requested size.
    char buf[8] = "-------";
    EXPECT_TRUE(EngFileOpenReadAndClose(P("four").c_str(), 0, buf, 4));
    EXPECT_EQ(0, memcmp(buf, "WXYZ---", 7));
    // The file has four bytes. Asking for five fails here and asking for three fails below, so the
    // size must match in both directions.
    EXPECT_FALSE(EngFileOpenReadAndClose(P("four").c_str(), 0, buf, 5));
    EXPECT_TRUE(LogContains("Invalid file size in <" + P("four") + ">"));
    EXPECT_FALSE(EngFileOpenReadAndClose(P("none").c_str(), 0, buf, 4));
    EXPECT_TRUE(LogContains("Could not open file <" + P("none") + ">"));

    ResetLogForTest();
    char untouched[4] = {'u', 'u', 'u', 'u'};
    // For this variant a missing file is a success that leaves the buffer alone, so a caller can
    // fill in default values beforehand.
    EXPECT_TRUE(EngFileOpenReadAndCloseIfExists(P("none").c_str(), 0, untouched, 4));
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ('u', untouched[0]);
    EXPECT_FALSE(EngFileOpenReadAndCloseIfExists(P("four").c_str(), 0, buf, 3));
    EXPECT_TRUE(LogContains("Invalid file size in"));
}

TEST_F(FileTest, WholeFileWrites) {
    EXPECT_TRUE(EngFileOpenWriteAndClose(P("w").c_str(), 0, "hello", 5));
    EXPECT_EQ("hello", ReadWholeFile(P("w")));
    // Two bytes over the old five would leave "hillo" if the file were not emptied.
    EXPECT_TRUE(EngFileOpenWriteAndClose(P("w").c_str(), 0, "hi", 2));
    EXPECT_EQ("hi", ReadWholeFile(P("w"))) << "the file is emptied first";
    EXPECT_FALSE(EngFileOpenWriteAndClose((dir + "/x/y").c_str(), 0, "hi", 2));
    EXPECT_TRUE(LogContains("Could not open file <" + dir + "/x/y>"));
    EXPECT_FALSE(EngFileOpenWriteAndClose(P("w").c_str(), 0, "hi", 0));
    EXPECT_TRUE(LogContains("Could not write to file <" + P("w") + ">"));

    EXPECT_TRUE(EngFileWriteMemoryContentsToFile(P("m").c_str(), 0, "abc", 3));
    EXPECT_EQ("abc", ReadWholeFile(P("m")));
    const struct {
        const char* path;
        const void* data;
        euint n;
    } bad[] = {{nullptr, "a", 1}, {"", "a", 1}, {"x", nullptr, 1}, {"x", "a", 0}};
    // Each row spoils a single argument and keeps the others valid, so every check is tried by
    // itself.
    for (const auto& b : bad) {
        ResetLogForTest();
        EXPECT_FALSE(EngFileWriteMemoryContentsToFile(b.path, 0, b.data, b.n));
        // The expected text is looked up by its error number, so rewording the message does not
        // break the test.
        EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)));
    }
}

// The fourth argument asks for extra zero bytes after the contents, and the last one receives the
// size with those bytes included.
TEST_F(FileTest, ReadFileContentsToMemoryAddsZeroBytes) {
    WriteWholeFile(P("five"), "12345");
    // 99 fits none of the expected results, so a correct value afterwards must have been stored by
    // the call.
    euint size = 99;
    unsigned char* block = (unsigned char*)EngFileReadFileContentsToMemory(P("five").c_str(), 0, 3, &size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(8u, size);
    // The reported size is 5 + 3 = 8, but nine bytes are compared: the block holds one more zero
    // beyond the size it reports.
    EXPECT_EQ(0, memcmp(block, "12345\0\0\0\0", 9));
    // The caller owns the block and gives it back through EngFree.
    EngFree(block, 1, nullptr);

    WriteWholeFile(P("empty"), "");
    size = 99;
    EXPECT_EQ(nullptr, EngFileReadFileContentsToMemory(P("empty").c_str(), 0, 0, &size));
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(LogContains("File is empty."));
    // The size pointer may be null when the caller has no use for the size.
    EXPECT_EQ(nullptr, EngFileReadFileContentsToMemory(P("none").c_str(), 0, 0, nullptr));
    EXPECT_TRUE(LogContains("File does not exist."));
}

TEST_F(FileTest, AtomicWriteReplacesWholeAndKeepsTheMode) {
    std::string path = P("profile.usr");
    ASSERT_TRUE(EngFileWriteAtomically(path.c_str(), "first", 5));
    EXPECT_EQ("first", ReadWholeFile(path));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777) << "a new file is private";

    // 0640 differs from the 0600 given to new files, so finding it after the next save shows that
    // the old mode was taken over.
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    ASSERT_TRUE(EngFileWriteAtomically(path.c_str(), "second!", 7));
    EXPECT_EQ("second!", ReadWholeFile(path));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    // Zero bytes are a valid save that leaves an empty file, whereas EngFileOpenWriteAndClose
    // refuses a length of 0.
    ASSERT_TRUE(EngFileWriteAtomically(path.c_str(), "", 0));
    EXPECT_EQ("", ReadWholeFile(path));

    // Nothing but the target is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        entries++;
    }
    // Three saves have gone through this folder, so a temporary file left by one of them would
    // raise the count.
    EXPECT_EQ(1, entries);
}

TEST_F(FileTest, AtomicWriteRemovesStaleTemporariesOfItsOwnNamingOnly) {
    // What a save killed between creating and renaming its temporary file leaves, and what must stay.
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".game.sav.tmp4242_7_0", true, true},
        {".profile.usr.tmp1_1_99", true, true},
        {".game.sav.tmp4242_8_0", false, false},  // a save may be writing it now
        {"game.sav.tmp4242_7_0", true, false},    // not hidden: not ours
        {".game.sav.tmp", true, false},
        {".game.sav.tmp42_x_0", true, false},
        {".tmp42_1_0", true, false},
        {".game.sav.tmp42_1_0.bak", true, false},
    };
    // An hour is old enough for a leftover to be removed, while the row not marked old keeps the
    // time of its creation and has to stay.
    const time_t hour_ago = time(nullptr) - 3600;
    for (const auto& c : cases) {
        WriteWholeFile(P(c.name), "partial");
        if (c.old) {
            // The time is set after the contents are written, because writing would bring it back
            // to the present. Both the access and the modification time are changed.
            struct timeval times[2] = {{hour_ago, 0}, {hour_ago, 0}};
            ASSERT_EQ(0, utimes(P(c.name).c_str(), times)) << c.name;
        }
    }
    // An old link of our naming is never followed or removed.
    WriteWholeFile(P("target"), "keep");
    ASSERT_EQ(0, symlink(P("target").c_str(), P(".link.tmp5_5_5").c_str()));
    struct timeval times[2] = {{hour_ago, 0}, {hour_ago, 0}};
    // lutimes dates the link itself, where utimes would follow it and date "target". With an old
    // date the link can't have been kept merely for being recent.
    ASSERT_EQ(0, lutimes(P(".link.tmp5_5_5").c_str(), times));

    // One save of game.sav also clears the leftover of profile.usr, so the cleaning goes by the
    // form of the name and not by the file being saved.
    ASSERT_TRUE(EngFileWriteAtomically(P("game.sav").c_str(), "saved", 5));
    for (const auto& c : cases) {
        EXPECT_EQ(!c.removed, std::filesystem::exists(P(c.name))) << c.name;
    }
    // is_symlink looks at the link itself; an existence test would follow it and speak of the
    // target instead.
    EXPECT_TRUE(std::filesystem::is_symlink(P(".link.tmp5_5_5")));
    EXPECT_EQ("keep", ReadWholeFile(P("target")));
    EXPECT_EQ("saved", ReadWholeFile(P("game.sav")));
}

// Two failures are forced, one while writing the new contents and one while putting them in place.
// After the first, the folder must hold only the old file.
TEST_F(FileTest, AtomicWriteFailureLeavesTheOldFileWhole) {
    std::string path = P("data.dat");
    ASSERT_TRUE(EngFileWriteAtomically(path.c_str(), "keep me", 7));
    // A file-size limit makes the write of the new contents fail part way, whatever the process's rights.
    struct rlimit old_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that the code can handle.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 4;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // 28 bytes are to be written where 4 are allowed. The result is kept and checked later,
    // because the limit applies to the whole process and would also hit a test report written to a
    // file.
    char ok = EngFileWriteAtomically(path.c_str(), "new contents that do not fit", 28);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ("keep me", ReadWholeFile(path));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        entries++;
    }
    EXPECT_EQ(1, entries) << "the temporary file is removed";

    // A folder in the way of the target: the rename fails and nothing is left behind.
    ASSERT_EQ(0, mkdir(P("folder").c_str(), 0700));
    EXPECT_FALSE(EngFileWriteAtomically(P("folder").c_str(), "x", 1));
    // The contents could be written this time; it is the final rename that fails, since a file
    // can't replace a folder.
    EXPECT_TRUE(LogContains("Could not replace file"));
    EXPECT_FALSE(EngFileWriteAtomically(nullptr, "x", 1));
    // A null pointer with a length of 1 is refused, while the empty save in the earlier test
    // passes a valid pointer with length 0.
    EXPECT_FALSE(EngFileWriteAtomically(path.c_str(), nullptr, 1));
}

}  // namespace
