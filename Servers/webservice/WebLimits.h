// WebLimits.h: the service's limits on work a caller may ask for: allowances over a sliding window per key (an
// address, an account), fair turns among keys, and a bounded number of slots for costly work in flight.
#pragma once

#include <atomic>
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

// Turns at shared work handed out fairly among keys (callers' addresses): of the waiters, the next turn goes to
// the one whose key holds the fewest turns now, then to one whose key is not suspect, then to the one whose key
// has the least weight of late (what its turns weighed and what it was charged besides, fading by half every
// half_life seconds), then to the first that came. A key is suspect while what it was charged besides its turns
// weighs half a turn or more; with new_keys_wait, a key never seen (or forgotten) is suspect too, so that a crowd
// of new keys cannot go ahead of one known to use the work honestly. A key that keeps the work busy, or that is
// charged for abusing it, thus waits behind one that asks now and then. Not locked: the owner's mutex guards it.
class WebFairTurns {
public:
    explicit WebFairTurns(double half_life_seconds = 60.0, bool new_keys_wait = false)
        : m_half_life(half_life_seconds), m_new_keys_wait(new_keys_wait) {}
    // A new waiter under the key; its ticket (never 0).
    unsigned long long Wait(const std::string& key);
    // A waiter that gives up.
    void Leave(unsigned long long ticket);
    // The waiter whose turn is next at now (seconds), or 0 when none waits.
    unsigned long long Next(double now) const;
    // The waiter's turn starts: it leaves the waiters, its key holds one turn more and gains the turn's weight.
    // The key, for End.
    std::string Start(unsigned long long ticket, double now, double weight = 1.0);
    void End(const std::string& key);
    // Adds to the key's weight, as a charge beside its turns.
    void Charge(const std::string& key, double weight, double now);
    size_t Waiting() const { return m_waiting.size(); }
    size_t Keys() const { return m_keys.size(); }

private:
    struct Key {
        int held = 0;
        double weight = 0;   // turns and charges, faded to at
        double charged = 0;  // the charges alone, faded to at
        double at = 0;
    };
    // A value of the key's faded to now.
    double Faded(const Key& k, double value, double now) const;
    void Add(const std::string& key, double weight, double charge, double now);
    // Forgets keys with nothing held, nothing waiting and their turns faded, once the table has doubled.
    void Sweep(double now);

    double m_half_life;
    bool m_new_keys_wait;
    unsigned long long m_next_ticket = 1;
    std::map<unsigned long long, std::string> m_waiting;  // by ticket: in the order they came
    std::map<std::string, Key> m_keys;
    size_t m_swept_at = 0;
};

// A bounded number of slots for costly work, handed to waiters fairly by key (WebFairTurns, whose new_keys_wait it
// passes on): a slot weighs turn_weight, and a key may be charged more for work that was abused.
class WebWorkSlots {
public:
    explicit WebWorkSlots(int slots, double turn_weight = 1.0, bool new_keys_wait = false)
        : m_free(slots), m_turn_weight(turn_weight), m_turns(60.0, new_keys_wait) {}
    // Takes a slot for the key, waiting at most wait_ms for its turn; false when none came, or once closed.
    bool Take(const std::string& key, int wait_ms);
    void Give(const std::string& key);
    void Charge(const std::string& key, double weight);
    // Ends every wait: the service is stopping. Safe in a signal handler.
    void Close() { m_closed = true; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_free;
    double m_turn_weight;
    WebFairTurns m_turns;
    std::atomic<bool> m_closed{false};
};

// A slot held for a scope.
class WebWorkSlot {
public:
    WebWorkSlot(WebWorkSlots* slots, const std::string& key, int wait_ms)
        : m_slots(slots), m_key(key), m_held(slots->Take(key, wait_ms)) {}
    ~WebWorkSlot() {
        if (m_held) m_slots->Give(m_key);
    }
    WebWorkSlot(const WebWorkSlot&) = delete;
    WebWorkSlot& operator=(const WebWorkSlot&) = delete;
    bool Held() const { return m_held; }

private:
    WebWorkSlots* m_slots;
    std::string m_key;
    bool m_held;
};
