// NetbotProcess.h: one netbot child process for tests, with its own HOME, its arguments, its JSON event log and
// its standard error kept in its own folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "TempHome.h"

// One netbot child with its own HOME; killed if it outlives the test.
class Netbot {
public:
    // launcher, when given, runs the program (such as "ip netns exec NS"); it must exec it in its own place.
    Netbot(const std::string& dir, int seat, std::vector<std::string> args,
           const std::vector<std::string>& launcher = {})
        : m_dir(dir + "/seat" + std::to_string(seat)) {
        mkdir(m_dir.c_str(), 0700);
        m_log = m_dir + "/log.json";
        args.insert(args.begin(), "./netbot");
        args.insert(args.begin(), launcher.begin(), launcher.end());
        args.push_back("--seat");
        args.push_back(std::to_string(seat));
        args.push_back("--log");
        args.push_back(m_log);
        // The child only opens, duplicates and executes: the test process has other threads, and an allocation
        // after the fork could wait forever for a lock one of them held.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env_strings = {"HOME=" + m_dir, "XDG_DATA_HOME=" + m_dir + "/data"};
        for (char** e = environ; *e; e++) {
            if (strncmp(*e, "HOME=", 5) != 0 && strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env_strings.push_back(*e);
        }
        std::vector<char*> env;
        for (auto& e : env_strings) env.push_back(&e[0]);
        env.push_back(nullptr);
        const std::string err_path = m_dir + "/stderr.txt";
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
            // Nothing of the test's own (a game's port among its sockets) stays open in the netbot.
            close_range(3, ~0U, 0);
            execve(argv[0], argv.data(), env.data());
            _exit(127);
        }
    }
    ~Netbot() {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // The exit status (128 + the signal that ended it), or -1 when still running after seconds.
    int Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    // Ends a seat's linger at once (netbot's --linger lasts until then).
    void Release() {
        if (m_pid > 0 && !m_done) kill(m_pid, SIGUSR1);
    }
    // Has the seat's person quit the game in play now (SIGUSR2).
    void Quit() {
        if (m_pid > 0 && !m_done) kill(m_pid, SIGUSR2);
    }
    // Lets a bot whose table stands still at a moment (--hold-at without --quit-at) play on (SIGUSR2 too).
    void Go() { Quit(); }
    // Stops or continues the process (SIGSTOP / SIGCONT): a machine that stops answering.
    void Pause(bool stop) {
        if (m_pid > 0 && !m_done) kill(m_pid, stop ? SIGSTOP : SIGCONT);
    }
    // True once the bot's standard error holds text; false when the bot ended first or after seconds (a hang).
    bool WaitToSay(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Said().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || Wait(0) != -1) return Said().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // True once a hosting bot listens on its game port, so that a player's first knock is answered at once (enet
    // repeats an unanswered connect ever more rarely); false when it ended first or after seconds (a hang).
    bool WaitToListen(const std::string& port, double seconds = 40.0) {
        return WaitToSay("netbot: listening on port " + port, seconds);
    }
    // Everything the bot wrote to its standard error.
    std::string Said() const { return ReadWholeFile(m_dir + "/stderr.txt"); }
    // The end of what the bot logged, for a failure's message.
    std::string Tail() const {
        const std::string all = Said();
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }
    nlohmann::json Log() const {
        std::ifstream in(m_log);
        nlohmann::json j;
        if (in) in >> j;
        return j;
    }
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        const nlohmann::json log = Log();
        if (!log.contains("events")) return out;
        for (const auto& e : log["events"]) {
            if (e["event"] == kind) out.push_back(e["value"]);
        }
        return out;
    }

private:
    std::string m_dir;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_done = false;
};

