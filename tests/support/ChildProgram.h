// ChildProgram.h: another program run by a test without a shell: to its end with its output, or in the background.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs argv (argv[0] looked up on PATH) to its end with standard output and error gathered into output; the exit
// status, or -1 when it could not start or still ran after seconds (it is then killed).
int RunProgram(const std::vector<std::string>& argv, double seconds, std::string* output);

// The full path of a program on PATH or in sbin; "" when there is none.
std::string FindProgram(const std::string& name);

// A program left running until Stop or the object goes (killed then); its output goes to a file.
class BackgroundProgram {
public:
    BackgroundProgram() = default;
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Start(const std::vector<std::string>& argv);
    // Kills the program and collects it.
    void Stop();
    bool Running();
    std::string Output() const;

private:
    pid_t m_pid = -1;
    std::string m_output_file;
};
