// A network game's chat on every seat of a real game over enet on loopback: typed lines reach every machine,
// Y and N answer a running vote, vote texts skip their sender, and the End / Leave / Quit answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../mpcore/MpTable.h"
#include "Game.h"
#include "MpGameChat.h"

// Runs network games with all seats in one process and checks what each seat's chat shows and
// which votes the host records. ChatTable starts an MpTable, puts an MpGameChat on every seat's
// control and routes incoming messages back into that control through PlayMessage. A test types a
// line or makes a request, calls Settle so that the messages can travel, then counts chat lines or
// reads the control of seat 0, the host. The static s_now is defined here because the table's
// header only declares it.
std::atomic<double> MpTable::s_now{0};

namespace {

// If StartAll fails, the constructor returns early with ready false and chats empty, so a test
// must assert ready before it indexes chats.
struct ChatTable {
    explicit ChatTable(int seats) : table(seats) {
        if (!table.StartAll()) return;
        game.reset(new Game("Test"));
        for (auto& s : table.seat) {
            // All chats share one game, but each gets its own seat's control. The same control is
            // the callback context below, so PlayMessage acts for the seat that received the
            // message.
            chats.emplace_back(new MpGameChat(game.get(), nullptr, nullptr, &s->control, s->control.GetLocalPlayerName(), 0));
            s->control.SetupUserMessageCallbacks(PlayMessage, nullptr, &s->control);
        }
        ready = true;
    }
    // The chats were given raw pointers to the game and the controls, so they go first, then the
    // game; the table, a member declared before both, is destroyed last.
    ~ChatTable() {
        chats.clear();
        game.reset();
    }
    // During play the game hands the control's chat messages back to it, as the game's message glue does.
    static char PlayMessage(char for_server, MpPgMessageType, const MpPgMessageInfo* info, void* context) {
        MpPreGameControl* control = (MpPreGameControl*)context;
        if (info->id == MPPG_CHAT_C) return control->ProcessClientIncomingChatMessage(info->data, info->length);
        // A chat message meant for the server is processed only on delivery to the server side;
        // otherwise the && yields 0 and the control is not called.
        if (info->id == MPPG_CHAT_S) {
            return for_server && control->IncomingMessageForServer(nullptr, info->player, info->id, info->data,
                                                                   info->length);
        }
        if (info->id >= MPPG_FIRST_CONTROL_ID) {
            return control->ProcessIncomingMessageWhilePlaying(for_server, info->player, info->id, info->data,
                                                               info->length);
        }
        return 1;
    }
    // Sends a space as a key press before the text. It does not become part of the line, since
    // Count later finds exactly the text passed in.
    void Type(int seat, const std::string& line) {
        MpChat* chat = chats[seat]->GetChat();
        chat->ProcessInput(ENG_INPUT_KEY_DOWN, ' ', 0);
        // The cast keeps bytes above 127 from turning negative where char is signed.
        for (char c : line) chat->ProcessInput(ENG_INPUT_CHAR, (unsigned char)c, 0);
        chat->ProcessInput(ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN, 0);
    }
    // Counts exact, case-sensitive matches of both name and text. System lines are stored with an
    // empty name, so pass "" to find them.
    int Count(int seat, const char* name, const std::string& text) {
        MpChat* chat = chats[seat]->GetChat();
        int n = 0;
        for (int i = 0; i < chat->GetNumLines(); i++) {
            if (std::string(chat->GetChatEntryName(i)) == name && text == chat->GetChatEntryText(i)) n++;
        }
        return n;
    }
    // The condition never holds, so the run lasts to its limit of 30. That also gives lines which
    // must not appear the time to arrive.
    void Settle() { table.RunUntil([] { return false; }, 30); }

    MpTable table;
    std::unique_ptr<Game> game;
    std::vector<std::unique_ptr<MpGameChat>> chats;
    bool ready = false;
};

TEST(MpGameChatTest, TypedLinesReachEveryMachineAndYOrNAnswerOnlyARunningVote) {
    // Four seats, so that the asker and one yes do not yet end the game.
    ChatTable t(4);
    ASSERT_TRUE(t.ready);
    EXPECT_STREQ(t.chats[1]->GetChat()->GetPlayerName(), "P1");

    // The steps share one table, so their order matters: the vote started before "yes" is still
    // running for "y" and "N". A whole word stays plain chat and records no answer, while the
    // single letter counts in either case and is not shown.
    struct Step {
        int seat;
        const char* typed;
        bool vote_before;  // seat 0 starts an end vote before the line is typed
        bool shown;        // the line reaches every machine as chat
        int seat_vote;     // the typing seat's recorded answer afterwards (0 none, 1 no, 2 yes)
    } steps[] = {
        {1, "hello there", false, true, 0},
        {2, "Y", false, true, 0},  // no vote: just a letter
        {2, "yes", true, true, 0},
        {1, "y", false, false, 2},
        {2, "N", false, false, 1},
    };
    for (const Step& s : steps) {
        if (s.vote_before) {
            ASSERT_TRUE(t.table.seat[0]->control.LocalPlayerRequestingGameEnd(0, 0));
            t.Settle();
        }
        t.Type(s.seat, s.typed);
        t.Settle();
        const std::string name = "P" + std::to_string(s.seat);
        for (int seat = 0; seat < 4; seat++) {
            EXPECT_EQ(t.Count(seat, name.c_str(), s.typed), s.shown ? 1 : 0) << s.typed << " on seat " << seat;
        }
        // The answer is read from the host's control, so it has crossed the network. Before the
        // third step no vote runs and there is nothing to compare.
        if (t.table.seat[0]->control.IsEndVoteActive()) {
            EXPECT_EQ(t.table.seat[0]->control.GetEndVote(s.seat), s.seat_vote) << s.typed;
        }
    }
    // The sender's own line is drawn in the local colour.
    MpChat* own = t.chats[1]->GetChat();
    for (int i = 0; i < own->GetNumLines(); i++) {
        // Tests both directions: P1's lines must be marked own, and lines of other seats or with
        // no name must not.
        EXPECT_EQ(own->GetLine(i)->own, std::string(own->GetChatEntryName(i)) == "P1") << i;
    }
}

TEST(MpGameChatTest, VoteTextsSkipTheirSenderAndALeavingHostWarnsTheOthers) {
    struct Case {
        bool end;
        int asker;
        std::vector<std::string> others_see;
    } cases[] = {
        {true, 1, {"P1 wants to end the game.", "Enter  Y  into the chat to agree."}},
        {false, 1, {"P1 wants to leave the game.", "The game will be able to continue after the player leaves."}},
        {false, 0, {"The game will try to continue but may", "not succeed as player leaving is host."}},
    };
    // Each case gets a fresh table, because a vote left running would affect the next request.
    for (const Case& c : cases) {
        ChatTable t(3);
        ASSERT_TRUE(t.ready);
        MpPreGameControl& asker = t.table.seat[c.asker]->control;
        ASSERT_TRUE(c.end ? asker.LocalPlayerRequestingGameEnd(0, 0) : asker.LocalPlayerRequestingToLeaveGame(0, 0));
        t.Settle();
        for (int seat = 0; seat < 3; seat++) {
            for (const std::string& line : c.others_see) {
                // The " wants to " line goes to every seat, the asker included; the advice lines
                // skip the asker. With seat 1 asking for the end, seat 1 shows the first line once
                // and the "Enter  Y" line not at all, while seats 0 and 2 show both.
                const bool everyone = line.find(" wants to ") != std::string::npos;
                // The expected text is cut to what a chat entry can hold, leaving room for the
                // terminating zero.
                EXPECT_EQ(t.Count(seat, "", line.substr(0, MPCHAT_TEXT_SIZE - 1)), seat == c.asker && !everyone ? 0 : 1)
                    << line << " on seat " << seat;
            }
        }
        // A second request of the same kind by the same seat sends nothing more.
        const int before = t.chats[2]->GetChat()->GetNumLines();
        c.end ? asker.LocalPlayerRequestingGameEnd(0, 0) : asker.LocalPlayerRequestingToLeaveGame(0, 0);
        t.Settle();
        EXPECT_EQ(t.chats[2]->GetChat()->GetNumLines(), before);
    }
}

TEST(MpGameChatTest, ARepeatedSystemLineShowsOnceAndUnknownSeatsAreDropped) {
    ChatTable t(2);
    ASSERT_TRUE(t.ready);
    MpGameChat* chat = t.chats[0].get();
    const int before = chat->GetChat()->GetNumLines();
    // Only a direct repeat of the same sender and text is dropped. The fourth step repeats the
    // first but adds a line, because seat 1's line now stands between them. With two seats, 7 and
    // -3 name nobody.
    struct Step {
        int sender;
        const char* text;
        int added;
    } steps[] = {
        {MPPG_SYSTEM_CHAT_SEAT, "The computer will play for P1.", 1},
        {MPPG_SYSTEM_CHAT_SEAT, "The computer will play for P1.", 0},
        {1, "The computer will play for P1.", 1},
        {MPPG_SYSTEM_CHAT_SEAT, "The computer will play for P1.", 1},
        {7, "from nowhere", 0},
        {-3, "from nowhere", 0},
    };
    int expected = before;
    for (const Step& s : steps) {
        chat->ShowLine(s.sender, s.text);
        expected += s.added;
        EXPECT_EQ(chat->GetChat()->GetNumLines(), expected) << s.sender << " " << s.text;
    }
}

TEST(MpGameChatTest, EndLeaveOrQuitAnswersStartTheirRequest) {
    struct Case {
        char result;
        bool end_vote;
        bool leave_vote;
        bool left;
    } cases[] = {
        {1, true, false, false},
        {2, false, true, false},
        {0, false, false, true},
    };
    for (const Case& c : cases) {
        ChatTable t(3);
        ASSERT_TRUE(t.ready);
        // Counts calls of the callback handed to the popup; it must still be 0 at the end, since
        // the refused popup may not keep or run it.
        int called = 0;
        // Without a window the question is refused and nothing starts.
        EXPECT_EQ(t.chats[1]->ShowInGameEndOrQuitGamePopup(nullptr, [](MpPreGameControl*, void* n) { ++*(int*)n; },
                                                           &called),
                  0);
        // The answer is fed in directly, as if the popup had been closed: 1 asks for an end vote,
        // 2 for a leave vote, and 0 makes the seat leave without a vote.
        t.chats[1]->AfterEndOrQuitGameMsgCB(nullptr, c.result);
        t.Settle();
        MpPreGameControl& host = t.table.seat[0]->control;
        EXPECT_EQ(host.IsEndVoteActive() != 0, c.end_vote) << (int)c.result;
        EXPECT_EQ(host.IsLeaveVoteActive() != 0, c.leave_vote) << (int)c.result;
        EXPECT_EQ(host.HasPlayerLeft(1) != 0, c.left) << (int)c.result;
        EXPECT_EQ(called, 0);
    }
}

}  // namespace
