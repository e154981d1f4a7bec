// GameProcess.h: the real davave from the bundle run as a child process under a test's temporary home.
#pragma once

#include <sys/types.h>

#include <string>

class TempHome;

// What the game logs once its main window and graphics device are ready.
extern const char kGameReadyLine[];

// One run of the game, its output to a file in the home; a child still running when the object goes is killed.
// Unless it is a first start, the game finds a returning player's display settings (a window, terms accepted,
// no start-up dialog asked for) and opens its window at once.
class GameProcess {
public:
    explicit GameProcess(const TempHome& home, bool first_start = false);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The bundle's game: <build>/Davave/davave, beside the tests' <build>/tests_bin.
    static std::string Executable();

    // Forks and runs the game without a shell; false when the fork failed.
    bool Start();
    // True once the game's log holds the line; false when the game ended first or seconds went by.
    bool WaitForLogLine(const std::string& line, int seconds);
    // True with the exit status in ExitStatus() once the game has ended; false when it still runs after seconds.
    bool WaitForExit(int seconds);
    // Kills a game that still runs and collects its status.
    void Kill();

    pid_t Pid() const { return m_pid; }
    bool Ended() const { return m_ended; }
    int ExitStatus() const { return m_status; }
    // The game's private data folder and the log in it.
    const std::string& DataFolder() const { return m_data; }
    std::string Log() const;
    // What the game wrote to its standard output and error.
    std::string Output() const;

private:
    bool Reaped();
    void WriteReturningPlayersDisplaySettings() const;

    std::string m_data;
    std::string m_output;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};
