// MpInternetTest.cpp: the network game's Internet test: one GET of the connectivity page, bounded at 5 s, on the
// test's own thread, its answer kept for a few seconds so that a burst of lost connections costs one read. The
// frame that asks never waits for the page: it reads the answer on a later frame.
#include "MpInternetTest.h"

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngSettings.h"
#include "MpPreGameControl.h"

const char* const MpInternetTest::kDefaultPath = "/cgi-bin/common/GetIPAddress.cgi";

MpInternetTest::MpInternetTest(const char* url, int timeout)
    : m_timeout(timeout > 0 ? timeout : TIMEOUT_SECONDS),
      m_reading(false), m_answer(1), m_answered_at(0), m_reads(0) {
    const char* page = url && url[0] ? url : EngSettingsGetString(ENG_SETTING_CONNECTIVITY_PAGE);
    if (page && page[0]) {
        m_url = page;
    } else {
        // Wherever the game's web service is, its caller's-address page is: the test follows its address.
        const char* base = EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE);
        if (base && base[0]) m_url = std::string(base) + kDefaultPath;
    }
    // libcurl starts here, on the main thread, rather than inside the first read's thread.
    if (!CurlInterface_IsCurlInitialised()) CurlInterface_InitCurl();
}

MpInternetTest::~MpInternetTest() {
    if (m_thread.joinable()) m_thread.join();
}

void MpInternetTest::InstallOn(MpPreGameControl* control) {
    if (control) control->SetInternetTest(&MpInternetTest::AvailableCB, this);
}

int MpInternetTest::AvailableCB(void* context) {
    return context ? ((MpInternetTest*)context)->Available() : 1;
}

int MpInternetTest::Reads() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_reads;
}

bool MpInternetTest::Reading() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_reading;
}

int MpInternetTest::Available() {
    if (m_url.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No connectivity page.");
        return 1;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    const double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    const double kept = m_answer > 0 ? CACHE_SECONDS : FAILURE_CACHE_SECONDS;
    if (m_answered_at > 0 && now >= m_answered_at && now - m_answered_at < kept) return m_answer;
    if (m_reading) return ASKED;
    // The last read has ended (its thread is done or was never made): start the next one. Joining a thread
    // that has left its body costs nothing.
    hold.unlock();
    if (m_thread.joinable()) m_thread.join();
    hold.lock();
    m_reading = true;
    m_thread = std::thread(&MpInternetTest::Read, this);
    return ASKED;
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
}
