// The lobby screen in the real program when no lobby server answers: the failed login is told over the game-type
// screen, and the player leaves with OK and Escape for the main menu, enters the lobby again, and plays on.
#include <gtest/gtest.h>

#include <string>

#include "Game.h"
#include "LobbyProgramFixture.h"

namespace {

class LobbyWithoutServerTest : public LobbyProgramFixture {
protected:
    LobbyWithoutServerTest() { windowed_ = true; }
};

TEST_F(LobbyWithoutServerTest, AFailedLoginIsToldAndThePlayerLeavesAndPlaysOn) {
    // A clean end of the server (bounded against a hang; its sanitized exit may take seconds on a busy machine).
    ASSERT_EQ(0, server_.Process().Stop(30.0));
    for (int entry = 1; entry <= 2; entry++) {
        SCOPED_TRACE(entry);
        EnterPrivateLobby("Nobody");
        if (HasFatalFailure()) return;
        // The login waits 6 s of real time for the server's answer.
        ASSERT_TRUE(RunUntil([&] { return PopupText() == "No connection to the server."; }, 60))
            << "[" << PopupText() << "]";
        EXPECT_EQ(MP_SELECT_SCREEN_ID, Screen());
        PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
        EXPECT_FALSE(Gui()->PopupIsOn());
        EXPECT_EQ(MP_SELECT_SCREEN_ID, Screen());
        PressKey(ENG_KEY_ESCAPE);
        Frames(2);
        EXPECT_EQ(MAIN_SCREEN_ID, Screen());
    }
    PressGui("Main", "NewGame");
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    Frames(30);
    SaveTableScreen();
}

}  // namespace
