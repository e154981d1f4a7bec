// EngLaunch_LINUX.cpp: opening files and web pages in the user's default application, without a shell.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "EngDebug.h"
#include "EngLaunch.h"
#include "EngMain.h"

namespace {

EngMiscLaunchHook launch_hook = nullptr;

}  // namespace

void EngMiscSetLaunchHook(EngMiscLaunchHook hook) {
    launch_hook = hook;
}

namespace {

// Starts argv[0] with its arguments, detached: forked twice so that it is not our child and needs no reaping. It
// gets none of the program's open files and sockets: a browser that outlives the program must not keep its game
// port or its log open.
char Detach(const char* signature, char* const argv[]) {
    pid_t child = fork();
    if (child < 0) {
        DebugErrorAlt(signature, "fork() failed");
        return 0;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            close_range(3, ~0U, 0);
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        DebugErrorAlt(signature, "Could not start %s", argv[0]);
        return 0;
    }
    return 1;
}

}  // namespace

char EngMiscOpenWithSystem(const char* path_or_url) {
    if (!path_or_url || !path_or_url[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Nothing to open");
        return 0;
    }
    const char* program = "xdg-open";
    if (launch_hook) {
        return launch_hook(program, path_or_url);
    }
    char* argv[] = {(char*)program, (char*)path_or_url, nullptr};
    return Detach(__PRETTY_FUNCTION__, argv);
}

char EngMiscOpenWithApplication(const char* application, const char* path) {
    if (!application || !application[0] || !path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Nothing to open");
        return 0;
    }
    const size_t n = strlen(application);
    if (n > 8 && strcmp(application + n - 8, ".desktop") == 0) {
        char* argv[] = {(char*)"gio", (char*)"launch", (char*)application, (char*)path, nullptr};
        return Detach(__PRETTY_FUNCTION__, argv);
    }
    if (launch_hook) {
        return launch_hook(application, path);
    }
    char* argv[] = {(char*)application, (char*)path, nullptr};
    return Detach(__PRETTY_FUNCTION__, argv);
}
