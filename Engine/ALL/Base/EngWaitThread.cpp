// EngWaitThread.cpp: a thread that calls one function once, and calling a function with a time-out.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngThread.h"

EngWaitThread::EngWaitThread(void (*function)(void*), void* user_data, const char* name, char debug_level,
                             char extra)
    : EngThread(name, debug_level, extra),
      m_function(function),
      m_user_data(user_data),
      m_status(0),
      m_trace(debug_level != 0 ? 1 : 0) {}

EngWaitThread::~EngWaitThread() {
    // The worker calls this class's callbacks, so it must end before this part of the object goes.
    Destroy(0);
}

char EngWaitThread::GetStatus() const {
    return m_status.load();
}

char EngWaitThread::InitCB() {
    if (m_trace) {
        DebugInfo("EWT %s> InitCB().", GetName());
    }
    return 1;
}

char EngWaitThread::TickCB() {
    m_status = 1;
    if (m_function) {
        if (m_trace) DebugInfo("EWT %s> Calling function...", GetName());
        m_function(m_user_data);
        if (m_trace) DebugInfo("EWT %s> Done calling function.", GetName());
    } else if (m_trace) {
        DebugInfo("EWT %s> No function to call.", GetName());
    }
    m_status = 2;
    return 0;
}

void EngWaitThread::ExitCB(char exiting) {
    if (m_trace) {
        DebugInfo("EWT %s> ExitCB(%d).", GetName(), exiting);
    }
    m_status = 3;
}

namespace {

// One call's state, owned jointly by the caller and the thread: whichever lets go last frees it, so a
// caller that gave up waiting can return and free its own data safely.
struct TimeoutCall {
    void (*function)(void*) = nullptr;
    void* copy = nullptr;
    std::mutex mutex;
    bool done = false;

    ~TimeoutCall() {
        if (copy) {
            EngFree(copy, 0, "TimeoutCall");
        }
    }
};

}  // namespace

char EngThreadCallFunctionWithTimeout(void (*function)(void*), void* data, size_t data_size, double timeout_seconds,
                                      const char* name, char debug) {
    char tag[16];
    EngSafeStrcpy(tag, name ? name : "", sizeof(tag));
    if (debug) {
        DebugInfo("ETCFWT %s> Starting WaitThread...", tag);
    }
    if (!function || (data_size > 0 && !data)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    std::shared_ptr<TimeoutCall> call(new (std::nothrow) TimeoutCall());
    if (!call) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    call->function = function;
    if (data_size > 0) {
        call->copy = EngMalloc(data_size, __PRETTY_FUNCTION__, 0);
        if (!call->copy) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
        memcpy(call->copy, data, data_size);
    }

    std::thread worker;
    try {
        worker = std::thread([call] {
            call->function(call->copy);
            std::lock_guard<std::mutex> lock(call->mutex);
            call->done = true;
        });
    } catch (const std::system_error&) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create thread");
        return 0;
    }

    if (debug) {
        DebugInfo("ETCFWT %s> Waiting for thread to finish...", tag);
    }
    // A clock of its own: the engine clock may not move while the main thread waits here.
    double end = EngMainGetMonotonicTime() + timeout_seconds;
    bool done = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(call->mutex);
            done = call->done;
        }
        if (done || EngMainGetMonotonicTime() >= end) {
            break;
        }
        usleep(25000);
    }

    if (done) {
        worker.join();
        if (data_size > 0) {
            memcpy(data, call->copy, data_size);
        }
        if (debug) {
            DebugInfo("ETCFWT %s> Thread finished ok.", tag);
        }
    } else {
        worker.detach();
        if (debug) {
            DebugInfo("ETCFWT %s> Timeout => Leaving thread running and returning.", tag);
        }
    }
    return 1;
}
