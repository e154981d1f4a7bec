// LobbyControlFixture.h: the game's hub without a window, a loaded player and network play set up through the
// game's own hooks, against one real lobby server for the whole suite and a fake gateway on loopback; the frame
// clock is the test's, the lobby thread runs in real time.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "EngEncryption.h"
#include "EngMainClock.h"
#include "FakeWindowLink.h"
#include "FreePorts.h"
#include "Game.h"
#include "LobbyTestNetwork.h"
#include "LogCapture.h"
#include "Mp.h"
#include "MpBase.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "TempHome.h"
#include "UserClass.h"
#include "WaitFor.h"

class LobbyControlFixture : public ::testing::Test {
protected:
    // One lobby server for the suite. Rated rooms ask a web service that is not there, so a Competitive login
    // is refused with the server's text while Private rooms log in.
    static void SetUpTestSuite() {
        s_home = new TempHome();
        s_dir = s_home->Path() + "/lobby";
        mkdir(s_dir.c_str(), 0700);
        s_port = TestFreePorts();
        s_server = new MpLobbyTestServer();
        s_up = s_server->Start(s_dir, s_port, LobbyTestRefusingRatedRooms());
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
        delete s_home;
        s_home = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_up) << "the lobby server did not start";
        ResetLogForTest();
        ASSERT_TRUE(LobbyTestNetworkSetUp(s_dir, s_port, &gateway_));
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
        ProgramSetupModules(nullptr);
        ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
        // Each answer of the server is waited for briefly: a server that is down fails the login in well under
        // a second instead of three times six.
        NetworkControlThreadSetAnswerWaitMs(250);
        EngMainUpdateCurrentTime();
        game_ = new Game("Test");
        ASSERT_EQ(1, game_->GetUser()->CreateNewUser("Ann", "GB", 0));
        game_port_ = (EngUInt16)TestFreePorts();
        game_->GetUserOptions()->mp_options.port = game_port_;
        game_->GetUserOptions()->mp_options.server_ip[0] = 0;
    }
    void TearDown() override {
        delete game_;
        game_ = nullptr;
        LobbyTestNetworkTearDown();
        NetworkControlThreadSetAnswerWaitMs(0);
        PrefFolderSetup("", 0, nullptr, 1);
    }

    NetworkControl* Nc() { return game_->GetNetworkControl(); }
    // One frame: 20 ms of frame time unless told, the game's network tick first as in every frame.
    char Frame(double seconds = 0.02) {
        FakeClock::Advance(seconds);
        EngMainUpdateCurrentTime();
        frames_++;
        return game_->MpTick();
    }
    // Frames until cond holds; the lobby thread works in real time, so each frame also lets a little pass.
    bool FramesUntil(const std::function<bool()>& cond, double seconds = 10.0) {
        return WaitFor([&] {
            if (cond()) return true;
            Frame();
            usleep(2000);
            return cond();
        }, seconds);
    }
    static int ThreadState(NetworkControl* nc) {
        return nc && nc->GetThread() ? (int)nc->GetThread()->GetState() : -1;
    }
    static int Count(const std::string& text) {
        int n = 0;
        for (const std::string& m : LoggedMessages()) n += m.find(text) != std::string::npos;
        return n;
    }

    static TempHome* s_home;
    static std::string s_dir;
    static int s_port;
    static MpLobbyTestServer* s_server;
    static bool s_up;

    TempHome home_;
    FakeClock clock_;
    FakeGateway gateway_;
    Game* game_ = nullptr;
    EngUInt16 game_port_ = 0;
    int frames_ = 0;
};

inline TempHome* LobbyControlFixture::s_home = nullptr;
inline std::string LobbyControlFixture::s_dir;
inline int LobbyControlFixture::s_port = 0;
inline MpLobbyTestServer* LobbyControlFixture::s_server = nullptr;
inline bool LobbyControlFixture::s_up = false;
