// FakeWindowLink.h: a scripted stand-in for the window layer, for main-loop tests without a display.
#pragma once

#include <functional>
#include <vector>

#include "EngProgram.h"
#include "EngWindowLink.h"

// One fake window at a time. It runs the program's device and graphics-object callbacks as the real window
// does, counts pumps and swaps, and lets a test script what happens at each event pump.
class FakeWindow {
public:
    EngProgram* program = nullptr;
    bool minimised = false;
    int pumps = 0;
    int swaps = 0;
    int objects_created = 0;
    int objects_destroyed = 0;
    // Called at every event pump with the pump's number (1 for the first).
    std::function<void(int)> on_pump;

    static FakeWindow* Current();
};

// Installs the fake link (saving the one in force) and, when the test is over, puts the old one back.
class FakeWindowLinkScope {
public:
    FakeWindowLinkScope();
    ~FakeWindowLinkScope();
    FakeWindowLinkScope(const FakeWindowLinkScope&) = delete;
    FakeWindowLinkScope& operator=(const FakeWindowLinkScope&) = delete;

private:
    const EngWindowLink* m_saved;
};

// A clock and a sleep driven by the test: every sleep moves the clock on by its length at once.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    static double Now();
    static void Advance(double seconds);
    // Puts the clock's hooks in (keeping its time) or takes them out, for a clock that outlives one test.
    static void Install(bool on);
    // Every sleep since the clock was made, in seconds.
    static const std::vector<double>& Sleeps();
};
