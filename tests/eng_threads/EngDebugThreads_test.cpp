// Tests of the debug log used from several threads at once: every kind, long texts and the store's roll-over.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngDebug.h"
#include "TempHome.h"

namespace {

// One message of each stored kind a worker may send, and the text it is filed under.
struct Kind {
    void (*log)(int thread, int i);
    std::string (*filed)(int thread, int i);
};

std::string Tag(int thread, int i) {
    return "t" + std::to_string(thread) + "-" + std::to_string(i);
}

const std::string kLong(600, 'L');

const Kind kinds[] = {
    {[](int t, int i) { DebugError("Worker", "%s", Tag(t, i).c_str()); },
     [](int t, int i) { return " <ERROR>  ( Worker )    " + Tag(t, i); }},
    {[](int t, int i) { DebugWarning("Worker", "%s", Tag(t, i).c_str()); },
     [](int t, int i) { return "<WARNING> ( Worker )    " + Tag(t, i); }},
    {[](int t, int i) { DebugInfoAlt("void Worker::Run()", "%s", Tag(t, i).c_str()); },
     [](int t, int i) { return " :  Worker::Run > " + Tag(t, i); }},
    {[](int t, int i) { DebugGameInfo("Davave", "%s", Tag(t, i).c_str()); },
     [](int t, int i) { return " :  Davave:" + Tag(t, i); }},
    {[](int t, int i) { DebugNote(2, "%s", Tag(t, i).c_str()); }, [](int t, int i) { return " *  " + Tag(t, i); }},
    {[](int t, int i) { DebugCheckOk(0, "Check", "%s", Tag(t, i).c_str()); },
     [](int t, int i) { return " <ERROR>  ( Check )    " + Tag(t, i); }},
    {[](int t, int i) { DebugPlainText("%s %s", Tag(t, i).c_str(), kLong.c_str()); },
     [](int t, int i) { return (Tag(t, i) + " " + kLong).substr(0, 462) + " ... (TRUNCATED)"; }},
};
const int kKinds = sizeof(kinds) / sizeof(kinds[0]);

TEST(DebugThreadsTest, EveryKindFromManyThreadsIsFiledWholeAndOnce) {
    std::string dir = MakeTempDir("debug-threads");
    std::string path = dir + "/Log.txt";
    DebugResetLogFile(0);
    DebugAddTimeToLogs(0);
    ASSERT_EQ(1, DebugSetLogFilename(path.c_str(), 1));

    const int threads = 4;
    const int per_thread = 120;  // 480 messages: the store rolls over at 200, 300 and 400
    std::atomic<int> go{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([t, &go] {
            while (!go.load()) {
            }
            for (int i = 0; i < per_thread; i++) {
                kinds[i % kKinds].log(t, i);
                // Standard-error-only reports take none of the log's locks and may run alongside.
                if (i % 10 == 0) DebugInfoQuick("Worker", "quick %d", i);
            }
        });
    }
    go = 1;
    for (std::thread& th : pool) th.join();

    std::multiset<std::string> expected;
    for (int t = 0; t < threads; t++) {
        for (int i = 0; i < per_thread; i++) expected.insert(kinds[i % kKinds].filed(t, i));
    }
    std::multiset<std::string> filed;
    std::istringstream lines(ReadWholeFile(path));
    for (std::string line; std::getline(lines, line);) filed.insert(line);
    EXPECT_EQ(expected, filed);

    // 480 stored: 200 -> 100, then 300th -> 100, 400th -> 100, and 80 more.
    ASSERT_EQ(180, DebugGetNumMessages());
    EXPECT_STREQ("--- LOGS REMOVED ---", DebugGetMessage(0));
    for (int i = 1; i < DebugGetNumMessages(); i++) {
        EXPECT_EQ(1u, expected.count(DebugGetMessage(i))) << DebugGetMessage(i);
    }

    DebugAddTimeToLogs(1);
    DebugSetLogFilename(nullptr, 0);
    RemoveTree(dir);
}

}  // namespace
