// WebLimits.cpp: sliding-window allowances and slots for costly work.
#include "WebLimits.h"

#include <chrono>

std::deque<double>& WebSlidingLimit::Uses(const std::string& key, double now) {
    // A table twice the size it had at the last sweep is swept of keys with no use left in the window.
    if (m_uses.size() >= 1024 && m_uses.size() >= 2 * m_swept_at) {
        for (auto it = m_uses.begin(); it != m_uses.end();) {
            const bool idle = it->second.empty() || now - it->second.back() >= m_window;
            it = idle ? m_uses.erase(it) : std::next(it);
        }
        m_swept_at = m_uses.size();
    }
    std::deque<double>& uses = m_uses[key];
    while (!uses.empty() && now - uses.front() >= m_window) uses.pop_front();
    return uses;
}

bool WebSlidingLimit::Allow(const std::string& key, double now) {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::deque<double>& uses = Uses(key, now);
    if ((int)uses.size() >= m_allowance) return false;
    uses.push_back(now);
    return true;
}

bool WebSlidingLimit::Left(const std::string& key, double now) {
    std::lock_guard<std::mutex> hold(m_mutex);
    return (int)Uses(key, now).size() < m_allowance;
}

void WebSlidingLimit::Count(const std::string& key, double now) {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::deque<double>& uses = Uses(key, now);
    uses.push_back(now);
    // Only the latest allowance of uses decide: older ones need not be kept.
    while ((int)uses.size() > m_allowance) uses.pop_front();
}

bool WebWorkSlots::Take(int wait_ms) {
    std::unique_lock<std::mutex> hold(m_mutex);
    if (!m_freed.wait_for(hold, std::chrono::milliseconds(wait_ms), [this] { return m_free > 0; })) return false;
    m_free--;
    return true;
}

void WebWorkSlots::Give() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_free++;
    }
    m_freed.notify_one();
}
