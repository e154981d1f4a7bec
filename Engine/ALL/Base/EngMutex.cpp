// EngMutex.cpp: polling mutex; its reports go to standard error only, never through the stored log.
#include "EngMutex.h"

#include <cerrno>
#include <unistd.h>

#include "EngDebug.h"

// Wraps a pthread mutex whose timed lock polls with trylock and sleeps about a millisecond between
// tries, giving up after the stored lock time. Setup must succeed before a lock can be had, and
// m_setup guards each lock and unlock; only Lock with a time sets the mutex up itself. The free
// functions add a null check, and EngMutexHold uses them to pair one lock with one unlock over a
// scope.
EngMutex::EngMutex(double lock_seconds) : m_mutex(), m_setup(0), m_lock_time_ms(1000) {
    if (lock_seconds > 0.0) {
        Setup(lock_seconds);
    }
}

EngMutex::~EngMutex() {
    // Only an initialised mutex may be destroyed, and POSIX requires that nobody still holds it.
    if (m_setup) {
        pthread_mutex_destroy(&m_mutex);
        m_setup = 0;
    }
}

char EngMutex::Setup(double seconds) {
    if (m_setup) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "Already setup.");
        return 0;
    }
    // Zero or less keeps the current lock time, which is how SetupIfNeeded() without an argument
    // works; 0.25 gives 250 ms.
    if (seconds > 0.0) {
        m_lock_time_ms = (int)(seconds * 1000.0);
    }
    if (pthread_mutex_init(&m_mutex, nullptr) != 0) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "pthread_mutex_init() failed");
        return 0;
    }
    m_setup = 1;
    return 1;
}

char EngMutex::SetupIfNeeded(double seconds) {
    return m_setup ? 1 : Setup(seconds);
}

char EngMutex::SetupIfNeeded() {
    return m_setup ? 1 : Setup(0.0);
}

void EngMutex::SetLockTime(double seconds) {
    // Unlike Setup, zero or less restores the default of 1000 ms here.
    m_lock_time_ms = seconds > 0.0 ? (int)(seconds * 1000.0) : 1000;
}

char EngMutex::Lock() {
    if (!m_setup) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "Mutex not setup.");
        return 0;
    }
    // A lock time under a millisecond still gets one attempt, so a free mutex is always had.
    int attempts = m_lock_time_ms > 0 ? m_lock_time_ms : 1;
    // One attempt is made per millisecond of lock time, so 1000 ms means up to 1000 tries. Sleeps
    // can overrun, so the real wait may be longer.
    for (int attempt = 0; attempt < attempts; attempt++) {
        int rc = pthread_mutex_trylock(&m_mutex);
        if (rc == 0) {
            return 1;
        }
        if (rc == EBUSY) {
            usleep(1000);
        }
    }
    DebugErrorQuickAlt(__PRETTY_FUNCTION__, "Could not lock mutex.");
    return 0;
}

char EngMutex::Lock(double seconds) {
    // seconds counts only when this call does the setup; later calls wait for the stored lock
    // time.
    if (!m_setup && !Setup(seconds)) {
        return 0;
    }
    return Lock();
}

char EngMutex::LockWaitForever() {
    if (!m_setup) {
        DebugErrorQuickAlt(__PRETTY_FUNCTION__, "Mutex not setup (forever).");
        return 0;
    }
    for (;;) {
        int rc = pthread_mutex_trylock(&m_mutex);
        if (rc == 0) {
            return 1;
        }
        if (rc == EBUSY) {
            usleep(1000);
        }
    }
}

char EngMutex::TryLock() {
    return m_setup && pthread_mutex_trylock(&m_mutex) == 0 ? 1 : 0;
}

char EngMutex::Unlock() {
    if (!m_setup) {
        return 0;
    }
    return pthread_mutex_unlock(&m_mutex) == 0 ? 1 : 0;
}

char EngMutex::LockDebug(const char* owner, const char* function) {
    if (owner) {
        DebugInfo("%s: %s(): Locking mutex.", owner, function);
    } else {
        DebugInfo("%s(): Locking mutex.", function);
    }
    return Lock();
}

char EngMutex::UnlockDebug(const char* owner, const char* function) {
    if (owner) {
        DebugInfo("%s: %s(): Unlocking mutex.", owner, function);
    } else {
        DebugInfo("%s(): Unlocking mutex.", function);
    }
    return Unlock();
}

// Takes the caller's signature so that the report names the wrapper that was given the null
// pointer.
static char MutexMissing(const EngMutex* m, const char* signature) {
    if (m) {
        return 0;
    }
    DebugErrorQuickAlt(signature, "%s", DebugGetStringFromErrorNumber(DEBUG_ERR_DNEX));
    return 1;
}

char EngMutexLock(EngMutex* m) {
    return MutexMissing(m, __PRETTY_FUNCTION__) ? 0 : m->Lock();
}

char EngMutexLock(EngMutex* m, double seconds) {
    return MutexMissing(m, __PRETTY_FUNCTION__) ? 0 : m->Lock(seconds);
}

char EngMutexLockWaitForever(EngMutex* m) {
    return MutexMissing(m, __PRETTY_FUNCTION__) ? 0 : m->LockWaitForever();
}

char EngMutexUnlock(EngMutex* m) {
    return MutexMissing(m, __PRETTY_FUNCTION__) ? 0 : m->Unlock();
}

EngMutexHold::EngMutexHold(EngMutex* m) : m_mutex(m), m_locked(EngMutexLock(m)) {}

EngMutexHold::~EngMutexHold() {
    // Unlocking after a failed lock could release a mutex that another holder still owns.
    if (m_locked) {
        EngMutexUnlock(m_mutex);
    }
}
