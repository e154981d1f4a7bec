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

private:
    bool m_ok = false;
    std::string m_reason;
    std::string m_dir;
    int m_port = 0;
    ServerProcess m_server;
};
