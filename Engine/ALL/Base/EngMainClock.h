// EngMainClock.h: the engine clock, the frame timing it feeds, and the platform sleep, with their test seams.
#pragma once

// Engine time in seconds, updated once a frame by the main loop; what timed engine code reads.
extern double eng_main_current_time;
extern float eng_main_frame_rate;
// Seconds per frame at the measured frame rate: the step of frame-driven movement.
extern float eng_main_frames_per_second;

double EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
double EngMainUpdateCurrentTime();
// The engine time of the last update, for code on other threads (log stamps), which must not read the global.
double EngMainGetLastUpdatedTime();
// Seconds on a clock that only moves forward and always runs, for time-outs; the clock hook does not touch it.
double EngMainGetMonotonicTime();
void EngMiscCallPlatformSleepFunc(double seconds);
// An idle main thread's sleep that ends early when input arrives (left for the loop to take): the window layer's
// wait where it has set one, else the platform sleep. The sleep hook, when set, takes it as a sleep.
void EngMiscWaitForInput(double seconds);
typedef void (*EngMainInputWait)(double seconds);
void EngMainSetInputWait(EngMainInputWait wait);

// Test seams; the program never sets them itself: the clock and the sleep of the main thread.
typedef double (*EngMainClockHook)();
typedef void (*EngMainSleepHook)(double seconds);
void EngMainSetClockHook(EngMainClockHook hook);
void EngMainSetSleepHook(EngMainSleepHook hook);
