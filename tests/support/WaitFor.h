// WaitFor.h: waiting in real time for a condition another thread makes true, bounded only against hangs.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls cond every millisecond; false only when it still fails after seconds (a hang, not a slow machine).
inline bool WaitFor(const std::function<bool()>& cond, double seconds = 20.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
