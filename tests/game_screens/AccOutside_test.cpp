// The Facebook and Google account screens in the game's skin against the fake provider (HTTPS on loopback) and
// the real web service, which asks the provider itself: a new account registered under a free name with the
// provider's picture on the service, an existing account linked and signed in to, a refusal that makes nothing, the
// sign-in's messages when it has a GUI, and the screens while they connect.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstdint>
#include <functional>
#include <vector>

#include "AccountScreensFixture.h"
#include "BrowserDataFolder.h"
#include "EngBrowser.h"
#include "Facebook.h"
#include "EngInternet.h"
#include "EngMemory.h"
#include "FakeProvider.h"
#include "HttpTestServer.h"
#include "LogCapture.h"

DAVAVE_BROWSER_DATA_FOLDER;

namespace {

using account_screens::AccountScreensTest;
using account_screens::Exists;

class AccOutsideTest : public AccountScreensTest {
protected:
    void SetUp() override {
        provider_dir_ = MakeTempDir("provider");
        std::string cert;
        provider_ = StartFakeProvider(provider_dir_, &cert);
        ASSERT_NE(nullptr, provider_);
        provider_->already_allowed = true;
        provider_->person.name = "Kees de Wit";
        const std::string base = provider_->Base();
        web_extra_ = {{"facebook_profile_address", base + "/me"},
                      {"google_profile_address", base + "/plus/v1/people/me"},
                      {"provider_ca_file", cert}};
        settings_extra_ = {{ENG_SETTING_FACEBOOK_GRAPH, base},  {ENG_SETTING_FACEBOOK_WEB, base},
                           {ENG_SETTING_FACEBOOK_MOBILE, base}, {ENG_SETTING_GOOGLE_ACCOUNTS, base},
                           {ENG_SETTING_GOOGLE_API, base}};
        EngInternetSetTestCaFile(cert.c_str());
        ResetLogForTest();
        AccountScreensTest::SetUp();
    }
    void TearDown() override {
        AccountScreensTest::TearDown();
        EngInternetSetTestCaFile(nullptr);
        provider_.reset();
        RemoveTree(provider_dir_);
    }
    // Runs tick with the clock held until the browser has asked the provider for a page: starting the browser's
    // web process takes its own time, seconds on a busy machine, which the sign-in's time-outs must not count.
    // False, with a failure, when no page was asked for in a minute (a hang).
    bool AwaitBrowserRequest(const std::function<void()>& tick) {
        const size_t before = provider_->Requests().size();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (provider_->Requests().size() == before) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the browser asked the provider for nothing in 60 s";
                return false;
            }
            tick();
            EngBrowserProcessEvents();
            usleep(10000);
        }
        return true;
    }
    // Ticks the screen with the browser running and the clock moving, once the browser has asked for its first
    // page, until the screen is left.
    bool RunUntilLeft(EngUInt32 screen) {
        if (!AwaitBrowserRequest([this] { Tick(); })) return false;
        for (int i = 0; i < 800; i++) {
            if (mwin_->GetCurrentScreen() != screen) return true;
            Tick();
            EngBrowserProcessEvents();
            usleep(10000);
            notice_clock_now += 0.1;
        }
        return false;
    }
    Account* PlayerAccount() {
        UserClass* user = UserFromGame(game_);
        return user && user->IsLoaded() ? user->GetAccount(1) : nullptr;
    }
    // What the provider was asked, for failure messages.
    std::string Asked() {
        std::string all;
        for (const std::string& line : provider_->Requests()) all += line + "\n";
        return all;
    }
    void ExpectNoSecretLogged() {
        for (const std::string& secret : {provider_->FacebookToken(), provider_->GoogleAccessToken(),
                                          provider_->google_client_secret}) {
            if (secret.empty()) continue;
            for (const std::string& line : LoggedMessages()) {
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret reached the log";
            }
        }
    }

    // The main menu the sign-in came back to, drawn: its buttons show the skin (dark blue, light letters), not the
    // white rectangles of a texture that is gone.
    void ExpectMenuSkinDrawn() {
        ASSERT_EQ(USER_SCREEN_MAIN_MENU, mwin_->GetCurrentScreen()) << PopupText();
        Tick();
        Draw();
        const std::vector<std::uint8_t> frame = ReadFrame();
        for (const char* id : {"NewGame", "Options", "Exit"}) {
            MWinButton* b = Control("Main", id);
            ASSERT_NE(nullptr, b) << id;
            const _Dimension* a = b->GetActualArea();
            int white = 0, all = 0;
            for (int y = (int)a->y + 2; y < (int)(a->y + a->height) - 2; y++) {
                for (int x = (int)a->x + 2; x < (int)(a->x + a->width) - 2; x++) {
                    const std::uint8_t* p = &frame[((size_t)y * window_width_ + x) * 4];
                    all++;
                    if (p[0] > 200 && p[1] > 200 && p[2] > 200) white++;
                }
            }
            ASSERT_GT(all, 0) << id;
            EXPECT_LT(white, all * 3 / 10) << "the menu's button " << id << " is drawn blank: " << white << " of "
                                           << all << " pixels white";
        }
    }

    // The web service keeps the account's picture: the provider's picture as the game sends it.
    void ExpectServicePicture(const std::string& account, unsigned char r, unsigned char g, unsigned char b) {
        std::string coded;
        for (char c : account) coded += c == ' ' ? std::string("%20") : std::string(1, c);
        auto served = web_.Client().Get(("/network/avatars/" + coded + ".png").c_str());
        ASSERT_TRUE(served && served->status == 200) << account << " has no picture on the service";
        const std::string original = home_.Path() + "/provider.png";
        std::ofstream(original, std::ios::binary) << FakeProviderPicture(r, g, b);
        EngUInt32 size = 0;
        void* png = Account_GetPngDataFromPhoto(original.c_str(), &size);
        ASSERT_NE(nullptr, png);
        EXPECT_EQ(served->body, std::string((const char*)png, size)) << account;
        EngFree(png, 0, nullptr);
    }

    std::string provider_dir_;
    std::unique_ptr<FakeProvider> provider_;
};

TEST_F(AccOutsideTest, FacebookRegistersANewAccountUnderTheNextFreeName) {
    // The provider's name is taken: the account gets "Kees de Wit 2".
    char in_use = 0;
    ASSERT_EQ(1, Account_RegisterNewUser(1, "Kees de Wit", "Secret42", nullptr, nullptr, "kees@example.org", "NL",
                                         &in_use, nullptr, 0));
    Account_ForgetSession();
    UserScreensGoto(mwin_, ACC_SCREEN_FACEBOOK, (void*)"");
    ASSERT_TRUE(RunUntilLeft(ACC_SCREEN_FACEBOOK)) << PopupText();
    Account* account = PlayerAccount();
    ASSERT_NE(nullptr, account) << PopupText() << TakeNotice() << Asked();
    EXPECT_STREQ("Kees de Wit 2", account->GetRecord()->user_name);
    EXPECT_STREQ("F_100234", account->GetRecord()->network_id);
    EXPECT_EQ(ACCOUNT_TYPE_FACEBOOK, account->GetRecord()->account_type);
    EXPECT_STREQ("renee@example.org", account->GetRecord()->email);
    // The picture came from the provider and its temporary file is gone.
    EXPECT_TRUE(provider_->Requested("GET /100234/picture?width=256&height=256"));
    EXPECT_FALSE(Exists(DataDir() + "/FbTemp.jpg"));
    EXPECT_EQ(0, Accounts()->GetFacebookCC()->GetState());
    // The new account's picture went to the web service too, so a later look at the details keeps it.
    ExpectMenuSkinDrawn();
    ExpectServicePicture("Kees de Wit 2", 60, 90, 150);
    EXPECT_FALSE(Exists(DataDir() + "/Kees de Wit 2.jpg"));
    ASSERT_EQ(1, account->GetUserInfoFromServer());
    EXPECT_STREQ("png", account->GetRecord()->picture_ext);
    ExpectNoSecretLogged();
}

TEST_F(AccOutsideTest, GoogleRegistersANewAccountWithItsPicture) {
    UserScreensGoto(mwin_, ACC_SCREEN_GOOGLE, (void*)"");
    ASSERT_TRUE(RunUntilLeft(ACC_SCREEN_GOOGLE)) << PopupText();
    Account* account = PlayerAccount();
    ASSERT_NE(nullptr, account) << PopupText() << TakeNotice() << Asked();
    EXPECT_STREQ("Kees de Wit", account->GetRecord()->user_name);
    EXPECT_EQ(ACCOUNT_TYPE_GOOGLE_PLUS, account->GetRecord()->account_type);
    // The browser's window closed and the window made its device again on the way.
    ExpectMenuSkinDrawn();
    ExpectServicePicture("Kees de Wit", 200, 70, 50);
    EXPECT_FALSE(Exists(DataDir() + "/Kees de Wit.jpg"));
    ExpectNoSecretLogged();
}

TEST_F(AccOutsideTest, GoogleLinksTheAccountOfTheSameEmailAndSignsIn) {
    char in_use = 0;
    ASSERT_EQ(1, Account_RegisterNewUser(1, "Renee", "Secret42", nullptr, nullptr, "renee@example.org", "NL",
                                         &in_use, nullptr, 0));
    Account_ForgetSession();
    UserScreensGoto(mwin_, ACC_SCREEN_GOOGLE, (void*)"");
    ASSERT_TRUE(RunUntilLeft(ACC_SCREEN_GOOGLE)) << PopupText();
    Account* account = PlayerAccount();
    ASSERT_NE(nullptr, account) << PopupText() << TakeNotice() << Asked();
    EXPECT_STREQ("Renee", account->GetRecord()->user_name);
    EXPECT_STREQ("G_100234", account->GetRecord()->network_id);
    EXPECT_EQ(ACCOUNT_TYPE_GOOGLE_PLUS, account->GetRecord()->account_type);
    EXPECT_TRUE(provider_->TokenBodyWasRight());
    ExpectMenuSkinDrawn();
    // The service asked the provider before it linked the id, and opened the account's session.
    EXPECT_TRUE(provider_->Requested("GET /plus/v1/people/me +bearer"));
    EngUInt8 session[16];
    EXPECT_EQ(1, Account_GetSessionId(session));
    EXPECT_FALSE(Exists(DataDir() + "/GpTemp.jpg"));
    ExpectNoSecretLogged();
}

// The person refuses the application at Facebook: the screen goes back with the sign-in ended, and neither an
// account nor a player nor the temporary picture is made.
TEST_F(AccOutsideTest, FacebookRefusalGoesBackWithNothingMade) {
    provider_->facebook_deny = true;
    UserScreensGoto(mwin_, ACC_SCREEN_FACEBOOK, (void*)"");
    Tick();
    EXPECT_STREQ("Connecting to Facebook...", Control("AccFacebook", "Status")->GetTextP());
    ASSERT_TRUE(RunUntilLeft(ACC_SCREEN_FACEBOOK)) << PopupText();
    EXPECT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());
    AccFacebookCC* cc = Accounts()->GetFacebookCC();
    EXPECT_EQ(0, cc->GetState());
    EXPECT_EQ(0, cc->GetFacebook()->GetState());
    EXPECT_EQ(nullptr, cc->GetFacebook()->GetAccessToken());
    EXPECT_EQ(nullptr, PlayerAccount());
    EXPECT_FALSE(Exists(DataDir() + "/FbTemp.jpg"));
    EXPECT_TRUE(provider_->Requested("GET /connect/login_success.html?error=access_denied")) << Asked();
    EXPECT_FALSE(provider_->Requested("GET /me")) << Asked();
    // The service holds no account of the person's e-mail.
    EXPECT_NE(0, Account_IsEmailAvaliable("renee@example.org"));
}

// What the sign-in says when it is given a GUI, as a screen of the friends would: the refusal, the time-out
// and a profile page that never shows an id, each once the exchange has stopped.
TEST_F(AccOutsideTest, FacebookSignInSaysWhyItStopped) {
    struct Case {
        const char* what;
        bool deny, blank, without_id;
        const char* title;
        const char* text;
    } cases[] = {
        {"a refusal", true, false, false, "Sorry", "Did not login ok at Facebook."},
        {"no response", false, true, false, "", "No response received.\n\n"},
        {"no id", false, false, true, "", "Could not get correct information from Facebook.\n\n"},
    };
    for (const Case& c : cases) {
        provider_->facebook_deny = c.deny;
        provider_->facebook_blank = c.blank;
        provider_->facebook_profile_without_id = c.without_id;
        if (mwin_->PopupIsOn()) mwin_->PopupTurnOff();
        Facebook fb("Accounts", mwin_, 0);
        ASSERT_EQ(1, fb.UpdateFriendsList(nullptr, nullptr)) << c.what;
        EXPECT_EQ("Connecting to Facebook...", PopupText()) << c.what;
        FbTickResult last = FB_TICK_RUNNING;
        ASSERT_TRUE(AwaitBrowserRequest([&] { last = fb.Tick(); })) << c.what;
        for (int i = 0; i < 800 && last == FB_TICK_RUNNING; i++) {
            last = fb.Tick();
            EngBrowserProcessEvents();
            usleep(10000);
            notice_clock_now += 0.1;
        }
        EXPECT_EQ(FB_TICK_FAILED, last) << c.what;
        EXPECT_EQ(0, fb.GetState()) << c.what;
        const std::string text = PopupText();
        EXPECT_EQ(0u, text.find(c.text)) << c.what << ": " << text;
        MWinWindow* popup = mwin_->GetWindowFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", 1);
        ASSERT_NE(nullptr, popup);
        EXPECT_STREQ(c.title, popup->GetTitle() ? popup->GetTitle() : "") << c.what;
    }
    Draw();
}

// The screens as they show while the provider is being asked; leaving ends the exchange and its browser.
TEST_F(AccOutsideTest, FacebookScreenShowsItsStatusAndBackEndsTheSignIn) {
    provider_->already_allowed = false;
    UserScreensGoto(mwin_, ACC_SCREEN_FACEBOOK, (void*)"");
    Tick();
    AccFacebookCC* cc = Accounts()->GetFacebookCC();
    EXPECT_EQ(1, cc->GetState());
    EXPECT_STREQ("Connecting to Facebook...", Control("AccFacebook", "Status")->GetTextP());
    EXPECT_NE(0, cc->GetFacebook()->GetState());
    Press("AccFacebook", "Back");
    EXPECT_NE(ACC_SCREEN_FACEBOOK, mwin_->GetCurrentScreen());
    EXPECT_EQ(0, cc->GetFacebook()->GetState());
    EXPECT_EQ(0, cc->GetState());
    // Shown again for the kept picture of the screen.
    UserScreensGoto(mwin_, ACC_SCREEN_FACEBOOK, (void*)"");
    Tick();
    Draw();
}

TEST_F(AccOutsideTest, GoogleScreenShowsItsStatus) {
    provider_->google_blank = true;
    UserScreensGoto(mwin_, ACC_SCREEN_GOOGLE, (void*)"");
    Tick();
    EXPECT_EQ(1, Accounts()->GetGoogleCC()->GetState());
    EXPECT_STREQ("Connecting to Google...", Control("AccGoogle", "Status")->GetTextP());
    Draw();
}

}  // namespace
