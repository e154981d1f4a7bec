// LobbyProgramFixture.h: the real game program (in full screen unless a test asks for a window) with a signed-in
// player, our lobby server on loopback and the test network (a fake router for the port mapping), driven through
// the window's input to the lobby screen.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngMain.h"
#include "EngSettings.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "FakeGateway.h"
#include "FreePorts.h"
#include "Game.h"
#include "LobbyTestNetwork.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "MpGameScreens.h"
#include "MpLobbyDriver.h"
#include "MpSelectControl.h"
#include "NetworkCC.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"
#include "Program.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserOptions.h"

class LobbyProgramFixture : public TableFixture {
protected:
    LobbyProgramFixture() {
        sit_down_ = false;
        windowed_ = false;
        // The lobby server and the login's thread run in real time.
        frame_pause_ms_ = 2;
    }
    void SetUp() override {
        ClockTicksWithEachReading(true);
        TableFixture::SetUp();
        ClockTicksWithEachReading(false);
        if (HasFatalFailure()) return;
        dir_ = std::string(getenv("HOME")) + "/lobby-program";
        mkdir(dir_.c_str(), 0700);
        lobby_port_ = TestFreePorts();
        ASSERT_TRUE(server_.Start(dir_, lobby_port_, LobbyTestRefusingRatedRooms()));
        ASSERT_TRUE(LobbyTestNetworkSetUp(dir_, lobby_port_, &gateway_));
        NetworkControlThreadSetAnswerWaitMs(500);
        SignInAccount("Tabler");
        if (HasFatalFailure()) return;
        TheGame()->GetUserOptions()->mp_options.port = (EngUInt16)TestFreePorts();
    }
    void TearDown() override {
        TableFixture::TearDown();
        LobbyTestNetworkTearDown();
        NetworkControlThreadSetAnswerWaitMs(0);
        if (silent_ >= 0) close(silent_);
        EngSettingsLoad(nullptr);
    }
    // A device daemon that takes the router's question and never answers.
    void PointThePortMappingAtASilentRouter() {
        const std::string path = dir_ + "/silent.sock";
        silent_ = ListenAsSilentGateway(path);
        ASSERT_GE(silent_, 0);
        UPnPSetDiscoveryPlaces(path.c_str(), "127.0.0.1");
    }
    // Network Game, Private and the room's name typed: the lobby screen.
    void EnterPrivateLobby(const char* room) {
        PressGui("Main", "MpGame");
        ASSERT_EQ(MP_SELECT_SCREEN_ID, Screen()) << PopupText();
        ClickMiddle(TheGame()->GetScreens()->GetMpGameScreens()->GetMpSelectCC()->GetButtons()->private_room);
        ASSERT_TRUE(Gui()->PopupIsOn());
        for (const char* c = room; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
        PressKey(ENG_KEY_RETURN);
        Frames(1);
        ASSERT_EQ(MP_NETWORK_SCREEN_ID, Screen());
    }
    NetworkControl* Nc() { return TheGame()->GetNetworkControl(); }

    std::string dir_;
    int lobby_port_ = 0;
    MpLobbyTestServer server_;
    FakeGateway gateway_;
    int silent_ = -1;
};
