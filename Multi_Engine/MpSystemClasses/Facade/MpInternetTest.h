// MpInternetTest.h: the network game's test whether this machine still reaches the Internet: one bounded GET of
// the connectivity page, made on a thread of its own, its answer kept for a few seconds (a failure for a moment).
// Asking never waits.
#pragma once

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
    // What Available answers while the page is being read.
    enum { ASKED = -1 };
    // How long an answer stands before the page is read again. A failure stands a moment only: a machine that
    // takes itself to be offline asks every second and must see the page come back at its next question.
    static constexpr double CACHE_SECONDS = 4.0;
    static constexpr double FAILURE_CACHE_SECONDS = 0.5;
    // The page's path under the web service's address, read when the settings name no page of their own.
    static const char* const kDefaultPath;

    // url: the page to read; null or empty takes the ConnectivityTestPage setting, or without one the web
    // service's caller's-address page. timeout: the read's limit.
    explicit MpInternetTest(const char* url = nullptr, int timeout = TIMEOUT_SECONDS);
    // A read under way is waited for (bounded by its limit): its thread reads this object.
    ~MpInternetTest();
    MpInternetTest(const MpInternetTest&) = delete;
    MpInternetTest& operator=(const MpInternetTest&) = delete;

    // 1 when the page answered within the limit, 0 when it did not; ASKED while the page is being read. A fresh
    // answer is given at once; otherwise a read starts on the test's thread (unless one runs) and a later call
    // reads its answer. The read is bounded by its own limit on the wall clock, which a program clock running
    // ahead or standing still does not change.
    int Available();
    // Makes the control ask this test (the control's hook); the test must outlive the control's use of it.
    void InstallOn(MpPreGameControl* control);
    const std::string& Url() const { return m_url; }
    // How many times the page was read to its end (answered or not).
    int Reads() const;
    // Whether a read is under way.
    bool Reading() const;

private:
    static int AvailableCB(void* context);
    void Read();

    std::string m_url;
    int m_timeout;
    mutable std::mutex m_lock;
    std::thread m_thread;
    bool m_reading;
    char m_answer;
    double m_answered_at;
    int m_reads;
};
