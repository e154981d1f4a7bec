// AccountScreensFixture.h: the game's hub, GUI and screen set as the program makes them, in a temporary home,
// with the program's settings pointing at a real web service, and the helpers that drive the account screens.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "AccLoginControl.h"
#include "AccRegControl.h"
#include "Account.h"
#include "AccountPhoto.h"
#include "AccountScreens.h"
#include "AccountService.h"
#include "Countries.h"
#include "CountryControl.h"
#include "CurlInterface.h"
#include "DavaveScreens.h"
#include "EngEncryption.h"
#include "EngMainClock.h"
#include "EngPictureChooser.h"
#include "FileChooserDriver.h"
#include "GetFileWin.h"
#include "NoticeClock.h"
#include "EngSettings.h"
#include "EngTexture.h"
#include "Game.h"
#include "GameScreensFixture.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "Splash.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "WebServiceProcess.h"

namespace account_screens {

// An uncompressed 24-bit TGA: red with a blue band across its middle third.
inline void WriteTga(const std::string& path, int width, int height) {
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = (unsigned char)(width & 255);
    bytes[13] = (unsigned char)(width >> 8);
    bytes[14] = (unsigned char)(height & 255);
    bytes[15] = (unsigned char)(height >> 8);
    bytes[16] = 24;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool band = y >= height / 3 && y < 2 * height / 3;
            bytes.push_back(band ? 220 : 20);  // B
            bytes.push_back(20);               // G
            bytes.push_back(band ? 20 : 220);  // R
        }
    }
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The game's hub, GUI and screen set as the program makes them, in a temporary home, with the program's
// settings pointing at a real web service.
class AccountScreensTest : public GameScreensFixture {
protected:
    void SetUp() override {
        GameScreensFixture::SetUp();
        if (HasFatalFailure()) return;
        NoticeClockInstall(mwin_);
    }
    void BeforeGame() override {
        ASSERT_EQ(1, CurlInterface_InitCurl());
        std::string why;
        bool skipped = false;
        // Rated games are seeded straight into the service; the reports' session check is tested on its own.
        nlohmann::json config = {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"reports_need_session", 0}};
        for (auto it = web_extra_.begin(); it != web_extra_.end(); ++it) config[it.key()] = it.value();
        ASSERT_TRUE(web_.Start("sqlite", config, &why, &skipped)) << why;
        const std::string settings = home_.Path() + "/settings.json";
        nlohmann::json game_settings = settings_extra_;
        game_settings["WebServiceBaseAddress"] = web_.BaseAddress();
        std::ofstream(settings) << game_settings.dump();
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
    }
    void TearDown() override {
        NoticeClockInstall(nullptr);
        GameScreensFixture::TearDown();
    }
    void AfterGame() override {
        Account_ForgetSession();
        EngSettingsReset();
        web_.Stop();
    }

    std::string DataDir() const { return home_.DataHome() + "/Plondervik/Davave Test"; }
    AccountScreens* Accounts() { return screens_->GetAccountScreens(); }
    MWinButton* Control(const char* collection, const char* id) {
        return mwin_->GetButtonFromIDs(collection, "MainWin", id, 1);
    }
    void ClickMiddle(MWinButton* b) {
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
    }
    void Press(const char* collection, const char* id) {
        MWinButton* b = Control(collection, id);
        ASSERT_NE(nullptr, b) << id;
        ClickMiddle(b);
        Tick();
    }
    // The window's own "Back" in its title bar.
    void PressBack(const char* collection) {
        MWinWindow* w = mwin_->GetWindowFromIDs(collection, "MainWin", 1);
        ASSERT_NE(nullptr, w);
        ASSERT_NE(nullptr, w->GetHideButton());
        ClickMiddle(w->GetHideButton());
        Tick();
    }
    void PressPopup(const char* id) {
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id, 1);
        ASSERT_NE(nullptr, b) << id;
        ClickMiddle(b);
        Tick();
    }
    // The last timed notice, taken.
    static std::string TakeNotice() {
        return NoticeClockTake();
    }
    std::string PopupText() {
        if (!mwin_->PopupIsOn()) return "";
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1);
        return b && b->GetTextP() ? b->GetTextP() : "";
    }
    // Types over the field being edited and ends its editing; the screen checks it on the next tick.
    void Enter(const char* text) {
        for (int i = 0; i < 40; i++) Key(ENG_KEY_BACKSPACE);
        Type(text);
        Key(ENG_KEY_RETURN);
        Tick();
    }
    // Empties the sign-in's name field with a click and the keys, as a person would start again.
    void EmptySignInName() {
        MWinButton* edit = Control("AccLogin", "NameOrEmail");
        if (!edit->TextEditIsTextBeingEdited()) ClickMiddle(edit);
        Enter("");
    }
    // Picks entries of the picture chooser by name with the mouse (a folder opens in place), then its Ok.
    void Choose(std::initializer_list<const char*> names, bool ok = true) {
        for (const char* name : names) {
            float x = 0, y = 0;
            ASSERT_TRUE(ChooserRowCentre(ChooserControl(mwin_, "Files"), name, &x, &y)) << name;
            Click(x, y);
            Tick();
            Draw();
        }
        if (!ok) return;
        MWinButton* b = ChooserControl(mwin_, "Ok");
        ASSERT_NE(nullptr, b);
        ClickMiddle(b);
        Tick();
    }
    void RegisterAnn(const char* photo) {
        char in_use = 0;
        ASSERT_EQ(1, Account_RegisterNewUser(1, "Ann Lee", "Secret42", nullptr, nullptr, "ann@example.org", "NL",
                                             &in_use, nullptr, 0));
        if (photo) {
            ASSERT_EQ(1, Account_UploadAvatarToServer("Ann Lee", photo));
        }
        Account_ForgetSession();
    }
    // The sign-in screen walked through as a person does: each field is edited when the screen asks for it.
    void SignInThroughScreen(const char* name_or_email, const char* password) {
        UserScreensGoto(mwin_, ACC_SCREEN_LOGIN, nullptr);
        EmptySignInName();
        ASSERT_TRUE(Control("AccLogin", "NameOrEmail")->TextEditIsTextBeingEdited());
        Enter(name_or_email);
        Tick();
        ASSERT_TRUE(Control("AccLogin", "Password")->TextEditIsTextBeingEdited()) << PopupText();
        Enter(password);
        ASSERT_EQ(ACC_LOGIN_READY, Accounts()->GetLoginCC()->GetStep()) << PopupText();
        Press("AccLogin", "Login");
    }

    TempHome home_;
    // What a derived fixture adds to the web service's configuration and to the game's settings.
    nlohmann::json web_extra_ = nlohmann::json::object();
    nlohmann::json settings_extra_ = nlohmann::json::object();
    WebServiceProcess web_;
};

}  // namespace account_screens
