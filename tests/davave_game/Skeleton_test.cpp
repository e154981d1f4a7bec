// End-to-end test of the game's skeleton: the real davave from the bundle starts under the test's display with
// a temporary home, runs, takes SIGTERM as a quit and exits in order, with its log in the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TempHome.h"

namespace {

const char kRunningLine[] = "Main window and graphics device are ready.";
// Generous bounds that only guard against a hang.
const int kStartSeconds = 60;
const int kExitSeconds = 60;

// The bundle's game: <build>/Davave/davave, beside the tests' <build>/tests_bin.
std::string GameExecutable() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        return std::string();
    }
    self[n] = 0;
    std::string dir = self;
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../Davave/davave";
}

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

// Waits for the child to end, at most seconds; true with its status when it did.
bool WaitForExit(pid_t pid, int seconds, int* status) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(SkeletonTest, GameStartsRunsAndExitsInOrderOnSigterm) {
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) {
        GTEST_SKIP() << "no display";
    }
    std::string game = GameExecutable();
    ASSERT_EQ(0, access(game.c_str(), X_OK)) << game;

    TempHome home;
    std::string data = home.DataHome() + "/Plondervik/Plondervik Dezodi Vive";
    std::string log = data + "/LogFile.txt";
    std::string output = home.Path() + "/game-output.txt";

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child: its output to a file, then the game itself, without a shell.
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        _exit(127);
    }

    bool running = false;
    bool ended_early = false;
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (std::chrono::steady_clock::now() < until) {
        if (ReadWholeFile(log).find(kRunningLine) != std::string::npos) {
            running = true;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended_early = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!running) {
        if (!ended_early) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        FAIL() << "the game did not report running; its output:\n"
               << ReadWholeFile(output) << "\nits log:\n"
               << ReadWholeFile(log);
    }

    ASSERT_EQ(0, kill(pid, SIGTERM));
    if (!WaitForExit(pid, kExitSeconds, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game did not exit after SIGTERM; its log:\n" << ReadWholeFile(log);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "; its output:\n"
                                   << ReadWholeFile(output);
    EXPECT_EQ(0, WEXITSTATUS(status)) << ReadWholeFile(output);

    std::vector<std::string> lines = Lines(ReadWholeFile(log));
    ASSERT_GE(lines.size(), 2u) << ReadWholeFile(log);
    EXPECT_TRUE(EndsWith(lines[lines.size() - 2], "Exited program.")) << lines[lines.size() - 2];
    const std::string& last = lines.back();
    std::string dashes(54, '-');
    EXPECT_TRUE(last == dashes || EndsWith(last, " | " + dashes)) << last;

    // The data folder is private.
    struct stat st;
    ASSERT_EQ(0, stat(data.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

}  // namespace
