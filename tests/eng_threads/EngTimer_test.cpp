// Tests of the timer thread on an injected engine clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "EngMain.h"
#include "EngTimer.h"
#include "WaitFor.h"

namespace {

// Drives EngTimer's own thread with a clock that moves only when a test changes it. The fixture
// hooks TimerClock into the engine; a test starts a timer, usually with Record and a Calls as its
// data, steps timer_now and waits in real time until the thread has acted. The clock and the
// counters are atomic because both threads use them.
std::atomic<double> timer_now{100.0};

double TimerClock() {
    return timer_now.load();
}

struct Calls {
    std::atomic<int> count{0};
    std::atomic<int> last_index{-1};
    int stop_at = -1;
};

char Record(EngUInt32 index, void* p) {
    Calls* c = (Calls*)p;
    c->last_index = (int)index;
    // Counted last, so a test that has seen the new count also reads the index belonging to it.
    c->count++;
    // Returning 0 ends the timer: with stop_at 1 the calls with index 0 and 1 are both counted,
    // giving 2.
    return (int)index == c->stop_at ? 0 : 1;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer_now = 100.0;
        EngMainSetClockHook(TimerClock);
    }
    void TearDown() override { EngMainSetClockHook(nullptr); }

    // Lets the timer's thread look at the clock a good many times.
    static void LetItRun() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
};

TEST_F(TimerTest, DelayWithoutIntervalFiresOnceWithIndexZero) {
    // Declared before the timer, so the timer is destroyed first, while the counters its thread
    // points to still exist.
    Calls calls;
    EngTimer timer;
    EXPECT_EQ(1, timer.IsFinished());
    ASSERT_EQ(1, timer.Start(1.0, 0.0, 0, 0.001, Record, &calls));
    LetItRun();
    EXPECT_EQ(0, calls.count.load());
    EXPECT_EQ(0, timer.IsFinished());
    timer_now = 101.0;
    ASSERT_TRUE(WaitFor([&] { return timer.IsFinished() == 1; }));
    EXPECT_EQ(1, calls.count.load());
    EXPECT_EQ(0, calls.last_index.load());
    EXPECT_EQ(0, timer.Start(0.0, 0.0, 0, 0.001, Record, &calls));
}

TEST_F(TimerTest, IntervalFiresOnceForEachIntervalThatPasses) {
    Calls calls;
    EngTimer timer;
    ASSERT_EQ(1, timer.Start(0.0, 0.5, 0, 0.001, Record, &calls));
    ASSERT_TRUE(WaitFor([&] { return calls.count == 1; }));
    for (int i = 1; i <= 4; i++) {
        timer_now = 100.0 + 0.5 * i;
        ASSERT_TRUE(WaitFor([&] { return calls.count == i + 1; }));
        EXPECT_EQ(i, calls.last_index.load());
    }
    LetItRun();
    EXPECT_EQ(5, calls.count.load());
    EXPECT_EQ(0, timer.IsFinished());
}

TEST_F(TimerTest, StopsAtTheMaximumCountOrWhenTheCallbackSaysSo) {
    const struct {
        EngUInt32 max_count;
        int stop_at;
        int expect;
    } cases[] = {{3, -1, 3}, {0, 1, 2}, {10, 0, 1}};
    for (const auto& c : cases) {
        Calls calls;
        calls.stop_at = c.stop_at;
        EngTimer timer;
        timer_now = 100.0;
        ASSERT_EQ(1, timer.Start(0.0, 1.0, c.max_count, 0.001, Record, &calls));
        for (int i = 0; i < 12 && !timer.IsFinished(); i++) {
            // The clock waits for this step's fire before it moves on. The finished half serves
            // the pass after the last fire, when the count can no longer grow but IsFinished was
            // still 0 at the loop's test.
            ASSERT_TRUE(WaitFor([&] { return calls.count == i + 1 || timer.IsFinished(); }));
            timer_now = timer_now + 1.0;
        }
        ASSERT_TRUE(WaitFor([&] { return timer.IsFinished() == 1; }));
        EXPECT_EQ(c.expect, calls.count.load()) << c.max_count << " " << c.stop_at;
        EXPECT_EQ(c.expect, (int)timer.GetCount());
    }
}

TEST_F(TimerTest, NoCallbackFinishesAtTheFirstFire) {
    EngTimer timer;
    ASSERT_EQ(1, timer.Start(0.0, 1.0, 0, 0.001, nullptr, nullptr));
    EXPECT_TRUE(WaitFor([&] { return timer.IsFinished() == 1; }));
}

TEST_F(TimerTest, DestroyingARunningTimerStopsItsThread) {
    Calls calls;
    {
        EngTimer timer;
        ASSERT_EQ(1, timer.Start(1000.0, 1.0, 0, 0.001, Record, &calls));
        LetItRun();
    }
    // Well past the fire due at 100 + 1000 = 1100, so a thread still running would count a call.
    timer_now = 2000.0;
    LetItRun();
    EXPECT_EQ(0, calls.count.load());
}

}  // namespace
