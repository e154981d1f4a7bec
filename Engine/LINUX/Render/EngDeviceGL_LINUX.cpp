// EngDeviceGL_LINUX.cpp: the SDL OpenGL context on the main window, full screen, gamma fades and buffer swaps.
#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngQuadBatchGL.h"
#include "EngGLContext.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"

namespace {

// GLX_MESA_copy_sub_buffer: a part of the back buffer copied to the window.
typedef void (*CopySubBufferFn)(Display* display, unsigned long drawable, int x, int y, int width, int height);
typedef void* (*GetCurrentContextFn)();
typedef const char* (*QueryExtensionsStringFn)(Display* display, int screen);

char fade_unavailable_logged = 0;
double last_frame_time = 0;

SDL_Window* MainSdlWindow() {
    return eng_main_window ? (SDL_Window*)eng_main_window->GetPlatformWindow_LINUX() : nullptr;
}

// The samples requested for an anti-aliasing setting: 4 and 8 as asked, any other non-zero value 2.
int SamplesForAA(int aa) {
    if (aa == 0) return 0;
    if (aa == 4 || aa == 8) return aa;
    return 2;
}

double FadeStep() {
    double now = EngMainUpdateCurrentTime();
    if (last_frame_time == 0) {
        last_frame_time = now;
        return 0;
    }
    double step = now - last_frame_time;
    last_frame_time = now;
    return step;
}

void SetRampLevel(SDL_Window* window, const _AglFadeSettings* fade, double level) {
    Uint16 ramp[3][256];
    for (int c = 0; c < 3; c++) {
        for (int i = 0; i < 256; i++) {
            ramp[c][i] = (Uint16)((double)fade->ramp[c][i] * level);
        }
    }
    SDL_SetWindowGammaRamp(window, ramp[0], ramp[1], ramp[2]);
}

// Runs a fade between the two levels; the wall-clock bound only guards against a clock that never moves.
void RunFade(SDL_Window* window, const _AglFadeSettings* fade, char to_black) {
    if (!window || !fade->have_ramp) return;
    EngMainUpdateCurrentTime();
    last_frame_time = eng_main_current_time;
    double level = to_black ? 1.0 : 0.0;
    Uint32 started = SDL_GetTicks();
    for (;;) {
        SetRampLevel(window, fade, level);
        SDL_Delay(5);
        double step = FadeStep();
        level += to_black ? -2.0 * step : 2.0 * step;
        if (to_black ? level <= 0.0 : level >= 1.0) break;
        if (SDL_GetTicks() - started > 3000) break;
    }
}

}  // namespace

char EngGLContextSetAttributes_LINUX(int aa) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    int samples = SamplesForAA(aa);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    return 1;
}

void EngDeviceGL::AglInit_LINUX() {
    m_context = nullptr;
    m_drawable = nullptr;
    m_present_area_context = nullptr;
    m_present_area = nullptr;
    memset(&m_fade, 0, sizeof(m_fade));
    m_context_full_screen = 0;
    m_cursor_hidden = 0;
    m_display_captured = 0;
}

// Gives back what a full-screen set-up took: the input grab, then the display's gamma and the hidden cursor.
void EngDeviceGL::ReleaseFullScreenTakeover(char fade_back) {
    SDL_Window* window = (SDL_Window*)m_drawable;
    if (m_display_captured && window) {
        SDL_SetWindowGrab(window, SDL_FALSE);
    }
    m_display_captured = 0;
    RestoreDisplayLook(fade_back);
}

// The display's own gamma ramp (faded back to it first if asked) and the cursor hidden while the display was taken.
void EngDeviceGL::RestoreDisplayLook(char fade_back) {
    SDL_Window* window = (SDL_Window*)m_drawable;
    if (window && m_fade.have_ramp) {
        if (fade_back) {
            RunFade(window, &m_fade, 0);
        }
        SDL_SetWindowGammaRamp(window, m_fade.ramp[0], m_fade.ramp[1], m_fade.ramp[2]);
    }
    if (m_cursor_hidden) {
        SDL_ShowCursor(SDL_ENABLE);
        m_cursor_hidden = 0;
    }
}

char EngDeviceGL::AglSetupContext_LINUX() {
    if (SDL_GetNumVideoDisplays() < 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "DMGetFirstScreenDevice failed - continuing anyway");
    }
    SDL_Window* window = MainSdlWindow();
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window");
        return 0;
    }
    m_drawable = window;
    char full_screen = eng_main_window_windowed ? 0 : 1;

    if (full_screen) {
        // Hidden only if it was shown, so that a cursor the program hid stays hidden afterwards.
        if (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) {
            SDL_ShowCursor(SDL_DISABLE);
            m_cursor_hidden = 1;
        }
        memset(&m_fade, 0, sizeof(m_fade));
        m_fade.display = SDL_GetWindowDisplayIndex(window);
        // A display that reports its ramp may still refuse a new one: setting the same ramp tells.
        if (SDL_GetWindowGammaRamp(window, m_fade.ramp[0], m_fade.ramp[1], m_fade.ramp[2]) == 0 &&
            SDL_SetWindowGammaRamp(window, m_fade.ramp[0], m_fade.ramp[1], m_fade.ramp[2]) == 0) {
            m_fade.have_ramp = 1;
        } else if (!fade_unavailable_logged) {
            fade_unavailable_logged = 1;
            DebugInfo("No gamma ramp on this display - full-screen fades are skipped [%s]", SDL_GetError());
        }
        RunFade(window, &m_fade, 1);
        SDL_SetWindowGrab(window, SDL_TRUE);
        m_display_captured = 1;
    }

    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "aglCreateContext failed");
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", SDL_GetError());
        ReleaseFullScreenTakeover(full_screen);
        m_drawable = nullptr;
        return 0;
    }
    m_context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "aglSetCurrentContext failed");
        SDL_GL_DeleteContext(context);
        m_context = nullptr;
        ReleaseFullScreenTakeover(full_screen);
        m_drawable = nullptr;
        return 0;
    }
    // A swap interval of 0: the main loop paces the frames itself.
    SDL_GL_SetSwapInterval(0);
    // A window still hidden presents one black frame to no one: the first presentation sets up what the later ones
    // reuse, so that the frame the window appears with follows its showing at once.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }

    if (!full_screen) {
        m_context_full_screen = 0;
        return 1;
    }

    SDL_DisplayMode want;
    memset(&want, 0, sizeof(want));
    want.w = eng_main_window_width;
    want.h = eng_main_window_height;
    want.refresh_rate = eng_main_window_frequency;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    // A window still hidden takes the display when it is shown, with its first frame: it is given the size it will
    // have then, so that the frames drawn before are drawn at that size and the first one is what appears.
    const char hidden = (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0;
    int rc = -1;
    if (SDL_GetClosestDisplayMode(display, &want, &mode) && SDL_SetWindowDisplayMode(window, &mode) == 0) {
        if (hidden) SDL_SetWindowSize(window, mode.w, mode.h);
        rc = SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    }
    if (rc != 0) {
        DebugInfo("Exclusive full screen at %d x %d failed - using the desktop full screen [%s]", want.w, want.h,
                  SDL_GetError());
        SDL_DisplayMode desktop;
        if (hidden && SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
            SDL_SetWindowSize(window, desktop.w, desktop.h);
        }
        rc = SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (rc != 0) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        m_context = nullptr;
        ReleaseFullScreenTakeover(0);
        m_drawable = nullptr;
        DebugErrorAlt(__PRETTY_FUNCTION__, "aglSetFullScreen failed");
        return 0;
    }
    m_context_full_screen = 1;
    // The mode granted may differ from the one asked for: publish what the window really is.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0 && (w != eng_main_window_width || h != eng_main_window_height)) {
        eng_main_window->UpdateWindowVariables((char)255, w, h, -1, -1);
    }
    RestoreDisplayLook(1);
    return 1;
}

void EngDeviceGL::AglDeleteContext_LINUX() {
    SDL_Window* window = (SDL_Window*)m_drawable;
    if (m_context_full_screen && window) {
        RunFade(window, &m_fade, 1);
    }
    if (window) {
        SDL_GL_MakeCurrent(window, nullptr);
    }
    if (m_context) {
        SDL_GL_DeleteContext((SDL_GLContext)m_context);
        m_context = nullptr;
    }
    m_present_area_context = nullptr;
    m_present_area = nullptr;
    if (m_context_full_screen && window) {
        SDL_SetWindowFullscreen(window, 0);
        ReleaseFullScreenTakeover(1);
    }
    m_context_full_screen = 0;
    m_drawable = nullptr;
}

void EngDeviceGL::AglSwapBuffers_LINUX() {
    if (m_drawable && m_context) {
        EngQuadBatchFlush();
        SDL_GL_SwapWindow((SDL_Window*)m_drawable);
    }
}

// The partial copy is there when the context is GLX's and its display offers GLX_MESA_copy_sub_buffer; asked once
// a context.
char EngDeviceGL::AglCanPresentArea_LINUX() {
    SDL_Window* window = (SDL_Window*)m_drawable;
    if (!window || !m_context) return 0;
    if (m_present_area_context == m_context) return m_present_area != nullptr;
    m_present_area_context = m_context;
    m_present_area = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const auto current = (GetCurrentContextFn)SDL_GL_GetProcAddress("glXGetCurrentContext");
    const auto query = (QueryExtensionsStringFn)SDL_GL_GetProcAddress("glXQueryExtensionsString");
    if (!current || !query || !current()) return 0;
    const char* extensions = query(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (!extensions || !strstr(extensions, "GLX_MESA_copy_sub_buffer")) return 0;
    m_present_area = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
    return m_present_area != nullptr;
}

char EngDeviceGL::AglPresentArea_LINUX(int x, int y, int width, int height) {
    if (!AglCanPresentArea_LINUX() || width <= 0 || height <= 0) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo((SDL_Window*)m_drawable, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    EngQuadBatchFlush();
    // GL counts rows from the bottom.
    ((CopySubBufferFn)m_present_area)(info.info.x11.display, info.info.x11.window, x,
                                      eng_main_window_height - y - height, width, height);
    return 1;
}

char EngDeviceGL::AglUseContext_LINUX() {
    if (!m_drawable || SDL_GL_MakeCurrent((SDL_Window*)m_drawable, (SDL_GLContext)m_context) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "aglSetCurrentContext failed");
        return 0;
    }
    return 1;
}

void EngDeviceGL::AglFadeDisplayToBlack_LINUX(_AglFadeSettings* fade) {
    if (fade) RunFade((SDL_Window*)m_drawable, fade, 1);
}

void EngDeviceGL::AglFadeDisplayFromBlack_LINUX(_AglFadeSettings* fade) {
    if (fade) RunFade((SDL_Window*)m_drawable, fade, 0);
}
