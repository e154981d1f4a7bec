// GPlus.cpp: the Google sign-in's polled exchange: the browser for the approval, then the token and profile requests.
#include "GPlus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CurlInterface.h"
#include "EngBrowser.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"
#include "MWin.h"
#include "OnlinePictures.h"

namespace {

// Signs a person in at Google through the embedded browser and reads the profile, one step per
// working poll of Tick. Connect stores the callback and opens the authorisation page;
// StepSigningIn waits for the approval address, TakeCode trades the code in that page's title for
// tokens, and StepProfile reads the profile with the access token and runs the callback. m_state
// carries the place between polls: 0 idle, 1 browser started, 2 window shown, 3 tokens held.
// Nothing advances unless Tick is called.
const char kTag[] = "GPlus>";
const char kOob[] = "urn%3Aietf%3Awg%3Aoauth%3A2.0%3Aoob";
const char kAdvice[] = "\n\nPlease try logging in at accounts.google.com from your own web browser instead, then "
                       "try again.";
const float kNoticeSeconds = 3.0f;
const double kPollSeconds = 0.5;

// Shared by every object: the first poll works at once, then one each kPollSeconds.
double gp_next_work_time = 0;

double Now() {
    return EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
}

std::string Accounts(const char* path) {
    return std::string(EngSettingsGetString(ENG_SETTING_GOOGLE_ACCOUNTS)) + path;
}

// clear() alone only resets the length and would leave the secret characters in the buffer, so
// they are overwritten first.
void Wipe(std::string* text) {
    std::fill(text->begin(), text->end(), '\0');
    text->clear();
}

// Replaces an owned secret: the old text is overwritten and freed, and a new copy or null is
// returned. The caller must store the result over the old pointer, and value must not point into
// old, which is gone before the copy is made.
char* Take(char* old, const char* value) {
    if (old) {
        memset(old, 0, strlen(old));
        EngFree(old, 0, nullptr);
    }
    return value ? EngMallocStringFromString(value, 0, nullptr) : nullptr;
}

}  // namespace

GPlus::GPlus(const char* tag, MWin* mwin, char verbosity)
    : m_tag(), m_mwin(mwin), m_verbosity((signed char)verbosity), m_state(0), m_action(0), m_access(nullptr),
      m_refresh(nullptr), m_profile(), m_image_url(), m_timeout(0), m_browser(new EngBrowser()), m_cb(nullptr),
      m_cb_context(nullptr) {
    EngSafeStrcpy(m_tag, tag ? tag : "", sizeof(m_tag));
}

// Exit clears only data and tokens, so the browser is closed separately before it is deleted.
GPlus::~GPlus() {
    Exit();
    CloseBrowser();
    delete m_browser;
}

void GPlus::FreeTokens() {
    m_access = Take(m_access, nullptr);
    m_refresh = Take(m_refresh, nullptr);
}

void GPlus::Exit() {
    memset(&m_profile, 0, sizeof(m_profile));
    m_image_url[0] = 0;
    FreeTokens();
}

// The callback is not run, and the tokens and profile stay until Exit.
void GPlus::Stop() {
    CloseBrowser();
    m_state = 0;
}

// Does nothing when the browser is already off, so paths such as TakeCode may call it twice.
void GPlus::CloseBrowser() {
    if (m_browser->IsOn()) m_browser->End();
}

void GPlus::Notice(const char* title, const char* text) {
    if (!m_mwin) return;
    if (m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
    m_mwin->PopupNoticeForTime(title, text, kNoticeSeconds, 0);
}

// Leaves the browser alone: StepProfile calls this in state 3, which TakeCode enters only after
// closing it.
GpTickResult GPlus::Fail(const char* text) {
    Notice(nullptr, text);
    m_state = 0;
    return GP_TICK_FAILED;
}

void GPlus::ResetTimeoutTime() {
    m_timeout = Now() + GP_TIMEOUT_SECONDS;
}

// The doubled percent sign puts %2F into the address, and kOob is already encoded. snprintf
// returns the length it needed, so an address of 1100 characters for a buffer of 1024 gives 0
// instead of passing as complete.
char GPlus::AuthorisationAddress(char* out, size_t size) {
    const int n = snprintf(out, size,
                           "%s?scope=email&state=%%2Fprofile&redirect_uri=%s&response_type=code&access_type=offline"
                           "&client_id=%s",
                           Accounts("/o/oauth2/auth").c_str(), kOob,
                           EngSettingsGetString(ENG_SETTING_GOOGLE_CLIENT_ID));
    return n > 0 && (size_t)n < size;
}

// The callback runs only after a profile has been read, not on failure, timeout or a closed
// browser; it may be null.
char GPlus::Connect(GpCallback cb, void* context) {
    m_cb = cb;
    m_cb_context = context;
    return StartBrowserForLoggingIn(GP_AFTER_LOGIN_PROFILE);
}

char GPlus::StartBrowserForLoggingIn(GpAfterLoginAction action) {
    char address[1024];
    if (!AuthorisationAddress(address, sizeof(address))) {
        if (m_mwin) m_mwin->PopupMessage("Error", "No memory left!");
        return 0;
    }
    if (!m_browser->Start2(0, -1, -1, address, 0, nullptr, nullptr)) {
        if (m_mwin) {
            if (m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
            m_mwin->PopupMessage("Sorry", "Could not load in-game browser");
        }
        return 0;
    }
    // Set only after the browser has started, so a failed start leaves the state as it was.
    m_state = 1;
    m_action = action;
    ResetTimeoutTime();
    return 1;
}

GpTickResult GPlus::Tick() {
    if (m_state == 0) return GP_TICK_IDLE;
    const double now = Now();
    // A poll that comes too early reports RUNNING without doing anything: after work at 10.0 the
    // next is due at 10.5, and a call at 10.3 returns here.
    if (now < gp_next_work_time) return GP_TICK_RUNNING;
    gp_next_work_time = now + kPollSeconds;
    if (now >= m_timeout) {
        if (m_verbosity >= 1) DebugInfo("%s Timeout [%d]", kTag, m_state);
        CloseBrowser();
        Notice(nullptr, (std::string("No response received.") + kAdvice).c_str());
        ResetTimeoutTime();
        m_state = 0;
        return GP_TICK_FAILED;
    }
    // State 3 has to be handled before the browser is looked at. TakeCode has closed it by then,
    // and a null url would be taken for the person closing the window.
    if (m_state == 3) return StepProfile();
    char* url = nullptr;
    if (m_browser->IsOn()) {
        char ok = 0;
        url = m_browser->GetURL(&ok);
        // A blank page does not renew the deadline, so a browser that never gets to a real page
        // ends in the timeout.
        if (!url || !url[0] || strcmp(url, "about:blank") == 0) {
            if (m_verbosity >= 1) DebugInfo("GPlus [%d] > Blank url.", m_state);
            EngFree(url, 0, nullptr);
            return GP_TICK_RUNNING;
        }
    }
    const GpTickResult result = StepSigningIn(url);
    EngFree(url, 0, nullptr);
    return result;
}

// States 1 and 2: the browser shows Google's pages until the approval page gives its code.
GpTickResult GPlus::StepSigningIn(const char* url) {
    // Closing the window is no failure: this poll still says RUNNING, and a later one finds state
    // 0 and says IDLE.
    if (!url) {
        if (m_verbosity >= 1) DebugInfo("%s Browser closed [%d]", kTag, m_state);
        CloseBrowser();
        m_state = 0;
        return GP_TICK_RUNNING;
    }
    // A real page on the screen renews the deadline at each working poll, so a person may take
    // long over the password.
    ResetTimeoutTime();
    if (m_state == 1) {
        if (m_verbosity >= 1) DebugInfo("%s [%d] Showing the sign-in", kTag, m_state);
        m_browser->ShowWindow();
        m_state = 2;
        return GP_TICK_RUNNING;
    }
    if (OnlineStartsWith(url, Accounts("/o/oauth2/approval?"))) return TakeCode();
    // Everything below only logs, so the approval test has to stay above this return.
    if (m_verbosity < 1) return GP_TICK_RUNNING;
    if (OnlineStartsWith(url, Accounts("/o/oauth2/auth?"))) {
        DebugInfo("%s User is authorizing...", kTag);
    } else if (OnlineStartsWith(url, Accounts("/ServiceLogin?")) || OnlineStartsWith(url, Accounts("/ServiceLoginAuth?"))) {
        DebugInfo("%s User is interacting with Google", kTag);
    } else {
        DebugInfo("%s [%d] URL changed", kTag, m_state);
    }
    return GP_TICK_RUNNING;
}

GpTickResult GPlus::TakeCode() {
    char ok = 0;
    char* title = m_browser->GetTitle(&ok);
    // The state stays 2, so the next working poll tries the title again.
    if (!title) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get title.");
        return GP_TICK_RUNNING;
    }
    FreeTokens();
    // The code is looked for only behind "Success" and runs to the end of the title: "Success
    // code=abc" gives "abc". An empty code counts as an unexpected title.
    const char* success = strstr(title, "Success");
    const char* code = success ? strstr(success, "code=") : nullptr;
    char connected = 0;
    if (code && code[5]) {
        CloseBrowser();
        char* coded = EngMiscUrlEncodeString(code + 5);
        // The redirect address must be the one used in AuthorisationAddress, as OAuth compares the
        // two; both take it from kOob.
        std::string body = std::string("code=") + (coded ? coded : "") +
                           "&client_id=" + EngSettingsGetString(ENG_SETTING_GOOGLE_CLIENT_ID) +
                           "&client_secret=" + EngSettingsGetString(ENG_SETTING_GOOGLE_CLIENT_SECRET) +
                           "&redirect_uri=" + kOob + "&grant_type=authorization_code";
        if (coded) {
            memset(coded, 0, strlen(coded));
            EngFree(coded, 0, nullptr);
        }
        CurlInterface curl("GpGetT", 0);
        if (curl.DownloadFromUrlUsingPost(Accounts("/o/oauth2/token").c_str(), nullptr, GP_REPLY_BYTES, body.data(),
                                          (EngUInt32)body.size(), 0, 15, nullptr)) {
            char access[1024];
            char refresh[1024];
            if (GPlusReadTokens(curl.GetDownloadedData(), access, sizeof(access), refresh, sizeof(refresh))) {
                m_access = Take(m_access, access);
                m_refresh = Take(m_refresh, refresh);
                // Both tokens must have been read and copied; with only one the sign-in counts as
                // failed and FreeTokens below drops it.
                connected = m_access && m_refresh;
            }
            // The tokens now live in the object's own copies, so the stack buffers are cleared
            // whether or not the reading worked.
            memset(access, 0, sizeof(access));
            memset(refresh, 0, sizeof(refresh));
        }
        Wipe(&body);
    } else if (m_verbosity >= 1) {
        DebugInfo("%s [%d] Got unexpected title: [%s]", kTag, m_state, title);
    }
    // The title holds the code, so it is overwritten before it is freed.
    memset(title, 0, strlen(title));
    EngFree(title, 0, nullptr);
    if (connected) {
        ResetTimeoutTime();
        CloseBrowser();
        m_state = 3;
        return GP_TICK_RUNNING;
    }
    FreeTokens();
    CloseBrowser();
    m_state = 0;
    Notice("Sorry", "Did not login ok at Google.");
    return GP_TICK_FAILED;
}

// State 3: the tokens are held; the profile is read.
GpTickResult GPlus::StepProfile() {
    // With another action the exchange ends here without a profile or callback, and the tokens
    // stay held.
    if (m_action != GP_AFTER_LOGIN_PROFILE) {
        m_state = 0;
        return GP_TICK_RUNNING;
    }
    ResetTimeoutTime();
    if (m_mwin) m_mwin->PopupNoticeShowItAndRemoveIt(nullptr, "Retrieving Information...");
    // Cleared before the request, so a failed one cannot leave the previous person's data behind.
    memset(&m_profile, 0, sizeof(m_profile));
    m_image_url[0] = 0;
    char ok = 0;
    if (m_access) {
        CurlInterface curl("GpGetD", 0);
        curl.SetBearerToken(m_access);
        const std::string address =
            std::string(EngSettingsGetString(ENG_SETTING_GOOGLE_API)) + "/plus/v1/people/me";
        if (curl.DownloadFromUrl(address.c_str(), nullptr, GP_REPLY_BYTES, 0, 15, nullptr)) {
            ok = GPlusReadProfile(curl.GetDownloadedData(), &m_profile, m_image_url, sizeof(m_image_url));
        }
    }
    if (m_verbosity >= 1) {
        DebugInfo("ID:         [%s]", m_profile.id);
        DebugInfo("Name:       [%s]", m_profile.name);
        DebugInfo("Email:      [%s]", m_profile.email);
        DebugInfo("First Name: [%s]", m_profile.first_name);
        DebugInfo("Last Name:  [%s]", m_profile.last_name);
        DebugInfo("Image:      [%s]", m_image_url);
    }
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get data");
        return Fail((std::string("An error occurred while connecting.") + kAdvice).c_str());
    }
    CloseBrowser();
    // The state is 0 before the callback runs, so the callback may start a new sign-in and nothing
    // here overwrites its state.
    m_state = 0;
    if (m_cb) m_cb(m_cb_context);
    return GP_TICK_CONNECTED;
}

// Needs both id and name. The pointer is into the object's own profile, whose contents change with
// Exit or the next profile read.
const char* GPlus::GetUserId() {
    if (m_profile.name[0] && m_profile.id[0]) return m_profile.id;
    DebugInfoAlt(__PRETTY_FUNCTION__, "User not setup.");
    return nullptr;
}

const char* GPlus::GetUserName(char report) {
    if (m_profile.name[0] && m_profile.id[0]) return m_profile.name;
    if (report) DebugInfoAlt(__PRETTY_FUNCTION__, "User not setup.");
    return nullptr;
}

// The email is tested with the id and not the name, so it can be missing while GetUserName
// succeeds.
const char* GPlus::GetUserEmail(char report) {
    if (m_profile.email[0] && m_profile.id[0]) return m_profile.email;
    if (report) DebugInfoAlt(__PRETTY_FUNCTION__, "User not setup.");
    return nullptr;
}

const char* GPlus::GetUserImageUrl(char report) {
    if (m_image_url[0] && m_profile.id[0]) return m_image_url;
    if (report) DebugInfoAlt(__PRETTY_FUNCTION__, "User not setup.");
    return nullptr;
}

char GPlus::DownloadUsersPictureToFile(const char* path, EngInt16 size) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!m_profile.id[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // A profile without a picture is an ordinary case and gives 0 without an error report, unlike
    // a missing path or id.
    if (!m_image_url[0]) return 0;
    return GPlus_DownloadUsersPictureToFile(m_image_url, path, size);
}
