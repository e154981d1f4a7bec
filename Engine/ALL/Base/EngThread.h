// EngThread.h: a worker thread with init, tick and exit callbacks, coordinated with its owner through one mutex.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "EngTypes.h"

struct EngThreadShared;

// A subclass stops its thread with Destroy in its own destructor: during the base destructor only the base
// callbacks would run.
class EngThread {
public:
    // name: at most 15 characters kept. debug_level 0..4 sets how much is traced to standard error.
    EngThread(const char* name, char debug_level = 0, char extra = 0);
    virtual ~EngThread();

    EngThread(const EngThread&) = delete;
    EngThread& operator=(const EngThread&) = delete;

    // Starts the worker; a non-null name replaces the stored one.
    char Create(const char* name = nullptr);
    // Asks the worker to run ExitCB and end, and waits for it at most the destroy wait time. A worker that
    // has not ended by then is logged and left running on its own; it touches this object no more once its
    // current callback returns.
    void Destroy(char arg = 0);
    // Asks the worker to run ExitCB and end, without waiting for it.
    void RequestExit();
    // Whether the worker has ended (or was never started): Destroy then returns at once.
    char HasEnded();

    char IsInitialised();
    char IsRunning();
    char IsExiting();
    // Whether the calling side (owner or worker) holds the coordination mutex.
    char HasMutex();

    void SetThreadTickCallback(char (*callback)(void*), void* user_data);
    void SetThreadExitCallback(void (*callback)(void*), void* user_data);
    // Cut to whole milliseconds; below 1 ms means no sleep between ticks.
    void SetThreadTickSleepTime(double seconds);
    double GetThreadTickSleepTime() const { return m_tick_sleep_us / 1e6; }
    void SetWaitForMutexFreeMaxTime(double seconds);
    void SetWaitForMutexMaxTime(double seconds);
    // How long Destroy waits for the worker to end (10 s by default).
    void SetDestroyMaxWaitTime(double seconds);

    // Takes the coordination mutex, trying every 0.1 s for up to the wait time; 0 on failure.
    char WaitForMutex();
    void DoneWithMutex();
    void ResetVars();

    const char* GetName() const { return m_name; }

    // Run on the worker: InitCB once (0 ends the thread), TickCB repeatedly (0 ends it), ExitCB once; exiting
    // is 1 when the owner asked the thread to stop.
    virtual char InitCB();
    virtual char TickCB();
    virtual void ExitCB(char exiting);

private:
    static void* ThreadEntry(void* arg);
    static void RunWorker(const std::shared_ptr<EngThreadShared>& shared, EngThread* self);
    char State() const;
    void Trace(int level, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));

    char m_debug_level;
    char m_name[16];
    // Kept as given; the thread never reads it.
    [[maybe_unused]] char m_extra;
    int m_tick_sleep_us;
    char (*m_tick_cb)(void*);
    void* m_tick_user_data;
    void (*m_exit_cb)(void*);
    void* m_exit_user_data;
    double m_free_wait_time;
    double m_wait_time;
    double m_destroy_wait_time;
    char m_started;
    // Everything the worker reads lives here, shared with it, so a worker left running never reads freed memory.
    std::shared_ptr<EngThreadShared> m_shared;
};

// An EngThread that calls one function once and ends. Status: 0 new, 1 calling, 2 called, 3 exited.
class EngWaitThread : public EngThread {
public:
    EngWaitThread(void (*function)(void*), void* user_data, const char* name, char debug_level = 0, char extra = 0);
    ~EngWaitThread() override;

    char GetStatus() const;

    char InitCB() override;
    char TickCB() override;
    void ExitCB(char exiting) override;

private:
    void (*m_function)(void*);
    void* m_user_data;
    std::atomic<char> m_status;
    char m_trace;
};

// Runs function on a copy of the data_size bytes at data on a short-lived thread and waits at most
// timeout_seconds. When the function ends in time its copy is written back over data; otherwise the thread is
// left running on its own copy, which it frees when done, and data is left untouched. Always 1 once the thread
// started; the caller learns the outcome from what the function stored. The copy is shallow: the record must
// not point into memory the caller may free.
char EngThreadCallFunctionWithTimeout(void (*function)(void*), void* data, size_t data_size, double timeout_seconds,
                                      const char* name, char debug);
