// CurlInterface.h: the synchronous HTTP client over libcurl's easy interface, one object per request.
// Two HTTP paths exist because they serve two kinds of caller: the engine's plain web read (EngInternet.h) is one
// GET into a buffer for the engine itself, while this client serves the shared modules with POSTs, uploads with
// progress, downloads into files and a close from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "EngTypes.h"

// libcurl's easy handle, as curl.h names it; only the bodies see libcurl's header.
typedef void CURL;

class EngFile;
class EngMutex;

enum {
    CURL_INTERFACE_NAME_SIZE = 12,
    CURL_INTERFACE_SETUP_MARK = 123,
    // The bound of a transfer whose caller gives no time-out.
    CURL_INTERFACE_DEFAULT_TIMEOUT = 60,
    // The connection allowance of an upload, on top of its time-out.
    CURL_INTERFACE_UPLOAD_CONNECT_TIMEOUT = 120
};

// libcurl's global start-up and clean-up, at program start and exit.
char CurlInterface_InitCurl();
char CurlInterface_IsCurlInitialised();
void CurlInterface_ExitCurl();
// A new easy handle for callers that drive libcurl themselves, with the options every handle carries.
CURL* CurlInterface_CallCurlEasyInit();
// Every handle of the program: TLS verification on, http and https only, no signals.
char CurlInterface_SetSafeOptions(CURL* curl);

class CurlInterface {
public:
    // A null name gives "CurlI"; verbose enables information messages and prints to standard error.
    CurlInterface(const char* name, char verbose);
    ~CurlInterface();
    CurlInterface(const CurlInterface&) = delete;
    CurlInterface& operator=(const CurlInterface&) = delete;

    // A GET of url?args into memory; the reply is cut to max_bytes - 1 bytes. The time-out (seconds) bounds
    // the whole transfer. aborted (optional) receives 1 when the transfer failed because the object was closed.
    char DownloadFromUrl(const char* url, const char* args, EngUInt32 max_bytes, char skip_newlines, int timeout,
                         char* aborted);
    // Sends "Authorization: Bearer <token>" with every later transfer of this object (null or empty: none).
    // The token never reaches the log.
    void SetBearerToken(const char* token);
    // A POST of the body to url?args; without a body it is a GET.
    char DownloadFromUrlUsingPost(const char* url, const char* args, EngUInt32 max_bytes, const void* body,
                                  EngUInt32 body_size, char skip_newlines, int timeout, char* aborted);
    // A GET written into the file at path; a failed download leaves no file there.
    char DownloadFromUrlToFile(const char* url, const char* args, EngUInt32 max_bytes, const char* path,
                               int timeout, char* aborted);
    // A POST of the data, answered by "Y " and the count of bytes the server took.
    char UploadToUrl(const char* url, const void* data, EngUInt32 size, int timeout, char* aborted);

    // The reply after the leading-newline skip; null when nothing was received.
    char* GetDownloadedData();
    EngUInt32 GetDownloadedDataSize();
    // The reply as a text in out (size bytes with its end; a longer reply is cut, nothing received is ""); its
    // length.
    EngUInt32 CopyDownloadedText(char* out, EngUInt32 size);
    // The byte count the last upload's reply confirmed (0 without a "Y <count>" reply).
    EngUInt32 GetUploadConfirmedCount() const { return m_reply_count; }
    char IsBusy() const { return m_doing_perform.load() != 0; }

    // Closes the object; during a transfer (from another thread) it asks the transfer to stop instead.
    void Exit();
    // Asks a running transfer to stop, waits for it (60 s at most), then closes the object.
    char ExitWithWait();
    void CleanupHandles();

    size_t WriteDataFunctionCB(char* data, size_t size, size_t count);
    size_t WriteFileFunctionCB(char* data, size_t size, size_t count);
    size_t UploadWriteDataFunctionCB(char* data, size_t size, size_t count);
    int UploadProgressCB(int64_t received, int64_t to_send, int64_t sent);
    int DownloadProgressCB();

    static size_t WriteDataFunctionCB_Static(char* data, size_t size, size_t count, void* user);
    static size_t WriteFileFunctionCB_Static(char* data, size_t size, size_t count, void* user);
    static size_t UploadWriteDataFunctionCB_Static(char* data, size_t size, size_t count, void* user);
    static int UploadProgressCB_Static(void* user, int64_t to_download, int64_t downloaded,
                                       int64_t to_send, int64_t sent);
    static int DownloadProgressCB_Static(void* user, int64_t to_download, int64_t downloaded,
                                         int64_t to_send, int64_t sent);

private:
    char DoDownloadFromUrl(const char* signature, const char* url, const char* args, EngUInt32 max_bytes,
                           const void* body, EngUInt32 body_size, char skip_newlines, int timeout, char* aborted);
    char CheckSelf(const char* signature) const;
    // Marks the object busy with a transfer of kind 1 (download) or 2 (upload); 0 when it already is.
    char BeginTransfer(const char* signature, char kind);
    // Marks the transfer over; true when a close was asked meanwhile.
    bool EndTransfer();
    // Marks the transfer over; when a close was asked meanwhile, closes the object, sets aborted and gives true.
    bool EndTransferClosed(const char* signature, char* aborted);
    // The callbacks' checks: libcurl started and the object set up.
    char CallbackReady(const char* signature) const;
    char MakeHandle(const char* signature);
    char SetCommonOptions();
    // The options of a download into memory or a file, in order, stopping at the first that fails; step counts
    // the options set before the common ones, for the message.
    // Gives libcurl's result code.
    int SetDownloadOptions(const std::string& address, size_t (*write)(char*, size_t, size_t, void*), int timeout,
                           int* step);
    void DropFile(char delete_it, const char* path);
    EngUInt32 SkippedNewlines() const;

    char m_started_curl;
    char* m_buffer;
    EngUInt32 m_received;
    EngUInt32 m_capacity;
    EngUInt32 m_upload_size;
    EngUInt32 m_reply_count;
    float m_upload_progress;
    char m_skip_newlines;
    EngFile* m_file;
    std::atomic<char> m_doing_perform;
    char m_name[CURL_INTERFACE_NAME_SIZE];
    CURL* m_curl_e;
    char m_verbose;
    const CurlInterface* m_self;
    EngMutex* m_mutex;
    std::atomic<char> m_exiting;
    char m_setup;
    // The upload's silence bound: the last time bytes moved, and whether the bound ended the upload.
    double m_upload_activity_time;
    int64_t m_upload_moved;
    int m_upload_stall_seconds;
    char m_upload_stalled;
    // The Authorization header line and libcurl's list holding it (a curl_slist), or empty and null.
    std::string m_bearer_line;
    void* m_headers;
};
