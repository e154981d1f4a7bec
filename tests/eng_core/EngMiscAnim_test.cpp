// Tests of value animation: float comparisons, moves toward targets, timers, pulses, blend cycles, wandering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMiscAnim.h"
#include "LogCapture.h"

namespace {

// Checks the helpers that change values over time by calling them once per simulated frame and
// comparing each intermediate value. The state lives in the caller's variables or structs, so each
// call continues from the one before and the steps of a test cannot be reordered. The simple
// movers take the distance per call as an argument, while the timer, blend cycle and wandering
// value work from the engine's global clock, and the last two also from its frame time. The
// fixture sets those globals by hand and restores them afterwards, so nothing here waits for real
// time.
const float kPi = 3.14159265f;

// Drives the engine clock and frame time by hand.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        saved_time_ = eng_main_current_time;
        saved_frame_ = eng_main_frames_per_second;
        saved_device_ = eng_main_device;
        eng_main_current_time = 0;
        // Used as the length of a frame in seconds: a speed of 5 gives 0.5 per call.
        eng_main_frames_per_second = 0.1f;
        // A fixed seed makes the random targets and pauses the same in each run.
        srand(99);
    }
    void TearDown() override {
        eng_main_current_time = saved_time_;
        eng_main_frames_per_second = saved_frame_;
        eng_main_device = saved_device_;
    }
    double saved_time_ = 0;
    float saved_frame_ = 0;
    EngDevice* saved_device_ = nullptr;
};

TEST_F(AnimTest, FloatComparisons) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tolerance grows with the values: 1 and 1.0005 are nearly equal, yet 0 and 0.0001 are
    // not, although they lie closer together. The second function is the looser one, accepting
    // 1.05 against 1 but not 1.2. NaN equals nothing, itself included.
    const struct {
        float a, b;
        char nearly, quite;
    } cases[] = {
        {1.0f, 1.0005f, 1, 1}, {1.0f, 1.002f, 0, 1}, {0.0f, 0.0001f, 0, 0}, {0.0001f, 0.0f, 0, 0},
        {0.0f, 0.0f, 1, 1},    {-1.0f, -1.0005f, 1, 1}, {1.0f, 1.05f, 0, 1}, {1.0f, 1.2f, 0, 0},
        {nan, nan, 0, 0},      {nan, 1.0f, 0, 0},     {2.7f, 2.7001f, 1, 1}, {1.0f, -1.0f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.nearly, EngMiscFloatsAreNearlyEqual(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.quite, EngMiscFloatsAreQuiteNearlyEqual(c.a, c.b)) << c.a << " " << c.b;
    }

    float v = 5;
    EXPECT_EQ(&v, EngMiscKeepInRangeFloat(&v, 0, 3));
    EXPECT_EQ(3, v);
    v = -1;
    EngMiscKeepInRangeFloat(&v, 0, 3);
    EXPECT_EQ(0, v);
    // With the limits reversed the upper one wins: 0 is raised to 4 and then cut to 2.
    EngMiscKeepInRangeFloat(&v, 4, 2);
    EXPECT_EQ(2, v);
    EXPECT_EQ(nullptr, EngMiscKeepInRangeFloat(nullptr, 0, 1));
}

TEST_F(AnimTest, ClosestPowerOfTwo) {
    // The smallest result is 2, even for 0. A value halfway between two powers goes up: 3 gives 4,
    // 768 gives 1024, while 767 gives 512. Just above 16384 the next power is taken, so 20000
    // gives 32768, and an exact power such as 1 << 30 is returned unchanged.
    const struct {
        unsigned int n;
        int p;
    } cases[] = {{0, 2},       {1, 2},         {2, 4},         {3, 4},         {5, 4},        {6, 8},
                 {11, 8},      {12, 16},       {100, 128},     {767, 512},     {768, 1024},   {12287, 8192},
                 {12288, 16384}, {16384, 16384}, {16385, 32768}, {20000, 32768}, {1u << 30, 1 << 30}};
    for (const auto& c : cases) EXPECT_EQ(c.p, EngMiscGetClosestPowerOf2(c.n)) << c.n;
}

TEST_F(AnimTest, RepeatTimerFiresAtOnceThenEveryInterval) {
    eng_main_current_time = 100;
    double next = 0;
    EXPECT_TRUE(EngMiscHasTimeRepeated(&next, 2));
    // The next time is counted from the current clock, 100 + 2, and not from the old value 0, so a
    // timer started late does not fire repeatedly to catch up.
    EXPECT_EQ(102, next);
    eng_main_current_time = 101.9;
    EXPECT_FALSE(EngMiscHasTimeRepeated(&next, 2));
    // Reaching the stored time exactly is enough to fire.
    eng_main_current_time = 102;
    EXPECT_TRUE(EngMiscHasTimeRepeated(&next, 2));
    EXPECT_EQ(104, next);
    EXPECT_FALSE(EngMiscHasTimeRepeated(nullptr, 2));
}

// Both functions run over the same table because they must agree on ordinary input. From 0 to 1 in
// steps of 0.4 the third call would reach 1.2, so it stops at 1 and reports arrival, and later
// calls keep reporting it.
TEST_F(AnimTest, MovingAFloatTowardATarget) {
    const struct {
        float start, target, step;
        float values[4];
        char arrived[4];
    } cases[] = {
        {0, 1, 0.4f, {0.4f, 0.8f, 1, 1}, {0, 0, 1, 1}},
        {1, 0, 0.4f, {0.6f, 0.2f, 0, 0}, {0, 0, 1, 1}},
        {2, 2, 0.5f, {2, 2, 2, 2}, {1, 1, 1, 1}},
        {-1, 0.5f, 1.5f, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        float a = c.start;
        float b = c.start;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(c.arrived[i], EngMiscMoveFloatAtSpeed(&a, c.target, c.step)) << c.start << " call " << i;
            EXPECT_FLOAT_EQ(c.values[i], a);
            EXPECT_EQ(c.arrived[i], EngMiscChangeVariableAtSpeedToDesiredAmount(&b, c.target, c.step));
            EXPECT_FLOAT_EQ(c.values[i], b);
        }
    }
    EXPECT_FALSE(EngMiscMoveFloatAtSpeed(nullptr, 1, 1));
    // On null this function reports arrival and the one above does not, so the two are not
    // interchangeable for a caller that loops until the target is reached.
    EXPECT_TRUE(EngMiscChangeVariableAtSpeedToDesiredAmount(nullptr, 1, 1));
    EXPECT_TRUE(EngMiscChangeVariableAtSpeedToDesiredAmount(nullptr, 1, 1, 2));

    float up = 0;
    // With four arguments the third is the step upward and the fourth the step downward: 0 rises
    // to 3, but 10 falls only to 9.
    EngMiscChangeVariableAtSpeedToDesiredAmount(&up, 10, 3, 1);
    EXPECT_EQ(3, up);
    float down = 10;
    EngMiscChangeVariableAtSpeedToDesiredAmount(&down, 0, 3, 1);
    EXPECT_EQ(9, down);
}

TEST_F(AnimTest, MovingVectorsArriveOnAllAxesTogether) {
    _Vector3d pos = {0, 0, 0};
    const _Vector3d target = {10, 5, 0};
    float fraction = -1;
    // The step applies to the axis with the longest way to go, and the others are scaled to match.
    // Here x needs 10, so the fraction is 2 / 10 = 0.2 and y moves 5 * 0.2 = 1. The fraction is
    // the share of the remaining distance covered by this call.
    EXPECT_FALSE(EngMiscMoveVectorAtSpeed(&pos, &target, 2, &fraction));
    EXPECT_FLOAT_EQ(2, pos.x);
    EXPECT_FLOAT_EQ(1, pos.y);
    EXPECT_FLOAT_EQ(0, pos.z);
    EXPECT_FLOAT_EQ(0.2f, fraction);
    int calls = 1;
    while (!EngMiscMoveVectorAtSpeed(&pos, &target, 2, &fraction) && calls < 100) calls++;
    // The counter starts at 1 for the call above and misses the final successful one, hence the +
    // 1: x passes 2, 4, 6 and 8 and arrives at 10 on the fifth call.
    EXPECT_EQ(5, calls + 1);
    EXPECT_EQ(10, pos.x);
    EXPECT_EQ(5, pos.y);
    EXPECT_EQ(1, fraction);
    fraction = -1;
    EXPECT_TRUE(EngMiscMoveVectorAtSpeed(&pos, &target, 2, &fraction));
    // Already at the target, the function returns before writing the fraction, so a caller must
    // not rely on it being set.
    EXPECT_EQ(-1, fraction);
    EXPECT_TRUE(EngMiscMoveVectorAtSpeed(&pos, &target, 2, nullptr));

    _Vector3d near_pos = {0, 0, 0};
    const _Vector3d far = {0, 0, -10};
    // The last argument is a tolerance on the fraction, not on the distance. A step of 9.5 out of
    // 10 covers 0.95, which is at least 1 - 0.1, so it counts as arrived although the position
    // stays at -9.5. A step of 8.5 covers only 0.85.
    EXPECT_TRUE(EngMiscMoveVectorAtSpeed2(&near_pos, &far, 9.5f, 0.1f));
    EXPECT_FLOAT_EQ(-9.5f, near_pos.z);
    near_pos = {0, 0, 0};
    EXPECT_FALSE(EngMiscMoveVectorAtSpeed2(&near_pos, &far, 8.5f, 0.1f));

    _Vector2d p2 = {0, 0};
    const _Vector2d t2 = {-3, 4};
    EXPECT_FALSE(EngMiscMoveVectorAtSpeed2D(&p2, &t2, 2));
    // The longest axis is y with 4, so a step of 2 covers half of both axes.
    EXPECT_FLOAT_EQ(-1.5f, p2.x);
    EXPECT_FLOAT_EQ(2, p2.y);
    EXPECT_TRUE(EngMiscMoveVectorAtSpeed2D(&p2, &t2, 2));
    EXPECT_EQ(-3, p2.x);

    _Vector4d p4 = {0, 0, 0, 1};
    const _Vector4d t4 = {1, 0, 0, 0};
    float f4 = 0;
    EXPECT_FALSE(EngMiscMoveVectorAtSpeed4D(&p4, &t4, 0.25f, &f4));
    EXPECT_FLOAT_EQ(0.25f, p4.x);
    EXPECT_FLOAT_EQ(0.75f, p4.w);
    EXPECT_FLOAT_EQ(0.25f, f4);
    EXPECT_FALSE(EngMiscMoveVectorAtSpeed(nullptr, &target, 1, nullptr));
}

TEST_F(AnimTest, SidesOfLinesOnThePlane) {
    const _Vector2d a = {0, 0};
    const _Vector2d b = {1, 0};
    // The side value is zero on the line, and its sign tells the two sides apart. The perp value
    // measures along the line from a, so its sign tells which side of the perpendicular through a
    // the point is on: (2, 5) gives -5 and 2.
    const struct {
        _Vector2d p;
        float side, perp;
    } cases[] = {{{0, 1}, -1, 0}, {{0, -1}, 1, 0}, {{5, 0}, 0, 5}, {{2, 5}, -5, 2}, {{-1, 3}, -3, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.side, EngMiscGetSideOfLinePointIsOn2D(&c.p, &a, &b)) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.perp, EngMiscGetSideOfLinePointIsOn2DPerp(&c.p, &a, &b));
        // The XZ forms use z in place of y. The unrelated heights 99, -7 and 3 would change the
        // results if y were read at all.
        const _Vector3d p3 = {c.p.x, 99, c.p.y};
        const _Vector3d a3 = {a.x, -7, a.y};
        const _Vector3d b3 = {b.x, 3, b.y};
        EXPECT_EQ(c.side, EngMiscGetSideOfLinePointIsOn2DXZ(&p3, &a3, &b3));
        EXPECT_EQ(c.perp, EngMiscGetSideOfLinePointIsOn2DPerpXZ(&p3, &a3, &b3));
    }
    EXPECT_EQ(0, EngMiscGetSideOfLinePointIsOn2D(nullptr, &a, &b));
}

TEST_F(AnimTest, ThrobPulsesTwicePerWrap) {
    float phase = 0;
    char cycled = 9;
    EXPECT_NEAR(1.0f, EngMiscThrobEffect(&phase, kPi / 2, &cycled), 1e-6f);
    EXPECT_EQ(0, cycled);
    // The phase advances by twice the given step, so pi / 2 moves it by pi. The pulse is 1 at
    // phase pi and back to 0 at 2 pi, where the cycle is marked.
    EXPECT_NEAR(kPi, phase, 1e-6f);
    EXPECT_NEAR(0.0f, EngMiscThrobEffect(&phase, kPi / 2, &cycled), 1e-6f);
    EXPECT_EQ(1, cycled);

    // Small steps: the pulse stays in 0..1 and one cycle is marked per 2 pi of phase.
    phase = 0;
    int cycles = 0;
    for (int i = 0; i < 1000; i++) {
        float v = EngMiscThrobEffect(&phase, 0.1f, &cycled);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_GE(phase, -ENG_MATH_HALF_PI);
        ASSERT_LT(phase, 12.566371f);
        cycles += cycled;
    }
    // 1000 calls advance the phase by 200 in total, and 200 / 6.2832 is 31.8, so 31 full cycles
    // are marked.
    EXPECT_EQ((int)(1000 * 0.2f / ENG_MATH_TWO_PI), cycles);

    // Going backwards marks every call; falling below -pi/2 wraps up by 4 pi.
    phase = -1.5f;
    EngMiscThrobEffect(&phase, -0.1f, &cycled);
    EXPECT_EQ(1, cycled);
    EXPECT_NEAR(-1.7f + 12.566371f, phase, 1e-5f);
    cycled = 5;
    // The cycle flag is cleared even when the phase pointer is null, so the caller never reads a
    // stale one.
    EXPECT_EQ(0, EngMiscThrobEffect(nullptr, 1, &cycled));
    EXPECT_EQ(0, cycled);
    EngMiscThrobEffect(&phase, 0.1f, nullptr);
}

TEST_F(AnimTest, BlendCycleRunsThroughItsStates) {
    // Zeroing the struct starts it in state 0 and leaves speed_factor at 0, which has to act as a
    // factor of 1 for the values below.
    EngMiscBlendVar var = {};
    var.start_value = 0.5f;
    var.low_value = 0;
    var.high_value = 1;
    var.rise_speed = 5;   // 0.5 a frame
    var.fall_speed = 2.5f;  // 0.25 a frame
    var.first_wait = 1;
    var.high_wait = 0.5;
    var.low_wait = 0.2;
    eng_main_current_time = 10;

    struct Step {
        double now;
        float value;
        int state;
        char done;
    };
    // Each call handles one state, and a wait that ends uses a call of its own before the value
    // moves. State 2 waits until 10 + 1 = 11, 3 rises, 4 waits until 11.01 + 0.5 = 11.51, 5 falls,
    // and 6 waits until 11.52 + 0.2 = 11.72. The cycle then returns to state 1, not 0, so the
    // start value is not loaded again, and only that call returns 1.
    const Step steps[] = {
        {10, 0.5f, 1, 0},  {10, 0.5f, 2, 0},   {10.9, 0.5f, 2, 0},  {11.01, 0.5f, 3, 0}, {11.01, 1, 4, 0},
        {11.5, 1, 4, 0},   {11.52, 1, 5, 0},   {11.52, 0.75f, 5, 0}, {11.52, 0.5f, 5, 0}, {11.52, 0.25f, 5, 0},
        {11.52, 0, 6, 0},  {11.7, 0, 6, 0},    {11.73, 0, 1, 1},    {11.73, 0, 2, 0},    {12.8, 0.0f, 3, 0},
        {12.8, 0.5f, 3, 0},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++) {
        eng_main_current_time = steps[i].now;
        EXPECT_EQ(steps[i].done, EngMiscUpdateBlendVar(&var)) << "step " << i;
        EXPECT_FLOAT_EQ(steps[i].value, var.value) << "step " << i;
        EXPECT_EQ(steps[i].state, var.state) << "step " << i;
    }

    // A speed factor doubles the speeds and halves the waits.
    EngMiscBlendVar fast = var;
    fast.speed_factor = 2;
    fast.state = 0;
    eng_main_current_time = 20;
    // Two calls are needed to pass states 0 and 1. The second sets the wait to 20 + 1 / 2 = 20.5.
    EngMiscUpdateBlendVar(&fast);
    EngMiscUpdateBlendVar(&fast);
    EXPECT_DOUBLE_EQ(20.5, fast.next_time);
    eng_main_current_time = 20.6;
    EngMiscUpdateBlendVar(&fast);
    EngMiscUpdateBlendVar(&fast);
    EXPECT_FLOAT_EQ(1, fast.value);
    // The high wait of 0.5 is halved as well: 20.6 + 0.25.
    EXPECT_DOUBLE_EQ(20.85, fast.next_time);

    EngMiscBlendVar stuck = var;
    // A state outside the cycle must change nothing and report no finished cycle.
    stuck.state = 7;
    stuck.value = 0.3f;
    EXPECT_FALSE(EngMiscUpdateBlendVar(&stuck));
    EXPECT_EQ(0.3f, stuck.value);
    EXPECT_EQ(7, stuck.state);
    EXPECT_FALSE(EngMiscUpdateBlendVar(nullptr));
}

TEST_F(AnimTest, WanderingValueSetUp) {
    EngMiscChangeVarFloat2 var = {};
    var.value = 42;
    // The argument before the pointer decides about the start: 0 keeps the current value, here 42,
    // and 1 draws a random one from the range, as in the loop below.
    EXPECT_EQ(42, EngMiscSetupChangeVarFloat(1, 2, 0, 10, 0, 0, 0, 1, 2, 0, &var));
    EXPECT_EQ(1, var.setup);
    EXPECT_EQ(0, var.moving);
    EXPECT_EQ(0, var.next_move_time);
    EXPECT_EQ(2, var.max_pause);
    EXPECT_EQ(10, var.max);
    EXPECT_TRUE(LoggedMessages().empty());
    for (int i = 0; i < 50; i++) {
        float v = EngMiscSetupChangeVarFloat(1, 2, 3, 4, 0, 0, 0, 1, 2, 1, &var);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 4);
    }
    EngMiscSetupChangeVarFloat(1, 2, 0, 1, 1, 1, 0.2f, 1, 2, 0, &var);
    EXPECT_TRUE(LogContains("Sign and angle specified"));
    // When both modes are requested the conflict is logged and angle mode is kept.
    EXPECT_EQ(1, var.angle_mode);
    EngMiscSetupChangeVarFloat(1, 2, 0, 1, 0, 0, 0.2f, 1, 2, 0, &var);
    EXPECT_TRUE(LogContains("Parameter Error"));
    // An angle step without angle mode is logged but still stored, so the message does not mean
    // that the setup was refused.
    EXPECT_FLOAT_EQ(0.2f, var.angle_step);
    EXPECT_EQ(0, EngMiscSetupChangeVarFloat(1, 2, 0, 1, 0, 0, 0, 1, 2, 0, nullptr));
}

TEST_F(AnimTest, WanderingValuePausesThenMovesToARandomTarget) {
    EngMiscChangeVarFloat2 var = {};
    // Pause exactly 1 s, speed exactly 4 a second: 0.4 a frame of 0.1 s.
    EngMiscSetupChangeVarFloat(1, 1, 0, 10, 0, 0, 0, 4, 4, 0, &var);
    // Run before a device is set: the tick must not even start the pause, which is why
    // next_move_time stays 0.
    EXPECT_EQ(0, EngMiscChangeVarFloatTick(&var));
    EXPECT_EQ(0, var.next_move_time);
    int dummy = 0;
    // Only a non-null pointer is needed, and it does not point to a real device, so the tick must
    // not read through it. TearDown puts the old pointer back once this local is gone.
    eng_main_device = reinterpret_cast<EngDevice*>(&dummy);

    eng_main_current_time = 5;
    EngMiscChangeVarFloatTick(&var);
    EXPECT_EQ(6, var.next_move_time);
    eng_main_current_time = 5.5;
    EngMiscChangeVarFloatTick(&var);
    EXPECT_EQ(0, var.moving);
    eng_main_current_time = 6;
    // When the pause ends the tick picks a target and a speed and clears next_move_time. The next
    // pause is set by the first tick after arrival, which gives 6 + 1 = 7 below.
    EngMiscChangeVarFloatTick(&var);
    ASSERT_EQ(1, var.moving);
    EXPECT_EQ(0, var.next_move_time);
    EXPECT_EQ(4, var.speed);
    EXPECT_GE(var.target, 0);
    EXPECT_LT(var.target, 10);
    const float target = var.target;
    int ticks = 0;
    while (var.moving && ticks < 100) {
        float before = var.value;
        float v = EngMiscChangeVarFloatTick(&var);
        EXPECT_LE(std::fabs(v - before), 0.4f + 1e-5f);
        ticks++;
    }
    EXPECT_EQ(target, var.value);
    // A target of 6, for example, takes 15 ticks of 0.4. One tick of slack covers a last step that
    // is shorter.
    EXPECT_NEAR(target / 0.4f, ticks, 1.0f);
    EngMiscChangeVarFloatTick(&var);
    EXPECT_EQ(7, var.next_move_time);

    EngMiscChangeVarFloat2 fresh = {};
    EXPECT_EQ(0, EngMiscChangeVarFloatTick(&fresh));
    EXPECT_TRUE(LogContains("Var not setup"));
    EXPECT_EQ(0, EngMiscChangeVarFloatTick(nullptr));
}

TEST_F(AnimTest, WanderingAngleStaysInItsRange) {
    int dummy = 0;
    eng_main_device = reinterpret_cast<EngDevice*>(&dummy);
    EngMiscChangeVarFloat2 var = {};
    var.value = 0.7f;
    EngMiscSetupChangeVarFloat(0.1, 0.2, 0.2f, 1.2f, 0, 1, 0.5f, 2, 3, 0, &var);
    // 3000 ticks of 0.05 s make 150 s, enough for many moves with pauses of at most 0.2 s. The
    // target is what gets checked, since a step from the old angle must not lead out of the range.
    for (int i = 0; i < 3000; i++) {
        eng_main_current_time += 0.05;
        EngMiscChangeVarFloatTick(&var);
        if (var.moving) {
            ASSERT_GE(var.target, 0.2f);
            ASSERT_LE(var.target, 1.2f);
        }
    }
}

}  // namespace
