// WebStorePostgres.cpp: the PostgreSQL back-end of the web service's store, over libpq with bound parameters; a
// connection the server ends (a restart) is made again before the next statement.
#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "EngDebug.h"
#include "WebStore.h"

namespace {

typedef std::chrono::steady_clock Clock;

// The first statement to find the connection gone waits this long for the server to take connections again (a
// restart takes a second or so); while it stays away, a statement tries once more at most every kRetryGapMs and
// fails at once between the tries, so that requests answer with the failure instead of queueing behind waits.
const int kReconnectWaitMs = 1500;
const int kReconnectPauseMs = 100;
const int kRetryGapMs = 250;
// A connection attempt's own bound (libpq waits without one); the operator's connection text may set another.
const char kConnectSeconds[] = "2";

// Whether a failed statement's state is the store's failure (its connection, resources, state, or a transaction
// it broke off) rather than a refusal of the data: classes 08, 40, 53, 57, 58 and XX.
bool StoreFailureState(const char* state) {
    if (!state || strlen(state) < 2) return true;
    static const char* const classes[] = {"08", "40", "53", "57", "58", "XX"};
    for (const char* c : classes) {
        if (strncmp(state, c, 2) == 0) return true;
    }
    return false;
}

class Result {
public:
    explicit Result(PGresult* r) : m_r(r) {}
    ~Result() { PQclear(m_r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return m_r; }
    bool Ok() const {
        const ExecStatusType s = PQresultStatus(m_r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }

private:
    PGresult* m_r;
};

class PostgresStore : public WebStore {
public:
    ~PostgresStore() override {
        if (m_db) PQfinish(m_db);
    }

    bool Open(const std::string& conninfo, std::string* why) override {
        m_conninfo = conninfo;
        if (!Connect(why)) return false;
        if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", why)) return false;
        // One service migrates at a time.
        if (!Exec("BEGIN; LOCK TABLE schema_version IN EXCLUSIVE MODE", why)) return false;
        Result r(PQexec(m_db, "SELECT version FROM schema_version"));
        int version = 0;
        if (r.Ok() && PQntuples(r.get()) > 0) {
            version = atoi(PQgetvalue(r.get(), 0, 0));
        } else if (!Exec("INSERT INTO schema_version VALUES (0)", why)) {
            Exec("ROLLBACK", nullptr);
            return false;
        }
        for (int v = version; v < web_schema_version; v++) {
            const std::string next = std::to_string(v + 1);
            const char* params[1] = {next.c_str()};
            if (!Exec(web_schema_steps[v], why) || !Params("UPDATE schema_version SET version = $1", 1, params, why)) {
                Exec("ROLLBACK", nullptr);
                return false;
            }
        }
        return Exec("COMMIT", why);
    }

    bool AddChatReport(const std::string& text, std::string* why) override {
        const char* params[1] = {text.c_str()};
        return Params("INSERT INTO chat_reports (received, report) VALUES (now()::text, $1)", 1, params, why);
    }

    bool Run(const char* sql, const std::vector<std::string>& params, WebRows* rows, std::string* why) override {
        if (rows) rows->clear();
        if (!Ready(why)) return false;
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        Result r(PQexecParams(m_db, sql, (int)values.size(), nullptr, values.data(), nullptr, nullptr, 0));
        if (!r.Ok()) {
            *why = PQerrorMessage(m_db);
            Failed(r.get());
            return false;
        }
        for (int i = 0; rows && i < PQntuples(r.get()); i++) {
            std::vector<std::string> row;
            for (int c = 0; c < PQnfields(r.get()); c++) {
                row.push_back(std::string(PQgetvalue(r.get(), i, c), (size_t)PQgetlength(r.get(), i, c)));
            }
            rows->push_back(row);
        }
        return true;
    }

protected:
    bool Begin() override {
        m_in_transaction = Exec("BEGIN", nullptr);
        return m_in_transaction;
    }
    bool Commit() override {
        const bool ok = Exec("COMMIT", nullptr);
        m_in_transaction = false;
        return ok;
    }
    void Rollback() override {
        if (PQstatus(m_db) == CONNECTION_OK) Exec("ROLLBACK", nullptr);
        m_in_transaction = false;
    }
    const char* RowLock() const override { return " FOR UPDATE"; }

    bool AddGameReport(const WebGameReport& r, std::string* why) override {
        nlohmann::json a = nlohmann::json::array();
        for (const WebReportEntry& e : r.entries) a.push_back({{"u", e.name}, {"s", e.score}, {"c", e.completion}});
        const std::string version = std::to_string(r.version), type = std::to_string(r.game_type), entries = a.dump();
        const char* params[6] = {version.c_str(), r.program.c_str(), r.room.c_str(), type.c_str(), r.rules.c_str(),
                                 entries.c_str()};
        return Params("INSERT INTO game_reports (received, version, program, room, game_type, rules, entries)"
                      " VALUES (now()::text, $1, $2, $3, $4, $5, $6)",
                      6, params, why);
    }

private:
    bool Connect(std::string* why) {
        if (m_db) PQfinish(m_db);
        // The bound comes before the connection text, whose own connect_timeout, when given, wins.
        const char* const keys[] = {"connect_timeout", "dbname", nullptr};
        const char* const values[] = {kConnectSeconds, m_conninfo.c_str(), nullptr};
        m_db = PQconnectdbParams(keys, values, 1);
        if (m_db && PQstatus(m_db) == CONNECTION_OK) return true;
        if (why) *why = m_db ? PQerrorMessage(m_db) : "cannot connect";
        return false;
    }

    // Whether the connection can take a statement. A server that ended it while it was idle (a restart) has said
    // so on its socket, which is read first: the statement then goes on a new connection. A statement already
    // sent is never sent again: a connection lost under it fails it, and the next one reconnects.
    bool Ready(std::string* why) {
        // The server's last words and its end may come as two reads.
        for (int reads = 0; reads < 4 && PQstatus(m_db) == CONNECTION_OK; reads++) {
            pollfd p = {PQsocket(m_db), POLLIN, 0};
            if (poll(&p, 1, 0) <= 0 || !PQconsumeInput(m_db)) break;
        }
        if (PQstatus(m_db) == CONNECTION_OK) return true;
        std::string reason = "the store's connection was lost in a transaction";
        if (!m_in_transaction && Reconnect(&reason)) return true;
        if (why) *why = reason;
        WebStoreOutageMark();
        return false;
    }

    // Makes the connection again, waiting for the server the first time it is found gone; false with the reason.
    bool Reconnect(std::string* why) {
        const Clock::time_point now = Clock::now();
        if (m_away && now < m_next_try) {
            *why = "the store cannot be reached";
            return false;
        }
        if (m_away && !Connect(why)) {
            m_next_try = now + std::chrono::milliseconds(kRetryGapMs);
            return false;
        }
        if (!m_away) {
            DebugInfo("WEB> The store's connection was lost; it is made again.");
            const Clock::time_point end = now + std::chrono::milliseconds(kReconnectWaitMs);
            while (!Connect(why)) {
                if (Clock::now() + std::chrono::milliseconds(kReconnectPauseMs) > end) {
                    m_away = true;
                    m_next_try = Clock::now() + std::chrono::milliseconds(kRetryGapMs);
                    DebugInfo("WEB> The store cannot be reached: requests are answered as its failure until it can.");
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(kReconnectPauseMs));
            }
        }
        m_away = false;
        DebugInfo("WEB> The store's connection is made again.");
        return true;
    }

    // A failed statement's cause: the store's failure marks the request's outage.
    void Failed(const PGresult* r) {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (PQstatus(m_db) != CONNECTION_OK || StoreFailureState(state)) WebStoreOutageMark();
    }

    bool Exec(const char* sql, std::string* why) {
        if (!Ready(why)) return false;
        Result r(PQexec(m_db, sql));
        if (r.Ok()) return true;
        if (why) *why = PQerrorMessage(m_db);
        Failed(r.get());
        return false;
    }

    bool Params(const char* sql, int n, const char* const* params, std::string* why) {
        if (!Ready(why)) return false;
        Result r(PQexecParams(m_db, sql, n, nullptr, params, nullptr, nullptr, 0));
        if (r.Ok()) return true;
        if (why) *why = PQerrorMessage(m_db);
        Failed(r.get());
        return false;
    }

    std::string m_conninfo;
    PGconn* m_db = nullptr;
    bool m_in_transaction = false;
    // The store stays away: statements fail until a try, one every kRetryGapMs, connects.
    bool m_away = false;
    Clock::time_point m_next_try;
};

}  // namespace

std::unique_ptr<WebStore> WebStoreMakePostgres() { return std::unique_ptr<WebStore>(new PostgresStore()); }
