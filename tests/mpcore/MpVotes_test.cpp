// Votes, leaving and sleep notices in a running game: every seat's control over real enet connections on loopback,
// ticked on the injected clock; answers go in through the chat as a player types them.
#include <gtest/gtest.h>

#include <cstring>

#include "EngMemory.h"
#include "LogCapture.h"
#include "MpTable.h"

namespace {

// Each case plays on a fresh table of four, so no vote or chat line carries over. The asker counts
// as a yes: with one more Y there are 2 of 4, exactly half and not enough; with two more there are
// 3 of 4 and the game ends.
TEST(MpVotesTest, EndVoteNeedsMoreThanHalfOfThePresentSeats) {
    struct Case {
        const char* what;
        int asker;
        // Seat and typed text, sent in this order; the cases mix upper and lower case because both
        // must count.
        std::vector<std::pair<int, const char*>> answers;
        bool ends;
    } cases[] = {
        {"the asker and one more of four", 2, {{3, "Y"}}, false},
        {"the asker and two more of four", 2, {{3, "y"}, {1, "Y"}}, true},
        {"a refusal does not count as yes", 2, {{3, "N"}, {1, "Y"}}, false},
        {"three refusals, one yes", 0, {{1, "n"}, {2, "N"}, {3, "N"}}, false},
    };
    for (const Case& c : cases) {
        MpTable table(4);
        ASSERT_TRUE(table.StartAll());
        ASSERT_TRUE(table.seat[c.asker]->control.LocalPlayerRequestingGameEnd(0, 0)) << c.what;
        // Answers may only go in once every machine knows of the vote and holds the asker's own
        // entry, so this waits up to 200 frames (10 s of injected time).
        ASSERT_TRUE(table.RunUntil([&] {
            for (auto& s : table.seat) {
                if (!s->control.IsEndVoteActive() || s->control.GetEndVote(c.asker) != 2) return false;
            }
            return true;
        }, 200)) << c.what;
        // Picks a machine other than the asker's: seat 1, or seat 0 if seat 1 asks.
        EXPECT_TRUE(MpTable::ChatHas(*table.seat[1 - (c.asker == 1)], "P" + std::to_string(c.asker) + " wants to end the game."))
            << c.what;
        for (const auto& a : c.answers) {
            EXPECT_TRUE(table.seat[a.first]->control.SendChatTextToAllPlayers(0, -1, -1, a.second)) << c.what;
            // The condition never holds, so this simply runs 20 frames (1 s) to let the answer
            // travel before the next one is typed.
            table.RunUntil([] { return false; }, 20);
        }
        // The result is ignored on purpose: in the cases that do not end, the wait runs out after
        // 5 s, still well within the 40 s of the vote. The loop below checks the outcome on every
        // seat.
        table.RunUntil([&] { return table.seat[3]->control.GetGameEndedPlayer() >= 0; }, 100);
        for (size_t s = 0; s < table.seat.size(); s++) {
            EXPECT_EQ(table.seat[s]->control.GetGameEndedPlayer(), c.ends ? c.asker : -1) << c.what << " seat " << s;
            // A Y or N is an answer, never a chat line of its own.
            for (const std::string& line : table.seat[s]->chat) {
                EXPECT_EQ(line.find(":Y"), std::string::npos) << c.what;
                EXPECT_EQ(line.find(":N"), std::string::npos) << c.what;
            }
        }
        if (!c.ends) {
            // Undecided after 40 s: denied on every machine and cleared.
            table.RunUntil([&] { return !table.seat[0]->control.IsEndVoteActive(); }, 1000);
            // The wait above watches seat 0 only; a few more frames let the denial reach the other
            // machines.
            table.RunUntil([] { return false; }, 5);
            for (auto& s : table.seat) {
                EXPECT_FALSE(s->control.IsEndVoteActive()) << c.what;
                EXPECT_TRUE(MpTable::ChatHas(*s, "End game request denied.")) << c.what;
                EXPECT_EQ(s->control.GetGameEndedPlayer(), -1) << c.what;
            }
        }
    }
}

// Unlike the end vote, a majority is not enough here: seats 0, 2 and 3 must all agree before seat
// 1 may go.
TEST(MpVotesTest, LeaveVoteNeedsEveryPresentSeat) {
    MpTable table(4);
    ASSERT_TRUE(table.StartAll());
    table.seat[1]->control.LocalPlayerRequestingToLeaveGame(0, 0);
    table.RunUntil([] { return false; }, 20);
    for (auto& s : table.seat) EXPECT_TRUE(s->control.IsLeaveVoteActive());
    EXPECT_TRUE(MpTable::ChatHas(*table.seat[0], "P1 wants to leave the game."));
    EXPECT_TRUE(MpTable::ChatHas(*table.seat[0], "The game will be able to continue after the player leaves."));
    EXPECT_TRUE(MpTable::ChatHas(*table.seat[0], "Enter  Y  into the chat to agree."));
    // The asker is not prompted to answer its own request.
    EXPECT_FALSE(MpTable::ChatHas(*table.seat[1], "Enter  Y  into the chat to agree."));
    // Two of the three others agree: not enough.
    for (int s : {0, 2}) table.seat[s]->control.SendChatTextToAllPlayers(0, -1, -1, "Y");
    table.RunUntil([] { return false; }, 40);
    for (auto& s : table.seat) {
        EXPECT_FALSE(s->control.HasPlayerLeft(1));
        EXPECT_TRUE(s->control.IsLeaveVoteActive());
    }
    // The last one agrees: seat 1 leaves by agreement everywhere and its machine goes back to the screens.
    table.seat[3]->control.SendChatTextToAllPlayers(0, -1, -1, "Y");
    // Waits on the three remaining seats only, as seat 1 is the one being taken over.
    ASSERT_TRUE(table.RunUntil([&] {
        return table.seat[0]->take_overs && table.seat[2]->take_overs && table.seat[3]->take_overs;
    }, 400));
    for (int s : {0, 2, 3}) {
        EXPECT_TRUE(table.seat[s]->control.HasPlayerLeftFromAgreement(1)) << s;
        EXPECT_FALSE(table.seat[s]->control.IsLeaveVoteActive()) << s;
        // Exactly one take-over: a second would mean the same departure was handled twice.
        EXPECT_EQ(table.seat[s]->take_overs, 1) << s;
    }
    EXPECT_GE(table.seat[1]->control.GetLocalLeftState(), 1);
}

TEST(MpVotesTest, SleepNoticesReachTheOthersAndAWakeWithOthersPresentIsNotSent) {
    MpTable table(3);
    ASSERT_TRUE(table.StartAll());
    table.seat[2]->control.LocalPlayerSuspendedGame(1, 0);
    ASSERT_TRUE(table.RunUntil([&] {
        return table.seat[0]->control.IsPlayerSuspended(2) && table.seat[1]->control.IsPlayerSuspended(2);
    }, 100));
    EXPECT_TRUE(table.seat[1]->control.IsGameSuspended());
    // A repeated notice changes nothing.
    ResetLogForTest();
    // Calls the handler directly with the state seat 2 already has. The log was cleared just
    // before, so the matched line can only come from this call.
    table.seat[2]->control.GameWasSuspended(2, 1, 0, 0);
    EXPECT_TRUE(LogContains("as have already."));
    ResetLogForTest();
    // No frame runs between this call and the log checks, so they see what the call itself did.
    table.seat[2]->control.LocalPlayerSuspendedGame(0, 0);
    EXPECT_TRUE(LogContains("MPPG> Ignoring local player resumed"));
    EXPECT_FALSE(LogContains("MPPG> Sending game was suspended (p:2, s:0)"));
    // The next message from the woken machine clears the flag, and the host tells the others.
    ASSERT_TRUE(table.RunUntil([&] {
        return !table.seat[0]->control.IsPlayerSuspended(2) && !table.seat[1]->control.IsPlayerSuspended(2);
    }, 400));
    EXPECT_FALSE(table.seat[1]->control.IsGameSuspended());
}

TEST(MpVotesTest, EachLeaveReasonHasItsText) {
    const struct {
        MpPgPlayerLeftReason reason;
        const char* text;  // null: none shown
    } cases[] = {
        {MPPG_LEFT_QUIT, nullptr},
        {MPPG_LEFT_AGREEMENT, nullptr},
        {MPPG_LEFT_PROGRAM_QUIT, nullptr},
        {MPPG_LEFT_DID_NOT_PLAY, "The game was quit as you did not play."},
        {MPPG_LEFT_FROM_PRE_GAME, nullptr},
        {MPPG_LEFT_DISCONNECTED, "You got disconnected from the game."},
        {MPPG_LEFT_LOST_HOST, "You got disconnected from the host."},
        {MPPG_LEFT_SETUP_ERROR, "An error occurred setting up the game."},
        {(MpPgPlayerLeftReason)29, "An unknown error [29] occurred."},
    };
    for (const auto& c : cases) {
        // The caller owns the returned text and frees it below; the null results pass through
        // EngFree too.
        char* text = MpPgLeftReasonText(c.reason);
        if (c.text) {
            ASSERT_NE(text, nullptr) << (int)c.reason;
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr) << (int)c.reason;
        }
        EngFree(text, 0, nullptr);
    }
}

}  // namespace
