// MpInternetTest.cpp: the network game's Internet test: one GET of the connectivity page, bounded at 5 s, on the
// test's own thread, its answer kept for a few seconds so that a burst of lost connections costs one read.
#include "MpInternetTest.h"

#include <chrono>

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngSettings.h"
#include "MpPreGameControl.h"

namespace {
// The caller's wait beyond the read's own limit, for a thread that is slow to be scheduled.
const double WAIT_MARGIN_SECONDS = 2.0;
}  // namespace

MpInternetTest::MpInternetTest(const char* url, int timeout)
    : m_timeout(timeout > 0 ? timeout : TIMEOUT_SECONDS),
      m_reading(false), m_answer(1), m_answered_at(0), m_reads(0) {
    const char* page = url && url[0] ? url : EngSettingsGetString(ENG_SETTING_CONNECTIVITY_PAGE);
    m_url = page ? page : "";
    // libcurl starts here, on the main thread, rather than inside the first read's thread.
    if (!CurlInterface_IsCurlInitialised()) CurlInterface_InitCurl();
}

MpInternetTest::~MpInternetTest() {
    if (m_thread.joinable()) m_thread.join();
}

void MpInternetTest::InstallOn(MpPreGameControl* control) {
    if (control) control->SetInternetTest(&MpInternetTest::AvailableCB, this);
}

char MpInternetTest::AvailableCB(void* context) {
    return context ? ((MpInternetTest*)context)->Available() : 1;
}

int MpInternetTest::Reads() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_reads;
}

char MpInternetTest::Available() {
    if (m_url.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No connectivity page.");
        return 1;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    const double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    if (m_answered_at > 0 && now >= m_answered_at && now - m_answered_at < CACHE_SECONDS) return m_answer;
    if (!m_reading) {
        // The last read has ended (its thread is done or was never made): start the next one.
        hold.unlock();
        if (m_thread.joinable()) m_thread.join();
        hold.lock();
        m_reading = true;
        m_thread = std::thread(&MpInternetTest::Read, this);
    }
    const int reads = m_reads;
    const auto limit = std::chrono::duration<double>(m_timeout + WAIT_MARGIN_SECONDS);
    if (!m_done.wait_for(hold, limit, [&] { return m_reads != reads; })) {
        // The read outlived its own limit: no answer in time counts as no Internet; the read's end still updates
        // the kept answer.
        DebugInfo("MPPG> Internet test gave no answer in time.");
        return 0;
    }
    return m_answer;
}

void MpInternetTest::Read() {
    // The limit is the wall clock's (libcurl's own time-out): the program clock belongs to the main loop.
    char result = 0;
    {
        CurlInterface client("MPPG_InternetTest", 0);
        result = client.DownloadFromUrl(m_url.c_str(), nullptr, BUFFER_SIZE, 0, m_timeout, nullptr);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_answer = result > 0 ? 1 : 0;
    m_answered_at = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    m_reads++;
    m_reading = false;
    m_done.notify_all();
}
