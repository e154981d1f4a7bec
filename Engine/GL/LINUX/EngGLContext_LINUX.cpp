// EngGLContext_LINUX.cpp: an SDL OpenGL context (compatibility profile, double-buffered, depth buffer).
#include <GL/glew.h>
#include <SDL.h>

#include "EngDebug.h"
#include "EngGLContext.h"
#include "EngWindow.h"

// Makes, swaps and destroys a window's OpenGL context, and clears its colour and depth buffers.
// The window object holds the context between the calls. Creation stores it there only once GLEW
// has started, and deletes it again if GLEW fails, so the window is not handed a half-made
// context.
char EngGLContextCreate_LINUX(EngWindow* window) {
    SDL_Window* sdl_window = (SDL_Window*)window->GetPlatformWindow_LINUX();
    if (!sdl_window) {
        return 0;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdl_window);
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "SDL_GL_CreateContext failed: %s", SDL_GetError());
        return 0;
    }
    glewExperimental = GL_TRUE;
    GLenum rc = glewInit();
    // GLEW_ERROR_NO_GLX_DISPLAY is reported on some Mesa set-ups although the entry points load.
    if (rc != GLEW_OK && rc != 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "glewInit failed: %s", (const char*)glewGetErrorString(rc));
        SDL_GL_DeleteContext(context);
        return 0;
    }
    // glewInit can leave an error flag behind; draining it keeps a later glGetError from blaming
    // an innocent call.
    while (glGetError() != GL_NO_ERROR) {
    }
    window->SetGLContext_LINUX(context);
    return 1;
}

void EngGLContextDestroy_LINUX(EngWindow* window) {
    void* context = window->GetGLContext_LINUX();
    if (context) {
        SDL_GL_DeleteContext((SDL_GLContext)context);
        // Forgetting the context makes a second destroy do nothing.
        window->SetGLContext_LINUX(nullptr);
    }
}

void EngGLContextSwap_LINUX(EngWindow* window) {
    SDL_GL_SwapWindow((SDL_Window*)window->GetPlatformWindow_LINUX());
}

void EngGLClear_GL(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
