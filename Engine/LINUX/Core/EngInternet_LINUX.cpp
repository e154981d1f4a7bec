// EngInternet_LINUX.cpp: the plain web read over libcurl's multi interface, polled like a read stream.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <curl/curl.h>

#include "EngDebug.h"
#include "EngInternet.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMutex.h"

namespace {

// Serialises the library calls of reads running at once on several threads; never held across a sleep.
EngMutex eim_mutex(5.0);
// Shared by CookieShare and the read itself, so libcurl's global start runs once, whichever of
// them comes first.
std::once_flag curl_started;

const double POLL_SECONDS = 0.1;

// The states of a read stream, numbered as the platform's stream states have always been reported.
enum StreamStatus {
    STREAM_OPENING = 1,
    STREAM_OPEN = 2,
    STREAM_READING = 3,
    STREAM_AT_END = 5,
    STREAM_ERROR = 7
};

// One HTTP GET driven by polls: it reports its state, whether bytes wait, and hands them out. It keeps at
// most keep bytes of the reply; the rest of a longer reply is dropped as it arrives.
class WebStream {
public:
    WebStream() : m_multi(nullptr), m_easy(nullptr), m_pos(0), m_keep(0), m_replied(false), m_finished(false),
                  m_overflow(false), m_result(CURLE_OK), m_added(false) {}
    // libcurl wants the easy handle out of the multi before either is cleaned up. The tests let a
    // stream be deleted after Create or Open failed partway.
    ~WebStream() {
        if (m_multi && m_easy && m_added) {
            curl_multi_remove_handle(m_multi, m_easy);
        }
        if (m_easy) {
            curl_easy_cleanup(m_easy);
        }
        if (m_multi) {
            curl_multi_cleanup(m_multi);
        }
    }

    // 0 when made; else the failed step: 1 the address, 2 the request, 3 the stream.
    int Create(const char* url, EngUInt32 keep, double limit) {
        m_keep = keep;
        m_easy = curl_easy_init();
        if (!m_easy || curl_easy_setopt(m_easy, CURLOPT_URL, url) != CURLE_OK) {
            return 1;
        }
        // libcurl's own limits run five seconds past the caller's: a limit of 20 gives 25, so the
        // polling loops normally time out first.
        long seconds = (long)limit + 5;
        bool ok = curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                  EngInternetSetSafeCurlOptions_LINUX(m_easy) &&
                  curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, seconds) == CURLE_OK &&
                  curl_easy_setopt(m_easy, CURLOPT_TIMEOUT, seconds) == CURLE_OK &&
                  curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, WriteCB) == CURLE_OK &&
                  curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
                  curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, HeaderCB) == CURLE_OK &&
                  curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
        if (!ok) {
            return 2;
        }
        m_multi = curl_multi_init();
        return m_multi ? 0 : 3;
    }

    bool Open() {
        m_added = curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
        return m_added;
    }

    // Moves the transfer as well as reporting on it: curl_multi_perform calls HeaderCB and WriteCB
    // from inside this call. Waiting bytes are reported before the end, so a reader sees
    // STREAM_AT_END only after taking them all. A failed transfer reports its error at once, even
    // with bytes waiting.
    int Status() {
        int running = 0;
        if (!m_finished && curl_multi_perform(m_multi, &running) != CURLM_OK) {
            m_finished = true;
            m_result = CURLE_RECV_ERROR;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                m_finished = true;
                m_result = msg->data.result;
            }
        }
        // After an overflow the transfer's result no longer matters, since the bytes to keep are
        // already here. An HTTP error such as 404 is not a failed transfer, so its page is read
        // like any other reply.
        if (m_finished && m_result != CURLE_OK && !m_overflow) {
            return STREAM_ERROR;
        }
        if (m_pos < m_pending.size()) {
            return STREAM_READING;
        }
        if (m_finished || m_overflow) {
            return STREAM_AT_END;
        }
        return m_replied ? STREAM_OPEN : STREAM_OPENING;
    }

    bool HasBytesAvailable() const { return m_pos < m_pending.size(); }

    size_t Read(char* dst, size_t max) {
        size_t n = m_pending.size() - m_pos;
        if (n > max) {
            n = max;
        }
        memcpy(dst, m_pending.data() + m_pos, n);
        // Bytes handed out stay in m_pending and only the position moves, because WriteCB measures
        // the keep limit against the whole of m_pending.
        m_pos += n;
        return n;
    }

    const char* ErrorText() const { return curl_easy_strerror(m_result); }

private:
    static size_t WriteCB(char* data, size_t size, size_t count, void* user) {
        WebStream* self = (WebStream*)user;
        size_t n = size * count;
        self->m_replied = true;
        // With a keep of 10 and 8 bytes held, a block of 5 finds room for 2: two are stored, the
        // overflow is noted and three are dropped.
        size_t room = self->m_keep > self->m_pending.size() ? self->m_keep - self->m_pending.size() : 0;
        if (n > room) {
            self->m_overflow = true;
        }
        self->m_pending.append(data, n < room ? n : room);
        // Claims the whole block, dropped bytes included; a smaller count would make libcurl abort
        // the transfer with a write error.
        return n;
    }

    // The first header line turns STREAM_OPENING into STREAM_OPEN, so a reply without a body also
    // ends the wait for an answer.
    static size_t HeaderCB(char*, size_t size, size_t count, void* user) {
        ((WebStream*)user)->m_replied = true;
        return size * count;
    }

    CURLM* m_multi;
    CURL* m_easy;
    std::string m_pending;
    size_t m_pos;
    size_t m_keep;
    bool m_replied;
    bool m_finished;
    bool m_overflow;
    CURLcode m_result;
    bool m_added;
};

// The read's own clock; a read on the main thread also advances the program clock, as the loop would.
double Now() {
    return EngMainIsThisTheMainThread() ? EngMainUpdateCurrentTime()
                                        : EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
}

// error_text must hold ENG_INTERNET_ERROR_TEXT_SIZE bytes; longer text is cut. The prefix "Login"
// with "No memory" gives "Login - No memory".
void SetErrorText(char* error_text, const char* prefix, const char* text) {
    if (!error_text) {
        return;
    }
    if (prefix) {
        snprintf(error_text, ENG_INTERNET_ERROR_TEXT_SIZE, "%s - %s", prefix, text);
    } else {
        snprintf(error_text, ENG_INTERNET_ERROR_TEXT_SIZE, "%s", text);
    }
}

// The run's cookies (the web service's session), shared by every handle and kept in memory only: never
// written to a file and never logged.
std::mutex share_locks[CURL_LOCK_DATA_LAST];
CURLSH* cookie_share = nullptr;
std::once_flag cookie_share_made;

void ShareLock(CURL*, curl_lock_data data, curl_lock_access, void*) {
    // Each kind of shared data has its own mutex. An index out of range falls back to mutex 0 here
    // and in ShareUnlock alike, so both work on the same one.
    share_locks[data < CURL_LOCK_DATA_LAST ? data : 0].lock();
}

void ShareUnlock(CURL*, curl_lock_data data, void*) { share_locks[data < CURL_LOCK_DATA_LAST ? data : 0].unlock(); }

// Gives the one share of the run, or null if it could not be made. A failure is not tried again,
// and reads then go on without shared cookies. The share is kept until the process ends, so any
// handle may still refer to it.
CURLSH* CookieShare() {
    std::call_once(cookie_share_made, [] {
        std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_ALL); });
        CURLSH* share = curl_share_init();
        if (share && curl_share_setopt(share, CURLSHOPT_LOCKFUNC, ShareLock) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, ShareUnlock) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK) {
            cookie_share = share;
        } else if (share) {
            curl_share_cleanup(share);
        }
    });
    return cookie_share;
}

}  // namespace

// Shared cookies are reached through an easy handle, so a temporary one is tied to the share;
// cleaning it up leaves the share in place.
void EngInternetForgetCookies() {
    CURLSH* share = CookieShare();
    CURL* easy = share ? curl_easy_init() : nullptr;
    if (!easy) {
        return;
    }
    if (curl_easy_setopt(easy, CURLOPT_SHARE, share) == CURLE_OK) {
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    }
    curl_easy_cleanup(easy);
}

// Returns 1 only when the whole value fits with its terminator. A missing or too long value gives
// 0 and an empty out. Domains are not compared, so the first cookie of that name that fits is
// taken.
char EngInternetGetCookie(const char* name, char* out, size_t size) {
    if (!name || !name[0] || !out || size == 0) {
        return 0;
    }
    out[0] = 0;
    CURLSH* share = CookieShare();
    CURL* easy = share ? curl_easy_init() : nullptr;
    if (!easy) {
        return 0;
    }
    char found = 0;
    struct curl_slist* list = nullptr;
    if (curl_easy_setopt(easy, CURLOPT_SHARE, share) == CURLE_OK &&
        curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        // Netscape lines: domain, flag, path, secure, expiry, name, value, separated by tabs.
        for (struct curl_slist* at = list; at && !found; at = at->next) {
            const char* field = at->data;
            // Five tabs precede the name: in a line with the fields host, TRUE, /, FALSE, 0, sid
            // and abc, field ends at "sid". A line with fewer tabs leaves it null.
            for (int i = 0; i < 5 && field; i++) {
                field = strchr(field, '\t');
                if (field) field++;
            }
            const size_t n = strlen(name);
            // The tab after the name keeps "sid" from matching "sid2". The value "abc" needs a
            // size of at least 4.
            if (field && strncmp(field, name, n) == 0 && field[n] == '\t' && strlen(field + n + 1) < size) {
                snprintf(out, size, "%s", field + n + 1);
                found = 1;
            }
        }
        curl_slist_free_all(list);
    }
    curl_easy_cleanup(easy);
    return found;
}

// The chain stops at the first option that fails and gives 0, which makes Create report step 2.
// Redirects are held to http and https like the first address, and both the certificate and its
// host name are checked. A test CA file, if there is one, replaces the default CA file.
char EngInternetSetSafeCurlOptions_LINUX(void* curl) {
    if (!curl) {
        return 0;
    }
    const char* ca = EngInternetGetTestCaFile();
    CURLSH* share = CookieShare();
    return (curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            (!share || (curl_easy_setopt(curl, CURLOPT_SHARE, share) == CURLE_OK &&
                        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "") == CURLE_OK)) &&
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            (!ca || curl_easy_setopt(curl, CURLOPT_CAINFO, ca) == CURLE_OK))
               ? 1
               : 0;
}

// Does not look at the network, so being offline shows up as a failed read instead.
char EngInternetIsConnected_LINUX() {
    return 1;
}

// Blocks until the read is over. It returns 1 for a complete read, 0 with buffer untouched when
// the read could not start or no reply came in time, and -1 with whatever had arrived when it
// broke off later. A refused connection also gives -1, because the first loop leaves on any state
// but STREAM_OPENING and the second then meets the error.
char EngInternetConnectAndReadURL_LINUX(const char* url, char* buffer, EngUInt32 size, EngUInt32* received,
                                        char* error_text, const char* prefix, int timeout, char flag) {
    if (received) {
        *received = 0;
    }
    if (error_text) {
        error_text[0] = 0;
    }
    if (!url || !url[0] || !buffer || size == 0 || size == 0xFFFFFFFFU) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error");
        SetErrorText(error_text, prefix, "Parameters Error");
        return 0;
    }
    std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_ALL); });
    const int limit = timeout > 0 ? timeout : ENG_INTERNET_DEFAULT_TIMEOUT;

    char* work = nullptr;
    WebStream* stream = nullptr;
    {
        EngMutexHold lock(&eim_mutex);
        work = (char*)EngMalloc((size_t)size + 1, nullptr, 1);
        if (!work) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory");
            SetErrorText(error_text, prefix, "No memory");
            return 0;
        }
        static const char* const step_logs[] = {"", "curl_easy_setopt(CURLOPT_URL) failed",
                                                "curl_easy_setopt() failed", "curl_multi_init() failed"};
        static const char* const step_texts[] = {"", "Internal Error EIM:01", "Internal Error EIM:02",
                                                 "Internal Error EIM:03"};
        stream = new (std::nothrow) WebStream();
        // The step number picks the messages above, and a stream that could not be allocated
        // counts as step 3. A failed Open reports itself and sets -1, which is no index.
        int step = stream ? stream->Create(url, size, limit) : 3;
        if (step == 0 && !stream->Open()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "curl_multi_add_handle() failed");
            SetErrorText(error_text, prefix, "Internal Error EIM:04");
            step = -1;
        } else if (step > 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%s", step_logs[step]);
            SetErrorText(error_text, prefix, step_texts[step]);
        }
        if (step != 0) {
            delete stream;
            EngFree(work, 0, nullptr);
            return 0;
        }
    }

    // Wait, without the lock, until the stream lets reading begin.
    const double start = Now();
    for (;;) {
        int status;
        {
            // The lock covers a single poll, so other reads get their turn while this one sleeps.
            EngMutexHold lock(&eim_mutex);
            status = stream->Status();
        }
        if (status != STREAM_OPENING) {
            break;
        }
        if (Now() - start > limit) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Timeout after %d seconds", limit);
            SetErrorText(error_text, prefix, "Timeout occured");
            EngMutexHold lock(&eim_mutex);
            delete stream;
            EngFree(work, 0, nullptr);
            return 0;
        }
        EngMiscCallPlatformSleepFunc(POLL_SECONDS);
    }

    // The same limit bounds the reading, so a server that stops sending cannot hold the read.
    EngUInt32 got = 0;
    char complete = 0;
    for (;;) {
        // The time counts from before the first loop: with a limit of 20 and 15 seconds spent
        // waiting, 5 remain for the body. Bytes already read are still returned, with -1.
        if (Now() - start > limit) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Timeout after %d seconds", limit);
            break;
        }
        bool delivered = false;
        {
            EngMutexHold lock(&eim_mutex);
            int status = stream->Status();
            if (status == STREAM_OPEN || status == STREAM_READING) {
                if (stream->HasBytesAvailable()) {
                    // One byte is kept for the terminator: with a size of 100, got stops at 99 and
                    // the zero goes to work[99].
                    got += (EngUInt32)stream->Read(work + got, size - 1 - got);
                    work[got] = 0;
                    delivered = true;
                }
            } else if (status == STREAM_AT_END) {
                complete = 1;
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected stream status %d.", status);
                DebugErrorAlt(__PRETTY_FUNCTION__, "Transfer: %s", stream->ErrorText());
                break;
            }
        }
        // A full buffer ends the read: the rest of the reply would be cut anyway.
        if (complete || (delivered && got >= size - 1)) {
            // A full buffer counts as success, so a reply that was cut also returns 1, with
            // received at size - 1. The delivered test matters for a size of 1, where got >= 0
            // holds before any byte has come.
            complete = 1;
            break;
        }
        EngMiscCallPlatformSleepFunc(POLL_SECONDS);
    }

    {
        EngMutexHold lock(&eim_mutex);
        delete stream;
        // Replies are text: the copy stops at the first zero byte and zeros fill the rest of the count.
        size_t text = strnlen(work, got);
        memcpy(buffer, work, text);
        // If "ab", a zero byte and "cd" arrived, got is 5 and text is 2: two bytes are copied and
        // four zeros fill places 2 to 5, the last being the terminator. received still reports 5.
        memset(buffer + text, 0, got - text + 1);
        EngFree(work, 0, nullptr);
    }
    if (received) {
        *received = got;
    }
    if (complete) {
        return 1;
    }
    SetErrorText(error_text, prefix, "Download Problem");
    return -1;
}
