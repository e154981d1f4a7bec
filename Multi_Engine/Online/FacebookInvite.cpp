// FacebookInvite.cpp: the Facebook friends' invitations through the web service's invitation pages, the
// privacy message, and the profile and friends kept as a text file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "EngBrowser.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "Facebook.h"
#include "MWin.h"

namespace {

// Runs the invitation of friends in the embedded browser and keeps the profile and friends in a
// text file. InviteFriends starts a sign-in with the invite action; StartInviting later swaps the
// browser to the invitation page and sets state 5, and ProcessInvitingState judges the polled
// address and page until the exchange is back at state 0. Saving and loading share one format of
// "KEY: value" lines, so a change to one side needs the same change in the other.
const char kInvitePage[] = "/facebook/quillfern_app/invite.php";
const char kInviteDone[] = "/facebook/quillfern_app/invite2.php";
const char kPrivacy[] =
    "The game will only retrieve your name, your Facebook ID, and your friend list from your Facebook account. No "
    "other information is retrieved.\n\nAll this information is stored locally on your computer, and none of it is "
    "sent to Plondervik, with the exception of your Facebook ID. This is stored, together with some basic "
    "information about the game you are running, in a list at Plondervik, to allow people to see which of their "
    "friends are connected to the game.";

// A null text matches nothing, so a page whose HTML could not be read is simply not recognised.
bool HasNoCase(const char* text, const char* needle) {
    const size_t n = strlen(needle);
    for (const char* p = text; p && *p; p++) {
        if (strncasecmp(p, needle, n) == 0) return true;
    }
    return false;
}

std::string Service(const char* path) {
    return std::string(EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE)) + path;
}

}  // namespace

// A return of 1 means only that the sign-in has started; the outcome comes later through Tick. If
// the browser does not start, the connecting notice is removed before the error is shown.
char Facebook::InviteFriends() {
    if (!GuiReady()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "MWin not ready");
        return 0;
    }
    if (m_state != 0) return 0;
    Notice("Connecting to Facebook...");
    if (!StartBrowserForLoggingIn(FB_AFTER_LOGIN_INVITE)) {
        ClosePopup();
        Message(nullptr, "Error starting browser.");
        return 0;
    }
    return 1;
}

// State 3 with the invitation as the action: the invitation page opens, shown.
FbTickResult Facebook::StartInviting() {
    ResetTimeoutTime();
    Notice("Inviting...");
    const std::string address = Service(kInvitePage);
    if (m_verbosity >= 1) DebugInfo("Facebook [%d] > Connecting to invite URL:", m_state);
    // The sign-in used this same browser object, so it is closed before it is started again with
    // the new address.
    CloseBrowser();
    if (!m_browser->Start2(1, -1, -1, address.c_str(), 0, nullptr, nullptr)) {
        return Fail("Sorry", "Could not load in-game browser");
    }
    m_state = 5;
    return FB_TICK_RUNNING;
}

// A null url means the browser is gone. That is treated as giving up rather than as a failure: the
// state goes to 0 without a message, and the result is neither FAILED nor INVITED.
FbTickResult Facebook::ProcessInvitingState(const char* url) {
    if (!url) {
        DebugInfo("Facebook> Inviting: Browser closed [%d]", m_state);
        CloseBrowser();
        ClosePopup();
        m_state = 0;
        return FB_TICK_RUNNING;
    }
    char ok = 0;
    char* html = m_browser->GetHtml(&ok);
    if (m_verbosity >= 2) DebugPlainText("Facebook> Invite HTML [%s]\n", html ? html : "");
    int done = 0;  // 1 sent, 2 none sent
    // The page text is tested before the address. The final page can say that no invitations were
    // sent, and its address alone would count as sent.
    if (HasNoCase(html, "<body><center>Thanks!</center>")) {
        done = 1;
    } else if (HasNoCase(html, "<body><center>No invitations were sent")) {
        done = 2;
    } else if (OnlineStartsWith(url, Service(kInviteDone))) {
        done = 1;
    }
    EngFree(html, 0, nullptr);
    // Renewed on each poll that finds a page open, so the time a person spends choosing friends
    // does not run into the timeout.
    ResetTimeoutTime();
    if (!done) {
        // Whether the address is known affects only the log; an unknown page does not end the
        // exchange.
        const bool known = OnlineStartsWith(url, Service(kInvitePage)) ||
                           OnlineStartsWith(url, std::string(EngSettingsGetString(ENG_SETTING_FACEBOOK_WEB)) +
                                               "/dialog/apprequests");
        if (!known && m_verbosity >= 1) DebugInfo("Facebook> [%d] URL changed", m_state);
        return FB_TICK_RUNNING;
    }
    CloseBrowser();
    ClosePopup();
    Message(nullptr, done == 1 ? "Inviting completed." : "No invitations were sent.");
    if (m_verbosity >= 1) DebugInfo("Facebook> Inviting done.");
    m_state = 0;
    // INVITED is also the result when none were sent; only the message tells the two apart.
    return FB_TICK_INVITED;
}

char Facebook::ShowPrivacyMessage() {
    if (!GuiReady()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "MWin not ready");
        return 0;
    }
    if (m_state != 0) return 0;
    Message("PRIVACY", kPrivacy);
    return 1;
}

// The access token is not written, so loading the file brings back the profile and friends but no
// sign-in.
char Facebook::SaveUserAndFriendsToFile(const char* path, char report) {
    if (!m_profile.id[0] || !m_profile.name[0]) {
        if (report) DebugInfoAlt(__PRETTY_FUNCTION__, "User not setup");
        return 0;
    }
    // NUM_FRIENDS has to come before the FRIEND lines, because the loader makes its array on that
    // line. The number includes friends skipped below for a missing id or name; the loader
    // corrects its count at the end.
    std::string text = std::string("USER_ID: ") + m_profile.id + "\nUSER_NAME: " + m_profile.name +
                       "\nUSER_FIRST_NAME: " + m_profile.first_name + "\nUSER_LAST_NAME: " + m_profile.last_name +
                       "\nUSER_EMAIL: " + m_profile.email + "\nNUM_FRIENDS: " + std::to_string(m_friend_count) + "\n";
    for (int i = 0; i < m_friend_count; i++) {
        const FbFriend& f = m_friends[i];
        if (!f.name || !f.id) continue;
        char line[160];
        // The name stands last because it may contain spaces. A line looks like "FRIEND: 2 20 3
        // #555 #Ann".
        snprintf(line, sizeof(line), "FRIEND: %d %u %u #%s #%s\n", (int)f.online_status, (unsigned)f.value1,
                 (unsigned)f.value2, f.id, f.name);
        text += line;
    }
    return EngFileWriteAtomically(path, text.data(), (EngUInt32)text.size());
}

// The result is 1 once the file has opened and memory sufficed, even if no line was understood.
// Profile fields the file does not mention keep their old contents, and report covers only the
// missing file.
char Facebook::LoadUserAndFriendsFromFile(const char* path, char report) {
    FILE* file = path ? fopen(path, "r") : nullptr;
    if (!file) {
        if (report) DebugInfoAlt(__PRETTY_FUNCTION__, "File does not exist");
        return 0;
    }
    char line[512];
    int announced = 0, read = 0;
    while (fgets(line, sizeof(line), file)) {
        line[strcspn(line, "\r\n")] = 0;
        // The split is at the first ": ", so a later one stays part of the value. A key with an
        // empty value is skipped and its field is left unchanged.
        char* colon = strstr(line, ": ");
        if (!colon || !colon[2]) continue;
        *colon = 0;
        const char* key = line;
        const char* value = colon + 2;
        const struct {
            const char* key;
            char* field;
            size_t size;
        } fields[] = {{"USER_ID", m_profile.id, sizeof(m_profile.id)},
                      {"USER_NAME", m_profile.name, sizeof(m_profile.name)},
                      {"USER_FIRST_NAME", m_profile.first_name, sizeof(m_profile.first_name)},
                      {"USER_LAST_NAME", m_profile.last_name, sizeof(m_profile.last_name)},
                      {"USER_EMAIL", m_profile.email, sizeof(m_profile.email)}};
        for (const auto& f : fields) {
            if (!strcmp(key, f.key)) EngSafeStrcpy(f.field, value, f.size);
        }
        if (!strcmp(key, "NUM_FRIENDS")) {
            const int n = atoi(value);
            // A count out of range leaves the present list alone; announced then stays as it was,
            // at 0 if no good count came before, which also makes the FRIEND lines be passed over.
            if (n < 1 || n > FB_MAX_FRIENDS) continue;
            // The new array is obtained before the old one is freed, so running out of memory
            // keeps the old friends.
            FbFriend* list = (FbFriend*)EngMalloc((size_t)n * sizeof(FbFriend), nullptr, 1);
            if (!list) {
                fclose(file);
                Message("Error", "No memory (load)");
                return 0;
            }
            FreeFriendsList();
            m_friends = list;
            m_friend_count = n;
            announced = n;
            read = 0;
        } else if (!strcmp(key, "FRIEND") && m_friends && read < announced) {
            int status = 0;
            unsigned a = 0, b = 0;
            // In "2 20 3 #555 #Ann" id points at the first # and name at the space before the
            // second, so the id is the three characters between them and the name starts two
            // further on.
            const char* id = strchr(value, '#');
            const char* name = id ? strstr(id + 1, " #") : nullptr;
            if (sscanf(value, "%d %u %u", &status, &a, &b) != 3 || !name) continue;
            const std::string id_text(id + 1, (size_t)(name - id - 1));
            const std::string name_text(name + 2);
            // A skipped line does not use up a place, so the filled entries stay next to each
            // other from index 0.
            if (id_text.size() > FB_ID_SIZE || name_text.size() > FB_NAME_SIZE) {
                DebugInfoAlt(__PRETTY_FUNCTION__, "Strings too long");
                continue;
            }
            FbFriend& f = m_friends[read++];
            f.id = EngMallocStringFromString(id_text.c_str(), 0, nullptr);
            f.name = EngMallocStringFromString(name_text.c_str(), 0, nullptr);
            // Statuses are held to 0 to 2, the values the queries know: 5 becomes 2 and -1 becomes
            // 0.
            f.online_status = (char)(status < 1 ? 0 : status > 2 ? 2 : status);
            f.value1 = (EngUInt16)a;
            f.value2 = (EngUInt16)b;
        }
    }
    fclose(file);
    // Places that were announced but not filled must not be visited. With 5 announced and 3 read
    // the count becomes 3; with none read the list is freed.
    if (m_friends && read != announced) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Friends problem (%d vs %d)", read, announced);
        if (read == 0) {
            FreeFriendsList();
        } else {
            m_friend_count = read;
        }
    }
    return 1;
}
