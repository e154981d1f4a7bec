// Network play set up through the game's own hooks in the real window: the lobby controller logs in at the real
// lobby server, a refused login shows "Login Failed" with the server's text, and a lobby game hosted here with a
// netbot joining goes from the lobby thread through the facade to the pre-game screen while the frames go on.
#include <memory>
#include <string>

#include "Account.h"
#include "FreePorts.h"
#include "GameScreenCC.h"
#include "LobbyTestNetwork.h"
#include "LogCapture.h"
#include "MWinTabPanel.h"
#include "MWinButton.h"
#include "Mp.h"
#include "MpGameScreens.h"
#include "MpMenuLayouts.h"
#include "MpOptionsControl.h"
#include "MpScreens.h"
#include "MpLobbyFixture.h"
#include "MpSystem.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"

namespace {

class LobbyGameTest : public MpLobbyFixture {
protected:
    // The fixture's frames, counted: each asks done once.
    bool GameFramesUntil(const std::function<bool()>& done) {
        return RunUntil([&] {
            frames_++;
            return done();
        }, 20.0);
    }

    int frames_ = 0;
};

TEST_F(LobbyGameTest, ARefusedLoginShowsTheServersText) {
    AccountRecord* record = game_->GetUser()->GetAccount(1)->GetRecord();
    snprintf(record->user_name, sizeof(record->user_name), "Ann");
    snprintf(record->country_code, sizeof(record->country_code), "GB");
    record->set_up = 1;
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_COMPETITIVE, "", 0));
    game_->GetNetworkControl()->Login();
    ASSERT_TRUE(GameFramesUntil([&] { return mwin_->PopupIsOn(); }));
    EXPECT_STREQ("Sign in to your account to play in this room.", game_->GetNetworkControl()->GetFailureText());
    EXPECT_TRUE(GameFramesUntil([&] { return game_->GetNetworkControl()->GetThread() == nullptr; }));
    EXPECT_FALSE(game_->GetNetworkControl()->IsUserLoggedIn());
}

TEST_F(LobbyGameTest, APortChangedOnTheOptionsScreenLogsTheLobbyOutAndInAgain) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = game_->GetNetworkControl();
    nc->Login();
    ASSERT_TRUE(GameFramesUntil([&] { return nc->IsUserLoggedIn(); })) << nc->GetFailureText();
    ASSERT_EQ(1, GameScreensGoto(mwin_, MP_OPTIONS_SCREEN_ID));
    MpOptionsCC* options = screens_->GetMpGameScreens()->GetMpOptionsCC();
    ASSERT_NE(nullptr, options->GetButtons()->port);
    const EngUInt16 port = (EngUInt16)TestFreePorts();
    options->GetButtons()->port->TextEditSetNumber(port);
    ResetLogForTest();
    options->PortCB(1);
    EXPECT_EQ(port, game_->GetUserOptions()->mp_options.port);
    // Logged out, then in again by the lobby thread, opening the new ports first.
    bool out = false;
    EXPECT_TRUE(GameFramesUntil([&] {
        out = out || !nc->IsUserLoggedIn();
        return out && nc->IsUserLoggedIn();
    })) << nc->GetFailureText();
    EXPECT_TRUE(LogContains("Opening ports..."));
    // Network play gone, the screen edits the options alone again.
    game_->MpRemove();
    options->GetButtons()->port->TextEditSetNumber(port + 1);
    options->PortCB(1);
    EXPECT_EQ(port + 1, game_->GetUserOptions()->mp_options.port);
}

TEST_F(LobbyGameTest, ALobbyGameWithANetbotReachesThePreGameScreenWhileTheFramesGoOn) {
    ASSERT_EQ(1, game_->MpSetup(GAME_NETWORK_PRIVATE, "Room", 0));
    NetworkControl* nc = game_->GetNetworkControl();
    nc->Login();
    ASSERT_TRUE(GameFramesUntil([&] { return nc->IsUserLoggedIn(); })) << nc->GetFailureText();
    MpSystem* mps = nc->GetMpSystem();
    ASSERT_NE(nullptr, mps);
    // The netbot joins from its own process, as a person on another machine would.
    std::unique_ptr<Netbot> bot = StartLobbyBot({"--until", "start", "--ready-delay", "1"});
    ASSERT_NE(nullptr, bot);
    auto players = [&] {
        std::vector<MpSystemPlayerList> list;
        mps->CopyPlayersList(&list);
        return list.size();
    };
    auto current = [&] {
        MpSystemLobbyGame g;
        mps->LobbyCopyCurrentGame(&g);
        return g;
    };
    ASSERT_TRUE(GameFramesUntil([&] { return players() >= 2; })) << bot->Tail();
    mps->LobbyRequestCreate();
    ASSERT_TRUE(GameFramesUntil([&] { return current().hosted_here != 0; }));
    ASSERT_TRUE(GameFramesUntil([&] {
        MpSystemIncomingRequest r;
        mps->CopyIncomingRequest(&r);
        if (r.kind == MPS_REQUEST_JOIN) mps->LobbyAcceptOrRejectCurrentConnectionRequest(1, 0);
        const MpSystemLobbyGame g = current();
        return g.num_players == 2 && g.players[1].status == MPS_SEAT_JOINED;
    })) << bot->Tail();
    mps->LobbyRequestStart();
    // The lobby thread waits a second for the netbot to be ready; the frames go on meanwhile.
    const int before = frames_;
    ASSERT_TRUE(GameFramesUntil([&] { return screens_->GetCurrentScreen() == PRE_MP_GAME_SCREEN_ID; }))
        << bot->Tail();
    EXPECT_TRUE(LogContains("All players are ready."));
    // Three frames at least in that second (a slow, sanitized frame takes about a third of it); a blocked main
    // thread would give one.
    EXPECT_GE(frames_ - before, 3);
    EXPECT_NE(nullptr, game_->GetMp()->GetMpPreGameControl(1));
    EXPECT_TRUE(GameFramesUntil([&] { return nc->GetThread() == nullptr; })) << "the lobby thread ends with the start";
    EXPECT_GE(nc->GetConnectionState(), NC_CONNECTION_HANDED_OVER);
    // Both players reach the pre-game screen's table.
    EXPECT_TRUE(GameFramesUntil([&] {
        MWinTabPanel* table = (MWinTabPanel*)pre_->GetButtons()->players;
        return table && table->GetNumRows() == 2;
    })) << bot->Tail();
    for (int i = 0; i < 5; i++) Frame();
}

}  // namespace
