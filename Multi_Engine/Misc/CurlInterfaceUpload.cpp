// CurlInterfaceUpload.cpp: the client's upload: a POST of the data, answered by "Y " and a byte count.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <curl/curl.h>

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMutex.h"

// The upload is a single blocking POST on the calling thread, with libcurl calling back into the
// same object while curl_easy_perform runs. The write callback turns the reply into m_reply_count,
// and the progress callback ends the transfer on a close request or on silence. Success therefore
// needs two things: a clean result code and a confirmed count equal to the size sent. The
// per-upload fields are reset before the transfer, because the callbacks and the checks after it
// share them.
char CurlInterface::UploadToUrl(const char* url, const void* data, EngUInt32 size, int timeout, char* aborted) {
    if (!CheckSelf(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (aborted) {
        *aborted = 0;
    }
    if (!url || !url[0] || !data || size == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!CurlInterface_IsCurlInitialised()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Curl is not setup.");
        return 0;
    }
    // When the object is still busy, this only asks the running transfer to stop, and
    // BeginTransfer refuses the new one for as long as the old one runs.
    Exit();
    if (!BeginTransfer(__PRETTY_FUNCTION__, 2)) {
        return 0;
    }
    if (!MakeHandle(__PRETTY_FUNCTION__)) {
        // The busy mark has to go first: Exit on a busy object would only request a stop instead
        // of closing it.
        EndTransfer();
        Exit();
        return 0;
    }
    EngMutexLock(m_mutex);
    m_upload_size = size;
    m_reply_count = 0;
    m_upload_progress = 0;
    m_upload_moved = 0;
    m_upload_stalled = 0;
    m_upload_activity_time = EngMainGetMonotonicTime();
    EngMutexUnlock(m_mutex);
    // Replaces the form content type libcurl gives a POST by default.
    struct curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
    if (headers && !m_bearer_line.empty()) headers = curl_slist_append(headers, m_bearer_line.c_str());

    // The time-out bounds the silence of the transfer (no byte sent or received); the whole upload gets it plus
    // the connection allowance.
    const long stall = timeout > 0 ? (long)timeout : (long)CURL_INTERFACE_DEFAULT_TIMEOUT;
    // With a timeout of 30, silence is bounded at 30 s and the whole upload at 150 s; with 0 the
    // bounds are 60 and 180.
    m_upload_stall_seconds = (int)stall;
    int step = 0;
    CURLcode code = CURLE_OK;
    EngMutexLock(m_mutex);
    // Options in order, stopping at the first that fails; step names it in the message.
    const long whole = stall + CURL_INTERFACE_UPLOAD_CONNECT_TIMEOUT;
    // ++step is never zero, so it counts without breaking the chain: a failing CURLOPT_URL reports
    // 2, CURLOPT_TIMEOUT 10 and CURLOPT_HTTPHEADER 12. CURLOPT_POSTFIELDS keeps only the pointer,
    // so the caller's data must stay valid until the perform returns; the explicit size lets it
    // contain zero bytes.
    if ((code = curl_easy_setopt(m_curl_e, CURLOPT_WRITEDATA, this)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_WRITEFUNCTION, UploadWriteDataFunctionCB_Static)) == CURLE_OK &&
        ++step && (code = curl_easy_setopt(m_curl_e, CURLOPT_URL, url)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)size)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_POSTFIELDS, data)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_POST, 1L)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_XFERINFODATA, this)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_XFERINFOFUNCTION, UploadProgressCB_Static)) == CURLE_OK &&
        ++step && (code = curl_easy_setopt(m_curl_e, CURLOPT_NOPROGRESS, 0L)) == CURLE_OK && (step = 10) &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_TIMEOUT, whole)) == CURLE_OK && ++step &&
        (code = curl_easy_setopt(m_curl_e, CURLOPT_CONNECTTIMEOUT, (long)CURL_INTERFACE_UPLOAD_CONNECT_TIMEOUT)) ==
            CURLE_OK &&
        ++step) {
        code = curl_easy_setopt(m_curl_e, CURLOPT_HTTPHEADER, headers);
    }
    if (code == CURLE_OK && !SetCommonOptions()) {
        code = CURLE_FAILED_INIT;
    }
    EngMutexUnlock(m_mutex);
    if (m_verbose) {
        fprintf(stderr, "Sending %d bytes (%.2f Kb) (%.2f Mb).\n", (int)size, size / 1024.0, size / 1048576.0);
    }
    if (code == CURLE_OK) {
        step = 100;
        // Runs without m_mutex held; a stop request reaches the transfer through the atomic
        // m_exiting.
        code = curl_easy_perform(m_curl_e);
    }
    EngMutexLock(m_mutex);
    // The handle refers to the list without owning it, so it is detached before the list is freed.
    curl_easy_setopt(m_curl_e, CURLOPT_HTTPHEADER, (struct curl_slist*)nullptr);
    curl_easy_setopt(m_curl_e, CURLOPT_NOPROGRESS, 1L);
    EngMutexUnlock(m_mutex);
    curl_slist_free_all(headers);
    // Checked ahead of the result code, so a close request makes the call return 0 even if the
    // transfer itself completed.
    if (EndTransferClosed(__PRETTY_FUNCTION__, aborted)) {
        return 0;
    }
    // m_upload_stalled and m_reply_count are read below, so the clean-up must leave them alone.
    CleanupHandles();
    // Both kinds of stop in the progress callback give this same code; only the flag tells silence
    // apart.
    if (code == CURLE_ABORTED_BY_CALLBACK && m_upload_stalled) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Timeout after %d seconds without an answer.", m_upload_stall_seconds);
        Exit();
        return 0;
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        Exit();
        if (m_verbose) {
            DebugInfoAlt(__PRETTY_FUNCTION__, "Upload aborted.");
        }
        return 0;
    }
    if (code == CURLE_OK) {
        // Also reached when the server answered with something other than "Y <count>", since that
        // leaves the count at 0.
        if (m_reply_count == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Nothing uploaded.");
        } else if (m_reply_count != size) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Uploaded %u not %u.", m_reply_count, size);
        } else {
            if (m_verbose) {
                DebugInfoAlt(__PRETTY_FUNCTION__, "CI_DUTF: Uploaded ok.");
            }
            return 1;
        }
        Exit();
        return 0;
    }
    if (code == CURLE_WRITE_ERROR) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Write error.");
    } else if (code == CURLE_COULDNT_CONNECT) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not connect.");
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem (from: %d  error: %d)", step, (int)code);
    }
    Exit();
    return 0;
}

size_t CurlInterface::UploadWriteDataFunctionCB(char* data, size_t size, size_t count) {
    size_t n = size * count;
    if (m_verbose) {
        fprintf(stderr, "Data: [%zu bytes]\n", n);
    }
    m_reply_count = 0;
    if (n == 0 || !data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No buffer.");
        return n;
    }
    if (n >= 2 && data[0] == 'Y' && data[1] == ' ') {
        // The count is read from a bounded copy: the reply is not terminated.
        char digits[16] = {};
        // One byte is kept for the terminator, so at most 15 characters are read: "Y 1024" has n =
        // 6 and copies the four digits.
        size_t len = n - 2 < sizeof(digits) - 1 ? n - 2 : sizeof(digits) - 1;
        memcpy(digits, data + 2, len);
        unsigned long long value = strtoull(digits, nullptr, 10);
        // Clamped rather than truncated: 4294967297 would otherwise wrap to 1 and could match a
        // one-byte upload.
        m_reply_count = value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : (EngUInt32)value;
    } else {
        // Replies are never logged: only their size.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem: [a reply of %zu bytes].", n);
    }
    // Any other value would make libcurl fail with CURLE_WRITE_ERROR. A refused reply is reported
    // through the zero count instead.
    return n;
}

int CurlInterface::UploadProgressCB(int64_t received, int64_t to_send, int64_t sent) {
    // The total is 0 until libcurl knows it, which would otherwise divide by zero.
    if (to_send > 0) {
        m_upload_progress = (float)(100.0 * (double)sent / (double)to_send);
    }
    // A close asked from another thread stops the upload, and so does a silence longer than the time-out.
    if (m_exiting.load()) {
        // A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
        return 1;
    }
    double now = EngMainGetMonotonicTime();
    // Traffic in either direction restarts the silence clock. With a bound of 30 and the last byte
    // at 100 s, a call at 130 s continues and one at 130.5 s stops.
    if (sent + received != m_upload_moved) {
        m_upload_moved = sent + received;
        m_upload_activity_time = now;
    } else if (m_upload_moved > 0 && now - m_upload_activity_time > m_upload_stall_seconds) {
        // Silence counts once the connection stands; connecting has its own allowance.
        m_upload_stalled = 1;
        return 1;
    }
    return 0;
}

size_t CurlInterface::UploadWriteDataFunctionCB_Static(char* data, size_t size, size_t count, void* user) {
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return ((CurlInterface*)user)->UploadWriteDataFunctionCB(data, size, count);
}

// libcurl passes the download pair before the upload pair; the unnamed parameter is the expected
// download total, which the silence check does not need.
int CurlInterface::UploadProgressCB_Static(void* user, int64_t, int64_t received, int64_t to_send,
                                           int64_t sent) {
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return ((CurlInterface*)user)->UploadProgressCB(received, to_send, sent);
}
