// EngTimer.cpp: the timer's thread fires its callback on the engine clock.
#include "EngTimer.h"

#include <new>

#include "EngDebug.h"
#include "EngMainClock.h"

// Runs a callback on a worker thread, first at a start time and then at a fixed interval.
// EngTimer::Start turns the delay into an absolute engine time, builds the EngTimerThread and
// launches it, and TickCB then compares the clock with m_next_fire on each tick. The state moves
// from new to waiting in InitCB, then to running and finished in TickCB. State and count are
// atomic because the owner polls them while the worker writes them.
EngTimerThread::EngTimerThread(EngTimerCallback callback, void* user_data, double first_fire, double interval,
                               EngUInt32 max_count)
    : EngThread("EngTimerThread", 0, 0),
      m_callback(callback),
      m_user_data(user_data),
      m_interval(interval),
      m_max_count(max_count),
      m_state(STATE_NEW),
      m_count(0),
      m_next_fire(first_fire) {}

EngTimerThread::~EngTimerThread() {
    // The worker calls this class's overrides, so it has to end before this part of the object is
    // destroyed.
    Destroy(0);
}

char EngTimerThread::InitCB() {
    m_state = STATE_WAITING;
    return 1;
}

char EngTimerThread::TickCB() {
    // The worker reads the clock itself; the global engine time belongs to the main thread.
    double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    char state = m_state;
    if (state == STATE_WAITING) {
        if (now < m_next_fire) {
            return 1;
        }
        m_state = STATE_RUNNING;
        state = STATE_RUNNING;
    }
    if (state != STATE_RUNNING) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "Bad state %d.", state);
        return 0;
    }
    if (now < m_next_fire) {
        return 1;
    }
    if (!m_callback) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "No callback.");
        m_state = STATE_FINISHED;
        return 0;
    }
    EngUInt32 index = m_count;
    char more = m_callback(index, m_user_data);
    // Stored after the callback returns, so a GetCount made during a call does not yet include
    // that call.
    m_count = index + 1;
    // With m_max_count 3 the calls get indexes 0, 1 and 2; after index 2 the test 3 < 3 fails and
    // the timer finishes.
    if (more && m_interval != 0 && (m_max_count == 0 || index + 1 < m_max_count)) {
        // Stepping from the planned time, not from now, keeps late ticks from shifting the
        // schedule. If 10 was due with interval 2 and the tick comes at 15, the following ticks
        // also fire for 12 and 14, one call per tick, and then wait for 16.
        m_next_fire += m_interval;
        return 1;
    }
    m_state = STATE_FINISHED;
    return 0;
}

void EngTimerThread::ExitCB(char) {}

EngTimer::EngTimer() : m_thread(nullptr) {}

EngTimer::~EngTimer() {
    if (m_thread) {
        m_thread->Destroy(0);
        delete m_thread;
        m_thread = nullptr;
    }
}

char EngTimer::Start(double delay, double interval, EngUInt32 max_count, double tick_sleep, EngTimerCallback callback,
                     void* user_data) {
    // m_thread stays set after the last call, so a timer that has started once refuses another
    // Start even when IsFinished returns 1.
    if (m_thread) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Timer already running.");
        return 0;
    }
    double first_fire = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() + delay;
    m_thread = new (std::nothrow) EngTimerThread(callback, user_data, first_fire, interval, max_count);
    if (!m_thread) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    m_thread->SetThreadTickSleepTime(tick_sleep);
    if (!m_thread->Create()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create thread.");
        // Clearing the pointer lets Start be tried again after a failed launch.
        delete m_thread;
        m_thread = nullptr;
        return 0;
    }
    return 1;
}

char EngTimer::IsFinished() {
    // A timer without a thread counts as finished, so this is also 1 before Start and after a
    // failed one.
    return !m_thread || m_thread->GetState() == EngTimerThread::STATE_FINISHED ? 1 : 0;
}

EngUInt32 EngTimer::GetCount() const {
    return m_thread ? m_thread->GetCount() : 0;
}
