// ChildProgram.cpp: fork and exec without a shell, output into a temporary file, bounded waits.
#include "ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// mkstemp creates the file and writes its unique name over the X's. The descriptor is closed
// because the child opens the file by name; the caller removes it.
std::string TempOutputFile() {
    char name[] = "/tmp/davave_child_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) {
        close(fd);
    }
    return name;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& output_file) {
    if (argv.empty()) {
        return -1;
    }
    // Built before the fork, as allocating in the child could hang if another thread held the
    // heap's lock. The pointers borrow argv's strings.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(output_file.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
        int null_in = open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            // Both streams share one file offset, so neither overwrites the other.
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (null_in >= 0) {
            dup2(null_in, 0);
        }
        // Its own process group, so that a kill reaches what it starts too.
        setpgid(0, 0);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
        // from the test; RunProgram then returns 127, not -1.
        _exit(127);
    }
    return pid;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The exit status once the child ended within seconds; -1 (after killing it) otherwise.
int WaitChild(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // A child ended by a signal gives 128 plus its number: SIGKILL, 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0 || std::chrono::steady_clock::now() > end) {
            // The negative number kills the whole group; the second kill reaches a child that has
            // not yet made its group.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, double seconds, std::string* output) {
    // A file, unlike a pipe, cannot fill up and block the child while WaitChild waits without
    // reading.
    const std::string file = TempOutputFile();
    pid_t pid = Spawn(argv, file);
    if (pid < 0) {
        unlink(file.c_str());
        return -1;
    }
    const int status = WaitChild(pid, seconds);
    if (output) {
        *output = ReadFile(file);
    }
    unlink(file.c_str());
    return status;
}

std::string FindProgram(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty PATH entries, as between the colons of "/usr/bin::/bin", are skipped.
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) {
            return dir + "/" + name;
        }
    }
    // Administration programs live in sbin, which a test's PATH may lack.
    for (const char* sbin : {"/usr/sbin/", "/sbin/"}) {
        if (access((std::string(sbin) + name).c_str(), X_OK) == 0) {
            return std::string(sbin) + name;
        }
    }
    return "";
}

BackgroundProgram::~BackgroundProgram() { Stop(); }

bool BackgroundProgram::Start(const std::vector<std::string>& argv) {
    Stop();
    m_output_file = TempOutputFile();
    m_pid = Spawn(argv, m_output_file);
    // True means only that the fork worked: a program that cannot be executed still gives true,
    // then ends with 127.
    return m_pid > 0;
}

void BackgroundProgram::Stop() {
    if (m_pid > 0) {
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        // Keeps a second Stop, such as the destructor's, from signalling a number the system may
        // have reused.
        m_pid = -1;
    }
    if (!m_output_file.empty()) {
        unlink(m_output_file.c_str());
    }
}

bool BackgroundProgram::Running() {
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG, 0 means the child has not ended yet.
    return waitpid(m_pid, &status, WNOHANG) == 0;
}

std::string BackgroundProgram::Output() const { return m_output_file.empty() ? "" : ReadFile(m_output_file); }
