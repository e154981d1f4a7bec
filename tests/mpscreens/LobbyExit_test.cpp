// The lobby's buttons that leave the program, pressed in the real program in full screen against our lobby server on
// loopback: Help's pages and the forums offered when the router's ports could not be opened. The press only ends
// the main loop; the close-down runs once the loop's owner exits after it, and then the page opens. Nothing still on
// the stack of the press is freed under it (the sanitizers of the test build watch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlertCapture.h"
#include "LobbyProgramFixture.h"
#include "LogCapture.h"

namespace {

struct LobbyExitCase {
    const char* name;
    // Whether the router never answers, so that the port opening gives way at its deadline and offers the forums.
    bool ports_fail;
    // The popups' buttons pressed on the lobby screen; the last one leaves the program.
    std::vector<const char*> route;
    // The popup's message before the last press.
    const char* last_question;
    // What the launcher receives after the close-down ends with.
    const char* launched_end;
};

const LobbyExitCase kCases[] = {
    {"HelpPage", false, {"HELP", "OK"}, "Go online to the network help page or to the forums?", "/network/help"},
    {"HelpForums", false, {"HELP", "NO"}, "Go online to the network help page or to the forums?",
     "/davave/forums/index.html"},
    // "Error opening port": its Forums asks whether to leave; Yes leaves.
    {"PortsForums", true, {"CANCEL", "OK"}, "Exit Program and Go Online ?", "/forums"},
};

class LobbyExitTest : public LobbyProgramFixture, public ::testing::WithParamInterface<LobbyExitCase> {};

TEST_P(LobbyExitTest, TheCloseDownWaitsForThePressToReturn) {
    const LobbyExitCase& c = GetParam();
    ASSERT_EQ(0, eng_main_window_windowed);
    if (c.ports_fail) PointThePortMappingAtASilentRouter();
    if (HasFatalFailure()) return;
    AlertCapture capture;
    EnterPrivateLobby("Leavers");
    if (HasFatalFailure()) return;
    if (c.ports_fail) {
        ASSERT_EQ("Opening Ports...", PopupText());
        ASSERT_TRUE(RunUntil([&] { return PopupText().find("You may have problems connecting.") == 0; },
                             NC_PORT_OPENING_SECONDS + 2))
            << "no port problem shown: [" << PopupText() << "]";
    } else {
        ASSERT_NE(nullptr, Nc());
        ASSERT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn() && !Gui()->PopupIsOn(); }, 30))
            << Nc()->GetFailureText() << " [" << PopupText() << "]";
    }
    EXPECT_EQ(MP_NETWORK_SCREEN_ID, Screen());
    for (const char* button : c.route) {
        if (button == c.route.back()) {
            EXPECT_EQ(c.last_question, PopupText());
            ResetLogForTest();
        }
        if (std::string(button) == "HELP") {
            MWinWindow* lobby = TheGame()->GetScreens()->GetMpGameScreens()->GetNetworkCC()->GetWindow();
            ASSERT_NE(nullptr, lobby);
            ClickMiddle(lobby->GetExtraButton());
        } else {
            PressGui("MWIN_POPUP", button, "MWIN_POPUP_WIN");
        }
        if (HasFatalFailure()) return;
    }
    SaveTableScreen();

    // Everything is still there; only the loop is told to end.
    ASSERT_EQ(1, TheProgram()->IsExiting());
    EXPECT_EQ(1, TheProgram()->IsExitPending());
    EXPECT_EQ((EngProgram*)TheProgram(), eng_main_program);
    ASSERT_NE(nullptr, TheGame());
    EXPECT_TRUE(AlertCapture::Launched().empty());
    EXPECT_TRUE(LogContains("Exit asked for inside a callback: leaving after the main loop."));

    // The silent router goes away, so that the port-mapping thread's question ends before the close-down stops it.
    if (silent_ >= 0) {
        close(silent_);
        silent_ = -1;
    }
    LeaveAfterTheLoop();
    EXPECT_TRUE(LaunchedPageEndsWith(c.launched_end));
}

INSTANTIATE_TEST_SUITE_P(Lobby, LobbyExitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LobbyExitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
