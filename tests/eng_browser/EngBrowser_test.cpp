// Tests of the embedded browser under Xvfb: pages served over HTTPS on loopback with a certificate of the test's
// own, the browser's window beside the game's, its close button clicked with real X input, and full screen.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "BrowserDataFolder.h"
#include "ChildProgram.h"
#include "EngBrowser.h"
#include "EngDevice.h"
#include "EngInternet.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "GLTestFixture.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "Screens.h"
#include "TempHome.h"

DAVAVE_BROWSER_DATA_FOLDER;

namespace {

// Runs the browser's toolkit until cond holds; false when it still fails after seconds (a hang: a busy machine may
// take most of a minute to start the first web process). The pump is the browsers' own pass, or the game window's
// event pass that calls it.
bool PumpUntil(const std::function<bool()>& cond, double seconds = 60.0,
               const std::function<void()>& pump = EngBrowserProcessEvents) {
    for (int i = 0; i < (int)(seconds * 500); i++) {
        if (cond()) return true;
        pump();
        usleep(2000);
    }
    return cond();
}

void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

// A getter's answer as a string (empty for null), released.
std::string Take(char* text) {
    std::string out = text ? text : "";
    if (text) EngFree(text, 0, nullptr);
    return out;
}

std::string TitleOf(EngBrowser* browser) {
    char ok = 0;
    return Take(browser->GetTitle(&ok));
}

const char kPageStyle[] =
    "<style>body{margin:0;background:#1d5c3a;color:#f4ead2;font:22px sans-serif;text-align:center}"
    "h1{margin-top:80px;font-size:34px}</style>";

// Two pages over HTTPS on loopback: one to read, one that records the form posted to it.
class BrowserPages {
public:
    BrowserPages() : m_dir(MakeTempDir("browser")) {
        m_ready = MakeSelfSignedCertificate(m_dir, &m_cert, &m_key);
        if (!m_ready) return;
        m_server.reset(new HttpTestServer(m_cert, m_key));
        httplib::Server& s = m_server->Server();
        // The browser keeps its connections open: the server's end must not wait for them.
        s.set_keep_alive_max_count(1);
        s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("<html><head><title>Served page</title>") + kPageStyle +
                                "</head><body><h1>Sign in</h1><p id=\"note\">Hello from loopback</p></body></html>",
                            "text/html");
        });
        // A page that keeps its first asker waiting (until the server ends), gives it what no view shows, or a
        // document whose load is cancelled once it has begun to show, and answers the next at once.
        s.Get("/late", [this](const httplib::Request& req, httplib::Response& res) {
            int asked = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                asked = ++m_late_asked;
            }
            if (asked == 1 && req.has_param("unshown")) {
                res.set_content(std::string(64, 'x'), "application/x-davave-unshown");
                return;
            }
            if (asked == 1 && req.has_param("stopped")) {
                // With a title the page showed before it stopped itself, as some pages do.
                const std::string title = req.has_param("titled") ? "<title>Stopped page</title>" : "";
                res.set_content("<html><head>" + title +
                                    "<script>window.stop();</script></head><body><h1>Cut</h1></body></html>",
                                "text/html");
                return;
            }
            if (asked == 1) m_server->Hold(120.0);
            res.set_content("<html><head><title>Late page</title></head><body><h1>Here at last</h1></body></html>",
                            "text/html");
        });
        // A page whose script keeps it busy from the start: no question gets an answer.
        s.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Busy</title></head><body><script>"
                            "setInterval(function() { var end = Date.now() + 1500; while (Date.now() < end) {} }, 10);"
                            "</script></body></html>",
                            "text/html");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posts++;
            m_content_type = req.get_header_value("Content-Type");
            m_name = req.get_param_value("name");
            m_note = req.get_param_value("note");
            res.set_content("<html><head><title>Posted</title></head><body>Thanks</body></html>", "text/html");
        });
        m_ready = m_server->Start();
    }
    ~BrowserPages() {
        EngInternetSetTestCaFile(nullptr);
        m_server.reset();
        RemoveTree(m_dir);
    }

    bool Ready() const { return m_ready; }
    std::string Url(const char* path) const { return m_server->Url(path); }
    void TrustTestCertificate() const { EngInternetSetTestCaFile(m_cert.c_str()); }
    int LateAsked() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_late_asked;
    }

    std::mutex m_mutex;
    int m_posts = 0;
    int m_late_asked = 0;
    std::string m_content_type, m_name, m_note;

private:
    std::string m_dir, m_cert, m_key;
    std::unique_ptr<HttpTestServer> m_server;
    bool m_ready = false;
};

TEST(BrowserRectTest, WindowTakesTheGamesPlaceOrTheDisplay) {
    struct Case {
        const char* what;
        char game_window, left_fullscreen;
        int gx, gy, gw, gh, rw, rh;
        EngBrowserRect want;
    };
    // A display of 1280 x 1024: its area for windows is 1280 x 974.
    const Case cases[] = {
        {"windowed game", 1, 0, 100, 60, 800, 600, 640, 480, {100, 60, 800, 600}},
        {"window off the left and top edges", 1, 0, -30, -5, 800, 600, 640, 480, {0, 0, 800, 600}},
        {"window taller than the area", 1, 0, 0, 0, 1400, 1024, 640, 480, {0, 0, 1280, 974}},
        {"left full screen", 1, 1, 300, 200, 800, 600, 640, 480, {0, 0, 1280, 974}},
        {"no game window", 0, 0, 300, 200, 800, 600, 640, 480, {0, 0, 640, 480}},
        {"no game window, request too big", 0, 0, 0, 0, 0, 0, 2000, 1046, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) {
        EngBrowserRect r =
            EngBrowserWindowRect(c.game_window, c.left_fullscreen, c.gx, c.gy, c.gw, c.gh, 1280, 1024, c.rw, c.rh);
        EXPECT_EQ(c.want.x, r.x) << c.what;
        EXPECT_EQ(c.want.y, r.y) << c.what;
        EXPECT_EQ(c.want.width, r.width) << c.what;
        EXPECT_EQ(c.want.height, r.height) << c.what;
    }
}

// One browser through its whole hidden life: refused certificate, trusted test certificate, a second start, a
// form post, a body it cannot send, and the getters outside a start.
TEST(BrowserTest, HiddenPagesAreReadAndPostedOnlyWhileStarted) {
    TempHome home;
    ResetLogForTest();
    BrowserPages pages;
    ASSERT_TRUE(pages.Ready());
    EngBrowser browser;

    char ok = 7;
    EXPECT_EQ(nullptr, browser.GetURL(&ok));
    EXPECT_EQ(nullptr, browser.GetTitle(&ok));
    EXPECT_EQ(nullptr, browser.GetHtml(&ok));
    EXPECT_EQ(7, ok);
    EXPECT_TRUE(LogContains("Internal Error"));
    EXPECT_EQ(0, browser.IsOn());
    EXPECT_EQ(0, browser.Start2(0, -1, -1, "", 0, nullptr, nullptr));
    EXPECT_TRUE(LogContains("No URL"));

    // Without the test's certificate the page is refused, as any unknown certificate is.
    ASSERT_EQ(1, browser.Start2(0, -1, -1, pages.Url("/page").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ(1, browser.IsOn());
    ASSERT_TRUE(PumpUntil([] { return LogContains("Certificate refused for 127.0.0.1"); }));
    EXPECT_NE("Served page", TitleOf(&browser));

    pages.TrustTestCertificate();
    ASSERT_EQ(1, browser.Start2(0, -1, -1, pages.Url("/page").c_str(), 0, nullptr, nullptr));
    EXPECT_TRUE(LogContains("Warning: Already on"));
    ASSERT_TRUE(PumpUntil([&] { return TitleOf(&browser) == "Served page"; }));
    ok = 0;
    EXPECT_EQ(pages.Url("/page"), Take(browser.GetURL(&ok)));
    EXPECT_EQ(1, ok);
    ok = 0;
    std::string html = Take(browser.GetHtml(&ok));
    EXPECT_EQ(1, ok);
    EXPECT_EQ(0u, html.find("<html>")) << html;
    EXPECT_NE(std::string::npos, html.find("<p id=\"note\">Hello from loopback</p>")) << html;

    // A form body reaches the server as the browser's own form post, its fields decoded.
    ASSERT_EQ(1, browser.Start2(0, -1, -1, pages.Url("/form").c_str(), 2, "name=Ann+Lee&note=a%26b%3C%22", nullptr));
    ASSERT_TRUE(PumpUntil([&] { return TitleOf(&browser) == "Posted"; }));
    {
        std::lock_guard<std::mutex> lock(pages.m_mutex);
        EXPECT_EQ(1, pages.m_posts);
        EXPECT_EQ("application/x-www-form-urlencoded", pages.m_content_type);
        EXPECT_EQ("Ann Lee", pages.m_name);
        EXPECT_EQ("a&b<\"", pages.m_note);
    }
    EXPECT_EQ(pages.Url("/form"), Take(browser.GetURL(&ok)));

    // A page too busy to answer gives null in time and says so (its first questions may come before it is busy).
    EngBrowserSetAnswerSeconds(0.3);
    ASSERT_EQ(1, browser.Start2(0, -1, -1, pages.Url("/busy").c_str(), 0, nullptr, nullptr));
    std::string late = "unasked";
    for (int i = 0; i < 100 && !LogContains("No answer from the page in 0.3 s"); i++) {
        late = Take(browser.GetHtml(&ok));
        PumpFor(0.01);
    }
    EngBrowserSetAnswerSeconds(0);
    EXPECT_TRUE(LogContains("No answer from the page in 0.3 s"));
    EXPECT_EQ("", late);
    EXPECT_EQ(0, ok);

    // Other bodies need a content type no request can be given here: refused, not sent as something else.
    EXPECT_EQ(0, browser.Start2(0, -1, -1, pages.Url("/form").c_str(), 1, "<fb:x/>", nullptr));
    EXPECT_TRUE(LogContains("Post type 1: its content type cannot be given"));
    EXPECT_EQ(0, browser.IsOn());
    ok = 7;
    EXPECT_EQ(nullptr, browser.GetURL(&ok));
    EXPECT_EQ(0, ok);
    EXPECT_TRUE(LogContains("Browser not on"));

    browser.End();
    EXPECT_EQ(0, browser.IsOn());
    ok = 7;
    EXPECT_EQ(nullptr, browser.GetURL(&ok));
    EXPECT_EQ(nullptr, browser.GetTitle(&ok));
    EXPECT_EQ(nullptr, browser.GetHtml(&ok));
    EXPECT_EQ(7, ok);
    EXPECT_EQ(0, browser.ShowWindow());
    {
        std::lock_guard<std::mutex> lock(pages.m_mutex);
        EXPECT_EQ(1, pages.m_posts);
    }
}

// A page that never answers, whose load ends with no page at all, or whose load is cancelled after it began to
// show, is asked for again in a new view, which loads it; the log names the host only.
TEST(BrowserTest, APageThatDoesNotAnswerIsAskedForAgainInANewView) {
    const char* const cases[] = {"?code=4711secret", "?unshown=1&code=4711secret", "?stopped=1&code=4711secret"};
    for (const char* query : cases) {
        SCOPED_TRACE(query);
        TempHome home;
        ResetLogForTest();
        BrowserPages pages;
        ASSERT_TRUE(pages.Ready());
        pages.TrustTestCertificate();
        EngBrowserSetPageWaitSeconds(2.0);
        // The usual wait again also when an assertion ends the test early.
        struct UsualWait {
            ~UsualWait() { EngBrowserSetPageWaitSeconds(0); }
        } usual_wait;
        EngBrowser browser;
        ASSERT_EQ(1, browser.Start2(0, -1, -1, (pages.Url("/late") + query).c_str(), 0, nullptr, nullptr));
        EXPECT_TRUE(PumpUntil([&] { return TitleOf(&browser) == "Late page"; })) << "the page never came";
        EXPECT_GE(pages.LateAsked(), 2);
        EXPECT_TRUE(LogContains("No answer from 127.0.0.1 in 2 s"));
        EXPECT_TRUE(LogContains("asking again in a new view (1)"));
        EXPECT_FALSE(LogContains("4711secret"));
        browser.End();
    }
}

// A page that stops its own load once it shows its title is the page: it is not asked for again.
TEST(BrowserTest, APageThatStopsItselfOnceItShowsIsNotAskedForAgain) {
    TempHome home;
    ResetLogForTest();
    BrowserPages pages;
    ASSERT_TRUE(pages.Ready());
    pages.TrustTestCertificate();
    EngBrowser browser;
    ASSERT_EQ(1, browser.Start2(0, -1, -1, pages.Url("/late?stopped=1&titled=1").c_str(), 0, nullptr, nullptr));
    ASSERT_TRUE(PumpUntil([] { return LogContains("Load request cancelled"); }));
    EXPECT_TRUE(PumpUntil([&] { return TitleOf(&browser) == "Stopped page"; }));
    // The page is watched again since its load was cancelled; that wait ends now rather than in 20 s.
    EXPECT_EQ(1, EngBrowserEndPageWaits());
    PumpUntil([] { return false; }, 1.0);
    EXPECT_EQ(1, pages.LateAsked());
    EXPECT_FALSE(LogContains("No answer from"));
    EXPECT_EQ("Stopped page", TitleOf(&browser));
    browser.End();
}

class BrowserWindowTest : public GLTestFixture {
protected:
    void SetUp() override {
        window_width_ = 640;
        window_height_ = 480;
        GLTestFixture::SetUp();
    }
};

TEST_F(BrowserWindowTest, ShownBrowserTakesTheGamesPlaceUntilItsButtonIsClicked) {
    TempHome home;
    ResetLogForTest();
    BrowserPages pages;
    ASSERT_TRUE(pages.Ready());
    pages.TrustTestCertificate();
    Window()->Show(1);
    ASSERT_EQ(1, Window()->IsShown());
    int made = program_->objects_created;

    EngBrowser browser;
    ASSERT_EQ(1, browser.Start2(1, -1, -1, pages.Url("/page").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ(0, Window()->IsShown());
    unsigned long native = browser.GetNativeWindow_LINUX();
    ASSERT_NE(0ul, native);
    ASSERT_TRUE(PumpUntil([&] { return TitleOf(&browser) == "Served page"; }));
    EXPECT_EQ(0, browser.ShowWindow());
    EXPECT_TRUE(LogContains("Already shown"));

    // The page is drawn in the window under the button, with a black margin of 10 pixels round it.
    PumpFor(0.5);
    std::string path = TestScreenPath();
    ASSERT_TRUE(SaveXWindowPngWhenDrawn(native, path, [] { PumpFor(0.02); }));
    unsigned char* rgba = nullptr;
    unsigned width = 0, height = 0;
    ASSERT_EQ(0u, lodepng_decode32_file(&rgba, &width, &height, path.c_str()));
    EXPECT_EQ(640u, width);
    EXPECT_EQ(480u, height);
    struct Spot {
        const char* what;
        unsigned x, y;
        int r, g, b;
        bool light;  // the button: any light grey
    };
    const Spot spots[] = {
        {"page", 320, 300, 0x1d, 0x5c, 0x3a, false},
        {"left margin", 4, 300, 0, 0, 0, false},
        {"bottom margin", 320, 475, 0, 0, 0, false},
        {"beside the button", 100, 25, 0, 0, 0, false},
        {"button", 240, 15, 0, 0, 0, true},
    };
    for (const Spot& spot : spots) {
        const unsigned char* p = rgba + 4 * (spot.y * width + spot.x);
        if (spot.light) {
            EXPECT_GT(p[0] + p[1] + p[2], 3 * 200) << spot.what;
        } else {
            EXPECT_NEAR(spot.r, p[0], 6) << spot.what;
            EXPECT_NEAR(spot.g, p[1], 6) << spot.what;
            EXPECT_NEAR(spot.b, p[2], 6) << spot.what;
        }
    }
    free(rgba);

    // A real click on the button's middle: 10 pixels below the top, centred on the window's 640 pixels. No synced
    // move: it waits for the pointer to move, and the pointer stands there already when the test runs again.
    std::string output;
    ASSERT_EQ(0, RunProgram({"xdotool", "mousemove", "--window", std::to_string(native), "320", "25", "click", "1"},
                            10.0, &output))
        << output;
    // The click arrives through the game window's event pass, as in the main loop.
    ASSERT_TRUE(PumpUntil([&] { return !browser.IsOn(); }, 20.0, [this] { Window()->GetWindowEvents(); }));
    EXPECT_TRUE(LogContains("Ending"));
    EXPECT_EQ(1, Window()->IsShown());
    EXPECT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(made + 1, program_->objects_created);
    EXPECT_EQ(1, Device()->IsCreated());
    char ok = 7;
    EXPECT_EQ(nullptr, browser.GetURL(&ok));
    EXPECT_EQ(7, ok);
}

class BrowserFullScreenTest : public GLTestFixture {};

TEST_F(BrowserFullScreenTest, GameLeavesFullScreenForTheBrowserAndReturns) {
    TempHome home;
    ResetLogForTest();
    ASSERT_EQ(1, Window()->ToggleFullscreenMode());
    ASSERT_EQ(0, eng_main_window_windowed);
    int made = program_->objects_created;

    EngBrowser browser;
    ASSERT_EQ(1, browser.Start2(0, 400, 300, "about:blank", 0, nullptr, nullptr));
    EXPECT_EQ(0, eng_main_window_windowed);
    ASSERT_EQ(1, browser.ShowWindow());
    EXPECT_EQ(1, eng_main_window_windowed);
    EXPECT_EQ(0, Window()->IsShown());
    EXPECT_NE(0ul, browser.GetNativeWindow_LINUX());

    browser.End();
    EXPECT_EQ(0, browser.IsOn());
    EXPECT_EQ(0, eng_main_window_windowed);
    EXPECT_EQ(1, Device()->IsCreated());
    // Out of full screen and back: two new windows, no third device.
    EXPECT_EQ(made + 2, program_->objects_created);
}

}  // namespace
