// CurlInterface.cpp: libcurl's start-up, the client object's life and closing, and the downloads.
#include "CurlInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include <curl/curl.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngInternet.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMutex.h"

// The header keeps libcurl out of sight; its types must be the ones named there.
static_assert(std::is_same<curl_off_t, int64_t>::value, "curl_off_t is int64_t");
// curl_easy_setopt takes variable arguments, so a callback of the wrong type could pass unnoticed
// there; this check catches it when compiling.
static_assert(std::is_same<curl_write_callback, size_t (*)(char*, size_t, size_t, void*)>::value,
              "the write callback's type");

namespace {

// One flag for the whole program, shared by all client objects. It is atomic because transfers and
// closes may run on different threads.
std::atomic<char> ci_curl_setup{0};

const double WAIT_STEP_SECONDS = 0.1;
const double WAIT_LIMIT_SECONDS = 60.0;

// url, then "?" and args when args are given.
std::string FullAddress(const char* url, const char* args) {
    // Nothing is escaped here, so args must already be encoded for a URL. "list" with "id=7" gives
    // "list?id=7"; an empty but non-null args still adds the "?".
    std::string address = url;
    if (args) {
        address += "?";
        address += args;
    }
    return address;
}

// The address as log lines show it: no user, password or query string.
std::string Shown(const std::string& address) {
    char shown[512];
    return DebugUrlForLog(address.c_str(), shown, sizeof(shown));
}

// To libcurl a CURLOPT_TIMEOUT of 0 means no limit at all, so zero and negative values are
// replaced by the default. The result is a long because curl_easy_setopt reads a long for these
// options.
long Bound(int timeout) {
    return timeout > 0 ? (long)timeout : (long)CURL_INTERFACE_DEFAULT_TIMEOUT;
}

}  // namespace

char CurlInterface_InitCurl() {
    if (ci_curl_setup.load()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Already setup.");
        return 1;
    }
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "curl_global_init() failed.");
        return 0;
    }
    // Raised only after success, so a failed start can be tried again.
    ci_curl_setup = 1;
    return 1;
}

char CurlInterface_IsCurlInitialised() {
    return ci_curl_setup.load();
}

void CurlInterface_ExitCurl() {
    // The exchange lets just one caller do the cleanup when several arrive together.
    if (ci_curl_setup.exchange(0)) {
        curl_global_cleanup();
    }
}

char CurlInterface_SetSafeOptions(CURL* curl) {
    return EngInternetSetSafeCurlOptions_LINUX(curl);
}

// The caller owns the returned handle and must release it with curl_easy_cleanup. A handle that
// did not accept the options is released here and never handed out.
CURL* CurlInterface_CallCurlEasyInit() {
    if (!ci_curl_setup.load()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Curl is not setup.");
        return nullptr;
    }
    CURL* curl = curl_easy_init();
    if (!curl || !CurlInterface_SetSafeOptions(curl)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "curl_easy_init() failed.");
        if (curl) {
            curl_easy_cleanup(curl);
        }
        return nullptr;
    }
    return curl;
}

// No libcurl handle is made yet; each transfer makes its own. m_self and m_setup mark the object
// as alive for CheckSelf and CallbackReady, and the destructor clears both.
CurlInterface::CurlInterface(const char* name, char verbose)
    : m_started_curl(0), m_buffer(nullptr), m_received(0), m_capacity(0), m_upload_size(0), m_reply_count(0),
      m_upload_progress(0), m_skip_newlines(0), m_file(nullptr), m_doing_perform(0), m_name(), m_curl_e(nullptr),
      m_verbose(verbose), m_self(this), m_mutex(new EngMutex(2.0)), m_exiting(0), m_setup(CURL_INTERFACE_SETUP_MARK),
      m_upload_activity_time(0), m_upload_moved(0), m_upload_stall_seconds(0), m_upload_stalled(0), m_headers(nullptr) {
    EngSafeStrcpy(m_name, name ? name : "CurlI", sizeof(m_name));
}

// Replaces the header line sent with later transfers; a null or empty token just removes it.
// libcurl keeps only a pointer to the list given as CURLOPT_HTTPHEADER, so this must not be called
// while a transfer is running.
void CurlInterface::SetBearerToken(const char* token) {
    if (m_headers) {
        curl_slist_free_all((curl_slist*)m_headers);
        m_headers = nullptr;
    }
    // clear() only resets the length, so the old token's characters are overwritten first.
    std::fill(m_bearer_line.begin(), m_bearer_line.end(), '\0');
    m_bearer_line.clear();
    if (token && token[0]) {
        m_bearer_line = std::string("Authorization: Bearer ") + token;
        m_headers = curl_slist_append(nullptr, m_bearer_line.c_str());
    }
}

CurlInterface::~CurlInterface() {
    // Waiting comes first, because a running transfer still uses the header list, the mutex and
    // the object itself.
    ExitWithWait();
    SetBearerToken(nullptr);
    m_setup = 0;
    m_self = nullptr;
    delete m_mutex;
    m_mutex = nullptr;
    // Only an object that started libcurl itself stops it, and that stop holds for the whole
    // program. Afterwards DownloadFromUrl starts libcurl again when needed, while
    // DownloadFromUrlToFile refuses to run.
    if (m_started_curl && ci_curl_setup.load()) {
        CurlInterface_ExitCurl();
    }
}

char CurlInterface::CheckSelf(const char* signature) const {
    if (m_self != this) {
        DebugErrorAlt(signature, "Already destroyed.");
        return 0;
    }
    return 1;
}

// Claims the object for one transfer. Test and claim share one hold of the mutex, so two threads
// cannot both begin. After a success every way out must reach EndTransfer, or Exit would go on
// putting off the release.
char CurlInterface::BeginTransfer(const char* signature, char kind) {
    EngMutexHold hold(m_mutex);
    if (m_doing_perform.load() || m_exiting.load()) {
        DebugErrorAlt(signature, "m_doing_perform = %d,  m_exiting = %d", m_doing_perform.load(), m_exiting.load());
        // Only a running transfer refuses the new one. A leftover close request with nothing
        // running is logged, then cleared below.
        if (m_doing_perform.load()) {
            return 0;
        }
    }
    m_doing_perform = kind;
    m_exiting = 0;
    return 1;
}

// Gives up the claim and tells whether a close was asked for while the transfer ran.
bool CurlInterface::EndTransfer() {
    EngMutexHold hold(m_mutex);
    m_doing_perform = 0;
    return m_exiting.load() != 0;
}

// Carries out a close that Exit had to put off during the transfer. EndTransfer must come before
// Exit, which would otherwise see the transfer as still running and release nothing. True means
// the object is already closed and the caller must drop its result.
bool CurlInterface::EndTransferClosed(const char* signature, char* aborted) {
    if (!EndTransfer()) {
        return false;
    }
    if (m_verbose) {
        DebugInfoAlt(signature, "Done as exiting.");
    }
    Exit();
    if (aborted) {
        *aborted = 1;
    }
    return true;
}

// On a 0 from here the write callbacks return 0 bytes, which libcurl takes as a write error and
// ends the transfer.
char CurlInterface::CallbackReady(const char* signature) const {
    if (!ci_curl_setup.load()) {
        DebugErrorAlt(signature, "Curl is not setup.");
        return 0;
    }
    if (m_setup != CURL_INTERFACE_SETUP_MARK) {
        DebugErrorAlt(signature, "Class not setup. [%d] ...", m_setup);
        DebugErrorAlt(signature, "                 [%s] .", m_name);
        return 0;
    }
    return 1;
}

char CurlInterface::MakeHandle(const char* signature) {
    EngMutexHold hold(m_mutex);
    // An existing handle is refused, not replaced, since overwriting the pointer would leak it.
    // Callers run Exit beforehand to clear it.
    if (m_curl_e) {
        DebugErrorAlt(signature, "m_curl_e already exists.");
        return 0;
    }
    m_curl_e = curl_easy_init();
    if (!m_curl_e) {
        DebugErrorAlt(signature, "curl_easy_init() failed");
        return 0;
    }
    return 1;
}

// The options that every transfer of the object carries; a close asked from another thread stops the transfer
// at libcurl's next progress report.
char CurlInterface::SetCommonOptions() {
    // CURLOPT_NOPROGRESS must be 0: libcurl's default of 1 keeps the progress function from being
    // called, and a close request would then go unnoticed until the transfer ended by itself.
    // Names are resolved to IPv4 addresses only.
    return (CurlInterface_SetSafeOptions(m_curl_e) &&
            curl_easy_setopt(m_curl_e, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4) == CURLE_OK &&
            curl_easy_setopt(m_curl_e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK)
               ? 1
               : 0;
}

// step counts the options already set, so it tells which one failed: 0 for the write data, 2 for
// the URL, 5 for the group set at the end. It starts at 0, so each ++*step is nonzero and the &&
// chain goes on. libcurl copies the URL string, but the object passed as user data must outlive
// the transfer.
int CurlInterface::SetDownloadOptions(const std::string& address, size_t (*write)(char*, size_t, size_t, void*),
                                      int timeout, int* step) {
    const long bound = Bound(timeout);
    CURLcode code = CURLE_OK;
    if ((code = curl_easy_setopt(m_curl_e, CURLOPT_WRITEDATA, this)) == CURLE_OK && ++*step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_WRITEFUNCTION, write)) == CURLE_OK && ++*step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_URL, address.c_str())) == CURLE_OK && ++*step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_TIMEOUT, bound)) == CURLE_OK && ++*step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_CONNECTTIMEOUT, bound)) == CURLE_OK && ++*step) {
        // SetCommonOptions reports only success or failure, so any failure in this group becomes
        // CURLE_FAILED_INIT.
        code = SetCommonOptions() &&
                       curl_easy_setopt(m_curl_e, CURLOPT_XFERINFOFUNCTION, DownloadProgressCB_Static) == CURLE_OK &&
                       curl_easy_setopt(m_curl_e, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
                       (!m_headers || curl_easy_setopt(m_curl_e, CURLOPT_HTTPHEADER, m_headers) == CURLE_OK)
                   ? CURLE_OK
                   : CURLE_FAILED_INIT;
    }
    return code;
}

// The file is closed before it is deleted, because Windows may refuse to delete an open one.
// Without delete_it only the file object goes and the file stays on disk.
void CurlInterface::DropFile(char delete_it, const char* path) {
    if (m_file) {
        m_file->Close();
        delete m_file;
        m_file = nullptr;
    }
    if (delete_it && path) {
        EngFileDeleteIfExists(path, 0);
    }
}

// Releases the libcurl handle but keeps the received data for the getters. A handle must not be
// cleaned up while curl_easy_perform is using it, so during a transfer only the close request is
// set.
void CurlInterface::CleanupHandles() {
    EngMutexHold hold(m_mutex);
    if (m_doing_perform.load()) {
        if (!m_exiting.load()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Exiting not on.");
            m_exiting = 1;
        }
        if (m_verbose) {
            DebugInfoAlt(__PRETTY_FUNCTION__, "Will exit when finished performing.");
        }
        return;
    }
    if (m_curl_e) {
        curl_easy_cleanup(m_curl_e);
        m_curl_e = nullptr;
    }
}

// Empties the object for the next transfer, or merely asks a running transfer to stop. The bearer
// header is left in place and goes out with later transfers until SetBearerToken changes it.
void CurlInterface::Exit() {
    if (!CheckSelf(__PRETTY_FUNCTION__)) {
        return;
    }
    if (m_doing_perform.load()) {
        // The transfer's own end closes the object.
        CleanupHandles();
        return;
    }
    if (m_verbose) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "[%s] Exiting1... [dp: %d ex: %d]", m_name, m_doing_perform.load(), 0);
    }
    EngMutexHold hold(m_mutex);
    // Tested again under the mutex, since another thread may have begun a transfer after the first
    // test.
    if (m_doing_perform.load()) {
        m_exiting = 1;
        return;
    }
    if (m_curl_e) {
        curl_easy_cleanup(m_curl_e);
        m_curl_e = nullptr;
    }
    EngFree(m_buffer, 0, nullptr);
    m_buffer = nullptr;
    m_capacity = 0;
    m_received = 0;
    DropFile(0, nullptr);
    m_skip_newlines = 0;
    m_exiting = 0;
    if (m_verbose) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "[%s] Exiting done.", m_name);
    }
}

// Asks a running transfer to stop, waits for it and then closes; 1 means the object is closed.
// Never call it from the transfer's own callbacks: the transfer cannot end while its thread waits
// here, so the whole limit would pass.
char CurlInterface::ExitWithWait() {
    if (!CheckSelf(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (m_doing_perform.load()) {
        {
            EngMutexHold hold(m_mutex);
            m_exiting = 1;
        }
        if (m_verbose) {
            DebugInfoAlt(__PRETTY_FUNCTION__, "Waiting for perform to complete...");
        }
        // A clock of its own: the program clock stands still while the main thread waits here, and a wall clock
        // may jump.
        // The steps count too, so that a test's sleep hook reaches the limit without waiting a minute.
        const double start = EngMainGetMonotonicTime();
        // 60 / 0.1 gives 600 steps. The added 0.5 keeps a quotient that lands just below 600 from
        // being cut to 599.
        const int max_sleeps = (int)(WAIT_LIMIT_SECONDS / WAIT_STEP_SECONDS + 0.5);
        int sleeps = 0;
        while (m_doing_perform.load() && sleeps < max_sleeps &&
               EngMainGetMonotonicTime() - start < WAIT_LIMIT_SECONDS) {
            EngMiscCallPlatformSleepFunc(WAIT_STEP_SECONDS);
            if (m_self != this) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Destroyed while waiting.");
                return 0;
            }
            sleeps++;
            if (m_verbose && sleeps % 7 == 0) {
                DebugInfoAlt(__PRETTY_FUNCTION__, "  waiting...");
            }
        }
    }
    if (m_self != this) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Destroyed while waiting (2).");
        return 0;
    }
    if (m_doing_perform.load()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Perform did not complete.");
        return 0;
    }
    Exit();
    return 1;
}

// Takes no lock, so callers must hold the mutex. If 2 of 10 received bytes are counted as leading
// newlines, the data starts at offset 2 and its size is 8.
EngUInt32 CurlInterface::SkippedNewlines() const {
    return m_skip_newlines && m_buffer ? EngInternetCountLeadingNewlines(m_buffer, m_received) : 0;
}

// The pointer leads into the object's own buffer and is good only until the next download or Exit;
// the lock covers just the lookup. An empty reply gives null even when the download succeeded.
char* CurlInterface::GetDownloadedData() {
    EngMutexHold hold(m_mutex);
    if (!m_buffer || m_received == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Data");
        return nullptr;
    }
    return m_buffer + SkippedNewlines();
}

EngUInt32 CurlInterface::GetDownloadedDataSize() {
    EngMutexHold hold(m_mutex);
    return m_buffer ? m_received - SkippedNewlines() : 0;
}

// Copies under the lock, so the text stays valid whatever the object does next. Longer text is cut
// to leave room for the terminator: 10 bytes into a size of 8 give 7 characters and a zero.
EngUInt32 CurlInterface::CopyDownloadedText(char* out, EngUInt32 size) {
    if (!out || !size) return 0;
    EngMutexHold hold(m_mutex);
    EngUInt32 n = m_buffer ? m_received - SkippedNewlines() : 0;
    if (n > size - 1) n = size - 1;
    if (n) memcpy(out, m_buffer + SkippedNewlines(), n);
    out[n] = 0;
    return n;
}

char CurlInterface::DownloadFromUrl(const char* url, const char* args, EngUInt32 max_bytes, char skip_newlines,
                                    int timeout, char* aborted) {
    return DoDownloadFromUrl(__PRETTY_FUNCTION__, url, args, max_bytes, nullptr, 0, skip_newlines, timeout, aborted);
}

char CurlInterface::DownloadFromUrlUsingPost(const char* url, const char* args, EngUInt32 max_bytes,
                                             const void* body, EngUInt32 body_size, char skip_newlines, int timeout,
                                             char* aborted) {
    return DoDownloadFromUrl(__PRETTY_FUNCTION__, url, args, max_bytes, body, body_size, skip_newlines, timeout,
                             aborted);
}

// Both memory downloads come through here. On success the data stays in m_buffer for the getters;
// a failed transfer ends in Exit, which frees it.
char CurlInterface::DoDownloadFromUrl(const char* signature, const char* url, const char* args, EngUInt32 max_bytes,
                                      const void* body, EngUInt32 body_size, char skip_newlines, int timeout,
                                      char* aborted) {
    if (!CheckSelf(signature)) {
        return 0;
    }
    if (aborted) {
        *aborted = 0;
    }
    if (!ci_curl_setup.load()) {
        if (!CurlInterface_InitCurl()) {
            return 0;
        }
        // Remembered so that the destructor stops libcurl again.
        m_started_curl = 1;
    }
    // Releases the previous result, so a pointer from an earlier GetDownloadedData is no longer
    // valid, even if the parameters are then refused.
    Exit();
    // The largest 32-bit value is refused because adding 1 for the buffer would wrap to 0 where
    // size_t has 32 bits.
    if (!url || !url[0] || max_bytes == 0 || max_bytes == 0xFFFFFFFFU) {
        DebugErrorAlt(signature, "Parameters error.");
        return 0;
    }
    if (!BeginTransfer(signature, 1)) {
        return 0;
    }
    {
        EngMutexHold hold(m_mutex);
        m_buffer = (char*)EngMalloc((size_t)max_bytes + 1, nullptr, 1);
    }
    if (!m_buffer || !MakeHandle(signature)) {
        // EndTransfer has to come first, since Exit releases nothing while the transfer is marked
        // as running.
        EndTransfer();
        Exit();
        return 0;
    }
    std::string address = FullAddress(url, args);
    if (m_verbose) {
        fprintf(stderr, "Downloading from: <%s>\n", Shown(address).c_str());
    }
    DropFile(0, nullptr);
    m_capacity = max_bytes;
    m_skip_newlines = skip_newlines;

    // Options in order, stopping at the first that fails; step names it in the message.
    int step = 0;
    CURLcode code = CURLE_OK;
    {
        EngMutexHold hold(m_mutex);
        code = (CURLcode)SetDownloadOptions(address, WriteDataFunctionCB_Static, timeout, &step);
        // With no body, or a size of 0, these options are skipped and the request stays a GET.
        if (code == CURLE_OK && body && body_size > 0) {
            step = 6;
            // Without an explicit size libcurl would measure the body with strlen and cut it at
            // the first zero byte. libcurl does not copy the body either, so it must stay valid
            // until curl_easy_perform returns.
            if ((code = curl_easy_setopt(m_curl_e, CURLOPT_POSTFIELDSIZE, (long)body_size)) == CURLE_OK) {
                step = 7;
                if ((code = curl_easy_setopt(m_curl_e, CURLOPT_POSTFIELDS, body)) == CURLE_OK) {
                    step = 8;
                    code = curl_easy_setopt(m_curl_e, CURLOPT_POST, 1L);
                }
            }
        }
    }
    if (code == CURLE_OK) {
        step = 10;
        // Blocks until the transfer ends. The mutex is not held here, so another thread can take
        // it to request a close.
        code = curl_easy_perform(m_curl_e);
    }
    DropFile(0, nullptr);
    // A close requested meanwhile wins even over a completed download.
    if (EndTransferClosed(signature, aborted)) {
        return 0;
    }
    CleanupHandles();
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        Exit();
        return 0;
    }
    // A full buffer makes WriteDataFunctionCB accept less than it was offered, which libcurl
    // reports as a write error. With max_bytes 100 that leaves m_received at 99, and the cut data
    // counts as a success.
    if (code == CURLE_WRITE_ERROR && m_capacity > 0 && m_received == m_capacity - 1) {
        if (m_verbose) {
            DebugInfoAlt(signature, "More data available to download is ignored.");
        }
        return 1;
    }
    if (code == CURLE_OK) {
        return 1;
    }
    if (code == CURLE_COULDNT_CONNECT) {
        DebugErrorAlt(signature, "Could not connect.");
    } else {
        DebugErrorAlt(signature, "Problem ( from: %d  error: %d (%s) )", step, (int)code, curl_easy_strerror(code));
    }
    Exit();
    return 0;
}

char CurlInterface::DownloadFromUrlToFile(const char* url, const char* args, EngUInt32 max_bytes, const char* path,
                                          int timeout, char* aborted) {
    if (!CheckSelf(__PRETTY_FUNCTION__)) {
        return 0;
    }
    // Unlike the memory downloads, this one does not start libcurl itself; CurlInterface_InitCurl
    // must have succeeded before.
    if (!ci_curl_setup.load()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Curl is not setup.");
        return 0;
    }
    Exit();
    if (aborted) {
        *aborted = 0;
    }
    if (!url || !url[0] || !path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters error.");
        return 0;
    }
    if (!BeginTransfer(__PRETTY_FUNCTION__, 1)) {
        return 0;
    }
    std::string address = FullAddress(url, args);
    if (!MakeHandle(__PRETTY_FUNCTION__)) {
        EndTransfer();
        Exit();
        return 0;
    }
    if (m_verbose) {
        fprintf(stderr, "Downloading from: <%s>\n", Shown(address).c_str());
    }
    // Not even an older file stays at the path when the download fails.
    EngFileDeleteIfExists(path, 0);
    m_file = new EngFile();
    if (!m_file->CreateForWriting(path, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create file for downloading <%s>", path);
        // From the creation of the file on, every return except the successful one deletes what is
        // at the path.
        DropFile(1, path);
        EndTransfer();
        Exit();
        return 0;
    }
    // Exit has left m_buffer null, so the getters find no data after a file download; m_received
    // just counts the bytes written.
    m_capacity = 0;
    m_skip_newlines = 0;

    int step = 0;
    CURLcode code = CURLE_OK;
    {
        EngMutexHold hold(m_mutex);
        code = (CURLcode)SetDownloadOptions(address, WriteFileFunctionCB_Static, timeout, &step);
        // An error page from the server is no download.
        if (code == CURLE_OK && curl_easy_setopt(m_curl_e, CURLOPT_FAILONERROR, 1L) != CURLE_OK) {
            code = CURLE_FAILED_INIT;
        }
    }
    if (code == CURLE_OK) {
        step = 10;
        code = curl_easy_perform(m_curl_e);
    }
    // The file is closed before the path is either deleted or left to the caller.
    DropFile(0, nullptr);
    if (EndTransferClosed(__PRETTY_FUNCTION__, aborted)) {
        EngFileDeleteIfExists(path, 0);
        return 0;
    }
    CleanupHandles();
    if (code == CURLE_OK) {
        return 1;
    }
    EngFileDeleteIfExists(path, 0);
    // A stop through the progress callback was asked for, so it is not logged as a problem.
    if (code != CURLE_ABORTED_BY_CALLBACK) {
        if (code == CURLE_COULDNT_CONNECT) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not connect.");
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem (from: %d  error: %d)", step, (int)code);
        }
    }
    Exit();
    return 0;
}

// libcurl expects back exactly the number of bytes it offered; any other number ends the transfer
// with CURLE_WRITE_ERROR.
size_t CurlInterface::WriteDataFunctionCB(char* data, size_t size, size_t count) {
    if (!CallbackReady(__PRETTY_FUNCTION__)) {
        return 0;
    }
    size_t n = size * count;
    if (n == 0) {
        return 0;
    }
    if (!m_buffer || m_capacity == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data");
        return 0;
    }
    // The sum is made in 64 bits so that it cannot wrap. With a capacity of 100, 90 bytes received
    // and 20 arriving, 110 >= 99 holds, n becomes 9 and the short return stops the transfer with
    // 99 bytes kept.
    if ((unsigned long long)m_received + n >= (unsigned long long)m_capacity - 1) {
        if (size != 1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Expected a size of 1");
            return 0;
        }
        if (m_received >= m_capacity - 1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Nothing left to write");
            return 0;
        }
        n = m_capacity - 1 - m_received;
    }
    memcpy(m_buffer + m_received, data, n);
    m_received += (EngUInt32)n;
    // Terminated after each block, so the data can be read as text. m_received is at most
    // m_capacity - 1 here, which is inside the buffer.
    m_buffer[m_received] = 0;
    return n;
}

size_t CurlInterface::WriteFileFunctionCB(char* data, size_t size, size_t count) {
    if (!CallbackReady(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!m_file) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No fp.");
        return 0;
    }
    size_t n = size * count;
    // FWrite takes a 32-bit count, so a larger block is refused instead of being cut silently.
    if (n == 0 || n > 0xFFFFFFFFU) {
        return 0;
    }
    EngUInt32 written = m_file->FWrite(data, (EngUInt32)n);
    m_received += written;
    // A short write, as on a full disk, is passed on as it is, so libcurl stops and the caller
    // deletes the file.
    return written;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl also
// calls this while no data arrives, so a stalled transfer can be stopped too.
int CurlInterface::DownloadProgressCB() {
    return m_exiting.load() ? 1 : 0;
}

// libcurl is a C library and calls plain functions; user is the object given as CURLOPT_WRITEDATA.
size_t CurlInterface::WriteDataFunctionCB_Static(char* data, size_t size, size_t count, void* user) {
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return ((CurlInterface*)user)->WriteDataFunctionCB(data, size, count);
}

size_t CurlInterface::WriteFileFunctionCB_Static(char* data, size_t size, size_t count, void* user) {
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return ((CurlInterface*)user)->WriteFileFunctionCB(data, size, count);
}

// The four byte counts are not needed, as the progress report serves only as a chance to stop;
// user comes from CURLOPT_XFERINFODATA.
int CurlInterface::DownloadProgressCB_Static(void* user, int64_t, int64_t, int64_t, int64_t) {
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return ((CurlInterface*)user)->DownloadProgressCB();
}
