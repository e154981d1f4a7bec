// BenchClock.h: the clocks the benches read: the wall clock, this process's processor time and the calling
// thread's own.
#pragma once

#include <ctime>
#include <sys/resource.h>

inline double WallSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// User and system time of every thread of this process.
inline double CpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           (double)usage.ru_stime.tv_usec / 1e6;
}

// The calling thread's own processor time: a stretch that is long on the wall clock but short here waited (on a
// lock, a read) or was kept off the processor by other programs.
inline double ThreadCpuSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}
