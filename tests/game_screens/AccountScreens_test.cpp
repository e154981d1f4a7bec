// The account screens in the game's skin on a real window, driven by the mouse and keys against the real web
// service: the kind choice, the sign-in with its field checks, registering with a photo from the picture
// chooser, an e-mail already in use handed over to the sign-in, and the change of a connected account (its new
// photo drawn at once, and with its show type when the graphics are made again).
#include <algorithm>
#include <cstdlib>

#include "AccountScreensFixture.h"
#include "Countries.h"
#include "DavaveScreenIds.h"
#include "Screens.h"
#include "UserClass.h"

namespace {

using account_screens::AccountScreensTest;
using account_screens::Exists;
using account_screens::WriteTga;

// The opacity of one texel of a drawn picture, read back from the device.
int TexelAlpha(EngTexture* t, int x, int y) {
    EngTextureGetPixelDataInfo info = {};
    if (!t->PrepareToGetPixelData(&info, 0, 0)) return -1;
    const unsigned char* p = t->GetPixelDataBuffer(&info);
    const int alpha = p && t->GetNumChannels() == 4 ? p[(size_t)y * t->GetPixelDataPitch(&info) + x * 4 + 3] : -1;
    t->RestoreAfterGettingPixelData(&info);
    return alpha;
}

TEST_F(AccountScreensTest, KindChoiceHandsOnTheLinkedPlayerAndGoesBack) {
    // A new player from the start screen comes to the kind choice, which also offers an offline player.
    screens_->StartScreen(USER_SCREEN_START, -1);
    Press("Users", "New");
    ASSERT_EQ(ACC_SCREEN_NEW_SEL, mwin_->GetCurrentScreen());
    EXPECT_TRUE(Control("AccNewSel", "CreateLocal")->IsShown());
    Draw();
    // Facebook blue and Google red behind their white letters.
    const _Dimension* fa = Control("AccNewSel", "LoginFacebook")->GetActualArea();
    const _Dimension* ga = Control("AccNewSel", "LoginGoogle")->GetActualArea();
    GLPixel fb = ReadPixel((int)fa->x + 12, (int)(fa->y + fa->height / 2));
    GLPixel gg = ReadPixel((int)ga->x + 12, (int)(ga->y + ga->height / 2));
    EXPECT_GT(fb.b, fb.r + 40);
    EXPECT_GT(gg.r, gg.b + 15);
    EXPECT_GT(gg.r, gg.g + 15);
    Press("AccNewSel", "CreateLocal");
    EXPECT_EQ(USER_SCREEN_NEW, mwin_->GetCurrentScreen());
    mwin_->PopupTurnOff();

    // Without a loaded player, Back leads to the start screen.
    UserScreensGoto(mwin_, ACC_SCREEN_NEW_SEL, (void*)"");
    Press("AccNewSel", "Back");
    EXPECT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());

    // Linking "Zad": no offline player, and every account screen gets the name; the sign-in's Back keeps it.
    UserScreensGoto(mwin_, ACC_SCREEN_NEW_SEL, (void*)"Zad");
    EXPECT_FALSE(Control("AccNewSel", "CreateLocal")->IsShown());
    Press("AccNewSel", "Login");
    ASSERT_EQ(ACC_SCREEN_LOGIN, mwin_->GetCurrentScreen());
    EXPECT_STREQ("Zad", Accounts()->GetLoginCC()->GetConnectingName());
    mwin_->PopupTurnOff();
    Control("AccLogin", "NameOrEmail")->TextEditTurnOffEditing(0);
    PressBack("AccLogin");
    ASSERT_EQ(ACC_SCREEN_NEW_SEL, mwin_->GetCurrentScreen());
    EXPECT_STREQ("Zad", Accounts()->GetNewSelCC()->GetConnectingName());
    EXPECT_STREQ("", Accounts()->GetLoginCC()->GetConnectingName());
    Press("AccNewSel", "LoginFacebook");
    ASSERT_EQ(ACC_SCREEN_FACEBOOK, mwin_->GetCurrentScreen());
    EXPECT_STREQ("Zad", Accounts()->GetFacebookCC()->GetConnectingName());
    // Back from a sign-in for a player being linked starts over at the start screen.
    Press("AccFacebook", "Back");
    EXPECT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());
    // Every id is taken once: a second registration of the set fails.
    AccountScreens again(screens_);
    EXPECT_EQ(0, again.AddScreens());
}

TEST_F(AccountScreensTest, SignInFieldsAreCheckedAsTheyAreLeft) {
    const struct {
        const char* name;
        const char* password;  // null: the name is refused before the password is asked for
        const char* notice;
    } cases[] = {
        {"Zd", nullptr, "Username is too short."},
        {" Zad", nullptr, "Invalid username."},
        {"Zad_Zor", nullptr, "Invalid username."},
        {"ann@example", nullptr, "The email entered is not valid."},
        {"Z d", "abc", "Password too short."},
        {"Zad", "ab!d", "Invalid password."},
        {"ann@example.org", "ab cd", "Invalid password."},
        {"Zad Zor", "abcd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mwin_->PopupTurnOff();
        if (mwin_->GetCurrentScreen() != ACC_SCREEN_LOGIN) UserScreensGoto(mwin_, ACC_SCREEN_LOGIN, nullptr);
        AccLoginCC* login = Accounts()->GetLoginCC();
        // An emptied name field takes the editing back at once, with the password and "Sign in" disabled.
        EmptySignInName();
        ASSERT_TRUE(Control("AccLogin", "NameOrEmail")->TextEditIsTextBeingEdited());
        EXPECT_FALSE(Control("AccLogin", "Password")->IsEnabled());
        EXPECT_FALSE(Control("AccLogin", "Login")->IsEnabled());
        TakeNotice();
        Enter(c.name);
        if (!c.password) {
            EXPECT_EQ(c.notice, TakeNotice());
            EXPECT_EQ(ACC_LOGIN_IDLE, login->GetStep());
            continue;
        }
        ASSERT_EQ("", TakeNotice());
        Tick();
        ASSERT_TRUE(Control("AccLogin", "Password")->TextEditIsTextBeingEdited());
        Enter(c.password);
        EXPECT_EQ(c.notice, TakeNotice());
        EXPECT_EQ(c.notice[0] ? ACC_LOGIN_IDLE : ACC_LOGIN_READY, login->GetStep());
        EXPECT_TRUE(Control("AccLogin", "Login")->IsEnabled());
    }
    // A refused password shows the service's answer alone.
    mwin_->PopupTurnOff();
    RegisterAnn(nullptr);
    SignInThroughScreen("Ann Lee", "Wrong42");
    EXPECT_TRUE(mwin_->PopupIsOn());
    EXPECT_NE("Sign in failed.", PopupText());
    EXPECT_FALSE(game_->GetUser()->IsLoaded());
}

// The sign-in form is the first form again for the next person at the machine: after a sign-in and the profile's
// Disconnect the main menu's Connect leads to a form with no name and no password kept, and the keys go to the name
// field at once. Leaving the form by Back keeps the name typed (the password goes), and the next visit asks for the
// password.
TEST_F(AccountScreensTest, TheSignInFormKeepsNoPasswordAndStartsAtItsFirstEmptyField) {
    RegisterAnn(nullptr);
    SignInThroughScreen("Ann Lee", "Secret42");
    ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
    mwin_->PopupTurnOff();
    ASSERT_EQ(MAIN_SCREEN_ID, mwin_->GetCurrentScreen());
    Press("Main", "Connect");
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    Press("AccProfile", "Disconnect");
    PressPopup("OK");
    ASSERT_EQ(MAIN_SCREEN_ID, mwin_->GetCurrentScreen());
    Press("Main", "Connect");
    ASSERT_EQ(ACC_SCREEN_NEW_SEL, mwin_->GetCurrentScreen());
    Press("AccNewSel", "Login");
    ASSERT_EQ(ACC_SCREEN_LOGIN, mwin_->GetCurrentScreen());
    Tick();
    AccLoginCC* login = Accounts()->GetLoginCC();
    MWinButton* name = Control("AccLogin", "NameOrEmail");
    MWinButton* password = Control("AccLogin", "Password");
    EXPECT_STREQ("", login->GetNameOrEmail());
    EXPECT_STREQ("", name->TextEditGetText());
    EXPECT_STREQ("", password->TextEditGetText());
    EXPECT_FALSE(Control("AccLogin", "Login")->IsEnabled());
    EXPECT_TRUE(name->TextEditIsTextBeingEdited());
    Draw();
    std::string moment = TestScreenPath();
    SaveFramePng(moment.insert(moment.size() - 4, ".AfterDisconnect"));
    // The next person types at once: the letters are the name's.
    Type("Bea");
    Key(ENG_KEY_RETURN);
    Tick();
    Tick();
    EXPECT_STREQ("Bea", login->GetNameOrEmail());
    ASSERT_TRUE(password->TextEditIsTextBeingEdited());
    Enter("Secret99");
    // Back, and the form again: the name stays, the password is not kept, and the password is asked for.
    PressBack("AccLogin");
    ASSERT_EQ(ACC_SCREEN_NEW_SEL, mwin_->GetCurrentScreen());
    Press("AccNewSel", "Login");
    ASSERT_EQ(ACC_SCREEN_LOGIN, mwin_->GetCurrentScreen());
    Tick();
    EXPECT_STREQ("Bea", Control("AccLogin", "NameOrEmail")->TextEditGetText());
    EXPECT_STREQ("", Control("AccLogin", "Password")->TextEditGetText());
    EXPECT_FALSE(Control("AccLogin", "Login")->IsEnabled());
    EXPECT_TRUE(Control("AccLogin", "Password")->TextEditIsTextBeingEdited());
}

// Linking a player made offline in France: the new account's country list starts on France, not on the
// computer's country or the list's first.
TEST_F(AccountScreensTest, ANewAccountForAPlayerStartsInThePlayersCountry) {
    UserClass* user = game_->GetUser();
    ASSERT_EQ(1, user->CreateNewUser("Bea", "FR", 0));
    ASSERT_TRUE(user->IsLoaded());
    UserScreensGoto(mwin_, ACC_SCREEN_NEW_SEL, (void*)"Bea");
    Press("AccNewSel", "Create");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    EXPECT_EQ(CountryGetCountryNumFromCode("FR"), Control("AccReg", "Country")->ListGetPos());
    Draw();
}

TEST_F(AccountScreensTest, RegistersWithAPhotoChosenOnTheDesktop) {
    const std::string desktop = home_.Path() + "/Desktop";
    mkdir(desktop.c_str(), 0700);
    mkdir((desktop + "/Holiday").c_str(), 0700);
    WriteTga(desktop + "/Holiday/Me.tga", 1024, 768);
    std::ofstream(desktop + "/notes.txt") << "not a picture";

    screens_->StartScreen(USER_SCREEN_START, -1);
    Press("Users", "New");
    Press("AccNewSel", "Create");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    AccRegCC* reg = Accounts()->GetRegCC();
    EXPECT_FALSE(Control("AccReg", "UserName")->IsEnabled());
    EXPECT_FALSE(Control("AccReg", "Create")->IsEnabled());
    EXPECT_FALSE(Control("AccReg", "UserNameChange")->IsShown());
    Tick();
    ASSERT_TRUE(Control("AccReg", "Email")->TextEditIsTextBeingEdited());
    Enter("raz@example.org");
    Tick();
    ASSERT_TRUE(Control("AccReg", "UserName")->TextEditIsTextBeingEdited()) << PopupText();
    Enter("raz Adu");
    Tick();
    ASSERT_TRUE(Control("AccReg", "Password")->TextEditIsTextBeingEdited()) << PopupText();
    Enter("Secret42");
    ASSERT_EQ(ACC_REG_READY, reg->GetStep()) << PopupText();
    EXPECT_TRUE(Control("AccReg", "Create")->IsEnabled());
    EXPECT_FALSE(Control("AccReg", "PicShowType")->IsEnabled());

    // The chooser opens on the desktop, lists folders and pictures only, and opens a folder in its place.
    Press("AccReg", "Photo");
    Tick();
    EngPictureChooser* chooser = reg->GetChooser();
    ASSERT_NE(nullptr, chooser);
    const std::vector<std::string> top = {"( Up )", "Holiday"};
    EXPECT_EQ(top, ChooserRows(mwin_));
    Choose({"Holiday"}, false);
    const std::vector<std::string> inside = {"( Up )", "Me.tga"};
    EXPECT_EQ(inside, ChooserRows(mwin_));
    Choose({"Me.tga"});
    EXPECT_EQ(nullptr, reg->GetChooser());
    ASSERT_NE(nullptr, reg->GetChosenPhoto());
    // A new choice opens where the photo was; cancelling it drops the photo chosen before.
    Press("AccReg", "Photo");
    Tick();
    ASSERT_NE(nullptr, reg->GetChooser());
    EXPECT_EQ(desktop + "/Holiday", std::string(reg->GetChooser()->GetWindow()->GetLastDir()));
    ClickMiddle(ChooserControl(mwin_, "Cancel"));
    Tick();
    EXPECT_EQ(nullptr, reg->GetChosenPhoto());
    EXPECT_EQ(nullptr, reg->GetPhotoTexture());
    Press("AccReg", "Photo");
    Tick();
    Choose({"Holiday", "Me.tga"});
    ASSERT_NE(nullptr, reg->GetChosenPhoto());
    EXPECT_EQ(desktop + "/Holiday/Me.tga", reg->GetChosenPhoto());
    ASSERT_NE(nullptr, reg->GetPhotoTexture());
    // The photo keeps its shape in its box: red above and below the blue band.
    Draw();
    const _Dimension* pic = Control("AccReg", "PhotoPic")->GetActualArea();
    const int px = (int)(pic->x + pic->width / 2), py = (int)pic->y;
    GLPixel above = ReadPixel(px, py + 35), band = ReadPixel(px, py + 60);
    EXPECT_GT(above.r, above.b + 80);
    EXPECT_GT(band.b, band.r + 80);
    std::string moment = TestScreenPath();
    SaveFramePng(moment.insert(moment.size() - 4, ".Form"));
    // The graphics made again on this screen bring the photo back.
    Accounts()->DestroyGraphics();
    EXPECT_EQ(nullptr, reg->GetPhotoTexture());
    Accounts()->CreateGraphics();
    EXPECT_NE(nullptr, reg->GetPhotoTexture());

    // The country list starts on the locale's country.
    EXPECT_STREQ("England", Control("AccReg", "Country")->GetTextP());
    Draw();
    Press("AccReg", "Create");
    UserClass* user = game_->GetUser();
    ASSERT_TRUE(user->IsLoaded()) << PopupText();
    Account* account = user->GetAccount(1);
    ASSERT_TRUE(account->IsConnected());
    EXPECT_STREQ("Raz Adu", account->GetRecord()->user_name);
    EXPECT_STREQ("raz@example.org", account->GetRecord()->email);
    EXPECT_STREQ("GB", account->GetRecord()->country_code);
    EXPECT_TRUE(Exists(DataDir() + "/Users/Raz Adu.png"));
    // The player's picture at the table and in the profile is the new photo at once, made small.
    EngTexture* shown = game_->GetAccountAvatar();
    ASSERT_NE(nullptr, shown) << "no picture made for the new account";
    EXPECT_EQ(256, shown->GetWidth());
    EXPECT_EQ(192, shown->GetHeight());
    // The service holds the account and its picture, made small.
    EXPECT_EQ(0, Account_IsUserNameAvaliable("Raz Adu"));
    char name[20] = {0}, email[100] = {0}, country[3] = {0}, ext[5] = {0};
    ASSERT_EQ(1, Account_GetUserInfoFromServer("raz@example.org", name, email, country, ext));
    EXPECT_STREQ("png", ext);
    const std::string copy = home_.Path() + "/copy.png";
    ASSERT_EQ(1, Account_DownloadAvatarToFile("Raz Adu.png", copy.c_str()));
    EngTexture picture;
    ASSERT_EQ(1, picture.LoadFromFile(copy.c_str(), 1, 2, 0));
    EXPECT_EQ(256, picture.GetWidth());
    EXPECT_EQ(192, picture.GetHeight());
}

// A person who clicks from field to field and never presses Enter: each field left by the mouse is checked as
// Enter would have it checked, and the one click on Create both ends the password's editing and registers. Then a
// photo in the change mode: the chooser opens at the home folder when there is no Desktop, its path line names the
// Photos folder, and a square photo stays square in the form and in the profile.
TEST_F(AccountScreensTest, RegistersByClickingFromFieldToFieldThenASquarePhotoFromHome) {
    screens_->StartScreen(USER_SCREEN_START, -1);
    Press("Users", "New");
    Press("AccNewSel", "Create");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    Tick();
    const struct {
        const char* field;
        const char* typed;
        const char* next;
    } fields[] = {{"Email", "sam@example.org", "UserName"}, {"UserName", "Sam Ray", "Password"},
                  {"Password", "Secret42", "Create"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        ASSERT_TRUE(Control("AccReg", f.field)->TextEditIsTextBeingEdited()) << PopupText();
        Type(f.typed);
        ClickMiddle(Control("AccReg", f.next));
        for (int i = 0; i < 3; i++) Tick();
        EXPECT_EQ("", TakeNotice());
    }
    UserClass* user = game_->GetUser();
    ASSERT_TRUE(user->IsLoaded()) << "the click on Create did not register; " << PopupText();
    ASSERT_TRUE(user->GetAccount(1)->IsConnected());
    EXPECT_STREQ("Sam Ray", user->GetAccount(1)->GetRecord()->user_name);
    mwin_->PopupTurnOff();

    const std::string pictures = home_.Path() + "/Pictures";
    mkdir(pictures.c_str(), 0700);
    WriteTga(pictures + "/Square.tga", 64, 64);
    ASSERT_FALSE(Exists(home_.Path() + "/Desktop"));
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    Tick();
    Press("AccProfile", "Change");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    AccRegCC* reg = Accounts()->GetRegCC();
    Press("AccReg", "Photo");
    Tick();
    ASSERT_NE(nullptr, reg->GetChooser());
    EXPECT_EQ(home_.Path(), std::string(reg->GetChooser()->GetWindow()->GetLastDir()));
    float x = 0, y = 0;
    ASSERT_TRUE(ChooserRowCentre(ChooserControl(mwin_, "Drives"), "Photos", &x, &y));
    Click(x, y);
    Tick();
    Draw();
    ASSERT_EQ(pictures, std::string(reg->GetChooser()->GetWindow()->GetLastDir()));
    const char* line = ChooserControl(mwin_, "Dir")->GetTextP();
    const std::string shown = pictures.size() > 48 ? "..." + pictures.substr(pictures.size() - 45) : pictures;
    EXPECT_EQ(shown, std::string(line ? line : "")) << "the path line does not say where the Photos folder is";
    Choose({"Square.tga"});
    Tick();
    ASSERT_NE(nullptr, reg->GetPhotoTexture());

    // The square photo in the tall box: as high as it is wide where it is drawn (its red and blue, counted down the
    // box's middle and across its blue band), and in the middle of the box.
    const auto square_in = [this](const char* collection, const char* id) -> ::testing::AssertionResult {
        Draw();
        const _Dimension* a = Control(collection, id)->GetActualArea();
        const auto coloured = [](const GLPixel& p) { return p.r > p.b + 80 || p.b > p.r + 80; };
        const int x = (int)(a->x + a->width / 2), y = (int)(a->y + a->height / 2);
        int high = 0, wide = 0, top = -1;
        for (int row = (int)a->y; row < (int)(a->y + a->height); row++) {
            if (!coloured(ReadPixel(x, row))) continue;
            if (top < 0) top = row;
            high++;
        }
        for (int column = (int)a->x; column < (int)(a->x + a->width); column++) wide += coloured(ReadPixel(column, y));
        if (wide < 20) return ::testing::AssertionFailure() << id << ": no photo in the middle of the box";
        if (std::abs(high - wide) > 3) {
            return ::testing::AssertionFailure() << id << ": the square photo is drawn " << wide << " wide and " << high
                                                 << " high";
        }
        if (std::abs((top - a->y) - (a->y + a->height - top - high)) > 3) {
            return ::testing::AssertionFailure() << id << ": the photo is not in the middle of its box";
        }
        return ::testing::AssertionSuccess();
    };
    const _Dimension* pic = Control("AccReg", "PhotoPic")->GetActualArea();
    ASSERT_GT(pic->height, pic->width);
    EXPECT_TRUE(square_in("AccReg", "PhotoPic"));
    std::string moment = TestScreenPath();
    SaveFramePng(moment.insert(moment.size() - 4, ".Form"));

    // Back to the profile, where the player's picture is the new photo.
    PressBack("AccReg");
    ASSERT_EQ(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    Tick();
    const _Dimension* avatar = Control("AccProfile", "Avatar")->GetActualArea();
    ASSERT_GT(avatar->height, avatar->width);
    EXPECT_TRUE(square_in("AccProfile", "Avatar"));
}

TEST_F(AccountScreensTest, ANewProfileSignsInWithItsEmail) {
    const std::string photo = home_.Path() + "/ann.tga";
    WriteTga(photo, 64, 64);
    RegisterAnn(photo.c_str());
    SignInThroughScreen("ann@example.org", "Secret42");
    UserClass* user = game_->GetUser();
    ASSERT_TRUE(user->IsLoaded()) << PopupText();
    EXPECT_STREQ("Ann Lee", user->GetAccount(1)->GetRecord()->user_name);
    EXPECT_STREQ("NL", user->GetAccount(1)->GetRecord()->country_code);
    EXPECT_TRUE(Exists(DataDir() + "/Users/Ann Lee.png"));
    // The downloaded picture was only on its way to the player.
    EXPECT_FALSE(Exists(DataDir() + "/Ann Lee.png"));
}

TEST_F(AccountScreensTest, AnEmailInUseHandsOverToTheSignIn) {
    RegisterAnn(nullptr);
    screens_->StartScreen(USER_SCREEN_START, -1);
    Press("Users", "New");
    Press("AccNewSel", "Create");
    Tick();
    Enter("ann@example.org");
    Tick();
    ASSERT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ("You may have registered already.\nDo you wish to sign-in instead?", PopupText());
    Draw();
    PressPopup("OK");
    ASSERT_EQ(ACC_SCREEN_LOGIN, mwin_->GetCurrentScreen());
    EXPECT_STREQ("ann@example.org", Accounts()->GetLoginCC()->GetNameOrEmail());
    EXPECT_STREQ("ann@example.org", Control("AccLogin", "NameOrEmail")->GetTextP());
    Draw();
}

TEST_F(AccountScreensTest, ChangeModeRenamesOnceAndChangesPhotoAndCountry) {
    RegisterAnn(nullptr);
    SignInThroughScreen("Ann Lee", "Secret42");
    ASSERT_TRUE(game_->GetUser()->IsLoaded()) << PopupText();
    mwin_->PopupTurnOff();
    UserScreensGoto(mwin_, ACC_SCREEN_PROFILE, nullptr);
    Press("AccProfile", "Change");
    ASSERT_EQ(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    AccRegCC* reg = Accounts()->GetRegCC();
    EXPECT_TRUE(reg->IsChangeMode());
    EXPECT_STREQ("Update", Control("AccReg", "Create")->GetTextP());
    EXPECT_STREQ("ann@example.org", Control("AccReg", "Email")->GetTextP());
    for (const char* id : {"Email", "UserName", "Password"}) EXPECT_FALSE(Control("AccReg", id)->IsEnabled()) << id;
    for (const char* id : {"UserNameChange", "PasswordChange"}) EXPECT_TRUE(Control("AccReg", id)->IsShown()) << id;
    Tick();
    EXPECT_FALSE(Control("AccReg", "Email")->TextEditIsTextBeingEdited());
    // Nothing new: "Update" sends nothing and shows nothing.
    Press("AccReg", "Create");
    EXPECT_FALSE(mwin_->PopupIsOn());

    // A photo chosen in change mode becomes the player's at once; "Update" sends it and the new country.
    const std::string desktop = home_.Path() + "/Desktop";
    mkdir(desktop.c_str(), 0700);
    WriteTga(desktop + "/new.tga", 200, 100);
    Press("AccReg", "Photo");
    Tick();
    ASSERT_NE(nullptr, reg->GetChooser());
    Choose({"new.tga"});
    EXPECT_TRUE(Control("AccReg", "PicShowType")->IsEnabled());
    // The picture the table and the profile draw is the new photo from now on.
    EngTexture* shown = game_->GetAccountAvatar();
    ASSERT_NE(nullptr, shown) << "the player's picture was not made again";
    EXPECT_EQ(200, shown->GetWidth());
    EXPECT_EQ(100, shown->GetHeight());
    // With the show type that takes the opacity from the brightness, the graphics made again (a new display) keep
    // the blue band (brightest channel 220) that much see-through.
    game_->GetUser()->GetAccount(1)->GetRecord()->avatar_blend_type = 1;
    game_->DeleteGraphics();
    ASSERT_EQ(1, game_->CreateGraphics());
    shown = game_->GetAccountAvatar();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(220, TexelAlpha(shown, 100, 50));
    game_->GetUser()->GetAccount(1)->GetRecord()->avatar_blend_type = 0;
    EXPECT_EQ(1, Control("AccReg", "Country")->ListSetPos(CountryGetCountryNumFromCode("FR"), 1));
    Press("AccReg", "Create");
    EXPECT_EQ("Your photo has been updated.", PopupText());
    PressPopup("OK");
    EXPECT_EQ("Your country has been updated.", PopupText());
    PressPopup("OK");
    Account* account = game_->GetUser()->GetAccount(1);
    EXPECT_STREQ("FR", account->GetRecord()->country_code);
    char name[20] = {0}, email[100] = {0}, country[3] = {0}, ext[5] = {0};
    ASSERT_EQ(1, Account_GetUserInfoFromServer("Ann Lee", name, email, country, ext));
    EXPECT_STREQ("FR", country);
    EXPECT_STREQ("png", ext);

    // The one rename: asked, typed, accepted, and the account must be connected again.
    Press("AccReg", "UserNameChange");
    EXPECT_EQ("You can only do this once.\n\nContinue?", PopupText());
    PressPopup("OK");
    ASSERT_TRUE(mwin_->PopupIsOn());
    Type("Ann Vos");
    Key(ENG_KEY_RETURN);
    Tick();
    EXPECT_EQ("Your username has been updated.\n\nYou will need to connect again to your account.", PopupText());
    EXPECT_FALSE(account->IsConnected());
    Draw();
    PressPopup("OK");
    EXPECT_NE(ACC_SCREEN_REGISTER, mwin_->GetCurrentScreen());
    EXPECT_NE(ACC_SCREEN_PROFILE, mwin_->GetCurrentScreen());
    EXPECT_EQ(0, Account_IsUserNameAvaliable("Ann Vos"));
    EXPECT_EQ(1, Account_IsUserNameAvaliable("Ann Lee"));
}

}  // namespace
