// EngSystem_LINUX.cpp: the process's resident memory from /proc, and moving the main window through SDL.
#include "EngSystem.h"

#include <SDL.h>
#include <cstdio>
#include <unistd.h>

#include "EngDebug.h"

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
        double bytes = (double)resident_pages * (double)sysconf(_SC_PAGESIZE);
        *mb = (float)(bytes / (1024.0 * 1024.0));
    }
    return 1;
}

// The main window is the one that holds the program's GL context on the main thread.
char EngMiscMoveMainWindow_LINUX(int x, int y) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No platform window");
        return 0;
    }
    SDL_SetWindowPosition(window, x, y);
    SDL_RaiseWindow(window);
    return 1;
}
