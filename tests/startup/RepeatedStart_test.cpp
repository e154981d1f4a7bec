// The real game started again and again on an X server of the test's own, which resets whenever its last client
// leaves: every first start must reach its terms dialog (the native dialogs come after the display queries) and
// end quietly when that dialog is closed.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "../eng_input/XInput.h"
#include "GameProcess.h"
#include "TempHome.h"

namespace {

const int kStarts = 20;
// Generous bounds that only guard against a hang.
const int kSeconds = 30;
const char kTermsTitle[] = "Terms of Use";

// An Xvfb of its own on a display number it chooses, with no other client: as on a freshly started desktop
// server, the last client to leave makes it reset.
class OwnXServer {
public:
    ~OwnXServer() { Stop(); }

    // The display name (":N"), or "" when the server did not come up.
    std::string Start() {
        int fds[2];
        if (pipe(fds) != 0) return "";
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&p, 1, kSeconds * 1000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        return number.empty() ? "" : ":" + number;
    }
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class RepeatedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, access(GameProcess::Executable().c_str(), X_OK));
        const std::string own = m_server.Start();
        ASSERT_NE("", own) << "Xvfb did not start";
        m_display.emplace("DISPLAY", own.c_str());
    }
    void TearDown() override {
        m_server.Stop();
        m_display.reset();
    }

    // The terms dialog of the run, or 0 once the run has ended without one.
    static unsigned long TermsDialog(GameProcess* run) {
        for (int second = 0; second < kSeconds; second++) {
            if (unsigned long window = xinput::FindWindowByName(kTermsTitle, 1)) return window;
            if (run->WaitForExit(0)) return 0;
        }
        return 0;
    }

    OwnXServer m_server;
    std::optional<ScopedEnv> m_display;
};

TEST_F(RepeatedStartTest, EveryFirstStartReachesItsDialogAndEndsQuietly) {
    for (int start = 1; start <= kStarts; start++) {
        SCOPED_TRACE("start " + std::to_string(start));
        TempHome home;
        GameProcess run(home, true);
        ASSERT_TRUE(run.Start());
        const unsigned long terms = TermsDialog(&run);
        if (!terms) {
            run.Kill();
            FAIL() << "no terms dialog; log:\n" << run.Log() << "\noutput:\n" << run.Output();
        }
        ASSERT_TRUE(xinput::SendCloseRequest(terms));
        if (!run.WaitForExit(kSeconds)) {
            run.Kill();
            FAIL() << "the game did not end; log:\n" << run.Log();
        }
        ASSERT_TRUE(WIFEXITED(run.ExitStatus()) && WEXITSTATUS(run.ExitStatus()) == 0) << run.Output();
        EXPECT_EQ(std::string::npos, run.Log().find("Could not start GTK"));
    }
}

}  // namespace
