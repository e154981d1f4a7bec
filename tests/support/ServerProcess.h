// ServerProcess.h: one of our own server programs run as a child process by a test, its output in a file; a
// child still running when the object goes is asked to stop, then killed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs the program with its arguments (no shell) in output_path's folder; its standard output and error go to
    // output_path.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& output_path);
    // SIGTERM, then SIGKILL when it has not ended within seconds; the exit status, or -1.
    int Stop(double seconds = 5.0);
    bool Running();
    // Waits up to seconds for the child to end by itself (and stops it if it has not): its exit status, or -1 when
    // it was stopped or ended by a signal.
    int Wait(double seconds);
    // Waits (bounded by seconds) until the child holds the UDP port on address, so that a client's first packet
    // is not sent to nothing; false when it ended or the time ran out.
    bool WaitForUdpPort(const std::string& address, int port, double seconds = 20);
    std::string Output() const;
    pid_t Pid() const { return m_pid; }
    // The child's resident memory in MB (0 when it is not running).
    double ResidentMb() const;

private:
    // Waits up to seconds for the child's end, and forgets it once it has ended.
    bool Reap(double seconds, int* status);
    pid_t m_pid = -1;
    std::string m_output;
};

// Where the build puts the servers: <build>/servers, beside <build>/tests_bin.
std::string ServerProgramPath(const char* name);
