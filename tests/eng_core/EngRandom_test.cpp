// Tests of the MT19937 generator, its helpers and the quick draws over rand().
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "EngDebug.h"
#include "EngRandom.h"
#include "LogCapture.h"

namespace {

// Checks the engine's two families of random draws: those fed by the Mersenne Twister, which share
// the global `cr_state`, and the quick ones over `rand()`. The fixed `srand` in `SetUp` makes the
// second family repeatable, while tests of the first seed it themselves through
// `EngRandomInitWithSeed`. The low-level `rk_` calls mostly run on a local `rk_state`, so they
// leave the global sequence alone. Exact values are compared where the algorithm fixes them, and
// ranges or frequencies elsewhere. The log is emptied before each test because `CheckGrid` asserts
// that a certain message is absent.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        srand(12345);
    }
};

TEST_F(RandomTest, PublishedReferenceOutputsForSeed5489) {
    EngRandomInitWithSeed(5489);
    EXPECT_EQ(3499211612u, EngRandom());
    EXPECT_EQ(581869302u, EngRandom());
    EXPECT_EQ(3890346734u, EngRandom());
    // Three values are already drawn, so counting from 4 to 9999 discards up to the 9999th and the
    // next check sees the 10000th, the value the C++ standard gives for this seed.
    for (int i = 4; i < 10000; i++) EngRandom();
    EXPECT_EQ(4123659995u, EngRandom());
}

// The standard library's mt19937 follows the same published definition, across several block regenerations.
TEST_F(RandomTest, MatchesStandardMt19937ForManySeeds) {
    // Zero, the largest value and both sides of the top bit are included, where a signed or
    // wider-than-32-bit seeding step would go astray.
    const unsigned int seeds[] = {0u, 1u, 5489u, 19650218u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (unsigned int seed : seeds) {
        std::mt19937 reference(seed);
        EngRandomInitWithSeed(seed);
        // The generator makes 624 words at a time, so 3000 draws need five blocks and cover the
        // crossing from one block to the next.
        for (int i = 0; i < 3000; i++) {
            ASSERT_EQ((unsigned int)reference(), EngRandom()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST_F(RandomTest, SeedingRestartsTheSequenceAndClearsTheSavedGaussian) {
    EngRandomInitWithSeed(77);
    // One gaussian call produces two values and keeps the second, which sets `has_gauss`. A reseed
    // that left it there would let the old sequence leak into the new one.
    rk_gauss(&cr_state);
    EXPECT_EQ(1, cr_state.has_gauss);
    unsigned int first[5];
    EngRandomInitWithSeed(77);
    EXPECT_EQ(0, cr_state.has_gauss);
    // A position at the end of the block means no word is left, so the first draw after seeding
    // has to generate a fresh block.
    EXPECT_EQ(RK_STATE_LEN, cr_state.pos);
    for (unsigned int& v : first) v = EngRandom();
    EngRandomInitWithSeed(77);
    for (unsigned int v : first) EXPECT_EQ(v, EngRandom());
}

TEST_F(RandomTest, RandomDeviceSeedsDifferAndKeepTheTopBit) {
    EngRandomInit();
    EXPECT_EQ(RK_STATE_LEN, cr_state.pos);
    // Of the first state word the generator uses only the top bit. Forcing it to 1 rules out the
    // all-zero state, from which nothing but zeros would ever come.
    EXPECT_NE(0u, cr_state.key[0] & 0x80000000u);
    unsigned int a[4];
    for (unsigned int& v : a) v = EngRandom();
    EngRandomInit();
    // Counts draws equal at the same position. A single chance match is tolerated; only four out
    // of four, about 1 in 2^128 for independent seeds, fails the test.
    int same = 0;
    for (unsigned int v : a) same += (v == EngRandom());
    EXPECT_LT(same, 4);

    rk_state s;
    memset(&s, 0, sizeof(s));
    // Set by hand so that the check below proves `rk_randomseed` clears a saved gaussian instead
    // of finding the zero left by `memset`.
    s.has_gauss = 1;
    EXPECT_EQ(0, rk_randomseed(&s));
    EXPECT_EQ(0, s.has_gauss);
    EXPECT_EQ(RK_STATE_LEN, s.pos);
}

TEST_F(RandomTest, DeviceFillGivesFreshBytes) {
    unsigned char a[64];
    unsigned char b[64];
    memset(a, 0, sizeof(a));
    memset(b, 0, sizeof(b));
    ASSERT_EQ(0, rk_devfill(a, sizeof(a), 0));
    ASSERT_EQ(0, rk_devfill(b, sizeof(b), 0));
    // Two independent 64-byte fills agree with a chance of 1 in 2^512, so equality means the
    // buffer was not filled or the bytes were repeated.
    EXPECT_NE(0, memcmp(a, b, sizeof(a)));
    EXPECT_NE(0, rk_devfill(nullptr, 4, 0));
    rk_state s;
    rk_seed(1, &s);
    EXPECT_EQ(0, rk_altfill(a, sizeof(a), 0, &s));
}

// Six bytes take the whole first word and the two low bytes of the second. The rest of the second
// word is dropped, so the following draw is the third output of the seed.
TEST_F(RandomTest, FillTakesLowBytesFirstAndOneDrawForATail) {
    rk_state s;
    rk_seed(5489, &s);
    unsigned char buf[6];
    rk_fill(buf, sizeof(buf), &s);
    const unsigned char expect[6] = {
        (unsigned char)(3499211612u & 0xFF),         (unsigned char)((3499211612u >> 8) & 0xFF),
        (unsigned char)((3499211612u >> 16) & 0xFF), (unsigned char)(3499211612u >> 24),
        (unsigned char)(581869302u & 0xFF),          (unsigned char)((581869302u >> 8) & 0xFF),
    };
    EXPECT_EQ(0, memcmp(expect, buf, sizeof(buf)));
    EXPECT_EQ(3890346734ul, rk_random(&s));
}

TEST_F(RandomTest, WidthsOfTheDrawHelpers) {
    rk_state s;
    rk_seed(5489, &s);
    EXPECT_EQ(3499211612ul, rk_ulong(&s));
    // A long is the same 32-bit draw shifted right by one, which keeps it non-negative.
    EXPECT_EQ((long)(581869302u >> 1), rk_long(&s));
    rk_seed(5489, &s);
    double d = rk_double(&s);
    // A double joins the top 27 bits of one draw and the top 26 of the next into 53 bits: (a *
    // 2^26 + b) / 2^53. Here a is 109350362 and b is 9091707, giving about 0.8147.
    EXPECT_DOUBLE_EQ(((3499211612u >> 5) * 67108864.0 + (581869302u >> 6)) / 9007199254740992.0, d);
    // A seed wider than 32 bits is taken modulo 2^32, as on a machine with 32-bit longs.
    rk_seed(0x100000000ul + 5489ul, &s);
    EXPECT_EQ(3499211612ul, rk_random(&s));
}

TEST_F(RandomTest, IntervalStaysWithinItsBoundAndReachesIt) {
    rk_state s;
    rk_seed(99, &s);
    EXPECT_EQ(0ul, rk_interval(0, &s));
    // The bound is inclusive. 5, 8 and 1000 are not one below a power of two, so cutting a draw to
    // the needed bits is not enough: three bits for 5 could also give 6 or 7.
    const unsigned long bounds[] = {1, 5, 8, 1000};
    for (unsigned long max : bounds) {
        std::set<unsigned long> seen;
        for (int i = 0; i < 20000; i++) {
            unsigned long v = rk_interval(max, &s);
            ASSERT_LE(v, max);
            seen.insert(v);
        }
        // Every value from 0 to `max` must turn up, hence one more than `max`. With 20000 draws
        // each of the 1001 values of the widest case is expected about 20 times.
        EXPECT_EQ(max + 1, seen.size()) << "max " << max;
    }
    unsigned long big = 0xFFFFFFFFul;
    EXPECT_LE(rk_interval(big, &s), big);
}

TEST_F(RandomTest, GaussHasUnitSpreadAndPairsItsDraws) {
    rk_state s;
    rk_seed(2024, &s);
    const int n = 200000;
    double sum = 0;
    double sum2 = 0;
    for (int i = 0; i < n; i++) {
        double g = rk_gauss(&s);
        sum += g;
        sum2 += g * g;
    }
    // The standard error over 200000 draws is about 0.0022 for the mean and 0.0032 for the mean
    // square, so 0.02 leaves at least six of them as margin.
    EXPECT_NEAR(0.0, sum / n, 0.02);
    EXPECT_NEAR(1.0, sum2 / n, 0.02);
    // The second value of a pair costs no draw.
    rk_seed(3, &s);
    rk_gauss(&s);
    // The position after the first value of the pair; it stays put if the second value comes from
    // the saved one.
    int pos = s.pos;
    rk_gauss(&s);
    EXPECT_EQ(pos, s.pos);
}

struct GridCase {
    float bound;
    float step;
};

// Each bound gives draws in [0, |bound|) on its decimal step.
void CheckGrid(float (*draw)(float, char)) {
    const GridCase cases[] = {
        {0.005f, 0.000001f}, {0.05f, 0.00001f}, {0.5f, 0.0001f}, {5.0f, 0.001f},
        {-2.0f, 0.001f},     {50.0f, 0.01f},    {250.0f, 1.0f},  {1e12f, 1.0f},
    };
    for (const GridCase& c : cases) {
        float limit = std::fabs(c.bound);
        float largest = 0;
        for (int i = 0; i < 4000; i++) {
            float v = draw(c.bound, 0);
            ASSERT_GE(v, 0.0f) << c.bound;
            ASSERT_LT(v, limit) << c.bound;
            float steps = v / c.step;
            // Dividing by the step must give nearly a whole number. The tolerance grows with the
            // quotient because float rounding does: for 4999 steps it is about 0.015.
            ASSERT_NEAR(std::round(steps), steps, 0.01f + steps * 1e-6f) << c.bound << " gave " << v;
            if (v > largest) largest = v;
        }
        // A 32-bit draw in whole steps stays below 4.3e9, so it could not come near 1e12 and that
        // case is left out. For the others 4000 draws practically always hit the top tenth.
        if (limit < 1e6f) {
            EXPECT_GT(largest, limit * 0.9f) << c.bound;
        }
    }
    // A bound finer than the smallest step has no grid to draw on and yields 0, as a bound of 0
    // does, even when a sign is asked for.
    EXPECT_EQ(0.0f, draw(0.0000005f, 1));
    EXPECT_EQ(0.0f, draw(0.0f, 1));
    int negative = 0;
    for (int i = 0; i < 1000; i++) {
        float v = draw(3.0f, 1);
        ASSERT_LT(std::fabs(v), 3.0f);
        negative += v < 0;
    }
    // About 500 of 1000 are expected with a deviation near 16, so these limits fail only on a real
    // bias.
    EXPECT_GT(negative, 350);
    EXPECT_LT(negative, 650);
    EXPECT_FALSE(LogContains("Function not working properly"));
}

TEST_F(RandomTest, FloatDrawsFollowTheDecimalGrid) {
    EngRandomInitWithSeed(5);
    CheckGrid(EngRandomFloat);
    CheckGrid(EngMiscRandFloat);
    // Narrows the double draw to float so that it fits the signature `CheckGrid` takes; a lambda
    // without captures converts to a plain function pointer.
    float (*asDouble)(float, char) = [](float x, char s) { return (float)EngMiscRandDouble(x, s); };
    CheckGrid(asDouble);
}

// The two kinds of chance read their argument differently. `Chance(n)` succeeds n times in n + 1,
// so 1 gives 0.5, 3 gives 0.75 and anything below 1 never succeeds. `1InN(n)` succeeds once in n,
// so 4 gives 0.25 and anything up to 1 always succeeds.
TEST_F(RandomTest, ChancesAndSigns) {
    EngRandomInitWithSeed(11);
    const int negatives[] = {0, -1, -1000};
    for (int n : negatives) {
        for (int i = 0; i < 100; i++) {
            ASSERT_FALSE(EngRandomChance(n));
            ASSERT_FALSE(EngMiscRandChance(n));
        }
    }
    for (int i = 0; i < 100; i++) {
        ASSERT_TRUE(EngMiscRand1InN(1));
        ASSERT_TRUE(EngMiscRand1InN(0));
        ASSERT_TRUE(EngMiscRand1InN(-4));
    }
    const int draws = 20000;
    int mt_half = 0, misc_half = 0, mt_three = 0, misc_quarter = 0, mt_plus = 0, misc_plus = 0;
    for (int i = 0; i < draws; i++) {
        mt_half += EngRandomChance(1);
        misc_half += EngMiscRandChance(1);
        mt_three += EngRandomChance(3);
        misc_quarter += EngMiscRand1InN(4);
        int a = EngRandomSign();
        int b = EngMiscRandSign();
        ASSERT_TRUE(a == 1 || a == -1);
        ASSERT_TRUE(b == 1 || b == -1);
        mt_plus += a == 1;
        misc_plus += b == 1;
    }
    EXPECT_NEAR(0.5, (double)mt_half / draws, 0.02);
    EXPECT_NEAR(0.5, (double)misc_half / draws, 0.02);
    EXPECT_NEAR(0.75, (double)mt_three / draws, 0.02);
    EXPECT_NEAR(0.25, (double)misc_quarter / draws, 0.02);
    EXPECT_NEAR(0.5, (double)mt_plus / draws, 0.02);
    EXPECT_NEAR(0.5, (double)misc_plus / draws, 0.02);
}

TEST_F(RandomTest, SignFollowsTheParityOfTheNextDraw) {
    rk_state copy;
    EngRandomInitWithSeed(8);
    for (int i = 0; i < 50; i++) {
        // Drawing from a copy reveals the next output without using it up, so `EngRandomSign` then
        // consumes that same value from the global state. An odd draw means +1.
        copy = cr_state;
        int expect = (rk_random(&copy) & 1) ? 1 : -1;
        ASSERT_EQ(expect, EngRandomSign());
    }
}

// Ranges are half-open: 3 to 7 yields 3 to 6, and the sign flag mirrors that to -6 to -3.
TEST_F(RandomTest, RangesOfEveryKind) {
    EngRandomInitWithSeed(21);
    for (int i = 0; i < 2000; i++) {
        int v = EngMiscRandRangeInt(3, 7, 0);
        ASSERT_TRUE(v >= 3 && v <= 6) << v;
        int w = EngMiscRandRangeInt(3, 7, 1);
        ASSERT_TRUE((w >= 3 && w <= 6) || (w <= -3 && w >= -6)) << w;
        float f = EngMiscRandRangeFloat(1.0f, 2.0f, 0);
        ASSERT_TRUE(f >= 1.0f && f < 2.0f) << f;
        float g = EngRandomRangeFloat(-4.0f, -3.0f, 0);
        ASSERT_TRUE(g >= -4.0f && g < -3.0f) << g;
        double d = EngMiscRandRangeDouble(10.0, 10.5, 0);
        ASSERT_TRUE(d >= 10.0 && d < 10.5) << d;
        unsigned int u = EngMiscRandRangeULong(10, 13);
        ASSERT_TRUE(u >= 10 && u <= 12) << u;
        // The width, 4000000000, does not fit a signed 32-bit int, so a range computed as `high -
        // low` in int would overflow.
        int wide = EngMiscRandRangeInt(-2000000000, 2000000000, 0);
        ASSERT_TRUE(wide >= -2000000000 && wide < 2000000000);
    }
    // An empty or reversed range returns its first argument instead of dividing by a width of zero
    // or less.
    EXPECT_EQ(5, EngMiscRandRangeInt(5, 5, 0));
    EXPECT_EQ(8, EngMiscRandRangeInt(8, 2, 0));
    // The sign is still drawn when the range is empty, so both 5 and -5 have to appear within 200
    // calls.
    std::set<int> signed_equal;
    for (int i = 0; i < 200; i++) signed_equal.insert(EngMiscRandRangeInt(5, 5, 1));
    EXPECT_EQ((std::set<int>{-5, 5}), signed_equal);
    EXPECT_EQ(10u, EngMiscRandRangeULong(10, 3));
    EXPECT_EQ(10u, EngMiscRandRangeULong(10, 10));
    EXPECT_EQ(2.5f, EngRandomRangeFloat(2.5f, 2.5f, 0));
    EXPECT_EQ(3.0f, EngMiscRandRangeFloat(3.0f, 1.0f, 0));
    EXPECT_EQ(4.0, EngMiscRandRangeDouble(4.0, 4.0, 0));
    std::set<float> signed_float;
    for (int i = 0; i < 200; i++) signed_float.insert(EngRandomRangeFloat(2.0f, 2.0f, 1));
    EXPECT_EQ((std::set<float>{-2.0f, 2.0f}), signed_float);
}

}  // namespace
