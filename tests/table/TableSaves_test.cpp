// The saved game at the real table: a game against the computer left while passing or during a trick, through the
// menu key or by ending the program, and resumed as it was without a deal and with its clock, after a restart or
// from the menus; a file that no longer fits is removed and a new game dealt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Cards.h"
#include "Davave.h"
#include "EngFile.h"
#include "Game.h"
#include "GameServer.h"
#include "LogCapture.h"
#include "MWinButton.h"
#include "Passing.h"
#include "Playing.h"
#include "SavedGame.h"
#include "TableFixture.h"

namespace {

enum {
    KEY_ESCAPE = 27,
    // Where a stored group keeps its counts (maximum, number) and its cards; where a stored card
    // keeps its suit, rank, deck and face, and its number with the hidden, chosen and turning flags.
    kGroupCounts = 92,
    kGroupCards = 228,
    kCardIdentity = 24,
    kCardFlags = 152
};

typedef std::vector<EngUInt8> Bytes;

// Everything a saved game holds, in its stored forms.
struct Snapshot {
    Bytes state, vars, groups;
    int hands_played;
};

enum Moment {
    DEAL_DUE,           // the hand is in the deck, its deal about to begin
    PASS_CHOOSING,      // the person has not chosen a card to pass yet
    PASS_ONE_CHOSEN,    // the person has chosen one card
    PASS_RECEIVED,      // the passed cards have come round, the person's wait for a click ("Click to continue")
    TRICK_COMPUTER,     // a trick begun, a computer seat to play
    TRICK_PERSON,       // a trick begun, the person to play
    TRICK_CARD_MOVING   // a trick begun, a card on its way to it
};

enum Leave {
    ESCAPE_RESTART,    // left through the menu key, the program ended and started again
    END_AT_TABLE,      // the program ended at the table and started again
    ESCAPE_CONTINUE    // left through the menu key and taken up again from the menus
};

struct LeaveCase {
    const char* what;
    int players;
    Moment moment;
    Leave how;
};

class TableSavesTest : public TableFixture {
protected:
    // Plays a new game to the moment, leaves it as the case says, takes it up again and checks it is the same game
    // going on.
    void LeaveAndResume(const LeaveCase& c);

    int Local() { return Table()->GetLocalPlayer(); }
    bool Idle() { return !TheGame()->GetCards()->AnimIsOn(); }

    Snapshot Take() {
        Snapshot s;
        s.hands_played = Table()->GetGameServer()->GetVars()->hands_played;
        s.state.resize(SAVED_GAME_STATE_BYTES);
        DavaveTableStateToBytes(Table()->GetTableState(), s.state.data());
        s.vars.resize(GS_VARS_BYTES);
        GameServerVarsToBytes(Table()->GetGameServer()->GetVars(), s.vars.data());
        s.groups.resize((size_t)SAVED_GAME_NUM_GROUPS * CARD_GROUP_BYTES);
        for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
            DavaveCardGroupsGet(Table()->GetCardGroups(), i)->WriteBytes(s.groups.data() + (size_t)i * CARD_GROUP_BYTES);
        }
        return s;
    }

    // The person passes the hand's first cards and plays the first card the rules allow; the computer seats pass
    // and play on their own.
    void PlayForThePerson() {
        if (!Idle()) return;
        if (Table()->GetClientState() == TABLE_CLIENT_PASSING) {
            const PassingState* pass = &Table()->GetTableState()->passing;
            int x = 0, y = 0;
            if (pass->phase == PASS_PHASE_CHOOSING &&
                Table()->GetPlayerGroups(Local())->pass.GetNumCards() < Table()->GetVars()->cards_to_pass) {
                if (CardOnScreen(&Table()->GetPlayerGroups(Local())->hand, 0, &x, &y)) Click(x, y);
            } else if (pass->phase == PASS_PHASE_PASSING) {
                if (OnScreen(0, 4, 0, &x, &y)) Click(x, y);
            }
            return;
        }
        const PlayingState* p = &Table()->GetTableState()->playing;
        if (Table()->GetClientState() != TABLE_CLIENT_PLAYING || p->state != PLAY_STATE_DOING_ROUND ||
            p->cur_player != Local() || p->round_state != PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
            return;
        }
        CardGroup* hand = &Table()->GetPlayerGroups(Local())->hand;
        for (int i = 0; i < hand->GetNumCards(); i++) {
            if (Table()->GetPlaying()->CanPlayCard(i, 0, Local())) {
                ClickHandCard(i);
                return;
            }
        }
    }

    // The table's copy of the game agrees with the server's (whose turn, the scores, every hand's size once dealt
    // out), and every seat has held as many cards as the others since the deal: what a seat holds, passes, has
    // received and has on the trick makes the hand less the tricks gone.
    void ExpectSeatsAgree() {
        const GameServerVars* v = Table()->GetGameServer()->GetVars();
        const GameServerVars* mine = Table()->GetVars();
        const int round = Table()->GetTableState()->playing.round;
        // The records are packed: their fields are compared by value.
        EXPECT_EQ(+v->hands_played, +mine->hands_played);
        for (int s = 0; s < v->num_players; s++) {
            SCOPED_TRACE(s);
            DavavePlayerCardGroups* g = Table()->GetPlayerGroups(s);
            EXPECT_EQ(+v->players[s].total, +mine->players[s].total);
            if (Table()->GetClientState() < TABLE_CLIENT_PASSING) continue;  // the hand still in the deck
            EXPECT_EQ(+mine->cards_per_hand - round, g->hand.GetNumCards() + g->pass.GetNumCards() +
                                                         g->prec.GetNumCards() + g->play.GetNumCards());
        }
    }

    std::string SavedPath() {
        const char* path = Table()->GetCurrentSavedGameFilename();
        return path ? path : "";
    }

    // Ends the program as the window's close would, and starts it again with the same player.
    // The program ended and started again: the player comes to the main menu and continues the game there.
    void Restart(bool continue_game = true) {
        TearDown();
        sit_down_ = false;
        SetUp();
        sit_down_ = true;
        ASSERT_FALSE(HasFatalFailure());
        if (continue_game) ContinueFromTheMenu();
    }
    // Continue Game takes the game up when the button goes up, before the table's next tick.
    void ContinueFromTheMenu() {
        const MWinButton* b = GuiControl("Main", "ContinueGame");
        ASSERT_NE(nullptr, b);
        EXPECT_TRUE(b->IsEnabled());
        const _Dimension* a = b->GetActualArea();
        MoveMouse(Px(a->x + a->width / 2), Py(a->y + a->height / 2));
        MouseButton(true);
        Frames(1);
        MouseButton(false);
    }
};

void TableSavesTest::LeaveAndResume(const LeaveCase& c) {
    StartGame(c.players, 11);
    ASSERT_TRUE(RunUntil(
        [&] {
            const int state = Table()->GetClientState();
            if (c.moment == DEAL_DUE) {
                return state == TABLE_CLIENT_DEALING &&
                       Table()->GetTableState()->dealing_stage == DAVAVE_DEALING_NOT_STARTED;
            }
            if (c.moment == PASS_RECEIVED) {
                if (ReceivedCardsWaitForClick() && !strcmp(Table()->GetStatusBarText(), "Click to continue")) {
                    return true;
                }
                if (state != TABLE_CLIENT_PASSING || Table()->GetTableState()->passing.phase == PASS_PHASE_CHOOSING) {
                    PlayForThePerson();
                }
                return false;
            }
            if (c.moment == PASS_CHOOSING || c.moment == PASS_ONE_CHOSEN) {
                if (!Idle() || state != TABLE_CLIENT_PASSING ||
                    Table()->GetTableState()->passing.phase != PASS_PHASE_CHOOSING) {
                    return false;
                }
                const int chosen = Table()->GetPlayerGroups(Local())->pass.GetNumCards();
                if (c.moment == PASS_CHOOSING) return chosen == 0;
                if (chosen > 0) return chosen == 1;
                PlayForThePerson();
                return false;
            }
            const PlayingState* p = &Table()->GetTableState()->playing;
            int on_table = 0;
            for (int s = 0; s < Table()->GetVars()->num_players; s++) {
                on_table += Table()->GetPlayerGroups(s)->play.GetNumCards();
            }
            if (state == TABLE_CLIENT_PLAYING && p->state == PLAY_STATE_DOING_ROUND && on_table > 0) {
                if (c.moment == TRICK_CARD_MOVING && !Idle()) return true;
                if (c.moment == TRICK_COMPUTER && Idle() && p->cur_player != Local()) return true;
                if (c.moment == TRICK_PERSON && Idle() && p->cur_player == Local() &&
                    p->round_state == PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
                    return true;
                }
            }
            PlayForThePerson();
            return false;
        },
        600));
    // The game as it was saved: the menu key saves and leaves the table as it is; at the end of the program it is
    // taken once the table has caught up with the server and a lifted card has gone back, as a save does first.
    if (c.how == END_AT_TABLE) {
        Table()->StopAllAnimations();
        Table()->GetPassing()->CancelHoverCardSelect();
    } else {
        PressKey(KEY_ESCAPE);
        ASSERT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    }
    const Snapshot before = Take();
    const std::string path = SavedPath();
    // The game's clock, kept in the player's record; it starts once the deal has ended, and has shown a second by
    // the time the passed cards have come round.
    const EngInt32 seconds = *TheGame()->GetGameSecondsInProfile();
    if (c.moment >= PASS_RECEIVED) { EXPECT_GT(seconds, 0); }
    if (c.how == ESCAPE_CONTINUE) {
        ResetLogForTest();
        ContinueFromTheMenu();
    } else {
        Restart();
        ASSERT_FALSE(HasFatalFailure());
    }
    // The saved game was found and resumed, and no hand was dealt for it.
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_TRUE(LogContains("Saved game resumed."));
    EXPECT_FALSE(LogContains("S> SetupForNewHand."));
    ASSERT_TRUE(EngFileExists(path.c_str()));
    EXPECT_EQ((EngUInt32)SAVED_GAME_FILE_BYTES, EngFileGetFileSize(path.c_str(), 0));
    const Snapshot after = Take();
    EXPECT_TRUE(before.state == after.state);
    EXPECT_TRUE(before.vars == after.vars);
    // The clock counts on from where it stood, not from 0:00.
    EXPECT_EQ(seconds, *TheGame()->GetGameSecondsInProfile());
    Frames(1);
    EXPECT_GE(*TheGame()->GetGameSecondsInProfile(), seconds);
    // Every group holds the same cards, face up or down, hidden or chosen, in the same order; where and how they
    // lie follows the window and camera of the program that shows them and is laid out again.
    for (int g = 0; g < SAVED_GAME_NUM_GROUPS; g++) {
        SCOPED_TRACE(g);
        const EngUInt8* b = before.groups.data() + (size_t)g * CARD_GROUP_BYTES;
        const EngUInt8* a = after.groups.data() + (size_t)g * CARD_GROUP_BYTES;
        EXPECT_EQ(0, memcmp(b + kGroupCounts, a + kGroupCounts, 8));
        const int count = DavaveCardGroupsGet(Table()->GetCardGroups(), g)->GetNumCards();
        for (int i = 0; i < count; i++) {
            const EngUInt8* bc = b + kGroupCards + i * CARD_BYTES;
            const EngUInt8* ac = a + kGroupCards + i * CARD_BYTES;
            EXPECT_EQ(0, memcmp(bc + kCardIdentity, ac + kCardIdentity, 11)) << "card " << i;
            EXPECT_EQ(0, memcmp(bc + kCardFlags, ac + kCardFlags, 5)) << "card " << i;
        }
    }
    ExpectSeatsAgree();
    if (c.moment == PASS_RECEIVED) {
        // The table waits for the click as long as the person takes, the server's watchdog asking again and again,
        // and the state the game came back with lets that pass without a fault.
        const size_t errors = LogFileLines("<ERROR>").size();
        Frames(1500, kFrame, 150);
        EXPECT_TRUE(ReceivedCardsWaitForClick());
        EXPECT_STREQ("Click to continue", Table()->GetStatusBarText());
        const std::vector<std::string> now = LogFileLines("<ERROR>");
        EXPECT_EQ(errors, now.size()) << now.back();
    }
    // The resumed game goes on at the table without a new deal: the passed cards go round and the first trick is
    // begun, or a trick under way is finished and taken and the next one begun, every seat holding as many cards
    // as the others.
    const int round = Table()->GetTableState()->playing.round;
    const bool passing = c.moment < TRICK_COMPUTER;
    ASSERT_TRUE(RunUntil(
        [&] {
            const PlayingState* p = &Table()->GetTableState()->playing;
            if (Table()->GetClientState() == TABLE_CLIENT_PLAYING && (passing || p->round > round) &&
                p->state == PLAY_STATE_DOING_ROUND && Idle()) {
                return true;
            }
            PlayForThePerson();
            return false;
        },
        60));
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    ExpectSeatsAgree();
    EXPECT_EQ(before.hands_played, Table()->GetGameServer()->GetVars()->hands_played);
    SaveTableScreen(c.moment >= TRICK_COMPUTER ? "Trick" : "Passing");
    Table()->RemoveSavedGameForCurrentGame();
}

TEST_F(TableSavesTest, AGameLeftAndResumedAfterARestartIsTheSame) {
    const LeaveCase cases[] = {
        {"the deal about to begin, the program ended at the table", 4, DEAL_DUE, END_AT_TABLE},
        {"passing, left through the menu key", 4, PASS_CHOOSING, ESCAPE_RESTART},
        {"passing with a card chosen, the program ended at the table", 3, PASS_ONE_CHOSEN, END_AT_TABLE},
        {"the passed cards waiting for a click, left through the menu key", 4, PASS_RECEIVED, ESCAPE_RESTART},
        {"a trick, a computer seat to play, left through the menu key", 4, TRICK_COMPUTER, ESCAPE_RESTART},
        {"a trick, the person to play, the program ended at the table", 4, TRICK_PERSON, END_AT_TABLE},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        LeaveAndResume(c);
        if (HasFatalFailure()) return;
    }
}

TEST_F(TableSavesTest, AGameLeftForTheMenusAndTakenUpAgainIsTheSame) {
    const LeaveCase cases[] = {
        {"a trick of three, the person to play", 3, TRICK_PERSON, ESCAPE_CONTINUE},
        {"a trick, a card on its way", 4, TRICK_CARD_MOVING, ESCAPE_CONTINUE},
        {"passing with a card chosen", 4, PASS_ONE_CHOSEN, ESCAPE_CONTINUE},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        LeaveAndResume(c);
        if (HasFatalFailure()) return;
    }
}

// A game saved by an earlier version in the pass it could no longer finish: a take-back asked while a picked card was
// still on its way had taken back an earlier card, so the pile holds three cards while the choice counts two (and
// the server has those two). Taken up after a restart, the pile's cards are the choice: they go out as the pass,
// the received cards come round and the hand is played.
TEST_F(TableSavesTest, APassSavedWithThePileAndTheCountApartIsPassedWhenResumed) {
    StartGame(4, 11);
    Davave* table = Table();
    CardGroup* pile = &table->GetPlayerGroups(Local())->pass;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Idle() && table->GetClientState() == TABLE_CLIENT_PASSING && pile->GetNumCards() == 3) return true;
            PlayForThePerson();
            return false;
        },
        60));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 5));
    PassingPlayerState* me = &table->GetTableState()->passing.players[Local()];
    ASSERT_EQ(3, me->cards_passed);
    ASSERT_GT(me->send_time, 0) << "the pass went out before the state could be set";
    // What the take-back left: the pile A, B, C; the choice A, C (sent) and B; two counted, nothing waiting.
    CardBasic in_pile[3];
    for (int i = 0; i < 3; i++) pile->GetCard(i)->FillCardBasic(&in_pile[i]);
    me->chosen[0] = in_pile[0];
    me->chosen[1] = in_pile[2];
    me->chosen[2] = in_pile[1];
    me->cards_passed = 2;
    me->choosing_step = 2;
    me->send_time = 0;
    ASSERT_EQ(1, table->GetPassing()->SendPass(Local(), 2));
    GameServer* server = table->GetGameServer();
    ASSERT_TRUE(RunUntil([&] { return server->GetVars()->pass[Local()].num_chosen == 2; }, 5));
    PressKey(KEY_ESCAPE);
    ASSERT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());

    Restart();
    ASSERT_FALSE(HasFatalFailure());
    const size_t errors_before = LogFileLines("<ERROR>").size();
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    ASSERT_TRUE(LogContains("Saved game resumed."));
    table = Table();
    server = table->GetGameServer();
    pile = &table->GetPlayerGroups(Local())->pass;
    ASSERT_EQ(3, pile->GetNumCards());
    ASSERT_TRUE(RunUntil([&] { return server->GetVars()->pass[Local()].num_chosen == 3; }, 10)) << "the pass never went out";
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(in_pile[i].suit, server->GetVars()->pass[Local()].cards[i].suit) << i;
        EXPECT_EQ(in_pile[i].rank, server->GetVars()->pass[Local()].cards[i].rank) << i;
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            PlayForThePerson();
            return table->GetClientState() == TABLE_CLIENT_PLAYING && server->GetVars()->main_state == GS_STATE_PLAYING &&
                   table->GetTableState()->playing.round > 0;
        },
        120));
    ExpectSeatsAgree();
    const std::vector<std::string> errors = LogFileLines("<ERROR>");
    EXPECT_EQ(errors_before, errors.size()) << errors.back();
    SaveTableScreen();
    Table()->RemoveSavedGameForCurrentGame();
}

TEST_F(TableSavesTest, AFileThatDoesNotFitIsRemovedAndANewGameDealt) {
    StartGame(3, 5);
    ASSERT_TRUE(RunUntil([&] { return Idle() && Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 600));
    PressKey(KEY_ESCAPE);
    const std::string path = SavedPath();
    ASSERT_TRUE(EngFileExists(path.c_str()));
    // Another number of seats makes the saved game unusable.
    TheGame()->GetUserOptions()->players.num_players = 4;
    TheGame()->SaveUser(1);
    Restart(false);
    ASSERT_FALSE(HasFatalFailure());
    // The menu offers no game to continue, and the unusable file is gone; a new game has the new seats.
    const MWinButton* again = GuiControl("Main", "ContinueGame");
    ASSERT_NE(nullptr, again);
    EXPECT_FALSE(again->IsEnabled());
    EXPECT_FALSE(EngFileExists(path.c_str()));
    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_EQ(4, Table()->GetVars()->num_players);
}

}  // namespace
