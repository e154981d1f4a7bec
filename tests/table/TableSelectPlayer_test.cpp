// The select-player screen in the real program: the list of stored players, deleting one through the list popup,
// and the automatic load of the last player, which is tried once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cards.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "PrefFolder.h"
#include "Program.h"
#include "Sets.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserLoadControl.h"
#include "UserScreens.h"
#include "UserSelectControl.h"

namespace {

class SelectPlayerTest : public TableFixture {
protected:
    SelectPlayerTest() {
        load_player_ = false;
        sit_down_ = false;
    }

    UserSelectCC* Select() {
        return static_cast<DavaveScreens*>(Gui()->GetScreensIfAny())->GetUserScreens()->GetUserSelectCC();
    }
    // Makes a stored player and leaves it loaded as the last player; always: it asks to be started by itself.
    void MakePlayer(const char* name, bool always) {
        LoadPlayer(name, false);
        UserClass* user = TheGame()->GetUser();
        if (always) {
            ASSERT_EQ(1, user->AlwaysLoadThisUser(1));
        }
        ASSERT_EQ(1, user->Save(0));
    }
    std::string PlayerFile(const char* name) {
        return std::string(PrefFolderGetSubFolderWithFileAppended(USER_FOLDER, name, 0)) + USER_FILE_EXTENSION;
    }
    std::string PopupText() {
        MWinButton* message = Gui()->PopupIsOn() ? GuiControl("MWIN_POPUP", "MSG", "MWIN_POPUP_WIN") : nullptr;
        return message && message->GetTextP() ? message->GetTextP() : "(no popup)";
    }
    int LogCount(const std::string& text) {
        int count = 0;
        for (int i = 0; i < DebugGetNumMessages(); i++) {
            const char* m = DebugGetMessage(i);
            if (m && std::string(m).find(text) != std::string::npos) count++;
        }
        return count;
    }
};

TEST_F(SelectPlayerTest, TheListLoadsAPlayerAndDeletesOneAfterAskingFirst) {
    MakePlayer("Ada", false);
    MakePlayer("Bob", false);
    Gui()->GotoScreen(USER_SCREEN_SELECT, nullptr);
    ASSERT_EQ(USER_SCREEN_SELECT, Screen());
    MWinButton* panel = GuiControl("UserSelect", "Panel");
    ASSERT_EQ(2, panel->PanelGetNumEntries());
    EXPECT_STREQ("Bob", panel->PanelGetSelString()) << "the last player is chosen";
    EXPECT_EQ(USER_SELECT_IDLE, Select()->GetAutoLoadState()) << "Bob does not ask to be loaded by himself";
    EXPECT_TRUE(GuiControl("UserSelect", "Delete")->IsEnabled());
    Frames(3);
    SaveTableScreen();

    // Delete: the list opens on its first row; nothing goes before Yes.
    PressGui("UserSelect", "Delete");
    ASSERT_EQ(1, Gui()->PopupIsOn());
    MWinButton* list = GuiControl("MWIN_POPUP", "PANEL", "MWIN_POPUP_WIN");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->PanelGetPos());
    EXPECT_STREQ("Ada", list->PanelGetSelString());
    _Dimension row;
    ASSERT_EQ(1, list->PanelGetNthItemsDimension(0, &row));
    Click(Px(row.x + row.width / 2), Py(row.y + row.height / 2));
    ASSERT_EQ(UserScreensText("UserLoad_Confirm", "Are you sure you want to delete this user?"), PopupText());
    EXPECT_TRUE(UserScreensPlayerExists("Ada"));
    PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    EXPECT_FALSE(UserScreensPlayerExists("Ada"));
    EXPECT_EQ(1, GuiControl("UserSelect", "Panel")->PanelGetNumEntries());

    // A click on a row loads that player, who comes to the main menu.
    panel = GuiControl("UserSelect", "Panel");
    ASSERT_EQ(1, panel->PanelGetNthItemsDimension(0, &row));
    Click(Px(row.x + row.width / 2), Py(row.y + row.height / 2));
    Frames(2);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    EXPECT_STREQ("Welcome, Bob.", GuiControl("Main", "Welcome")->GetTextP());
}

TEST_F(SelectPlayerTest, TheLastPlayerIsLoadedByItselfWhenItAsks) {
    MakePlayer("Cleo", true);
    Gui()->GotoScreen(USER_SCREEN_SELECT, nullptr);
    ASSERT_EQ(USER_SELECT_WAITING, Select()->GetAutoLoadState());
    EXPECT_STREQ("Loading Player Cleo...", GuiControl("UserSelect", "SelText")->GetTextP());
    EXPECT_FALSE(GuiControl("UserSelect", "Panel")->IsEnabled());
    EXPECT_TRUE(GuiControl("UserSelect", "Exit")->IsEnabled());
    ASSERT_TRUE(RunUntil([&] { return Screen() == USER_SCREEN_MAIN_MENU; }, 2));
    EXPECT_STREQ("Welcome, Cleo.", GuiControl("Main", "Welcome")->GetTextP());
}

// The last player's file goes between the screen's start and the load: the load fails once, the person is told
// and chooses from the list; the load is not tried again frame after frame.
TEST_F(SelectPlayerTest, AFailedAutomaticLoadIsTriedOnceThenTheListIsOffered) {
    MakePlayer("Dora", false);
    MakePlayer("Cleo", true);
    Gui()->GotoScreen(USER_SCREEN_SELECT, nullptr);
    ASSERT_EQ(USER_SELECT_WAITING, Select()->GetAutoLoadState());
    ASSERT_EQ(0, remove(PlayerFile("Cleo").c_str()));
    ResetLogForTest();
    Frames(30);
    EXPECT_EQ(USER_SELECT_IDLE, Select()->GetAutoLoadState());
    EXPECT_EQ(1, LogCount("Could not load <Cleo> automatically.")) << "one try only";
    EXPECT_EQ("Unable to load user.", PopupText());
    PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    Frames(30);
    EXPECT_EQ(1, LogCount("Could not load <Cleo> automatically."));
    EXPECT_EQ(USER_SCREEN_SELECT, Screen());
    EXPECT_STREQ("Select Player", GuiControl("UserSelect", "SelText")->GetTextP());
    EXPECT_TRUE(GuiControl("UserSelect", "Panel")->IsEnabled());
    EXPECT_TRUE(GuiControl("UserSelect", "Delete")->IsEnabled());
}

// Loading a player from the player screens shows the load begun on the screen's status control; the main menu comes
// next, and the player's deck and board are made behind its first frame, a part a frame, the banner first in the log.
TEST_F(SelectPlayerTest, LoadingAPlayerShowsTheMenuBeforeItsDeckAndBoard) {
    const std::vector<std::string> banner = {"Program:  Plondervik' Davave", "Arch:     ", "Date:     ",
                                             "Versions: 2.700, 2.700, 2.000"};
    size_t at = 0;
    for (const std::string& m : LoggedMessages()) {
        if (at < banner.size() && m.find(banner[at]) != std::string::npos) at++;
    }
    EXPECT_EQ(banner.size(), at) << "banner line " << at << " missing";

    MakePlayer("Ada", false);
    PressGui("Main", "PlayerChange");
    ASSERT_EQ(USER_SCREEN_START, Screen());
    MWinButton* progress = GuiControl("Users", "LoadProgress");
    ASSERT_NE(nullptr, progress);
    EXPECT_FALSE(progress->IsShown());
    // Every text the status control is drawn with.
    static std::vector<std::string> drawn;
    drawn.clear();
    progress->SetExtraRenderCB(
        [](MWinButton* b, _Dimension*, MWinTextureState, int, void*) {
            if (b->IsShown() && (drawn.empty() || drawn.back() != b->GetTextP())) drawn.push_back(b->GetTextP());
        },
        0, nullptr);
    PressGui("Users", "Continue");
    Frames(2);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Screen());
    // One frame with the load begun.
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ("Loading Player Ada: 0%", drawn[0]);
    EXPECT_TRUE(TheGame()->UserGraphicsPending()) << "the deck and the board come after the menu's first frame";
    Frames(20, kFrame, 1);
    EXPECT_FALSE(TheGame()->UserGraphicsPending());
    EXPECT_TRUE(TheGame()->GetCards()->GetCardBackTexture()->IsOk());
    EXPECT_TRUE(TheGame()->GetSets()->GetTableTexture()->IsOk());
    SaveTableScreen();
}

// A screen or a game opened on the main menu's first frame, before the deck and the board were made behind it, has
// them made first: the Options screen pressed or opened by the program, and New Game, each find them there.
TEST_F(SelectPlayerTest, AScreenOpenedBeforeTheDeckWasMadeHasItMadeFirst) {
    for (const char* press : {"Options", "NewGame", "OptionsOpened"}) {
        SCOPED_TRACE(press);
        MakePlayer("Bo", false);
        PressGui("Main", "PlayerChange");
        TheGame()->GetCards()->ReleaseCardTextures();
        PressGui("Users", "Continue");
        Frames(2);
        ASSERT_EQ(USER_SCREEN_MAIN_MENU, Screen());
        ASSERT_TRUE(TheGame()->UserGraphicsPending());
        EXPECT_FALSE(TheGame()->GetCards()->GetCardBackTexture()->IsOk());
        if (std::string(press) == "OptionsOpened") {
            GameScreensGoto(Gui(), OPTIONS_SCREEN_ID);
        } else {
            PressGui("Main", press);
        }
        EXPECT_FALSE(TheGame()->UserGraphicsPending());
        EXPECT_TRUE(TheGame()->GetCards()->GetCardBackTexture()->IsOk());
        Frames(2);
        SaveTableScreen(press);
        if (TheGame()->GetMode() == GAME_MODE_TABLE) TheGame()->ReturnToMainMenu();
        if (Screen() != USER_SCREEN_MAIN_MENU) TheGame()->ReturnToMainMenu();
    }
}

}  // namespace
