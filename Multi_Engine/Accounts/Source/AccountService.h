// AccountService.h: the account's requests to the web service (names and addresses free, registration, sign-in,
// details, status, the one rename, the details upload), the password hash, the input checks, the run's session
// and the link through which the account screens show popups and notices.
#pragma once

#include "EngTypes.h"

class MWin;

enum {
    ACCOUNT_ARGS_SIZE = 512,
    ACCOUNT_REPLY_MAX_BYTES = 1024,
    ACCOUNT_REQUEST_TIMEOUT = 15,
    ACCOUNT_HASH_CHARS = 48
};

// What the account screens lend the requests: popups over their window, and the notice shown while a request
// waits. Until the screens install it, requests run without popups ("Cannot show popups").
typedef struct _AccountUiLink {
    // Whether a popup may be shown over the window now (the GUI is on and no popup is showing).
    char (*can_show_popups)(MWin* win);
    void (*show_error)(MWin* win, const char* title, const char* text);
    void (*show_message)(MWin* win, const char* text);
    void (*show_notice)(MWin* win, const char* text);
} AccountUiLink;

void AccountSetUiLink(const AccountUiLink* link);
const AccountUiLink* AccountGetUiLink();

// The popups of one call: on only when asked for and possible; otherwise "Cannot show popups" is logged (when
// asked for) and the call goes on without them.
class AccountPopups {
public:
    AccountPopups(const char* signature, MWin* win, char wanted);
    void Error(const char* text) const;
    void Notice(const char* text) const;
    bool On() const { return m_on; }

private:
    MWin* m_win;
    bool m_on;
};

// The account script's query arguments of the current request (one shared buffer, main thread only).
extern char account_args_str[ACCOUNT_ARGS_SIZE];

// 1 yes, 0 no (taken), -1 no answer.
char Account_IsUserNameAvaliable(const char* user_name);
char Account_IsEmailAvaliable(const char* email);
// account_type 1 needs a password and no network id, 2 and 3 a network id and no password.
char Account_RegisterNewUser(char account_type, const char* user_name, const char* password, const char* network_id,
                             const char* picture_address, const char* email, const char* country_code,
                             char* email_in_use, MWin* win, char show_popups);
char Account_CheckUserAndPassword(MWin* win, const char* name_or_email, const char* password, char* verified,
                                  char show_popups);
// Out-buffers may be null: user name char[20], e-mail char[100], country code char[3], extension char[5].
char Account_GetUserInfoFromServer(const char* name_or_email, char* user_name, char* email, char* country_code,
                                   char* picture_ext);
// Reads an account-details reply ("Y " and a JSON object) of size bytes into the out-buffers as above.
char Account_ReadUserInfoReply(const char* reply, EngUInt32 size, char* user_name, char* email, char* country_code,
                               char* picture_ext);
char Account_GetStatusOnServer(const char* name_or_email, char* status);
char Account_UpdateUserNameOnServer(MWin* win, const char* user_name, const char* new_user_name);
char Account_UpdateCountryCodeOnServer(const char* user_name, const char* country_code);
char Account_UpdateFacebookOrGoogleIdOnServer(const char* name_or_email, const char* network_id);

// A new 48-character hash text (released with EngFree), or null.
char* Account_GetPasswordHashFromPassword(const char* password);
char Account_IsPasswordCorrect(const char* password, const char* hash);
char Account_IsStringValid(const char* text);
char Account_IsEmailAddressValid(const char* text);
// A password as the sign-in accepts it: printable ASCII without blanks.
char Account_IsPasswordAcceptable(const char* password);
// A user name as accounts carry it: 1 to 19 characters, no blank at either end, safe as a file name.
char Account_IsUserNameOk(const char* user_name);

// The run's session with the web service. Requests that change an account need one: the account's name, e-mail
// and stored hash are kept in memory for the run, and a password check with them opens a session when none
// is live. Forget drops the credentials and the session cookie.
void Account_SetSessionCredentials(const char* user_name, const char* email, const char* password_hash);
void Account_ForgetSession();
char Account_EnsureSession(const char* name_or_email);
// The session's id as the lobby login carries it (16 bytes); 0 (and zeros) when there is no session.
char Account_GetSessionId(EngUInt8 out[16]);
// The outside provider's access token (null clears it): while set, the account requests carry it as a bearer
// header, which the service asks the provider about before it registers, links or signs in a network id.
void Account_SetProviderToken(const char* token);
// Marks the live session as gone (the service refused it), so that the next request signs in again.
void Account_SessionRefused();

// The web service's address with the path appended, in a static buffer.
const char* Account_ServiceUrl(const char* path);
// An account-script request with account_args_str; 1 with the reply (cut to 1,023 bytes), 0 when the transfer
// failed. An empty reply is 1 with an empty text.
char Account_ScriptRequest(const char* client_name, char* reply, EngUInt32* reply_size);
// Posts a coded body with the upload client; 1 only when the service accepted it.
char Account_PostUpload(const char* client_name, const char* path, const void* body, EngUInt32 size);
