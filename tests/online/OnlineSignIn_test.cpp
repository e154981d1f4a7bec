// The outside sign-in against the fake provider over HTTPS on loopback and the real davave-web: the hidden
// Facebook and Google flows in the embedded browser on the injected clock, their failures, the profile page's
// retries, and the picture downloads. The log never holds a token, a code or the client secret.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "BrowserDataFolder.h"
#include "ChildProgram.h"
#include "CurlInterface.h"
#include "EngBrowser.h"
#include "EngFile.h"
#include "EngInternet.h"
#include "EngMainClock.h"
#include "EngSettings.h"
#include "Facebook.h"
#include "EngWindow.h"
#include "FakeProvider.h"
#include "GLTestFixture.h"
#include "GPlus.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "OnlinePictures.h"
#include "TempHome.h"
#include "WebServiceProcess.h"

DAVAVE_BROWSER_DATA_FOLDER;

namespace {

double g_now = 1000.0;
double TestClock() { return g_now; }

bool LogHolds(const std::string& text) {
    for (const std::string& line : LoggedMessages()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The fake provider and, when asked, the real web service, with the game's settings pointing at them.
class OnlineWorld {
public:
    explicit OnlineWorld(bool with_service) : m_dir(MakeTempDir("online")) {
        ResetLogForTest();
        if (!MakeSelfSignedCertificate(m_dir, &m_cert, &m_key)) return;
        provider.reset(new FakeProvider(m_cert, m_key));
        if (!provider->Start()) return;
        std::string web_base = "https://127.0.0.1:9";
        if (with_service) {
            const nlohmann::json config = {{"scrypt_log_n", 4},
                                           {"scrypt_r", 1},
                                           {"scrypt_p", 1},
                                           {"facebook_profile_address", provider->Base() + "/me"},
                                           {"google_profile_address", provider->Base() + "/plus/v1/people/me"},
                                           {"facebook_web_address", provider->Base()},
                                           {"provider_ca_file", m_cert}};
            std::string why;
            bool skipped = false;
            if (!web.Start("sqlite", config, &why, &skipped)) return;
            web_base = web.BaseAddress();
        }
        const std::string base = provider->Base();
        const nlohmann::json settings = {{ENG_SETTING_FACEBOOK_GRAPH, base},  {ENG_SETTING_FACEBOOK_WEB, base},
                                         {ENG_SETTING_FACEBOOK_MOBILE, base}, {ENG_SETTING_GOOGLE_ACCOUNTS, base},
                                         {ENG_SETTING_GOOGLE_API, base},      {ENG_SETTING_WEB_SERVICE_BASE, web_base}};
        const std::string path = m_dir + "/Settings.json";
        WriteWholeFile(path, settings.dump());
        if (!EngSettingsLoad(path.c_str())) return;
        EngInternetSetTestCaFile(m_cert.c_str());
        CurlInterface_InitCurl();
        EngMainSetClockHook(TestClock);
        m_ready = true;
    }
    ~OnlineWorld() {
        EngMainSetClockHook(nullptr);
        EngInternetSetTestCaFile(nullptr);
        EngSettingsReset();
        RemoveTree(m_dir);
    }
    bool Ready() const { return m_ready; }
    const std::string& Dir() const { return m_dir; }

    // Runs the browser and polls with the clock moving step seconds per round, until done holds; false when it
    // still fails after the rounds. Until the provider has had its first request the clock is held (at most a
    // minute): starting the browser's web process can take seconds on a busy machine, and the exchange's
    // time-outs must not count them.
    bool Poll(const std::function<bool()>& done, double step = 0.1, int rounds = 600) {
        const auto hold_until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < rounds;) {
            if (done()) return true;
            EngBrowserProcessEvents();
            usleep(10000);
            if (!provider->Requested("") && std::chrono::steady_clock::now() < hold_until) continue;
            g_now += step;
            i++;
        }
        return done();
    }
    // Runs the browser with the clock held until done holds: for what the browser does in its own time, which on a
    // busy machine may be seconds that the injected clock must not count (a first web process took over 30 s on a
    // loaded machine). False after seconds (a hang).
    bool Await(const std::function<bool()>& done, double seconds = 90.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            EngBrowserProcessEvents();
            usleep(10000);
        }
        return true;
    }
    bool AwaitRequest(const std::string& prefix) {
        if (Await([&] { return provider->Requested(prefix); })) return true;
        ADD_FAILURE() << "the browser never asked for " << prefix;
        return false;
    }
    // Nothing the provider issued may reach the log.
    void ExpectNoSecretLogged() {
        for (const std::string& secret : {provider->FacebookToken(), provider->GoogleAccessToken(),
                                          provider->google_client_secret}) {
            if (!secret.empty()) {
                EXPECT_FALSE(LogHolds(secret)) << "a secret reached the log";
            }
        }
    }

    std::unique_ptr<FakeProvider> provider;
    WebServiceProcess web;

private:
    TempHome m_home;
    std::string m_dir, m_cert, m_key;
    bool m_ready = false;
};

void Count(void* context) { (*(int*)context)++; }

}  // namespace

TEST(OnlineSignInTest, FacebookAlreadyAllowedReadsTheProfileWithoutShowingTheBrowser) {
    OnlineWorld world(true);
    ASSERT_TRUE(world.Ready());
    world.provider->already_allowed = true;
    world.provider->person.friends = {{"Ann Bell", "2001"}, {"Kees de Wit", "2002"}};
    Facebook fb("Accounts", nullptr, 2);
    int called = 0;
    ASSERT_EQ(fb.UpdateFriendsList(Count, &called), 1);
    EXPECT_EQ(fb.UpdateFriendsList(Count, &called), 0);  // one exchange at a time
    FbTickResult last = FB_TICK_RUNNING;
    ASSERT_TRUE(world.Poll([&] {
        last = fb.Tick();
        return last != FB_TICK_RUNNING;
    }));
    ASSERT_EQ(last, FB_TICK_PROFILE);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(fb.GetState(), 0);
    EXPECT_EQ(fb.Tick(), FB_TICK_IDLE);
    EXPECT_STREQ(fb.GetUserId(), "100234");
    EXPECT_STREQ(fb.GetUserName(1), "Ren\xe9" "e Vos");
    EXPECT_STREQ(fb.GetUserEmail(1), "renee@example.org");
    ASSERT_EQ(fb.GetNumFriends(), 2);
    EXPECT_STREQ(fb.GetFriend(1)->name, "Kees de Wit");
    EXPECT_EQ(fb.GetFriendNumFromID("2002"), 1);
    EXPECT_FALSE(LogHolds("Facebook> [1] Unexpected URL"));  // the window never showed
    EXPECT_TRUE(world.provider->Requested("GET /oauth/authorize?client_id=318840237552094"));
    EXPECT_TRUE(world.provider->Requested("GET /me?fields=id,name,first_name,last_name,email,friends +bearer"));
    world.ExpectNoSecretLogged();
}

TEST(OnlineSignInTest, GoogleExchangesTheTitlesCodeAndReadsTheProfile) {
    OnlineWorld world(false);
    ASSERT_TRUE(world.Ready());
    world.provider->already_allowed = true;
    world.provider->person.google_emails = {"not an address", "renee@example.org"};
    GPlus gp("Accounts", nullptr, 1);
    int called = 0;
    ASSERT_EQ(gp.Connect(Count, &called), 1);
    GpTickResult last = GP_TICK_RUNNING;
    ASSERT_TRUE(world.Poll([&] {
        last = gp.Tick();
        return last != GP_TICK_RUNNING;
    }));
    ASSERT_EQ(last, GP_TICK_CONNECTED);
    EXPECT_TRUE(world.provider->TokenBodyWasRight());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(gp.Tick(), GP_TICK_IDLE);
    EXPECT_EQ(called, 1);
    EXPECT_STREQ(gp.GetUserId(), "100234");
    EXPECT_STREQ(gp.GetUserEmail(1), "renee@example.org");
    EXPECT_EQ(std::string(gp.GetUserImageUrl(1)), world.provider->Base() + "/gpictures/100234/photo.jpg");
    EXPECT_TRUE(world.provider->Requested("GET /plus/v1/people/me +bearer"));

    const std::string picture = world.Dir() + "/GpTemp.jpg";
    ASSERT_EQ(gp.DownloadUsersPictureToFile(picture.c_str(), 256), 1);
    EXPECT_TRUE(world.provider->Requested("GET /gpictures/100234/photo.jpg?size=256"));
    EXPECT_EQ(OnlineIsPictureFile(picture.c_str()), 1);
    world.ExpectNoSecretLogged();
}

TEST(OnlineSignInTest, GoogleFailuresEndTheExchange) {
    struct Case {
        const char* what;
        bool no_refresh;
        bool blank;
        double step;
    } cases[] = {
        {"a reply without a refresh token", true, false, 0.1},
        {"a page that stays blank for 20 s", false, true, 0.5},
    };
    for (const Case& c : cases) {
        OnlineWorld world(false);
        ASSERT_TRUE(world.Ready());
        world.provider->already_allowed = true;
        world.provider->google_no_refresh = c.no_refresh;
        world.provider->google_blank = c.blank;
        GPlus gp("Accounts", nullptr, 1);
        const double started = g_now;
        ASSERT_EQ(gp.Connect(nullptr, nullptr), 1) << c.what;
        GpTickResult last = GP_TICK_RUNNING;
        ASSERT_TRUE(world.Poll(
            [&] {
                last = gp.Tick();
                return last != GP_TICK_RUNNING;
            },
            c.step))
            << c.what;
        EXPECT_EQ(last, GP_TICK_FAILED) << c.what;
        EXPECT_EQ(gp.GetState(), 0) << c.what;
        EXPECT_EQ(gp.GetUserId(), nullptr) << c.what;
        if (c.blank) {
            EXPECT_GE(g_now - started, 20.0);
            EXPECT_TRUE(LogHolds("GPlus> Timeout ["));
        }
        world.ExpectNoSecretLogged();
    }
}

// The exchange's ends short of a profile on the injected clock: the person's refusal at once, before the window
// shows; the 30 s without a response (a blank page, a token address that never ends); and a profile page without
// an id, read 11 times at 2 s (the first and 10 retries) before it is given up. A refusal asks nothing more.
TEST(OnlineSignInTest, FacebookRefusalAndTimeOutsEndTheExchange) {
    struct Case {
        const char* what;
        bool deny, blank, unended, without_id;
        // Seconds from the start to the end; for the retries, from the first reading of the page.
        double min_seconds, max_seconds;
        bool timeout;
    } cases[] = {
        {"the person refuses the application", true, false, false, false, 0, 10, false},
        // A page seen on the way renews the 30 s once.
        {"a page that stays blank", false, true, false, false, 30, 37, true},
        {"a token address that never ends", false, false, true, false, 30, 37, true},
        {"a profile without an id", false, false, false, true, 19.9, 21.1, false},
    };
    // The lines that end in the text after the log's kind.
    auto readings = [](const std::string& line) {
        int n = 0;
        for (const std::string& logged : LoggedMessages()) {
            const size_t at = logged.size() - std::min(logged.size(), line.size());
            n += logged.compare(at, std::string::npos, line) == 0 && (at == 0 || logged[at - 1] == ' ');
        }
        return n;
    };
    for (const Case& c : cases) {
        OnlineWorld world(true);
        ASSERT_TRUE(world.Ready());
        world.provider->already_allowed = true;
        world.provider->facebook_deny = c.deny;
        world.provider->facebook_blank = c.blank;
        world.provider->facebook_token_unended = c.unended;
        world.provider->facebook_profile_without_id = c.without_id;
        Facebook fb("Accounts", nullptr, 1);
        int called = 0;
        double started = g_now;
        bool first_reading = false;
        ASSERT_EQ(fb.UpdateFriendsList(Count, &called), 1) << c.what;
        FbTickResult last = FB_TICK_RUNNING;
        ASSERT_TRUE(world.Poll([&] {
            last = fb.Tick();
            // Each reading of the profile page logs the state and the result.
            if (c.without_id && !first_reading && readings("4 1") == 1) {
                first_reading = true;
                started = g_now;
            }
            return last != FB_TICK_RUNNING;
        }))
            << c.what;
        EXPECT_EQ(last, FB_TICK_FAILED) << c.what;
        EXPECT_EQ(fb.GetState(), 0) << c.what;
        EXPECT_EQ(fb.Tick(), FB_TICK_IDLE) << c.what;
        EXPECT_EQ(called, 0) << c.what;
        EXPECT_EQ(fb.GetUserId(), nullptr) << c.what;
        EXPECT_GE(g_now - started, c.min_seconds) << c.what;
        EXPECT_LE(g_now - started, c.max_seconds) << c.what;
        EXPECT_EQ(LogHolds("Facebook> Timeout ["), c.timeout) << c.what;
        EXPECT_EQ(world.provider->Requested("GET /me"), c.without_id) << c.what;
        if (c.deny) {
            EXPECT_FALSE(LogHolds("Facebook> [1] Unexpected URL")) << "the window showed";
        }
        if (c.without_id) {
            EXPECT_EQ(readings("4 1"), FB_PROFILE_RETRIES);
            EXPECT_EQ(readings("0 2"), 1);
        }
        world.ExpectNoSecretLogged();
    }
}

// The profile page's reading without a browser: retries, the provider's error, and another account.
TEST(OnlineSignInTest, TheProfilePageIsReadAgainThenGivenUp) {
    TempHome home;
    ResetLogForTest();
    Facebook fb("Accounts", nullptr, 0);
    for (int i = 0; i < FB_PROFILE_RETRIES; i++) {
        EXPECT_EQ(fb.ProcessUpdatingHtml("<html><body>Loading</body></html>"), FB_TICK_RUNNING) << i;
    }
    EXPECT_EQ(fb.ProcessUpdatingHtml("<html><body>Loading</body></html>"), FB_TICK_FAILED);
    // The count starts again; an error from the provider ends at once.
    EXPECT_EQ(fb.ProcessUpdatingHtml("<html></html>"), FB_TICK_RUNNING);
    EXPECT_EQ(fb.ProcessUpdatingHtml("{\"error\":{\"type\":\"OAuthException\"}}"), FB_TICK_FAILED);
    EXPECT_TRUE(LogHolds("Exception:"));

    EXPECT_EQ(fb.ProcessUpdatingHtml("{\"id\":\"7\",\"name\":\"First\",\"email\":\"a@example.org\"}"),
              FB_TICK_PROFILE);
    EXPECT_EQ(fb.ProcessUpdatingHtml("{\"id\":\"8\",\"name\":\"Second\",\"email\":\"b@example.org\"}"),
              FB_TICK_OTHER_ACCOUNT);
    EXPECT_STREQ(fb.GetUserName(1), "First");
    fb.Exit();
    EXPECT_EQ(fb.GetUserId(), nullptr);
    EXPECT_EQ(fb.ProcessUpdatingHtml("{\"id\":\"8\",\"name\":\"Second\",\"email\":\"b@example.org\"}"),
              FB_TICK_PROFILE);
}

TEST(OnlinePicturesTest, PicturesAreSavedOnlyAsNewJpgFilesThatHoldPictures) {
    OnlineWorld world(false);
    ASSERT_TRUE(world.Ready());
    const std::string dir = world.Dir();
    struct Case {
        const char* what;
        const char* id;
        std::string path;
        char result;
    } cases[] = {
        {"a network id", "F_100234", dir + "/FbTemp.jpg", 1},
        {"a plain id, the name's case aside", "100234", dir + "/Pic.JPG", 1},
        {"an id of two characters", "F_", dir + "/Short.jpg", 0},
        {"a path without .jpg", "100234", dir + "/Pic.png", 0},
        {"an empty path", "100234", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FacebookDownloadUsersPictureToFile(c.id, 256, 256, c.path.c_str()), c.result) << c.what;
        if (!c.path.empty()) {
            EXPECT_EQ(EngFileExists(c.path.c_str()), c.result) << c.what;
        }
    }
    EXPECT_TRUE(world.provider->Requested("GET /100234/picture?width=256&height=256&redirect=0&type=normal"));
    // An existing file is never overwritten.
    const std::string kept = dir + "/Kept.jpg";
    WriteWholeFile(kept, "mine");
    EXPECT_EQ(FacebookDownloadUsersPictureToFile("100234", 64, 64, kept.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(kept), "mine");
    // A reply that is no picture is not kept; size 0 asks for the address as it stands.
    const std::string page = dir + "/Page.jpg";
    EXPECT_EQ(GPlus_DownloadUsersPictureToFile((world.provider->Base() + "/connect/login_success.html").c_str(),
                                               page.c_str(), 0),
              0);
    EXPECT_FALSE(EngFileExists(page.c_str()));
    EXPECT_TRUE(world.provider->Requested("GET /connect/login_success.html"));
    EXPECT_FALSE(world.provider->Requested("GET /connect/login_success.html?"));
}

// A person who is not signed in: the browser window shows the provider's login form, which is filled with real
// keys, and the token then arrives as in the hidden flow.
// The profile and friends kept as a text file and read back; a file that announces more friends than it holds
// keeps those it holds.
TEST(OnlineFriendsFileTest, ProfileAndFriendsRoundTrip) {
    TempHome home;
    const std::string path = home.Path() + "/Friends.txt";
    Facebook fb("Accounts", nullptr, 0);
    EXPECT_EQ(fb.SaveUserAndFriendsToFile(path.c_str(), 1), 0);
    ASSERT_EQ(fb.ProcessUpdatingHtml("{\"id\":\"1000\",\"name\":\"Ann Bell\",\"first_name\":\"Ann\",\"last_name\":"
                                     "\"Bell\",\"email\":\"ann@example.org\",\"friends\":{\"data\":[{\"name\":"
                                     "\"Bob #2\",\"id\":\"2002\"},{\"name\":\"Cy\",\"id\":\"2003\"}]}}"),
              FB_TICK_PROFILE);
    fb.GetFriend(0)->online_status = 2;
    fb.GetFriend(0)->value1 = 65535;
    ASSERT_EQ(fb.SaveUserAndFriendsToFile(path.c_str(), 1), 1);
    EXPECT_NE(ReadWholeFile(path).find("FRIEND: 2 65535 0 #2002 #Bob #2\n"), std::string::npos) << ReadWholeFile(path);
    Facebook back("Accounts", nullptr, 0);
    ASSERT_EQ(back.LoadUserAndFriendsFromFile(path.c_str(), 1), 1);
    EXPECT_STREQ(back.GetUserId(), "1000");
    EXPECT_STREQ(back.GetUserEmail(1), "ann@example.org");
    ASSERT_EQ(back.GetNumFriends(), 2);
    EXPECT_STREQ(back.GetFriend(0)->name, "Bob #2");
    EXPECT_EQ(back.GetFriend(0)->online_status, 2);
    EXPECT_EQ(back.GetFriend(0)->value1, 65535);

    struct Case {
        const char* what;
        const char* text;
        int friends;
    } cases[] = {
        {"fewer friends than announced", "USER_ID: 7\nNUM_FRIENDS: 3\nFRIEND: 0 1 2 #11 #Al\n", 1},
        {"no friend line", "USER_ID: 7\nNUM_FRIENDS: 2\n", 0},
        {"a count of 0 leaves the list", "USER_ID: 7\nNUM_FRIENDS: 0\nFRIEND: 0 1 2 #11 #Al\n", 2},
        {"a count over 300 leaves the list", "NUM_FRIENDS: 301\n", 2},
        {"an id over 20 characters", "NUM_FRIENDS: 1\nFRIEND: 1 1 1 #123456789012345678901 #Al\n", 0},
    };
    const std::string good = ReadWholeFile(path);
    for (const Case& c : cases) {
        Facebook f("Accounts", nullptr, 0);
        WriteWholeFile(path, good);
        ASSERT_EQ(f.LoadUserAndFriendsFromFile(path.c_str(), 0), 1);
        WriteWholeFile(path, c.text);
        ASSERT_EQ(f.LoadUserAndFriendsFromFile(path.c_str(), 1), 1) << c.what;
        EXPECT_EQ(f.GetNumFriends(), c.friends) << c.what;
    }
    EXPECT_EQ(back.LoadUserAndFriendsFromFile((home.Path() + "/none").c_str(), 1), 0);
}

class OnlineWindowTest : public GLTestFixture {
protected:
    void SetUp() override {
        window_width_ = 640;
        window_height_ = 480;
        GLTestFixture::SetUp();
    }

    // The browser's window is the one window this process shows: found and given the keyboard, until the login
    // form says its e-mail field has it.
    static bool FocusShownBrowser(OnlineWorld* world) {
        std::string window;
        if (!world->Poll([&] {
                std::string out;
                if (RunProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(getpid())}, 5.0, &out) !=
                    0) {
                    return false;
                }
                window = out.substr(0, out.find('\n'));
                return !window.empty();
            })) {
            ADD_FAILURE() << "no shown window";
            return false;
        }
        std::string output;
        if (RunProgram({"xdotool", "windowfocus", "--sync", window}, 10.0, &output) != 0) {
            ADD_FAILURE() << output;
            return false;
        }
        return world->AwaitRequest("GET /form/ready");
    }
};

TEST_F(OnlineWindowTest, FacebookLoginFormIsFilledInTheShownWindow) {
    OnlineWorld world(true);
    ASSERT_TRUE(world.Ready());
    Window()->Show(1);
    Facebook fb("Accounts", nullptr, 1);
    ASSERT_EQ(fb.UpdateFriendsList(nullptr, nullptr), 1);
    // The browser's first page may take seconds to come up: the clock, which times the exchange out, waits for it.
    ASSERT_TRUE(world.AwaitRequest("GET /form/loaded"));
    ASSERT_TRUE(world.Poll([&] {
        fb.Tick();
        return fb.GetState() == 2;
    }));
    EXPECT_TRUE(LogHolds("Facebook> User is logging in...") || world.provider->Requested("GET /login.php"));
    // The form's e-mail field has the focus.
    ASSERT_TRUE(FocusShownBrowser(&world));
    std::string output;
    ASSERT_EQ(0, RunProgram({"xdotool", "type", "--delay", "5", "renee@example.org"}, 10.0, &output)) << output;
    ASSERT_EQ(0, RunProgram({"xdotool", "key", "Tab"}, 10.0, &output)) << output;
    ASSERT_EQ(0, RunProgram({"xdotool", "type", "--delay", "5", "letmein"}, 10.0, &output)) << output;
    ASSERT_EQ(0, RunProgram({"xdotool", "key", "Return"}, 10.0, &output)) << output;
    FbTickResult last = FB_TICK_RUNNING;
    ASSERT_TRUE(world.Poll([&] {
        last = fb.Tick();
        return last != FB_TICK_RUNNING;
    }));
    EXPECT_EQ(last, FB_TICK_PROFILE);
    EXPECT_STREQ(fb.GetUserEmail(1), "renee@example.org");
    EXPECT_TRUE(world.provider->Requested("POST /login.php"));
    world.ExpectNoSecretLogged();
    // The game's window is back.
    EXPECT_EQ(1, Window()->IsShown());
}

// The person cancels at the provider's login form in the shown window: the exchange ends without a token or a
// profile, and the game's window is back.
TEST_F(OnlineWindowTest, FacebookCancelAtTheLoginFormEndsTheExchange) {
    OnlineWorld world(true);
    ASSERT_TRUE(world.Ready());
    Window()->Show(1);
    Facebook fb("Accounts", nullptr, 1);
    ASSERT_EQ(fb.UpdateFriendsList(nullptr, nullptr), 1);
    // The browser's first page may take seconds to come up: the clock, which times the exchange out, waits for it.
    ASSERT_TRUE(world.AwaitRequest("GET /form/loaded"));
    ASSERT_TRUE(world.Poll([&] {
        fb.Tick();
        return fb.GetState() == 2;
    }));
    ASSERT_TRUE(FocusShownBrowser(&world));
    std::string output;
    // From the e-mail field over the password and "Log In" to "Cancel".
    ASSERT_EQ(0, RunProgram({"xdotool", "key", "--delay", "50", "Tab", "Tab", "Tab", "space"}, 10.0, &output))
        << output;
    FbTickResult last = FB_TICK_RUNNING;
    ASSERT_TRUE(world.Poll([&] {
        last = fb.Tick();
        return last != FB_TICK_RUNNING;
    }));
    EXPECT_EQ(last, FB_TICK_FAILED);
    EXPECT_EQ(fb.GetState(), 0);
    EXPECT_EQ(fb.GetAccessToken(), nullptr);
    EXPECT_EQ(fb.GetUserId(), nullptr);
    EXPECT_TRUE(world.provider->Requested("GET /connect/login_success.html?error=access_denied"));
    EXPECT_FALSE(world.provider->Requested("GET /me"));
    EXPECT_EQ(1, Window()->IsShown());
}

// Invitations: the sign-in ends on the service's invitation page, which passes through the provider's request
// dialog and back.
TEST_F(OnlineWindowTest, FriendsAreInvitedThroughTheServicesPages) {
    OnlineWorld world(true);
    ASSERT_TRUE(world.Ready());
    Window()->Show(1);
    world.provider->already_allowed = true;
    Facebook fb("Accounts", nullptr, 1);
    ASSERT_EQ(fb.InviteFriends(), 1);
    ASSERT_TRUE(world.AwaitRequest("GET /connect/login_success.html"));
    FbTickResult last = FB_TICK_RUNNING;
    ASSERT_TRUE(world.Poll([&] {
        last = fb.Tick();
        return last != FB_TICK_RUNNING;
    }));
    EXPECT_EQ(last, FB_TICK_INVITED);
    EXPECT_TRUE(LogHolds("Facebook> Inviting done."));
    EXPECT_TRUE(world.provider->Requested("GET /dialog/apprequests?app_id=318840237552094"));
    EXPECT_EQ(1, Window()->IsShown());
    world.ExpectNoSecretLogged();
}
