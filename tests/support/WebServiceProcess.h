// WebServiceProcess.h: the real davave-web run by a test on a free loopback port, on SQLite in a temporary folder
// or on a fresh database of the shared throwaway PostgreSQL cluster, with a client for its paths.
#pragma once

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ServerProcess.h"

class WebServiceProcess {
public:
    WebServiceProcess() = default;
    ~WebServiceProcess();
    WebServiceProcess(const WebServiceProcess&) = delete;
    WebServiceProcess& operator=(const WebServiceProcess&) = delete;

    // Starts the service with storage "sqlite" or "postgresql" and the extra configuration members, and waits
    // until it answers. With "tls_certificate" among them the client speaks HTTPS and trusts that certificate.
    // False with the reason; skipped is set when PostgreSQL cannot run on this machine. From then on a write to
    // a connection the service has closed fails instead of ending the program (SIGPIPE is ignored).
    bool Start(const std::string& storage, const nlohmann::json& extra, std::string* why, bool* skipped);
    void Stop();
    // Ends the service (as a signal ends it) and starts it again on the same store, port and settings.
    bool Restart(std::string* why);
    // Ends the service (as a signal ends it), keeping its store, port and settings for Restart.
    void Halt() { m_server.Stop(); }
    // Starts a second service on the store of a running one, on its own port and folder with the same settings
    // (but for the extra members).
    bool StartSharing(const WebServiceProcess& other, std::string* why,
                      const nlohmann::json& extra = nlohmann::json::object());
    // Runs the service's command that hands the waiting mails over; its output.
    std::string TakeOutbox();

    // Registers an own account as the game does; the reply, and the session cookie's value (32 hex digits).
    std::string Register(const std::string& name, const std::string& email, const std::string& password,
                         std::string* session);

    // Registers each name (e-mail "<n>@seed.example", where n is its place) for rated reports that name them;
    // their account numbers in ids when given.
    bool SeedAccounts(const std::vector<std::string>& names, std::vector<long long>* ids = nullptr);
    // The account a session belongs to as the lobby server learns it (CheckSession's answer); 0 when none.
    long long AccountOf(const std::string& session, const std::string& name);
    // A game report as the game sends it (the JSON coded with the report key) in the session; the reply, or
    // "<status>" when the service does not answer 200.
    std::string SubmitGameReport(const std::string& session, const nlohmann::json& report);
    // The lobby server's word that a rated game of these accounts started, sent with the key; the reply.
    std::string StartRatedGame(const std::string& key, const std::string& gid, const std::vector<long long>& accounts);

    // The settings the service runs with (its store among them).
    const nlohmann::json& Config() const { return m_config; }
    const std::string& Dir() const { return m_dir; }
    int Port() const { return m_port; }
    double ResidentMb() const { return m_server.ResidentMb(); }
    std::string BaseAddress() const { return m_scheme + "://127.0.0.1:" + std::to_string(m_port); }
    std::string Output() const { return m_server.Output(); }
    httplib::Client& Client() { return *m_client; }

private:
    // Writes the configuration and starts the service on it, then waits until it answers.
    bool Launch(std::string* why);

    nlohmann::json m_config;
    std::string m_dir;
    int m_port = 0;
    std::string m_scheme = "http";
    ServerProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// The game's password hash: the given letters around the SHA-256 digest, in URL-friendly Base64.
std::string WebPasswordHashForTest(const std::string& password, const char letters[4]);
// The game's coded form of a text in a query.
std::string WebCodedForTest(const std::string& text);

// Ends the shared PostgreSQL cluster; a test program's environment calls it at the end.
void WebServiceProcessEndCluster();
// The shared PostgreSQL cluster the services on "postgresql" use (null before the first such service starts), for
// tests that stop and start it under them.
class PgCluster;
PgCluster* WebServiceProcessCluster();
