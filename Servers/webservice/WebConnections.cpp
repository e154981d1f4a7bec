// WebConnections.cpp: the watcher of waiting connections (epoll, with a deadline each), the bound per address and
// the pool of serving threads.
#include "WebConnections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "EngDebug.h"

namespace {

const int kWatchMs = 100;  // the longest the watcher sleeps: deadlines and the stop are seen within it
const int kSilentLogSeconds = 10;

// Reads the same steady clock as the deadlines, as plain seconds for m_turns, so a change of the
// system time doesn't disturb the turns.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// When the lookup fails or the family is neither IPv4 nor IPv6, ip stays empty and port 0. Admit
// then counts all such sockets together under the empty address.
void WebSocketAddress(int sock, bool remote, std::string* ip, int* port) {
    sockaddr_storage a;
    socklen_t length = sizeof(a);
    ip->clear();
    *port = 0;
    if ((remote ? getpeername(sock, (sockaddr*)&a, &length) : getsockname(sock, (sockaddr*)&a, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        const sockaddr_in* v4 = (const sockaddr_in*)&a;
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        *port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const sockaddr_in6* v6 = (const sockaddr_in6*)&a;
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        *port = ntohs(v6->sin6_port);
    }
    *ip = text;
}

// The threads start in the body, once every member they use is built. Without an epoll descriptor
// they still run, but WatchLocked closes each connection it is given.
WebConnections::WebConnections(const WebConnectionLimits& limits, Serve serve)
    : m_limits(limits), m_serve(serve), m_epoll(epoll_create1(EPOLL_CLOEXEC)) {
    if (m_epoll < 0) DebugInfo("WEB> Cannot watch connections: epoll_create1 failed (%d).", errno);
    m_watcher = std::thread(&WebConnections::RunWatcher, this);
    for (int i = 0; i < std::max(1, m_limits.threads); i++) m_workers.emplace_back(&WebConnections::RunWorker, this);
}

WebConnections::~WebConnections() { Stop(); }

// Takes over the socket: whether refused or admitted, it is closed here and not by the caller.
void WebConnections::Admit(int sock) {
    std::string address;
    int port = 0;
    WebSocketAddress(sock, true, &address, &port);
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto open = m_open.find(address);
    if (m_stopping || (open != m_open.end() && open->second >= m_limits.per_address)) {
        // Logged once until the address's count falls below the bound again.
        if (!m_stopping && m_refusing.insert(address).second) {
            DebugInfo("WEB> Connections from %s refused: %d are open.", address.c_str(), m_limits.per_address);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return;
    }
    // Counted before WatchLocked, whose failure path goes through CloseLocked and lowers the count
    // again. Watched, queued and served connections all count.
    m_open[address]++;
    WebConnection* c = new WebConnection();
    c->sock = sock;
    c->address = address;
    WatchLocked(c, m_limits.first_byte_ms);
}

// Needs m_mutex held and c in neither map. On failure c is deleted, so the caller must not touch
// it afterwards.
void WebConnections::WatchLocked(WebConnection* c, int ms, bool serve_at_deadline) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    epoll_event e = {};
    // Level-triggered: bytes that came while the connection was off the watch are reported as soon
    // as it is added again.
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = c->sock;
    if (m_epoll < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, c->sock, &e) != 0) {
        CloseLocked(c);
        return;
    }
    m_watched[c->sock] = {c, deadline, serve_at_deadline};
    m_deadlines.insert({deadline, c->sock});
}

void WebConnections::QueueLocked(WebConnection* c) {
    m_queued[m_turns.Wait(c->address)] = c;
    m_ready.notify_one();
}

// Needs m_mutex held. It leaves m_watched and m_queued alone, so the caller must drop the entry
// there; c is dangling afterwards.
void WebConnections::CloseLocked(WebConnection* c) {
    // The state goes first: a TLS session ends while its socket is still open.
    c->state.reset();
    ::shutdown(c->sock, SHUT_RDWR);
    ::close(c->sock);
    const auto open = m_open.find(c->address);
    if (open != m_open.end()) {
        // With a bound of 32, the drop from 32 to 31 clears the mark, and the next refusal is
        // logged anew.
        if (--open->second < m_limits.per_address) m_refusing.erase(c->address);
        if (open->second <= 0) m_open.erase(open);
    }
    delete c;
}

void WebConnections::RunWatcher() {
    epoll_event events[64];
    for (;;) {
        int wait_ms = kWatchMs;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (m_stopping) return;
            if (!m_deadlines.empty()) {
                const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           m_deadlines.begin()->first - Clock::now())
                                           .count();
                // The cast cuts fractions, so 4.6 ms left counts as 4 and 1 is added to avoid
                // waking just before the deadline. An overdue one gives at least 0.
                wait_ms = (int)std::max(0LL, std::min((long long)kWatchMs, left + 1));
            }
        }
        // Waits without the mutex, so Admit and the workers can add sockets meanwhile. A failed
        // wait gives -1 and the event loop is skipped.
        const int n = m_epoll < 0 ? 0 : epoll_wait(m_epoll, events, 64, wait_ms);
        if (m_epoll < 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_stopping) return;
        // Bytes have come (or the peer closed): the connection waits for a serving thread in its address's turn.
        for (int i = 0; i < n; i++) {
            const auto w = m_watched.find(events[i].data.fd);
            if (w == m_watched.end()) continue;
            WebConnection* c = w->second.connection;
            m_deadlines.erase({w->second.deadline, c->sock});
            m_watched.erase(w);
            // Taken off the watch while queued or served; otherwise its unread bytes would wake
            // the watcher again and again.
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->sock, nullptr);
            QueueLocked(c);
        }
        // Deadlines come after the events, so a connection whose bytes were reported in this round
        // is served even if its time has just run out.
        const Clock::time_point now = Clock::now();
        while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
            const int sock = m_deadlines.begin()->second;
            m_deadlines.erase(m_deadlines.begin());
            const auto w = m_watched.find(sock);
            if (w == m_watched.end()) continue;
            WebConnection* c = w->second.connection;
            const bool serve = w->second.serve_at_deadline;
            m_watched.erase(w);
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, sock, nullptr);
            if (serve) {
                QueueLocked(c);
                continue;
            }
            if (c->requests == 0) m_silent++;
            CloseLocked(c);
        }
        // Silent connections are counted, and told at most every few seconds.
        if (m_silent > 0 && now - m_silent_logged >= std::chrono::seconds(kSilentLogSeconds)) {
            DebugInfo("WEB> %d connections closed: no request came within %d ms.", m_silent, m_limits.first_byte_ms);
            m_silent = 0;
            m_silent_logged = now;
        }
    }
}

void WebConnections::RunWorker() {
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_ready.wait(hold, [this] { return m_stopping || m_turns.Waiting() > 0; });
        if (m_stopping) return;
        const unsigned long long ticket = m_turns.Next(SteadySeconds());
        const std::string key = m_turns.Start(ticket, SteadySeconds());
        WebConnection* c = m_queued[ticket];
        m_queued.erase(ticket);
        // The connection is now in neither map, so this thread alone holds it and may serve it
        // without the mutex.
        hold.unlock();
        const WebConnectionWait wait = m_serve(c);
        hold.lock();
        m_turns.End(key);
        // Once stopping, it must not go back on the watch, since the watcher may have ended.
        if (m_stopping || wait.what == WebConnectionWait::CLOSE) {
            CloseLocked(c);
        } else if (wait.what == WebConnectionWait::MORE_BYTES) {
            WatchLocked(c, wait.ms, true);
        } else {
            WatchLocked(c, c->requests > 0 ? m_limits.keep_alive_ms : m_limits.first_byte_ms);
        }
    }
}

// The threads are joined before the maps are emptied, so nobody else uses a connection being
// deleted. A later call, such as the destructor's, returns early because the watcher is no longer
// joinable.
void WebConnections::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_stopping && !m_watcher.joinable()) return;
        // Set under the mutex, so a worker between its check and its wait cannot miss the notify.
        m_stopping = true;
    }
    m_ready.notify_all();
    if (m_watcher.joinable()) m_watcher.join();
    // A request being served is answered first.
    for (std::thread& t : m_workers) {
        if (t.joinable()) t.join();
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    // CloseLocked doesn't change these maps, so the loops stay valid; the clears below drop the
    // dangling pointers.
    for (const auto& w : m_watched) CloseLocked(w.second.connection);
    for (const auto& q : m_queued) CloseLocked(q.second);
    m_watched.clear();
    m_deadlines.clear();
    m_queued.clear();
    if (m_epoll >= 0) ::close(m_epoll);
    m_epoll = -1;
}
