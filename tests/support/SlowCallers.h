// SlowCallers.h: connections that send their request a byte at a time, as callers who mean to hold a server's
// connections do: from a crowd of loopback addresses, each sends a first part at once and then one byte every gap,
// in plain text or inside TLS (the handshake made at once, then a byte to a record). One thread keeps them all.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SlowCallers {
public:
    struct Options {
        int port = 0;
        int count = 1;
        // From 127.0.0.10 onwards, the connections spread over them in turn.
        int addresses = 1;
        std::string first;     // sent at once
        std::string trickled;  // then a byte every gap, from the start again once it is all sent
        double gap_seconds = 1.0;
        bool tls = false;
        // A connection the server closes is opened again, so that the crowd stays as large.
        bool reopen = false;
    };
    explicit SlowCallers(const Options& options);
    ~SlowCallers();
    SlowCallers(const SlowCallers&) = delete;
    SlowCallers& operator=(const SlowCallers&) = delete;

    // How many connections are open now, and how many the server has closed so far.
    int Open();
    int Closed();
    // Bytes sent so far on all connections, past their first parts.
    long Trickled();

private:
    struct Caller;
    bool Connect(Caller* c);
    void Run();

    Options m_options;
    void* m_tls = nullptr;  // the client context (SSL_CTX), for TLS
    std::vector<std::unique_ptr<Caller>> m_callers;
    std::mutex m_mutex;
    int m_closed = 0;
    long m_trickled = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
