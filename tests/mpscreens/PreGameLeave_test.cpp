// Leaving a network game at each moment of its set-up in the real program, as host and as player, against our lobby
// server and a netbot on the other seat: as the lobby hands the game over (before the program's frame takes it up),
// before the other machine has answered (its netbot stands still once its seat is set up), and once Start is
// offered; by the pre-game screen's Exit (with OK when asked) or by quitting the program. Nothing touches the game's
// connections after they are gone (the sanitizers of the test build watch); after an Exit the player is back at the
// menus with the game port free again: the next visit to the room logs in on it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FreePorts.h"
#include "GameScreenCC.h"
#include "LobbyProgramFixture.h"
#include "LogCapture.h"
#include "MWinTabPanel.h"
#include "Mp.h"
#include "MpLobbyBox.h"
#include "MpLobbyLayouts.h"
#include "MpLobbyPanel.h"
#include "MpPreGameControl.h"

namespace {

enum LeaveMoment {
    AT_THE_HAND_OVER,      // the lobby thread has handed the game over; no frame has taken it up
    BEFORE_AN_ANSWER,      // the other machine stands still: this one's set-up cannot end
    ONCE_START_IS_OFFERED  // every seat's details are in
};

struct LeaveCase {
    const char* name;
    bool host;  // this program hosts and the netbot joins; else the netbot hosts and this program joins
    LeaveMoment moment;
    bool quit;  // the program is quit instead of leaving the pre-game screen by Exit
};

const LeaveCase kCases[] = {
    {"HostQuitsAtTheHandOver", true, AT_THE_HAND_OVER, true},
    {"HostOnceStartIsOffered", true, ONCE_START_IS_OFFERED, false},
    {"HostQuitsOnceStartIsOffered", true, ONCE_START_IS_OFFERED, true},
    {"PlayerBeforeTheHostsFirstAnswer", false, BEFORE_AN_ANSWER, false},
    {"PlayerQuitsBeforeTheHostsFirstAnswer", false, BEFORE_AN_ANSWER, true},
    {"PlayerOnceStartIsOffered", false, ONCE_START_IS_OFFERED, false},
};

class PreGameLeaveTest : public LobbyProgramFixture, public ::testing::WithParamInterface<LeaveCase> {
protected:
    PreGameLeaveTest() { windowed_ = true; }
    const MpLobbyButtons* Lobby() {
        return TheGame()->GetScreens()->GetMpGameScreens()->GetNetworkCC()->GetButtons();
    }
    MpSystemInterface* Panel() { return Nc() ? Nc()->GetMpSystemInterface() : nullptr; }
    MpPreGameControl* Control() { return TheGame()->GetMp() ? TheGame()->GetMp()->GetMpPreGameControl(1) : nullptr; }
    static std::string Cell(MWinButton* table, int row, int column) {
        const char* t = table ? ((MWinTabPanel*)table)->GetEntryString(row, column) : nullptr;
        return t ? t : "";
    }
    // The private room with the netbot on the other seat, up to the moment: the game handed over by the lobby
    // thread, or this program's pre-game screen.
    void ReachTheMoment(const LeaveCase& c) {
        EnterPrivateLobby("Room");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn() && !Gui()->PopupIsOn(); }, 30))
            << Nc()->GetFailureText() << " [" << PopupText() << "]";
        std::vector<std::string> args = {"--until", "start", "--no-start", "--timeout", "60"};
        if (!c.host) args.push_back("--host");
        if (c.moment == BEFORE_AN_ANSWER) args.push_back("--stall-setup");
        bot_ = LobbyTestStartBot(dir_, lobby_port_, args);
        ASSERT_NE(nullptr, bot_);
        if (c.host) {
            ASSERT_TRUE(RunUntil([&] { return Lobby()->create_game->IsEnabled(); }, 30)) << bot_->Tail();
            ClickMiddle(Lobby()->create_game);
            ASSERT_TRUE(RunUntil([&] { return Panel()->IsThereAConnectionRequestPopupBeingShown(); }, 30))
                << bot_->Tail();
            const Dimension& accept = Panel()->GetBox()->GetLayout()->accept;
            Click(Px(accept.x + accept.width / 2), Py(accept.y + accept.height / 2));
            ASSERT_TRUE(RunUntil([&] { return Lobby()->game_start->IsEnabled(); }, 30)) << bot_->Tail();
            ClickMiddle(Lobby()->game_start);
        } else {
            ASSERT_TRUE(RunUntil([&] { return Cell(Lobby()->games, 0, 0) == "Bot"; }, 30)) << bot_->Tail();
            ClickMiddle(Lobby()->join_game);
        }
        if (c.moment == AT_THE_HAND_OVER) {
            // No frame runs: the lobby thread alone gets the players ready and hands the game over.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Nc()->GetConnectionState() != NC_CONNECTION_READY && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_EQ(NC_CONNECTION_READY, Nc()->GetConnectionState()) << bot_->Tail();
            ASSERT_NE(nullptr, TheGame()->GetMp()->GetConnectedGame());
            ASSERT_EQ(nullptr, Control());
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return Screen() == PRE_MP_GAME_SCREEN_ID && Control(); }, 60)) << bot_->Tail();
        if (c.moment == BEFORE_AN_ANSWER) {
            // The other machine stands still: this one's set-up waits for it however long the screen shows.
            Frames(30, kFrame, 10);
            ASSERT_NE(nullptr, Control());
            EXPECT_FALSE(Control()->IsStartEnabled());
            EXPECT_FALSE(Control()->HaveAllDetails());
            EXPECT_EQ(PRE_MP_GAME_SCREEN_ID, Screen());
        } else {
            ASSERT_TRUE(RunUntil([&] { return Control() && Control()->IsStartEnabled(); }, 60))
                << (Control() ? Control()->GetStatusText() : "") << "\n" << bot_->Tail();
        }
        SaveTableScreen("PreGame");
    }

    std::unique_ptr<Netbot> bot_;
};

TEST_P(PreGameLeaveTest, NothingOutlivesTheGamesConnections) {
    const LeaveCase& c = GetParam();
    ReachTheMoment(c);
    if (HasFatalFailure()) return;
    const EngUInt16 port = TheGame()->GetUserOptions()->mp_options.port;
    // A player left behind on this one machine would take the departed host's place on its port: it stands still.
    if (c.host && c.moment == ONCE_START_IS_OFFERED) bot_->Pause(true);
    if (c.quit) {
        // Closing the window sets the exit flag; the program leaves the network game as it closes down.
        TheProgram()->SetExitingFlag();
        LeaveAfterTheLoop();
        EXPECT_TRUE(TestPortFree(port)) << "the game port " << port << " is still held";
        return;
    }
    PressGuiBack("PreMpGame");
    if (Gui()->PopupIsOn()) {
        EXPECT_EQ(0u, PopupText().find("Are you sure you want to quit the game?")) << PopupText();
        PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    }
    ASSERT_TRUE(RunUntil([&] { return Screen() != PRE_MP_GAME_SCREEN_ID && !TheGame()->GetMp(); }, 30))
        << Screen() << " [" << PopupText() << "]";
    Frames(10, kFrame, 5);
    SaveTableScreen("Left");
    EXPECT_TRUE(TestPortFree(port)) << "the game port " << port << " is still held";
    // The room again: its login opens the game port anew.
    if (Gui()->PopupIsOn()) PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    if (Screen() != MAIN_SCREEN_ID) {
        ASSERT_EQ(1, GameScreensGoto(Gui(), MAIN_SCREEN_ID));
        Frames(2);
    }
    EnterPrivateLobby("Room");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(RunUntil([&] { return Nc()->IsUserLoggedIn(); }, 30)) << Nc()->GetFailureText();
    EXPECT_FALSE(LogContains("enet_host_create() failed"));
}

INSTANTIATE_TEST_SUITE_P(Moments, PreGameLeaveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
