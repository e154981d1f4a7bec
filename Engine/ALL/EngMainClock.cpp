// EngMainClock.cpp: the engine clock and the platform sleep, with their test seams.
#include <sys/time.h>
#include <unistd.h>

#include "EngMain.h"

// Reads wall-clock time as seconds counted from the first reading and sleeps in bounded steps,
// with a hook able to take over either job. Taking a reading leaves eng_main_current_time alone;
// EngMainUpdateCurrentTime also stores it there.
double eng_main_current_time = 0;
float eng_main_frame_rate = 60.0f;
float eng_main_frames_per_second = 1.0f / 60.0f;

namespace {

EngMainClockHook clock_hook = nullptr;
EngMainSleepHook sleep_hook = nullptr;

}  // namespace

void EngMainSetClockHook(EngMainClockHook hook) {
    clock_hook = hook;
}

void EngMainSetSleepHook(EngMainSleepHook hook) {
    sleep_hook = hook;
}

double EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() {
    if (clock_hook) {
        return clock_hook();
    }
    static char first = 1;
    static long origin = 0;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    if (first) {
        first = 0;
        // Only whole seconds are subtracted, so a first reading taken at 100.25 s returns 0.25,
        // not 0.
        origin = (long)tv.tv_sec;
    }
    return (double)((long)tv.tv_sec - origin) + (double)tv.tv_usec / 1000000.0;
}

double EngMainUpdateCurrentTime() {
    eng_main_current_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    return eng_main_current_time;
}

void EngMiscCallPlatformSleepFunc(double seconds) {
    if (seconds <= 0) {
        return;
    }
    if (sleep_hook) {
        sleep_hook(seconds);
        return;
    }
    double us = seconds * 1000000.0;
    // Caps the wait at the largest 32-bit count of microseconds, about 71.6 minutes.
    if (us > 4294967295.0) {
        us = 4294967295.0;
    }
    unsigned long long left = (unsigned long long)us;
    while (left > 0) {
        // usleep may reject 1000000 or more, so 2 s runs as 900000, 900000 and 200000.
        useconds_t step = left > 900000ULL ? 900000U : (useconds_t)left;
        usleep(step);
        left -= step;
    }
}
