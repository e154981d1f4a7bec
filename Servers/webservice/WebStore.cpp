// WebStore.cpp: the schema steps and the one game submission that both back-ends share.
#include "WebStore.h"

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
};
const int web_schema_version = (int)(sizeof(web_schema_steps) / sizeof(web_schema_steps[0]));

bool WebStore::SubmitGame(const WebGameReport& report, std::vector<int>* ratings, std::string* why) {
    ratings->clear();
    if (!Begin()) {
        *why = "could not begin";
        return false;
    }
    bool ok = AddGameReport(report, why);
    if (ok && WebIsRatedGameType(report.game_type)) {
        std::vector<int> old;
        for (const WebReportEntry& e : report.entries) {
            int r = WEB_START_RATING;
            ok = ok && GetRating(e.name, report.game_type, &r, why);
            old.push_back(r);
        }
        if (ok) *ratings = WebEloUpdate(old, report.entries);
        for (size_t i = 0; ok && i < ratings->size(); i++) {
            ok = PutRating(report.entries[i].name, report.game_type, (*ratings)[i], why);
            // One game adds at most one win or loss, so won + lost never passes the games played.
            const std::vector<WebReportEntry>& e = report.entries;
            const bool won = e.size() > 1 && e[i].score == e.front().score;
            const bool lost = e.size() > 1 && !won && e[i].score == e.back().score;
            ok = ok && Run("UPDATE ratings SET won = won + $1, lost = lost + $2 WHERE name = $3 AND game_type = $4",
                           {won ? "1" : "0", lost ? "1" : "0", e[i].name, std::to_string(report.game_type)}, nullptr,
                           why);
        }
    }
    if (ok && Commit()) return true;
    Rollback();
    ratings->clear();
    if (why->empty()) *why = "could not commit";
    return false;
}
