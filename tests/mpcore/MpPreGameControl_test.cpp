// The network game control end to end in one process: real enet connections on loopback, every seat's control
// ticked on the injected clock; the first exchange, details, settings, server variables, Start, late start, and
// leaving with host change and take-over.
#include <gtest/gtest.h>

#include <cstring>

#include "LogCapture.h"
#include "MpTable.h"

std::atomic<double> MpTable::s_now{0};

namespace {

TEST(MpPreGameControlTest, SeatsAgreeOnDetailsSettingsAndVariablesAndStartTogether) {
    for (int seats : {2, 3, 4}) {
        MpTable table(seats);
        ASSERT_TRUE(table.ready) << seats;
        ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); })) << seats;
        for (auto& s : table.seat) {
            EXPECT_EQ(s->control.GetNumPlayers(), seats);
            EXPECT_STREQ(s->control.GetStatusText(), "Press the \"Start\" button to play.");
            for (int k = 0; k < seats; k++) {
                const MpPgPlayerDetails* d = s->control.GetPlayerDetails((char)k);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->status, MPPG_STATUS_READY);
                EXPECT_EQ(std::string(d->name), "P" + std::to_string(k));
                EXPECT_EQ(d->pid, 1001u + k);
                EXPECT_EQ(d->user_id, 100 + k);
                // The host fills the rating from the lobby's level.
                EXPECT_EQ(d->rating, 1000 + k);
            }
            EXPECT_STREQ(s->vars.host_name, "P0");
        }
        for (auto& s : table.seat) s->PressStart();
        ASSERT_TRUE(table.RunUntil([&] { return table.AllStarted(); })) << seats;
        for (auto& s : table.seat) EXPECT_EQ(s->control.GetStartState(), MPPG_START_STARTED);
        // Every machine sees the same seats.
        for (auto& s : table.seat) {
            nlohmann::json a = s->Seats(), b = table.seat[0]->Seats();
            for (auto* j : {&a, &b}) {
                for (auto& e : *j) e.erase("avatar");
            }
            EXPECT_EQ(a, b);
        }
        // The host's "started" lines reached every player's chat.
        for (auto& s : table.seat) EXPECT_EQ(s->chat.size(), (size_t)seats) << seats;
    }
}

TEST(MpPreGameControlTest, DifferingSettingsKeepStartDisabledEverywhere) {
    MpTable table(3, MPPG_GAME_PRIVATE, [](int s, MpTestSeat* seat) { seat->settings_byte = s == 2 ? 7 : 0; });
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] {
        for (auto& s : table.seat) {
            if (strcmp(s->control.GetStatusText(), "Please agree on the game settings.") != 0) return false;
        }
        return true;
    }));
    for (auto& s : table.seat) EXPECT_FALSE(s->control.IsStartEnabled());
}

TEST(MpPreGameControlTest, StartWithoutEveryPressDoesNotStart) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    table.seat[0]->PressStart();
    table.seat[1]->PressStart();
    table.RunUntil([] { return false; }, 200);
    for (auto& s : table.seat) EXPECT_FALSE(s->started);
    EXPECT_STREQ(table.seat[0]->control.GetStatusText(), "Waiting for other players to start...");
    EXPECT_STREQ(table.seat[2]->control.GetStatusText(), "Press the \"Start\" button to play.");
}

// The host's game callback as the table glue has it: control ids go back to the control, NOT_IN_GAME counted.
struct HostInPlay {
    MpPreGameControl* control;
    int not_in_game = 0;
    static char Message(char for_server, MpPgMessageType, const MpPgMessageInfo* info, void* ctx) {
        HostInPlay* h = (HostInPlay*)ctx;
        if (info->id == MPPG_NOT_IN_GAME) h->not_in_game++;
        if (info->id < MPPG_FIRST_CONTROL_ID) return 1;
        return h->control->ProcessIncomingMessageWhilePlaying(for_server, info->player, info->id, info->data, info->length);
    }
};

TEST(MpPreGameControlTest, LateStarterAnswersNotInGameAndLearnsTheHostIsPlaying) {
    MpTable table(2);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    HostInPlay host{&table.seat[0]->control};
    MpPgTestAccess::ForceInGame(host.control, &HostInPlay::Message, &host);
    table.seat[0]->started = true;
    const EngUInt8 byte = 1;
    EXPECT_TRUE(host.control->MessagesSendMessageFromServerToPlayer(1, 5, &byte, 1));
    table.RunUntil([] { return false; }, 20);
    // Exactly one NOT_IN_GAME for the one game message; the player learns the host pressed Start and still waits.
    EXPECT_EQ(host.not_in_game, 1);
    EXPECT_EQ(MpPgTestAccess::StartPressed(&table.seat[1]->control, 0), 1);
    EXPECT_EQ(table.seat[1]->control.GetStartState(), MPPG_START_IDLE);
    EXPECT_FALSE(table.seat[1]->started);
}

TEST(MpPreGameControlTest, HostLeavingMovesTheHostAndTheGameTakesTheSeatOver) {
    MpTable table(3);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    // The host's player leaves from the pre-game: its PLAYER_LEFT_C reaches every player.
    table.seat[0]->control.LocalPlayerLeft(MPPG_LEFT_FROM_PRE_GAME);
    table.Vanish(0);
    ASSERT_TRUE(table.RunUntil([&] {
        return table.seat[1]->control.IsHost() && !table.seat[2]->control.IsLocalDisconnected() &&
               table.seat[2]->control.GetHostPlayer() == 1 && table.seat[1]->take_overs && table.seat[2]->take_overs;
    }));
    for (int s : {1, 2}) {
        EXPECT_TRUE(table.seat[s]->control.HasPlayerLeft(0)) << s;
        EXPECT_EQ(table.seat[s]->take_overs, 1) << s;
    }
    EXPECT_FALSE(table.seat[2]->control.IsHost());
}

// Back at the pre-game screen after a game, the reset for the next one is logged under the control's name and the
// function's own name while the control's information log is on.
TEST(MpPreGameControlTest, ResetForTheNextGameIsLoggedUnderTheFunctionsName) {
    MpTable table(2);
    ASSERT_TRUE(table.ready);
    MpPreGameControl& control = table.seat[0]->control;
    control.SetDebugLevels(0, 0, 0, 0);
    ResetLogForTest();
    control.ResetForRestartingAfterGameEnd();
    EXPECT_FALSE(LogContains("ResetForRestartingAfterGameEnd"));
    control.SetDebugLevels(1, 0, 0, 0);
    control.ResetForRestartingAfterGameEnd();
    EXPECT_TRUE(LogContains("P0: MpPreGameControl::ResetForRestartingAfterGameEnd > ."));
}

}  // namespace
