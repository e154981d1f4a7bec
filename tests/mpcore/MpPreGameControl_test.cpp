// The network game control end to end in one process: real enet connections on loopback, every seat's control
// ticked on the injected clock; the first exchange, details, settings, server variables, Start, late start, and
// leaving with host change and take-over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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

// The last press reaches a player's machine just before the host's start, and the player's own check (every half
// second) has not come round since: the start is taken there as well, not refused while the host plays alone.
TEST(MpPreGameControlTest, APlayerTakesTheStartThatCameBeforeItsOwnCheck) {
    ResetLogForTest();
    MpTable table(2);
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); }));
    MpPreGameControl& player = table.seat[1]->control;
    table.seat[0]->PressStart();
    ASSERT_TRUE(table.RunUntil([&] { return MpPgTestAccess::StartPressed(&player, 0) == 1; }));
    table.seat[1]->PressStart();
    // Only the host checks; the player's machine reads its messages and nothing more.
    for (int frame = 0; frame < 400 && player.GetStartState() == MPPG_START_IDLE; frame++) {
        MpTable::s_now = MpTable::s_now + 0.05;
        EngMainUpdateCurrentTime();
        table.seat[0]->Tick();
        player.TickExternal();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(MPPG_START_NOW, player.GetStartState());
    ASSERT_TRUE(table.RunUntil([&] { return table.AllStarted(); }));
    for (const std::string& line : LoggedMessages()) EXPECT_EQ(line.find("Got start game but state is"), std::string::npos);
}

// The hand-over to Start with every seat's tick as a machine runs it. Each frame is 0.05 s of the test clock and a
// moment of the wall's, for the loopback's datagrams to arrive between frames.
struct StartTimeline {
    double host_has_details = 0;      // the host holds every seat's details
    std::vector<double> has_variables;  // when each seat holds the host's variables
    double host_waits_for_pictures = 0;  // the host's line last said it waits for the players' pictures
    double host_checks_resume = 0;       // the host's line moved on to the resume check
    double ready = 0;                    // Start is offered everywhere
};

// host_late: frames by which the host's first tick (and so each of its half-second checks) comes after the players'.
StartTimeline RunToStart(MpTable& table, int host_late) {
    StartTimeline t;
    const size_t seats = table.seat.size();
    t.has_variables.assign(seats, 0);
    const double t0 = MpTable::s_now;
    for (int frame = 0; frame < 1000 && !table.AllReadyToStart(); frame++) {
        MpTable::s_now = MpTable::s_now + 0.05;
        EngMainUpdateCurrentTime();
        for (size_t s = frame < host_late ? 1 : 0; s < seats; s++) table.seat[s]->Tick();
        const double now = MpTable::s_now - t0;
        MpPreGameControl& host = table.seat[0]->control;
        if (!t.host_has_details && host.HaveAllDetails()) t.host_has_details = now;
        for (size_t s = 0; s < seats; s++) {
            if (!t.has_variables[s] && table.seat[s]->control.HaveServerVars()) t.has_variables[s] = now;
        }
        const bool waiting = !strcmp(host.GetStatusText(), "Waiting for players to get avatars...");
        if (waiting) t.host_waits_for_pictures = now;
        if (!t.host_checks_resume && t.host_waits_for_pictures && !waiting) t.host_checks_resume = now;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (table.AllReadyToStart()) t.ready = MpTable::s_now - t0;
    return t;
}

// The test clock's time (from the table's start) at which the host's log says the last player reported all its
// pictures; 0 when it did not.
double LastPicturesReport(double t0) {
    double last = 0;
    for (const std::string& line : LoggedMessages()) {
        double at = 0;
        int seat = 0;
        const size_t p = line.find("MPPG ");
        if (p == std::string::npos ||
            sscanf(line.c_str() + p, "MPPG %lf > Server: Client %d GOT_AVATARS: 1.", &at, &seat) != 2) {
            continue;
        }
        if (seat > 0 && at - t0 > last) last = at - t0;
    }
    return last;
}

// Between the hand-over and Start nothing waits beyond the checks' half-second and the time-outs of the requests:
// a player's machine asks the host for the variables once it knows the seats, and one that asked before the host
// had every seat's details gets them as soon as it has (instead of asking again 3 s later); the host moves on to
// the resume check at its next check after the last player's report of its pictures, not at its next question
// to the players 2 s on. The host's checks come with the players' or later in the half-second than theirs.
TEST(MpPreGameControlTest, StartIsOfferedWithoutWaitingForAnAnswerAlreadyThere) {
    const double kCheck = 0.5, kFrame = 0.05;
    for (int seats : {2, 4}) {
        for (int host_late : {0, 5}) {
            SCOPED_TRACE(std::to_string(seats) + " seats, the host's checks " + std::to_string(host_late) +
                         " frames late");
            ResetLogForTest();
            MpTable table(seats);
            ASSERT_TRUE(table.ready);
            const double t0 = MpTable::s_now;
            const StartTimeline t = RunToStart(table, host_late);
            ASSERT_GT(t.ready, 0) << "Start was never offered";
            ASSERT_GT(t.host_has_details, 0);
            for (int s = 1; s < seats; s++) {
                ASSERT_GT(t.has_variables[s], 0) << s;
                // The host answers a request at once; one that came too early is answered when the details are in.
                EXPECT_LE(t.has_variables[s], t.host_has_details + kCheck + 4 * kFrame) << s;
            }
            const double report = LastPicturesReport(t0);
            ASSERT_GT(report, 0);
            ASSERT_GT(t.host_checks_resume, 0);
            // The log's time is to a tenth of a second.
            EXPECT_LE(t.host_checks_resume, report + 0.05 + kCheck + 4 * kFrame);
        }
    }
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
