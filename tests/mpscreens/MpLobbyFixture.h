// MpLobbyFixture.h: the network screens' fixture with our lobby server started on loopback, the test network (the
// fake gateway, the lobby's settings) and a netbot started as a second lobby user.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "FreePorts.h"
#include "LobbyTestNetwork.h"
#include "MpScreenFixture.h"
#include "NetworkControlThread.h"

class MpLobbyFixture : public MpScreenFixture {
protected:
    void SetUp() override {
        MpScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        dir_ = home_.Path() + "/lobby";
        mkdir(dir_.c_str(), 0700);
        lobby_port_ = TestFreePorts();
        ASSERT_TRUE(server_.Start(dir_, lobby_port_, LobbyTestRefusingRatedRooms()));
        ASSERT_TRUE(LobbyTestNetworkSetUp(dir_, lobby_port_, &gateway_));
        NetworkControlThreadSetAnswerWaitMs(500);
        game_->GetUserOptions()->mp_options.port = (EngUInt16)TestFreePorts();
    }
    void BeforeCloseDown() override {
        game_->MpRemove();
        LobbyTestNetworkTearDown();
        NetworkControlThreadSetAnswerWaitMs(0);
        MpScreenFixture::BeforeCloseDown();
    }
    // A netbot "Bot" (user id 222) meeting this player in the lobby, started beside the test program.
    std::unique_ptr<Netbot> StartLobbyBot(const std::vector<std::string>& extra) {
        return LobbyTestStartBot(home_.Path(), lobby_port_, extra);
    }

    std::string dir_;
    int lobby_port_ = 0;
    MpLobbyTestServer server_;
    FakeGateway gateway_;
};
