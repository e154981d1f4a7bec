// PgCluster.h: a throwaway PostgreSQL cluster for a test run: made with initdb in a temporary folder and served
// by postgres on a loopback port, as an unprivileged user. Where this machine cannot run one, Reason() says why.
#pragma once

#include <string>

#include "ServerProcess.h"

class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Reason() const { return m_reason; }
    // A libpq connection text for a fresh database of the cluster (made on each call).
    std::string NewDatabase(const std::string& name);
    // Ends the server as its fast shutdown does (every client's connection cut), keeping the cluster; false with
    // the reason.
    bool Stop(std::string* why);
    // Serves the cluster again on its port once stopped, and waits until it takes connections.
    bool Start(std::string* why);

private:
    // Starts postgres on the cluster (made first with initdb when make is set) and waits until it answers.
    bool Serve(bool make, std::string* why);

    bool m_ok = false;
    std::string m_reason;
    std::string m_dir;
    int m_port = 0;
    bool m_null_ok = true;
    std::string m_run_as;
    ServerProcess m_server;
};
