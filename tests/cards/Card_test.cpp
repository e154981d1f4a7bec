// Tests of card values, the card object, its stored layout and the CardBasic helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Card.h"
#include "CardsCore.h"
#include "CardsBasic.h"
#include "EngMatrix.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "LogCapture.h"

namespace {

// The manager only keeps its game; the card engine never reaches into it.
char fake_game;
// Hands out a non-null address that serves as an identity. One byte lies behind it, so reading a
// Game member through it would run past the end.
Game* FakeGame() {
    return reinterpret_cast<Game*>(&fake_game);
}

class CardTest : public ::testing::Test {
protected:
    // The manager is built before this runs, so the log is empty when the test body starts.
    void SetUp() override { ResetLogForTest(); }
    CardsCore cards{FakeGame()};
};

TEST_F(CardTest, CardNumbersCountTheHighAceAsOne) {
    struct Case {
        int suit, rank, number;
    };
    // A number is suit * 14 + rank, with rank 14 first turned into 1: suit 3, rank 13 gives 42 +
    // 13 = 55, while suit 3, rank 14 gives 42 + 1 = 43.
    const Case cases[] = {
        {0, 14, 1}, {0, 1, 1}, {0, 13, 13}, {1, 2, 16}, {2, 11, 39}, {3, 13, 55}, {3, 14, 43},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, CardsGetNumberFromSuitAndRank(c.suit, c.rank)) << c.suit << "/" << c.rank;
        Card card((CardsSuit)c.suit, (CardsRank)c.rank, 0);
        EXPECT_EQ(c.number, card.card_num);
    }
    // Suits end at 3 and ranks at 14, so 4 and 15 are one past the end. Both give -1, the number a
    // default-built card carries too.
    EXPECT_EQ(-1, CardsGetNumberFromSuitAndRank(4, 1));
    EXPECT_TRUE(LogContains("Invalid suit/rank [4/1]"));
    EXPECT_EQ(-1, CardsGetNumberFromSuitAndRank(0, 15));
    Card none;
    EXPECT_EQ(-1, none.card_num);
}

TEST_F(CardTest, SetSuitAndRankKeepsValuesThatMeanNone) {
    Card card(CARDS_SUIT_SPADES, CARDS_RANK_QUEEN, 0);
    card.SetSuitAndRank(-1, 0);
    EXPECT_EQ(CARDS_SUIT_SPADES, card.suit);
    EXPECT_EQ(CARDS_RANK_QUEEN, card.rank);
    card.SetSuitAndRank(CARDS_SUIT_CLUBS, CARDS_RANK_TEN);
    EXPECT_EQ(3 * 14 + 10, card.card_num);
}

TEST_F(CardTest, PositionSettersFollowTheirNullRules) {
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    const Vector3d at = {1, 2, 3};
    card.SetPos(&at);
    // Null leaves the position alone here, whereas SetPosAndRot below takes null as a reset to
    // zero.
    card.SetPos(nullptr);
    EXPECT_FLOAT_EQ(2, card.pos.y);

    // One component away from 1 is enough to mark the card as scaled.
    const Vector3d half = {1, 1, 0.5f};
    card.SetPosRotAndScale(&at, nullptr, &half);
    EXPECT_EQ(1, card.scaled);
    const Vector3d unit = {1, 1, 1};
    card.SetPosRotAndScale(&at, nullptr, &unit);
    EXPECT_EQ(0, card.scaled);
    // Scales the card again so that the next call has a mark to clear.
    card.SetPosRotAndScale(&at, nullptr, &half);
    card.SetPosAndRot(nullptr, nullptr);
    EXPECT_EQ(0, card.scaled);
    EXPECT_FLOAT_EQ(0, card.pos.x);
    EXPECT_FLOAT_EQ(0, card.rot.z);
}

TEST_F(CardTest, SetOrigPosCanKeepTheOffset) {
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    card.SetOrigPos(1, 1, 0, 0, 0);
    const Vector3d lifted = {1, 1.2f, 0};
    card.SetPos(&lifted);
    // A fourth argument of 1 carries over the distance from the old original place: y was 1.2
    // against 1, so 5 + 0.2 = 5.2. With 0 the card lands exactly on the new place.
    card.SetOrigPos(5, 5, 0, 1, 0);
    EXPECT_NEAR(5.2f, card.pos.y, 1e-5);
    card.SetOrigPos(7, 7, 0, 0, 0);
    EXPECT_FLOAT_EQ(7, card.pos.y);
}

TEST_F(CardTest, RankValues) {
    struct Case {
        int rank, aces1, courts10;
    };
    // Both getters count an ace, 14 or 1, as 1 and give 0 for ranks outside 1 to 14. They part at
    // the court cards: rank 12 gives 12 and 10.
    const Case cases[] = {{14, 1, 1}, {1, 1, 1}, {12, 12, 10}, {10, 10, 10}, {9, 9, 9}, {-1, 0, 0}, {0, 0, 0}, {15, 0, 0}};
    for (const Case& c : cases) {
        Card card;
        card.rank = (CardsRank)c.rank;
        EXPECT_EQ(c.aces1, card.GetRankValueAces1()) << c.rank;
        EXPECT_EQ(c.courts10, card.GetRankValueAces1Courts10()) << c.rank;
    }
}

TEST_F(CardTest, TextsOfRecords) {
    // The record is suit, then rank, so this is hearts without a rank. The two helpers write the
    // missing rank differently, as "?" and as "-".
    const CardBasic none_of_hearts = {0, -1};
    char buf[3];
    EXPECT_STREQ("?h", CardsGetCardBasicAsString(&none_of_hearts, buf));
    EXPECT_STREQ("-h", CardsGetCardBasicDisplayString(&none_of_hearts));
    const CardBasic ace = {1, 14};
    EXPECT_STREQ("As", CardsGetCardBasicAsString(&ace));
    EXPECT_STREQ("??", CardsGetCardBasicAsString(nullptr));
    Card ten(CARDS_SUIT_DIAMONDS, CARDS_RANK_TEN, 0);
    EXPECT_STREQ("Td", ten.GetDisplayString());
}

TEST_F(CardTest, CardBasicArraysKeepTheirCapacity) {
    CardBasic cards_arr[3];
    EngInt8 num = 0;
    const CardBasic a = {0, 5}, b = {1, 7};
    // The helper raises num itself, up to the capacity passed last. The fourth card finds num at
    // 3, so it is refused and num stays put.
    EXPECT_EQ(1, CardsAddCardBasicToCardBasicGroup(&a, cards_arr, &num, 3));
    EXPECT_EQ(1, CardsAddCardBasicToCardBasicGroup(&b, cards_arr, &num, 3));
    EXPECT_EQ(1, CardsAddCardBasicToCardBasicGroup(&a, cards_arr, &num, 3));
    EXPECT_EQ(0, CardsAddCardBasicToCardBasicGroup(&b, cards_arr, &num, 3));
    EXPECT_TRUE(LogContains("No space in group."));
    // The later of two equal cards goes.
    EXPECT_EQ(1, CardsRemoveCardBasicFromCardBasicGroup(&a, cards_arr, &num));
    // Ranks 5, 7, 5 have become 5, 7. Removing the first match would have left 7, 5, so the order
    // tells which one went.
    ASSERT_EQ(2, num);
    EXPECT_EQ(a.rank, cards_arr[0].rank);
    EXPECT_EQ(b.rank, cards_arr[1].rank);
    const CardBasic missing = {3, 2};
    EXPECT_EQ(0, CardsRemoveCardBasicFromCardBasicGroup(&missing, cards_arr, &num));
    EXPECT_TRUE(LogContains("Card 2c not in group."));
    EXPECT_EQ(1, CardsIsCardBasicInCardBasicGroup(cards_arr, num, &b));
    EXPECT_EQ(0, CardsIsCardBasicInCardBasicGroup(cards_arr, num, &missing));
}

TEST_F(CardTest, PrintCardGroupWritesOneLine) {
    const CardBasic hand[2] = {{0, 14}, {3, 2}};
    EXPECT_EQ(1, CardsPrintCardGroup("H", "Anna", hand, 2, 0));
    EXPECT_TRUE(LogContains("H: Anna (2): Ah 2c"));
    EXPECT_EQ(0, CardsPrintCardGroup("H", "Anna", hand, -1, 0));
    EXPECT_TRUE(LogContains("Bad num cards -1."));
}

TEST_F(CardTest, MatrixScalesTurnsThenMoves) {
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    const Vector3d at = {1, 2, 3};
    const Vector3d turn = {0, 0, 1.5707964f};
    const Vector3d twice = {2, 2, 2};
    card.SetPosRotAndScale(&at, &turn, &twice);
    // Followed through: (1, 0, 0) doubled is (2, 0, 0), a quarter turn about z makes it (0, 2, 0),
    // and adding (1, 2, 3) gives (1, 4, 3). Moving any earlier would end elsewhere.
    Vector3d p = {1, 0, 0};
    card.matrix.TransformVectorByMatrix(&p);
    EXPECT_NEAR(1, p.x, 1e-5);
    EXPECT_NEAR(4, p.y, 1e-5);
    EXPECT_NEAR(3, p.z, 1e-5);
}

TEST_F(CardTest, PointInsideAcceptsLeftAndBottomEdges) {
    cards.SetCardModelDimensionsForGame(2, 3, 0.1f, 0, 0, 0);
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    struct Case {
        float x, y;
        char inside;
    };
    // A 2 by 3 card centred on the origin spans -1 to 1 and -1.5 to 1.5. The lower bounds belong
    // to it and the upper ones do not, so a point on the line between two abutting cards counts
    // for one of them.
    const Case cases[] = {{-1, 0, 1}, {0, -1.5f, 1}, {1, 0, 0}, {0, 1.5f, 0}, {0.99f, 1.49f, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, card.IsPointInside(c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST_F(CardTest, TurnedCardFollowsItsCorners) {
    cards.SetCardModelDimensionsForGame(2, 4, 0.1f, 0, 0, 0);
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    // Half a radian carries the corner (1, 2) to about (-0.08, 2.23). The point (0.95, 1.95),
    // turned back by that angle, has an x of about 1.77, beyond the half width of 1.
    const Vector3d turn = {0, 0, 0.5f};
    card.SetRot(&turn);
    Vector2d tl, bl, tr, br;
    ASSERT_EQ(1, card.GetCornerPoints(&tl, &bl, &tr, &br));
    // Just inside the turned top-right corner.
    EXPECT_EQ(1, card.IsPointInside(tr.x * 0.95f, tr.y * 0.95f));
    // Inside the unturned outline near its top-right corner, outside the turned one.
    EXPECT_EQ(0, card.IsPointInside(0.95f, 1.95f));
    float lx, ly, hx, hy;
    // The corner (1, -2) swings out to an x of about 1.84. The card is centred on the origin, so
    // the lowest x mirrors the highest.
    ASSERT_EQ(1, card.GetMinMaxPoints(&lx, &ly, &hx, &hy));
    EXPECT_NEAR(-hx, lx, 1e-5);
    EXPECT_GT(hx, 1.0f);
}

TEST_F(CardTest, CursorTestGoesThroughTheInstalledUnprojection) {
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    EXPECT_EQ(0, card.IsCursorInside(10, 10));
    // Dividing pixels by 100 takes the place of a camera: (10, 10) becomes (0.1, 0.1), on the
    // card, and (100, 10) becomes (1, 0.1), off it. Before this is installed the cursor test
    // answers 0.
    cards.SetScreenToTableCB(
        [](void*, int sx, int sy, float, float* x, float* y) -> char {
            *x = (float)sx / 100;
            *y = (float)sy / 100;
            return 1;
        },
        nullptr);
    EXPECT_EQ(1, card.IsCursorInside(10, 10));
    EXPECT_EQ(0, card.IsCursorInside(100, 10));
}

TEST_F(CardTest, RandomMisalignmentFollowsTheManagersSettings) {
    Card card(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    card.InitRandomAligments();
    EXPECT_EQ(0, card.rand_gap_mult_h);
    EXPECT_EQ(0, card.rand_gap_mult_v);
    EXPECT_EQ(0, card.rand_offset_h);
    EXPECT_EQ(0, card.rand_offset_v);
    EXPECT_EQ(0, card.rand_turn);

    cards.SetCardAlignRandomGapMults(0.2f, 1.5f);
    cards.SetCardAlignRandomAngleMultsDeg(0, 10, 0);
    CardGroup stack(&cards, "Stack");
    ASSERT_EQ(1, stack.Setup(&cards, "Stack", 10, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, -1, -1));
    card.group = &stack;
    char both_signs[2] = {0, 0};
    for (int i = 0; i < 200; i++) {
        card.InitRandomAligments();
        // For a horizontal setting of 0.2 the bounds are 1 - 0.2 = 0.8 and 1 / 0.8 = 1.25.
        EXPECT_GE(card.rand_gap_mult_h, 0.8f);
        EXPECT_LE(card.rand_gap_mult_h, 1.25f);
        EXPECT_EQ(0, card.rand_gap_mult_v) << "a vertical setting of 1 or more is off";
        EXPECT_LE(fabsf(card.rand_offset_h), 0.2f);
        EXPECT_EQ(0, card.rand_offset_v);
        // The angle is set in degrees but kept in radians, so 10 degrees allows about 0.1745
        // either way.
        EXPECT_LE(fabsf(card.rand_turn), 10 * 0.017453292f);
        both_signs[card.rand_turn < 0 ? 0 : 1] = 1;
    }
    EXPECT_TRUE(both_signs[0] && both_signs[1]) << "turns go either way";

    // The draws come from the standard generator: the same seed gives the same misalignment.
    float first[3];
    // Reseeding restarts the sequence, so exact equality is right here. State kept between calls,
    // or another source of chance, would break it.
    srand(11);
    card.InitRandomAligments();
    first[0] = card.rand_gap_mult_h;
    first[1] = card.rand_offset_h;
    first[2] = card.rand_turn;
    srand(11);
    card.InitRandomAligments();
    EXPECT_EQ(first[0], card.rand_gap_mult_h);
    EXPECT_EQ(first[1], card.rand_offset_h);
    EXPECT_EQ(first[2], card.rand_turn);
}

TEST_F(CardTest, StoredLayoutHasTheRecordOffsets) {
    Card card(&cards, 1, CARDS_SUIT_CLUBS, CARDS_RANK_QUEEN, 1);
    card.SetOrigPos(1.5f, 0, 0, 0, 0);
    card.owner_value2 = 0x11223344;
    card.hidden = 1;
    EngUInt8 bytes[CARD_BYTES];
    card.WriteBytes(bytes);
    EngInt32 i32;
    float f;
    memcpy(&i32, bytes + 0, 4);
    EXPECT_EQ(0, i32) << "manager pointer is not stored";
    memcpy(&i32, bytes + 20, 4);
    EXPECT_EQ(0, i32) << "group pointer is not stored";
    memcpy(&i32, bytes + 24, 4);
    EXPECT_EQ(3, i32);
    memcpy(&i32, bytes + 28, 4);
    EXPECT_EQ(12, i32);
    EXPECT_EQ(1, bytes[32]);
    EXPECT_EQ(1, bytes[33]);
    memcpy(&f, bytes + 36, 4);
    EXPECT_FLOAT_EQ(1.5f, f);
    memcpy(&f, bytes + 112, 4);
    EXPECT_FLOAT_EQ(1.0f, f) << "scale x";
    EngInt16 num;
    memcpy(&num, bytes + 152, 2);
    EXPECT_EQ(3 * 14 + 12, num);
    EXPECT_EQ(1, bytes[154]);
    memcpy(&i32, bytes + 164, 4);
    EXPECT_EQ(0x11223344, i32);
    // The matrix starts at byte 168, and its x translation lies twelve floats, or 48 bytes,
    // further in.
    memcpy(&f, bytes + 168 + 48, 4);
    EXPECT_FLOAT_EQ(1.5f, f) << "translation in the matrix";

    Card back(&cards);
    back.ReadBytes(bytes);
    EngUInt8 again[CARD_BYTES];
    back.WriteBytes(again);
    // The comparison covers the whole record, so bytes between the fields must come out the same
    // each time as well.
    EXPECT_EQ(0, memcmp(bytes, again, CARD_BYTES));
    // The stored manager pointer is zero, so reading must leave the one given to the constructor
    // in place.
    EXPECT_EQ(&cards, back.cards);
}

TEST_F(CardTest, CompactCardRoundTrip) {
    Card card(&cards, 1, CARDS_SUIT_SPADES, CARDS_RANK_JACK, 0);
    card.SetOrigPos(2, 3, 4, 0, 0);
    card.two_sided = 1;
    card.extra_spacing_y = 0.25f;
    card.owner_value1 = 7;
    CardCompact compact;
    ASSERT_EQ(1, card.FillCompactCard(&compact));
    EXPECT_EQ(1, compact.suit);
    EXPECT_EQ(11, compact.rank);
    EXPECT_FLOAT_EQ(2, compact.place[0]);
    // The extra y spacing travels in the last checked shape entry, apart from the position, which
    // starts at place[0].
    EXPECT_FLOAT_EQ(0.25f, compact.shape[9]);
    Card copy(&cards);
    ASSERT_EQ(1, copy.SetupFromCompactCard(&compact));
    EXPECT_TRUE(copy.Is(1, 11, 0));
    EXPECT_FLOAT_EQ(4, copy.pos.z);
    EXPECT_EQ(1, copy.two_sided);
    EXPECT_EQ(7, copy.owner_value1);
    EXPECT_EQ(0, copy.SetupFromCompactCard(nullptr));
    EXPECT_EQ(0, card.FillCompactCard(nullptr));
}

TEST_F(CardTest, CopyAndSwapKeepPlacesUnlessAsked) {
    Card a(&cards, 1, CARDS_SUIT_HEARTS, CARDS_RANK_ACE, 0);
    Card b(&cards, 0, CARDS_SUIT_CLUBS, CARDS_RANK_KING, 0);
    a.SetOrigPos(1, 0, 0, 0, 0);
    b.SetOrigPos(2, 0, 0, 0, 0);
    Card c = a;
    // The third argument decides about the place: with 0 the copy takes suit and rank but stays at
    // x = 1, with 1 it also moves to x = 2.
    ASSERT_EQ(1, CardsCopyCard(&c, &b, 0, 0));
    EXPECT_TRUE(c.Is(3, 13));
    EXPECT_FLOAT_EQ(1, c.pos.x);
    ASSERT_EQ(1, CardsCopyCard(&c, &b, 1, 0));
    EXPECT_FLOAT_EQ(2, c.pos.x);
    // Suit and rank change hands while the places stay: the king of clubs is now at x = 1 and the
    // ace of hearts at x = 2.
    ASSERT_EQ(1, CardsSwapCards(&a, &b, 0));
    EXPECT_TRUE(a.Is(3, 13));
    EXPECT_FLOAT_EQ(1, a.pos.x);
    EXPECT_TRUE(b.Is(0, 14));
    EXPECT_FLOAT_EQ(2, b.pos.x);
    EXPECT_EQ(0, CardsCopyCard(nullptr, &a, 0, 0));
    EXPECT_TRUE(LogContains("Invalid parameters."));
}

}  // namespace
