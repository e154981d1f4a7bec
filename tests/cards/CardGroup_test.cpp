// Tests of card groups: set-up, fill and shuffle, adding and removing, layouts, hit tests and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "Card.h"
#include "CardsCore.h"
#include "CardsBasic.h"
#include "EngMain.h"
#include "EngRandom.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "LogCapture.h"

namespace {

// Exercises card groups without a game: a real CardsCore is given the address of this char in
// place of a Game, and groups are built on it, filled and then changed. Expected positions are
// worked out by hand from the card size set in the fixture, and refusals are checked through the
// return value, the log text and the unchanged state of the group. Cards live in slots inside
// their group, so several tests keep a card pointer across a removal and look at the slot
// afterwards. Positions of cards are relative to their group.
char fake_game;

const float kDeg = 0.017453292f;

class CardGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        cards.AcesAreHigh();
        // Width 2, height 3 and thickness 0.1 are behind nearly all the expected numbers below:
        // half sizes 1 and 1.5, and a step of 0.1 in a stack.
        cards.SetCardModelDimensionsForGame(2, 3, 0.1f, 0, 0, 0);
    }

    // A set-up group of num face-up cards (hearts 2 upwards, then spades) laid out by type.
    std::unique_ptr<CardGroup> MakeGroup(int num, CardsGroupAlignType type, int align_num, float frac_up = 0,
                                         float gap_up = 0, float frac_down = 0, float gap_down = 0) {
        auto g = std::make_unique<CardGroup>(&cards, "G");
        // EXPECT is used here because ASSERT returns without a value, which a function returning a
        // pointer cannot do.
        EXPECT_EQ(1, g->Setup(&cards, "G", 156, 0, 1, 1, 0, 0, 0, 1, type, align_num, frac_up, gap_up, frac_down,
                              gap_down, 0, 0, 0));
        for (int i = 0; i < num; i++) {
            // Card i has suit i / 13 and rank 2 + i % 13, so card 12 is the ace of hearts (14) and
            // card 13 the two of spades.
            EXPECT_EQ(1, g->AddCard(1, (CardsSuit)(i / 13), (CardsRank)(2 + i % 13), 0, 1));
        }
        return g;
    }

    // As a fixture member this outlives the groups made in a test body, which are built with its
    // address.
    CardsCore cards{reinterpret_cast<Game*>(&fake_game)};
};

TEST_F(CardGroupTest, SetupChecksCapacityAndFill) {
    CardGroup g(&cards, "Deck");
    ASSERT_EQ(1, g.Setup(&cards, "Deck", 20, 0, 0, 0, 0, 0, 0, 0, CARDS_ALIGN_NONE, 0, 0, 0, 0, 0, 0, -1, -1));
    EXPECT_EQ(20, g.GetMaxCards());
    ASSERT_EQ(1, g.Setup(&cards, "Deck", 0, 0, 0, 0, 0, 0, 0, 0, CARDS_ALIGN_NONE, 0, 0, 0, 0, 0, 0, -1, -1));
    EXPECT_EQ(20, g.GetMaxCards()) << "capacity 0 keeps the previous one";
    // 157 is one past the largest capacity of 156. The refusal must leave the earlier 20 in place.
    EXPECT_EQ(0, g.Setup(&cards, "Deck", 157, 0, 0, 0, 0, 0, 0, 0, CARDS_ALIGN_NONE, 0, 0, 0, 0, 0, 0, -1, -1));
    EXPECT_TRUE(LogContains("(Deck) Invalid max cards num [157]"));
    EXPECT_EQ(20, g.GetMaxCards());
    // With the deck flag set, the third argument from the end, the fill count has to be whole
    // decks of 52, and 51 is not.
    EXPECT_EQ(0, g.Setup(&cards, "Deck", 156, 51, 0, 0, 0, 0, 0, 0, CARDS_ALIGN_NONE, 0, 0, 0, 0, 0, 1, -1, -1));
    EXPECT_TRUE(LogContains("(Deck) Invalid num cards to fill for deck"));
    EXPECT_EQ(0, g.Setup(&cards, "Deck", 10, 40, 0, 0, 0, 0, 0, 0, CARDS_ALIGN_NONE, 0, 0, 0, 0, 0, 0, -1, -1))
        << "more cards than room";

    // 104 cards are two whole decks. Within a deck the index is suit * 13 plus the place in the
    // suit, so 51 is the king of clubs and 52 begins the second deck.
    ASSERT_EQ(1, g.Setup(&cards, "Deck", 156, 104, 0, 0, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 1, 3, -1));
    EXPECT_EQ(104, g.GetNumCards());
    EXPECT_TRUE(g.GetCard(0)->Is(0, 14, 0)) << "each suit from its ace, and aces are high";
    EXPECT_TRUE(g.GetCard(1)->Is(0, 2, 0));
    EXPECT_TRUE(g.GetCard(51)->Is(3, 13, 0));
    EXPECT_TRUE(g.GetCard(52)->Is(0, 14, 1)) << "the second deck";
    EXPECT_EQ(g.GetCard(103)->group, &g);
    EXPECT_EQ(3, g.GetSettings()->owner_num[0]);
    // Card i lies at i * 0.1, so the top card is at 10.3. The stack height is one thickness more,
    // 10.4, where the next card would go.
    EXPECT_FLOAT_EQ(103 * 0.1f, g.GetCard(103)->pos.z);
    EXPECT_FLOAT_EQ(104 * 0.1f, g.GetStackHeight());
}

TEST_F(CardGroupTest, FillAndShuffleArrays) {
    CardBasic deck[52];
    ASSERT_EQ(1, CardGroup_FillAFullDeckOrDecks(deck, 52, 1));
    EXPECT_EQ(0, deck[0].suit);
    EXPECT_EQ(14, deck[0].rank);
    EXPECT_EQ(13, deck[12].rank);
    EXPECT_EQ(1, deck[13].suit);
    EXPECT_EQ(14, deck[13].rank);
    EXPECT_EQ(0, CardGroup_FillAFullDeckOrDecks(deck, 51, 1));
    EXPECT_TRUE(LogContains("Invalid num cards to fill for deck"));

    CardBasic a[52], b[52];
    memcpy(a, deck, sizeof(a));
    memcpy(b, deck, sizeof(b));
    CardGroup_Shuffle(a, 52, 1, 1234, 0);
    CardGroup_Shuffle(b, 52, 1, 1234, 0);
    EXPECT_EQ(0, memcmp(a, b, sizeof(a))) << "the same seed gives the same order";
    EXPECT_NE(0, memcmp(a, deck, sizeof(a)));
    std::set<int> seen;
    // Ranks stop at 14, so suit * 15 + rank is different for each card, and 52 distinct keys mean
    // that none was lost or doubled.
    for (const CardBasic& c : a) seen.insert(c.suit * 15 + c.rank);
    EXPECT_EQ(52u, seen.size()) << "a shuffle is a permutation";
    // Both arrays hold the same order at this point, so any difference after these two calls comes
    // from the seeds alone.
    CardGroup_Shuffle(b, 52, 1, 1235, 0);
    CardGroup_Shuffle(a, 52, 1, 1234, 0);
    EXPECT_NE(0, memcmp(a, b, sizeof(a)));
}

TEST_F(CardGroupTest, ShuffleOfOneCardDoesNotReseed) {
    // The first number after this seed is noted and the generator seeded again. If the shuffle of
    // one card used its own seed 99, or drew a number, the next number would no longer be the
    // noted one.
    EngRandomInitWithSeed(5489);
    const unsigned int first = EngRandom();
    EngRandomInitWithSeed(5489);
    auto g = MakeGroup(1, CARDS_ALIGN_STACKED, 0);
    g->Shuffle(1, 99, 0);
    EXPECT_EQ(first, EngRandom());

    auto deck = MakeGroup(52, CARDS_ALIGN_STACKED, 0);
    // The original place is set on slot 0 before the shuffle and must still be found there
    // afterwards, whichever card has moved in.
    deck->GetCard(0)->SetOrigPos(9, 9, 0, 0, 0);
    deck->Shuffle(1, 77, 0);
    EXPECT_FLOAT_EQ(9, deck->GetCard(0)->orig_pos.x) << "places stay with their slots";
    std::set<int> seen;
    for (int i = 0; i < 52; i++) seen.insert(deck->GetCard(i)->card_num);
    EXPECT_EQ(52u, seen.size());
}

TEST_F(CardGroupTest, AddInsertAndRemove) {
    auto g = MakeGroup(3, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0.5f, 0, 0.5f, 0);
    const Card queen(&cards, 1, CARDS_SUIT_SPADES, CARDS_RANK_QUEEN, 0);
    // Inserting at 0 pushes the others up one slot. With a fraction of 0.5 and a card width of 2
    // the step is 1, so the old first card moves to x = 1.
    ASSERT_EQ(1, g->InsertCard(&queen, 0, 0, 0, 1));
    ASSERT_EQ(4, g->GetNumCards());
    EXPECT_TRUE(g->GetCard(0)->Is(1, 12));
    EXPECT_TRUE(g->GetCard(1)->Is(0, 2));
    EXPECT_FLOAT_EQ(0, g->GetCard(0)->pos.x);
    EXPECT_FLOAT_EQ(1, g->GetCard(1)->pos.x) << "re-laid out at half a card width";
    ASSERT_EQ(1, g->InsertCard(&queen, 99, 0, 0, 1));
    EXPECT_TRUE(g->GetTopCard()->Is(1, 12)) << "an index past the end appends";

    // The group is now queen, 2, 3, 4, queen. Removal by suit and rank takes the last match, so
    // the queen in slot 0 stays.
    ASSERT_EQ(1, g->RemoveCard(CARDS_SUIT_SPADES, CARDS_RANK_QUEEN, 0, 1));
    EXPECT_TRUE(g->GetCard(0)->Is(1, 12)) << "the last of two equal cards went";
    EXPECT_EQ(4, g->GetNumCards());
    ASSERT_EQ(1, g->RemoveCard(0, 1));
    EXPECT_TRUE(g->GetCard(0)->Is(0, 2));
    EXPECT_EQ(0, g->RemoveCard(5, 1));
    EXPECT_TRUE(LogContains("(G) Card num invalid 5 [3]"));
    EXPECT_EQ(0, g->RemoveCard(CARDS_SUIT_CLUBS, CARDS_RANK_ACE, 0, 1));
    EXPECT_TRUE(LogContains("(G) Card (3:14:0) not found in group"));
    // With 1 as its second argument GetCard also returns slots past the count. That is how the
    // test can look at a slot after its card has been removed.
    Card* top = g->GetCard(2, 1);
    ASSERT_EQ(1, g->RemoveCard(2, 0));
    EXPECT_EQ(nullptr, top->group) << "removing the top card behaves as removing from the end";
    EXPECT_EQ(nullptr, g->GetCard(2));
    // Removing a card empties its slot but does not free it, so the pointer taken before is still
    // the address of slot 2.
    EXPECT_EQ(top, g->GetCard(2, 1));
    ASSERT_EQ(1, g->RemoveAllCards());
    EXPECT_EQ(0, g->RemoveCardFromEnd());
    EXPECT_TRUE(LogContains("(G) No cards in group"));
}

TEST_F(CardGroupTest, FullGroupRefusesAndItsTopCardLeavesCleanly) {
    // The group's own capacity counts, not the largest a group may have.
    for (int capacity : {156, 13}) {
        ResetLogForTest();
        CardGroup g(&cards, "G");
        ASSERT_EQ(1, g.Setup(&cards, "G", capacity, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, 0, 0));
        for (int i = 0; i < capacity; i++) {
            // 4 and 13 have no common factor, so the 52 cards of each round are all different, and
            // i / 52 gives each round its own deck number. The 156 cards are three decks.
            ASSERT_EQ(1, g.AddCard(1, (CardsSuit)(i % 4), (CardsRank)(2 + i % 13), (EngUInt8)(i / 52), 0)) << capacity;
        }
        EXPECT_EQ(0, g.AddCard(1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0, 1)) << capacity;
        EXPECT_EQ(capacity, g.GetNumCards());
        EXPECT_TRUE(LogContains("(G) Too many cards in group")) << capacity;
        Card* top = g.GetTopCard();
        // Set by hand so that the check after the removal shows that the slot is reset, and not
        // just that the count went down.
        top->two_sided = 1;
        ASSERT_EQ(1, g.RemoveCardFromEnd());
        EXPECT_EQ(nullptr, top->group);
        EXPECT_EQ(0, top->two_sided);
        EXPECT_EQ(capacity - 1, g.GetNumCards());
        if (capacity == 156) {
            // Slots run from 0 to 155, so 156 is refused even when slots past the count may be
            // asked for.
            EXPECT_EQ(nullptr, g.GetCard(156, 1)) << "no slot past the largest group";
            EXPECT_TRUE(LogContains("(G) Bad card num 156"));
        }
    }
}

// One layout and the expected place of a single card in it. The fraction and the gap are used for
// face-up and face-down cards alike.
struct LayoutCase {
    const char* name;
    CardsGroupAlignType type;
    int num;
    int align_num;
    float frac_up, gap_up;
    int slot;
    float x, y, z, rot_z;
};

TEST_F(CardGroupTest, LayoutsByAlignmentType) {
    // CardsCore are 2 wide, 3 high and 0.1 thick.
    const LayoutCase cases[] = {
        {"stack", CARDS_ALIGN_STACKED, 5, 0, 0, 0, 4, 0, 0, 0.4f, 0},
        {"column by fraction of the height", CARDS_ALIGN_VERTICAL_FROM_TOP, 5, 0, 0.5f, 0, 3, 0, -4.5f, 0, 0},
        {"row by fraction of the width", CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 13, 0, 0.2f, 0, 12, 4.8f, 0, 0, 0},
        {"row by absolute gap", CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 4, 0, 0, 0.75f, 3, 2.25f, 0, 0, 0},
        {"row from the right", CARDS_ALIGN_HORIZONTAL_FROM_RIGHT, 4, 0, 0, 1, 3, -3, 0, 0, 0},
        {"centred row, first", CARDS_ALIGN_HORIZONTAL_CENTRED, 4, 4, 0, 1, 0, -1.5f, 0, 0, 0},
        {"centred row, last", CARDS_ALIGN_HORIZONTAL_CENTRED, 4, 4, 0, 1, 3, 1.5f, 0, 0, 0},
        {"spread fan, middle card", CARDS_ALIGN_SPREAD_FAN, 13, 13, 0.5f, 0, 6, 0, 0, 0, 0},
        {"hand fan of one", CARDS_ALIGN_HAND_FAN, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        auto g = MakeGroup(c.num, c.type, c.align_num, c.frac_up, c.gap_up, c.frac_up, c.gap_up);
        // MakeGroup has already laid the cards out before the fan's values are set, so a second
        // layout is needed for them to take effect.
        if (c.type == CARDS_ALIGN_SPREAD_FAN) {
            g->SetSpreadFanVars(0.5f, 4, 60, 1);
            ASSERT_EQ(1, g->UpdateAlignment(c.align_num, c.frac_up, 0, c.frac_up, 0));
        }
        const Card* card = g->GetCard(c.slot);
        ASSERT_NE(nullptr, card) << c.name;
        EXPECT_NEAR(c.x, card->pos.x, 1e-4) << c.name;
        EXPECT_NEAR(c.y, card->pos.y, 1e-4) << c.name;
        EXPECT_NEAR(c.z, card->pos.z, 1e-4) << c.name;
        EXPECT_NEAR(c.rot_z, card->rot.z, 1e-4) << c.name;
    }
}

TEST_F(CardGroupTest, SpreadFanStepIsCappedByTheLargestSpread) {
    cards.SetCardModelDimensionsForGame(3, 3, 0.1f, 0, 0, 0);
    auto g = MakeGroup(13, CARDS_ALIGN_SPREAD_FAN, 13);
    g->SetSpreadFanVars(0.5f, 4, 60, 1);
    ASSERT_EQ(1, g->UpdateAlignment(13, 0, 0, 0, 0));
    // Half a card width of 3 at a distance of 1.5 + 12 gives about 6.3 degrees a card. Thirteen of
    // those are about 82 degrees, over the cap of 60, so the cap decides: 60 degrees over 12 gaps
    // is 5 degrees each.
    const float natural = atanf(0.5f * 3 / (1.5f + 12));
    ASSERT_GT(13 * natural, 60 * kDeg);
    // Neighbours sit 5 degrees apart on a circle of radius 4 card heights, turned away from its centre.
    EXPECT_NEAR(-5 * kDeg, g->GetCard(7)->rot.z, 1e-5);
    EXPECT_NEAR(12 * sinf(5 * kDeg), g->GetCard(7)->pos.x, 1e-4);
    EXPECT_NEAR(12 * cosf(5 * kDeg) - 12, g->GetCard(7)->pos.y, 1e-4);
    EXPECT_NEAR(-g->GetCard(5)->pos.x, g->GetCard(7)->pos.x, 1e-4);
}

TEST_F(CardGroupTest, HandFansMirrorEachOther) {
    auto fan = MakeGroup(5, CARDS_ALIGN_HAND_FAN, 5);
    auto mirrored = MakeGroup(5, CARDS_ALIGN_HAND_FAN_MIRRORED, 5);
    // The mirrored fan keeps each x and turns the sign of y and of the rotation, as in a
    // reflection about the horizontal axis.
    for (int i = 0; i < 5; i++) {
        EXPECT_NEAR(fan->GetCard(i)->pos.x, mirrored->GetCard(i)->pos.x, 1e-4);
        EXPECT_NEAR(-fan->GetCard(i)->pos.y, mirrored->GetCard(i)->pos.y, 1e-4);
        EXPECT_NEAR(-fan->GetCard(i)->rot.z, mirrored->GetCard(i)->rot.z, 1e-4);
    }
    EXPECT_LT(fan->GetCard(0)->pos.x, fan->GetCard(4)->pos.x) << "first card on the left";
    EXPECT_LT(fan->GetCard(0)->pos.y, fan->GetCard(2)->pos.y) << "lowest at the ends";
    EXPECT_GT(fan->GetCard(0)->rot.z, 0) << "turned outwards";
}

TEST_F(CardGroupTest, RowShrinksToTheTableEdgeButNotBelowATenth) {
    // The table edge is set before the group is made, because the layout done while cards are
    // added already depends on it.
    cards.SetEndOfTableX(1, 6);
    auto g = MakeGroup(13, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0.2f, 0, 0.2f, 0);
    // Limit 6 - 2 = 4: the row of 4.8 shrinks to 4.
    EXPECT_NEAR(4, g->GetCard(12)->pos.x, 1e-4);
    // The shrinking is shared evenly: 4 over 12 gaps is a third for each card, in place of 0.4.
    EXPECT_NEAR(4.0f / 12, g->GetCard(1)->pos.x, 1e-4);
    EXPECT_EQ(1, g->GetSettings()->x_limit_flag);
    cards.SetEndOfTableX(1, 2.1f);
    // A new edge acts on the cards only at the next layout. The room left is 2.1 - 2 = 0.1, but
    // the row stops at a tenth of 4.8, which is 0.48.
    g->UpdateAlignment(0, 0.2f, 0, 0.2f, 0);
    EXPECT_NEAR(0.48f, g->GetCard(12)->pos.x, 1e-4) << "never below a tenth of the spacing";
}

TEST_F(CardGroupTest, GapRulesAndDefaults) {
    // The fractions given at set-up become the group's defaults: a step of 1 after a face-up card
    // and of 0.5 after a face-down one.
    auto g = MakeGroup(3, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0.5f, 0, 0.25f, 0);
    // A fraction and a gap for the same side contradict each other, so the call is refused.
    EXPECT_EQ(0, g->UpdateAlignment(0, 0.5f, 1, 0, 0));
    EXPECT_TRUE(LogContains("(G) Specify only one gap parameter"));
    // The gaps of 3 apply to this layout but do not replace the default fractions, as the next
    // call with all zeros shows by going back to a step of 1.
    ASSERT_EQ(1, g->UpdateAlignment(0, 0, 3, 0, 3));
    EXPECT_FLOAT_EQ(3, g->GetCard(1)->pos.x);
    ASSERT_EQ(1, g->UpdateAlignment(0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(1, g->GetCard(1)->pos.x) << "no values: the default fractions";
    // The step to a card is chosen by the card before it, so turning card 0 moves card 1 to 0.25 *
    // 2 = 0.5.
    g->GetCard(0)->face_up = 0;
    ASSERT_EQ(1, g->UpdateAlignment(0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(0.5f, g->GetCard(1)->pos.x) << "the face-down gap after a face-down card";

    auto no_defaults = MakeGroup(3, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0, 2, 0, 2);
    ASSERT_EQ(1, no_defaults->UpdateAlignment(0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(2, no_defaults->GetCard(1)->pos.x) << "without defaults the stored gaps stay";
    // Types 0, 8 and 9 and anything past the spread fan have no layout.
    for (int type : {0, 8, 9, 11}) {
        auto none = MakeGroup(2, CARDS_ALIGN_STACKED, 0);
        // The type is changed after the group was laid out as a stack, so an untouched second card
        // is still one thickness up, at 0.1.
        none->SetAlignType((CardsGroupAlignType)type);
        EXPECT_EQ(0, none->UpdateAlignment(0, 0, 1, 0, 1)) << type;
        EXPECT_FLOAT_EQ(0.1f, none->GetCard(1)->pos.z) << type << ": the cards keep their places";
    }
}

TEST_F(CardGroupTest, PointHitsTheTopmostCard) {
    // CardsCore 2 wide, half a width apart: each point but the last half card is covered by two cards.
    auto row = MakeGroup(4, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0.5f, 0, 0.5f, 0);
    row->SetPos(10, 0, 0);
    struct Case {
        float x, y;
        int slot;
    };
    // The centres are at 10, 11, 12 and 13, each card reaching 1 to either side. At 10.5 cards 0
    // and 1 overlap and the higher one wins; 14.1 is past the last card and 1.6 is above the half
    // height of 1.5. The point (11, -1.5) lies exactly on the left and lower edges of card 2 and
    // still counts as a hit.
    const Case cases[] = {{9.1f, 0, 0}, {10.5f, 0, 1}, {12.9f, 0, 3}, {14.1f, 0, -1}, {11, 1.6f, -1}, {11, -1.5f, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.slot, row->GetCardNumberThatPointIsInside(c.x, c.y)) << c.x << "," << c.y;
    }
    auto stack = MakeGroup(3, CARDS_ALIGN_STACKED, 0);
    EXPECT_EQ(2, stack->GetCardNumberThatPointIsInside(0, 0));
    auto empty = MakeGroup(0, CARDS_ALIGN_STACKED, 0);
    EXPECT_EQ(-1, empty->GetCardNumberThatPointIsInside(0, 0));
}

TEST_F(CardGroupTest, GroupAreaByAlignmentType) {
    struct Case {
        CardsGroupAlignType type;
        float x, y;
        char inside;
        float out_x, out_y;
    };
    // Groups at (0, 0); cards 2 x 3, so half sizes 1 and 1.5. Free point (7, 8).
    const Case cases[] = {
        {CARDS_ALIGN_STACKED, 0.5f, 1.5f, 1, 0, 0},
        {CARDS_ALIGN_STACKED, 0.5f, -1.5f, 0, 0, 0},
        {CARDS_ALIGN_VERTICAL_FROM_TOP, 0, -40, 1, 0, 8},
        {CARDS_ALIGN_VERTICAL_FROM_TOP, 0, 1.6f, 0, 0, 0},
        {CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 40, 0, 1, 7, 0},
        {CARDS_ALIGN_HORIZONTAL_FROM_LEFT, -1.1f, 0, 0, 0, 0},
        {CARDS_ALIGN_HORIZONTAL_CENTRED, 1.4f, 0, 1, 7, 0},
        {CARDS_ALIGN_HORIZONTAL_CENTRED, 1.6f, 0, 0, 0, 0},
        {CARDS_ALIGN_SPREAD_FAN, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto g = MakeGroup(2, c.type, 2, 0, 1, 0, 1);
        // Starting values that no case expects, so outputs left unwritten would be noticed.
        float ox = -1, oy = -1;
        EXPECT_EQ(c.inside, g->IsScreenPointInsideGroupArea(c.x, c.y, 7, 8, &ox, &oy)) << c.type << " " << c.x;
        if (c.inside) {
            EXPECT_FLOAT_EQ(c.out_x, ox);
            EXPECT_FLOAT_EQ(c.out_y, oy);
        }
    }
    auto right = MakeGroup(2, CARDS_ALIGN_HORIZONTAL_FROM_RIGHT, 2, 0, 1, 0, 1);
    EXPECT_EQ(0, right->IsScreenPointInsideGroupArea(0, 0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(LogContains("(G) Group alignment 4 not implemented yet"));
}

TEST_F(CardGroupTest, BoundingBoxWithATemporaryCard) {
    auto g = MakeGroup(0, CARDS_ALIGN_STACKED, 0);
    g->SetPos(5, 5, 0);
    // The values start at 1 so that the test can tell that an empty group sets them to zero as
    // well as returning 0.
    float lx = 1, ly = 1, hx = 1, hy = 1;
    EXPECT_EQ(0, g->GetMinMaxPoints(&lx, &ly, &hx, &hy, 0));
    EXPECT_FLOAT_EQ(0, hx);
    // The temporary card is measured at the group's position (5, 5), which gives x from 4 to 6 and
    // y from 3.5 to 6.5.
    ASSERT_EQ(1, g->GetMinMaxPoints(&lx, &ly, &hx, &hy, 2));
    EXPECT_FLOAT_EQ(4, lx);
    EXPECT_FLOAT_EQ(6.5f, hy);
    EXPECT_EQ(0, g->GetNumCards()) << "the temporary card is gone again";
    auto row = MakeGroup(3, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0, 1, 0, 1);
    ASSERT_EQ(1, row->GetMinMaxPoints(&lx, &ly, &hx, &hy, 0));
    EXPECT_FLOAT_EQ(-1, lx);
    // The centres are at 0, 1 and 2, so the box runs from half a card before the first to half a
    // card after the last.
    EXPECT_FLOAT_EQ(3, hx);
}

TEST_F(CardGroupTest, CompactFormRoundTripAndChecks) {
    auto g = MakeGroup(5, CARDS_ALIGN_HORIZONTAL_CENTRED, 5, 0, 1, 0, 1);
    // The angle is given a value other than zero so that the copy's angle proves it went through
    // the compact form.
    g->SetPosAndAngle(nullptr, 0.25f);
    auto compact = std::make_unique<CardGroupCompact>();
    ASSERT_EQ(1, g->FillCompactCardGroup(compact.get()));
    EXPECT_EQ(5, compact->num_cards);
    EXPECT_EQ(156, compact->max_cards);
    EXPECT_EQ(5, compact->align_type);
    EXPECT_STREQ("G", compact->name);
    EXPECT_EQ(1, CardGroup_IsCompactCardGroupOK(compact.get()));

    CardGroup copy(&cards, "Other");
    ASSERT_EQ(1, copy.SetupFromCompactCardGroup(&cards, compact.get()));
    EXPECT_EQ(5, copy.GetNumCards());
    EXPECT_FLOAT_EQ(0.25f, copy.GetAngle());
    const CardBasic expected[5] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}};
    EXPECT_EQ(1, copy.IsSameAsCardBasicGroup(expected, 5, 1));
    EXPECT_EQ(&copy, copy.GetCard(4)->group);
    // Slot 5 is the first unused one in the copy and must not name a group.
    EXPECT_EQ(nullptr, copy.GetCard(5, 1)->group);

    // 15 is one past the ace, the highest rank.
    compact->cards[2].rank = 15;
    EXPECT_EQ(0, CardGroup_IsCompactCardGroupOK(compact.get()));
    EXPECT_TRUE(LogContains("Bad card 2: [0 15]."));
    // Both a count above 156 and a negative one must be refused before anything is written, since
    // the copy has to keep its five cards.
    compact->num_cards = 200;
    EXPECT_EQ(0, copy.SetupFromCompactCardGroup(&cards, compact.get()));
    EXPECT_TRUE(LogContains("Invalid num cards in compact card group"));
    compact->num_cards = -1;
    EXPECT_EQ(0, copy.SetupFromCompactCardGroup(&cards, compact.get()));
    EXPECT_EQ(5, copy.GetNumCards()) << "a refused record changes nothing";
}

TEST_F(CardGroupTest, StoredLayoutRoundTrip) {
    auto g = MakeGroup(7, CARDS_ALIGN_VERTICAL_FROM_TOP, 0, 0.3f, 0, 0.3f, 0);
    g->SetPos(1, 2, 3);
    std::vector<EngUInt8> bytes(CARD_GROUP_BYTES);
    g->WriteBytes(bytes.data());
    EngInt32 i32;
    memcpy(&i32, &bytes[0], 4);
    // A pointer means nothing once stored, so its four bytes are written as zero and
    // UpdatePointers puts the links back after reading.
    EXPECT_EQ(0, i32) << "no manager pointer";
    EXPECT_EQ('G', bytes[4]);
    EXPECT_EQ(1, bytes[88]);
    memcpy(&i32, &bytes[92], 4);
    EXPECT_EQ(156, i32);
    memcpy(&i32, &bytes[96], 4);
    EXPECT_EQ(7, i32);
    float f;
    memcpy(&f, &bytes[104], 4);
    EXPECT_FLOAT_EQ(2, f);
    memcpy(&i32, &bytes[116], 4);
    EXPECT_EQ(2, i32);
    memcpy(&f, &bytes[172], 4);
    EXPECT_FLOAT_EQ(0.3f, f);
    memcpy(&i32, &bytes[224], 4);
    EXPECT_EQ(0, i32) << "no texture pointer";
    // The card records start at byte 228 and take 232 bytes each, with the suit at 24 and the rank
    // at 28 within a record. The seventh card is slot 6, with rank 2 + 6 = 8.
    memcpy(&i32, &bytes[228 + 232 * 6 + 28], 4);
    EXPECT_EQ(8, i32) << "the seventh card's rank";

    CardGroup back(&cards, nullptr);
    ASSERT_EQ(1, back.ReadBytes(bytes.data()));
    back.UpdatePointers(&cards);
    EXPECT_EQ(7, back.GetNumCards());
    EXPECT_EQ(&back, back.GetCard(6)->group);
    std::vector<EngUInt8> again(CARD_GROUP_BYTES);
    back.WriteBytes(again.data());
    // Comparing the whole record also covers the fields that are not checked one by one above.
    EXPECT_EQ(bytes, again);

    // A damaged record is refused whole and changes nothing.
    struct Damage {
        const char* what;
        int offset;
        EngInt32 value;
        int width;
    };
    const Damage damages[] = {
        {"too many cards", 96, 200, 4},
        {"fewer cards than none", 96, -1, 4},
        {"a capacity past 156", 92, 157, 4},
        {"a suit past clubs", 228 + 232 * 6 + 24, 4, 4},
        {"a rank past the ace", 228 + 232 * 2 + 28, 15, 4},
        {"a card number past 55", 228 + 232 * 0 + 152, 56, 2},
        {"an alignment type past the spread fan", 116, 11, 4},
        {"a negative alignment type", 116, -1, 4},
    };
    for (const Damage& d : damages) {
        // Every case starts from the good record, so just one field is wrong at a time, while the
        // same group is used throughout and must keep its seven cards.
        std::vector<EngUInt8> bad = bytes;
        memcpy(&bad[d.offset], &d.value, d.width);
        EXPECT_EQ(0, back.ReadBytes(bad.data())) << d.what;
        EXPECT_EQ(7, back.GetNumCards()) << d.what;
        EXPECT_TRUE(back.GetCard(6)->Is(0, 8)) << d.what;
    }
    std::vector<EngUInt8> unused_slot = bytes;
    const EngInt32 junk = 99;
    // Cards fill slots 0 to 6, so slot 7 is the first unused one. The same kind of bad suit was
    // refused in slot 6.
    memcpy(&unused_slot[228 + 232 * 7 + 24], &junk, 4);
    EXPECT_EQ(1, back.ReadBytes(unused_slot.data())) << "slots past the count are not looked at";
}

TEST_F(CardGroupTest, CopyAndMoveBetweenGroups) {
    auto from = MakeGroup(3, CARDS_ALIGN_STACKED, 0);
    auto to = MakeGroup(0, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, 0, 1, 0, 1);
    // The end of the source is its top card, the four of hearts, and the moved card must name its
    // new group.
    ASSERT_EQ(1, CardsMoveCardFromEndOfGroupToEndOfGroup(to.get(), from.get(), 0));
    EXPECT_EQ(2, from->GetNumCards());
    ASSERT_EQ(1, to->GetNumCards());
    EXPECT_TRUE(to->GetCard(0)->Is(0, 4));
    EXPECT_EQ(to.get(), to->GetCard(0)->group);
    auto empty = MakeGroup(0, CARDS_ALIGN_STACKED, 0);
    EXPECT_EQ(0, CardsMoveCardFromEndOfGroupToEndOfGroup(to.get(), empty.get(), 0));
    EXPECT_TRUE(LogContains("No cards in \"from\" group"));

    CardGroup copy(&cards, "Copy");
    ASSERT_EQ(1, copy.CopyFromOtherCardGroup(from.get(), 1, 1, 1));
    EXPECT_STREQ("G", copy.GetName());
    EXPECT_EQ(2, copy.GetNumCards());
    // The copied cards must point at the copy. A plain copy of the slots would leave them naming
    // the source group.
    EXPECT_EQ(&copy, copy.GetCard(1)->group);
    EXPECT_EQ(0, copy.CopyFromOtherCardGroup(nullptr, 0, 0, 0));
}

TEST_F(CardGroupTest, LooseMoveSwingsAColumnAndSettles) {
    // The value is 1/60 and not 60, whatever the name suggests.
    eng_main_frames_per_second = 1.0f / 60;
    CardGroup g(&cards, "Column");
    ASSERT_EQ(1, g.Setup(&cards, "Column", 4, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_VERTICAL_FROM_TOP, 0, 0.3f, 0, 0.3f,
                         0, 0, 0, 0));
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(1, g.AddCard(1, CARDS_SUIT_CLUBS, (CardsRank)(2 + i), 0, 1));
    }
    // The group itself jumps to x = 4 at once. Its cards get -4 relative to it, so they appear not
    // to have moved, and the ticks then bring them back to their places.
    g.SetPosLoosely(4, 0, 0);
    EXPECT_TRUE(g.IsLooselyMoving());
    const float swing = g.GetAngle();
    EXPECT_LT(swing, 0) << "moving right swings the column the other way";
    EXPECT_NEAR(-4, g.GetCard(0)->pos.x, 1e-4) << "the cards stay where they were";
    g.TickAlignment();
    EXPECT_GT(g.GetCard(0)->pos.x, -4) << "the cards follow the group";
    // Enough ticks for both the swing and the cards to come to rest. The rest places are those of
    // a plain column: a step of 0.3 * 3 = 0.9 downwards for each card.
    for (int i = 0; i < 600; i++) {
        g.TickAlignment();
    }
    EXPECT_LT(fabsf(g.GetAngle()), 1e-6f);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(0, g.GetCard(i)->pos.x, 0.02f) << i;
        EXPECT_NEAR(-0.9f * i, g.GetCard(i)->pos.y, 0.02f) << i;
    }
}

}  // namespace
