// WebStore.h: the web service's storage behind one interface: reports, chat reports and ratings, kept in SQLite
// (one file, the default) or PostgreSQL (for deployments that outgrow one machine). Every statement binds its
// values; the schema is made and migrated by the store when it opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WebReports.h"

typedef std::vector<std::vector<std::string>> WebRows;
struct WebRatedResult;

// The tries at an account's password within a window: from one address, and from all.
struct WebPasswordTries {
    int from_address = 0;
    int from_all = 0;
};
// A try at an account's password from an address, to be taken at now (seconds since 1970) under the id, unless
// the account has had per_address tries from the address or per_account from all addresses after since.
struct WebPasswordTry {
    long long account = 0;
    std::string address, id;
    double now = 0, since = 0;
    int per_address = 0, per_account = 0;
};

class WebStore {
public:
    virtual ~WebStore() {}
    // Opens the store and brings its schema to the current version.
    virtual bool Open(const std::string& target, std::string* why) = 0;
    // One game: the report is kept and, for rated game types, the accounts' ratings (one account per entry, in
    // the report's order) move together; the new ratings come back in that order (empty for games that are not
    // rated). A non-empty claim is the started rated game the report closes: it is taken once, in the same
    // transaction, and the report is refused when another took it first; what it did is kept with the game, with
    // the account that reported it.
    bool SubmitGame(const WebGameReport& report, const std::vector<long long>& accounts, const std::string& claim,
                    long long reporter, std::vector<int>* ratings, std::string* why);
    // Takes back what the report a rated game took did to the ratings, once: false when the game is not one
    // that a report took (or was voided already).
    bool VoidRatedGame(const std::string& gid, const WebRatedResult& result, std::string* why);
    virtual bool AddChatReport(const std::string& text, std::string* why) = 0;
    // Wrong passwords are kept in the store, so that the services on it count them together. A try is taken
    // before the password is checked, counted with the account's row held, so that checks at once never pass the
    // last try left together; it is forgotten when the password was right. taken is false, and before says why,
    // when the account has had its tries.
    bool CountPasswordTries(long long account, const std::string& address, double since, WebPasswordTries* out,
                            std::string* why);
    bool TakePasswordTry(const WebPasswordTry& t, WebPasswordTries* before, bool* taken, std::string* why);
    bool ForgetPasswordTry(const std::string& id, std::string* why);
    // The rating of an account in a game type; the starting rating when it has none.
    bool GetRating(long long account, int game_type, int* rating, std::string* why);
    // One statement with text parameters $1..$n (bound, never spliced); each result row as texts, NULL as "".
    virtual bool Run(const char* sql, const std::vector<std::string>& params, WebRows* rows, std::string* why) = 0;

protected:
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool AddGameReport(const WebGameReport& report, std::string* why) = 0;
    // What ends a SELECT to lock its rows until the transaction ends ("" where the transaction holds the whole
    // store already).
    virtual const char* RowLock() const = 0;
};

// Whether a statement on this thread failed, since the last clear, because the store could not do it: its server
// could not be reached (a connection lost and not made again within its wait), or it was busy or failing; a store
// that refuses the data (a key taken) is no outage. A request whose handler met one answers with the store's
// failure, never with what the missing rows would mean (an unknown account, a refusal). The back-ends mark it.
void WebStoreOutageClear();
void WebStoreOutageMark();
bool WebStoreOutage();

// Seconds since 1970 as a statement's parameter, to the millisecond.
std::string WebTimeText(double seconds);

// The schema's statements by version; each store runs the ones above its recorded version.
extern const char* const web_schema_steps[];
extern const int web_schema_version;

std::unique_ptr<WebStore> WebStoreMakeSqlite();
std::unique_ptr<WebStore> WebStoreMakePostgres();
