// EngMainClock.cpp: the engine clock and the platform sleep, with their test seams.
#include <atomic>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

#include "EngMainClock.h"

// Supplies engine time in seconds and the ways to sleep, each replaceable by a hook. An update
// reads the hook or the system clock and stores the result both in the plain global and in an
// atomic copy for other threads. Waiting for input falls back to the platform sleep, which itself
// gives way to the sleep hook.
double eng_main_current_time = 0;
float eng_main_frame_rate = 60.0f;
float eng_main_frames_per_second = 1.0f / 60.0f;

namespace {

// Worker threads read the clock too (timers), so the seams are swapped atomically.
std::atomic<EngMainClockHook> clock_hook{nullptr};
std::atomic<EngMainSleepHook> sleep_hook{nullptr};
std::atomic<EngMainInputWait> input_wait{nullptr};
std::atomic<double> last_updated_time{0};

long ClockOrigin(long now_seconds) {
    // Fixed by the first query of the process; the initialisation of a local static is thread-safe.
    static const long origin = now_seconds;
    return origin;
}

}  // namespace

void EngMainSetClockHook(EngMainClockHook hook) {
    clock_hook.store(hook);
}

void EngMainSetSleepHook(EngMainSleepHook hook) {
    sleep_hook.store(hook);
}

double EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() {
    EngMainClockHook hook = clock_hook.load();
    if (hook) {
        return hook();
    }
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    long origin = ClockOrigin((long)tv.tv_sec);
    // Seconds are counted from the first query: with origin 1000, a reading of 1002 s and 500000
    // us gives 2.5.
    return (double)((long)tv.tv_sec - origin) + (double)tv.tv_usec / 1000000.0;
}

double EngMainUpdateCurrentTime() {
    eng_main_current_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    last_updated_time.store(eng_main_current_time, std::memory_order_relaxed);
    return eng_main_current_time;
}

double EngMainGetLastUpdatedTime() {
    return last_updated_time.load(std::memory_order_relaxed);
}

double EngMainGetMonotonicTime() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1000000000.0;
}

void EngMiscCallPlatformSleepFunc(double seconds) {
    if (seconds <= 0) {
        return;
    }
    EngMainSleepHook hook = sleep_hook.load();
    if (hook) {
        hook(seconds);
        return;
    }
    double us = seconds * 1000000.0;
    // Caps one sleep at 4294967295 microseconds, about 71 minutes, which also keeps the integer
    // conversion below in range.
    if (us > 4294967295.0) {
        us = 4294967295.0;
    }
    unsigned long long left = (unsigned long long)us;
    while (left > 0) {
        // usleep may refuse 1000000 or more, so long sleeps are split: 2 seconds become 900000,
        // 900000 and 200000.
        useconds_t step = left > 900000ULL ? 900000U : (useconds_t)left;
        usleep(step);
        left -= step;
    }
}

void EngMainSetInputWait(EngMainInputWait wait) {
    input_wait.store(wait);
}

void EngMiscWaitForInput(double seconds) {
    if (seconds <= 0) {
        return;
    }
    EngMainInputWait wait = input_wait.load();
    // A set sleep hook wins over the window layer's wait, so replaced sleeps never block on real
    // input.
    if (wait && !sleep_hook.load()) {
        wait(seconds);
        return;
    }
    EngMiscCallPlatformSleepFunc(seconds);
}
