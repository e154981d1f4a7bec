// The real game's start-up dialogs driven with real X input: a first start in a temporary home shows the terms
// and then the display settings; accepting and starting opens the game's window as chosen, declining or closing
// ends the start without a window or an alert, and a returning player's settings go straight into the game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "../eng_input/XInput.h"
#include "GameProcess.h"
#include "Screens.h"
#include "TempHome.h"

namespace {

// Generous bounds that only guard against a hang.
const int kSeconds = 60;

const char kTermsTitle[] = "Terms of Use";
const char kDisplayTitle[] = "Display Settings";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ASSERT_EQ(0, access(GameProcess::Executable().c_str(), X_OK));
    }
    // Waits for a window of the game, saves what it shows as the test's screen (with a tag) and gives it the
    // keyboard; 0 when it did not appear.
    unsigned long Window(GameProcess* run, const char* title, const char* tag) {
        unsigned long window = xinput::FindWindowByName(title, kSeconds);
        if (!window) {
            run->Kill();
            ADD_FAILURE() << "no window \"" << title << "\"; output:\n" << run->Output() << "\nlog:\n" << run->Log();
            return 0;
        }
        std::string path = TestScreenPath();
        path.insert(path.size() - 4, std::string(".") + tag);
        EXPECT_TRUE(SaveXWindowPngWhenDrawn(window, path, [] { usleep(20000); }));
        EXPECT_TRUE(xinput::Xdotool({"windowfocus", "--sync", std::to_string(window)}));
        return window;
    }
    // Presses keys as the person would (the dialogs' buttons have mnemonics).
    void Keys(const char* keys) { EXPECT_TRUE(xinput::Xdotool({"key", "--clearmodifiers", keys})); }
    void ExpectQuietEnd(GameProcess* run) {
        if (!run->WaitForExit(kSeconds)) {
            run->Kill();
            FAIL() << "the game did not end; log:\n" << run->Log();
        }
        ASSERT_TRUE(WIFEXITED(run->ExitStatus())) << run->Output();
        EXPECT_EQ(0, WEXITSTATUS(run->ExitStatus())) << run->Output();
        EXPECT_EQ(std::string::npos, run->Log().find(kGameReadyLine)) << "a window was made";
        EXPECT_EQ(std::string::npos, run->Log().find("Init Failed"));
        EXPECT_EQ(std::string::npos, run->Log().find("<ERROR>")) << run->Log();
        EXPECT_NE(0, access((run->DataFolder() + "/Resolution.dat").c_str(), F_OK)) << "settings were written";
    }
    TempHome m_home;
};

TEST_F(StartupTest, AcceptingTheTermsAndStartingOpensTheGameAsChosen) {
    GameProcess run(m_home, true);
    ASSERT_TRUE(run.Start());
    ASSERT_NE(0u, Window(&run, kTermsTitle, "Terms"));
    Keys("alt+a");
    ASSERT_NE(0u, Window(&run, kDisplayTitle, "Display"));
    Keys("alt+w");
    Keys("alt+s");
    if (!run.WaitForLogLine(kGameReadyLine, kSeconds)) {
        run.Kill();
        FAIL() << "the game did not start; log:\n" << run.Log();
    }
    std::string record = ReadWholeFile(run.DataFolder() + "/Resolution.dat");
    ASSERT_EQ(412u, record.size());
    EXPECT_EQ(1, record[20]) << "the window chosen";
    EXPECT_EQ(0, record[142]) << "the terms accepted";
    EXPECT_EQ(1, record[8]) << "saved asking for the dialog until a later save";
    unsigned long game = xinput::FindWindowByName("Plondervik' Davave", kSeconds);
    int width = 0, height = 0;
    ASSERT_TRUE(xinput::WindowSize(game, &width, &height));
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    ASSERT_EQ(0, kill(run.Pid(), SIGTERM));
    ASSERT_TRUE(run.WaitForExit(kSeconds));
    EXPECT_TRUE(WIFEXITED(run.ExitStatus()) && WEXITSTATUS(run.ExitStatus()) == 0) << run.Output();
}

TEST_F(StartupTest, DecliningTheTermsEndsTheStartQuietly) {
    GameProcess run(m_home, true);
    ASSERT_TRUE(run.Start());
    ASSERT_NE(0u, Window(&run, kTermsTitle, "Terms"));
    Keys("alt+d");
    ExpectQuietEnd(&run);
}

TEST_F(StartupTest, ClosingTheDisplayDialogEndsTheStartQuietly) {
    GameProcess run(m_home, true);
    ASSERT_TRUE(run.Start());
    ASSERT_NE(0u, Window(&run, kTermsTitle, "Terms"));
    Keys("alt+a");
    unsigned long dialog = Window(&run, kDisplayTitle, "Display");
    ASSERT_NE(0u, dialog);
    ASSERT_TRUE(xinput::SendCloseRequest(dialog));
    ExpectQuietEnd(&run);
}

// A terminated program ends at every screen: SIGTERM while either start-up dialog waits for the person ends the
// start as quitting there would.
TEST_F(StartupTest, ATerminationEndsTheStartAtEitherDialog) {
    for (bool at_terms : {true, false}) {
        SCOPED_TRACE(at_terms ? "at the terms" : "at the display settings");
        GameProcess run(m_home, true);
        ASSERT_TRUE(run.Start());
        ASSERT_NE(0u, Window(&run, kTermsTitle, at_terms ? "Terms" : "TermsFirst"));
        if (!at_terms) {
            Keys("alt+a");
            ASSERT_NE(0u, Window(&run, kDisplayTitle, "Display"));
        }
        ASSERT_EQ(0, kill(run.Pid(), SIGTERM));
        ExpectQuietEnd(&run);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StartupTest, AReturningPlayerGoesStraightIntoTheGame) {
    GameProcess run(m_home);
    ASSERT_TRUE(run.Start());
    if (!run.WaitForLogLine(kGameReadyLine, kSeconds)) {
        run.Kill();
        FAIL() << "the game did not start; log:\n" << run.Log();
    }
    // Ready without anyone answering a dialog; the start saved the record asking for the dialog next time.
    std::string record = ReadWholeFile(run.DataFolder() + "/Resolution.dat");
    ASSERT_EQ(412u, record.size());
    EXPECT_EQ(1, record[8]);
    ASSERT_EQ(0, kill(run.Pid(), SIGTERM));
    ASSERT_TRUE(run.WaitForExit(kSeconds));
}

}  // namespace
