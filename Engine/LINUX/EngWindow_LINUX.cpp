// EngWindow_LINUX.cpp: the SDL window and its events.
#include <SDL.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"

// Opens an SDL window for OpenGL, turns its close and minimise events into flags, and shows or
// hides the cursor. Create_LINUX sets m_platform_ready only once the window exists, and
// OnDestroy_LINUX clears it again.
char EngWindow::Create_LINUX(EngCreateWindowParms* parms) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "SDL video init failed: %s", SDL_GetError());
        return 0;
    }
    // SDL applies these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Each axis is centred on its own: x = -1 with y = 40 gives a horizontally centred window 40
    // down.
    int x = parms->x < 0 ? (int)SDL_WINDOWPOS_CENTERED : parms->x;
    int y = parms->y < 0 ? (int)SDL_WINDOWPOS_CENTERED : parms->y;
    SDL_Window* window = SDL_CreateWindow(m_title, x, y, parms->width, parms->height, SDL_WINDOW_OPENGL);
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "SDL_CreateWindow failed: %s", SDL_GetError());
        return 0;
    }
    m_sdl_window = window;
    m_platform_ready = 1;
    return 1;
}

void EngWindow::OnDestroy_LINUX() {
    if (m_sdl_window) {
        SDL_DestroyWindow((SDL_Window*)m_sdl_window);
        m_sdl_window = nullptr;
    }
    m_platform_ready = 0;
}

char EngWindow::ProcessMessages_LINUX() {
    SDL_Event event;
    // Takes at most one event per call and returns 1 even when the queue is empty, so the result
    // does not tell a caller when to stop.
    if (!SDL_PollEvent(&event)) {
        return 1;
    }
    switch (event.type) {
        case SDL_QUIT:
            m_program->SetExitingFlag();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                m_program->SetExitingFlag();
            } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                m_minimised = 1;
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                m_minimised = 0;
            }
            break;
        default:
            break;
    }
    return 1;
}

void EngWindow::TurnOnCursor() {
    // The flag keeps repeated calls from reaching SDL, so the cursor should be changed only
    // through this pair.
    if (!m_cursor_visible) {
        SDL_ShowCursor(SDL_ENABLE);
        m_cursor_visible = 1;
    }
}

void EngWindow::TurnOffCursor() {
    if (m_cursor_visible) {
        SDL_ShowCursor(SDL_DISABLE);
        m_cursor_visible = 0;
    }
}
