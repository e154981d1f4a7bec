// FacebookFriends.cpp: the queries over the Facebook friends list, the web service's online list of players who
// signed in with Facebook (the person's values, adding the person, the friends' places), and its replies' judge.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngInternet.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"
#include "Facebook.h"
#include "MWin.h"
#include "Platform.h"

namespace {

// Counts and picks friends by their online status and asks the web service's online list about the
// person and the friends. The list requests go through AskOnlineList, which builds the address,
// reads the reply and has CheckForWebResultError judge it, so callers parse only a reply that
// begins with " Y ". GetFriendsInOnlineList hands its reply to ReadOnlineFriends, which writes
// statuses and values into m_friends, the array the connected-friend queries read. A request needs
// a profile with id and name, and state 0.
const char kListPath[] = "/cgi-bin/common/fb/";
const int kListVersion = 100;
const EngUInt32 kShortReply = 128;

const char* Text(const char* token, const char* fallback) {
    return EngLanguagesGetStringIfExists(token, fallback);
}

}  // namespace

int Facebook::GetNumConnectedFriends() {
    int n = 0;
    for (int i = 0; m_friends && i < m_friend_count; i++) n += m_friends[i].online_status >= 1;
    return n;
}

// Status 2 also passes the test >= 1 in GetNumConnectedFriends, so this count is never the larger
// of the two.
int Facebook::GetNumConnectedFriendsAfterUser() {
    int n = 0;
    for (int i = 0; m_friends && i < m_friend_count; i++) n += m_friends[i].online_status == 2;
    return n;
}

// n counts from 0 over the matching friends only, in list order. With statuses 0, 2, 1, 2, n = 1
// gives the friend at index 2 when after_user is 0, and the one at index 3 when it is set. A
// negative or too large n is logged with the real count and gives null.
FbFriend* Facebook::ConnectedFriend(int n, char after_user, const char* signature, const char* problem) {
    if (!m_friends) {
        DebugInfoAlt(signature, "No friends.");
        return nullptr;
    }
    const int count = after_user ? GetNumConnectedFriendsAfterUser() : GetNumConnectedFriends();
    for (int i = 0, seen = 0; i < m_friend_count && n >= 0; i++) {
        const bool connected = after_user ? m_friends[i].online_status == 2 : m_friends[i].online_status >= 1;
        // seen moves on only for a matching friend, because && skips the increment for the others.
        if (connected && seen++ == n) return &m_friends[i];
    }
    DebugInfoAlt(signature, problem, n, count);
    return nullptr;
}

FbFriend* Facebook::GetConnectedFriend(int n) {
    return ConnectedFriend(n, 0, __PRETTY_FUNCTION__, "Invalid connected friend num %d (%d)");
}

FbFriend* Facebook::GetConnectedFriendAfterUser(int n) {
    return ConnectedFriend(n, 1, __PRETTY_FUNCTION__, "Invalid num %d (%d)");
}

char Facebook::HaveAnyFriendsConnectedAfterUser() {
    return m_profile.id[0] && m_profile.name[0] && GetNumConnectedFriendsAfterUser() > 0;
}

// The order of the tests matters: a good reply wins whatever result says, then come connection
// failures, then replies too short to parse, and only then the text of the reply. A null reply or
// message gives 1 with nothing written or shown.
char Facebook::CheckForWebResultError(char result, unsigned length, const char* reply, char* message) {
    if (!reply || !message) return 1;
    message[0] = 0;
    if (length > 4 && strncmp(reply, " Y ", 3) == 0) return 0;
    const char* title = Text("Common_Error", "Error");
    if (result == 0) {
        snprintf(message, 128, "%s", Text("Scores_CouldNotConnect", "Could not connect to the internet."));
    } else if (result < 0 || length <= 3) {
        snprintf(message, 128, "%s",
                 Text("Score_InternetProblemCommunicating", "Problem encountered communicating with Plondervik"));
    } else if (strncmp(reply, " V", 2) == 0) {
        // The length test above guarantees more than three characters, so reply + 3 stays inside
        // the text. " V 101 100" gives needed 101 and protocol 100, which is the out-of-date case;
        // numbers that cannot be read stay 0 and end as a protocol mismatch.
        unsigned needed = 0, protocol = 0;
        sscanf(reply + 3, "%u %u", &needed, &protocol);
        if (protocol != (unsigned)kListVersion) {
            snprintf(message, 128, "Problem in communication [GV%d != CGV%u]", kListVersion, protocol);
        } else if (needed > (unsigned)kListVersion) {
            snprintf(message, 128, "%s",
                     Text("Scores_OldVersionNormal",
                          "This game is out of date - you need to download the latest version."));
        } else if (needed == (unsigned)kListVersion) {
            snprintf(message, 128, "Problem in communication [V SAME %d]", kListVersion);
        } else {
            snprintf(message, 128, "Problem in communication  [V%d > V%u]", kListVersion, needed);
        }
    } else {
        title = Text("Score_InternetSorry", "Sorry");
        snprintf(message, 128, "%s", strncmp(reply, " X", 2) == 0 ? "An error occurred." : "Unknown problem occurred.");
    }
    if (m_mwin) Message(title, message);
    return 1;
}

// One request of the online list; 1 with a good reply in reply (size bytes at most).
char Facebook::AskOnlineList(const char* signature, const char* script, const std::string& extra, char* reply,
                             EngUInt32 size, int timeout) {
    // All refusals come before the notice and the request, so a refused call shows nothing and
    // leaves reply unwritten. The name is required although only the id is sent.
    if (!m_profile.id[0] || !m_profile.name[0]) {
        DebugInfoAlt(signature, "User is not setup");
        return 0;
    }
    if (!GuiReady()) {
        DebugInfoAlt(signature, "MWin not ready");
        return 0;
    }
    // A sign-in or invitation in progress keeps the state above 0 and uses the same popup, so the
    // list is not asked meanwhile.
    if (m_state != 0) {
        DebugInfoAlt(signature, "State is %d", m_state);
        return 0;
    }
    if (m_mwin) m_mwin->PopupNoticeShowItAndRemoveIt(nullptr, "Connecting to Plondervik...");
    if (!EngInternetIsConnected()) {
        Message(nullptr, "You are not connected to the internet.");
        return 0;
    }
    // Both values are encoded so that a character such as & cannot start a new parameter. The
    // coded copies belong to this function and are freed once they are in head.
    char* tag = EngMiscUrlEncodeString(m_tag);
    char* id = EngMiscUrlEncodeString(m_profile.id);
    char head[160];
    snprintf(head, sizeof(head), "?pl=%c&pg=%s&v=%d&id=%s", PlatformGetCurrentPlatform(0), tag ? tag : "",
             kListVersion, id ? id : "");
    EngFree(tag, 0, nullptr);
    EngFree(id, 0, nullptr);
    const std::string address =
        std::string(EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE)) + kListPath + script + head + extra;
    if (m_verbosity >= 1) DebugInfo("%s", address.c_str());
    EngUInt32 received = 0;
    const char result = EngInternetConnectAndReadURL(address.c_str(), reply, size, &received, nullptr, nullptr,
                                                     timeout, 0);
    char message[128];
    // The check gives 0 for a good reply, so its answer is turned round here. The message text is
    // not needed further, as the check has already shown it.
    return CheckForWebResultError(result, received, reply, message) ? 0 : 1;
}

char Facebook::GetUsersOnlineValues(EngUInt16* first, EngUInt16* second) {
    char reply[kShortReply];
    if (!AskOnlineList(__PRETTY_FUNCTION__, "FbListGetUsersValues.cgi", "", reply, sizeof(reply), 15)) return 0;
    unsigned a = 0, b = 0;
    // Both numbers must be there: " Y V 12 7" gives 12 and 7, read from just behind the
    // five-character prefix. Either pointer may be null when the caller does not want that value.
    if (strncmp(reply, " Y V ", 5) == 0 && sscanf(reply + 5, "%u %u", &a, &b) == 2) {
        if (first) *first = (EngUInt16)a;
        if (second) *second = (EngUInt16)b;
        return 1;
    }
    // A person who is not in the list counts as success with zeros, so the caller cannot tell this
    // from stored values of 0.
    if (strncmp(reply, " Y X", 4) == 0) {
        if (first) *first = 0;
        if (second) *second = 0;
        return 1;
    }
    DebugInfoAlt(__PRETTY_FUNCTION__, "Got unexpected result: <%s>", reply);
    Message("Error", "Unexpected data returned from Plondervik.");
    return 0;
}

// Three different answers of the script count as success; another reply that passed the check
// gives 0 without a message.
char Facebook::AddUserToOnlineList(EngUInt16 first, EngUInt16 second) {
    char reply[kShortReply];
    char extra[48];
    snprintf(extra, sizeof(extra), "&v1=%u&v2=%u", (unsigned)first, (unsigned)second);
    if (!AskOnlineList(__PRETTY_FUNCTION__, "FbListAdd.cgi", extra, reply, sizeof(reply), 15)) return 0;
    return strncmp(reply, " Y A", 4) == 0 || strncmp(reply, " Y S", 4) == 0 || strncmp(reply, " Y U", 4) == 0;
}

// Without friends there is nothing to ask, so the answer is 1 with no request made. On -1 or 0
// ReadOnlineFriends does not run, and the statuses from before stay.
char Facebook::GetFriendsInOnlineList(char s) {
    if (!m_friends || m_friend_count == 0) return 1;
    std::string ids;
    for (int i = 0; i < m_friend_count; i++) {
        if (!m_friends[i].id) continue;
        char* coded = EngMiscUrlEncodeString(m_friends[i].id);
        if (!coded) continue;
        // Ids are encoded one by one and joined afterwards, so the commas between them stay plain
        // separators.
        ids += (ids.empty() ? "" : ",") + std::string(coded);
        EngFree(coded, 0, nullptr);
    }
    if (ids.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error (TIDL)");
        return 0;
    }
    // The reply buffer grows with the request: three ids of five characters join to 17, so it gets
    // 17 + 6 + 128 = 151 bytes.
    const EngUInt32 size = (EngUInt32)(ids.size() + 2 * m_friend_count + 128);
    char* reply = (char*)EngMalloc(size, nullptr, 1);
    if (!reply) {
        Message("Error", "No memory.");
        return 0;
    }
    char extra[32];
    snprintf(extra, sizeof(extra), "&s=%d&fids=", (int)s);
    char ok = AskOnlineList(__PRETTY_FUNCTION__, "FbListGetFriends.cgi", extra + ids, reply, size, 25);
    if (ok && m_verbosity >= 1) DebugPlainText("\nWeb Result: \n%s\n", reply);
    if (ok && strncmp(reply, " Y X", 4) == 0) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "User not in online list");
        EngFree(reply, 0, nullptr);
        return -1;
    }
    if (ok) ReadOnlineFriends(reply);
    EngFree(reply, 0, nullptr);
    return ok;
}

// Everybody is reset first, so a friend missing from the reply ends with status 0 and values 0,
// and so do all of them when the count is zero or unreadable.
void Facebook::ReadOnlineFriends(const char* reply) {
    for (int i = 0; i < m_friend_count; i++) {
        m_friends[i].online_status = 0;
        m_friends[i].value1 = m_friends[i].value2 = 0;
    }
    int count = 0;
    // The count only decides whether lines are read at all; the loop below runs to the end of the
    // text and does not stop at that number.
    if (strlen(reply) < 3 || sscanf(reply + 3, "%d", &count) != 1 || count <= 0) return;
    const char* line = strchr(reply, '\n');
    // The increment steps over the newline that line points at. A last line without its own
    // newline is dropped, as it may have been cut off.
    while (line && *++line) {
        const char* end = strchr(line, '\n');
        if (!end) break;
        const std::string text(line, (size_t)(end - line));
        line = end;
        const size_t c1 = text.find(',');
        const size_t c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
        const size_t c3 = c2 == std::string::npos ? c2 : text.find(',', c2 + 1);
        // A line needs a leading digit and three commas. "555,1,20,3" gives friend 555 status 2
        // and the values 20 and 3.
        if (text.empty() || text[0] < '0' || text[0] > '9' || c3 == std::string::npos) continue;
        const int at = GetFriendNumFromID(text.substr(0, c1).c_str());
        if (at < 0) continue;
        const int n = atoi(text.c_str() + c1 + 1);
        unsigned a = 0, b = 0;
        sscanf(text.c_str() + c2 + 1, "%u", &a);
        sscanf(text.c_str() + c3 + 1, "%u", &b);
        // Being listed is enough for status 1; a second field of 1 or more raises it to 2.
        m_friends[at].online_status = n < 1 ? 1 : 2;
        m_friends[at].value1 = (EngUInt16)a;
        m_friends[at].value2 = (EngUInt16)b;
    }
}
