// WebConnections.h: the service's client connections between their requests and while a request's head (or a TLS
// handshake) comes in. A connection waits for its bytes in one watcher, holding no thread: a few hundred silent or
// trickling sockets cost no serving thread, and one whose bytes do not come within their time is closed. Each
// address keeps a bounded number of connections open. Connections whose bytes have come are handed to a pool of
// threads, the next free thread going fairly among the addresses (WebFairTurns); a turn takes what has come and
// gives the connection back to the watcher until the rest comes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WebLimits.h"

struct WebConnectionLimits {
    int threads = 64;
    int per_address = 32;
    // A new connection's first bytes (a request's or a TLS handshake's) must come within this; the next request
    // on a kept connection within keep_alive_ms.
    int first_byte_ms = 2000;
    int keep_alive_ms = 5000;
};

// What the server keeps of a connection between its requests (a TLS session, bytes read ahead).
class WebConnectionState {
public:
    virtual ~WebConnectionState() {}
};

struct WebConnection {
    int sock = -1;
    std::string address;  // the peer's, as text
    int requests = 0;     // served so far; the server counts them
    std::unique_ptr<WebConnectionState> state;
};

// What a connection waits for after its turn on a serving thread.
struct WebConnectionWait {
    enum What {
        CLOSE,
        // Its next request (its first one's bytes within first_byte_ms, a later one's within keep_alive_ms).
        NEXT_REQUEST,
        // The rest of what is under way (a request's head, a TLS handshake), within ms; at their end it is served
        // once more, and the server refuses what did not come in time.
        MORE_BYTES,
    };
    What what = CLOSE;
    int ms = 0;
};

// The address (text) and port of a socket's peer (remote) or its own end.
void WebSocketAddress(int sock, bool remote, std::string* ip, int* port);

class WebConnections {
public:
    // Takes what has come on a connection, on a pool thread, without waiting for what has not: serves the requests
    // that are whole, and says what the connection waits for next.
    typedef std::function<WebConnectionWait(WebConnection*)> Serve;

    WebConnections(const WebConnectionLimits& limits, Serve serve);
    ~WebConnections();
    WebConnections(const WebConnections&) = delete;
    WebConnections& operator=(const WebConnections&) = delete;

    // Takes a connection just accepted; it is closed at once when its address has its connections open.
    void Admit(int sock);
    // Closes every connection and ends the threads once the requests being served are answered.
    void Stop();

private:
    typedef std::chrono::steady_clock Clock;
    struct Watched {
        WebConnection* connection;
        Clock::time_point deadline;
        bool serve_at_deadline;  // served once more at its deadline instead of closed
    };

    void WatchLocked(WebConnection* c, int ms, bool serve_at_deadline = false);
    // Queues the connection for a serving thread in its address's turn.
    void QueueLocked(WebConnection* c);
    void CloseLocked(WebConnection* c);
    void RunWatcher();
    void RunWorker();

    WebConnectionLimits m_limits;
    Serve m_serve;
    int m_epoll = -1;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_stopping = false;
    std::map<int, Watched> m_watched;  // by socket
    std::set<std::pair<Clock::time_point, int>> m_deadlines;
    std::map<unsigned long long, WebConnection*> m_queued;  // by turn ticket
    WebFairTurns m_turns;
    std::map<std::string, int> m_open;  // connections per address
    std::set<std::string> m_refusing;   // addresses refused since their count was last below the bound
    int m_silent = 0;                   // closed without a byte since the last log line
    Clock::time_point m_silent_logged;
    std::thread m_watcher;
    std::vector<std::thread> m_workers;
};
