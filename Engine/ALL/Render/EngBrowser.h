// EngBrowser.h: one web page in a window of its own beside the game, with a close button; the game's window is
// hidden while the browser window shows, and a game that ran full screen returns to full screen afterwards.
#pragma once

typedef struct _EngBrowserNative EngBrowserNative;

// Where the browser window goes, from the top-left of the screen, in pixels of content.
typedef struct _EngBrowserRect {
    int x;
    int y;
    int width;
    int height;
} EngBrowserRect;

// The browser window's content rectangle. A windowed game with its window gives way to the browser in its place
// (its size at most the display area's: the display less 50 pixels in height); a game that just left full screen
// gives the whole display area; without a game window the requested size, at most the display's, at 0, 0.
EngBrowserRect EngBrowserWindowRect(char game_window, char left_fullscreen, int game_x, int game_y, int game_width,
                                    int game_height, int display_width, int display_height, int requested_width,
                                    int requested_height);

class EngBrowser {
public:
    EngBrowser();
    ~EngBrowser();
    EngBrowser(const EngBrowser&) = delete;
    EngBrowser& operator=(const EngBrowser&) = delete;

    // Opens url, hidden unless show is set; a negative width or height takes the desktop's size. With a post body
    // the page is asked with the method "POST" (post type 2: a form body). 1 when the load has started.
    char Start2(char show, int width, int height, const char* url, char post_type, const char* post_body,
                char* unused);
    // Makes and shows the browser window and hides the game's.
    char ShowWindow();
    char IsOn() const;
    // The page's address, title and whole HTML as new UTF-8 strings released with EngFree; ok becomes 1 with a
    // string, 0 on failure, and is left alone when the browser was never started (or has ended).
    char* GetURL(char* ok);
    char* GetTitle(char* ok);
    char* GetHtml(char* ok);
    // Closes the window and the page and gives the game its window back.
    void End();

    // The Linux bodies (Engine/LINUX/Render/EngBrowser_LINUX.cpp).
    char MakeRecord_LINUX();
    char MakeWebView_LINUX(int width, int height);
    char LoadURL_LINUX(const char* url, char post_type, const char* post_body);
    char MakeWindow_LINUX(const EngBrowserRect& rect, const char* title);
    char HasWindow_LINUX() const;
    char HasWebView_LINUX() const;
    // The X window of the shown browser; 0 when none shows.
    unsigned long GetNativeWindow_LINUX() const;
    // The expression's value as a new string; null (with failure logged under what) when there is none.
    char* Evaluate_LINUX(const char* expression, const char* what);
    // Frees the record; 1 when a window was closed with it.
    char FreeRecord_LINUX();

private:
    char* GetText(char* ok, const char* expression, const char* what, const char* signature);

    EngBrowserNative* m_native;
    char m_left_fullscreen;
    char m_on;
    char m_shown;
    int m_width;
    int m_height;
};

// Runs what the browsers' toolkit has waiting, without blocking, and ends a browser whose close button was
// clicked. The window's event pass calls it every frame; it does nothing while no browser exists.
void EngBrowserProcessEvents();
// Test seam: how long the getters wait for the page's answer; 0 or less restores 5 s.
void EngBrowserSetAnswerSeconds(double seconds);
// Test seam: how long a page may go without answering before it is asked for again; 0 or less restores 20 s.
void EngBrowserSetPageWaitSeconds(double seconds);
// Test seam: every page wait under way ends now, so that the next event pass acts on it; how many there were.
int EngBrowserEndPageWaits();
