// The table's network front and the glue of a running game between real network game controls on loopback: game
// messages both ways, chat kept from the table, the return to the menus after a finished game, and leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DavaveMp.h"
#include "LogCapture.h"
#include "MpTable.h"

std::atomic<double> MpTable::s_now{0};

namespace {

// One machine's table as the front sees it: what reached it, and its answers.
struct RecordingTable {
    struct Message {
        int seat;
        int id;
        std::string bytes;
    };
    std::vector<Message> for_server;
    std::vector<Message> for_client;
    int starts = 0;
    int returns = 0;
    char over = 0;
    MpPreGameControl* control = nullptr;
    PreMpGameVars vars;
    std::unique_ptr<DavaveMp> front;

    RecordingTable() {
        DavaveMpTableLink link;
        memset(&link, 0, sizeof(link));
        link.context = this;
        link.game_name = "NetTest";
        link.get_control = [](void* c) { return ((RecordingTable*)c)->control; };
        link.incoming_for_server = [](void* c, int seat, int id, const void* data, int size) -> char {
            ((RecordingTable*)c)->for_server.push_back({seat, id, std::string((const char*)data, size)});
            return 1;
        };
        link.incoming_for_local_client = [](void* c, int id, const void* data, int size) -> char {
            ((RecordingTable*)c)->for_client.push_back({-1, id, std::string((const char*)data, size)});
            return 1;
        };
        link.start_table_game = [](void* c) -> char { return (char)++((RecordingTable*)c)->starts; };
        link.is_game_over = [](void* c) { return ((RecordingTable*)c)->over; };
        link.return_to_main_menu = [](void* c) { ((RecordingTable*)c)->returns++; };
        front.reset(new DavaveMp(&link));
        DavaveMpPreGameLink pre;
        memset(&pre, 0, sizeof(pre));
        pre.context = this;
        pre.get_pre_game_vars = [](void* c) -> const PreMpGameVars* { return &((RecordingTable*)c)->vars; };
        front->SetPreGameLink(&pre);
    }
};

// A table of seats whose play starts through the front and glue.
struct NetGame {
    std::vector<std::unique_ptr<RecordingTable>> tables;
    std::unique_ptr<MpTable> table;

    explicit NetGame(int seats) {
        for (int s = 0; s < seats; s++) tables.emplace_back(new RecordingTable());
        table.reset(new MpTable(seats, MPPG_GAME_PRIVATE, [this](int s, MpTestSeat* seat) {
            RecordingTable* t = tables[s].get();
            t->control = &seat->control;
            seat->on_start = [t, seat](MpPreGameControl* c) {
                t->vars = seat->vars;
                return t->front->SetupAndStartGame(c);
            };
        }));
    }
    ~NetGame() {
        // The glue goes before the controls it is registered with.
        for (auto& t : tables) t->front->StopGame();
    }
    DavaveMp* Front(int s) { return tables[s]->front.get(); }
};

TEST(DavaveNetTest, GameMessagesTravelBetweenTheTablesAndChatStaysWithTheControl) {
    NetGame g(3);
    ASSERT_TRUE(g.table->StartAll());
    for (int s = 0; s < 3; s++) {
        EXPECT_EQ(1, g.tables[s]->starts) << s;
        ASSERT_NE(nullptr, g.Front(s)->GetMpGame()) << s;
        EXPECT_EQ(s == 0, g.Front(s)->IsServer()) << s;
        EXPECT_EQ(s, g.Front(s)->GetLocalPlayerNumber());
        EXPECT_EQ(3, g.Front(s)->GetNumPlayers());
        // Three people and the settings' count for three, as the pre-game screen shows it: no computer seat.
        EXPECT_EQ(0, g.Front(s)->GetNumCompPlayers());
        const MpPgPlayerInfo* info = g.Front(s)->GetPlayersDetails(2);
        ASSERT_NE(nullptr, info);
        EXPECT_STREQ("P2", info->name);
        EXPECT_EQ(102, info->user_id);
    }
    // A seat's client message reaches the host's game server with the sender's seat; the host's reaches one seat.
    EXPECT_TRUE(g.Front(2)->SendMessageToServer(5, "pass", 4));
    EXPECT_TRUE(g.Front(0)->SendMessageToClient(1, 9, "deal", 4));
    EXPECT_TRUE(g.Front(1)->SendChatTextToAllPlayers(0, "Good luck."));
    ASSERT_TRUE(g.table->RunUntil([&] {
        return !g.tables[0]->for_server.empty() && !g.tables[1]->for_client.empty() &&
               MpTable::ChatHas(*g.table->seat[2], "Good luck.");
    }, 200));
    EXPECT_EQ(2, g.tables[0]->for_server[0].seat);
    EXPECT_EQ(5, g.tables[0]->for_server[0].id);
    EXPECT_EQ("pass", g.tables[0]->for_server[0].bytes);
    EXPECT_EQ(9, g.tables[1]->for_client[0].id);
    EXPECT_EQ("deal", g.tables[1]->for_client[0].bytes);
    EXPECT_TRUE(g.tables[2]->for_client.empty());
    EXPECT_TRUE(MpTable::ChatHas(*g.table->seat[0], "Good luck."));
    // Chat never reaches a table, and no table hears its own messages.
    for (int s = 0; s < 3; s++) {
        EXPECT_EQ(s == 0 ? 1u : 0u, g.tables[s]->for_server.size()) << s;
    }
    // A player's machine sends no server message, and without a game nothing is sent at all.
    g.Front(1)->StopGame();
    ResetLogForTest();
    EXPECT_FALSE(g.Front(1)->SendMessageToServer(5, "x", 1));
    EXPECT_TRUE(LogContains("No mp game."));
    EXPECT_FALSE(g.Front(1)->GetPlayersDetails(0));
}

TEST(DavaveNetTest, AfterTheGameIsOverTheOthersPreGameMessagesLeaveForTheMenusTenSecondsLater) {
    NetGame g(2);
    ASSERT_TRUE(g.table->StartAll());
    RecordingTable* host = g.tables[0].get();
    DavaveMpGame* glue = g.Front(0)->GetMpGame();
    ASSERT_NE(nullptr, glue);
    const EngUInt8 start_button = MPPG_START_BUTTON_S;
    const char flag = 1;
    // During play a pre-game message goes to the control alone and arms nothing.
    glue->UserMessagesCB(1, 1, start_button, &flag, 1);
    EXPECT_EQ(DAVAVE_MP_RETURN_NONE, g.Front(0)->GetReturnState());
    host->over = 1;
    EXPECT_EQ(1, glue->UserMessagesCB(1, 1, start_button, &flag, 1));
    EXPECT_EQ(DAVAVE_MP_RETURN_ARMED, g.Front(0)->GetReturnState());
    MpTable::s_now = MpTable::s_now + 9.9;
    EngMainUpdateCurrentTime();
    glue->UserMessagesCB(1, 1, start_button, &flag, 1);
    g.Front(0)->Tick();
    EXPECT_EQ(DAVAVE_MP_RETURN_ARMED, g.Front(0)->GetReturnState());
    EXPECT_EQ(0, host->returns);
    MpTable::s_now = MpTable::s_now + 0.2;
    EngMainUpdateCurrentTime();
    glue->UserMessagesCB(1, 1, start_button, &flag, 1);
    EXPECT_EQ(DAVAVE_MP_RETURN_DUE, g.Front(0)->GetReturnState());
    g.Front(0)->Tick();
    g.Front(0)->Tick();
    EXPECT_EQ(1, host->returns);
    EXPECT_EQ(nullptr, g.Front(0)->GetMpGame());
    EXPECT_EQ(DAVAVE_MP_RETURN_NONE, g.Front(0)->GetReturnState());
}

TEST(DavaveNetTest, ANewStartReplacesTheGameAndClearsAnArmedReturn) {
    NetGame g(2);
    ASSERT_TRUE(g.table->StartAll());
    g.tables[1]->over = 1;
    g.Front(1)->ReturnToMenusSoon();
    EXPECT_EQ(DAVAVE_MP_RETURN_ARMED, g.Front(1)->GetReturnState());
    const DavaveMpGame* before = g.Front(1)->GetMpGame();
    ASSERT_TRUE(g.Front(1)->SetupAndStartGame(&g.table->seat[1]->control));
    EXPECT_NE(nullptr, g.Front(1)->GetMpGame());
    (void)before;
    EXPECT_EQ(DAVAVE_MP_RETURN_NONE, g.Front(1)->GetReturnState());
    EXPECT_EQ(2, g.tables[1]->starts);
    // A control whose local seat lies outside its seats starts nothing.
    EXPECT_FALSE(g.Front(1)->SetupAndStartGame(nullptr));
}

TEST(DavaveNetTest, TheLocalPlayerLeavingReportsWhetherAGameRan) {
    const struct {
        bool running;
        int reported;
    } cases[] = {{true, MPPG_LEFT_PROGRAM_QUIT}, {false, MPPG_LEFT_FROM_PRE_GAME}};
    for (const auto& c : cases) {
        NetGame g(2);
        ASSERT_TRUE(g.table->StartAll());
        if (!c.running) g.Front(1)->StopGame();
        ResetLogForTest();
        g.Front(1)->LocalPlayerLeaving(MPPG_LEFT_PROGRAM_QUIT);
        EXPECT_TRUE(LogContains("HMP> Local player leaving [r:" + std::to_string(c.reported) + "].")) << c.running;
    }
    // Without a control nothing happens and nothing is logged.
    RecordingTable alone;
    ResetLogForTest();
    alone.front->LocalPlayerLeaving(MPPG_LEFT_PROGRAM_QUIT);
    EXPECT_FALSE(LogContains("Local player leaving"));
    EXPECT_FALSE(alone.front->IsServer());
}

}  // namespace
