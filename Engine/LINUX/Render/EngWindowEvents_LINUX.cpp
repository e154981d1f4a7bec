// EngWindowEvents_LINUX.cpp: the SDL event pump of the main window and the mapping of SDL events to input messages.
#include <SDL.h>

#include <cstring>

#include "EngBrowser.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"

namespace {

// A burst of size changes (a drag of the window's edge) becomes one resize once it has been quiet this long,
// in engine seconds.
const double resize_settle_seconds = 0.2;

int ModifiersFromSdl(Uint16 mod) {
    int modifiers = 0;
    if (mod & KMOD_SHIFT) modifiers |= ENG_MODIFIER_SHIFT;
    if (mod & KMOD_CTRL) modifiers |= ENG_MODIFIER_CONTROL;
    if (mod & KMOD_ALT) modifiers |= ENG_MODIFIER_OPTION;
    // Control stands in for the Mac's Command key, so its shortcuts work the way Linux users expect.
    if (mod & (KMOD_CTRL | KMOD_GUI)) modifiers |= ENG_MODIFIER_COMMAND;
    return modifiers;
}

bool IsModifierKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

// UTF-8 to ISO 8859-1; characters without an 8-bit form, and control characters, are left out.
int Utf8ToLatin1(const char* in, unsigned char* out, int size) {
    int n = 0;
    const unsigned char* p = (const unsigned char*)in;
    while (*p && n < size) {
        unsigned int c;
        int len;
        if (*p < 0x80) {
            c = *p;
            len = 1;
        } else if ((*p & 0xE0) == 0xC0) {
            c = *p & 0x1F;
            len = 2;
        } else if ((*p & 0xF0) == 0xE0) {
            c = *p & 0x0F;
            len = 3;
        } else if ((*p & 0xF8) == 0xF0) {
            c = *p & 0x07;
            len = 4;
        } else {
            p++;
            continue;
        }
        int i = 1;
        for (; i < len; i++) {
            if ((p[i] & 0xC0) != 0x80) break;
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += i;
        if (i != len) continue;
        if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) {
            out[n++] = (unsigned char)c;
        }
    }
    return n;
}

int ButtonFromSdl(Uint8 button, Uint16 mod) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            // A control-click is a right click, as on a one-button mouse.
            return (mod & KMOD_CTRL) ? 1 : 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// An idle main thread waits on the window's connection: an event queued ends the wait at once and stays queued for
// the loop's next pass.
void WaitForEvents(double seconds) {
    const int ms = (int)(seconds * 1000.0);
    SDL_WaitEventTimeout(nullptr, ms < 1 ? 1 : ms);
}

}  // namespace

char EngWindow::EventsInit_LINUX() {
    SDL_StartTextInput();
    m_events_stopped = 0;
    EngMainSetInputWait(WaitForEvents);
    return 1;
}

void EngWindow::EventsExit_LINUX() {
    EngMainSetInputWait(nullptr);
    EventsStopLoop_LINUX();
}

void EngWindow::EventsStopLoop_LINUX() {
    m_events_stopped = 1;
    if (m_program) m_program->SetExitingFlag();
}

void EngWindow::QuitMainLoop_LINUX() {
    EventsStopLoop_LINUX();
    MsgsGotEvent(0);
}

char EngWindow::EventsRunLoop_LINUX() {
    if (!m_platform_ready) return 0;
    // An open browser's toolkit gets its turn with each pass.
    EngBrowserProcessEvents();
    ApplyPendingResize_LINUX(0);
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return 0;
    EventsHandler_LINUX(&event);
    return 1;
}

char EngWindow_EventsRunLoop_LINUX() {
    return eng_main_window ? eng_main_window->EventsRunLoop_LINUX() : 0;
}

char EngWindow::EventsRunLoopWithWait_LINUX(int sixtieths) {
    if (m_events_stopped || !m_platform_ready) return 0;
    ApplyPendingResize_LINUX(0);
    int ms = sixtieths * 1000 / 60;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms < 1 ? 1 : ms)) {
        EventsHandler_LINUX(&event);
    }
    return 1;
}

char EngWindow::ProcessMessages_LINUX() {
    return EventsRunLoopWithWait_LINUX(1) ? 1 : -1;
}

void EngWindow::ApplyPendingResize_LINUX(char force) {
    if (!m_resize_pending) return;
    double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
    // A clock set back counts as settled rather than holding the resize until it catches up.
    if (!force && now >= m_resize_time && now - m_resize_time < resize_settle_seconds) return;
    m_resize_pending = 0;
    int width = m_resize_width;
    int height = m_resize_height;
    if (m_restrict_resizing) {
        char horizontal = abs(width - eng_main_window_width) >= abs(height - eng_main_window_height) ? 1 : 0;
        if (EngWindowRestrictSize(&m_restrict_limits, horizontal, &width, &height) && m_sdl_window) {
            SDL_SetWindowSize((SDL_Window*)m_sdl_window, width, height);
        }
    }
    if (width == eng_main_window_width && height == eng_main_window_height) return;
    WindowResized(width, height);
}

int EngWindow::MsgsConvertKey_LINUX(int sdl_keycode, int character, int modifiers) {
    MsgsKeyModifiersChanged(modifiers);
    switch (sdl_keycode) {
        case SDLK_BACKSPACE:
            return ENG_KEY_BACKSPACE;
        case SDLK_DELETE:
            return ENG_KEY_FORWARD_DELETE;
        case SDLK_LEFT:
            return ENG_KEY_LEFT;
        case SDLK_RIGHT:
            return ENG_KEY_RIGHT;
        case SDLK_UP:
            return ENG_KEY_UP;
        case SDLK_DOWN:
            return ENG_KEY_DOWN;
        case SDLK_PAGEUP:
            return ENG_KEY_PAGE_UP;
        case SDLK_PAGEDOWN:
            return ENG_KEY_PAGE_DOWN;
        case SDLK_HOME:
            return ENG_KEY_HOME;
        case SDLK_END:
            return ENG_KEY_END;
        case SDLK_HELP:
        case SDLK_INSERT:
            return ENG_KEY_HELP;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return ENG_KEY_RETURN;
        case SDLK_TAB:
            return ENG_KEY_TAB;
        case SDLK_ESCAPE:
            return ENG_KEY_ESCAPE;
        default:
            break;
    }
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) {
        return ENG_KEY_F1 + (sdl_keycode - SDLK_F1);
    }
    if ((modifiers & ENG_MODIFIER_CONTROL) && sdl_keycode >= 'a' && sdl_keycode <= 'z') {
        return sdl_keycode - 'a' + 'A';
    }
    if (character > 0) {
        if (character >= 'A' && character <= 'Z') eng_key_down[ENG_KEY_SHIFT] = 2;
        return character & 0xFF;
    }
    if (sdl_keycode >= 32 && sdl_keycode <= 126) return sdl_keycode;
    return 0;
}

char EngWindow::EventsHandler_LINUX(const void* opaque) {
    const SDL_Event& e = *(const SDL_Event*)opaque;
    switch (e.type) {
        case SDL_QUIT:
            QuitMainLoop_LINUX();
            return 1;

        case SDL_WINDOWEVENT: {
            if (e.window.windowID != m_sdl_window_id) return 0;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    GotActiveMsg(1);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys and buttons held now will not report their release to this window.
                    memset(eng_key_down, 0, sizeof(eng_key_down));
                    memset(m_key_codes, 0, sizeof(m_key_codes));
                    memset(m_key_command, 0, sizeof(m_key_command));
                    GotActiveMsg(0);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    GotMinimizedMsg(1);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (m_minimised) GotMinimizedMsg(0);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A full-screen window's size is its mode's; only a window follows its edges.
                    if (eng_main_window_windowed) {
                        m_resize_pending = 1;
                        m_resize_width = e.window.data1;
                        m_resize_height = e.window.data2;
                        m_resize_time = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
                    }
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    UpdateWindowCorner_LINUX();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // A program that keeps a still picture does not draw it again: the window shows the last
                    // frame once more.
                    if (eng_main_device) eng_main_device->SwapBuffers();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    QuitMainLoop_LINUX();
                    break;
                default:
                    break;
            }
            return 1;
        }

        case SDL_KEYDOWN: {
            const SDL_Keysym& key = e.key.keysym;
            int modifiers = ModifiersFromSdl(key.mod);
            if (IsModifierKey(key.sym)) {
                MsgsKeyModifiersChanged(modifiers);
                return 1;
            }
            // Escape leaves a screen, a popup or the table once per press: held, its repeats would go on to leave
            // (or offer to leave) whatever it led to.
            if (key.sym == SDLK_ESCAPE && e.key.repeat) return 1;
            // The text a key types is queued right behind its key event.
            unsigned char text[32];
            int count = 0;
            SDL_Event next;
            if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                next.type == SDL_TEXTINPUT) {
                SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
                count = Utf8ToLatin1(next.text.text, text, (int)sizeof(text));
            }
            int code = MsgsConvertKey_LINUX(key.sym, count > 0 ? text[0] : 0, modifiers);
            int scancode = (int)key.scancode;
            if (count > 0) {
                MsgsKeyDownWithText(code, text, count);
                if (code >= ENG_KEY_SHIFT) code = 0;
            } else if (code > 0) {
                MsgsKeyDown(code);
            }
            if (scancode >= 0 && scancode < 512) {
                m_key_codes[scancode] = code;
                m_key_command[scancode] = (modifiers & ENG_MODIFIER_COMMAND) ? 1 : 0;
            }
            if ((modifiers & ENG_MODIFIER_COMMAND) && key.sym == SDLK_q && !e.key.repeat) {
                QuitMainLoop_LINUX();
            }
            return 1;
        }

        case SDL_KEYUP: {
            const SDL_Keysym& key = e.key.keysym;
            int modifiers = ModifiersFromSdl(key.mod);
            if (IsModifierKey(key.sym)) {
                MsgsKeyModifiersChanged(modifiers);
                return 1;
            }
            int scancode = (int)key.scancode;
            int code = 0;
            if (scancode >= 0 && scancode < 512 && m_key_codes[scancode] != 0) {
                code = m_key_codes[scancode];
                m_key_codes[scancode] = 0;
                // A Command chord lasts until its key is up, even when Command was let go first.
                int held = m_key_command[scancode] ? ENG_MODIFIER_COMMAND : 0;
                m_key_command[scancode] = 0;
                MsgsKeyModifiersChanged(modifiers | held);
            } else {
                code = MsgsConvertKey_LINUX(key.sym, 0, modifiers);
            }
            if (code > 0) MsgsKeyUp(code);
            if (eng_main_window == this) MsgsKeyModifiersChanged(modifiers);
            return 1;
        }

        case SDL_TEXTINPUT: {
            unsigned char text[32];
            int count = Utf8ToLatin1(e.text.text, text, (int)sizeof(text));
            for (int i = 0; i < count; i++) MsgsCharTyped(text[i]);
            return 1;
        }

        case SDL_MOUSEMOTION:
            if (e.motion.windowID != m_sdl_window_id || e.motion.which == SDL_TOUCH_MOUSEID) return 0;
            MsgsMouseMove(e.motion.x, e.motion.y);
            return 1;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.windowID != m_sdl_window_id || e.button.which == SDL_TOUCH_MOUSEID) return 0;
            int index = e.button.button < 8 ? e.button.button : 0;
            char pressed = e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
            int button;
            if (pressed) {
                button = ButtonFromSdl(e.button.button, SDL_GetModState());
                if (index) m_button_sent[index] = button;
            } else {
                // A release goes to the button its press went to, even when Control was let go in between.
                button = index && m_button_sent[index] >= 0 ? m_button_sent[index] : ButtonFromSdl(e.button.button, 0);
                if (index) m_button_sent[index] = -1;
            }
            if (button >= 0) MsgsMouseButtonPress(button, pressed, e.button.clicks);
            return 1;
        }

        case SDL_MOUSEWHEEL: {
            if (e.wheel.windowID != m_sdl_window_id || e.wheel.which == SDL_TOUCH_MOUSEID) return 0;
            int delta = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta == 0) return 1;
            // Some systems report one turn twice; the same delta within a millisecond is dropped.
            double now = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
            if (delta == m_last_wheel_delta && now - m_last_wheel_time < 0.001) return 1;
            m_last_wheel_delta = delta;
            m_last_wheel_time = now;
            MsgsMouseWheelInput(delta);
            return 1;
        }

        default:
            return 0;
    }
}
