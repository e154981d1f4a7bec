// The game's lobby client gets the players list of rooms of every size from our real lobby server: the room's
// guests are many connections of one scripted host, and the client is the one the lobby thread runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FreePorts.h"
#include "HttpTestServer.h"
#include "LobbyCrowd.h"
#include "LogCapture.h"
#include "MpBase.h"
#include "MpLobbyDriver.h"
#include "TempHome.h"

namespace {

class MpLobbyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        ASSERT_TRUE(MpBaseHasBeenInitialised() || MpBaseInit(0));
        m_dir = MakeTempDir("lobbylist");
        m_lobby_port = TestFreePorts();
        MpLobbyTestSetAddresses("127.0.0.1", "", "");
        ASSERT_TRUE(MpLobbyTestLoadSettings(m_dir, m_lobby_port, "127.0.0.1", UnusedLoopbackUrl("")));
        ASSERT_TRUE(m_server.Start(m_dir, m_lobby_port,
                                   R"({"max_sessions_per_address": 600, "max_logins_per_address_per_minute": 1000})"));
    }
    void TearDown() override {
        m_server.Process().Stop();
        RemoveTree(m_dir);
    }

    TempHome m_home;
    std::string m_dir;
    int m_lobby_port = 0;
    MpLobbyTestServer m_server;
};

// Rooms of 1, 4, 5, 50 and 500: the client logs in to each and has its list (the first hundred, itself among
// them) without "No response from server".
TEST_F(MpLobbyListTest, TheListComesInRoomsOfEverySize) {
    for (int size : {1, 4, 5, 50, 500}) {
        const std::string room = "Room" + std::to_string(size);
        LobbyCrowd crowd(m_lobby_port, size - 1, room, 1000 * size);
        ASSERT_TRUE(crowd.LogIn()) << size << ": " << crowd.Accepted() << " logged in\n" << m_server.Process().Output();
        LobbyCrowdPump pump;
        pump.Add(&crowd);
        MpLobbyDriverOptions o;
        o.name = "Ann";
        o.user_id = 101;
        o.room = room;
        o.port = (EngUInt16)TestFreePorts();
        o.answer_wait_ms = 3000;
        MpLobbyDriver ann(o);
        ann.Start();
        ASSERT_TRUE(MpLobbyDriver::WaitUntil([&] { return ann.LoginResult() >= 0; }, 10)) << size;
        ASSERT_EQ(ann.LoginResult(), 1) << size;
        const size_t kept = (size_t)std::min(size, 100);
        std::vector<MpSystemPlayerList> list;
        EXPECT_TRUE(MpLobbyDriver::WaitUntil([&] {
            ann.Client()->CopyPlayersList(&list);
            return list.size() == kept;
        }, 10)) << size << " players: " << list.size() << " listed\n"
                << m_server.Process().Output();
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const MpSystemPlayerList& p) { return p.is_ourselves; }), 1)
            << size;
        std::string error;
        ann.Run([&](MpSystem* s) { error = s->GetLastErrorText(); });
        EXPECT_EQ(error, "") << size;
    }
}

}  // namespace
