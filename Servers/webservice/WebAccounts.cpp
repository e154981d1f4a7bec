// WebAccounts.cpp: the account script's actions, sessions, password checks and their rate limits.
#include "WebAccounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngZlib.h"

namespace {

// Base64 makes 4 characters of 3 bytes, so the 36 bytes of kHashBytes fill exactly 48 characters
// without padding.
const size_t kHashChars = 48;
const size_t kHashBytes = 36;
const size_t kMaxEmail = 99;
const size_t kMaxNetworkId = 21;
const size_t kMaxProgram = 64;
// The game waits 15 s for an answer: a password key that waited longer for its turn would answer no one.
const int kScryptWaitMs = 15000;
// An address's turns at password keys weigh little; each wrong password it sent weighs a whole turn more. Its
// turns come after those of addresses that guess less. An address never seen waits behind those known not to
// guess: a crowd of new addresses, each with its first wrong password, would otherwise go ahead of a player who
// signed in before.
const double kScryptTurnWeight = 0.1;
// SignIn charges this after a wrong password, on top of the turn itself: one wrong password weighs
// as much as ten turns at 0.1.
const double kWrongPasswordWeight = 1.0;
const bool kNewAddressesWait = true;

// Makes the form in which un_key and em_key are stored and searched, so names and addresses
// differing only in case count as one. The cast is needed because tolower is undefined for
// negative char values.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = (char)tolower((unsigned char)c);
    return out;
}

// High half first, in lower case: 0xAF gives "af". Keys and session hashes are compared as text,
// so the case must stay the same for stored rows to match.
std::string Hex(const unsigned char* data, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Turns "0aff" into the bytes 0x0A 0xFF. An odd length is refused before out is cleared; a failure
// midway leaves the bytes decoded so far in it, so out counts only on true. Empty input gives true
// and an empty result.
bool Unhex(const std::string& hex, std::string* out) {
    if (hex.size() % 2) return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        if (sscanf(hex.c_str() + i, "%2x", &v) != 1) return false;
        out->push_back((char)v);
    }
    return true;
}

// What the store keeps of a session id: its SHA-256, so that a copy of the store opens no session.
std::string SessionHash(const std::string& session) {
    // No salt goes in: the hash is the lookup key of the sessions table, so one id must give the
    // same text each time.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256((const unsigned char*)session.data(), session.size(), digest);
    return Hex(digest, sizeof(digest));
}

// The text is twice as long as the count of bytes: 16 gives 32 characters. More than 32 bytes, or
// a failing generator, gives an empty string, which NewSession and TakePasswordTry treat as a
// failure.
std::string RandomHex(size_t bytes) {
    unsigned char buf[32];
    if (bytes > sizeof(buf) || RAND_bytes(buf, (int)bytes) != 1) return "";
    return Hex(buf, bytes);
}

// The 32 digest bytes of a sent password hash (48 URL-friendly Base64 characters of 36 bytes).
bool DigestOfHash(const std::string& hash, std::string* digest) {
    if (hash.size() != kHashChars) return false;
    // A digest may hold a zero byte: decoded here without the text checks.
    EngUInt32 size = 0;
    char* data = EngZlibDecodeDataFromBase64(hash.c_str(), (EngUInt32)hash.size(), &size);
    if (!data) return false;
    // The size is checked before the copy, which reads bytes 2 to 33 of the 36 and would run past
    // a shorter result. The two bytes at either end are dropped.
    const bool ok = size == kHashBytes;
    if (ok) digest->assign(data + 2, 32);
    EngFree(data, 0, nullptr);
    return ok;
}

// A missing parameter and an empty one look the same here; Has tells them apart.
std::string Param(const WebAccounts::Query& q, const char* name) {
    auto it = q.find(name);
    return it == q.end() ? "" : it->second;
}

// A parameter sent with an empty value counts as present, so an empty "em" still selects the
// lookup by e-mail.
bool Has(const WebAccounts::Query& q, const char* name) { return q.find(name) != q.end(); }

// Checks the form only, not a list of countries: "zz" passes.
bool IsCountryCode(const std::string& cc) {
    return cc.size() == 2 && isalpha((unsigned char)cc[0]) && isalpha((unsigned char)cc[1]);
}

// UTC, so the stored text does not depend on the machine's time zone. gmtime_r fills the local
// struct, where gmtime would share one buffer between threads.
std::string NowText() {
    char text[32];
    const time_t t = time(nullptr);
    struct tm tm;
    gmtime_r(&t, &tm);
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace

// The limit is 19 bytes, not characters, so a UTF-8 name with accented letters reaches it sooner.
// Bytes above 127 pass; control characters, slashes and a blank at either end do not.
bool WebIsUserNameAcceptable(const std::string& name) {
    if (name.empty() || name.size() > 19 || name.front() == ' ' || name.back() == ' ') return false;
    if (name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
    }
    return true;
}

bool WebDecodeQueryText(const std::string& coded, std::string* out) {
    out->clear();
    if (coded.empty() || coded.size() > 1024) return false;
    EngUInt32 size = 0;
    char* data = EngZlibDecodeDataFromBase64(coded.c_str(), (EngUInt32)coded.size(), &size);
    if (!data) return false;
    // Assigned with its size, so that a zero byte inside survives and the test below can refuse
    // the text instead of it being cut short there. After a false, out may still hold the refused
    // bytes.
    out->assign(data, size);
    EngFree(data, 0, nullptr);
    return out->find('\0') == std::string::npos && !out->empty();
}

// Derives a 32-byte scrypt key and returns it as 64 hex characters. The same digest, salt and
// costs give the same key, which is what SignIn compares. An empty string means failure and must
// not be stored or compared as a key.
std::string WebPasswordKey(const std::string& digest, const std::string& salt_hex, long long n, int r, int p) {
    std::string salt;
    if (digest.size() != 32 || !Unhex(salt_hex, &salt) || n < 2 || r < 1 || p < 1) return "";
    unsigned char key[32];
    // scrypt needs about 128 * n * r bytes: n = 32768 with r = 8 takes 32 MiB. Costs that need
    // more than these 256 MiB make the call fail, and the result is empty.
    const uint64_t maxmem = 256ull * 1024 * 1024;
    if (EVP_PBE_scrypt(digest.data(), digest.size(), (const unsigned char*)salt.data(), salt.size(), (uint64_t)n,
                       (uint64_t)r, (uint64_t)p, maxmem, key, sizeof(key)) != 1) {
        return "";
    }
    return Hex(key, sizeof(key));
}

WebAccounts::WebAccounts(const WebAccountSettings& settings, WebStore* store, std::mutex* store_mutex)
    : m_settings(settings),
      m_store(store),
      m_store_mutex(store_mutex),
      m_address_requests(settings.address_attempts, settings.attempt_window_seconds),
      m_registrations(settings.register_attempts, settings.register_window_seconds),
      m_mails(settings.mail_attempts, settings.mail_window_seconds),
      m_scrypt_slots(settings.scrypt_in_flight, kScryptTurnWeight, kNewAddressesWait) {
    // System time in seconds since the epoch. A steady clock would not do for times that are
    // stored, as its starting point may change with a restart.
    m_clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
}

// Runs the costly derivation while holding one of the scrypt slots, which bounds how many run at
// once. An empty result stands for a wait that ran out, a still_wanted that said no, or a failed
// derivation; callers cannot tell these apart.
std::string WebAccounts::PasswordKey(const std::string& digest, const std::string& salt, long long n, int r, int p,
                                     const WebCaller& caller, const std::function<bool()>& still_wanted) {
    const WebWorkSlot slot(&m_scrypt_slots, caller.address, kScryptWaitMs);
    if (!slot.Held()) {
        DebugInfo("WEB> A password key waited too long for its turn.");
        return "";
    }
    // Asked only once the turn has come, since the answer may have changed during the wait. A
    // caller that passes no function, as NewPasswordKey does, goes straight on.
    if (still_wanted && !still_wanted()) return "";
    return WebPasswordKey(digest, salt, n, r, p);
}

bool WebAccounts::NewPasswordKey(const std::string& digest, const WebCaller& caller, WebPasswordRecord* out) {
    out->salt = RandomHex(16);
    // A scrypt_log_n of 15 gives n = 32768. The costs are kept in the account's row beside the
    // key, and SignIn uses those, so changing the settings affects new passwords and leaves the
    // old ones checkable.
    out->n = 1ll << m_settings.scrypt_log_n;
    out->r = m_settings.scrypt_r;
    out->p = m_settings.scrypt_p;
    out->key = out->salt.empty() ? "" : PasswordKey(digest, out->salt, out->n, out->r, out->p, caller);
    return !out->key.empty();
}

// Returns the account of a live session and renews its idle time; 0 for an unknown or expired one
// and when the store fails. It locks the store mutex, so the caller must not be holding it.
long long WebAccounts::SessionAccount(const std::string& session) {
    if (session.size() != WEB_SESSION_ID_CHARS) return 0;
    const long long now = (long long)Now();
    WebRows rows;
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    if (!m_store->Run("SELECT account_id, created, used FROM sessions WHERE id_hash = $1", {SessionHash(session)},
                      &rows, &why) ||
        rows.size() != 1) {
        return 0;
    }
    const long long account = atoll(rows[0][0].c_str()), created = atoll(rows[0][1].c_str());
    const long long used = atoll(rows[0][2].c_str());
    // Two limits apply: the time since the last use, and the age since the session was made, which
    // use does not extend. With an idle limit of 600 a session last used 600 seconds ago still
    // lives, and one of 601 is deleted.
    if (now - used > m_settings.session_idle_seconds || now - created > m_settings.session_max_seconds) {
        m_store->Run("DELETE FROM sessions WHERE id_hash = $1", {SessionHash(session)}, nullptr, &why);
        return 0;
    }
    // The idle time is kept to the second: one write a second at most per session.
    if (now != used &&
        !m_store->Run("UPDATE sessions SET used = $1 WHERE id_hash = $2", {std::to_string(now), SessionHash(session)},
                      nullptr, &why)) {
        // Not fatal: the session was found live, so the caller still gets its account, only with
        // the older time of use left in the store.
        DebugInfo("WEB> Session use not stored: %s.", why.c_str());
    }
    return account;
}

// Two lookups, each taking the lock in turn. The result is empty when the session is not live or
// its account is not found.
std::string WebAccounts::SessionUserName(const std::string& session) {
    const long long account = SessionAccount(session);
    AccountRow row;
    return account && FindAccount("id", std::to_string(account), &row) ? row.user_name : std::string();
}

// Returns the plain id and stores only its hash, so the id cannot be read back later. Empty when
// the generator or either statement fails, so no id is handed out that the store does not know.
std::string WebAccounts::NewSession(long long account) {
    const std::string id = RandomHex(WEB_SESSION_ID_CHARS / 2);
    if (id.empty()) return "";
    const long long now = (long long)Now();
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    // Expired sessions go as new ones come.
    if (!m_store->Run("DELETE FROM sessions WHERE used < $1 OR created < $2",
                      {std::to_string(now - m_settings.session_idle_seconds),
                       std::to_string(now - m_settings.session_max_seconds)},
                      nullptr, &why) ||
        !m_store->Run("INSERT INTO sessions (id_hash, account_id, created, used) VALUES ($1, $2, $3, $3)",
                      {SessionHash(id), std::to_string(account), std::to_string(now)}, nullptr, &why)) {
        DebugInfo("WEB> Session not stored: %s.", why.c_str());
        return "";
    }
    return id;
}

// Fills row when exactly one account matches. False covers both no match and a failed query, and
// leaves row as it was. The lock is taken inside and released on return, so a later statement by
// the caller may meet changed data.
bool WebAccounts::FindAccount(const std::string& by, const std::string& value, AccountRow* row) {
    // by is one of the store's own column names, never outside input.
    const std::string sql =
        "SELECT id, user_name, email, pw_hash, pw_salt, pw_n, pw_r, pw_p, network_id, country, picture_ext,"
        " verified, name_changed FROM accounts WHERE " +
        by + " = $1";
    WebRows rows;
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    // Names and addresses are lowered to match the stored key columns: "ANN" finds the account
    // "Ann" by "ann". An id goes in unchanged.
    if (!m_store->Run(sql.c_str(), {by == "id" ? value : Lower(value)}, &rows, &why)) {
        DebugInfo("WEB> Account lookup failed: %s.", why.c_str());
        return false;
    }
    // 13 is the number of columns in the SELECT above, and the indexes below follow their order,
    // so the three must be changed together.
    if (rows.size() != 1 || rows[0].size() != 13) return false;
    const std::vector<std::string>& r = rows[0];
    row->id = atoll(r[0].c_str());
    row->user_name = r[1];
    row->email = r[2];
    row->pw_hash = r[3];
    row->pw_salt = r[4];
    row->pw_n = atoll(r[5].c_str());
    row->pw_r = atoi(r[6].c_str());
    row->pw_p = atoi(r[7].c_str());
    row->network_id = r[8];
    row->country = r[9];
    row->picture_ext = r[10];
    row->verified = atoi(r[11].c_str());
    row->name_changed = atoi(r[12].c_str());
    return true;
}

// Only puts the mail in the outbox table, marked as not sent. The next id is read and used under
// one lock, so another thread here cannot take the same number in between.
bool WebAccounts::QueueMail(const std::string& address, const std::string& subject, const std::string& body) {
    std::string why;
    WebRows rows;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    if (!m_store->Run("SELECT COALESCE(MAX(id), 0) + 1 FROM mail_outbox", {}, &rows, &why) || rows.empty()) {
        return false;
    }
    return m_store->Run("INSERT INTO mail_outbox (id, address, subject, body, sent) VALUES ($1, $2, $3, $4, 0)",
                        {rows[0][0], address, subject, body}, nullptr, &why);
}

// Picks the action from "ac" once the request has passed the address limits. new_session is
// cleared first and filled only by Register and SignIn, so it is empty after the other actions and
// after a refusal.
std::string WebAccounts::Action(const Query& q, const WebCaller& caller, std::string* new_session) {
    new_session->clear();
    const std::string ac = Param(q, "ac");
    const bool registration = ac == "1";
    // The general limit is asked first, and a refusal there ends the test, so it does not use up
    // one of the address's registrations. Only "ac" of exactly "1" counts as one.
    if (!m_address_requests.Allow(caller.address, Now()) ||
        (registration && !m_registrations.Allow(caller.address, Now()))) {
        // The value comes from outside and may be of any length, so only its first two characters
        // are logged.
        DebugInfo("WEB> Account action %s from %s refused: too many attempts.", ac.substr(0, 2).c_str(),
                  caller.address.c_str());
        return "X NODB";
    }
    if (ac == "0") return Free(q);
    if (ac == "1") return Register(q, caller, new_session);
    if (ac == "2") return SignIn(q, caller, new_session);
    if (ac == "3") return ResendActivation(q);
    if (ac == "5") return Details(q, caller);
    if (ac == "6") return Status(q);
    if (ac == "7") return AddProgram(q, caller);
    if (ac == "8") return Rename(q, caller);
    return "X BDAC";
}

// The e-mail wins when both "em" and "un" are sent. False covers a text that does not decode as
// well as an unknown account.
bool WebAccounts::FindNamed(const Query& q, AccountRow* row) {
    std::string value;
    const bool by_email = Has(q, "em");
    return WebDecodeQueryText(Param(q, by_email ? "em" : "un"), &value) &&
           FindAccount(by_email ? "em_key" : "un_key", value, row);
}

std::string WebAccounts::Free(const Query& q) {
    std::string value;
    // Decoded here only to answer a malformed parameter with X BDPA; FindNamed decodes it again
    // and could not tell it from a free name.
    if (!WebDecodeQueryText(Param(q, Has(q, "em") ? "em" : "un"), &value)) return "X BDPA";
    AccountRow row;
    return FindNamed(q, &row) ? "N" : "Y";
}

// Checks run from cheap to costly: the form of the input, the provider's word, whether the name
// and address are taken, and last the scrypt key. new_session can be empty on a Y reply, when the
// account was stored but its session was not.
std::string WebAccounts::Register(const Query& q, const WebCaller& caller, std::string* new_session) {
    std::string name, email, network_id;
    const std::string cc = Param(q, "cc"), ph = Param(q, "ph");
    const bool own = Has(q, "ph");
    if (!WebDecodeQueryText(Param(q, "un"), &name) || !WebIsUserNameAcceptable(name)) return "X bad_uname";
    if (!WebDecodeQueryText(Param(q, "em"), &email) || email.size() > kMaxEmail ||
        !EngMiscIsEmailAddressValid(email.c_str(), 100)) {
        return "X bad_email";
    }
    // Exactly one of "ph" and "fb" must be sent: the comparison is true when both are there and
    // when neither is.
    if (own == Has(q, "fb") || !IsCountryCode(cc)) return "X BDPA";
    std::string digest;
    if (own && !DigestOfHash(ph, &digest)) return "X BDPA";
    if (!own && (!WebDecodeQueryText(Param(q, "fb"), &network_id) || network_id.size() > kMaxNetworkId)) {
        return "X BDPA";
    }
    // An outside account registers only with the provider's word for its id and e-mail.
    std::string provider_email;
    if (!own && (!WebProviderVerify(m_settings.providers, network_id, caller.bearer, &provider_email) ||
                 !WebSameEmail(provider_email, email))) {
        DebugInfo("WEB> Registration with a network id refused: not proven.");
        return "X AUTH";
    }
    AccountRow existing;
    // The address is asked first, so the reply is X email when both it and the name are taken.
    if (FindAccount("em_key", email, &existing)) return "X email";
    if (FindAccount("un_key", name, &existing)) return "X uname";
    // An outside account has no password: its row keeps the costs alone.
    WebPasswordRecord password;
    password.n = 1ll << m_settings.scrypt_log_n;
    password.r = m_settings.scrypt_r;
    password.p = m_settings.scrypt_p;
    if (own && !NewPasswordKey(digest, caller, &password)) return "X NODB";
    const std::string token = RandomHex(16);
    std::string why;
    long long id = 0;
    {
        // The lock covers both reading the next id and inserting it. The key was derived before,
        // so the slow scrypt work does not keep others from the store.
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        WebRows rows;
        if (!m_store->Run("SELECT COALESCE(MAX(id), 0) + 1 FROM accounts", {}, &rows, &why) || rows.empty()) {
            DebugInfo("WEB> Registration failed: %s.", why.c_str());
            return "X NODB";
        }
        id = atoll(rows[0][0].c_str());

        if (!m_store->Run("INSERT INTO accounts (id, user_name, un_key, email, em_key, pw_hash, pw_salt, pw_n, pw_r,"
                          " pw_p, network_id, country, picture_ext, verified, name_changed, activation, created)"
                          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, '', 0, 0, $13, $14)",
                          {rows[0][0], name, Lower(name), email, Lower(email), password.key, password.salt,
                           std::to_string(password.n), std::to_string(password.r), std::to_string(password.p),
                           network_id, cc, token, NowText()},
                          nullptr, &why)) {
            // Two registrations of one name at once: the unique keys refuse the second.
            DebugInfo("WEB> Registration not stored: %s.", why.c_str());
            return "X uname";
        }
    }
    // The block above ends first because QueueMail and NewSession both lock the store mutex
    // themselves.
    QueueMail(email, "Activate your account",
              "Welcome " + name + ".\nOpen this address to activate your account:\n" + m_settings.public_address +
                  "/cgi-bin/network/Activate.cgi?t=" + token + "\n");
    *new_session = NewSession(id);
    DebugInfo("WEB> Account %lld registered.", id);
    return "Y";
}

// A cheap look before the costly part of a sign-in. It reads the counts and takes no try;
// TakePasswordTry decides again once the turn has come.
bool WebAccounts::SignInLocked(long long account, const WebCaller& caller) {
    // Wrong passwords lock an account from the address they came from, so that its owner elsewhere still signs
    // in; and from everywhere once many addresses together have guessed at it. A locked sign-in is answered as
    // every limit is, whatever its password: the refusal tells nothing of it.
    WebPasswordTries tries;
    std::string why;
    {
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        if (!m_store->CountPasswordTries(account, caller.address, Now() - m_settings.attempt_window_seconds, &tries,
                                         &why)) {
            // When the counts cannot be read, the account is treated as locked, so a failing store
            // does not lift the limits.
            DebugInfo("WEB> Wrong passwords of account %lld not counted: %s.", account, why.c_str());
            return true;
        }
    }
    // Both counts must be below their limits. With account_attempts at 5, four wrong tries from an
    // address let the next one through and five do not.
    if (tries.from_address < m_settings.account_attempts && tries.from_all < m_settings.account_wide_attempts) {
        return false;
    }
    LogLocked(account, caller, tries);
    return true;
}

void WebAccounts::LogLocked(long long account, const WebCaller& caller, const WebPasswordTries& tries) {
    // If both limits are reached, the line reads as a lock of the address alone; the suffix
    // appears only while the address is still under its own limit.
    const bool address_locked = tries.from_address >= m_settings.account_attempts;
    DebugInfo("WEB> Sign-in to account %lld from %s refused unchecked: too many attempts%s.", account,
              caller.address.c_str(), address_locked ? "" : " from all addresses");
}

// Has the store count a try before the password is checked. try_id is filled only when a try was
// taken, which is how SignIn knows whether there is one to give back.
bool WebAccounts::TakePasswordTry(long long account, const WebCaller& caller, std::string* try_id) {
    try_id->clear();
    WebPasswordTry t;
    t.account = account;
    t.address = caller.address;
    t.id = RandomHex(16);
    t.now = Now();
    t.since = t.now - m_settings.attempt_window_seconds;
    t.per_address = m_settings.account_attempts;
    t.per_account = m_settings.account_wide_attempts;
    WebPasswordTries before;
    bool taken = false;
    std::string why;
    {
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        // Without a random id the store is not asked, as ForgetPasswordTry could not name this try
        // afterwards.
        if (t.id.empty() || !m_store->TakePasswordTry(t, &before, &taken, &why)) {
            DebugInfo("WEB> A try at account %lld's password not counted: %s.", account, why.c_str());
            return false;
        }
    }
    if (!taken) {
        LogLocked(account, caller, before);
        return false;
    }
    *try_id = t.id;
    return true;
}

// The slow step runs last: hash form, account, lock and empty password are settled before a scrypt
// slot is asked for. The same digest is then derived with the row's salt and costs and compared
// with the stored key.
std::string WebAccounts::SignIn(const Query& q, const WebCaller& caller, std::string* new_session) {
    std::string digest;
    if (!DigestOfHash(Param(q, "ph"), &digest)) {
        DebugInfo("WEB> Sign-in from %s refused: a password hash of the wrong form.", caller.address.c_str());
        return "X PWBD";
    }
    AccountRow row;
    if (!FindNamed(q, &row)) {
        // The name sent is not logged: a person may have typed a password into it.
        DebugInfo("WEB> Sign-in from %s refused: no such account.", caller.address.c_str());
        return "X UNUN";
    }
    if (SignInLocked(row.id, caller)) return "X NODB";
    // An account registered through a provider has no key to compare with, so this answer comes
    // without a session.
    if (row.pw_hash.empty()) return "Y NP";
    // The try is taken once its turn has come, and counted before the check: the guesses that waited meanwhile,
    // here or on another service, may have locked the account, and two checks at once cannot both take the last
    // try left.
    std::string try_id;
    const std::string key = PasswordKey(digest, row.pw_salt, row.pw_n, row.pw_r, row.pw_p, caller,
                                        [&] { return TakePasswordTry(row.id, caller, &try_id); });
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // show how much of a key matched. It needs equal lengths, hence the size test before it.
    const bool right = !key.empty() && key.size() == row.pw_hash.size() &&
                       CRYPTO_memcmp(key.data(), row.pw_hash.data(), key.size()) == 0;
    // A right password, or one never checked, is no wrong guess.
    if (!try_id.empty() && (right || key.empty())) {
        std::string why;
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        if (!m_store->ForgetPasswordTry(try_id, &why)) DebugInfo("WEB> A password try not forgotten: %s.", why.c_str());
    }
    // Covers a wait that ran out, a lock found only at the turn, and a failed derivation. None of
    // them says whether the password was right, so X PWBD would be wrong here.
    if (key.empty()) return "X NODB";
    if (!right) {
        // Apart from the account's lock, this puts the address behind others at later turns,
        // whichever account it tries next.
        m_scrypt_slots.Charge(caller.address, kWrongPasswordWeight);
        DebugInfo("WEB> Sign-in to account %lld from %s refused: wrong password.", row.id, caller.address.c_str());
        return "X PWBD";
    }
    *new_session = NewSession(row.id);
    return row.verified ? "Y 1" : "Y 0";
}

std::string WebAccounts::ResendActivation(const Query& q) {
    std::string name;
    AccountRow row;
    if (!WebDecodeQueryText(Param(q, "un"), &name) || !FindAccount("un_key", name, &row)) return "X UNUN";
    // Answered before the mail limit is asked, so an account already activated uses up none of its
    // mails.
    if (row.verified) return "Y";
    // Counted by account, not by caller, so requests from many addresses together cannot fill one
    // mailbox.
    if (!m_mails.Allow(std::to_string(row.id), Now())) {
        DebugInfo("WEB> Activation mail for account %lld refused: too many.", row.id);
        return "X NODB";
    }
    std::string why;
    WebRows rows;
    {
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        // The token stored at registration is sent again rather than a new one made, so the links
        // in earlier mails keep working.
        if (!m_store->Run("SELECT activation FROM accounts WHERE id = $1", {std::to_string(row.id)}, &rows, &why) ||
            rows.empty()) {
            return "X NODB";
        }
    }
    if (!QueueMail(row.email, "Activate your account",
                   "Open this address to activate your account:\n" + m_settings.public_address +
                       "/cgi-bin/network/Activate.cgi?t=" + rows[0][0] + "\n")) {
        return "X NODB";
    }
    return "Y";
}

std::string WebAccounts::Details(const Query& q, const WebCaller& caller) {
    AccountRow row;
    if (!FindNamed(q, &row)) return "X UNUN";
    // The address and the name behind an address are the account's own business: only its session reads them.
    const bool own = SessionAccount(caller.session) == row.id;
    if (!own && Has(q, "em")) return "X AUTH";
    // ordered_json keeps the fields in this order, where the plain type would sort them by name. A
    // caller without the account's session gets "em" as an empty string, not left out.
    nlohmann::ordered_json j = {{"un", row.user_name}, {"em", own ? row.email : std::string()},
                                {"cc", row.country}, {"ave", row.picture_ext}};
    return "Y " + j.dump();
}

// Needs no session: it tells only whether the account is activated.
std::string WebAccounts::Status(const Query& q) {
    AccountRow row;
    if (!FindNamed(q, &row)) return "X UNUN";
    return row.verified ? "Y 1" : "Y 0";
}

std::string WebAccounts::AddProgram(const Query& q, const WebCaller& caller) {
    std::string email;
    const std::string program = Param(q, "pr");
    AccountRow row;
    if (program.empty() || program.size() > kMaxProgram || !EngMiscIsStringAlphaNumeric(program.c_str(), 0, 0, 0, 0)) {
        return "X BDPA";
    }
    if (!WebDecodeQueryText(Param(q, "em"), &email) || !FindAccount("em_key", email, &row)) return "X UNUN";
    if (SessionAccount(caller.session) != row.id) return "X AUTH";
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    // Adding a program twice leaves the one row and is still answered Y, so a client may repeat
    // the request.
    if (!m_store->Run("INSERT INTO account_programs (account_id, program) VALUES ($1, $2)"
                      " ON CONFLICT (account_id, program) DO NOTHING",
                      {std::to_string(row.id), program}, nullptr, &why)) {
        return "X NODB";
    }
    return "Y";
}

std::string WebAccounts::Rename(const Query& q, const WebCaller& caller) {
    std::string name, new_name;
    AccountRow row, taken;
    if (!WebDecodeQueryText(Param(q, "un"), &name) || !FindAccount("un_key", name, &row)) return "X UNUN";
    if (SessionAccount(caller.session) != row.id) return "X AUTH";
    // An account can be renamed once. The UPDATE below sets the mark together with the new name,
    // so neither is stored without the other.
    if (row.name_changed) return "X UNCB";
    if (!WebDecodeQueryText(Param(q, "nun"), &new_name) || !WebIsUserNameAcceptable(new_name)) return "X bad_uname";
    // Finding the account itself is allowed, so an owner can change just the case: "ann" and "Ann"
    // share one key.
    if (FindAccount("un_key", new_name, &taken) && taken.id != row.id) return "X NUNE";
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    if (!m_store->Run("UPDATE accounts SET user_name = $1, un_key = $2, name_changed = 1 WHERE id = $3",
                      {new_name, Lower(new_name), std::to_string(row.id)}, nullptr, &why)) {
        // Another request may take the name after the lookup above; the unique key then refuses
        // the UPDATE, hence the same reply as for a taken name.
        return "X NUNE";
    }
    return "Y";
}

// A live session is not enough: it must belong to the named account. account stays 0 on every N.
std::string WebAccounts::CheckSession(const std::string& session, const std::string& coded_name, long long* account) {
    std::string name;
    AccountRow row;
    *account = 0;
    if (!WebDecodeQueryText(coded_name, &name) || !FindAccount("un_key", name, &row)) return "N";
    if (SessionAccount(session) != row.id) return "N";
    *account = row.id;
    return "Y";
}

// A name of a form no account can have is turned away without asking the store. 0 means there is
// no such account.
long long WebAccounts::NamedAccount(const std::string& user_name) {
    AccountRow row;
    return WebIsUserNameAcceptable(user_name) && FindAccount("un_key", user_name, &row) ? row.id : 0;
}

std::string WebAccounts::Activate(const std::string& token) {
    // RandomHex(16) makes tokens of 32 characters, so any other length, the empty one included, is
    // refused without a query.
    if (token.size() != 32) return "N";
    WebRows rows;
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    // The token stays in the row, so opening the same link again finds the account and answers Y
    // once more.
    if (!m_store->Run("SELECT id FROM accounts WHERE activation = $1", {token}, &rows, &why) || rows.size() != 1 ||
        !m_store->Run("UPDATE accounts SET verified = 1 WHERE id = $1", {rows[0][0]}, nullptr, &why)) {
        return "N";
    }
    return "Y";
}
