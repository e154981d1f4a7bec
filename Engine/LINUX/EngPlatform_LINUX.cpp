// EngPlatform_LINUX.cpp: the main-thread test and the bundle's Resources folder.
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngPlatform.h"
#include "EngProgram.h"

// Recognises the main thread by its kernel thread id, which on Linux equals the process id only
// for the thread the process began with, and finds the Resources folder from the executable's own
// path, so the current directory matters only in the fallback.
char EngMainIsThisTheMainThread() {
    return (pid_t)syscall(SYS_gettid) == getpid() ? 1 : 0;
}

char EngMiscGetExecutableFolder_LINUX(char* buffer, size_t size) {
    if (!buffer || size == 0) {
        return 0;
    }
    buffer[0] = 0;
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    // readlink cuts a long path silently, so a completely filled buffer counts as failure: with
    // 480 bytes, 478 is the longest path accepted.
    if (n <= 0 || n >= (ssize_t)size - 1) {
        buffer[0] = 0;
        return 0;
    }
    buffer[n] = 0;
    char* slash = strrchr(buffer, '/');
    if (slash) {
        *slash = 0;
    }
    return 1;
}

// The bundle is the folder holding the executable, with Resources beside it.
char EngProgram::GetResourcesPath_LINUX() {
    char exe[480];
    if (!EngMiscGetExecutableFolder_LINUX(exe, sizeof(exe))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "readlink(/proc/self/exe) failed");
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get resources path - trying default ...");
        EngSafeStrcpy(m_resources_path, "./Resources", sizeof(m_resources_path));
        return 0;
    }
    snprintf(m_resources_path, sizeof(m_resources_path), "%s/Resources", exe);
    return 1;
}
