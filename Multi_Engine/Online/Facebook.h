// Facebook.h: the Facebook sign-in in the embedded browser (the token from the redirect address, the profile and
// friends from the web service's profile script), polled once a frame, and the friends queries over its list.
#pragma once

#include <string>

#include "EngTypes.h"
#include "OnlineParse.h"

class EngBrowser;
class MWin;

typedef enum _FbAfterLoginAction {
    FB_AFTER_LOGIN_PROFILE = 1,
    FB_AFTER_LOGIN_INVITE = 2
} FbAfterLoginAction;

typedef enum _FbTickResult {
    FB_TICK_IDLE = 0,
    FB_TICK_RUNNING = 1,
    FB_TICK_FAILED = 2,
    FB_TICK_PROFILE = 3,
    FB_TICK_OTHER_ACCOUNT = 4,
    FB_TICK_INVITED = 6
} FbTickResult;

enum {
    FB_TIMEOUT_SECONDS = 30,
    FB_POLL_SECONDS = 2,
    FB_PROFILE_RETRIES = 10
};

typedef void (*FbCallback)(void* context);

class Facebook {
public:
    Facebook(const char* tag, MWin* mwin, char verbosity);
    ~Facebook();
    Facebook(const Facebook&) = delete;
    Facebook& operator=(const Facebook&) = delete;

    // Frees the friends, clears the profile and forgets the token; the state stays.
    void Exit();
    // Ends a running exchange: the browser closes and the state is 0 (the owner leaves its screen).
    void Stop();
    // Starts a sign-in that reads the profile; cb(context) runs once when it has been read.
    char UpdateFriendsList(FbCallback cb, void* context);
    char StartBrowserForLoggingIn(FbAfterLoginAction action);
    FbTickResult Tick();
    void ResetTimeoutTime();

    const char* GetUserId();
    const char* GetUserName(char report);
    const char* GetUserEmail(char report);
    int GetState() const { return m_state; }
    // The access token of the finished sign-in (for the service's check), or null.
    const char* GetAccessToken() const { return m_token; }

    FbTickResult ProcessLoginSuccessUrl(char* url, char owned);
    FbTickResult ProcessUpdatingState(const char* url);
    FbTickResult ProcessUpdatingHtml(const char* html);
    static char* CopyUnicodeString(char* dest, const char* source, size_t size);

    // The friends read with the profile, and their places in the web service's online list.
    FbFriend* GetFriend(int index);
    int GetNumFriends() const { return m_friend_count; }
    int GetFriendNumFromID(const char* id);
    void FreeFriendsList();
    int GetNumConnectedFriends();
    int GetNumConnectedFriendsAfterUser();
    FbFriend* GetConnectedFriend(int n);
    FbFriend* GetConnectedFriendAfterUser(int n);
    char HaveAnyFriendsConnectedAfterUser();

    // The online list of players who signed in with Facebook: the person's two values, the person added with
    // them, the friends' statuses and values (1 done, -1 the person is not in the list, 0 failed).
    char GetUsersOnlineValues(EngUInt16* first, EngUInt16* second);
    char AddUserToOnlineList(EngUInt16 first, EngUInt16 second);
    char GetFriendsInOnlineList(char s);
    // 0 when the reply is good; else 1, with the message (128 bytes) made and shown when there is an MWin.
    char CheckForWebResultError(char result, unsigned length, const char* reply, char* message);

    // The profile and the friends as a text file, and back.
    char SaveUserAndFriendsToFile(const char* path, char report);
    char LoadUserAndFriendsFromFile(const char* path, char report);
    // Starts a sign-in that ends on the web service's invitation page, shown; the poll gives 6 when it is done.
    char InviteFriends();
    FbTickResult ProcessInvitingState(const char* url);
    char ShowPrivacyMessage();

    // The addresses the exchange uses, from the settings.
    static char SuccessPage(char* out, size_t size);
    static char AuthorisationAddress(char* out, size_t size);

private:
    // The GUI can show what the exchange needs: no MWin, or one that is on without a popup.
    char GuiReady() const;
    void Message(const char* title, const char* text);
    void Notice(const char* text);
    void ClosePopup();
    void CloseBrowser();
    FbTickResult Fail(const char* title, const char* text);
    FbTickResult StepLoggingIn(const char* url, char* owned_url);
    FbTickResult StepToken();
    char IsLoginPage(const char* url) const;
    FbFriend* ConnectedFriend(int n, char after_user, const char* signature, const char* problem);
    char AskOnlineList(const char* signature, const char* script, const std::string& extra, char* reply,
                       EngUInt32 size, int timeout);
    void ReadOnlineFriends(const char* reply);
    FbTickResult StartInviting();

    char m_tag[8];
    MWin* m_mwin;
    signed char m_verbosity;
    EngInt32 m_state;
    EngInt32 m_action;
    char* m_token;
    OnlineProfile m_profile;
    FbFriend* m_friends;
    EngInt32 m_friend_count;
    double m_timeout;
    unsigned char m_retries;
    EngBrowser* m_browser;
    FbCallback m_cb;
    void* m_cb_context;
    double m_next_state_log;
};
