// EngSystem_LINUX.cpp: moving the main window through SDL.
#include "EngSystem.h"

#include <SDL.h>

#include "EngDebug.h"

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
