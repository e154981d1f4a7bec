// WebStoreSqlite.cpp: the SQLite back-end of the web service's store: one database file.
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "WebStore.h"

namespace {

// UTC in a fixed width, so that the texts sort in order of time: second 0 gives
// 1970-01-01T00:00:00Z.
std::string Now() {
    char text[32];
    const time_t t = time(nullptr);
    struct tm tm;
    gmtime_r(&t, &tm);
    strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Whether a failure is the store's own (a busy or locked database, a disk that fails or is full, a file that cannot
// be opened or read) rather than a refusal of the data or a statement's error.
bool StoreFailureCode(int code) {
    // An extended result code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266,
    // and 266 & 0xff is 10, SQLITE_IOERR. A constraint failure (19) falls to the default.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

std::string EntriesJson(const WebGameReport& r) {
    nlohmann::json a = nlohmann::json::array();
    for (const WebReportEntry& e : r.entries) a.push_back({{"u", e.name}, {"s", e.score}, {"c", e.completion}});
    return a.dump();
}

class SqliteStore : public WebStore {
public:
    ~SqliteStore() override {
        if (m_db) sqlite3_close(m_db);
    }

    bool Open(const std::string& path, std::string* why) override {
        // The path itself may not be a symbolic link. A failed open usually still yields a handle,
        // which gives the message and is closed by the destructor.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            *why = m_db ? sqlite3_errmsg(m_db) : "cannot open";
            return false;
        }
        // Set before the first statement, so that the schema steps too wait up to five seconds for
        // another connection's lock before they fail as busy.
        sqlite3_busy_timeout(m_db, 5000);
        if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", why)) return false;
        int version = 0;
        Stmt s(m_db, "SELECT version FROM schema_version");
        if (s.st && sqlite3_step(s.st) == SQLITE_ROW) {
            version = sqlite3_column_int(s.st, 0);
        } else if (!Exec("INSERT INTO schema_version VALUES (0)", why)) {
            return false;
        }
        // Step v leads from version v to v + 1 and commits together with its number, so an
        // interrupted migration resumes at the first step not recorded. With 8 recorded, steps [8]
        // and [9] run and 10 is stored. Steps already released must therefore keep their place in
        // the array.
        for (int v = version; v < web_schema_version; v++) {
            if (!Exec("BEGIN", why) || !Exec(web_schema_steps[v], why)) return false;
            Stmt up(m_db, "UPDATE schema_version SET version = ?");
            sqlite3_bind_int(up.st, 1, v + 1);
            if (sqlite3_step(up.st) != SQLITE_DONE || !Exec("COMMIT", why)) return false;
        }
        return true;
    }

    bool AddChatReport(const std::string& text, std::string* why) override {
        Stmt s(m_db, "INSERT INTO chat_reports (received, report) VALUES (?, ?)");
        const std::string now = Now();
        sqlite3_bind_text(s.st, 1, now.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s.st, 2, text.c_str(), (int)text.size(), SQLITE_TRANSIENT);
        return Done(s, why);
    }

    bool Run(const char* sql, const std::vector<std::string>& params, WebRows* rows, std::string* why) override {
        if (rows) rows->clear();
        Stmt s(m_db, sql);
        if (!s.st) {
            *why = sqlite3_errmsg(m_db);
            Failed(sqlite3_errcode(m_db));
            return false;
        }
        for (size_t i = 0; i < params.size(); i++) {
            // SQLite takes $1 as a name and numbers parameters by first appearance: in
            // CountPasswordTries $2 comes first and has index 1. Hence the lookup by name; 0 means
            // that the statement does not use the parameter.
            const int at = sqlite3_bind_parameter_index(s.st, ("$" + std::to_string(i + 1)).c_str());
            if (at > 0) sqlite3_bind_text(s.st, at, params[i].data(), (int)params[i].size(), SQLITE_TRANSIENT);
        }
        int r;
        // Stepped to the end even when the caller wants no rows, since only SQLITE_DONE tells that
        // the statement succeeded. After a failure midway, rows may hold part of the result.
        while ((r = sqlite3_step(s.st)) == SQLITE_ROW) {
            if (!rows) continue;
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s.st); c++) {
                const unsigned char* t = sqlite3_column_text(s.st, c);
                // The byte count is read after the text, because the conversion to text settles
                // it.
                row.push_back(t ? std::string((const char*)t, (size_t)sqlite3_column_bytes(s.st, c)) : "");
            }
            rows->push_back(row);
        }
        if (r == SQLITE_DONE) return true;
        *why = sqlite3_errmsg(m_db);
        Failed(r);
        return false;
    }

protected:
    // With a plain BEGIN, two password checks could both count the tries before either one wrote;
    // here the second waits at its start.
    bool Begin() override { return Exec("BEGIN IMMEDIATE", nullptr); }
    bool Commit() override { return Exec("COMMIT", nullptr); }
    // SQLite may have ended the transaction itself after some errors; the ROLLBACK then fails with
    // a plain error, which marks no outage.
    void Rollback() override { Exec("ROLLBACK", nullptr); }
    // BEGIN IMMEDIATE takes the database's write lock for the whole transaction.
    const char* RowLock() const override { return ""; }

    bool AddGameReport(const WebGameReport& r, std::string* why) override {
        Stmt s(m_db,
               "INSERT INTO game_reports (received, version, program, room, game_type, rules, entries)"
               " VALUES (?, ?, ?, ?, ?, ?, ?)");
        const std::string now = Now(), entries = EntriesJson(r);
        sqlite3_bind_text(s.st, 1, now.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s.st, 2, r.version);
        sqlite3_bind_text(s.st, 3, r.program.c_str(), (int)r.program.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s.st, 4, r.room.c_str(), (int)r.room.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(s.st, 5, r.game_type);
        sqlite3_bind_text(s.st, 6, r.rules.c_str(), (int)r.rules.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s.st, 7, entries.c_str(), (int)entries.size(), SQLITE_TRANSIENT);
        return Done(s, why);
    }

private:
    // Owns one prepared statement; st stays null when preparing fails. Pass it by reference, as a
    // copy would finalize the statement twice.
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
        ~Stmt() { sqlite3_finalize(st); }
    };

    bool Done(Stmt& s, std::string* why) {
        // Without a statement there is nothing to step, so the connection's error from preparing
        // it is used.
        const int r = s.st ? sqlite3_step(s.st) : sqlite3_errcode(m_db);
        if (r == SQLITE_DONE) return true;
        if (why) *why = sqlite3_errmsg(m_db);
        Failed(r);
        return false;
    }

    // Runs every statement in the text, as the schema steps need; Run prepares only the first. The
    // message belongs to SQLite, so it is copied before it is freed.
    bool Exec(const char* sql, std::string* why) {
        char* err = nullptr;
        const int r = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
        if (r == SQLITE_OK) return true;
        if (why) *why = err ? err : "sqlite error";
        sqlite3_free(err);
        Failed(r);
        return false;
    }

    void Failed(int code) {
        if (StoreFailureCode(code)) WebStoreOutageMark();
    }

    sqlite3* m_db = nullptr;
};

}  // namespace

// The store comes back unopened: Open must succeed before any other call.
std::unique_ptr<WebStore> WebStoreMakeSqlite() { return std::unique_ptr<WebStore>(new SqliteStore()); }
