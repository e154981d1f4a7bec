// WebAccounts.h: the web service's accounts: the account script's actions, sessions, password checks with their
// rate limits, the details and picture uploads, the picture files, the rating and game-list queries, quitter
// reports and the activation mail's outbox.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "WebLimits.h"
#include "WebProviders.h"
#include "WebStore.h"

struct WebAccountSettings {
    std::string details_key = "DVX_DETLS_31";
    std::string picture_key = "DVX_PICT_31";
    std::string ratings_key = "DVX_RATINGS_031";
    std::string games_key = "DVX_GAMELS_31";
    std::string quitter_key = "DVX_QUITRP_31";
    std::string avatars_dir = "avatars";
    // The address the activation mail's link starts with: where players reach this service (by default what it
    // serves as it stands, plain HTTP on its port here).
    std::string public_address = "http://127.0.0.1:8418";
    int scrypt_log_n = 15;
    int scrypt_r = 8;
    int scrypt_p = 1;
    int session_idle_seconds = 3600;
    int session_max_seconds = 86400;
    // Wrong passwords per account from one address, per account from all addresses together, and requests of the
    // account script per address, within the window (a sliding one, as every limit here).
    int account_attempts = 10;
    int account_wide_attempts = 50;
    int address_attempts = 120;
    int attempt_window_seconds = 300;
    // Registrations per address, and activation mails per account, within their windows.
    int register_attempts = 10;
    int register_window_seconds = 3600;
    int mail_attempts = 3;
    int mail_window_seconds = 3600;
    // Password keys (scrypt, costly in memory and time) computed at once; requests wait for their turn, which
    // goes fairly among the callers' addresses.
    int scrypt_in_flight = 2;
    int max_avatar_bytes = 1048576;
    // The outside sign-in providers that prove a network id.
    WebProviderSettings providers;
};

// Who sent a request: the peer's address and the session cookie's value (empty without one).
struct WebCaller {
    std::string address;
    std::string session;
    // An outside provider's access token sent as "Authorization: Bearer"; empty without one. Never logged.
    std::string bearer;
};

enum { WEB_SESSION_ID_CHARS = 32 };

// A stored password: scrypt of a digest under the salt (hex) and costs, as 64 hex digits.
struct WebPasswordRecord {
    std::string salt, key;
    long long n = 0;
    int r = 0, p = 0;
};

class WebAccounts {
public:
    typedef std::map<std::string, std::string> Query;
    // Seconds since 1970: sessions are shared with other service processes.
    typedef std::function<double()> Clock;

    // The store is shared with the rest of the service, under its mutex.
    WebAccounts(const WebAccountSettings& settings, WebStore* store, std::mutex* store_mutex);

    // The account script. new_session receives a session id to hand out as the cookie, or stays empty.
    std::string Action(const Query& query, const WebCaller& caller, std::string* new_session);
    // The uploads and the report answer "Y <bytes taken>" when accepted, "X <code>" when refused.
    // A network id is linked only when the caller's provider token proves it and the provider's e-mail is the
    // account's; that link opens a session (new_session).
    std::string UploadDetails(const std::string& body, const WebCaller& caller, std::string* new_session);
    std::string UploadAvatar(const std::string& body, const WebCaller& caller);
    std::string ReportPlayer(const std::string& body, const WebCaller& caller);
    // A data query: "Y " and the coded table, or "X " and a code. ratings: GetRatings, else GetGames.
    std::string DataQuery(bool ratings, const std::string& body);
    // The picture file "<user name>.<extension>"; false when there is none.
    bool AvatarFile(const std::string& file_name, std::string* bytes, std::string* content_type);
    // The activation link's answer.
    std::string Activate(const std::string& token);
    // "Y" when the session (32 hex digits) is live and the coded user name's, with its account; else "N". The
    // lobby asks it.
    std::string CheckSession(const std::string& session, const std::string& coded_name, long long* account);
    // The account of a user name, or 0.
    long long NamedAccount(const std::string& user_name);
    // The account a live session belongs to, or 0; refreshes its idle time. Sessions live in the store.
    long long SessionAccount(const std::string& session);
    // The user name of a live session's account, or empty.
    std::string SessionUserName(const std::string& session);
    // A new password key of a 32-byte digest under a new salt with the accounts' costs, in a slot of the bounded
    // work taken in the caller's turn; false when no slot came free in time.
    bool NewPasswordKey(const std::string& digest, const WebCaller& caller, WebPasswordRecord* out);
    // Ends the waits for password keys: the service is stopping. Safe in a signal handler.
    void Stopping() { m_scrypt_slots.Close(); }

private:
    struct AccountRow {
        long long id = 0;
        std::string user_name, email, pw_hash, pw_salt, network_id, country, picture_ext;
        long long pw_n = 0;
        int pw_r = 0, pw_p = 0, verified = 0, name_changed = 0;
    };

    double Now() const { return m_clock(); }
    // The password key of a sent digest under the row's salt and costs, in a slot taken in the caller's turn;
    // empty when no slot came free in time, or when still_wanted (asked once the turn has come) says no.
    std::string PasswordKey(const std::string& digest, const std::string& salt, long long n, int r, int p,
                            const WebCaller& caller, const std::function<bool()>& still_wanted = nullptr);
    bool FindAccount(const std::string& by, const std::string& value, AccountRow* row);
    // The account the query's "em" (when present) or "un" names.
    bool FindNamed(const Query& q, AccountRow* row);
    std::string NewSession(long long account);
    bool QueueMail(const std::string& address, const std::string& subject, const std::string& body);

    std::string Free(const Query& q);
    std::string Register(const Query& q, const WebCaller& caller, std::string* new_session);
    std::string SignIn(const Query& q, const WebCaller& caller, std::string* new_session);
    // Whether wrong passwords have locked the account for the caller (logged when they have); a store that
    // cannot tell locks it too, and answers with its failure.
    bool SignInLocked(long long account, const WebCaller& caller);
    // Takes a try at the account's password for the caller before its check (WebStore::TakePasswordTry); false,
    // logged, when the account is locked for the caller or the store failed. The try's id in try_id.
    bool TakePasswordTry(long long account, const WebCaller& caller, std::string* try_id);
    // Logs a sign-in refused for the wrong passwords counted before it.
    void LogLocked(long long account, const WebCaller& caller, const WebPasswordTries& tries);
    std::string ResendActivation(const Query& q);
    std::string Details(const Query& q, const WebCaller& caller);
    std::string Status(const Query& q);
    std::string AddProgram(const Query& q, const WebCaller& caller);
    std::string Rename(const Query& q, const WebCaller& caller);

    WebAccountSettings m_settings;
    WebStore* m_store;
    std::mutex* m_store_mutex;
    WebSlidingLimit m_address_requests;
    WebSlidingLimit m_registrations;  // per address
    WebSlidingLimit m_mails;          // per account
    WebWorkSlots m_scrypt_slots;
    Clock m_clock;
};

// Checks shared by the actions and the tests.
// A user name as accounts may carry it: 1 to 19 bytes, no control byte, no "/" or "\", no blank at either end.
bool WebIsUserNameAcceptable(const std::string& name);
// The coded form's reverse (URL-friendly Base64); false when it does not decode or holds a NUL.
bool WebDecodeQueryText(const std::string& coded, std::string* out);
// Whether the bytes start as a picture of the kind the extension (lower case) names.
bool WebPictureMagicMatches(const std::string& ext, const std::string& data);
// scrypt of the 32-byte digest under the salt and costs, as 64 hex digits; empty on failure.
std::string WebPasswordKey(const std::string& digest, const std::string& salt_hex, long long n, int r, int p);
