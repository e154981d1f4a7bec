// EngLaunch_LINUX.cpp: opening files and web pages in the user's default application, without a shell.
#include <sys/wait.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMain.h"

namespace {

EngMiscLaunchHook launch_hook = nullptr;

}  // namespace

void EngMiscSetLaunchHook(EngMiscLaunchHook hook) {
    launch_hook = hook;
}

char EngMiscOpenWithSystem(const char* path_or_url) {
    if (!path_or_url || !path_or_url[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Nothing to open");
        return 0;
    }
    const char* program = "xdg-open";
    if (launch_hook) {
        return launch_hook(program, path_or_url);
    }
    // Fork twice so the opener is not our child and needs no reaping.
    pid_t child = fork();
    if (child < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "fork() failed");
        return 0;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char* argv[] = {(char*)program, (char*)path_or_url, nullptr};
            execvp(program, argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not start %s", program);
        return 0;
    }
    return 1;
}
