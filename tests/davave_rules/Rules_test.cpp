// Tests of the rule options, the seat settings, card values and the legality of a card.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Card.h"
#include "EngTexture.h"
#include "Game.h"
#include "LogCapture.h"
#include "Players.h"
#include "Rules.h"
#include "RulesOfGame.h"
#include "PlayersTexture.h"
#include "ServerRig.h"
#include "UserClass.h"

namespace {

// The test framework builds a new object for each test, so the game and its options start afresh
// and a rule changed in one test does not reach the next.
class RulesTest : public ::testing::Test {
protected:
    // A new player's options: the defaults of every rule and seat.
    void SetUp() override {
        ResetLogForTest();
        ASSERT_EQ(1, game.GetUser()->CreateNewUser("Tester", "GB", 0));
    }
    // Points into the user's options, so a write through it takes effect in the next query. The
    // queries stop reading this record once the network game is switched on, as
    // TheNetworkGameHasItsOwnRules shows.
    GameRules* Rules() { return &game.GetUserOptions()->rules; }
    Game game{"Test"};
};

TEST_F(RulesTest, NewPlayersOptionsHoldTheDefaults) {
    struct Case {
        const char* what;
        int value, expected;
    };
    const Case cases[] = {
        {"game length", RulesGetGameLength(&game), 100},
        {"pip values", RulesDoCardsHavePipValues(&game), 0},
        {"hearts must be broken", RulesDoDavaveHaveToBeBroken(&game), 1},
        {"queen breaks hearts", RulesDoesQSBreakDavave(&game), 1},
        {"bonus card", RulesGetBonusCardType(&game), 0},
        {"points on the first trick", RulesCanPointsBePlayedInTheFirstTrick(&game), 0},
        {"two of clubs leads", RulesDoesGameStartWithTheTwoOfClubs(&game), 1},
        {"passing alternates", RulesGetPassingSystem(&game), 0},
        {"old moon", RulesGetShootScoringType(&game), 0},
        {"players", game.GetUserOptions()->players.num_players, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.value) << c.what;
    }
    const EngInt8 persons[5] = {4, 1, 3, 8, 9};
    EXPECT_EQ(0, memcmp(persons, game.GetUserOptions()->players.comp_persons, 5));
    const EngInt8 counts[5] = {3, 2, 1, 0, 0};
    EXPECT_EQ(0, memcmp(counts, game.GetMpGameVars()->num_comp_players, 5));
    const EngUInt8 zero[30] = {};
    EXPECT_EQ(0, memcmp(zero, game.GetUserOptions()->players.reserved, 30));
    EXPECT_EQ(0, memcmp(zero, Rules()->reserved, 8));
}

TEST_F(RulesTest, GameLengthsAndHandTotals) {
    struct Case {
        EngUInt8 pip, index;
        int length, burn;
    };
    // The burn amount is the sum of a hand's point cards: 13 hearts at 1 plus the queen at 13 make
    // 26. With pip values the hearts count 2 to 14, which is 104, and the queen 25, giving 129.
    // The same switch picks the lengths, so index 2 means 100 or 500.
    const Case cases[] = {{0, 0, 50, 26},  {0, 1, 75, 26},  {0, 2, 100, 26},
                          {1, 0, 200, 129}, {1, 1, 350, 129}, {1, 2, 500, 129}};
    for (const Case& c : cases) {
        Rules()->pip_values = c.pip;
        Rules()->game_length = c.index;
        EXPECT_EQ(c.length, RulesGetGameLength(&game)) << (int)c.pip << "/" << (int)c.index;
        EXPECT_EQ(c.burn, RulesGetBurnScoreAmount(&game));
    }
    Rules()->pip_values = 0;
    // Index 3 is past the three lengths: the index is logged and 50, the first length, is
    // returned, so the caller still gets a usable number.
    Rules()->game_length = 3;
    EXPECT_EQ(50, RulesGetGameLength(&game));
    EXPECT_TRUE(LogContains("Bad index 3."));
}

TEST_F(RulesTest, RecordsOutsideTheirBoundsFail) {
    struct Case {
        int byte, value;
        char ok;
    };
    // Bytes 0, 4, 7 and 8 accept 2 and refuse 3; the other bytes tried refuse 2. The 255 in byte 8
    // would slip under an upper limit if it were read as a signed -1.
    const Case cases[] = {{0, 2, 1}, {0, 3, 0}, {1, 1, 1}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 1},
                          {4, 3, 0}, {5, 2, 0}, {6, 1, 1}, {6, 2, 0}, {7, 2, 1}, {7, 3, 0}, {8, 2, 1},
                          {8, 3, 0}, {8, 255, 0}};
    for (const Case& c : cases) {
        GameRules r;
        RulesSetDefaultRules(&r);
        ((EngUInt8*)&r)[c.byte] = (EngUInt8)c.value;
        EXPECT_EQ(c.ok, RulesAreRulesOk(&r)) << "byte " << c.byte << " = " << c.value;
    }
    EXPECT_EQ(0, RulesAreRulesOk(nullptr));
    RulesSetDefaultRules(nullptr);
    EXPECT_TRUE(LogContains("No rules."));
}

TEST_F(RulesTest, TheNetworkGameHasItsOwnRules) {
    game.GetMpGameVars()->rules.pip_values = 1;
    EXPECT_EQ(0, RulesDoCardsHavePipValues(&game));
    // The switch decides which record the queries read, so the pip value written to the network
    // rules above shows up from here on.
    game.SetSettingUpOrPlayingMultiplayerGameVar(1);
    EXPECT_EQ(1, RulesDoCardsHavePipValues(&game));
    EXPECT_EQ(&game.GetMpGameVars()->rules, RulesGetGameRules(&game));
    game.SetSettingUpOrPlayingMultiplayerGameVar(2);
    EXPECT_EQ(1, game.IsSettingUpOrPlayingMultiplayerGame());
    EXPECT_TRUE(LogContains("Internal error."));
    EXPECT_EQ(nullptr, RulesGetGameRules(nullptr));
    EXPECT_TRUE(LogContains("No game."));
}

TEST_F(RulesTest, BonusCardAndCardValues) {
    const CardBasic jack = {2, 11}, ten = {2, 10}, queen = {1, 12}, heart_two = {0, 2}, heart_ace = {0, 14},
                    club = {3, 14};
    struct Case {
        EngUInt8 bonus, pip;
        const CardBasic* card;
        int value;
    };
    // Bonus 1 is the jack of diamonds, 2 the ten and 0 neither; the ten stays at -10 under pip
    // values too. A heart counts 1, or its rank with pip values, so the two gives 2 and the ace
    // 14. The queen of spades goes from 13 to 25.
    const Case cases[] = {
        {0, 0, &jack, 0},       {1, 0, &jack, -10},    {1, 0, &ten, 0},       {2, 0, &ten, -10},
        {2, 0, &jack, 0},       {2, 1, &ten, -10},     {0, 0, &queen, 13},    {0, 1, &queen, 25},
        {0, 0, &heart_two, 1},  {0, 1, &heart_two, 2}, {0, 1, &heart_ace, 14}, {0, 0, &heart_ace, 1},
        {0, 1, &club, 0},
    };
    for (const Case& c : cases) {
        Rules()->bonus_card = c.bonus;
        Rules()->pip_values = c.pip;
        EXPECT_EQ(c.value, RulesCardScoreValue(Rules(), c.card))
            << (int)c.bonus << "/" << (int)c.pip << " " << (int)c.card->suit << ":" << (int)c.card->rank;
        // A value of -10 serves as the mark of the bonus card, which works because no other card
        // in the table is worth that.
        EXPECT_EQ(c.value == -10, RulesIsCardTheBonusCard(&game, c.card));
    }
    Rules()->bonus_card = 2;
    const Card card(CARDS_SUIT_DIAMONDS, CARDS_RANK_TEN, 0);
    EXPECT_EQ(1, RulesIsCardTheBonusCard(&game, &card));
    EXPECT_EQ(0, RulesIsCardTheBonusCard(&game, (const CardBasic*)nullptr));
}

TEST_F(RulesTest, ComputerPersons) {
    ASSERT_EQ(17, PLAYERS_NUM_AI_PLAYERS);
    for (int i = 0; i < PLAYERS_NUM_AI_PLAYERS; i++) {
        const AiPlayer& p = ai_players[i];
        EXPECT_TRUE(p.first_name[0]) << i;
        EXPECT_LT(strlen(p.first_name), sizeof(p.first_name)) << i;
        EXPECT_EQ(2u, strlen(p.country)) << i;
        EXPECT_EQ(1, p.comp_level) << i;
        EXPECT_GE(p.think_factor, 2) << i;
        EXPECT_LE(p.think_factor, 7) << i;
    }
    EXPECT_EQ(nullptr, PlayersGetAiPlayer(17));
    GamePlayers players;
    // The memory is filled with 0x55 beforehand so that a field the defaults leave alone shows up;
    // on zeroed memory the reserved2 check would pass by itself.
    memset(&players, 0x55, sizeof(players));
    PlayersSetDefaultSettings(&players);
    EXPECT_EQ(4, players.num_players);
    EXPECT_EQ(0, (int)players.reserved2);
}

TEST_F(RulesTest, ComputerPersonPictures) {
    EXPECT_EQ(0, PlayersLoadAiTexture(4, nullptr));
    EXPECT_TRUE(LogContains("No tex."));
    EngTexture texture;
    // The three loads in this test all return 0, so the log text is what tells a null texture, a
    // bad person number and an absent picture apart.
    EXPECT_EQ(0, PlayersLoadAiTexture(17, &texture));
    EXPECT_TRUE(LogContains("Bad computer person 17."));
    // The picture is named by the person's letter; without it in the resources the load fails.
    EXPECT_EQ(0, PlayersLoadAiTexture(4, &texture));
    EXPECT_TRUE(LogContains(std::string("File does not exist <") + ai_players[4].picture_letter + ".png>"));
    EXPECT_EQ(0, texture.IsOk());
}

// One question to RulesCanPlayCard: a hand, the state of the trick, four rule switches and the
// card to try. The trick counts from 0, so 0 is the first one, and the reason is nullptr exactly
// in the rows where the card is legal.
struct LegalityCase {
    const char* name;
    const char* hand;
    char leader;
    const char* led;  // the leader's card, or "" when leading
    int trick;
    char broken;
    EngUInt8 first_leader, points_first, must_break, qs_breaks;
    const char* card;
    char legal;
    const char* reason;
};

TEST_F(RulesTest, LegalityOfACard) {
    // The hard rows are those where rules collide. With Qs 4d 5c 6c on a led 3s, the player must
    // follow suit and the queen is the only spade, so it is legal although points are barred on
    // the first trick. A void hand of nothing but point cards may play one too. Later, an unbroken
    // heart may be led if the hand has nothing else to lead; when the queen does not break hearts
    // she counts as something else, so Ah Qs allows the queen and refuses the ace.
    const LegalityCase cases[] = {
        {"two of clubs always", "2c 3c Ah", 1, "", 0, 0, 0, 0, 1, 1, "2c", 1, nullptr},
        {"holder must lead it", "2c 3c Ah", 1, "", 0, 0, 0, 0, 1, 1, "3c", 0, "You must lead with the two of clubs"},
        {"follow suit", "Kc 5d Ah", 0, "2c", 0, 0, 0, 0, 1, 1, "5d", 0, "You must follow suit."},
        {"follow suit, playing it", "Kc 5d Ah", 0, "2c", 0, 0, 0, 0, 1, 1, "Kc", 1, nullptr},
        {"void: no points on the first trick", "5d Ah Qs", 0, "2c", 0, 0, 0, 0, 1, 1, "Ah", 0,
         "Cannot lead a point card on the first trick."},
        {"void: points allowed", "5d Ah Qs", 0, "2c", 0, 0, 0, 1, 1, 1, "Qs", 1, nullptr},
        {"only points: a heart on the first trick", "Ah Qs 2h", 0, "2c", 0, 0, 0, 0, 1, 1, "2h", 1, nullptr},
        {"dealer's left leads no point card", "Ah 3s 4d", 1, "", 0, 0, 1, 0, 1, 1, "Ah", 0,
         "Cannot lead a point card on the first trick."},
        {"stall: the only spade is the queen", "Qs 4d 5c 6c", 0, "3s", 0, 0, 1, 0, 1, 1, "Qs", 1, nullptr},
        {"stall: the only hearts when hearts are led", "Ah Kh 4d", 0, "2h", 0, 0, 1, 0, 1, 1, "Kh", 1, nullptr},
        {"stall case still follows suit", "Qs 4d 5c", 0, "3s", 0, 0, 1, 0, 1, 1, "4d", 0, "You must follow suit."},
        {"leading a heart unbroken", "Ah 3s", 1, "", 3, 0, 0, 0, 1, 1, "Ah", 0, "Davave are not broken yet."},
        {"leading a heart once broken", "Ah 3s", 1, "", 3, 1, 0, 0, 1, 1, "Ah", 1, nullptr},
        {"leading a heart, breaking not needed", "Ah 3s", 1, "", 3, 0, 0, 0, 0, 1, "Ah", 1, nullptr},
        {"only hearts: may lead one", "Ah 3h", 1, "", 3, 0, 0, 0, 1, 1, "3h", 1, nullptr},
        {"queen breaks hearts: may not lead it", "Qs 3c", 1, "", 3, 0, 0, 0, 1, 1, "Qs", 0,
         "Davave are not broken yet."},
        {"queen does not break hearts: may lead it", "Qs 3c", 1, "", 3, 0, 0, 0, 1, 0, "Qs", 1, nullptr},
        {"hearts and the non-breaking queen: lead the queen", "Ah Qs", 1, "", 3, 0, 0, 0, 1, 0, "Qs", 1, nullptr},
        {"hearts and the non-breaking queen: not a heart", "Ah Qs", 1, "", 3, 0, 0, 0, 1, 0, "Ah", 0,
         "Davave are not broken yet."},
        {"following may discard a heart later", "Ah 5d", 0, "2c", 3, 0, 0, 0, 1, 1, "Ah", 1, nullptr},
    };
    for (const LegalityCase& c : cases) {
        GameRules rules;
        RulesSetDefaultRules(&rules);
        rules.first_leader = c.first_leader;
        rules.points_in_first_trick = c.points_first;
        rules.must_break_hearts = c.must_break;
        rules.qs_breaks_hearts = c.qs_breaks;
        const std::vector<CardBasic> hand = ParseCards(c.hand);
        RulesPlayCheck check;
        check.hand = hand.data();
        check.hand_num = (int)hand.size();
        check.is_leader = c.leader;
        // Suit and rank -1 say that no card has been led; an empty text is not parsed, as there
        // would be no first card to take from it.
        check.led_card = c.led[0] ? ParseCards(c.led)[0] : CardBasic{-1, -1};
        check.trick_num = c.trick;
        check.hearts_broken = c.broken;
        const CardBasic card = ParseCards(c.card)[0];
        // The starting text is a sentinel: for a legal card the reason must be set to nullptr, so
        // a call that left it untouched would fail the test.
        const char* reason = "unset";
        EXPECT_EQ(c.legal, RulesCanPlayCard(&rules, &check, &card, &reason)) << c.name;
        if (c.reason) {
            EXPECT_STREQ(c.reason, reason) << c.name;
        } else {
            EXPECT_EQ(nullptr, reason) << c.name;
        }
    }
}

// Every hand that can arise holds a playable card: the stall of the first trick cannot happen.
TEST_F(RulesTest, EveryHandHasALegalCardOnTheFirstTrick) {
    // These hands leave few ways out: points only, a single point card, or the queen among few or
    // no other spades. With five leads, the empty one meaning that the player leads, and both
    // leader rules, 6 * 5 * 2 = 60 positions are tried.
    const char* hands[] = {"Qs 4d 5c 6c", "Ah Kh 4d", "Qs Ah", "Ah", "Qs", "Ks Qs 2h 4d"};
    const char* leads[] = {"3s", "2h", "4d", "2c", ""};
    for (EngUInt8 first_leader = 0; first_leader <= 1; first_leader++) {
        for (const char* h : hands) {
            for (const char* l : leads) {
                GameRules rules;
                RulesSetDefaultRules(&rules);
                rules.first_leader = first_leader;
                const std::vector<CardBasic> hand = ParseCards(h);
                // The values stand for hand, count, leader, led card, trick and hearts broken, in
                // that order. An empty lead makes the player the leader, and the two zeros mean
                // the first trick with hearts unbroken.
                RulesPlayCheck check = {hand.data(), (int)hand.size(), l[0] == 0, CardBasic{-1, -1}, 0, 0};
                if (l[0]) check.led_card = ParseCards(l)[0];
                int legal = 0;
                for (const CardBasic& card : hand) {
                    legal += RulesCanPlayCard(&rules, &check, &card, nullptr);
                }
                EXPECT_GT(legal, 0) << h << " on " << l << " (leader rule " << (int)first_leader << ")";
            }
        }
    }
}

}  // namespace
