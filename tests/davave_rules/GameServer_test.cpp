// Tests of the game server's seats, deal, pass directions, main states, watchdog and take-over.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CardsBasic.h"
#include "LogCapture.h"
#include "ServerRig.h"

namespace {

// The log and the engine clock outlive a single test, so both go back to a known state before each
// one. The servers are not shared: the tests build their own ServerRig.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        eng_main_current_time = 1000;
    }
};

// Setup is called repeatedly on one server, so a refused call must not stop the next valid one.
// The local seat counts from 0: with four players 3 is accepted, while 4 and -1 are refused.
TEST_F(GameServerTest, OnlyThreeOrFourPlayersSitDown) {
    ServerRig rig(4, true);
    struct Case {
        int players, local;
        char ok;
    };
    const Case cases[] = {{2, 0, 0}, {3, 0, 1}, {4, 3, 1}, {5, 0, 0}, {1, 0, 0}, {4, 4, 0}, {4, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.ok, rig.server->Setup((EngInt8)c.players, (EngInt8)c.local)) << c.players << "/" << c.local;
    }
    EXPECT_TRUE(LogContains("Bad num players 2."));
    // A state that was forced to two players refuses to start a game.
    ASSERT_EQ(1, rig.server->Setup(4, 0));
    rig.Vars()->num_players = 2;
    EXPECT_EQ(0, rig.server->NewGame());
}

TEST_F(GameServerTest, SeatsTakeTheirNamesTypesAndPersons) {
    ServerRig rig(4, false);
    rig.Seat(false);
    const GameServerVars* v = rig.Vars();
    struct Case {
        int seat, type, slot, level;
        const char* name;
    };
    // Computer persons 4, 1, 3 of the default seat settings.
    const Case cases[] = {{0, 0, -1, 1, "P0"},
                          {1, 1, 0, 1, ai_players[4].first_name},
                          {2, 1, 1, 1, ai_players[1].first_name},
                          {3, 1, 2, 1, ai_players[3].first_name}};
    for (const Case& c : cases) {
        const GsPlayerVars* p = &v->players[c.seat];
        EXPECT_EQ(c.type, p->type) << c.seat;
        EXPECT_EQ(c.type, p->first_type) << c.seat;
        EXPECT_EQ(c.slot, p->comp_index) << c.seat;
        EXPECT_EQ(c.level, p->ai_level) << c.seat;
        EXPECT_STREQ(c.name, p->name) << c.seat;
        EXPECT_EQ(100 + c.seat, (int)p->user_id);
        // The five styles are held to ranges instead of fixed values; the second, for instance,
        // may be anything from 1 to 4. The same bounds apply to the type 0 seat as to the computer
        // seats.
        const int low[5] = {4, 1, 7, 5, 7}, high[5] = {6, 4, 10, 8, 9};
        for (int i = 0; i < 5; i++) {
            EXPECT_GE(p->styles[i], low[i]);
            EXPECT_LE(p->styles[i], high[i]);
        }
    }
    EXPECT_EQ(ai_players[1].think_factor, v->players[2].think_factor);
    EXPECT_EQ(0, rig.server->SetupPlayer(4, 0, nullptr, 0, 0));
    EXPECT_TRUE(LogContains("Bad player num 4 (4)."));
    EXPECT_EQ(0, rig.server->SetupPlayer(1, 0, nullptr, 0, 3));
    EXPECT_TRUE(LogContains("Bad player type 3 for player 1."));

    // No names are passed here, so the server fills in its own, You for the local seat and
    // Opponent for seat 1, and logs it. Seat 1 is set up as type 1 but stored as type 2 with level
    // 0, so code that needs the type has to read it from the state, not from the argument.
    ServerRig remote(3, true);
    ASSERT_EQ(1, remote.server->Setup(3, 0));
    ASSERT_EQ(1, remote.server->SetupPlayer(0, 0, nullptr, 0, 0));
    ASSERT_EQ(1, remote.server->SetupPlayer(1, 1, nullptr, 0, 0));
    EXPECT_STREQ("You", remote.Vars()->players[0].name);
    EXPECT_STREQ("Opponent", remote.Vars()->players[1].name);
    EXPECT_EQ(2, remote.Vars()->players[1].type);
    EXPECT_EQ(0, remote.Vars()->players[1].ai_level);
    EXPECT_TRUE(LogContains("Name should be set."));
}

// The cards seat s receives from the arranged deck, dealt from its end starting left of the dealer.
std::vector<CardBasic> DealtTo(const GameServerVars* v, int seat) {
    std::vector<CardBasic> out;
    const int n = v->num_players, total = v->cards_per_hand * n;
    // Here j counts cards in dealing order: card j goes to seat (dealer + 1 + j) mod n and comes
    // from the end of the deck. With four players and dealer 3, j = 0 gives seat 0 deck[51] and j
    // = 5 gives seat 1 deck[46].
    for (int j = 0; j < total; j++) {
        if ((v->dealer + 1 + j) % n == seat) out.push_back(v->deck[total - 1 - j]);
    }
    return out;
}

bool IsSorted(const std::vector<CardBasic>& hand) {
    for (size_t i = 1; i < hand.size(); i++) {
        const CardBasic& a = hand[i - 1];
        const CardBasic& b = hand[i];
        // Suit numbers may rise but not fall, and ranks must fall within a suit. Equal ranks fail
        // too, so a card that occurs twice in a hand counts as unsorted.
        if (a.suit > b.suit || (a.suit == b.suit && a.rank <= b.rank)) return false;
    }
    return true;
}

TEST_F(GameServerTest, DealsSortedHands) {
    for (int players : {3, 4}) {
        ServerRig rig(players, true);
        rig.Seat(true);
        const GameServerVars* v = rig.Vars();
        EXPECT_EQ(GS_STATE_DEALING, v->main_state);
        EXPECT_EQ(players == 4 ? 13 : 17, v->cards_per_hand);
        EXPECT_EQ(players == 4 ? 52 : 51, v->deck_num);
        if (players == 3) {
            EXPECT_EQ(2, v->deck[51].suit) << "the two of diamonds is out of the deal";
            EXPECT_EQ(2, v->deck[51].rank);
        }
        std::set<int> seen;
        for (int s = 0; s < players; s++) {
            // The piles are still empty while dealing, so the hands are worked out from the deck.
            // It has been arranged so that dealing it from its end already hands each seat its
            // cards in sorted order.
            const std::vector<CardBasic> hand = DealtTo(v, s);
            EXPECT_TRUE(IsSorted(hand)) << players << " players, seat " << s;
            // Suit times 15 plus rank is unique because ranks stop at 14: the queen of spades
            // gives 15 + 12 = 27. A card dealt twice would leave the set smaller than the deck
            // count.
            for (const CardBasic& c : hand) seen.insert(c.suit * 15 + c.rank);
        }
        EXPECT_EQ((size_t)v->deck_num, seen.size());
        EXPECT_EQ(players - 1, rig.Count(-1, GS_MSG_SERVER_VARS)) << "every remote seat got the state";

        rig.FinishDeal();
        EXPECT_EQ(GS_STATE_PASSING, v->main_state);
        EXPECT_EQ(0, v->deck_num);
        for (int s = 0; s < players; s++) {
            EXPECT_EQ(v->cards_per_hand, v->piles[s].hand_num);
            EXPECT_EQ(2, v->players[s].progress);
        }
        EXPECT_EQ(players - 1, rig.Count(-1, GS_MSG_READY_FOR_PASSING));
    }
}

TEST_F(GameServerTest, TheSameSeedDealsTheSameCards) {
    ServerRig a(4, true), b(4, true), c(4, true);
    a.Seat(true, 77);
    b.Seat(true, 77);
    c.Seat(true, 78);
    EXPECT_EQ(0, memcmp(a.Vars()->deck, b.Vars()->deck, sizeof(a.Vars()->deck)));
    EXPECT_EQ(a.Vars()->dealer, b.Vars()->dealer);
    EXPECT_NE(0, memcmp(a.Vars()->deck, c.Vars()->deck, sizeof(a.Vars()->deck)));
}

// Runs the hand-over steps: the pass code and targets of the next hands.
std::vector<std::string> PassDirections(int players, EngUInt8 passing, int hands) {
    ServerRig rig(players, true);
    // The rule has to be in place before Seat, since the first hand's pass targets are read from
    // the state right after it.
    rig.game.GetUserOptions()->rules.passing = passing;
    rig.Seat(true);
    std::vector<std::string> out;
    for (int h = 0; h < hands; h++) {
        GameServerVars* v = rig.Vars();
        std::string targets;
        for (int s = 0; s < players; s++) {
            targets += std::to_string(v->pass[s].to_player);
        }
        out.push_back(targets);
        // Forcing the hand-over state skips the play of a whole hand; without it
        // ReadyToStartNextNewHand would refuse, as it does in DealersMoveRoundTheTable.
        v->main_state = GS_STATE_HAND_OVER;
        EXPECT_EQ(1, rig.server->ReadyToStartNextNewHand(1));
    }
    return out;
}

TEST_F(GameServerTest, PassDirectionsOfEverySystem) {
    struct Case {
        int players;
        EngUInt8 passing;
        std::vector<std::string> targets;
    };
    // Digit i is the seat that seat i passes to, so 1230 is left, 3012 right and 2301 across,
    // while repeated -1 is a hand without passing. Alternating takes four hands with four players
    // and three with three, where across drops out; the last entry of those rows shows the cycle
    // starting over.
    const Case cases[] = {
        {4, RULES_PASSING_ALTERNATE, {"1230", "3012", "2301", "-1-1-1-1", "1230"}},
        {3, RULES_PASSING_ALTERNATE, {"120", "201", "-1-1-1", "120"}},
        {3, RULES_PASSING_LEFT, {"120", "120", "120"}},
        {3, RULES_PASSING_RIGHT, {"201", "201"}},
        {4, RULES_PASSING_RIGHT, {"3012", "3012"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.targets, PassDirections(c.players, c.passing, (int)c.targets.size()))
            << c.players << " players, system " << (int)c.passing;
    }
}

TEST_F(GameServerTest, DealersMoveRoundTheTable) {
    ServerRig rig(3, true);
    rig.Seat(true);
    const int first = rig.Vars()->dealer;
    rig.Vars()->main_state = GS_STATE_HAND_OVER;
    ASSERT_EQ(1, rig.server->ReadyToStartNextNewHand(1));
    EXPECT_EQ((first + 1) % 3, rig.Vars()->dealer);
    // The first call has already left the hand-over state, so a repeated one is refused and cannot
    // move the dealer twice.
    EXPECT_EQ(0, rig.server->ReadyToStartNextNewHand(1));
    EXPECT_TRUE(LogContains("Main state is 1."));
}

TEST_F(GameServerTest, NoPassingGoesStraightToPlay) {
    ServerRig rig(4, true);
    rig.Seat(true);
    rig.Vars()->pass_code = GS_PASS_NONE;
    rig.FinishDeal();
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(GS_STATE_PLAYING, rig.Vars()->main_state);
    EXPECT_EQ(1, rig.Vars()->play_setup);
    const int leader = rig.Vars()->play.leader;
    const CardBasic two = {3, 2};
    EXPECT_TRUE(CardsIsCardBasicInCardBasicGroup(rig.Vars()->piles[leader].hand, rig.Vars()->piles[leader].hand_num,
                                                 &two))
        << "the holder of the two of clubs leads";
    EXPECT_EQ(3, rig.Count(-1, GS_MSG_READY_TO_PLAY));
}

TEST_F(GameServerTest, PassedCardsMoveToTheirReceivers) {
    ServerRig rig(4, true);
    rig.Seat(true);
    rig.FinishDeal();
    GameServerVars* v = rig.Vars();
    std::vector<std::vector<CardBasic>> chosen(4);
    for (int s = 0; s < 4; s++) {
        // The first, a middle and the last card of the 13 are given away, so removal is exercised
        // at both ends of the hand. The choice is kept as copies, because the piles change once
        // the passes are carried out.
        GsMsgClientsCardsToPass msg = {(EngInt8)s, 3, {v->piles[s].hand[0], v->piles[s].hand[5], v->piles[s].hand[12]}};
        chosen[s].assign(msg.cards, msg.cards + 3);
        ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(s, GS_MSG_CLIENT_CARDS_TO_PASS, &msg, sizeof(msg)));
    }
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(GS_STATE_PLAYING, v->main_state);
    for (int s = 0; s < 4; s++) {
        const int to = v->pass[s].to_player;
        for (const CardBasic& c : chosen[s]) {
            EXPECT_TRUE(CardsIsCardBasicInCardBasicGroup(v->piles[to].hand, v->piles[to].hand_num, &c));
            EXPECT_FALSE(CardsIsCardBasicInCardBasicGroup(v->piles[s].hand, v->piles[s].hand_num, &c));
        }
        EXPECT_EQ(13, v->piles[s].hand_num);
    }
}

TEST_F(GameServerTest, WatchdogAsksSilentSeatsForTheDeal) {
    ServerRig rig(4, true);
    rig.Seat(true);
    ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(1, GS_MSG_CLIENT_DEALING_DONE, nullptr, 0));
    ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(0, GS_MSG_CLIENT_DEALING_DONE, nullptr, 0));
    ASSERT_EQ(1, rig.server->Tick());
    // The first tick ran at 1000 s. At 14.9 s after it no seat is asked; at 15.1 s seats 2 and 3
    // are, since 0 and 1 have reported. Another 15 s brings the second request.
    eng_main_current_time += 14.9;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(0, rig.Count(-1, GS_MSG_NEED_DEALING_DONE));
    eng_main_current_time += 0.2;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(0, rig.Count(1, GS_MSG_NEED_DEALING_DONE));
    EXPECT_EQ(1, rig.Count(2, GS_MSG_NEED_DEALING_DONE));
    EXPECT_EQ(1, rig.Count(3, GS_MSG_NEED_DEALING_DONE));
    eng_main_current_time += 15;
    ASSERT_EQ(1, rig.server->Tick());
    EXPECT_EQ(2, rig.Count(2, GS_MSG_NEED_DEALING_DONE)) << "again every 15 s";
    EXPECT_TRUE(LogContains("S> (DealingUnfreeze) Frozen while dealing (2)."));
}

TEST_F(GameServerTest, TakingOverWhilePassingPutsThePassesBack) {
    ServerRig rig(4, true);
    rig.Seat(true);
    rig.FinishDeal();
    GameServerVars* v = rig.Vars();
    // Seat 2 commits its cards first, so that the take-over of seat 1 has something to undo:
    // afterwards the choice is cleared and seat 2 has all 13 cards in hand.
    GsMsgClientsCardsToPass msg = {2, 3, {v->piles[2].hand[0], v->piles[2].hand[1], v->piles[2].hand[2]}};
    ASSERT_EQ(1, rig.server->IncomingMessageFromGameClient(2, GS_MSG_CLIENT_CARDS_TO_PASS, &msg, sizeof(msg)));
    ASSERT_EQ(3, v->pass[2].num_chosen);
    EXPECT_EQ(0, rig.server->TakeOverFromDisconnectedPlayer(0));
    EXPECT_TRUE(LogContains("Player 0 has type 0."));
    // Without a table able to seat a computer the take-over fails after the state has been turned back.
    EXPECT_EQ(0, rig.server->TakeOverFromDisconnectedPlayer(1));
    EXPECT_EQ(1, v->players[1].type);
    EXPECT_EQ(0, v->pass[2].num_chosen) << "every seat chooses again";
    EXPECT_EQ(13, v->piles[2].hand_num);
}

TEST_F(GameServerTest, NewHostStateIsCheckedFirst) {
    ServerRig rig(4, true);
    rig.Seat(true);
    GameServerVars copy = *rig.Vars();
    copy.piles[1].hand_num = 40;
    // A refused state must have no effect: no message goes out and the server's own hand count
    // stays 0, as the cards are still in the deck while dealing. The 40 is far beyond the 17 cards
    // a hand can hold.
    const size_t before = rig.sent.size();
    EXPECT_EQ(0, rig.server->UpdateFromVars(&copy));
    EXPECT_EQ(before, rig.sent.size());
    EXPECT_EQ(0, rig.Vars()->piles[1].hand_num);
    copy.piles[1].hand_num = 0;
    copy.dealer = 2;
    EXPECT_EQ(1, rig.server->UpdateFromVars(&copy));
    EXPECT_EQ(2, rig.Vars()->dealer);
    EXPECT_EQ(3, rig.Count(-1, GS_MSG_SERVER_VARS_NEED));
}

}  // namespace
