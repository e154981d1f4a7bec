// WebLimits.h: the service's limits on work a caller may ask for: allowances over a sliding window per key (an
// address, an account), and a bounded number of slots for costly work in flight.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class WebSlidingLimit {
public:
    WebSlidingLimit(int allowance, double window_seconds) : m_allowance(allowance), m_window(window_seconds) {}
    // Counts one use under key at now (seconds); false, and nothing counted, when the key has had its allowance
    // within the window before now.
    bool Allow(const std::string& key, double now);
    // Whether the key still has an allowance at now, counting nothing.
    bool Left(const std::string& key, double now);
    // Counts one use under key at now whatever is left.
    void Count(const std::string& key, double now);

private:
    // Drops the uses of a key that left the window; sometimes every key's, so that the table stays bounded.
    std::deque<double>& Uses(const std::string& key, double now);

    int m_allowance;
    double m_window;
    std::mutex m_mutex;
    std::map<std::string, std::deque<double>> m_uses;
    size_t m_swept_at = 0;
};

class WebWorkSlots {
public:
    explicit WebWorkSlots(int slots) : m_free(slots) {}
    // Takes a slot, waiting at most wait_ms for one; false when none came free.
    bool Take(int wait_ms);
    void Give();

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_free;
};

// A slot held for a scope.
class WebWorkSlot {
public:
    WebWorkSlot(WebWorkSlots* slots, int wait_ms) : m_slots(slots), m_held(slots->Take(wait_ms)) {}
    ~WebWorkSlot() {
        if (m_held) m_slots->Give();
    }
    WebWorkSlot(const WebWorkSlot&) = delete;
    WebWorkSlot& operator=(const WebWorkSlot&) = delete;
    bool Held() const { return m_held; }

private:
    WebWorkSlots* m_slots;
    bool m_held;
};
