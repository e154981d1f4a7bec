// Facebook.cpp: the Facebook sign-in's polled exchange in the hidden (then shown) browser, and its friends list.
#include "Facebook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "EngBrowser.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"
#include "MWin.h"

namespace {

// Runs a Facebook sign-in and profile fetch as a state machine that Tick advances by polling the
// in-game browser's address and page. UpdateFriendsList starts it in state 1; state 2 means the
// window is shown to the user, state 3 that the token is held, state 4 that the profile page is
// awaited, and state 5 serves inviting, while 0 is idle. On success the profile and friends list
// are replaced together and Tick runs the stored callback. The object owns the browser, the token
// and the friends list.
const char kTag[] = "Facebook>";
const char kSuccessPath[] = "/connect/login_success.html";
const char kProfileScript[] = "/cgi-bin/common/fb/FbGetUserInfo.cgi";
const char kAdvice[] =
    "\n\nPlease try logging in at www.facebook.com from your own web browser instead, then try again.";
const char kLoggedInAdvice[] =
    "\n\nPlease make sure you are logged in at www.facebook.com from your web browser, then try again.";

// Shared by every object: the first poll works at once, then one in FB_POLL_SECONDS.
double fb_next_work_time = 0;

double Now() {
    return EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
}

std::string Setting(const char* name, const char* path) {
    return std::string(EngSettingsGetString(name)) + path;
}

}  // namespace

// The browser object is created here and lives until the destructor; a page is only opened later
// by Start2.
Facebook::Facebook(const char* tag, MWin* mwin, char verbosity)
    : m_tag(), m_mwin(mwin), m_verbosity((signed char)verbosity), m_state(0), m_action(0), m_token(nullptr),
      m_profile(), m_friends(nullptr), m_friend_count(0), m_timeout(0), m_retries(0), m_browser(new EngBrowser()),
      m_cb(nullptr), m_cb_context(nullptr), m_next_state_log(0) {
    EngSafeStrcpy(m_tag, tag ? tag : "", sizeof(m_tag));
}

Facebook::~Facebook() {
    Exit();
    CloseBrowser();
    delete m_browser;
}

// Drops the account data: friends, profile and token. It leaves the state, callback and browser
// alone, which are Stop's part. The token is overwritten before its memory is given back.
void Facebook::Exit() {
    FreeFriendsList();
    memset(&m_profile, 0, sizeof(m_profile));
    if (m_token) {
        memset(m_token, 0, strlen(m_token));
        EngFree(m_token, 0, nullptr);
        m_token = nullptr;
    }
}

// Abandons an exchange in progress. The callback is forgotten, so it will not run, while the
// token, profile and friends stay for later use.
void Facebook::Stop() {
    CloseBrowser();
    m_state = 0;
    m_cb = nullptr;
    m_cb_context = nullptr;
}

// Without a window there is nothing to wait for, so that counts as ready. With one, it must be on
// and show no popup.
char Facebook::GuiReady() const {
    return !m_mwin || (m_mwin->IsOn() && !m_mwin->PopupIsOn());
}

void Facebook::ClosePopup() {
    if (m_mwin && m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
}

void Facebook::Message(const char* title, const char* text) {
    if (!m_mwin) return;
    ClosePopup();
    m_mwin->PopupMessage(title, text);
}

void Facebook::Notice(const char* text) {
    if (!m_mwin) return;
    ClosePopup();
    m_mwin->PopupNotice(nullptr, text);
}

void Facebook::CloseBrowser() {
    if (m_browser->IsOn()) m_browser->End();
}

// Ends the exchange with a message. State 0 makes the next Tick report idle, so the caller sees
// FB_TICK_FAILED from this one.
FbTickResult Facebook::Fail(const char* title, const char* text) {
    ClosePopup();
    Message(title, text);
    m_state = 0;
    return FB_TICK_FAILED;
}

// Moves the deadline forward from now. It is called at each sign of progress, so the time-out
// measures a stall and not the length of the whole sign-in.
void Facebook::ResetTimeoutTime() {
    m_timeout = Now() + FB_TIMEOUT_SECONDS;
}

char Facebook::SuccessPage(char* out, size_t size) {
    const std::string page = Setting(ENG_SETTING_FACEBOOK_WEB, kSuccessPath);
    // A page as long as the buffer is refused too, since the closing NUL needs a byte.
    if (page.size() >= size) return 0;
    EngSafeStrcpy(out, page.c_str(), size);
    return 1;
}

char Facebook::AuthorisationAddress(char* out, size_t size) {
    char success[512];
    if (!SuccessPage(success, sizeof(success))) return 0;
    // The user_agent type makes Facebook put the token in the fragment of the redirect address,
    // where StepLoggingIn looks for it.
    const int n = snprintf(out, size, "%s/oauth/authorize?client_id=%s&scope=email&redirect_uri=%s&type=user_agent"
                           "&display=popup", EngSettingsGetString(ENG_SETTING_FACEBOOK_GRAPH),
                           EngSettingsGetString(ENG_SETTING_FACEBOOK_APP_ID), success);
    // snprintf returns the length it wanted to write, so n at or above size means the address was
    // cut.
    return n > 0 && (size_t)n < size;
}

// Returns 1 when the exchange has started, not when it is done; the caller must keep calling Tick.
// The callback runs only when a profile was read. A busy window or a running exchange gives 0 and
// leaves the earlier callback in place.
char Facebook::UpdateFriendsList(FbCallback cb, void* context) {
    if (!GuiReady()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "MWin not ready");
        return 0;
    }
    if (m_state != 0) return 0;
    m_cb = cb;
    m_cb_context = context;
    Notice("Connecting to Facebook...");
    if (!StartBrowserForLoggingIn(FB_AFTER_LOGIN_PROFILE)) {
        // StartBrowserForLoggingIn has already put up its own message by now; this one takes its
        // place.
        ClosePopup();
        Message(nullptr, "Error starting browser.");
        m_cb = nullptr;
        m_cb_context = nullptr;
        return 0;
    }
    return 1;
}

char Facebook::StartBrowserForLoggingIn(FbAfterLoginAction action) {
    char address[1024];
    if (!AuthorisationAddress(address, sizeof(address))) {
        Message("Error", "No memory left!");
        return 0;
    }
    if (!m_browser->Start2(0, -1, -1, address, 0, nullptr, nullptr)) {
        Message("Sorry", "Could not load in-game browser");
        return 0;
    }
    // State, action and deadline are set only once the browser has started, so a failure above
    // leaves the object idle.
    m_state = 1;
    m_action = action;
    ResetTimeoutTime();
    return 1;
}

// Compares only the start of the address, so query parameters after login.php do not matter, on
// either the web or the mobile site.
char Facebook::IsLoginPage(const char* url) const {
    return OnlineStartsWith(url, Setting(ENG_SETTING_FACEBOOK_WEB, "/login.php")) ||
           OnlineStartsWith(url, Setting(ENG_SETTING_FACEBOOK_MOBILE, "/login.php"));
}

FbTickResult Facebook::Tick() {
    if (m_state == 0) return FB_TICK_IDLE;
    const double now = Now();
    if (m_verbosity >= 2) DebugInfoPeriodically(&m_next_state_log, 2.0, "%s State: %d", kTag, m_state);
    // The poll time is shared, so a step taken by one object also delays the others. Between polls
    // Tick just reports that it is running.
    if (now < fb_next_work_time) return FB_TICK_RUNNING;
    fb_next_work_time = now + FB_POLL_SECONDS;
    // Checked before the browser is looked at, so it covers every active state, including a page
    // that stays blank.
    if (now >= m_timeout) {
        if (m_verbosity >= 1) DebugInfo("%s Timeout [%d]", kTag, m_state);
        CloseBrowser();
        ClosePopup();
        Message(nullptr, (std::string("No response received.") + kAdvice).c_str());
        ResetTimeoutTime();
        m_state = 0;
        return FB_TICK_FAILED;
    }
    // To the steps below a null address means that the browser is closed. A browser that is on but
    // has no real address yet is therefore handled here and simply polled again, without moving
    // the deadline.
    char* url = nullptr;
    if (m_browser->IsOn()) {
        char ok = 0;
        url = m_browser->GetURL(&ok);
        if (!url || !url[0] || strcmp(url, "about:blank") == 0) {
            if (m_verbosity >= 1) DebugInfo("Facebook [%d] > Blank url.", m_state);
            EngFree(url, 0, nullptr);
            return FB_TICK_RUNNING;
        }
    }
    FbTickResult result = FB_TICK_RUNNING;
    switch (m_state) {
    case 1:
    case 2:
        // StepLoggingIn takes over the address and frees it on each of its paths. The pointer is
        // cleared afterwards so that the EngFree below does not free it a second time.
        result = StepLoggingIn(url, url);
        url = nullptr;
        break;
    case 3:
        result = StepToken();
        break;
    case 4:
        result = ProcessUpdatingState(url);
        DebugInfo("%d %d", m_state, (int)result);
        break;
    case 5:
        result = ProcessInvitingState(url);
        break;
    default:
        m_state = 0;
        break;
    }
    EngFree(url, 0, nullptr);
    // The stored callback is cleared before it is called, so it runs once per request and may
    // itself call UpdateFriendsList without its new callback being wiped on return.
    if (result == FB_TICK_PROFILE && m_state == 0 && m_cb) {
        DebugInfo("Calling after update cb.");
        FbCallback cb = m_cb;
        void* context = m_cb_context;
        m_cb = nullptr;
        m_cb_context = nullptr;
        cb(context);
    }
    return result;
}

// States 1 and 2: waiting for the redirect that carries the token. The address is owned and freed here.
FbTickResult Facebook::StepLoggingIn(const char* url, char* owned_url) {
    char success[512];
    SuccessPage(success, sizeof(success));
    const std::string with_token = std::string(success) + "#access_token=";
    // The user closed the window. No message is shown; this Tick still says running and the next
    // one reports idle.
    if (!url) {
        if (m_verbosity >= 1) DebugInfo("%s Browser closed [%d]", kTag, m_state);
        CloseBrowser();
        ClosePopup();
        m_state = 0;
        return FB_TICK_RUNNING;
    }
    if (OnlineStartsWith(url, with_token)) return ProcessLoginSuccessUrl(owned_url, 1);
    const bool connect = OnlineStartsWith(url, Setting(ENG_SETTING_FACEBOOK_WEB, "/connect/uiserver.php"));
    if (OnlineStartsWith(url, success)) {
        // A refusal can come back before the window ever showed; it is never read as a token.
        if (strstr(url, "error=")) {
            EngFree(owned_url, 0, nullptr);
            CloseBrowser();
            m_state = 0;
            ClosePopup();
            Message("Sorry", "Did not login ok at Facebook.");
            return FB_TICK_FAILED;
        }
        // In state 1 the success page is passed on even without a token in sight. In state 2 it
        // must contain access_token= somewhere, perhaps behind other parameters; until then it is
        // polled again and the deadline keeps running.
        if (m_state == 1 || strstr(url, "access_token=")) return ProcessLoginSuccessUrl(owned_url, 1);
        EngFree(owned_url, 0, nullptr);
        return FB_TICK_RUNNING;
    }
    // Addresses of the login pages carry no token, but other pages' addresses might: only known pages are named.
    ResetTimeoutTime();
    // Any other page means that the user has to act, so the window is shown once and state 2
    // begins. A user who is already signed in can be redirected in state 1 and does not see the
    // window at all.
    if (m_state == 1) {
        if (!IsLoginPage(url) && !connect && m_verbosity >= 1) DebugInfo("%s [%d] Unexpected URL", kTag, m_state);
        m_browser->ShowWindow();
        m_state = 2;
    } else if (m_verbosity >= 1 && IsLoginPage(url)) {
        DebugInfo("%s User is logging in...", kTag);
    } else if (m_verbosity >= 1 && connect) {
        DebugInfo("%s User is interacting with Facebook", kTag);
    } else if (m_verbosity >= 1) {
        DebugInfo("%s [%d] URL changed", kTag, m_state);
    }
    EngFree(owned_url, 0, nullptr);
    return FB_TICK_RUNNING;
}

// Takes the token out of the redirect address. When owned is set, the address is freed here on
// every path, so the caller must not touch it again.
FbTickResult Facebook::ProcessLoginSuccessUrl(char* url, char owned) {
    if (!url || !url[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        if (owned) EngFree(url, 0, nullptr);
        return FB_TICK_FAILED;
    }
    char success[512];
    SuccessPage(success, sizeof(success));
    char token[FB_TOKEN_MAX + 1];
    const int found = FacebookTokenFromAddress(url, success, token, sizeof(token));
    if (owned) {
        // The address contains the token, so it is overwritten before being freed, and only after
        // the token has been read from it.
        memset(url, 0, strlen(url));
        EngFree(url, 0, nullptr);
    }
    if (found < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return FB_TICK_FAILED;
    }
    // An earlier token is dropped before the new one is judged, so an incomplete address leaves
    // none behind.
    if (m_token) {
        memset(m_token, 0, strlen(m_token));
        EngFree(m_token, 0, nullptr);
        m_token = nullptr;
    }
    // An address whose token has no end yet leaves the token empty and is looked at again, until the time-out.
    if (found == 0) return FB_TICK_RUNNING;
    // The heap copy outlives this call; the stack copy is cleared straight away, whether or not
    // the allocation worked.
    m_token = EngMallocStringFromString(token, 0, nullptr);
    memset(token, 0, sizeof(token));
    if (!m_token) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        m_state = 0;
        return FB_TICK_FAILED;
    }
    // The next stage gets a full time-out of its own. Its work waits for the next poll, when Tick
    // finds state 3.
    ResetTimeoutTime();
    CloseBrowser();
    ClosePopup();
    m_state = 3;
    return FB_TICK_RUNNING;
}

// State 3: the token is held; the after-login action starts.
FbTickResult Facebook::StepToken() {
    if (m_action == FB_AFTER_LOGIN_INVITE) return StartInviting();
    // An action that is neither invite nor profile ends the exchange here, with the token still
    // held.
    if (m_action != FB_AFTER_LOGIN_PROFILE) {
        m_state = 0;
        return FB_TICK_RUNNING;
    }
    ResetTimeoutTime();
    m_retries = 0;
    Notice("Retrieving Information...");
    if (!m_token || !m_token[0]) {
        DebugInfo("No access token");
        return Fail(nullptr, (std::string("An error occurred while connecting.") + kAdvice).c_str());
    }
    // The token goes into a query string, so characters such as & or % must be encoded or they
    // would split or change the parameters.
    char* coded = EngMiscUrlEncodeString(m_token);
    if (!coded) return Fail("Error", "No memory left!");
    std::string address = Setting(ENG_SETTING_WEB_SERVICE_BASE, kProfileScript) + "?at=" + coded +
                          "&fields=id,name,first_name,last_name,email,friends";
    memset(coded, 0, strlen(coded));
    EngFree(coded, 0, nullptr);
    CloseBrowser();
    const char started = m_browser->Start2(0, -1, -1, address.c_str(), 0, nullptr, nullptr);
    // Both the encoded token and the full address are overwritten after use; the address must stay
    // intact until Start2 has returned.
    std::fill(address.begin(), address.end(), '\0');
    if (!started) return Fail("Sorry", "Could not load in-game browser");
    m_state = 4;
    return FB_TICK_RUNNING;
}

FbTickResult Facebook::ProcessUpdatingState(const char* url) {
    if (!url) {
        if (m_verbosity >= 1) DebugInfo("%s Updating: Browser closed [%d]", kTag, m_state);
        CloseBrowser();
        ClosePopup();
        m_state = 0;
        return FB_TICK_RUNNING;
    }
    // The browser has not reached the profile script yet or has moved elsewhere. Its page is not
    // read and the deadline is not moved, so staying there ends in the time-out.
    if (!OnlineStartsWith(url, Setting(ENG_SETTING_WEB_SERVICE_BASE, kProfileScript))) {
        if (m_verbosity >= 1) DebugInfo("%s [%d] URL changed", kTag, m_state);
        return FB_TICK_RUNNING;
    }
    char ok = 0;
    char* html = m_browser->GetHtml(&ok);
    // A null page becomes empty text, because the parser and the strstr search need a real string.
    const FbTickResult result = ProcessUpdatingHtml(html ? html : "");
    EngFree(html, 0, nullptr);
    return result;
}

FbTickResult Facebook::ProcessUpdatingHtml(const char* html) {
    if (m_verbosity >= 2) DebugInfo("HTML: [%s]", html);
    OnlineProfile read;
    FbFriend* friends = nullptr;
    int count = 0;
    // Negative means out of memory, positive a complete profile, and 0 a page that gave none,
    // which the checks further down sort into an error or a retry.
    const int got = FacebookReadProfilePage(html, &read, &friends, &count);
    if (got < 0) return Fail("Error", "No memory (friends)");
    if (got > 0) {
        ResetTimeoutTime();
        CloseBrowser();
        ClosePopup();
        m_state = 0;
        // The first profile is accepted whoever it belongs to; after that only the same id may
        // replace it. On a mismatch the new friends list is freed here, since the object has not
        // taken it over, and the old profile and list remain.
        if (m_profile.id[0] && strcmp(m_profile.id, read.id) != 0) {
            FacebookFreeFriends(friends, count);
            Message(nullptr, "The Facebook account logged in is not yours.\n\nPress \"Change\" to login to your "
                             "Facebook account.");
            return FB_TICK_OTHER_ACCOUNT;
        }
        m_profile = read;
        if (m_verbosity >= 1) {
            DebugInfo("%s Your details:", kTag);
            DebugInfo("   ID:         [%s]", m_profile.id);
            DebugInfo("   Name:       [%s]", m_profile.name);
            DebugInfo("   First Name: [%s]", m_profile.first_name);
            DebugInfo("   Last Name:  [%s]", m_profile.last_name);
            DebugInfo("   Email:      [%s]", m_profile.email);
        }
        // The old list must go before its pointer is overwritten. From here the object owns the
        // new array and frees it in FreeFriendsList.
        FreeFriendsList();
        m_friends = friends;
        m_friend_count = count;
        return FB_TICK_PROFILE;
    }
    if (strstr(html, "OAuthException")) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Exception:\n%s\n", html);
        return Fail(nullptr, (std::string("Could not get information from Facebook.") + kLoggedInAdvice).c_str());
    }
    // The page may still be loading, so it is read again at the next polls. With a limit of 3, the
    // first three failures would return running and the fourth would give up.
    if (++m_retries <= FB_PROFILE_RETRIES) return FB_TICK_RUNNING;
    m_retries = 0;
    return Fail(nullptr, (std::string("Could not get correct information from Facebook.") + kLoggedInAdvice).c_str());
}

char* Facebook::CopyUnicodeString(char* dest, const char* source, size_t size) {
    return OnlineCopyUnicodeString(dest, source, size);
}

// Needs both a name and an id before it returns anything. The pointer leads into m_profile, so a
// later fetch or Exit changes the text behind it; copy it to keep it.
const char* Facebook::GetUserId() {
    if (m_profile.name[0] && m_profile.id[0]) return m_profile.id;
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
    return nullptr;
}

// A report of 0 lets a caller ask whether a user is known without logging an error.
const char* Facebook::GetUserName(char report) {
    if (m_profile.name[0] && m_profile.id[0]) return m_profile.name;
    if (report) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
    return nullptr;
}

// Tests the email and the id but not the name, as a profile can come without an email.
const char* Facebook::GetUserEmail(char report) {
    if (m_profile.email[0] && m_profile.id[0]) return m_profile.email;
    if (report) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
    return nullptr;
}

// The entry stays owned by the object and is valid only until the list is replaced or freed.
FbFriend* Facebook::GetFriend(int index) {
    if (!m_friends) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No friends.");
        return nullptr;
    }
    if (index < 0 || index >= m_friend_count) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Invalid friend num %d (%d)", index, m_friend_count);
        return nullptr;
    }
    return &m_friends[index];
}

// Searches from the front and returns the first match, passing over entries without an id. Every
// failure gives -1, which GetFriend rejects as an index.
int Facebook::GetFriendNumFromID(const char* id) {
    if (!id || !id[0]) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No id");
        return -1;
    }
    if (!m_friends) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No friends");
        return -1;
    }
    for (int i = 0; i < m_friend_count; i++) {
        if (m_friends[i].id && strcmp(m_friends[i].id, id) == 0) return i;
    }
    DebugInfoAlt(__PRETTY_FUNCTION__, "Friend <%s> not found", id);
    return -1;
}

void Facebook::FreeFriendsList() {
    FacebookFreeFriends(m_friends, m_friend_count);
    // Pointer and count are reset together, so GetFriend and the id search report no friends and
    // do not read freed entries.
    m_friends = nullptr;
    m_friend_count = 0;
}
