// EngTimer.h: a callback run on its own thread after a delay and then at intervals.
#pragma once

#include <atomic>

#include "EngThread.h"
#include "EngTypes.h"

// Called with the call index (0, 1, ...) and the user data; 0 stops the timer.
typedef char (*EngTimerCallback)(EngUInt32 index, void* user_data);

class EngTimerThread : public EngThread {
public:
    enum { STATE_NEW = 0, STATE_WAITING = 1, STATE_RUNNING = 2, STATE_FINISHED = 10 };

    // first_fire is engine time; interval 0 fires once; max_count 0 sets no limit.
    EngTimerThread(EngTimerCallback callback, void* user_data, double first_fire, double interval,
                   EngUInt32 max_count);
    ~EngTimerThread() override;

    char GetState() const { return m_state.load(); }
    EngUInt32 GetCount() const { return m_count.load(); }

    char InitCB() override;
    char TickCB() override;
    void ExitCB(char exiting) override;

private:
    EngTimerCallback m_callback;
    void* m_user_data;
    double m_interval;
    EngUInt32 m_max_count;
    std::atomic<char> m_state;
    std::atomic<EngUInt32> m_count;
    // The first fire until it comes, then each next one.
    double m_next_fire;
};

class EngTimer {
public:
    EngTimer();
    ~EngTimer();
    EngTimer(const EngTimer&) = delete;
    EngTimer& operator=(const EngTimer&) = delete;

    // First call after delay seconds, then every interval seconds, at most max_count calls (0: no limit);
    // tick_sleep is how often the thread looks at the clock.
    char Start(double delay, double interval, EngUInt32 max_count, double tick_sleep, EngTimerCallback callback,
               void* user_data);
    char IsFinished();
    EngUInt32 GetCount() const;

private:
    EngTimerThread* m_thread;
};
