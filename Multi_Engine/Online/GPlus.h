// GPlus.h: the Google sign-in for installed programs: the approval page's title gives a code, the code is
// exchanged for tokens, and the profile comes from the people/me resource; polled once a frame.
#pragma once

#include "EngTypes.h"
#include "OnlineParse.h"

class EngBrowser;
class MWin;

typedef enum _GpAfterLoginAction {
    GP_AFTER_LOGIN_PROFILE = 1
} GpAfterLoginAction;

typedef enum _GpTickResult {
    GP_TICK_IDLE = 0,
    GP_TICK_RUNNING = 1,
    GP_TICK_FAILED = 2,
    GP_TICK_CONNECTED = 4
} GpTickResult;

enum {
    GP_TIMEOUT_SECONDS = 20,
    GP_REPLY_BYTES = 4096
};

typedef void (*GpCallback)(void* context);

class GPlus {
public:
    GPlus(const char* tag, MWin* mwin, char verbosity);
    ~GPlus();
    GPlus(const GPlus&) = delete;
    GPlus& operator=(const GPlus&) = delete;

    // Clears the profile and forgets both tokens; the state stays.
    void Exit();
    // Ends a running exchange: the browser closes and the state is 0.
    void Stop();
    // Starts a sign-in that reads the profile; cb(context) runs when it has been read.
    char Connect(GpCallback cb, void* context);
    char StartBrowserForLoggingIn(GpAfterLoginAction action);
    GpTickResult Tick();
    void ResetTimeoutTime();

    const char* GetUserId();
    const char* GetUserName(char report);
    const char* GetUserEmail(char report);
    const char* GetUserImageUrl(char report);
    // The access token of the finished sign-in (for the service's check), or null.
    const char* GetAccessToken() const { return m_access; }
    int GetState() const { return m_state; }

    char DownloadUsersPictureToFile(const char* path, EngInt16 size);

    static char AuthorisationAddress(char* out, size_t size);

private:
    void Notice(const char* title, const char* text);
    void CloseBrowser();
    void FreeTokens();
    GpTickResult StepSigningIn(const char* url);
    GpTickResult TakeCode();
    GpTickResult StepProfile();
    GpTickResult Fail(const char* text);

    char m_tag[8];
    MWin* m_mwin;
    signed char m_verbosity;
    EngInt32 m_state;
    EngInt32 m_action;
    char* m_access;
    char* m_refresh;
    OnlineProfile m_profile;
    char m_image_url[GP_IMAGE_URL_SIZE];
    double m_timeout;
    EngBrowser* m_browser;
    GpCallback m_cb;
    void* m_cb_context;
};
