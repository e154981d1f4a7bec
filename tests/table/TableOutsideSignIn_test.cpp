// The Google sign-in reached from the main menu of the real program, against the fake provider (HTTPS on loopback)
// and the real web service: the browser's window closes at its end and the program makes its device again while
// the sign-in screen is up, and the main menu it comes back to shows the skin's buttons and letters, not blank
// rectangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "AccountScreens.h"
#include "AccountService.h"
#include "BrowserDataFolder.h"
#include "EngInternet.h"
#include "EngSettings.h"
#include "EngWindowGlobals.h"
#include "FakeProvider.h"
#include "Game.h"
#include "HttpTestServer.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Program.h"
#include "TableFixture.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "WebServiceProcess.h"

DAVAVE_BROWSER_DATA_FOLDER;

namespace {

class TableOutsideSignInTest : public TableFixture {
protected:
    TableOutsideSignInTest() {
        save_screen_ = true;
        sit_down_ = false;
        // The provider and the service answer in real time while the test clock runs ahead.
        frame_pause_ms_ = 10;
    }
    void SetUp() override {
        // The new account's country comes from the locale; the next test finds the one it had.
        const char* lang = getenv("LANG");
        had_lang_ = lang != nullptr;
        if (lang) lang_ = lang;
        setenv("LANG", "en_GB.UTF-8", 1);
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        provider_dir_ = MakeTempDir("provider");
        std::string cert;
        provider_ = StartFakeProvider(provider_dir_, &cert);
        ASSERT_NE(nullptr, provider_);
        provider_->already_allowed = true;
        provider_->person.name = "Kees de Wit";
        const std::string base = provider_->Base();
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {{"scrypt_log_n", 4},
                                       {"scrypt_r", 1},
                                       {"scrypt_p", 1},
                                       {"google_profile_address", base + "/plus/v1/people/me"},
                                       {"provider_ca_file", cert}};
        ASSERT_TRUE(web_.Start("sqlite", config, &why, &skipped)) << why;
        settings_ = provider_dir_ + "/settings.json";
        std::ofstream(settings_) << nlohmann::json{{"WebServiceBaseAddress", web_.BaseAddress()},
                                                   {ENG_SETTING_GOOGLE_ACCOUNTS, base},
                                                   {ENG_SETTING_GOOGLE_API, base}}
                                        .dump();
        ASSERT_EQ(1, EngSettingsLoad(settings_.c_str()));
        EngInternetSetTestCaFile(cert.c_str());
    }
    void TearDown() override {
        TableFixture::TearDown();
        EngInternetSetTestCaFile(nullptr);
        Account_ForgetSession();
        EngSettingsLoad(nullptr);
        web_.Stop();
        provider_.reset();
        if (!provider_dir_.empty()) RemoveTree(provider_dir_);
        if (had_lang_) {
            setenv("LANG", lang_.c_str(), 1);
        } else {
            unsetenv("LANG");
        }
    }

    // Share of the control's drawn pixels that are near white: the skin's buttons are dark blue with light letters;
    // a button whose texture is gone is a white rectangle.
    double WhiteShare(const MWinButton* button) {
        const std::vector<std::uint8_t> frame = ReadFrame();
        const _Dimension* a = button->GetActualArea();
        const int x0 = Px(a->x) + 2, x1 = Px(a->x + a->width) - 2;
        const int y0 = Py(a->y) + 2, y1 = Py(a->y + a->height) - 2;
        int white = 0, all = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                const std::uint8_t* p = &frame[((size_t)y * eng_main_window_width + x) * 4];
                all++;
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) white++;
            }
        }
        return all ? (double)white / all : 1.0;
    }

    bool had_lang_ = false;
    std::string lang_;
    std::string provider_dir_;
    std::string settings_;
    std::unique_ptr<FakeProvider> provider_;
    WebServiceProcess web_;
};

TEST_F(TableOutsideSignInTest, MainMenuKeepsItsSkinAfterTheGoogleSignIn) {
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    DrawFrame();
    const double before = WhiteShare(GuiControl("Main", "Options"));
    EXPECT_LT(before, 0.3) << "the menu's button is blank at the start";
    PressGui("Main", "Connect");
    Frames(2);
    ASSERT_EQ(ACC_SCREEN_NEW_SEL, Screen()) << PopupText();
    PressGui("AccNewSel", "LoginGoogle");
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return Screen() != ACC_SCREEN_GOOGLE || Gui()->PopupIsOn(); }, 120)) << PopupText();
    ASSERT_FALSE(Gui()->PopupIsOn()) << PopupText();
    ASSERT_TRUE(RunUntil([&] { return Screen() == USER_SCREEN_MAIN_MENU && !Gui()->PopupIsOn(); }, 10))
        << Screen() << " " << PopupText();
    Frames(3);
    DrawFrame();
    EXPECT_LT(WhiteShare(GuiControl("Main", "Options")), 0.3) << "the menu's button is blank after the sign-in";
    SaveTableScreen();
}

}  // namespace
