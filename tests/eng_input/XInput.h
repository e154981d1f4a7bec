// XInput.h: real X input for the window tests: xdotool started without a shell, the window's X id, and the
// window manager's close request sent as a client message.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace xinput {

// Runs xdotool with the given arguments and waits for it; true when it exited with status 0.
inline bool Xdotool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = "xdotool";
    argv.push_back(&program[0]);
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        execvp("xdotool", argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline unsigned long XWindowOf(void* sdl_window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo((SDL_Window*)sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return (unsigned long)info.info.x11.window;
}

// What a window manager sends when the person closes the window: WM_PROTOCOLS with WM_DELETE_WINDOW.
inline bool SendCloseRequest(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    Status ok = XSendEvent(display, (Window)window, False, NoEventMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return ok != 0;
}

// The first shown window whose title contains name, waiting for it up to seconds; 0 when none appeared. (The game's
// window is made hidden and shown with its first frame: until then there is nothing to see or to focus.)
inline unsigned long FindWindowByName(const std::string& name, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
            unsigned int count = 0;
            unsigned long found = 0;
            if (XQueryTree(display, root, &root, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count && !found; i++) {
                    char* title = nullptr;
                    XWindowAttributes attributes;
                    if (!XGetWindowAttributes(display, children[i], &attributes) ||
                        attributes.map_state != IsViewable) {
                        continue;
                    }
                    if (XFetchName(display, children[i], &title) && title) {
                        if (std::string(title).find(name) != std::string::npos) found = children[i];
                        XFree(title);
                    }
                }
                if (children) XFree(children);
            }
            XCloseDisplay(display);
            if (found) return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Whether a window whose title contains name exists but is not shown: a window made that never appeared.
inline bool HiddenWindowExists(const std::string& name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; i++) {
            char* title = nullptr;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state == IsViewable) {
                continue;
            }
            if (XFetchName(display, children[i], &title) && title) {
                found = std::string(title).find(name) != std::string::npos;
                XFree(title);
            }
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

inline bool WindowSize(unsigned long window, int* width, int* height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes a;
    Status ok = XGetWindowAttributes(display, (Window)window, &a);
    XCloseDisplay(display);
    if (!ok) return false;
    *width = a.width;
    *height = a.height;
    return true;
}

// Puts other symbols on a key for the object's lifetime, as a national keyboard layout would (an ISO 8859-1
// letter on the key that has the apostrophe in the US layout, say). xdotool then types them with that key.
class KeyRemap {
public:
    KeyRemap(KeySym existing, KeySym lower, KeySym upper) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        keycode_ = XKeysymToKeycode(display_, existing);
        if (!keycode_) return;
        int per = 0;
        KeySym* old = XGetKeyboardMapping(display_, keycode_, 1, &per);
        if (old) {
            saved_.assign(old, old + per);
            XFree(old);
        }
        KeySym syms[2] = {lower, upper};
        XChangeKeyboardMapping(display_, keycode_, 2, syms, 1);
        XSync(display_, False);
        ok_ = true;
    }
    ~KeyRemap() {
        if (!display_) return;
        if (ok_ && !saved_.empty()) {
            XChangeKeyboardMapping(display_, keycode_, (int)saved_.size(), saved_.data(), 1);
            XSync(display_, False);
        }
        XCloseDisplay(display_);
    }
    KeyRemap(const KeyRemap&) = delete;
    KeyRemap& operator=(const KeyRemap&) = delete;
    bool Ok() const { return ok_; }

private:
    Display* display_ = nullptr;
    KeyCode keycode_ = 0;
    std::vector<KeySym> saved_;
    bool ok_ = false;
};

// The X server's key repeat off for the object's lifetime: a key a test holds down while a loaded machine runs
// other things would otherwise repeat, and the test would read the repeats as presses of its own.
class NoKeyRepeat {
public:
    NoKeyRepeat() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        XAutoRepeatOff(display_);
        XSync(display_, False);
    }
    ~NoKeyRepeat() {
        if (!display_) return;
        XAutoRepeatOn(display_);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    NoKeyRepeat(const NoKeyRepeat&) = delete;
    NoKeyRepeat& operator=(const NoKeyRepeat&) = delete;

private:
    Display* display_ = nullptr;
};

// A pixel of what the window shows on the screen, as the X server has it.
inline bool WindowPixel(unsigned long window, int x, int y, int* r, int* g, int* b) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, (Window)window, x, y, 1, 1, AllPlanes, ZPixmap);
    bool ok = image != nullptr;
    if (image) {
        unsigned long p = XGetPixel(image, 0, 0);
        *r = (int)((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
        *g = (int)((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
        *b = (int)((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return ok;
}

}  // namespace xinput
