// EngMutex.h: a mutex locked by polling with a time-out, so a stuck lock is reported instead of hanging.
#pragma once

#include <pthread.h>

class EngMutex {
public:
    // A positive lock_seconds sets the mutex up at once with that lock time.
    explicit EngMutex(double lock_seconds = 0.0);
    ~EngMutex();

    EngMutex(const EngMutex&) = delete;
    EngMutex& operator=(const EngMutex&) = delete;

    char Setup(double seconds);
    char SetupIfNeeded(double seconds);
    char SetupIfNeeded();
    char IsSetup() const { return m_setup; }
    void SetLockTime(double seconds);
    int GetLockTimeMs() const { return m_lock_time_ms; }

    char Lock();
    char Lock(double seconds);
    char LockWaitForever();
    // One attempt, no waiting and nothing logged: 1 when the lock was had.
    char TryLock();
    char Unlock();
    char LockDebug(const char* owner, const char* function);
    char UnlockDebug(const char* owner, const char* function);

private:
    pthread_mutex_t m_mutex;
    char m_setup;
    int m_lock_time_ms;
};

// Holds a mutex for one scope; Locked() tells whether the lock was had within its lock time.
class EngMutexHold {
public:
    explicit EngMutexHold(EngMutex* m);
    ~EngMutexHold();
    EngMutexHold(const EngMutexHold&) = delete;
    EngMutexHold& operator=(const EngMutexHold&) = delete;
    char Locked() const { return m_locked; }

private:
    EngMutex* m_mutex;
    char m_locked;
};

// Null-safe forms: a null mutex logs 'DNEX' and gives 0.
char EngMutexLock(EngMutex* m);
char EngMutexLock(EngMutex* m, double seconds);
char EngMutexLockWaitForever(EngMutex* m);
char EngMutexUnlock(EngMutex* m);
