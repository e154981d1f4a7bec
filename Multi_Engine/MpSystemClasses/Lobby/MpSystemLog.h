// MpSystemLog.h: inside the lobby client only: its information lines by switch, and the scope that holds the
// client's own lock (waiting at most its 30 s lock time).
#pragma once

#include <chrono>
#include <thread>

#include "EngDebug.h"
#include "MpSystem.h"

#define MPS_INFO(...)                                                                                              \
    do {                                                                                                           \
        if (m_log_level >= 1) DebugInfo(__VA_ARGS__);                                                              \
    } while (0)
#define MPS_LOBBY_INFO(...)                                                                                        \
    do {                                                                                                           \
        if (m_lobby_log) DebugInfo(__VA_ARGS__);                                                                   \
    } while (0)

class MpSystemHold {
public:
    MpSystemHold(MpSystem* s, const char* who) : m_s(s) {
        // Tried every millisecond rather than with a timed lock, which the thread checker cannot follow.
        m_locked = false;
        for (int i = 0; i < 30000 && !(m_locked = s->m_mutex.try_lock()); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A lock not had in its time is reported and the work goes on: every user of it is the lobby thread
        // but the game-start logout, which runs once the lobby thread has let the game's hosts go.
        if (!m_locked) DebugErrorAlt(who, "Could not lock the lobby client.");
    }
    ~MpSystemHold() {
        if (m_locked) m_s->m_mutex.unlock();
    }
    MpSystemHold(const MpSystemHold&) = delete;
    MpSystemHold& operator=(const MpSystemHold&) = delete;

private:
    MpSystem* m_s;
    bool m_locked;
};
