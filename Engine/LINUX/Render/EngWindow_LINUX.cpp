// EngWindow_LINUX.cpp: the main window's SDL window: creation and placement, destruction, cursor, title and visibility.
#include <SDL.h>

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngGLContext.h"
#include "EngMain.h"
#include "EngPlatform.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "TextFile.h"

namespace {

SDL_Window* Sdl(void* window) {
    return (SDL_Window*)window;
}

}  // namespace

char EngWindowVideoReady_LINUX() {
    return EngPlatformVideoReady_LINUX(__PRETTY_FUNCTION__);
}

void EngWindow::OnCreate_LINUX() {
    m_sdl_window = nullptr;
    m_sdl_window_id = 0;
    m_corner_x = m_corner_y = 0;
    m_cursor_x = m_cursor_y = 0;
    m_events_stopped = 0;
    m_platform_ready = 0;
    m_resize_pending = 0;
    m_resize_width = m_resize_height = 0;
    m_resize_time = 0.0;
    memset(m_key_codes, 0, sizeof(m_key_codes));
    memset(m_key_command, 0, sizeof(m_key_command));
    memset(m_button_sent, -1, sizeof(m_button_sent));
    m_last_wheel_time = -1.0;
    m_last_wheel_delta = 0;
}

char EngWindow::Create_LINUX(const EngCreateWindowParms* parms) {
    if (!m_program) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parent");
        return 0;
    }
    if (eng_main_window) {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "CreateWindow", "More than one window not supported (yet)");
        return 0;
    }
    if (!DoCreateWindow_LINUX(parms)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "DoCreateWindow_LINUX() failed");
        return 0;
    }
    if (!EventsInit_LINUX()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "EventsInit_LINUX() failed");
        SDL_DestroyWindow(Sdl(m_sdl_window));
        m_sdl_window = nullptr;
        return 0;
    }
    m_platform_ready = 1;
    return 1;
}

char EngWindow::DoCreateWindow_LINUX(const EngCreateWindowParms* parms) {
    if (!EngWindowVideoReady_LINUX()) return 0;
    EngGLContextSetAttributes_LINUX(parms->anti_aliasing);
    char title[512];
    EngTextLatin1ToUtf8(m_title, title, sizeof(title));

    int width = parms->width;
    int height = parms->height;
    int x = 0, y = 0;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (parms->windowed) {
        int desktop_width = 0, desktop_height = 0;
        if (EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_width, &desktop_height, 1)) {
            int left, top, right, bottom;
            EngWindowPlaceContent(parms->x, parms->y, width, height, desktop_width, desktop_height, &left, &top,
                                  &right, &bottom);
            x = left;
            y = top;
            width = right - left;
            height = bottom - top;
        }
        if (parms->x < 0 || parms->y < 0) {
            x = (int)SDL_WINDOWPOS_CENTERED;
            y = (int)SDL_WINDOWPOS_CENTERED;
        }
        flags |= SDL_WINDOW_RESIZABLE;
    } else {
        // The context takes the display over; until then the window is a plain borderless one.
        flags |= SDL_WINDOW_BORDERLESS;
    }
    // Hidden until the program's first frame is ready (AppearWithFrame): a full-screen window too, which takes the
    // display when it is shown, so that no black screen stands while the program loads.
    flags |= SDL_WINDOW_HIDDEN;

    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!window && parms->anti_aliasing) {
        DebugInfo("No multisampled window [%s] - going on without anti-aliasing", SDL_GetError());
        EngGLContextSetAttributes_LINUX(0);
        window = SDL_CreateWindow(title, x, y, width, height, flags);
    }
    if (!window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, parms->windowed ? "Could not create window" : "Could not create dummy window");
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", SDL_GetError());
        return 0;
    }
    m_sdl_window = window;
    m_sdl_window_id = SDL_GetWindowID(window);
    m_appear_pending = 1;
    if (parms->windowed) {
        // The window manager may have placed or sized it otherwise.
        SDL_GetWindowSize(window, &width, &height);
    }
    UpdateWindowVariables(parms->windowed ? 1 : 0, width, height, parms->bit_depth, parms->refresh_rate);
    UpdateWindowCorner_LINUX();
    if (m_restrict_resizing) RestrictResizing_LINUX();
    return 1;
}

void EngWindow::OnDestroy_LINUX() {
    EventsExit_LINUX();
    if (m_sdl_window) {
        SDL_DestroyWindow(Sdl(m_sdl_window));
        m_sdl_window = nullptr;
        m_sdl_window_id = 0;
    }
    m_platform_ready = 0;
    m_resize_pending = 0;
}

void EngWindow::SetCursorPos_LINUX(int x, int y) {
    if (!m_sdl_window) return;
    SDL_WarpMouseInWindow(Sdl(m_sdl_window), x, y);
    // The pointer is there from now on, also for whoever asks before the warp's motion event arrives (the GUI
    // asks where the cursor is as soon as its screen changed, and a stale place ended the editing of a text
    // the new screen had just put the cursor into).
    m_cursor_x = x;
    m_cursor_y = y;
}

void EngWindow::GetCursorPos_LINUX(int* x, int* y) {
    if (x) *x = m_cursor_x;
    if (y) *y = m_cursor_y;
}

void EngWindow::TurnOffCursor_LINUX() {
    if (!m_cursor_visible) return;
    SDL_ShowCursor(SDL_DISABLE);
    m_cursor_visible = 0;
}

void EngWindow::TurnOnCursor_LINUX() {
    if (m_cursor_visible) return;
    SDL_ShowCursor(SDL_ENABLE);
    m_cursor_visible = 1;
}

void EngWindow::UpdateWindowCorner_LINUX() {
    if (!eng_main_window_windowed || !m_sdl_window) {
        m_corner_x = m_corner_y = 0;
        return;
    }
    SDL_GetWindowPosition(Sdl(m_sdl_window), &m_corner_x, &m_corner_y);
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    m_cursor_x = gx - m_corner_x;
    m_cursor_y = gy - m_corner_y;
}

char EngWindow::GetWindowPos_LINUX(int* x, int* y) {
    if (!m_sdl_window || !eng_main_window_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window or not in windowed mode");
        if (x) *x = 0;
        if (y) *y = 0;
        return 0;
    }
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(Sdl(m_sdl_window), &wx, &wy);
    if (x) *x = wx;
    if (y) *y = wy;
    return 1;
}

void EngWindow::Show_LINUX(char show, EngDevice* frame) {
    // A full-screen window is shown once, with its first frame; only a window is hidden again.
    if (!m_sdl_window || (!show && !eng_main_window_windowed)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window or not in windowed mode");
        if (frame) frame->SwapBuffers();
        return;
    }
    SDL_Window* window = Sdl(m_sdl_window);
    if (!show) {
        SDL_HideWindow(window);
        m_shown = 0;
        return;
    }
    // SDL shows a full-screen window by mapping it and then waiting for the window manager to take it full screen (a
    // tenth of a second with no window manager, more under load) before it returns, and the mapped window stands
    // black all that time. A window that appears with a frame is shown as the plain window covering the display it
    // already is, presents the frame at once, and takes full screen only then.
    const Uint32 flags = SDL_GetWindowFlags(window);
    const Uint32 full_screen = frame && (flags & SDL_WINDOW_HIDDEN) ? flags & SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (full_screen) SDL_SetWindowFullscreen(window, 0);
    SDL_ShowWindow(window);
    m_shown = 1;
    if (frame) frame->SwapBuffers();
    if (!full_screen || SDL_SetWindowFullscreen(window, full_screen) == 0) return;
    DebugInfo("Exclusive full screen at %d x %d failed - using the desktop full screen [%s]", eng_main_window_width,
              eng_main_window_height, SDL_GetError());
    if (full_screen == SDL_WINDOW_FULLSCREEN_DESKTOP ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not take full screen [%s]", SDL_GetError());
    }
}

void EngWindow::Minimize_LINUX(char minimise) {
    if (!m_sdl_window || !eng_main_window_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window or not in windowed mode");
        return;
    }
    if (minimise) {
        SDL_MinimizeWindow(Sdl(m_sdl_window));
    } else {
        SDL_RestoreWindow(Sdl(m_sdl_window));
    }
}

void EngWindow::UpdateTitle_LINUX() {
    if (!m_sdl_window) return;
    char title[512];
    EngTextLatin1ToUtf8(m_title, title, sizeof(title));
    SDL_SetWindowTitle(Sdl(m_sdl_window), title);
}

void EngWindow::RestrictResizing_LINUX() {
    if (!m_sdl_window) return;
    if (m_restrict_resizing) {
        int w = m_restrict_limits.min_width > 0 ? m_restrict_limits.min_width : 1;
        int h = m_restrict_limits.min_height > 0 ? m_restrict_limits.min_height : 1;
        SDL_SetWindowMinimumSize(Sdl(m_sdl_window), w, h);
    } else {
        SDL_SetWindowMinimumSize(Sdl(m_sdl_window), 1, 1);
    }
}
