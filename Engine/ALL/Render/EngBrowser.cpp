// EngBrowser.cpp: the browser's states and the game window's hand-over; the page and its window are the
// platform's (EngBrowser_LINUX.cpp).
#include "EngBrowser.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "EngPlatform.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"

// Shows a web page in place of the game's window and gives the game its window back afterwards.
// Start2 makes the native record, the web view and the load, in that order, then calls ShowWindow
// if asked; ShowWindow works out the rectangle, hides the game and makes the browser window, and
// End takes it all down. m_on tells that a load was started and m_shown that the window is up, and
// the methods check these before they act. The getters share GetText, which evaluates a script
// expression in the page.
EngBrowserRect EngBrowserWindowRect(char game_window, char left_fullscreen, int game_x, int game_y, int game_width,
                                    int game_height, int display_width, int display_height, int requested_width,
                                    int requested_height) {
    EngBrowserRect rect = {0, 0, requested_width, requested_height};
    // The display area leaves 50 pixels of height to the desktop's panels.
    int area_height = display_height - 50;
    if (game_window) {
        // The game's own position and size are ignored here: a 1920 by 1080 display gives 1920 by
        // 1030 at 0, 0.
        if (left_fullscreen) {
            rect.width = display_width;
            rect.height = area_height;
            return rect;
        }
        // Position and size are limited separately: a 2000 by 1060 game at -10, 30 on a 1920 by
        // 1080 display gives 1920 by 1030 at 0, 30.
        rect.x = game_x < 0 ? 0 : game_x;
        rect.y = game_y < 0 ? 0 : game_y;
        rect.width = game_width < display_width ? game_width : display_width;
        rect.height = game_height < area_height ? game_height : area_height;
        return rect;
    }
    // Without a game window the cap is the full display height, not the height less 50.
    if (rect.width > display_width) rect.width = display_width;
    if (rect.height > display_height) rect.height = display_height;
    return rect;
}

EngBrowser::EngBrowser()
    : m_native(nullptr), m_left_fullscreen(0), m_on(0), m_shown(0), m_width(0), m_height(0) {}

EngBrowser::~EngBrowser() {
    // Tests the record rather than IsOn, because a Start2 that failed half-way leaves a record
    // with m_on still 0.
    if (m_native) {
        End();
    }
}

char EngBrowser::IsOn() const {
    return m_native && m_on ? 1 : 0;
}

char EngBrowser::Start2(char show, int width, int height, const char* url, char post_type, const char* post_body,
                        char*) {
    if (IsOn()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Warning: Already on");
        End();
    }
    if (!DebugCheckOkAlt(url && url[0], __PRETTY_FUNCTION__, "No URL")) {
        return 0;
    }
    // A record left by a start that failed later on is used again instead of being made twice.
    if (m_native) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Vars already setup.");
    } else if (!MakeRecord_LINUX()) {
        return 0;
    }
    // The web view receives the caller's numbers, negative ones included, while m_width and
    // m_height hold the resolved size for ShowWindow.
    int view_width = width;
    int view_height = height;
    m_width = width;
    m_height = height;
    if (width < 0 || height < 0) {
        // The desktop less its panels, and a title bar's height on top.
        int desktop_width = 0, desktop_height = 0;
        EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_width, &desktop_height, 1);
        m_width = desktop_width;
        m_height = desktop_height + 22;
    }
    if (!DebugCheckOkAlt(MakeWebView_LINUX(view_width, view_height), __PRETTY_FUNCTION__,
                         "Could not create web view")) {
        return 0;
    }
    if (!DebugCheckOkAlt(LoadURL_LINUX(url, post_type, post_body), __PRETTY_FUNCTION__,
                         "EngBrowser::LoadURL_LINUX() failed")) {
        return 0;
    }
    // Set before ShowWindow is called, since that refuses to run while m_on is 0 or m_shown is 1.
    m_on = 1;
    m_shown = 0;
    m_left_fullscreen = 0;
    return show ? ShowWindow() : 1;
}

char EngBrowser::ShowWindow() {
    // The chain stops at the first failed check, so the native queries are not reached without a
    // record.
    if (!DebugCheckOkAlt(m_native != nullptr, __PRETTY_FUNCTION__, "Internal Error") ||
        !DebugCheckOkAlt(m_on, __PRETTY_FUNCTION__, "Browser not on") ||
        !DebugCheckOkAlt(!m_shown, __PRETTY_FUNCTION__, "Already shown") ||
        !DebugCheckOkAlt(!HasWindow_LINUX(), __PRETTY_FUNCTION__, "Window already created") ||
        !DebugCheckOkAlt(HasWebView_LINUX(), __PRETTY_FUNCTION__, "No web view created")) {
        return 0;
    }
    if (!eng_main_window_windowed) {
        if (!DebugCheckOkAlt(eng_main_window != nullptr, __PRETTY_FUNCTION__, "No window")) {
            return 0;
        }
        eng_main_window->ToggleFullscreenMode();
        m_left_fullscreen = 1;
    }
    // Read after the toggle above, so that the flag's present value decides and not the one tested
    // before.
    char game_window = eng_main_window_windowed && eng_main_window ? 1 : 0;
    int game_x = 0, game_y = 0;
    if (game_window) {
        eng_main_window->GetWindowPos(&game_x, &game_y);
    }
    int display_width = 0, display_height = 0;
    EngMiscGetDesktopDimensions(nullptr, nullptr, &display_width, &display_height, 0);
    EngBrowserRect rect =
        EngBrowserWindowRect(game_window, m_left_fullscreen, game_x, game_y, eng_main_window_width,
                             eng_main_window_height, display_width, display_height, m_width, m_height);
    if (game_window) {
        eng_main_window->Show(0);
    }
    if (!MakeWindow_LINUX(rect, eng_main_window ? eng_main_window->GetTitle() : "")) {
        return 0;
    }
    m_shown = 1;
    return 1;
}

// Each getter passes its own signature, so that a failed check is reported under the getter's name
// and not this helper's.
char* EngBrowser::GetText(char* ok, const char* expression, const char* what, const char* signature) {
    if (!DebugCheckOkAlt(m_native != nullptr, signature, "Internal Error") ||
        !DebugCheckOkAlt(ok != nullptr, signature, "Parameters error.")) {
        return nullptr;
    }
    *ok = 0;
    if (!DebugCheckOkAlt(m_on, signature, "Browser not on") ||
        !DebugCheckOkAlt(HasWebView_LINUX(), signature, "No web view")) {
        return nullptr;
    }
    char* text = Evaluate_LINUX(expression, what);
    if (text) {
        *ok = 1;
    }
    return text;
}

char* EngBrowser::GetURL(char* ok) {
    return GetText(ok, "document.URL", "No URL from url_ns.", __PRETTY_FUNCTION__);
}

char* EngBrowser::GetTitle(char* ok) {
    return GetText(ok, "document.title", "No URL from title_ns.", __PRETTY_FUNCTION__);
}

char* EngBrowser::GetHtml(char* ok) {
    return GetText(ok, "document.documentElement.outerHTML", "Could not get html_str.", __PRETTY_FUNCTION__);
}

void EngBrowser::End() {
    char window_closed = 0;
    if (m_native) {
        window_closed = FreeRecord_LINUX();
        m_native = nullptr;
    }
    // A page that was started but not shown has not touched the game's window, so nothing needs
    // restoring.
    if (m_shown && eng_main_window) {
        eng_main_window->Show(1);
        if (m_left_fullscreen) {
            eng_main_window->ToggleFullscreenMode();
            // Cleared once full screen is back; a game that was windowed all along has its device
            // recreated instead, if a browser window was closed.
            m_left_fullscreen = 0;
        } else if (window_closed) {
            eng_main_window->RecreateDevice();
        }
    }
    m_shown = 0;
    m_on = 0;
}
