// PgCluster.cpp: the throwaway PostgreSQL cluster. postgres refuses to run as root: as root the cluster runs as
// "nobody"; where /dev/null is not a device (some sandboxes), a private mount namespace gets a real one first.
#include "PgCluster.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "FreePorts.h"
#include "TempHome.h"

namespace {

const char* const kBin = "/usr/lib/postgresql/15/bin";

}  // namespace

PgCluster::PgCluster() {
    if (access((std::string(kBin) + "/initdb").c_str(), X_OK) != 0) {
        m_reason = "PostgreSQL 15 is not installed (scripts/install-deps)";
        return;
    }
    struct stat null_dev;
    m_null_ok = stat("/dev/null", &null_dev) == 0 && S_ISCHR(null_dev.st_mode);
    const bool root = geteuid() == 0;
    if (!m_null_ok && !root) {
        m_reason = "/dev/null is not a device here and a private mount namespace needs root";
        return;
    }
    m_dir = MakeTempDir("pgcluster");
    m_port = TestFreePorts();
    if (root) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(m_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_reason = "cannot hand the cluster's folder to nobody";
            return;
        }
        // setpriv changes user and then runs the program itself, so that stopping it stops postgres.
        m_run_as = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
                   " --clear-groups -- ";
    }
    m_ok = Serve(true, &m_reason);
}

bool PgCluster::Serve(bool make, std::string* why) {
    // The commands are fixed texts with our own folder and port: no outside input reaches the shell. Without a
    // /dev/null device one is made once and mounted in each server's own namespace.
    std::string script;
    if (!m_null_ok && make) script += "mknod " + m_dir + "/null c 1 3 && chmod 666 " + m_dir + "/null && ";
    if (!m_null_ok) script += "mount --bind " + m_dir + "/null /dev/null && ";
    if (make) script += m_run_as + kBin + "/initdb -D " + m_dir + "/db -A trust -U postgres > " + m_dir + "/initdb.log 2>&1 && ";
    script += "exec " + m_run_as + kBin + "/postgres -D " + m_dir + "/db -p " + std::to_string(m_port) + " -k " +
              m_dir + " -c listen_addresses=127.0.0.1 -c fsync=off";
    std::vector<std::string> args;
    std::string shell = "/bin/sh";
    if (!m_null_ok) {
        shell = "/usr/bin/unshare";
        args = {"--mount", "--", "/bin/sh", "-c", script};
    } else {
        args = {"-c", script};
    }
    if (!m_server.Start(shell, args, m_dir + "/server.log")) {
        *why = "cannot start the cluster";
        return false;
    }
    const std::string conninfo = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=postgres dbname=postgres";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(conninfo.c_str()) != PQPING_OK) {
        if (!m_server.Running() || std::chrono::steady_clock::now() > end) {
            *why = "the cluster did not start: " + ReadWholeFile(m_dir + "/initdb.log").substr(0, 400) +
                   m_server.Output().substr(0, 400);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool PgCluster::Stop(std::string* why) {
    if (!m_server.Running()) {
        *why = "the cluster is not running";
        return false;
    }
    // SIGINT is postgres's fast shutdown; SIGTERM would wait for every client to leave.
    kill(m_server.Pid(), SIGINT);
    if (m_server.Wait(60) < 0) {
        *why = "the cluster did not stop: " + m_server.Output().substr(0, 400);
        return false;
    }
    return true;
}

bool PgCluster::Start(std::string* why) { return Serve(false, why); }

PgCluster::~PgCluster() {
    m_server.Stop(10.0);
    if (!m_dir.empty()) RemoveTree(m_dir);
}

std::string PgCluster::NewDatabase(const std::string& name) {
    const std::string admin = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=postgres dbname=postgres";
    PGconn* c = PQconnectdb(admin.c_str());
    // The name is the test's own identifier.
    PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + name).c_str()));
    PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
    PQfinish(c);
    return "host=127.0.0.1 port=" + std::to_string(m_port) + " user=postgres dbname=" + name;
}
