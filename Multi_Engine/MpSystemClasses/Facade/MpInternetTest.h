// MpInternetTest.h: the network game's test whether this machine still reaches the Internet: one bounded GET of
// the connectivity page, made on a thread of its own, its answer kept for a few seconds.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "EngTypes.h"

class MpPreGameControl;

class MpInternetTest {
public:
    enum {
        // The read's limit and its reply buffer.
        TIMEOUT_SECONDS = 5,
        BUFFER_SIZE = 256
    };
    // How long an answer stands before the page is read again.
    static constexpr double CACHE_SECONDS = 4.0;

    // url: the page to read; null or empty takes the ConnectivityTestPage setting. timeout: the read's limit.
    explicit MpInternetTest(const char* url = nullptr, int timeout = TIMEOUT_SECONDS);
    ~MpInternetTest();
    MpInternetTest(const MpInternetTest&) = delete;
    MpInternetTest& operator=(const MpInternetTest&) = delete;

    // 1 when the page answered within the limit. A fresh answer is given at once; otherwise the read runs on the
    // test's thread while the caller waits for it (bounded by the read's own limit on the wall clock, which a
    // program clock running ahead or standing still does not change).
    char Available();
    // Makes the control ask this test (the control's hook); the test must outlive the control's use of it.
    void InstallOn(MpPreGameControl* control);
    const std::string& Url() const { return m_url; }
    // How many times the page was read.
    int Reads() const;

private:
    static char AvailableCB(void* context);
    void Read();

    std::string m_url;
    int m_timeout;
    mutable std::mutex m_lock;
    std::condition_variable m_done;
    std::thread m_thread;
    bool m_reading;
    char m_answer;
    double m_answered_at;
    int m_reads;
};
