// MpLobbyFixture.h: the network screens' fixture with our lobby server started on loopback, the test network (the
// fake gateway, the lobby's settings) and a netbot started as a second lobby user.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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
        char here[4096], exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n <= 0 || !getcwd(here, sizeof(here))) return nullptr;
        exe[n] = 0;
        *strrchr(exe, '/') = 0;
        if (chdir(exe) != 0) return nullptr;
        std::vector<std::string> args = {"--lobby", std::to_string(lobby_port_), "--port",
                                         std::to_string(TestFreePorts()), "--seats", "2", "--timeout", "40",
                                         "--name", "Bot", "--user-id", "222"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::unique_ptr<Netbot> bot(new Netbot(home_.Path(), 1, args));
        if (chdir(here) != 0) return nullptr;
        return bot;
    }

    std::string dir_;
    int lobby_port_ = 0;
    MpLobbyTestServer server_;
    FakeGateway gateway_;
};
