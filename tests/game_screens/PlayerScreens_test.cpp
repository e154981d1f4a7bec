// The player screens in the game's skin on a real window, driven by the mouse and keys: the start screen with
// and without players, creating a player with a name and a country, the list of stored players with its damaged
// entries, deleting and loading, the country screen, and the rule for player names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Countries.h"
#include "CountryControl.h"
#include "DavaveScreens.h"
#include "EngEncryption.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "Game.h"
#include "GameScreensFixture.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "Resolution.h"
#include "Splash.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UserLoadControl.h"
#include "UserNewControl.h"
#include "UserModule.h"
#include "UserScreens.h"
#include "UserSelectControl.h"
#include "UsersControl.h"

namespace {

TEST(PlayerNameTest, NamesFollowTheRule) {
    const struct {
        const char* name;
        char ok;
        char too_long;
    } cases[] = {
        {"Raz Adu", 1, 0},
        {"J.R.R", 1, 0},
        {"Zoë Ünal", 1, 0},
        {"Anne-Marie Ode", 1, 0},
        {"ABCDEFGHIJKLMNOPQRS", 1, 0},   // 19 characters
        {"ABCDEFGHIJKLMNOPQRST", 0, 1},  // 20
        {"", 0, 0},
        {" Zad", 0, 0},
        {"Zad ", 0, 0},
        {"\tZad", 0, 0},
        {"A.B.C.D", 0, 0},
        {"A B C D", 0, 0},
        {"My-Name-Is-X", 0, 0},
        {"Zad_Zor", 0, 0},
        {"Unset Player", 0, 0},
        {"PLONDERVIK fan", 0, 0},
        {"za VoVeriz", 0, 0},
        // Names that would be unsafe as file names.
        {"../etc", 0, 0},
        {"a/b", 0, 0},
        {"a\\b", 0, 0},
        {"..", 0, 0},
        {".hidden", 0, 0},
        {"x;rm", 0, 0},
        {"$HOME", 0, 0},
    };
    for (const auto& c : cases) {
        char too_long = 9;
        EXPECT_EQ(c.ok, UserNewIsNameOk(c.name, USER_NEW_NAME_LIMIT, &too_long)) << '"' << c.name << '"';
        EXPECT_EQ(c.too_long, too_long) << '"' << c.name << '"';
    }
    EXPECT_EQ(0, UserNewIsNameOk(nullptr, USER_NEW_NAME_LIMIT, nullptr));
}

// The game's hub, GUI and screen set as the program makes them, in a temporary home.
class PlayerScreensTest : public GameScreensFixture {
protected:
    void BeforeGame() override {
        memset(country_code_selected, 0, sizeof(country_code_selected));
        // The display settings live for the whole run: no test inherits another's last player.
        memset(resolution.last_player, 0, sizeof(resolution.last_player));
    }

    std::string UserFile(const std::string& name) const {
        return home_.DataHome() + "/Plondervik/Davave Test/Users/" + name + ".usr";
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    void MakePlayer(const char* name, const char* country) {
        UserClass* user = game_->GetUser();
        ASSERT_EQ(1, user->CreateNewUser(name, country, 0));
        ASSERT_EQ(1, user->Save(1));
        user->Unload();
    }
    MWinButton* Control(const char* collection, const char* id) {
        return mwin_->GetButtonFromIDs(collection, "MainWin", id, 1);
    }
    // Clicks the middle of a control of the current screen and lets the GUI run its message.
    void Press(const char* collection, const char* id) {
        MWinButton* b = Control(collection, id);
        ASSERT_NE(nullptr, b) << id;
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
        Tick();
    }
    void PressPopup(const char* id) {
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id, 1);
        ASSERT_NE(nullptr, b) << id;
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
        Tick();
    }
    // How often the log told that the unknown country code "??" was not found.
    static int UnknownCodeMisses() {
        int n = 0;
        for (const std::string& m : LoggedMessages()) n += m.find("Code [??] not found.") != std::string::npos;
        return n;
    }
    std::set<std::string> ListedPlayers() {
        std::set<std::string> names;
        UserLoadCC* load = screens_->GetUserScreens()->GetUserLoadCC();
        for (int i = 0; i < load->GetNumUsers(); i++) names.insert(load->GetUsersLocalName(i));
        return names;
    }

    TempHome home_;
};

TEST_F(PlayerScreensTest, WithoutPlayersOnlySetupAndExitAct) {
    screens_->StartScreen(USER_SCREEN_START, -1);
    Draw();
    ASSERT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());
    EXPECT_FALSE(Control("Users", "Manage")->IsEnabled());
    EXPECT_FALSE(Control("Users", "Continue")->IsShown());
    EXPECT_FALSE(Control("Users", "AlwaysLoad")->IsShown());
    EXPECT_FALSE(Control("Users", "LangFlag")->IsShown());
    // The title, 240 wide at x 200 with the game's width scale, shows the gold lettering.
    const _Dimension* title = Control("Users", "TitlePic")->GetOrigArea();
    EXPECT_FLOAT_EQ(200, title->x);
    EXPECT_FLOAT_EQ(240, title->width);
    int gold = 0;
    for (int x = 210; x < 430; x += 4) {
        GLPixel p = ReadPixel(x, 55);
        gold += p.r > 170 && p.g > 120 && p.b < 130;
    }
    EXPECT_GT(gold, 5);
    // The setup button, slate blue under its white text.
    GLPixel setup = ReadPixel(20, 440);
    EXPECT_GT(setup.b, setup.r + 30);
    // The loading button stays hidden; a click on the disabled load button does nothing.
    EXPECT_FALSE(Control("Users", "LoadProgress")->IsShown());
    Press("Users", "Manage");
    EXPECT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());
}

TEST_F(PlayerScreensTest, ANewPlayerGetsItsNameAndCountryAndIsSaved) {
    screens_->StartScreen(USER_SCREEN_START, -1);
    Press("Users", "New");
    // A new player comes by the account kind choice, which offers the offline player.
    ASSERT_EQ(USER_ACCOUNT_SCREEN_ID, mwin_->GetCurrentScreen());
    Press("AccNewSel", "CreateLocal");
    ASSERT_EQ(USER_SCREEN_NEW, mwin_->GetCurrentScreen());
    mwin_->PopupTurnOff();
    // The locale's country is offered with its flag beside the name.
    EXPECT_STREQ("England", Control("UserNew", "Country")->GetTextP());

    // A refused name is answered on the fifth tick and emptied.
    Press("UserNew", "Name");
    ASSERT_EQ(1, mwin_->PopupIsOn());
    Type("Zad_Zor");
    Key(ENG_KEY_RETURN);
    for (int i = 0; i < 5; i++) Tick();
    EXPECT_STREQ("", screens_->GetUserScreens()->GetUserNewCC()->GetName());
    mwin_->PopupTurnOff();

    Press("UserNew", "Name");
    Type("Raz Adu");
    Key(ENG_KEY_RETURN);
    for (int i = 0; i < 5; i++) Tick();
    EXPECT_STREQ("Raz Adu", Control("UserNew", "Name")->GetTextP());

    // The country screen: the locale's country chosen, another picked with a double click.
    Press("UserNew", "Country");
    ASSERT_EQ(USER_SCREEN_COUNTRY, mwin_->GetCurrentScreen());
    MWinButton* panel = Control("Country", "Country");
    EXPECT_EQ(CountryGetCountryNumFromCode("GB"), panel->PanelGetPos());
    Draw();
    const int france = CountryGetCountryNumFromCode("FR");
    panel->PanelSetDisplayPos((float)france);
    _Dimension row;
    ASSERT_EQ(1, panel->PanelGetNthItemsDimension(france, &row));
    DoubleClick(row.x + 30, row.y + row.height / 2);
    Tick();
    EXPECT_STREQ("FR", country_code_selected);
    ASSERT_EQ(USER_SCREEN_NEW, mwin_->GetCurrentScreen());
    EXPECT_STREQ("France", Control("UserNew", "Country")->GetTextP());
    Draw();

    Press("UserNew", "Continue");
    EXPECT_TRUE(Exists(UserFile("Raz Adu")));
    EXPECT_EQ(1, game_->GetUser()->IsLoaded());
    EXPECT_STREQ("FR", game_->GetUserInfo()->country_code);
    EXPECT_STREQ("Raz Adu", game_->GetLastPlayerName());
}

TEST_F(PlayerScreensTest, TheLoadScreenListsPlayersAndDeletesAndLoadsThem) {
    MakePlayer("Anna", "GB");
    MakePlayer("Zed", "FR");
    const std::string folder = home_.DataHome() + "/Plondervik/Davave Test/Users/";
    // A damaged profile is listed; names that only look like profiles are not.
    for (const char* file : {"Broken.usr", "Shout.USR", ".usr", "Old.usr.bak"}) {
        std::ofstream(folder + file) << "not a player";
    }
    screens_->StartScreen(USER_SCREEN_START, -1);
    EXPECT_TRUE(Control("Users", "Manage")->IsEnabled());
    Press("Users", "Manage");
    ASSERT_EQ(USER_SCREEN_LOAD, mwin_->GetCurrentScreen());
    EXPECT_EQ((std::set<std::string>{"Anna", "Broken", "Zed"}), ListedPlayers());
    MWinButton* panel = Control("UserLoad", "Panel");
    EXPECT_EQ(0, panel->PanelGetPos());
    Draw();

    // Loading the damaged one offers reset, delete or cancel; delete removes its file.
    UserLoadCC* load = screens_->GetUserScreens()->GetUserLoadCC();
    int broken = -1;
    for (int i = 0; i < load->GetNumUsers(); i++) {
        if (std::string(load->GetUsersLocalName(i)) == "Broken") broken = i;
    }
    _Dimension r;
    ASSERT_EQ(1, panel->PanelGetNthItemsDimension(broken, &r));
    Click(r.x + 20, r.y + r.height / 2);
    Press("UserLoad", "Load");
    ASSERT_EQ(1, mwin_->PopupIsOn());
    Draw();
    PressPopup("CANCEL");
    EXPECT_TRUE(Exists(folder + "Broken.usr"));
    Press("UserLoad", "Load");
    PressPopup("NO");
    EXPECT_FALSE(Exists(folder + "Broken.usr"));
    EXPECT_EQ((std::set<std::string>{"Anna", "Zed"}), ListedPlayers());

    // Delete asks first; then the first row loads.
    Press("UserLoad", "Delete");
    PressPopup("CANCEL");
    EXPECT_EQ(2, load->GetNumUsers());
    panel->PanelSetPos(0, 0, 0);
    const std::string first = load->GetUsersLocalName(0);
    Press("UserLoad", "Load");
    EXPECT_EQ(1, game_->GetUser()->IsLoaded());
    EXPECT_EQ(first, game_->GetUserInfo()->name);
    // A full load clears the last player until the next save.
    EXPECT_STREQ("", game_->GetLastPlayerName());
    EXPECT_EQ(0, load->GetNumUsers());
}

// A player whose file no longer loads is reset: made afresh under the same name and loaded.
TEST_F(PlayerScreensTest, ADamagedPlayerIsResetUnderItsName) {
    MakePlayer("Anna", "GB");
    std::ofstream(UserFile("Broken")) << "not a player";
    screens_->StartScreen(USER_SCREEN_LOAD, -1);
    UserLoadCC* load = screens_->GetUserScreens()->GetUserLoadCC();
    MWinButton* panel = Control("UserLoad", "Panel");
    for (int i = 0; i < load->GetNumUsers(); i++) {
        if (std::string(load->GetUsersLocalName(i)) == "Broken") panel->PanelSetPos(i, 0, 0);
    }
    Press("UserLoad", "Load");
    ASSERT_EQ(1, mwin_->PopupIsOn());
    PressPopup("OK");  // Reset
    EXPECT_EQ(1, game_->GetUser()->IsLoaded());
    EXPECT_STREQ("Broken", game_->GetUserInfo()->name);
    game_->GetUser()->Save(1);
    game_->GetUser()->Unload();
    EXPECT_EQ(1, game_->GetUser()->LoadUser("Broken", 1, nullptr, nullptr));
    EXPECT_TRUE(Exists(UserFile("Anna")));
}

TEST_F(PlayerScreensTest, TheLastPlayerIsContinuedAndADamagedOneIsNotOffered) {
    MakePlayer("Anna", "GB");
    ASSERT_STREQ("Anna", game_->GetLastPlayerName());
    screens_->StartScreen(USER_SCREEN_START, -1);
    MWinButton* cont = Control("Users", "Continue");
    EXPECT_TRUE(cont->IsShown());
    EXPECT_STREQ("Continue Player: Anna", cont->GetTextP());
    EXPECT_TRUE(Control("Users", "AlwaysLoad")->IsShown());
    Draw();
    Press("Users", "Continue");
    EXPECT_EQ(1, game_->GetUser()->IsLoaded());
    EXPECT_STREQ("Anna", game_->GetUserInfo()->name);

    // The same last player with a damaged file is not offered.
    game_->GetUser()->Save(1);
    game_->GetUser()->Unload();
    std::ofstream(UserFile("Anna"), std::ios::trunc) << "damaged";
    screens_->GotoScreen(USER_SCREEN_START, nullptr);
    EXPECT_FALSE(Control("Users", "Continue")->IsShown());
    EXPECT_FALSE(Control("Users", "AlwaysLoad")->IsShown());
    // Its file is there, damaged: not a lost player.
    EXPECT_EQ(0, mwin_->PopupIsOn());
}

TEST_F(PlayerScreensTest, ALastPlayerOfAnUnknownCountryIsLookedUpOncePerShowing) {
    // A locale without a country gives a new player the unknown code.
    setenv("LANG", "C.UTF-8", 1);
    const std::string code = CountryGetLocalCountryCode();
    ASSERT_EQ("??", code);
    MakePlayer("Cid", code.c_str());
    for (int showing = 1; showing <= 2; showing++) {
        SCOPED_TRACE(showing);
        ResetLogForTest();
        screens_->GotoScreen(USER_SCREEN_START, nullptr);
        ASSERT_EQ(USER_SCREEN_START, mwin_->GetCurrentScreen());
        ASSERT_TRUE(Control("Users", "Continue")->IsShown());
        for (int frame = 0; frame < 60; frame++) {
            Tick();
            Draw();
        }
        EXPECT_EQ(1, UnknownCodeMisses());
    }
}

// The player lists of the load and select screens draw each row's flag every frame; a row's country is looked up
// once per showing, so a player of an unknown country is logged once, not every frame.
TEST_F(PlayerScreensTest, AListedPlayerOfAnUnknownCountryIsLookedUpOncePerShowing) {
    MakePlayer("Anna", "GB");
    MakePlayer("Cid", "??");
    for (const EngUInt32 screen : {USER_SCREEN_LOAD, USER_SCREEN_SELECT}) {
        for (int showing = 1; showing <= 2; showing++) {
            SCOPED_TRACE(showing);
            ResetLogForTest();
            screens_->GotoScreen(screen, nullptr);
            ASSERT_EQ(screen, mwin_->GetCurrentScreen());
            ASSERT_EQ(2, screens_->GetUserScreens()->GetUserLoadCC()->GetNumUsers());
            for (int frame = 0; frame < 60; frame++) {
                Tick();
                Draw();
            }
            EXPECT_EQ(1, UnknownCodeMisses()) << (screen == USER_SCREEN_LOAD ? "load" : "select");
        }
    }
}

TEST_F(PlayerScreensTest, ALastPlayerWhoAlwaysStartsIsLoadedWithoutAQuestion) {
    // As the start screen's tick box or the Startup page leave it in the player's file.
    UserClass* user = game_->GetUser();
    ASSERT_EQ(1, user->CreateNewUser("Anna", "GB", 0));
    game_->GetUserOptions()->always_load = 1;
    ASSERT_EQ(1, user->Save(1));
    user->Unload();
    screens_->StartScreen(USER_SCREEN_START, -1);
    for (const char* id : {"Continue", "Manage", "Exit", "AlwaysLoad"}) {
        MWinButton* b = Control("Users", id);
        ASSERT_NE(nullptr, b) << id;
        EXPECT_FALSE(b->IsShown()) << id;
    }
    EXPECT_EQ(0, user->IsLoaded());
    // The splash's tick reads the real clock into the game's time, so the short wait is a real one.
    const double give_up = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() + 5.0;
    while (!user->IsLoaded() && EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() < give_up) {
        usleep(2000);
        Tick();
    }
    EXPECT_EQ(1, user->IsLoaded());
    EXPECT_STREQ("Anna", game_->GetUserInfo()->name);
    EXPECT_EQ(1, game_->GetUserOptions()->always_load);
}

TEST_F(PlayerScreensTest, ALastPlayerWhoseFileIsGoneIsToldOncePerRun) {
    game_->SetLastPlayerName("Gone");
    screens_->StartScreen(USER_SCREEN_START, -1);
    EXPECT_FALSE(Control("Users", "Continue")->IsShown());
    ASSERT_EQ(1, mwin_->PopupIsOn());
    Draw();
    PressPopup("OK");
    EXPECT_EQ(0, mwin_->PopupIsOn());
    screens_->GotoScreen(USER_SCREEN_START, nullptr);
    EXPECT_EQ(0, mwin_->PopupIsOn());
    // The forum answer without a forum page only logs.
    UserModule settings = *ModulesGetUserModule();
    settings.forum_path[0] = 0;
    ModulesSetup(&settings, ModulesGetItemFilenameCB());
    UsersCC::AfterLostUserFilesPopupCB(mwin_, 0, nullptr);
    EXPECT_EQ(0, mwin_->PopupIsOn());
}

TEST_F(PlayerScreensTest, TheLanguageListMakesTheChosenLanguageCurrentAndRebuildsTheScreen) {
    const std::string folder = home_.DataHome() + "/Languages";
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/English.txt")
        << "Language=English\nFlagCountryCode=GB\n[Players]\nUsers_Load=Load Player\nUsers_SelectALanguage=Language\n";
    std::ofstream(folder + "/Deutsch.txt")
        << "Language=Deutsch\nFlagCountryCode=DE\n[Players]\nUsers_Load=Spieler laden\nUsers_SelectALanguage=Sprache\n";
    ASSERT_EQ(1, EngLanguagesInit(folder.c_str(), "English", 0));
    ASSERT_EQ(2, EngLanguagesGetNumberOfLanguages());
    UserModule settings = *ModulesGetUserModule();
    settings.language_flag = 1;
    ModulesSetup(&settings, ModulesGetItemFilenameCB());

    screens_->StartScreen(USER_SCREEN_START, -1);
    ASSERT_TRUE(Control("Users", "LangFlag")->IsShown());
    EXPECT_STREQ("Load Player", Control("Users", "Manage")->GetTokenSubText(0));
    Press("Users", "LangFlag");
    ASSERT_EQ(1, mwin_->PopupIsOn());
    MWinButton* list = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "PANEL", 1);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->PanelGetNumEntries());
    const int german = strcmp(EngLanguagesGetLanguageNameInEnglish(0), "Deutsch") == 0 ? 0 : 1;
    Draw();
    // Each row shows its language's flag at its right: the German one black, red and gold.
    _Dimension row;
    ASSERT_EQ(1, list->PanelGetNthItemsDimension(german, &row));
    int dark = 0, red = 0;
    for (int y = (int)row.y + 3; y < (int)(row.y + row.height) - 3; y++) {
        GLPixel p = ReadPixel((int)(row.x + row.width - 15), y);
        dark += p.r + p.g + p.b < 90;
        red += p.r > 150 && p.g < 80;
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(red, 0);

    Click(row.x + 20, row.y + row.height / 2);
    Tick();
    EXPECT_EQ(0, mwin_->PopupIsOn());
    EXPECT_STREQ("Deutsch", EngLanguagesGetCurrentLanguageNameInEnglish());
    EXPECT_STREQ("Spieler laden", Control("Users", "Manage")->GetTokenSubText(0));
    EXPECT_STREQ("Deutsch", resolution.language);
    EXPECT_EQ(1, resolution.language_chosen);
    Draw();
    EngLanguagesExit();
}

// Every layout puts each screen's controls on the screen, the shown ones clear of each other; phones leave the
// start screen's secondary controls out.
TEST_F(PlayerScreensTest, EveryLayoutLaysTheControlsOutOnTheScreen) {
    MakePlayer("Anna", "GB");
    const struct {
        EngUInt32 id;
        const char* collection;
        int controls[USER_SCREENS_NUM_LAYOUTS];
    } cases[] = {
        {USER_SCREEN_START, "Users", {9, 5, 5, 9, 9}},
        {USER_SCREEN_LOAD, "UserLoad", {7, 6, 6, 7, 7}},
        {USER_SCREEN_NEW, "UserNew", {7, 7, 7, 7, 7}},
        {USER_SCREEN_COUNTRY, "Country", {4, 4, 4, 4, 4}},
    };
    screens_->StartScreen(USER_SCREEN_START, -1);
    for (int layout = 0; layout < USER_SCREENS_NUM_LAYOUTS; layout++) {
        mwin_->SetScreenLayout((EngLayout)layout);
        for (const auto& c : cases) {
            screens_->GotoScreen(c.id, nullptr);
            mwin_->PopupTurnOff();
            MWinWindow* window = mwin_->GetWindowFromIDs(c.collection, "MainWin", 1);
            ASSERT_NE(nullptr, window) << c.collection << " layout " << layout;
            std::vector<MWinButton*> shown;
            int count = 0;
            for (MWinButton* b = window->GetFirstButton(); b; b = b->GetNext()) {
                count++;
                const _Dimension* a = b->GetOrigArea();
                EXPECT_TRUE(a->x >= 0 && a->y >= 0 && a->x + a->width <= 640 && a->y + a->height <= 480)
                    << c.collection << "." << b->GetID() << " layout " << layout;
                if (b->IsShown()) shown.push_back(b);
            }
            EXPECT_EQ(c.controls[layout], count) << c.collection << " layout " << layout;
            for (size_t i = 0; i < shown.size(); i++) {
                for (size_t j = i + 1; j < shown.size(); j++) {
                    const _Dimension* a = shown[i]->GetOrigArea();
                    const _Dimension* b = shown[j]->GetOrigArea();
                    const bool apart = a->x + a->width <= b->x || b->x + b->width <= a->x ||
                                       a->y + a->height <= b->y || b->y + b->height <= a->y;
                    EXPECT_TRUE(apart) << c.collection << ": " << shown[i]->GetID() << " and " << shown[j]->GetID()
                                       << " overlap in layout " << layout;
                }
            }
        }
    }
    mwin_->SetScreenLayout(ENG_LAYOUT_NORMAL);
}

TEST_F(PlayerScreensTest, TheCountryScreenWantsACountry) {
    setenv("LANG", "C", 1);
    screens_->StartScreen(USER_SCREEN_COUNTRY, -1);
    MWinButton* panel = Control("Country", "Country");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(COUNTRY_NUM_COUNTRIES, panel->PanelGetNumEntries());
    // No country of the locale: nothing is chosen, and Continue asks for one.
    EXPECT_LT(panel->PanelGetPos(), 0);
    Press("Country", "Continue");
    EXPECT_EQ(1, mwin_->PopupIsOn());
    PressPopup("OK");
    EXPECT_STREQ("", country_code_selected);
    // The first row is a country like any other.
    _Dimension r;
    ASSERT_EQ(1, panel->PanelGetNthItemsDimension(0, &r));
    Click(r.x + 30, r.y + r.height / 2);
    Tick();
    Draw();
    // Each row's flag lies inside the row at its left, clear of the row's top and bottom edges, and nothing is
    // drawn beside the list.
    auto differ = [](GLPixel a, GLPixel b) { return abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b); };
    const _Dimension* list = panel->GetActualArea();
    for (int i = 1; i <= 4; i++) {
        _Dimension row;
        ASSERT_EQ(1, panel->PanelGetNthItemsDimension(i, &row));
        const int mid = (int)(row.y + row.height / 2), edge = (int)row.y + 2;
        const int flag_x = (int)(row.x + 15), plain_x = (int)(row.x + row.width - 20);
        const char* name = CountryGetCountryName(i, nullptr, nullptr);
        EXPECT_GT(differ(ReadPixel(flag_x, mid), ReadPixel(plain_x, mid)), 60) << name;
        EXPECT_LT(differ(ReadPixel(flag_x, edge), ReadPixel(plain_x, edge)), 30) << name;
        GLPixel beside = ReadPixel((int)list->x - 8, mid);
        EXPECT_LT(beside.r + beside.g + beside.b, 100);
    }
    Press("Country", "Continue");
    EXPECT_STREQ(CountryGetCountryCode(0), country_code_selected);
}

}  // namespace
