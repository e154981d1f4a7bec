// GameProcess.cpp: starting, watching and ending the real game as a child process.
#include "GameProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "TempHome.h"

const char kGameReadyLine[] = "Main window and graphics device are ready.";

namespace {

const auto kPoll = std::chrono::milliseconds(20);

}  // namespace

GameProcess::GameProcess(const TempHome& home)
    : m_data(home.DataHome() + "/Plondervik/Plondervik Dezodi Vive"), m_output(home.Path() + "/game-output.txt") {}

GameProcess::~GameProcess() {
    Kill();
}

std::string GameProcess::Executable() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return std::string();
    self[n] = 0;
    std::string dir = self;
    return dir.substr(0, dir.rfind('/')) + "/../Davave/davave";
}

bool GameProcess::Start() {
    std::string game = Executable();
    m_pid = fork();
    if (m_pid == 0) {
        int fd = open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        _exit(127);
    }
    return m_pid > 0;
}

bool GameProcess::Reaped() {
    if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
}

bool GameProcess::WaitForLogLine(const std::string& line, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (Log().find(line) != std::string::npos) return true;
        if (Reaped()) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool GameProcess::WaitForExit(int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (Reaped()) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

void GameProcess::Kill() {
    if (m_pid <= 0 || Reaped()) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_ended = true;
}

std::string GameProcess::Log() const {
    return ReadWholeFile(m_data + "/LogFile.txt");
}

std::string GameProcess::Output() const {
    return ReadWholeFile(m_output);
}
