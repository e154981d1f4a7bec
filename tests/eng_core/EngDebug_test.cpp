// Tests of the debug log: prefixes, time stamps, truncation, the store's roll-over, locks and fatal exits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AlertCapture.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "FakeWindowLink.h"
#include "KeepWorkingFolder.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Follows a message through the debug log to the places it can land: the numbered store in memory,
// the log file, standard error and an extra callback. Each place gets its own form of the text,
// with the kind's prefix in the store and the file, and the engine time in the file alone. The log
// is state of the whole process, so the fixture points it at a temporary file and sets its
// switches again before each test. The death tests at the end do without the fixture and let fatal
// messages end a child process.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("debug");
        path = dir + "/Log.txt";
        // Makes the next message start the file afresh, whatever an earlier test had already
        // logged.
        DebugResetLogFile(0);
        // Set each time because some tests switch the time stamps off and leave them off.
        DebugAddTimeToLogs(1);
        ASSERT_EQ(1, DebugSetLogFilename(path.c_str(), 1));
        eng_main_current_time = 0;
    }
    void TearDown() override {
        DebugSetLogFilename(nullptr, 0);
        RemoveTree(dir);
    }
    std::string FileText() { return ReadWholeFile(path); }

    std::string dir;
    std::string path;
};

TEST_F(DebugLogTest, KindsAreStoredWithTheirPrefixes) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. It lets calls
        // with quite different parameters share one table.
        void (*log)();
        const char* stored;
    };
    // The Alt and Func kinds take a whole signature and store its short name. The number given to
    // DebugNote does not show in the text: 2 and 0 both give the same star prefix.
    const Case cases[] = {
        {[] { DebugWarning("Name", "w %d", 1); }, "<WARNING> ( Name )    w 1"},
        {[] { DebugError("Name", "e"); }, " <ERROR>  ( Name )    e"},
        {[] { DebugErrorAlt("char EngFileExists(const char*)", "No filename specified"); },
         " <ERROR>  ( EngFileExists )    No filename specified"},
        {[] { DebugInfo("i"); }, " :  i"},
        {[] { DebugInfoAlt("void* EngMalloc(size_t, const char*, char)", "x"); }, " :  EngMalloc > x"},
        {[] { DebugNote(2, "n"); }, " *  n"},
        {[] { DebugNoteAlt(0, "char* EngMemAnsiString::Get()", "n"); }, " *  EngMemAnsiString::Get > n"},
        {[] { DebugPlainText("plain"); }, "plain"},
        {[] { DebugStandardError("Mod", DEBUG_ERR_OMEM); }, " <ERROR>  ( Mod )    Out of memory."},
        {[] { DebugGameInfo("Davave", "x"); }, " :  Davave:x"},
        {[] { DebugGameFuncInfo("Davave", "void GameServer::Tick()", "t"); }, " :  Davave: GameServer::Tick > t"},
        {[] { DebugGameError("Davave", "void GameServer::Tick()", "bad"); }, " <ERROR>  Davave: GameServer::Tick > bad"},
        {[] { DebugGameNote(0, "Davave", nullptr, "n"); }, " *  Davave: n"},
        {[] { DebugPrintf2(0, "N", "p"); }, "<WARNING> ( N )    p"},
    };
    for (const Case& c : cases) {
        // Empties the store so that the message of this case is number 0.
        DebugClearLog(0);
        c.log();
        // Stops here on a mismatch, since the next line reads message 0 and needs it to exist.
        ASSERT_EQ(1, DebugGetNumMessages()) << c.stored;
        EXPECT_STREQ(c.stored, DebugGetMessage(0));
    }
}

// Covers calls that must leave both the store and the file empty: a missing game or function name,
// codes outside the known kinds, an empty text, and a game name of 510 characters. A popup without
// a program object is dropped as well.
TEST_F(DebugLogTest, DroppedAndSilentCalls) {
    DebugGameInfo(nullptr, "x");
    DebugGameFuncInfo("Davave", nullptr, "x");
    DebugGameError(nullptr, "f()", "x");
    DebugPrintf(7, "dropped");
    DebugPrintf(-1, "dropped");
    DebugInfo("%s", "");
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ("", FileText());
    std::string long_game(510, 'g');
    DebugGameInfo(long_game.c_str(), "x");
    EXPECT_EQ(0, DebugGetNumMessages());
    // Popups need a program object.
    DebugPopup("Name", "no program");
    EXPECT_EQ(0, DebugGetNumMessages());
}

// The engine's clock as the main loop updates it: what log lines are stamped with.
void EngineTimeIs(double t) {
    // Advance takes a step, not a time, so the difference moves the clock to exactly t.
    FakeClock::Advance(t - FakeClock::Now());
    // Log lines are stamped with the engine's stored time, so moving the clock alone would not
    // change them.
    EngMainUpdateCurrentTime();
}

TEST_F(DebugLogTest, FiledLinesCarryTimeUnlessSwitchedOff) {
    FakeClock clock;
    EngineTimeIs(12.345);
    DebugError("Mod", "first");
    DebugAddTimeToLogs(0);
    DebugInfo("second");
    // The time is filed with two decimals and a bar, 12.345 becoming 12.35. The second line was
    // logged after the switch and starts straight with its prefix.
    EXPECT_EQ("12.35 |  <ERROR>  ( Mod )    first\n :  second\n", FileText());
}

TEST_F(DebugLogTest, FirstMessageStartsAFreshFile) {
    WriteWholeFile(path, "old run\n");
    // The old file is not removed by this call but by the first message after it.
    DebugResetLogFile(0);
    DebugAddTimeToLogs(0);
    DebugPlainText("new run");
    EXPECT_EQ("new run\n", FileText());
    // From here on messages are added to what the file holds, so "new run" survives.
    DebugAppendToExistingLogFile();
    DebugPlainText("more");
    EXPECT_EQ("new run\nmore\n", FileText());
}

// Pointed at a pipe (as the arena points it at /dev/null), the log writes into it and leaves it in place; pointed
// at a link, it replaces the link and leaves the linked file alone.
TEST_F(DebugLogTest, AFreshLogRemovesOnlyAFileOrALink) {
    DebugAddTimeToLogs(0);
    const std::string pipe = dir + "/pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    // The reading end is opened first, and without blocking. A pipe with no reader would make the
    // log's own open for writing wait or fail.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DebugResetLogFile(0);
    ASSERT_EQ(1, DebugSetLogFilename(pipe.c_str(), 1));
    DebugPlainText("through the pipe");
    struct stat st;
    // lstat looks at the path itself and does not follow links, which the second half of the test
    // depends on.
    ASSERT_EQ(0, lstat(pipe.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    char got[64] = {0};
    // "through the pipe" has 16 characters and the newline makes 17. One byte of the zeroed buffer
    // is held back so that the text stays terminated.
    EXPECT_EQ(17, read(reader, got, sizeof(got) - 1));
    EXPECT_STREQ("through the pipe\n", got);
    close(reader);

    const std::string target = dir + "/kept.txt", link = dir + "/link.txt";
    WriteWholeFile(target, "not the log's\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    DebugResetLogFile(0);
    ASSERT_EQ(1, DebugSetLogFilename(link.c_str(), 0));
    DebugPlainText("fresh");
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    // Since lstat does not follow links, a regular file here means the link itself was replaced.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ("fresh\n", ReadWholeFile(link));
    EXPECT_EQ("not the log's\n", ReadWholeFile(target));
}

TEST_F(DebugLogTest, LongTextsAreTruncated) {
    std::string text(600, 'a');
    testing::internal::CaptureStderr();
    DebugError("N", "%s", text.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    // The head "( N )    " takes 9 characters, which leaves room for 502 of the 600 letters in a
    // line of 511.
    std::string line = "( N )    " + std::string(502, 'a');  // the formatted line is cut at 511
    // Keeps the first 462 characters, 9 of head and 453 letters, and adds a 16-character mark, for
    // 478 in all.
    std::string cut = line.substr(0, 462) + " ... (TRUNCATED)";
    // Standard error gets both lines: the 511 characters as formatted, then the shortened form.
    // The store gets just the second, behind its prefix.
    EXPECT_EQ(line + "\n" + cut + "\n", err);
    ASSERT_EQ(1, DebugGetNumMessages());
    EXPECT_EQ(std::string(" <ERROR> ") + " " + cut, DebugGetMessage(0));
}

TEST_F(DebugLogTest, StandardErrorHasNoPrefixOrTime) {
    eng_main_current_time = 3.0;
    testing::internal::CaptureStderr();
    DebugError("N", "boom");
    // An empty text is not stored, but it still writes its newline to standard error, which
    // accounts for the second line break expected below.
    DebugInfo("%s", "");
    EXPECT_EQ("( N )    boom\n\n", testing::internal::GetCapturedStderr());
}

// The store fills to 199 without loss, and the 200th message sets off the roll-over. What remains
// is the removal mark at 0 and the newest 99 messages, m101 to m199, at 1 to 99. Numbers past the
// end give null.
TEST_F(DebugLogTest, StoreRollsOverToNewestHundred) {
    for (int i = 0; i < 199; i++) {
        DebugInfo("m%d", i);
    }
    EXPECT_EQ(199, DebugGetNumMessages());
    DebugInfo("m%d", 199);
    ASSERT_EQ(100, DebugGetNumMessages());
    EXPECT_STREQ("--- LOGS REMOVED ---", DebugGetMessage(0));
    EXPECT_STREQ(" :  m101", DebugGetMessage(1));
    EXPECT_STREQ(" :  m199", DebugGetMessage(99));
    EXPECT_EQ(nullptr, DebugGetMessage(100));
    int code = -1;
    // The removal mark counts as a plain message, and a caller may pass null for a detail it does
    // not want.
    ASSERT_TRUE(DebugGetMessageDetails(0, &code, nullptr));
    EXPECT_EQ(DEBUG_CODE_PLAIN, code);
}

// The condition comes back as the result, so the check can stand inside an if while a failure logs
// itself.
TEST_F(DebugLogTest, CheckOkLogsOnlyOnFailure) {
    EXPECT_EQ(1, DebugCheckOk(1, "Mod", "never"));
    EXPECT_EQ(0, DebugGetNumMessages());
    EXPECT_EQ(0, DebugCheckOk(0, "Mod", "failed %d", 3));
    EXPECT_STREQ(" <ERROR>  ( Mod )    failed 3", DebugGetMessage(0));
    EXPECT_EQ(0, DebugCheckOkAlt(0, "char Foo::Bar(int)", "x"));
    EXPECT_STREQ(" <ERROR>  ( Foo::Bar )    x", DebugGetMessage(1));
}

// A call logs once the engine time has reached next, then sets next to that time plus the period:
// 1.0 + 5.0 gives 6.0. So 5.9 is too early and exactly 6.0 is due. The caller owns next, and
// different kinds of call may share it, as the info and the note do here.
TEST_F(DebugLogTest, PeriodicCallsFollowEngineTime) {
    FakeClock clock;
    double next = 0;
    EngineTimeIs(1.0);
    EXPECT_EQ(1, DebugInfoPeriodically(&next, 5.0, "tick"));
    EXPECT_DOUBLE_EQ(6.0, next);
    EngineTimeIs(5.9);
    EXPECT_EQ(0, DebugInfoPeriodically(&next, 5.0, "tick"));
    EngineTimeIs(6.0);
    EXPECT_EQ(1, DebugNotePeriodically(0, &next, 5.0, "tick"));
    EXPECT_EQ(0, DebugInfoPeriodically(nullptr, 5.0, "tick"));
    EXPECT_EQ(2, DebugGetNumMessages());
    double game_next = 0;
    std::string long_game(510, 'g');
    EXPECT_EQ(0, DebugGameInfoPeriodically(long_game.c_str(), &game_next, 1.0, "x"));
    // A refused message must not use up its turn: next stays at 0, so the valid call that follows
    // is due at once.
    EXPECT_DOUBLE_EQ(0.0, game_next);
    EXPECT_EQ(1, DebugGameInfoPeriodically("Davave", &game_next, 1.0, "x"));
    // Two periodic messages are stored already, so the game's line is number 2.
    EXPECT_STREQ(" :  Davave:x", DebugGetMessage(2));
}

TEST_F(DebugLogTest, LogFilenameRules) {
    // The default log file is in the working folder: the test's own folder while it is the log.
    KeepWorkingFolder keep;
    ASSERT_EQ(0, chdir(dir.c_str()));
    std::string too_long(300, 'x');
    // A name that is too long does not leave the earlier file in use: the log falls back to its
    // default name and reports the error. An empty name asks for the same default and counts as
    // success.
    EXPECT_EQ(0, DebugSetLogFilename(too_long.c_str(), 0));
    EXPECT_STREQ("ErrorLog.txt", DebugGetLogFilename());
    EXPECT_TRUE(LogContains("Filename too long"));
    EXPECT_EQ(1, DebugSetLogFilename("", 0));
    EXPECT_STREQ("ErrorLog.txt", DebugGetLogFilename());
    EXPECT_EQ(1, DebugSetLogFilename(path.c_str(), 0));
    EXPECT_EQ(path, DebugGetLogFilename());
}

TEST_F(DebugLogTest, StandardErrorCodeTable) {
    const struct {
        EngUInt32 code;
        const char* text;
    } cases[] = {
        {DEBUG_ERR_ALEX, "Already exists."},   {DEBUG_ERR_ALSU, "Already setup."},
        {DEBUG_ERR_BAPA, "Bad parameters."},   {DEBUG_ERR_CACN, "Cannot call now."},
        {DEBUG_ERR_DNEX, "Does not exist."},   {DEBUG_ERR_EXOC, "An exception occurred."},
        {DEBUG_ERR_FILL, "Function not present."}, {DEBUG_ERR_IER2, "Internal error 2."},
        {DEBUG_ERR_IERR, "Internal error."},   {DEBUG_ERR_LODF, "Load failed."},
        {DEBUG_ERR_NGAM, "No game."},          {DEBUG_ERR_NOIM, "Not implemented."},
        {DEBUG_ERR_NOSU, "Not setup."},        {DEBUG_ERR_NVAL, "Not valid."},
        {DEBUG_ERR_OMEM, "Out of memory."},    {DEBUG_ERR_OPFA, "Operation failed."},
        {DEBUG_ERR_UNKN, "(Unknown)"},         {ENG_FOURCC('A', 'B', 'C', 'D'), "?"},
        {0, "?"},
    };
    // Codes that are not in the table give "?", including 0, while the code for an unknown error
    // has a text of its own.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, DebugGetStringFromErrorNumber(c.code));
    }
    // The first letter lands in the highest byte: O is 4F, M is 4D, E is 45, so the number reads
    // in the order of the letters.
    EXPECT_EQ(ENG_FOURCC('O', 'M', 'E', 'M'), (EngUInt32)0x4F4D454D);
}

TEST_F(DebugLogTest, ShortFunctionNames) {
    const struct {
        const char* signature;
        const char* short_name;
    } cases[] = {
        {"char* EngMemAnsiString::Get()", "EngMemAnsiString::Get"},
        {"void* EngMalloc(size_t, const char*, char)", "EngMalloc"},
        {"char& EngMemAnsiString::operator[](int)", "char"},
        {"static void GameServer::Tick(int)", "GameServer::Tick"},
        // clang writes a pointer or reference result against the name.
        {"void *EngMalloc(size_t, const char *, char)", "EngMalloc"},
        {"const char *GameClient::GetMessageID(int)", "GameClient::GetMessageID"},
        {"EngMatrix &EngMatrix::operator=(const EngMatrix &)", "EngMatrix::operator"},
        {"Plain", "Plain"},
    };
    for (const auto& c : cases) {
        char* s = DebugGetShortFuncName(c.signature);
        EXPECT_STREQ(c.short_name, s);
        // The result may be the argument itself or a new string from the heap. It is freed just
        // when the pointers differ, because freeing the literal would be an error.
        if (s != c.signature) free(s);
    }
}

TEST_F(DebugLogTest, SetMessageTextMakesItPlain) {
    DebugError("N", "x");
    // The new text stands alone: the error prefix and the name of the old message are gone.
    DebugSetMessageText(0, "replaced %d", 1);
    EXPECT_STREQ("replaced 1", DebugGetMessage(0));
    // With one message stored, number 1 is one past the end, and setting it adds a message.
    DebugSetMessageText(1, "beyond");
    EXPECT_EQ(2, DebugGetNumMessages());
    EXPECT_STREQ("beyond", DebugGetMessage(1));
}

TEST_F(DebugLogTest, ExtraCallbackSeesStoredText) {
    // Static because the callback is a plain function pointer, so its lambda cannot capture a
    // local variable.
    static std::vector<std::string> seen;
    seen.clear();
    DebugSetExtraMessageLogCallback([](char* text) { seen.push_back(text); });
    DebugWarning("N", "w");
    // The callback outlives the test unless it is taken out, and later messages would keep landing
    // in seen.
    DebugSetExtraMessageLogCallback(nullptr);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("<WARNING> ( N )    w", seen[0]);
}

TEST_F(DebugLogTest, MemoryReport) {
    DebugSetCurrentMemoryAsBase("start");
    EXPECT_TRUE(LogContains("[ Memory base: "));
    // The amounts change from run to run, so the fixed parts around them are what is compared.
    DebugDisplayMemoryUsage("a", "b");
    std::string last = DebugGetMessage(DebugGetNumMessages() - 1);
    EXPECT_NE(std::string::npos, last.find("[ Mem: ")) << last;
    EXPECT_NE(std::string::npos, last.find("%)  ] (a - b)")) << last;
}

TEST_F(DebugLogTest, ManyThreadsLogWithoutLosingOrMixingMessages) {
    // The product, 180, has to stay below 200, where the store rolls over and drops its oldest
    // messages. Raising either number past that would break the count below.
    const int threads = 6;
    const int per_thread = 30;
    std::vector<std::thread> pool;
    std::atomic<int> go{0};
    for (int t = 0; t < threads; t++) {
        // Each thread gets its own copy of t, as the loop goes on changing it. They share go and
        // spin on it, so that their messages overlap as much as possible.
        pool.emplace_back([t, &go] {
            while (!go.load()) {
            }
            for (int i = 0; i < per_thread; i++) {
                DebugError("Thread", "t%d-%d", t, i);
            }
        });
    }
    go = 1;
    for (std::thread& th : pool) th.join();
    // 180 messages: the store rolled over once at 200 only if more arrived; here all are present.
    ASSERT_EQ(threads * per_thread, DebugGetNumMessages());
    // Read after all threads have been joined, so no line is still on its way to the file.
    std::string file = FileText();
    int lines = 0;
    for (char c : file) lines += c == '\n';
    EXPECT_EQ(threads * per_thread, lines);
    for (int i = 0; i < DebugGetNumMessages(); i++) {
        std::string m = DebugGetMessage(i);
        // Each message must begin with the full prefix. Text from two threads written over each
        // other would fail here even if the counts came out right.
        EXPECT_EQ(0u, m.find(" <ERROR>  ( Thread )    t")) << m;
    }
}

// The text is cut at the first ? or #, and the part between the scheme and the @ is dropped, while
// host, port and path stay. A text without a scheme passes through as it is.
TEST_F(DebugLogTest, UrlsLoseQueriesAndCredentials) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://example.org/api/login.php?user=a&pass=secret", "https://example.org/api/login.php"},
        {"http://user:pw@host:80/x?y#z", "http://host:80/x"},
        {"http://host/path#frag", "http://host/path"},
        {"host/plain", "host/plain"},
        {"", ""},
    };
    char buf[128];
    for (const auto& c : cases) {
        EXPECT_STREQ(c.out, DebugUrlForLog(c.in, buf, sizeof(buf)));
    }
    char tiny[8];
    EXPECT_STREQ("http://", DebugUrlForLog("http://example.org", tiny, sizeof(tiny)));
}

// Fatal messages end the process after showing their popup through the alert seam.
int PrintingAlert(int type, const char* title, const char* text, int buttons) {
    // Written to standard error because that is the output a death test compares with its pattern.
    fprintf(stderr, "ALERT[%s|%s]\n", title, text);
    return 1;
}

TEST(DebugLogDeathTest, FailedAssertEndsTheProcessWithItsReason) {
    // The block runs in a child process, so the alert hook, the program object and the exit do not
    // touch the other tests. The pattern wants the reason line first and the alert some lines
    // later, with the signature shortened to Foo::Bar in the alert.
    EXPECT_EXIT(
        {
            ResetLogForTest();  // the log file in a temporary folder, not the working folder
            EngMiscSetAlertHook(PrintingAlert);
            EngProgram program;
            DebugAssertAlt(0, "void Foo::Bar()", "broken %d", 7);
        },
        testing::ExitedWithCode(255),
        "EXITING DUE TO FOLLOWING ERROR:(.|\n)*ALERT\\[INTERNAL PROGRAM ERROR\\|Reason:\n\n\\( Foo::Bar \\)    broken 7\\]");
}

TEST(DebugLogDeathTest, ExitPopupShowsInternalProgramError) {
    // Without a program object the exit popup kinds do nothing.
    DebugExitPopup("Mod", "ignored");
    EXPECT_FALSE(LogContains("ignored"));
    // With a program object the same kind of message shows its alert and exits. The alert carries
    // just the text after the <EXIT> mark, "went wrong", not the words before it.
    EXPECT_EXIT(
        {
            ResetLogForTest();  // the log file in a temporary folder, not the working folder
            EngMiscSetAlertHook(PrintingAlert);
            EngProgram program;
            DebugPrintf(DEBUG_CODE_EXIT, "Something <EXIT> went wrong");
        },
        testing::ExitedWithCode(255), "ALERT\\[INTERNAL PROGRAM ERROR\\|went wrong\\]");
}

// A failure raised while the alert of an earlier one is showing must return to its caller;
// otherwise each alert would raise another without end. The first failure still ends the process
// with 255 once its alert has returned.
TEST(DebugLogDeathTest, SecondAssertFailureIsSilent) {
    EXPECT_EXIT(
        {
            ResetLogForTest();  // the log file in a temporary folder, not the working folder
            EngMiscSetAlertHook([](int, const char*, const char*, int) {
                // The alert shown by the first failure raises a second one.
                DebugAssertAlt(0, "void X()", "second failure");
                // Reached just when the second assert comes back, so this text in the output is
                // the proof that it did.
                fprintf(stderr, "second returned\n");
                return 1;
            });
            EngProgram program;
            DebugAssertAlt(0, "void X()", "first failure");
        },
        testing::ExitedWithCode(255), "first failure(.|\n)*second returned");
}

}  // namespace
