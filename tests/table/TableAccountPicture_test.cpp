// The person's own picture at the table is the account's, borrowed: signing out and in again after the table was
// shown, and the device made anew, never leave the table holding a picture its owner freed (the sanitizers of the
// test build watch), and the table shows the account's picture again afterwards. Against the real web service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Account.h"
#include "AccountPhoto.h"
#include "AccountScreens.h"
#include "AccountService.h"
#include "Davave.h"
#include "EngMain.h"
#include "EngSettings.h"
#include "EngTexture.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Program.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "WebServiceProcess.h"

namespace {

// An uncompressed 24-bit TGA of one colour.
void WriteTga(const std::string& path, int size, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = (unsigned char)(size & 255);
    bytes[13] = (unsigned char)(size >> 8);
    bytes[14] = (unsigned char)(size & 255);
    bytes[15] = (unsigned char)(size >> 8);
    bytes[16] = 24;
    for (int i = 0; i < size * size; i++) {
        bytes.push_back(b);
        bytes.push_back(g);
        bytes.push_back(r);
    }
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

class TableAccountPictureTest : public TableFixture {
protected:
    TableAccountPictureTest() { save_screen_ = true; }
    void SetUp() override {
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string why;
        bool skipped = false;
        const nlohmann::json config = {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}};
        ASSERT_TRUE(web_.Start("sqlite", config, &why, &skipped)) << why;
        settings_ = std::string(getenv("HOME")) + "/account-picture.json";
        std::ofstream(settings_) << nlohmann::json{{"WebServiceBaseAddress", web_.BaseAddress()}}.dump();
        ASSERT_EQ(1, EngSettingsLoad(settings_.c_str()));
        // The player's account, with a green picture, waits on the service.
        const std::string photo = std::string(getenv("HOME")) + "/tabler.tga";
        WriteTga(photo, 64, 30, 200, 40);
        char in_use = 0;
        ASSERT_EQ(1, Account_RegisterNewUser(ACCOUNT_TYPE_OWN, "Tabler", "Secret42", nullptr, nullptr,
                                             "tabler@example.org", "GB", &in_use, nullptr, 0));
        ASSERT_EQ(1, Account_UploadAvatarToServer("Tabler", photo.c_str()));
        Account_ForgetSession();
    }
    void TearDown() override {
        TableFixture::TearDown();
        Account_ForgetSession();
        EngSettingsLoad(nullptr);
        if (!settings_.empty()) std::remove(settings_.c_str());
        web_.Stop();
    }

    void Type(const char* text) {
        for (const char* c = text; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
        Frames(1);
    }
    // Types into the field the screen leads to and ends its editing with Enter; a field that kept its text from the
    // last visit is left as it stands.
    void Enter(const char* id, const char* text) {
        MWinButton* field = GuiControl("AccLogin", id);
        RunUntil([&] { return field->TextEditIsTextBeingEdited() != 0; }, 0.5);
        if (!field->TextEditIsTextBeingEdited()) {
            ASSERT_STREQ(text, field->GetTextP()) << id << " is neither being edited nor filled; " << PopupText();
            return;
        }
        for (int i = 0; i < 40; i++) PressKey(ENG_KEY_BACKSPACE);
        Type(text);
        PressKey(ENG_KEY_RETURN);
        Frames(2);
    }
    // The main menu's Connect, the kind choice's sign-in and the two fields, as the person does it.
    void SignIn() {
        ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
        PressGui("Main", "Connect");
        Frames(2);
        ASSERT_EQ(ACC_SCREEN_NEW_SEL, Screen()) << PopupText();
        PressGui("AccNewSel", "Login");
        Frames(2);
        ASSERT_EQ(ACC_SCREEN_LOGIN, Screen());
        Enter("NameOrEmail", "Tabler");
        if (HasFatalFailure()) return;
        Enter("Password", "Secret42");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(GuiControl("AccLogin", "Login")->IsEnabled()) << PopupText();
        PressGui("AccLogin", "Login");
        ASSERT_TRUE(RunUntil([&] { return Screen() == USER_SCREEN_MAIN_MENU && !Gui()->PopupIsOn(); }, 10))
            << PopupText();
        Account* account = TheGame()->GetUser()->GetAccount(1);
        ASSERT_TRUE(account && account->IsConnected());
    }
    // Continue Game: the table, with the person's own picture borrowed from the account.
    void ContinueToTheTable() {
        PressGui("Main", "ContinueGame");
        Frames(2);
        ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode()) << PopupText();
        ASSERT_NE(nullptr, TheGame()->GetAccountAvatar()) << "the account's picture was not made";
        EXPECT_EQ(TheGame()->GetAccountAvatar(), Table()->GetPlayerPicture(Local()));
    }
    // The own picture's middle on the screen shows the account picture's green.
    ::testing::AssertionResult GreenAtOwnPicture() {
        TheGame()->RedrawNeeded();
        TheProgram()->RenderCB();
        Dimension picture = {0, 0, 0, 0};
        if (!Table()->GetSeatScreenAreas(Local(), nullptr, &picture, nullptr) || picture.width <= 0) {
            return ::testing::AssertionFailure() << "the own seat shows no picture";
        }
        const GLPixel p = ReadPixel(Px(picture.x + picture.width / 2), Py(picture.y + picture.height / 2));
        if (p.g > p.r + 60 && p.g > p.b + 60) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not the picture's green: " << p.r << "," << p.g << "," << p.b;
    }

    WebServiceProcess web_;
    std::string settings_;
};

// Steps a person took: continue a game, Escape, View Profile, Disconnect, OK, Connect and sign in again. The
// second sign-in unloads the player, and with it the account whose picture the table had borrowed.
TEST_F(TableAccountPictureTest, SigningInAgainAfterTheTableWasShownKeepsTheProgramAndThePicture) {
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    SignIn();
    if (HasFatalFailure()) return;
    ContinueToTheTable();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(GreenAtOwnPicture());

    PressKey(ENG_KEY_ESCAPE);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_STREQ("View Profile", GuiControl("Main", "Connect")->GetTextP());
    PressGui("Main", "Connect");
    Frames(2);
    ASSERT_EQ(ACC_SCREEN_PROFILE, Screen());
    PressGui("AccProfile", "Disconnect");
    Frames(2);
    ASSERT_TRUE(Gui()->PopupIsOn());
    PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    Frames(2);
    ASSERT_FALSE(TheGame()->GetUser()->GetAccount(1)->IsConnected());

    SignIn();
    if (HasFatalFailure()) return;
    ContinueToTheTable();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(GreenAtOwnPicture());
    SaveTableScreen();
}

// The device made anew (a display change) destroys every texture and makes them again: the person's picture comes
// back with the account's.
TEST_F(TableAccountPictureTest, TheOwnPictureComesBackWithTheDeviceMadeAnew) {
    PressKey(ENG_KEY_ESCAPE);
    SignIn();
    if (HasFatalFailure()) return;
    ContinueToTheTable();
    if (HasFatalFailure()) return;
    ASSERT_EQ(1, eng_main_window->RecreateDevice());
    Frames(2);
    EXPECT_NE(nullptr, Table()->GetPlayerPicture(Local())) << "the own picture is gone after the device change";
    EXPECT_EQ(TheGame()->GetAccountAvatar(), Table()->GetPlayerPicture(Local()));
    EXPECT_TRUE(GreenAtOwnPicture());
    SaveTableScreen();
}

}  // namespace
