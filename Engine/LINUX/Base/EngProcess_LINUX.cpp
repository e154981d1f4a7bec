// EngProcess_LINUX.cpp: the main-thread test, the resident memory from /proc, the executable's folder and the exit.
#include "EngProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "EngDebug.h"

// Answers questions about the running process through the kernel and /proc, and ends it. On Linux
// the main thread's id equals the process id, which is the test used here and by the exit
// function.
char EngMainIsThisTheMainThread() {
    return (pid_t)syscall(SYS_gettid) == getpid() ? 1 : 0;
}

void EngMainCallExit(int status) {
    DebugInfo("Exiting.");
    if (EngMainIsThisTheMainThread()) {
        exit(status);
    }
    // Off the main thread only the calling thread ends: the process goes on and the status is
    // dropped.
    DebugErrorAlt(__PRETTY_FUNCTION__, "Exiting thread...");
    pthread_exit(nullptr);
}

char EngMiscGetProgramsMemoryUsageMB(float* mb) {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) {
        return 0;
    }
    unsigned long size_pages = 0;
    unsigned long resident_pages = 0;
    int n = fscanf(f, "%lu %lu", &size_pages, &resident_pages);
    fclose(f);
    if (n != 2) {
        return 0;
    }
    if (mb) {
        // The kernel counts in pages: 25600 pages of 4096 bytes give 100 MB.
        double bytes = (double)resident_pages * (double)sysconf(_SC_PAGESIZE);
        *mb = (float)(bytes / (1024.0 * 1024.0));
    }
    return 1;
}

char EngMiscGetExecutableFolder_LINUX(char* buffer, size_t size) {
    if (!buffer || size == 0) {
        return 0;
    }
    buffer[0] = 0;
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    // readlink cuts silently and writes no terminator, so a result that fills the space is refused
    // as possibly cut.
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
