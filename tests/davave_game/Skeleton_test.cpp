// End-to-end test of the game's skeleton: the real davave from the bundle starts under the test's display with
// a temporary home, runs, takes SIGTERM as a quit and exits in order, with its log in the data folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GameProcess.h"
#include "TempHome.h"

namespace {

// Generous bounds that only guard against a hang.
const int kStartSeconds = 60;
const int kExitSeconds = 60;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SkeletonTest, GameStartsRunsAndExitsInOrderOnSigterm) {
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) {
        GTEST_SKIP() << "no display";
    }
    std::string game = GameProcess::Executable();
    ASSERT_EQ(0, access(game.c_str(), X_OK)) << game;

    TempHome home;
    GameProcess run(home);
    ASSERT_TRUE(run.Start());
    if (!run.WaitForLogLine(kGameReadyLine, kStartSeconds)) {
        run.Kill();
        FAIL() << "the game did not report running; its output:\n" << run.Output() << "\nits log:\n" << run.Log();
    }

    ASSERT_EQ(0, kill(run.Pid(), SIGTERM));
    if (!run.WaitForExit(kExitSeconds)) {
        run.Kill();
        FAIL() << "the game did not exit after SIGTERM; its log:\n" << run.Log();
    }
    int status = run.ExitStatus();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "; its output:\n"
                                   << run.Output();
    EXPECT_EQ(0, WEXITSTATUS(status)) << run.Output();

    std::vector<std::string> lines = Lines(run.Log());
    ASSERT_GE(lines.size(), 2u) << run.Log();
    EXPECT_TRUE(EndsWith(lines[lines.size() - 2], "Exited program.")) << lines[lines.size() - 2];
    const std::string& last = lines.back();
    std::string dashes(54, '-');
    EXPECT_TRUE(last == dashes || EndsWith(last, " | " + dashes)) << last;

    // The data folder is private.
    struct stat st;
    ASSERT_EQ(0, stat(run.DataFolder().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

}  // namespace
