// Tests of the polling mutex: set-up, lock times, time-outs and use from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngMutex.h"
#include "LogCapture.h"

namespace {

// A constructor time of zero or less leaves the mutex without set-up, at the default 1000 ms. A
// positive time sets it up and is cut to whole milliseconds: 0.0015 s gives 1.
TEST(MutexTest, SetupAndLockTimes) {
    const struct {
        double construct;
        char setup;
        int lock_ms;
    } cases[] = {{0.0, 0, 1000}, {-1.0, 0, 1000}, {2.5, 1, 2500}, {0.0015, 1, 1}};
    for (const auto& c : cases) {
        EngMutex m(c.construct);
        EXPECT_EQ(c.setup, m.IsSetup()) << c.construct;
        EXPECT_EQ(c.lock_ms, m.GetLockTimeMs()) << c.construct;
    }
    // One object takes the times in turn, so the order of the table matters: 0.0 after 2.5 must go
    // back to 1000 rather than keep 2500, and 0.0004 is cut to 0.
    EngMutex m;
    const struct {
        double set;
        int lock_ms;
    } times[] = {{-1.0, 1000}, {2.5, 2500}, {0.0, 1000}, {0.0004, 0}};
    for (const auto& t : times) {
        m.SetLockTime(t.set);
        EXPECT_EQ(t.lock_ms, m.GetLockTimeMs()) << t.set;
    }
}

TEST(MutexTest, LockWithoutSetupFailsAndLockWithSecondsSetsUp) {
    ResetLogForTest();
    EngMutex m(0.0);
    // Without set-up every plain call answers 0; only the form with seconds sets the mutex up on
    // the way to locking it.
    EXPECT_EQ(0, m.Lock());
    EXPECT_EQ(0, m.LockWaitForever());
    EXPECT_EQ(0, m.Unlock());
    EXPECT_EQ(1, m.Lock(5.0));
    EXPECT_EQ(1, m.IsSetup());
    EXPECT_EQ(5000, m.GetLockTimeMs());
    EXPECT_EQ(1, m.Unlock());
    // On a set-up mutex the seconds are ignored.
    EXPECT_EQ(1, m.Lock(1.0));
    EXPECT_EQ(5000, m.GetLockTimeMs());
    EXPECT_EQ(1, m.Unlock());
    // Setup refuses a mutex that is already set up, while SetupIfNeeded reports success; neither
    // replaces the 5000 ms.
    EXPECT_EQ(0, m.Setup(1.0));
    EXPECT_EQ(1, m.SetupIfNeeded(3.0));
    EXPECT_EQ(5000, m.GetLockTimeMs());
}

TEST(MutexTest, SecondLockFromTheSameThreadFailsAfterTheLockTime) {
    EngMutex m(0.05);
    ASSERT_EQ(1, m.Lock());
    auto start = std::chrono::steady_clock::now();
    // The mutex is not recursive: the holder's own second Lock polls for the 50 ms and then
    // answers 0. The first lock still stands, so one Unlock matches it.
    EXPECT_EQ(0, m.Lock());
    // At least one 1 ms sleep per attempt.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(1, m.Unlock());
}

TEST(MutexTest, LockTimeUnderAMillisecondStillLocksAFreeMutex) {
    EngMutex m(0.0004);
    ASSERT_EQ(1, m.IsSetup());
    EXPECT_EQ(0, m.GetLockTimeMs());
    EXPECT_EQ(1, m.Lock());
    // A lock time of 0 ms still allows an attempt, so a free mutex is taken and a held one is
    // refused.
    EXPECT_EQ(0, m.Lock());
    EXPECT_EQ(1, m.Unlock());
}

TEST(MutexTest, NullMutexGivesDNEX) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, EngMutexLock(nullptr));
    EXPECT_EQ(0, EngMutexLock(nullptr, 5.0));
    EXPECT_EQ(0, EngMutexLockWaitForever(nullptr));
    EXPECT_EQ(0, EngMutexUnlock(nullptr));
    std::string err = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    // Counts the reports by searching on from one character past the last hit; four calls on null
    // must give four.
    for (size_t at = err.find("Does not exist."); at != std::string::npos; at = err.find("Does not exist.", at + 1)) {
        reports++;
    }
    EXPECT_EQ(4u, reports) << err;
    // The forms pass a real mutex on.
    EngMutex m(0.0);
    // This mutex has no set-up yet, so the seconds must reach the method for the lock to succeed
    // and the time to read 2000.
    EXPECT_EQ(1, EngMutexLock(&m, 2.0));
    EXPECT_EQ(2000, m.GetLockTimeMs());
    EXPECT_EQ(1, EngMutexUnlock(&m));
    EXPECT_EQ(1, EngMutexLockWaitForever(&m));
    EXPECT_EQ(1, EngMutexUnlock(&m));
}

TEST(MutexTest, ProtectsACounterAcrossThreads) {
    EngMutex m(5.0);
    // A plain long, kept right by the mutex alone: 4 threads times 500 rounds must give 2000. A
    // round that fails to lock is counted and skipped, so the counter is not touched without the
    // lock.
    long counter = 0;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; i++) {
                if (!m.Lock()) {
                    failures++;
                    continue;
                }
                counter++;
                m.Unlock();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(2000, counter);
}

TEST(MutexTest, WaitForeverGetsTheLockOnceReleased) {
    EngMutex m(1.0);
    ASSERT_EQ(1, m.Lock());
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        got = m.LockWaitForever() == 1;
        m.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A waiter that has not started yet also leaves this false, so a slow start cannot fail the
    // test.
    EXPECT_FALSE(got);
    // Must come before the join, as the waiter has no time-out and would never end.
    m.Unlock();
    waiter.join();
    EXPECT_TRUE(got);
}

}  // namespace
