// The real game starts on its player screens: driven with real X input in a temporary home, a new player is set
// up under the offered name and saved, and at the next start the game offers to continue with that player.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "../eng_input/XInput.h"
#include "GameProcess.h"
#include "Screens.h"
#include "TempHome.h"

namespace {

const int kSeconds = 30;
const char kGameWindow[] = "Plondervik' Davave";
// Where the display settings keep the last player.
const size_t kLastPlayerAt = 306;

class PlayerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ASSERT_EQ(0, access(GameProcess::Executable().c_str(), X_OK));
    }
    // Starts the game and waits for its window, which gets the keyboard.
    unsigned long Start(GameProcess* run) { return run->Start() ? GameWindow(run) : 0; }
    // Waits for the started game's window, which gets the keyboard.
    unsigned long GameWindow(GameProcess* run) {
        if (!run->WaitForLogLine(kGameReadyLine, kSeconds)) {
            run->Kill();
            ADD_FAILURE() << "the game did not start; log:\n" << run->Log();
            return 0;
        }
        unsigned long window = xinput::FindWindowByName(kGameWindow, kSeconds);
        EXPECT_NE(0u, window);
        EXPECT_TRUE(xinput::Xdotool({"windowfocus", "--sync", std::to_string(window)}));
        return window;
    }
    // A click at a point of the 640 x 480 screen, which fills the window (the desktop may have made it smaller).
    void Click(unsigned long window, double x, double y) {
        int width = 0, height = 0;
        ASSERT_TRUE(xinput::WindowSize(window, &width, &height));
        EXPECT_TRUE(xinput::Xdotool({"mousemove", "--window", std::to_string(window),
                                     std::to_string((int)(x * width / 640)), std::to_string((int)(y * height / 480))}));
        usleep(100000);
        EXPECT_TRUE(xinput::Xdotool({"click", "1"}));
        usleep(300000);
    }
    void Shot(unsigned long window, const char* tag) {
        std::string path = TestScreenPath();
        path.insert(path.size() - 4, std::string(".") + tag);
        EXPECT_TRUE(SaveXWindowPngWhenDrawn(window, path, [] { usleep(20000); }));
    }
    static std::string LastPlayer(const GameProcess& run) {
        std::string record = ReadWholeFile(run.DataFolder() + "/Resolution.dat");
        if (record.size() < kLastPlayerAt + 32) return "?";
        return std::string(record.c_str() + kLastPlayerAt);
    }
    static bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < kSeconds * 10; i++) {
            if (done()) return true;
            usleep(100000);
        }
        return false;
    }
    void Stop(GameProcess* run) {
        ASSERT_EQ(0, kill(run->Pid(), SIGTERM));
        ASSERT_TRUE(run->WaitForExit(kSeconds));
        EXPECT_TRUE(WIFEXITED(run->ExitStatus()) && WEXITSTATUS(run->ExitStatus()) == 0) << run->Output();
    }
    // The offered player name: the login name with a capital; empty when it is no player name.
    static std::string OfferedName() {
        struct passwd* pw = getpwuid(getuid());
        std::string login = pw ? pw->pw_name : "";
        if (login.empty() || login.size() >= 20) return "";
        for (char c : login) {
            if (!isalnum((unsigned char)c)) return "";
        }
        login[0] = (char)toupper((unsigned char)login[0]);
        return login;
    }
    TempHome m_home;
};

TEST_F(PlayerStartTest, ANewPlayerIsSetUpAndContinuedAtTheNextStart) {
    std::string users, login;
    {
        GameProcess run(m_home);
        users = run.DataFolder() + "/Users";
        // The new-player screen offers the login name, with a capital, when no player has it.
        login = OfferedName();
        if (login.empty()) GTEST_SKIP() << "the login name is no player name";
        unsigned long window = Start(&run);
        ASSERT_NE(0u, window);
        Shot(window, "Start");
        Click(window, 75, 447);  // Setup Player
        Shot(window, "Kind");
        Click(window, 320, 387);  // Create offline account
        Shot(window, "New");
        Click(window, 320, 447);  // Continue
        const std::string file = users + "/" + login + ".usr";
        EXPECT_TRUE(WaitFor([&] { return access(file.c_str(), F_OK) == 0; })) << run.Log();
        EXPECT_TRUE(WaitFor([&] { return LastPlayer(run) == login; })) << LastPlayer(run);
        Stop(&run);
    }
    {
        GameProcess again(m_home);
        // The returning player's settings are written afresh: keep the last player.
        std::string record = ReadWholeFile(again.DataFolder() + "/Resolution.dat");
        record.replace(kLastPlayerAt, login.size() + 1, login + std::string(1, '\0'));
        WriteWholeFile(again.DataFolder() + "/Resolution.dat", record);
        unsigned long window = Start(&again);
        ASSERT_NE(0u, window);
        Shot(window, "Continue");
        Click(window, 320, 447);  // Continue Player: <login>
        // A full load clears the last player until the player is saved again, at the latest when the game ends.
        EXPECT_TRUE(WaitFor([&] { return LastPlayer(again) == ""; })) << again.Log();
        Stop(&again);
        EXPECT_EQ(login, LastPlayer(again));
    }
}

// Letters typed on the real keyboard reach the name popup: a name with capitals, a blank and a hyphen, typed
// key by key, names the new player's file.
TEST_F(PlayerStartTest, ANameTypedOnTheKeyboardNamesTheNewPlayer) {
    GameProcess run(m_home);
    const std::string file = run.DataFolder() + "/Users/Zara Al-Ode.usr";
    // A player under the login name already exists: no name is offered and the popup opens with the screen.
    std::string login = getpwuid(getuid())->pw_name;
    login[0] = (char)toupper((unsigned char)login[0]);
    std::filesystem::create_directories(run.DataFolder() + "/Users");
    WriteWholeFile(run.DataFolder() + "/Users/" + login + ".usr", "damaged");
    unsigned long window = Start(&run);
    ASSERT_NE(0u, window);
    Click(window, 75, 447);  // Setup Player
    usleep(300000);
    Click(window, 320, 387);  // the account kind choice: Create offline account
    EXPECT_TRUE(xinput::Xdotool({"type", "--delay", "20", "Zara Al-Ode"}));
    usleep(200000);
    Shot(window, "Typed");
    EXPECT_TRUE(xinput::Xdotool({"key", "Return"}));
    usleep(400000);
    Click(window, 320, 447);  // Continue
    EXPECT_TRUE(WaitFor([&] { return access(file.c_str(), F_OK) == 0; })) << run.Log();
    Stop(&run);
}

// A first start as a new player lives it: the terms and the display settings answered with the keyboard, a new
// player set up on the start screens, and Escape on the main menu answered with Return, which ends the game; the
// log has the run's banner and its clean end.
TEST_F(PlayerStartTest, AFirstStartToTheMainMenuAndOutWithEscape) {
    const std::string name = OfferedName();
    if (name.empty()) GTEST_SKIP() << "the login name is no player name";
    GameProcess run(m_home, true);
    ASSERT_TRUE(run.Start());
    for (const auto& dialog : {std::make_pair("Terms of Use", "alt+a"), std::make_pair("Display Settings", "alt+w")}) {
        unsigned long window = xinput::FindWindowByName(dialog.first, kSeconds);
        if (!window) {
            run.Kill();
            FAIL() << "no window \"" << dialog.first << "\"; log:\n" << run.Log();
        }
        Shot(window, dialog.first[0] == 'T' ? "Terms" : "Display");
        EXPECT_TRUE(xinput::Xdotool({"windowfocus", "--sync", std::to_string(window)}));
        EXPECT_TRUE(xinput::Xdotool({"key", "--clearmodifiers", dialog.second}));
    }
    EXPECT_TRUE(xinput::Xdotool({"key", "--clearmodifiers", "alt+s"}));
    unsigned long window = GameWindow(&run);
    ASSERT_NE(0u, window);
    Shot(window, "Start");
    Click(window, 75, 447);   // Setup Player
    Click(window, 320, 387);  // Create offline account
    Shot(window, "New");
    Click(window, 320, 447);  // Continue
    const std::string file = run.DataFolder() + "/Users/" + name + ".usr";
    ASSERT_TRUE(WaitFor([&] { return access(file.c_str(), F_OK) == 0; })) << run.Log();
    ASSERT_TRUE(WaitFor([&] { return LastPlayer(run) == name; })) << LastPlayer(run);
    // The keys wait in the window's queue until the player's load has brought the main menu.
    EXPECT_TRUE(xinput::Xdotool({"key", "Escape"}));
    EXPECT_TRUE(xinput::Xdotool({"key", "Return"}));
    if (!run.WaitForExit(kSeconds)) {
        run.Kill();
        FAIL() << "Escape and Return on the main menu did not end the game; log:\n" << run.Log();
    }
    EXPECT_TRUE(WIFEXITED(run.ExitStatus()) && WEXITSTATUS(run.ExitStatus()) == 0) << run.Output();
    const std::string log = run.Log();
    for (const char* line : {"Program:  Plondervik' Davave", "Arch:     ", "Versions: 2.700, 2.700, 2.000",
                             "Exited program."}) {
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    }
}

}  // namespace
