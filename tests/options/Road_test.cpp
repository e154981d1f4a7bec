// A new player's road through the real program, played as a person would with clicks and keys on the real window:
// a new player set up on the start screens, every main-menu button and back, a new game, the Options screen over
// the table with every tab (the Card Decks page's "?", a deck chosen, New, Edit, Done, Escape), the in-game menu,
// Continue Game, Escape on the main menu and Exit. After each step the test checks where the player is and keeps a
// screenshot (screens/RoadTest.<Test>.<step>.png).
#include <gtest/gtest.h>

#include <string>

#include "DavaveScreenIds.h"
#include "Misc.h"
#include "OptionsFixture.h"
#include "Program.h"
#include "UserClass.h"

namespace {

class RoadTest : public OptionsFixture {
protected:
    RoadTest() {
        load_player_ = false;
        save_screen_ = true;
    }

    static std::string At(EngUInt32 screen, int mode) {
        return std::string(EngGetFourCharIDAsString(screen)) + " mode " + std::to_string(mode);
    }
    // One step of the road: where the player is now, and its screenshot.
    void Step(std::string name, const std::string& where) {
        Frames(1);
        EXPECT_EQ(where, Where()) << "after " << name;
        for (char& c : name) c = c == ' ' ? '_' : c;
        SaveTableScreen(name.c_str());
    }
    void PressPopup(const char* id) { PressGui("MWIN_POPUP", id, "MWIN_POPUP_WIN"); }
};

TEST_F(RoadTest, ANewPlayersRoadThroughTheMenusTheTableAndTheOptions) {
    const std::string start = At(USER_SCREEN_START, GAME_MODE_PLAYERS);
    Step("start", start);

    // A new player: the account kind, an offline player, a name typed into the name popup.
    PressGui("Users", "New");
    Step("account_kind", At(USER_ACCOUNT_SCREEN_ID, GAME_MODE_PLAYERS));
    PressGui("AccNewSel", "CreateLocal");
    Step("new_player", At(USER_SCREEN_NEW, GAME_MODE_PLAYERS));
    if (!Gui()->PopupIsOn()) PressGui("UserNew", "Name");
    ASSERT_TRUE(Gui()->PopupIsOn());
    for (int i = 0; i < 24; i++) PressKey(ENG_KEY_BACKSPACE);
    Type("Road Walker");
    PressKey(ENG_KEY_RETURN);
    Frames(5);
    ASSERT_FALSE(Gui()->PopupIsOn());
    PressGui("UserNew", "Continue");
    Step("main_menu", MainMenu());
    ASSERT_STREQ("Road Walker", TheGame()->GetPlayerName());

    // Every button of the main menu that opens a screen, and back with Escape; those that ask first, and Cancel.
    const struct {
        const char* control;
        EngUInt32 screen;  // 0: a question first
    } ways[] = {
        {"Options", OPTIONS_SCREEN_ID}, {"GameRules", RULES_SCREEN_ID}, {"GamePlayers", PLAYERS_SCREEN_ID},
        {"Help", HELP_SCREEN_ID},       {"Stats", STATS_SCREEN_ID},     {"Awards", AWARDS_SCREEN_ID},
        {"About", ABOUT_SCREEN_ID},     {"OtherGames", GAME_ADS_SCREEN_ID}, {"MpGame", 0},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.control);
        PressGui("Main", way.control);
        if (way.screen) {
            Step(way.control, At(way.screen, GAME_MODE_MENUS));
            PressKey(ENG_KEY_ESCAPE);
        } else {
            EXPECT_TRUE(Gui()->PopupIsOn());
            Step(way.control, MainMenu());
            PressPopup("CANCEL");
        }
        Frames(2);
        Step(std::string(way.control) + "_back", MainMenu());
    }
    // Sign In with an offline player leads to the account sign-in (the player put away), and back to the start.
    PressGui("Main", "Connect");
    Step("connect", At(USER_ACCOUNT_SCREEN_ID, GAME_MODE_PLAYERS));
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    Step("connect_back", start);
    PressGui("Users", "Continue");
    Frames(2);
    Step("connect_continued", MainMenu());
    // Change Player goes back to the start screen, which continues with the same player.
    PressGui("Main", "PlayerChange");
    Step("change_player", start);
    PressGui("Users", "Continue");
    Frames(2);
    Step("continued_player", MainMenu());
    EXPECT_FALSE(GuiControl("Main", "ContinueGame")->IsEnabled());

    PressGui("Main", "NewGame");
    Step("new_game", "table");

    // The Options screen over the table, every tab.
    const std::string over_table = At(OPTIONS_SCREEN_ID, GAME_MODE_TABLE);
    PressKey('O');
    Step("options", over_table);
    for (int page = 0; page < OPTIONS_NUM_PAGES; page++) {
        SCOPED_TRACE(OptionsCC::PageTitle(page));
        ClickItem("Type", page);
        EXPECT_EQ(page, Opts()->options_page);
        Step(std::string("tab_") + OptionsCC::PageTitle(page),
             page == OPTIONS_PAGE_DECKS ? At(OPTIONS_SCREEN_ID, GAME_MODE_DECKS) : over_table);
    }
    // Card Decks: both notes, another deck, a new deck in the designer, Edit, Done.
    ChooseDecksTab();
    const std::string decks_over_table = At(OPTIONS_SCREEN_ID, GAME_MODE_DECKS);
    for (const char* info : {"FourColsLockInfo", "TexQualInfo"}) {
        PressDecks(info);
        EXPECT_TRUE(Gui()->PopupIsOn()) << info;
        Step(info, decks_over_table);
        ClosePopup();
    }
    _Dimension row;
    ASSERT_TRUE(B("Deck")->PanelGetNthItemsDimension(0, &row));
    ClickAt(row.x + row.width / 2, row.y + row.height / 2);
    Step("deck_chosen", decks_over_table);
    PressDecks("New");
    ASSERT_TRUE(Gui()->PopupIsOn());
    Type("Walker Deck");
    PressKey(ENG_KEY_RETURN);
    Frames(2);
    Step("designer_new", At(DECK_SCREEN_DESIGNER, GAME_MODE_DESIGNER));
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    Step("designer_left", decks_over_table);
    ChooseDecksTab();
    PressDecks("Edit");
    Frames(1);
    Step("designer_edit", At(DECK_SCREEN_DESIGNER, GAME_MODE_DESIGNER));
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    Step("designer_edit_left", decks_over_table);
    PressDecks("Done");
    Frames(2);
    Step("decks_done", "table");
    // Escape on the page, and Escape after another tab, return to play as well.
    PressKey('O');
    ChooseDecksTab();
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    Step("decks_escape", "table");

    // The in-game menu: the corner Menu button leads to the main menu, which continues the game.
    TheGame()->GetGameMisc()->TurnOnMenuButton(1);
    const Dimension* menu = TheGame()->GetGameMisc()->GetMenuBox();
    ClickAt(menu->x + menu->width / 2, menu->y + menu->height / 2);
    Frames(2);
    Step("in_game_menu", MainMenu());
    ASSERT_TRUE(GuiControl("Main", "ContinueGame")->IsEnabled());
    // Options in the menus: the Card Decks page's Back returns to the menu.
    PressGui("Main", "Options");
    ChooseDecksTab();
    Step("options_in_menus", At(OPTIONS_SCREEN_ID, GAME_MODE_MENUS));
    ClickButton("Back");
    Frames(2);
    Step("options_back", MainMenu());
    PressGui("Main", "ContinueGame");
    Step("continue_game", "table");
    PressKey(ENG_KEY_ESCAPE);
    Step("escape_at_table", MainMenu());

    // Escape on the main menu asks; Cancel stays, and Exit ends the loop.
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_TRUE(Gui()->PopupIsOn());
    Step("escape_on_menu", MainMenu());
    PressPopup("CANCEL");
    EXPECT_FALSE(TheProgram()->IsExiting());
    PressKey(ENG_KEY_ESCAPE);
    PressPopup("OK");
    EXPECT_TRUE(TheProgram()->IsExiting());
    TheProgram()->ClearExitingFlag();
    Step("exit_asked", MainMenu());
    PressGui("Main", "Exit");
    EXPECT_TRUE(TheProgram()->IsExiting());
    TheProgram()->ClearExitingFlag();
}

}  // namespace
