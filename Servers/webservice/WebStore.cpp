// WebStore.cpp: the schema steps and the one game submission that both back-ends share.
#include "WebStore.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "WebRatedGames.h"

// Written in the SQL common to SQLite and PostgreSQL.
const char* const web_schema_steps[] = {
    "CREATE TABLE game_reports (id BIGINT, received TEXT NOT NULL, version DOUBLE PRECISION, program TEXT,"
    " room TEXT, game_type INTEGER NOT NULL, rules TEXT, entries TEXT NOT NULL);"
    "CREATE TABLE chat_reports (received TEXT NOT NULL, report TEXT NOT NULL);"
    "CREATE TABLE ratings (name TEXT NOT NULL, game_type INTEGER NOT NULL, rating INTEGER NOT NULL,"
    " games INTEGER NOT NULL, PRIMARY KEY (name, game_type));",
    // Accounts: names and addresses are unique without regard to case (the keys are lower case); the password
    // is scrypt of the client's digest under the row's salt and costs.
    "CREATE TABLE accounts (id BIGINT PRIMARY KEY, user_name TEXT NOT NULL, un_key TEXT NOT NULL UNIQUE,"
    " email TEXT NOT NULL, em_key TEXT NOT NULL UNIQUE, pw_hash TEXT NOT NULL, pw_salt TEXT NOT NULL,"
    " pw_n BIGINT NOT NULL, pw_r INTEGER NOT NULL, pw_p INTEGER NOT NULL, network_id TEXT NOT NULL,"
    " country TEXT NOT NULL, picture_ext TEXT NOT NULL, verified INTEGER NOT NULL, name_changed INTEGER NOT NULL,"
    " activation TEXT NOT NULL, created TEXT NOT NULL);"
    "CREATE TABLE account_programs (account_id BIGINT NOT NULL, program TEXT NOT NULL,"
    " PRIMARY KEY (account_id, program));"
    "CREATE TABLE mail_outbox (id BIGINT PRIMARY KEY, address TEXT NOT NULL, subject TEXT NOT NULL,"
    " body TEXT NOT NULL, sent INTEGER NOT NULL);"
    "CREATE TABLE quitter_reports (received TEXT NOT NULL, program TEXT NOT NULL, reporter TEXT NOT NULL,"
    " quitter TEXT NOT NULL);",
    // Published decks: the account whose session sent it; the files lie in the decks folder under the number.
    "CREATE TABLE published_decks (id BIGINT PRIMARY KEY, account_id BIGINT NOT NULL, deck_name TEXT NOT NULL,"
    " publisher TEXT NOT NULL, country TEXT NOT NULL, coded_name TEXT NOT NULL, player_id INTEGER NOT NULL,"
    " platform TEXT NOT NULL, received TEXT NOT NULL);",
    // The rankings count each rated game as won (best placed), lost (worst placed) or placed between.
    "ALTER TABLE ratings ADD COLUMN won INTEGER NOT NULL DEFAULT 0; ALTER TABLE ratings ADD COLUMN lost INTEGER NOT NULL DEFAULT 0;",
    // Tournaments: names unique per program without regard to case; the access password only as a digest.
    "CREATE TABLE tournaments (id BIGINT PRIMARY KEY, program TEXT NOT NULL, name TEXT NOT NULL,"
    " name_key TEXT NOT NULL, type INTEGER NOT NULL, access INTEGER NOT NULL, pw_salt TEXT NOT NULL,"
    " pw_hash TEXT NOT NULL, description1 TEXT NOT NULL, description2 TEXT NOT NULL, settings TEXT NOT NULL,"
    " players INTEGER NOT NULL, games INTEGER NOT NULL, created TEXT NOT NULL, UNIQUE (program, name_key));",
    // Ratings belong to accounts, not to name texts: the rows of names that are accounts carry over. A rated game
    // the lobby server started (its accounts as a comma list, started in seconds since 1970) takes one report.
    "CREATE TABLE account_ratings (account_id BIGINT NOT NULL, game_type INTEGER NOT NULL, rating INTEGER NOT NULL,"
    " games INTEGER NOT NULL, won INTEGER NOT NULL, lost INTEGER NOT NULL, PRIMARY KEY (account_id, game_type));"
    "INSERT INTO account_ratings (account_id, game_type, rating, games, won, lost)"
    " SELECT a.id, r.game_type, r.rating, r.games, r.won, r.lost FROM ratings r"
    " JOIN accounts a ON a.user_name = r.name;"
    "CREATE TABLE rated_games (gid TEXT PRIMARY KEY, accounts TEXT NOT NULL, started BIGINT NOT NULL,"
    " reported INTEGER NOT NULL);",
    // Sessions outlive a restart and are shared by every service on the store; only a digest of each id is kept.
    // Times in seconds since 1970.
    "CREATE TABLE sessions (id_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL, created BIGINT NOT NULL, used BIGINT"
    " NOT NULL);"
    "CREATE INDEX sessions_used ON sessions (used);",
    // A tournament's password as the accounts' (costs 0: a row kept before, one SHA-256 of salt and password), and
    // the account that created it.
    "ALTER TABLE tournaments ADD COLUMN pw_n BIGINT NOT NULL DEFAULT 0;"
    "ALTER TABLE tournaments ADD COLUMN pw_r INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE tournaments ADD COLUMN pw_p INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE tournaments ADD COLUMN account_id BIGINT NOT NULL DEFAULT 0;",
    // A started game's report: who sent it and what it did (WebRatedResultText); reported 2 is a game whose
    // reports disagreed, voided.
    ("ALTER TABLE rated_games ADD COLUMN reporter BIGINT NOT NULL DEFAULT 0;"
     "ALTER TABLE rated_games ADD COLUMN result TEXT NOT NULL DEFAULT '';"),
    // Tries at accounts' passwords, each taken before its check and kept when the password was wrong, so that
    // every service on the store counts them together (times in seconds since 1970).
    "CREATE TABLE password_tries (id TEXT PRIMARY KEY, account_id BIGINT NOT NULL, address TEXT NOT NULL,"
    " at DOUBLE PRECISION NOT NULL);"
    "CREATE INDEX password_tries_account ON password_tries (account_id, at);"
    "CREATE INDEX password_tries_at ON password_tries (at);",
};
const int web_schema_version = (int)(sizeof(web_schema_steps) / sizeof(web_schema_steps[0]));

namespace {

// Each request is served whole on one thread.
thread_local bool t_outage = false;

}  // namespace

void WebStoreOutageClear() { t_outage = false; }
void WebStoreOutageMark() { t_outage = true; }
bool WebStoreOutage() { return t_outage; }

bool WebStore::GetRating(long long account, int game_type, int* rating, std::string* why) {
    WebRows rows;
    *rating = WEB_START_RATING;
    if (!Run("SELECT rating FROM account_ratings WHERE account_id = $1 AND game_type = $2",
             {std::to_string(account), std::to_string(game_type)}, &rows, why)) {
        return false;
    }
    if (!rows.empty()) *rating = atoi(rows[0][0].c_str());
    return true;
}

bool WebStore::SubmitGame(const WebGameReport& report, const std::vector<long long>& accounts, const std::string& claim,
                          long long reporter, std::vector<int>* ratings, std::string* why) {
    ratings->clear();
    const bool rated = WebIsRatedGameType(report.game_type);
    if (rated && accounts.size() != report.entries.size()) {
        *why = "the entries are not all accounts";
        return false;
    }
    if (!Begin()) {
        *why = "could not begin";
        return false;
    }
    bool ok = true;
    if (!claim.empty()) {
        // Two service processes may hold the same report: only one update finds the game still open.
        WebRows taken;
        ok = Run("UPDATE rated_games SET reported = 1 WHERE gid = $1 AND reported = 0 RETURNING gid", {claim}, &taken,
                 why);
        if (ok && taken.size() != 1) {
            *why = "the game was reported already";
            ok = false;
        }
    }
    ok = ok && AddGameReport(report, why);
    if (ok && rated) {
        // Another service on the store may move the same ratings at the same moment: each row is made if it is
        // missing and locked before it is read, in the order of the accounts' numbers, so that the second update
        // starts from the first one's result and two updates never wait on each other.
        std::vector<long long> order = accounts;
        std::sort(order.begin(), order.end());
        const std::string type = std::to_string(report.game_type);
        for (size_t i = 0; ok && i < order.size(); i++) {
            ok = Run("INSERT INTO account_ratings (account_id, game_type, rating, games, won, lost)"
                     " VALUES ($1, $2, $3, 0, 0, 0) ON CONFLICT (account_id, game_type) DO NOTHING",
                     {std::to_string(order[i]), type, std::to_string(WEB_START_RATING)}, nullptr, why);
        }
        std::map<long long, int> held;
        for (size_t i = 0; ok && i < order.size(); i++) {
            WebRows rows;
            ok = Run((std::string("SELECT rating FROM account_ratings WHERE account_id = $1 AND game_type = $2") +
                      RowLock())
                         .c_str(),
                     {std::to_string(order[i]), type}, &rows, why) &&
                 rows.size() == 1;
            if (ok) held[order[i]] = atoi(rows[0][0].c_str());
        }
        std::vector<int> old;
        for (long long a : accounts) old.push_back(held[a]);
        if (ok) *ratings = WebEloUpdate(old, report.entries);
        const std::vector<WebReportEntry>& e = report.entries;
        WebRatedResult taken;
        taken.game_type = report.game_type;
        for (size_t i = 0; ok && i < ratings->size(); i++) {
            // One game adds at most one win or loss, so won + lost never passes the games played.
            const bool won = e.size() > 1 && e[i].score == e.front().score;
            const bool lost = e.size() > 1 && !won && e[i].score == e.back().score;
            ok = Run("UPDATE account_ratings SET rating = $3, games = games + 1, won = won + $4, lost = lost + $5"
                     " WHERE account_id = $1 AND game_type = $2",
                     {std::to_string(accounts[i]), type, std::to_string((*ratings)[i]), won ? "1" : "0",
                      lost ? "1" : "0"},
                     nullptr, why);
            taken.entries.push_back({accounts[i], e[i].score, (*ratings)[i] - old[i], won, lost});
        }
        if (ok && !claim.empty()) {
            ok = Run("UPDATE rated_games SET reporter = $2, result = $3 WHERE gid = $1",
                     {claim, std::to_string(reporter), WebRatedResultText(taken)}, nullptr, why);
        }
    }
    if (ok && Commit()) return true;
    Rollback();
    ratings->clear();
    if (why->empty()) *why = "could not commit";
    return false;
}

bool WebStore::CountPasswordTries(long long account, const std::string& address, double since, WebPasswordTries* out,
                                  std::string* why) {
    WebRows rows;
    if (!Run("SELECT COUNT(*), COALESCE(SUM(CASE WHEN address = $2 THEN 1 ELSE 0 END), 0) FROM password_tries"
             " WHERE account_id = $1 AND at > $3",
             {std::to_string(account), address, WebTimeText(since)}, &rows, why) ||
        rows.size() != 1 || rows[0].size() != 2) {
        if (why->empty()) *why = "no count";
        return false;
    }
    out->from_all = atoi(rows[0][0].c_str());
    out->from_address = atoi(rows[0][1].c_str());
    return true;
}

bool WebStore::TakePasswordTry(const WebPasswordTry& t, WebPasswordTries* before, bool* taken, std::string* why) {
    *taken = false;
    // Tries that left the window go first, in a statement of their own: no transaction waits on another's sweep.
    if (!Run("DELETE FROM password_tries WHERE at <= $1", {WebTimeText(t.since)}, nullptr, why)) return false;
    if (!Begin()) {
        if (why->empty()) *why = "could not begin";
        return false;
    }
    // The account's row is held until the try is counted: two checks at once, on any of the store's services,
    // count one after the other, and the second sees the first's try.
    WebRows rows;
    bool ok = Run((std::string("SELECT id FROM accounts WHERE id = $1") + RowLock()).c_str(),
                  {std::to_string(t.account)}, &rows, why) &&
              CountPasswordTries(t.account, t.address, t.since, before, why);
    if (ok && before->from_address < t.per_address && before->from_all < t.per_account) {
        ok = Run("INSERT INTO password_tries (id, account_id, address, at) VALUES ($1, $2, $3, $4)",
                 {t.id, std::to_string(t.account), t.address, WebTimeText(t.now)}, nullptr, why);
        *taken = ok;
    }
    if (ok && Commit()) return true;
    Rollback();
    *taken = false;
    if (why->empty()) *why = "could not commit";
    return false;
}

bool WebStore::ForgetPasswordTry(const std::string& id, std::string* why) {
    return Run("DELETE FROM password_tries WHERE id = $1", {id}, nullptr, why);
}

std::string WebTimeText(double seconds) {
    char text[32];
    snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}
