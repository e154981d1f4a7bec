// Passing and playing at the real table through the window's input: cards chosen, undone and passed with the
// mouse, received and sorted in; legal cards lifted and played, illegal ones left in the hand; a whole game to its
// end with the computer seats played by the scripts, each of their answers legal as the script gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Cards.h"
#include "EngMainClock.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Davave.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "MWin.h"
#include "GameServer.h"
#include "LogCapture.h"
#include "Passing.h"
#include "Playing.h"
#include "Scores.h"
#include "Stats.h"
#include "TableFixture.h"

namespace {

// The end-of-hand message's box under the score table's totals: the rows of the box's gold edge and of the
// message's grey letters, scanned in the middle of the box where the table puts it; the space above and below the
// letters inside the box.
bool MessageMargins(const std::vector<std::uint8_t>& f, const Dimension& line, int* above, int* below) {
    const int w = eng_main_window_width, h = eng_main_window_height;
    if (f.size() != (size_t)w * h * 4 || line.height <= 0) return false;
    // The middle of the line's box, where its letters are.
    const int x0 = 220 * w / 640, x1 = 420 * w / 640;
    const int y0 = std::max(0, (int)((line.y - 10) * h / 480));
    const int y1 = std::min(h, (int)((line.y + line.height + 10) * h / 480));
    int ink_top = h, ink_bottom = -1;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const std::uint8_t* p = &f[((size_t)y * w + x) * 4];
            const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
            if (lo > 120 && hi - lo < 30) {
                ink_top = std::min(ink_top, y);
                ink_bottom = std::max(ink_bottom, y);
            }
        }
    }
    if (ink_bottom < 0) return false;
    int box_top = h, box_bottom = -1;
    for (int y = ink_top - 16; y <= ink_bottom + 16; y++) {
        for (int x = x0; x < x1; x++) {
            const std::uint8_t* p = &f[((size_t)y * w + x) * 4];
            if (p[0] > 100 && p[1] > 100 && p[2] + 40 < p[0]) {
                box_top = std::min(box_top, y);
                box_bottom = std::max(box_bottom, y);
            }
        }
    }
    if (box_bottom < 0) return false;
    *above = ink_top - box_top;
    *below = box_bottom - ink_bottom;
    return true;
}

class TablePlayTest : public TableFixture {
protected:
    // The person's hand holds the seat's cards of the state, in the table's order.
    bool HandIsTheStates(const GameServerVars* v) {
        CardBasic sorted[GS_MAX_HAND];
        memcpy(sorted, v->piles[Local()].hand, sizeof(sorted));
        GameServer_SortHand(sorted, v->piles[Local()].hand_num);
        return Hand()->IsSameAsCardBasicGroup(sorted, v->piles[Local()].hand_num, 1);
    }
    // In a new game: picks and lands cards until the pile holds landed of them, picks the next and clicks the pile
    // while that card is on its way (early, or as the hand closes up behind it), then picks on to three cards and
    // sees the pass go out and come round.
    void ClickThePileDuringAFlight(int landed, bool closing_up) {
        StartGame(4, 11);
        Davave* table = Table();
        CardGroup* pile = &table->GetPlayerGroups(Local())->pass;
        const PassingPlayerState* me = &Pass()->players[Local()];
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && AnimsIdle(); }, 60));
        const size_t errors_before = LogFileLines("<ERROR>").size();
        const auto pick_and_land = [&] {
            ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && AnimsIdle(); }, 5));
            ClickHandCard(0);
            ASSERT_TRUE(RunUntil([&] { return AnimsIdle() && me->cards_passed == pile->GetNumCards(); }, 5));
        };
        while (me->cards_passed < landed) ASSERT_NO_FATAL_FAILURE(pick_and_land());
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && AnimsIdle(); }, 5));
        CardBasic flying;
        Hand()->GetCard(0)->FillCardBasic(&flying);
        ClickHandCard(0);
        if (closing_up) {
            // The card has landed and the hand closes up behind it: the split the hand was drawn in is gone.
            ASSERT_TRUE(RunUntil([&] { return table->GetTableState()->seats[Local()].draw_split < 0; }, 5));
        }
        ASSERT_TRUE(TheGame()->GetCards()->AnimIsOn(Local())) << "the pick's move is over";
        ASSERT_EQ(landed, me->cards_passed) << "the pick was counted";
        // The pile's first card, or where it will lie.
        int x = 0, y = 0;
        if (pile->GetNumCards() > 0) {
            ASSERT_TRUE(CardOnScreen(pile, 0, &x, &y));
        } else {
            ASSERT_TRUE(OnScreen(pile->GetPos()->x, pile->GetPos()->y, pile->GetPos()->z, &x, &y));
        }
        Click(x, y);
        ASSERT_TRUE(RunUntil([&] { return AnimsIdle() && me->undo == 0; }, 5));
        Frames(2);
        // Only a card that has arrived can be taken back: the first pick stays, a later one is back in the hand.
        const int kept = landed == 0 ? 1 : landed;
        ASSERT_EQ(kept, pile->GetNumCards());
        ASSERT_EQ(kept, me->cards_passed);
        EXPECT_EQ(13 - kept, Hand()->GetNumCards());
        for (int i = 0; i < kept; i++) {
            EXPECT_TRUE(pile->GetCard(i)->Is(me->chosen[i].suit, me->chosen[i].rank)) << "pile card " << i;
        }
        EXPECT_EQ(landed == 0, pile->GetCard(kept - 1)->Is(flying.suit, flying.rank));
        // The person picks on to three cards, which go out as the pass and come round.
        while (me->cards_passed < 3) ASSERT_NO_FATAL_FAILURE(pick_and_land());
        ASSERT_EQ(3, pile->GetNumCards());
        CardBasic passed[3];
        for (int i = 0; i < 3; i++) pile->GetCard(i)->FillCardBasic(&passed[i]);
        ASSERT_TRUE(RunUntil([&] { return ReceivedCardsWaitForClick(); }, 30));
        const GameServerVars* server = table->GetGameServer()->GetVars();
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(passed[i].suit, server->pass[Local()].cards[i].suit) << i;
            EXPECT_EQ(passed[i].rank, server->pass[Local()].cards[i].rank) << i;
        }
        const std::vector<std::string> errors = LogFileLines("<ERROR>");
        EXPECT_EQ(errors_before, errors.size()) << errors.back();
        if (landed == 2) SaveTableScreen(closing_up ? "ClosingUp" : "Early");
    }
    // Passes the hand's first cards and plays through the mouse; at each of the person's turns, turn is told the
    // first hand card the rules refuse there (-1 none) and plays a card, or ends the run with true.
    bool PlayTurns(const std::function<bool(int refused)>& turn, double seconds) {
        return RunUntil(
            [&] {
                if (PersonChoosesPass()) {
                    ClickHandCard(0);
                } else if (ReceivedCardsWaitForClick()) {
                    ClickTable();
                } else if (PersonMayPlay()) {
                    int refused = -1;
                    for (int i = 0; i < Hand()->GetNumCards() && refused < 0; i++) {
                        if (!Table()->GetPlaying()->CanPlayCard(i, 0, Local())) refused = i;
                    }
                    return turn(refused);
                }
                return false;
            },
            seconds);
    }
};

TEST_F(TablePlayTest, ThePersonChoosesUndoesAndPassesCardsWithTheMouse) {
    StartGame(4, 11);
    Davave* table = Table();
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 30));
    CardBasic first;
    Hand()->GetCard(0)->FillCardBasic(&first);
    ClickHandCard(0);
    CardGroup* pile = &table->GetPlayerGroups(Local())->pass;
    ASSERT_TRUE(RunUntil([&] { return pile->GetNumCards() == 1 && AnimsIdle(); }, 5));
    EXPECT_TRUE(pile->GetCard(0)->Is(first.suit, first.rank));
    EXPECT_EQ(12, Hand()->GetNumCards());

    // Within the two seconds a click on the pile takes the card back.
    int x = 0, y = 0;
    ASSERT_TRUE(CardOnScreen(pile, 0, &x, &y));
    Click(x, y);
    ASSERT_TRUE(RunUntil([&] { return pile->GetNumCards() == 0 && AnimsIdle(); }, 5));
    EXPECT_EQ(13, Hand()->GetNumCards());
    EXPECT_EQ(0, Pass()->players[Local()].cards_passed);

    // Three cards chosen; once sent, the pass goes round and the received cards wait for a click.
    CardBasic chosen[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 5)) << i;
        Hand()->GetCard(0)->FillCardBasic(&chosen[i]);
        ClickHandCard(0);
    }
    ASSERT_TRUE(RunUntil([&] { return ReceivedCardsWaitForClick(); }, 30));
    Frames(30);
    EXPECT_EQ(3, table->GetPlayerGroups(Local())->prec.GetNumCards());
    EXPECT_STREQ("Click to continue", table->GetStatusBarText());
    // Said once, while the other seats' cards go on to their receivers.
    EXPECT_EQ(1u, LogFileLines("> \"Click to continue\"").size());
    const GameServerVars* server = table->GetGameServer()->GetVars();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(chosen[i].suit, server->pass[Local()].cards[i].suit) << i;
        EXPECT_EQ(chosen[i].rank, server->pass[Local()].cards[i].rank) << i;
    }
    SaveTableScreen("Received");
    ClickTable();
    ASSERT_TRUE(RunUntil([&] { return table->GetClientState() == TABLE_CLIENT_PLAYING; }, 30));
    // The received cards are sorted into the hand, which holds the server's cards in the table's order.
    EXPECT_EQ(0, table->GetPlayerGroups(Local())->prec.GetNumCards());
    ASSERT_EQ(13, Hand()->GetNumCards());
    EXPECT_TRUE(HandIsTheStates(server));
    for (int i = 0; i + 1 < Hand()->GetNumCards(); i++) {
        const Card* a = Hand()->GetCard(i);
        const Card* b = Hand()->GetCard(i + 1);
        EXPECT_TRUE(a->suit < b->suit || (a->suit == b->suit && a->rank > b->rank)) << i;
    }
    SaveTableScreen();
}

// A click on the pass pile while the card just picked is still on its way, early in its flight or as the hand closes
// up behind it, at each of the three picks, each in a new game: the first card cannot be taken back before it has
// arrived and stays; a later one is taken back once it has landed. The pile and the count of passed cards agree,
// the person picks on, and the pass goes out with the three cards in the pile.
TEST_F(TablePlayTest, APileClickWhileThePickedCardIsOnItsWayTakesThatCardBack) {
    for (const bool closing_up : {false, true}) {
        for (int landed = 0; landed < 3; landed++) {
            SCOPED_TRACE(std::string(closing_up ? "as the hand closes up" : "early in the flight") + " behind pick " +
                         std::to_string(landed + 1));
            ClickThePileDuringAFlight(landed, closing_up);
        }
    }
}

// The server's watchdog asks for the person's pass (NEED_CARDS_PASSED with the hand it holds and its empty pass
// pile) after the person has picked cards and before those picks went out: the picks stay where they are and go out
// as the pass, and nothing is refused.
TEST_F(TablePlayTest, PicksMadeBeforeTheWatchdogAsksForThePassGoOutAsThePass) {
    const char kFrozen[] = "(PassUnfreeze) Frozen while passing";
    StartGame(4, 11);
    Davave* table = Table();
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && OnlyThePersonIsLeftToPass(); }, 60));
    // The watchdog's first request comes when the server has heard nothing for its time; the next one that long
    // after it.
    ASSERT_TRUE(RunUntil([&] { return !LogFileLines(kFrozen).empty(); }, 30));
    const double first_request = FakeClock::Now();
    ASSERT_TRUE(RunUntil([&] { return FakeClock::Now() >= first_request + 13.5; }, 20));
    ASSERT_EQ(1u, LogFileLines(kFrozen).size());
    const size_t errors_before = LogFileLines("<ERROR>").size();
    CardBasic picked[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 5)) << i;
        Hand()->GetCard(0)->FillCardBasic(&picked[i]);
        ClickHandCard(0);
    }
    GameServer* server = table->GetGameServer();
    ASSERT_TRUE(RunUntil([&] { return LogFileLines(kFrozen).size() == 2 || server->GetVars()->pass[Local()].num_chosen > 0; },
                         10));
    // The request came while the picks were still the person's to take back.
    ASSERT_EQ(2u, LogFileLines(kFrozen).size());
    ASSERT_EQ(0, server->GetVars()->pass[Local()].num_chosen);
    EXPECT_EQ(3, table->GetPlayerGroups(Local())->pass.GetNumCards());
    EXPECT_EQ(10, Hand()->GetNumCards());
    ASSERT_TRUE(RunUntil([&] { return server->GetVars()->pass[Local()].num_chosen == 3; }, 10));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(picked[i].suit, server->GetVars()->pass[Local()].cards[i].suit) << i;
        EXPECT_EQ(picked[i].rank, server->GetVars()->pass[Local()].cards[i].rank) << i;
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ReceivedCardsWaitForClick()) ClickTable();
            return table->GetClientState() == TABLE_CLIENT_PLAYING;
        },
        30));
    const std::vector<std::string> errors = LogFileLines("<ERROR>");
    EXPECT_EQ(errors_before, errors.size()) << errors.back();
    SaveTableScreen();
}

// A request whose hand is not the one the table holds rebuilds the hand from it: the person chooses again from the
// rebuilt hand, which is fanned as the dealt hand of as many cards was, and no pass of no cards goes out.
TEST_F(TablePlayTest, ARequestForThePassWithAnotherHandRebuildsTheHandFannedAsDealt) {
    StartGame(4, 11);
    Davave* table = Table();
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && OnlyThePersonIsLeftToPass() && AnimsIdle(); }, 60));
    std::vector<Vector3d> dealt;
    for (int i = 0; i < Hand()->GetNumCards(); i++) dealt.push_back(Hand()->GetCard(i)->pos);
    ClickHandCard(0);
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 5));
    ClickHandCard(0);
    ASSERT_TRUE(RunUntil([&] { return table->GetPlayerGroups(Local())->pass.GetNumCards() == 2 && AnimsIdle(); }, 5));
    const size_t errors_before = LogFileLines("<ERROR>").size();

    // The server's hand with one card changed for a card of the next seat.
    const GameServerVars* v = table->GetGameServer()->GetVars();
    GsMsgNeedCardsPassed msg;
    memset(&msg, 0, sizeof(msg));
    msg.player = (EngInt8)Local();
    msg.hand_num = v->piles[Local()].hand_num;
    memcpy(msg.hand, v->piles[Local()].hand, sizeof(msg.hand));
    msg.hand[5] = v->piles[(Local() + 1) % 4].hand[0];
    table->GetPassing()->IncomingNeedCardsPassedMsgFromServer(&msg);
    ASSERT_EQ(13, Hand()->GetNumCards());
    EXPECT_EQ(0, table->GetPlayerGroups(Local())->pass.GetNumCards());
    EXPECT_EQ(0, Pass()->players[Local()].cards_passed);
    for (int i = 0; i < 13; i++) {
        const Vector3d& at = Hand()->GetCard(i)->pos;
        EXPECT_NEAR(dealt[i].x, at.x, 0.01) << i;
        EXPECT_NEAR(dealt[i].y, at.y, 0.01) << i;
    }
    // Nothing chosen before the request goes out afterwards.
    Frames(90, kFrame, 30);
    EXPECT_EQ(0, table->GetGameServer()->GetVars()->pass[Local()].num_chosen);
    EXPECT_TRUE(PersonChoosesPass());
    const std::vector<std::string> errors = LogFileLines("<ERROR>");
    EXPECT_EQ(errors_before, errors.size()) << errors.back();
    SaveTableScreen();
}

// A new host rebuilds the hand from a state in the pass that lacks the person's pass, while the table has passed
// and is past its pass (waiting to play, or in the first trick): the table goes back to the pass, keeps the
// person's cards in the pass pile and sends them again, and the hand goes on to its play.
TEST_F(TablePlayTest, AStateInThePassLackingThePersonsPassTakesTheTableBackToResendIt) {
    const int kPastThePass[] = {TABLE_CLIENT_WAITING_TO_PLAY, TABLE_CLIENT_PLAYING};
    StartGame(4, 11);
    for (int past : kPastThePass) {
        SCOPED_TRACE(past);
        Davave* table = Table();
        GameServer* server = table->GetGameServer();
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && OnlyThePersonIsLeftToPass(); }, 60));
        const GameServerVars host_state = *server->GetVars();
        ASSERT_EQ(0, host_state.pass[Local()].num_chosen);
        ASSERT_EQ(13, host_state.piles[Local()].hand_num);
        CardBasic chosen[3];
        for (int i = 0; i < 3; i++) {
            ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 5)) << i;
            Hand()->GetCard(0)->FillCardBasic(&chosen[i]);
            ClickHandCard(0);
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                if (ReceivedCardsWaitForClick()) ClickTable();
                return table->GetClientState() == past && Play()->round == 0;
            },
            30));

        *server->GetVarsForTest() = host_state;
        // The new host's whole state reaches the table as the host holds it.
        *table->GetVars() = host_state;
        ASSERT_TRUE(table->UpdateStateFromServerVars(0));
        EXPECT_EQ(TABLE_CLIENT_PASSING, table->GetClientState());
        EXPECT_EQ(3, Pass()->players[Local()].cards_passed);
        CardGroup* pile = &table->GetPlayerGroups(Local())->pass;
        ASSERT_EQ(3, pile->GetNumCards());
        for (int i = 0; i < 3; i++) EXPECT_TRUE(pile->GetCard(i)->Is(chosen[i].suit, chosen[i].rank)) << i;
        EXPECT_EQ(10, Hand()->GetNumCards());
        // The other seats' passes, kept in the state's hands, lie in their pass piles.
        for (int seat = 0; seat < 4; seat++) {
            EXPECT_EQ(3, table->GetPlayerGroups(seat)->pass.GetNumCards()) << seat;
            EXPECT_EQ(10, table->GetPlayerGroups(seat)->hand.GetNumCards()) << seat;
        }

        ASSERT_TRUE(RunUntil(
            [&] {
                if (ReceivedCardsWaitForClick()) ClickTable();
                return table->GetClientState() == TABLE_CLIENT_PLAYING &&
                       server->GetVars()->main_state == GS_STATE_PLAYING;
            },
            30));
        const GameServerVars* v = server->GetVars();
        ASSERT_EQ(3, v->pass[Local()].num_chosen);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(chosen[i].suit, v->pass[Local()].cards[i].suit) << i;
            EXPECT_EQ(chosen[i].rank, v->pass[Local()].cards[i].rank) << i;
        }
        EXPECT_EQ(13, Hand()->GetNumCards());
        EXPECT_TRUE(HandIsTheStates(v));
        SaveTableScreen(past == TABLE_CLIENT_PLAYING ? "FirstTrick" : "WaitingToPlay");
        if (past == TABLE_CLIENT_WAITING_TO_PLAY) {
            // The next case starts from a new game's pass.
            StartGame(4, 11);
        }
    }
}

TEST_F(TablePlayTest, OnlyLegalCardsLiftAndPlay) {
    StartGame(4, 5);
    Davave* table = Table();
    int hands = 0;
    // Pass through to the first time the person follows a led suit while holding cards of other suits.
    bool checked = false;
    ASSERT_TRUE(PlayTurns(
        [&](int illegal) {
            if (illegal >= 0) {
                const int before = Hand()->GetNumCards();
                ClickHandCard(illegal);
                Frames(10);
                EXPECT_EQ(before, Hand()->GetNumCards());
                EXPECT_EQ(-1, Pass()->lifted);
                EXPECT_EQ(PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED, Play()->round_state);
                // The status box says why, in place of the status text.
                const std::string shown = table->GetShownStatusText();
                EXPECT_TRUE(shown == "You must follow suit." || shown == "Davave are not broken yet." ||
                            shown == "Cannot lead a point card on the first trick." ||
                            shown == "You must lead with the two of clubs")
                    << "the status box shows \"" << shown << "\"";
                SaveTableScreen("Refused");
                checked = true;
            }
            const int legal = LegalCard();
            CardBasic card;
            Hand()->GetCard(legal)->FillCardBasic(&card);
            const int before = ShownInHand();
            ClickHandCard(legal);
            // The card leaves the hand for the trick at once, before the server has answered.
            EXPECT_EQ(before - 1, ShownInHand());
            EXPECT_EQ(card.suit, Play()->players[Local()].card.suit);
            EXPECT_EQ(card.rank, Play()->players[Local()].card.rank);
            EXPECT_STREQ(table->GetStatusBarText(), table->GetShownStatusText()) << "a played card clears the reason";
            hands++;
            return checked;
        },
        120));
    EXPECT_GT(hands, 0);
}

// The reason a card may not be played stands in its status box after the person went to the menu, the Options
// screen and back, and continued the game: the box is as wide as the reason, not as the status text under it.
TEST_F(TablePlayTest, TheReasonKeepsItsBoxAfterOptionsAndContinueGame) {
    StartGame(4, 5);
    Davave* table = Table();
    std::string reason;
    ASSERT_TRUE(PlayTurns(
        [&](int illegal) {
            if (illegal < 0) {
                ClickHandCard(LegalCard());
                return false;
            }
            ClickHandCard(illegal);
            Frames(2);
            reason = table->GetShownStatusText();
            return true;
        },
        120));
    ASSERT_NE(reason, table->GetStatusBarText()) << "no reason shown";
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
    PressGui("Main", "Options");
    Frames(2);
    PressGui("Options", "Back");
    Frames(2);
    PressGui("Main", "ContinueGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    Frames(2);
    // Whatever the status box shows now, its box is behind the whole of it.
    const std::string shown = table->GetShownStatusText();
    Dimension box;
    EXPECT_EQ(shown.empty() ? 0 : 1, table->GetStatusBoxArea(&box));
    if (!shown.empty()) {
        EXPECT_GE(box.width, TheGame()->MeasureStatusText(shown.c_str())) << "the box behind \"" << shown << "\"";
    }
    SaveTableScreen();
}

// Between the table and its script players: every answer is checked as the script gave it, before the bridge
// could have put a fallback in its place (the bridge logs every refusal and fallback).
const EngUInt8 kLeastEffort = 7;

struct CheckedScripts {
    TableComputerLink inner;
    Davave* table;
    int passes = 0, plays = 0;

    static bool Refused(size_t from) {
        const std::vector<std::string> log = LoggedMessages();
        for (size_t i = from < log.size() ? from : log.size(); i < log.size(); i++) {
            if (log[i].find("Scripts>") != std::string::npos) {
                ADD_FAILURE() << log[i];
                return true;
            }
        }
        return false;
    }
    static char Pass(void* c, int seat, char forced) {
        CheckedScripts* s = (CheckedScripts*)c;
        const size_t from = LoggedMessages().size();
        const char done = s->inner.calc_cards_to_pass(s->inner.context, seat, forced);
        if (done && !Refused(from)) s->passes++;
        return done;
    }
    static char Play(void* c, int seat, char forced) {
        CheckedScripts* s = (CheckedScripts*)c;
        const size_t from = LoggedMessages().size();
        const char done = s->inner.get_card_to_play(s->inner.context, seat, forced);
        if (!done) return 0;
        Refused(from);
        const CardBasic* card = s->table->GetPlaying()->GetChosenCard(seat);
        CardGroup* hand = &s->table->GetPlayerGroups(seat)->hand;
        int at = -1;
        for (int i = 0; i < hand->GetNumCards(); i++) {
            if (hand->GetCard(i)->suit == card->suit && hand->GetCard(i)->rank == card->rank) at = i;
        }
        EXPECT_GE(at, 0) << "P" << seat << " chose a card it does not hold";
        EXPECT_TRUE(at >= 0 && s->table->GetPlaying()->CanPlayCard(at, 0, seat)) << "P" << seat;
        s->plays++;
        return done;
    }
    static EngInt8 Moon(void* c, int seat) {
        CheckedScripts* s = (CheckedScripts*)c;
        return s->inner.get_shoot_type(s->inner.context, seat);
    }
    static void Tick(void* c) {
        CheckedScripts* s = (CheckedScripts*)c;
        if (s->inner.tick) s->inner.tick(s->inner.context);
    }
};

TEST_F(TablePlayTest, AWholeGameIsPlayedWithTheMouseToItsEnd) {
    TheGame()->GetUserOptions()->rules.game_length = 0;
    StartGame(4, 3);
    // The computer seats search with the least effort their styles come with, so that the game is quick.
    for (int seat = 0; seat < 4; seat++) {
        if (seat == Local()) continue;
        Table()->GetGameServer()->GetVarsForTest()->players[seat].styles[2] = kLeastEffort;
        Table()->GetVars()->players[seat].styles[2] = kLeastEffort;
    }
    // The computer seats are the scripts', not the table's plain player.
    TableComputerLink plain;
    TableComputerFillPlainLink(Table(), &plain);
    CheckedScripts checked;
    checked.inner = *Table()->GetComputerLink();
    checked.table = Table();
    ASSERT_NE(plain.get_card_to_play, checked.inner.get_card_to_play);
    TableComputerLink link = {&checked, CheckedScripts::Pass, CheckedScripts::Play, CheckedScripts::Moon,
                              CheckedScripts::Tick};
    Table()->SetComputerLink(&link);
    SaveTableScreen("Dealt");
    int hands = 0;
    PlayToTheEnd(2400, &hands);
    // "Click to continue" sits in the middle of its box, as much room above its letters as below.
    int above = 0, below = 0;
    ASSERT_TRUE(MessageMargins(scores_frame_, scores_line_, &above, &below));
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    EXPECT_LE(std::abs(above - below), 2) << above << " above, " << below << " below";
    const GameServerVars* server = Table()->GetGameServer()->GetVars();
    EXPECT_EQ(GS_STATE_GAME_OVER, server->main_state);
    EXPECT_GE(hands, 1);
    EXPECT_EQ(server->hands_played, hands + 1);
    EXPECT_NE(nullptr, strstr(Table()->GetStatusBarText(), "won the game"));
    // Three computer seats, each playing in every hand (a claim may end one early) and passing in the first.
    EXPECT_GE(checked.plays, 3 * (hands + 1));
    EXPECT_GE(checked.passes, 3);
    // The finished game went into the player's statistics once, with every seat's final total.
    Stats* stats = TheGame()->GetStats();
    ASSERT_EQ(1, stats->LoadGameType(STATS_ALL_TYPES, 0));
    ASSERT_EQ(1, stats->GetNumGames());
    const StatsGame* sg = stats->GetStatsGame(0, 1);
    EXPECT_EQ(STATS_TYPE_COMPUTER, sg->game_type);
    EXPECT_EQ(4, sg->num_players);
    EXPECT_EQ(server->hands_played, sg->hands_played);
    for (int s = 0; s < 4; s++) EXPECT_EQ(server->players[s].total, sg->seats[s].score) << s;
    EXPECT_EQ(1, Table()->GetTableState()->recorded_in_stats);
    // The score table stays up over the finished game, with the line that tells the way on.
    ScoresClass* scores = Table()->GetScores();
    ASSERT_TRUE(RunUntil([&] { return scores->GetMainOpacity() >= 1 && scores->GetMessageOpacity() >= 1; }, 5));
    Dimension line;
    EXPECT_EQ(1, scores->GetMessageArea(&line));
    SaveTableScreen();
    // Half a minute at the final table says once in the log that the game is over.
    Frames(600, 0.05);
    int said = 0;
    for (const std::string& m : LoggedMessages()) said += m.find("Davave> Game is over.") != std::string::npos;
    EXPECT_EQ(1, said);
    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
}

}  // namespace
