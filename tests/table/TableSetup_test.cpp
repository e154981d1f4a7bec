// The game's set-up screens of the real program, reached from the main menu: the rules with their variations and
// explanations, and the computer players with their pictures, each driven through the window's input and kept as a
// screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Davave.h"
#include "DavaveScreenIds.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Players.h"
#include "Program.h"
#include "Rules.h"
#include "RulesControl.h"
#include "TableFixture.h"

namespace {

class GameSetupTest : public TableFixture {
protected:
    GameSetupTest() { load_player_ = false; }

    void SetUp() override {
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        LoadPlayer("Setup", false);
        // Every test starts from the new player's rules and seats.
        RulesSetDefaultRules(&TheGame()->GetUserOptions()->rules);
        PlayersSetDefaultSettings(&TheGame()->GetUserOptions()->players);
    }

    GameRules* Rules() { return &TheGame()->GetUserOptions()->rules; }

    // Chooses a row of a drop-down list as a person does: open it, step down to the row, take it with Return.
    void ChooseListRow(MWinButton* list, int row) {
        ClickMiddle(list);
        ASSERT_TRUE(list->ListIsOpen());
        for (int i = list->ListGetOpenPos(); i < row; i++) PressKey(ENG_KEY_DOWN);
        for (int i = list->ListGetOpenPos(); i > row; i--) PressKey(ENG_KEY_UP);
        PressKey(ENG_KEY_RETURN);
        ASSERT_FALSE(list->ListIsOpen());
    }
};

TEST_F(GameSetupTest, TheVariationsSetTheRulesAndFollowThem) {
    PressGui("Main", "GameRules");
    ASSERT_EQ(RULES_SCREEN_ID, Gui()->GetCurrentScreen());
    // Each rule's row is named as the game names the rule.
    const struct {
        const char* id;
        const char* label;
    } labels[] = {{"PipValuesText", "Penalty Points"},
                  {"BreakDavaveText", "Davave Must Be Broken"},
                  {"QSBreaksText", "Queen of Spades Breaks Davave"},
                  {"BonusCardText", "Bonus Card"},
                  {"FirstTrickText", "Can Play Point Card in First Trick"},
                  {"PassingText", "Card Passing"},
                  {"ShootMoonText", "Shoot the Moon"}};
    for (const auto& l : labels) EXPECT_STREQ(l.label, GuiControl("Rules", l.id)->GetTextP()) << l.id;
    MWinButton* variation = GuiControl("Rules", "Var");
    // The new player's rules are no variation.
    EXPECT_STREQ("Custom", variation->ListGetString());
    EXPECT_TRUE(variation->IsEnabled());
    EXPECT_FALSE(GuiControl("Rules", "Unlock")->IsEnabled());

    ChooseListRow(variation, 2);
    EXPECT_STREQ("Black Maria", variation->ListGetString());
    EXPECT_EQ(2, RulesVariationOf(Rules()));
    EXPECT_EQ(0, Rules()->must_break_hearts);
    EXPECT_EQ(1, Rules()->passing);
    // Spot points: the game lengths are the longer ones, the length byte as it was.
    EXPECT_EQ(2, Rules()->game_length);
    EXPECT_STREQ("500", GuiControl("Rules", "GameLength")->ChoiceGetItemText(2));
    // With hearts free the queen's rule cannot be set.
    EXPECT_FALSE(GuiControl("Rules", "QSBreaks")->IsEnabled());
    SaveTableScreen("BlackMaria");

    // One rule away from the variation makes it custom; back again finds it.
    MWinButton* passing = GuiControl("Rules", "Passing");
    passing->ChoiceSetSel(2, 1);
    EXPECT_STREQ("Custom", variation->ListGetString());
    passing->ChoiceSetSel(1, 1);
    EXPECT_STREQ("Black Maria", variation->ListGetString());
    // Hearts that must be broken let the queen's rule be set again.
    GuiControl("Rules", "BreakDavave")->ChoiceSetSel(1, 1);
    EXPECT_TRUE(GuiControl("Rules", "QSBreaks")->IsEnabled());
    // Custom in the list changes no rule.
    const GameRules before = *Rules();
    ChooseListRow(variation, RULES_VARIATION_CUSTOM);
    EXPECT_EQ(0, memcmp(&before, Rules(), sizeof(before)));

    PressKey(ENG_KEY_ESCAPE);
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
}

// Each "?" explains its rule; the texts of several paragraphs read from the left.
TEST_F(GameSetupTest, EachRuleIsExplained) {
    PressGui("Main", "GameRules");
    const struct {
        const char* id;
        const char* starts;
        bool left;
    } infos[] = {{"PipValuesInfo", "Standard:\nEach Heart", true},
                 {"QSBreaksInfo", "If this option is turned on, when a Queen", false},
                 {"FirstTrickInfo", "If this option is turned on, a point card", false},
                 {"PassingInfo", "Alternate:\n", true},
                 {"GameLengthInfo", "Chooes the number", false},
                 {"VarInfo", "The variation you select", false}};
    for (const auto& info : infos) {
        SCOPED_TRACE(info.id);
        PressGui("Rules", info.id);
        ASSERT_EQ(1, Gui()->PopupIsOn());
        MWinButton* message = GuiControl("MWIN_POPUP", "MSG", "MWIN_POPUP_WIN");
        ASSERT_NE(nullptr, message);
        EXPECT_EQ(0, strncmp(info.starts, message->GetTextP(), strlen(info.starts))) << message->GetTextP();
        if (info.left) {
            EXPECT_EQ(MWIN_ALIGN_LEFT, message->GetTextAlign());
        }
        if (!strcmp(info.id, "PassingInfo")) SaveTableScreen("Passing");
        PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
        EXPECT_EQ(0, Gui()->PopupIsOn());
    }
}

// Three players hide the fourth seat and centre the other two at once; the options change only on Back.
TEST_F(GameSetupTest, TheNumberOfPlayersIsKeptOnBack) {
    PressGui("Main", "GamePlayers");
    ASSERT_EQ(PLAYERS_SCREEN_ID, Gui()->GetCurrentScreen());
    MWinButton* count = GuiControl("Players", "NumPlayers");
    EXPECT_EQ(1, count->ChoiceGetSel());
    EXPECT_TRUE(GuiControl("Players", "Pl4Pic")->IsShown());
    SaveTableScreen("Four");
    count->ChoiceSetSel(0, 1);
    for (const char* id : {"Pl4Text", "Pl4Pic", "Pl4Name"}) EXPECT_FALSE(GuiControl("Players", id)->IsShown()) << id;
    const _Dimension* left = GuiControl("Players", "Pl2Pic")->GetOrigArea();
    const _Dimension* right = GuiControl("Players", "Pl3Pic")->GetOrigArea();
    EXPECT_NEAR(320, (left->x + right->x + right->width) / 2, 0.5);
    EXPECT_FLOAT_EQ(20, right->x - (left->x + left->width));
    EXPECT_EQ(4, TheGame()->GetUserOptions()->players.num_players);
    PressGuiBack("Players");
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
    EXPECT_EQ(3, TheGame()->GetUserOptions()->players.num_players);
}

// A seat's picture opens the list of the computer players; Cancel keeps the seat's player, OK changes it.
TEST_F(GameSetupTest, ASeatsPlayerIsChosenFromTheList) {
    PressGui("Main", "GamePlayers");
    GamePlayers* players = &TheGame()->GetUserOptions()->players;
    const int first = players->comp_persons[0];
    const int other = (first + 5) % PLAYERS_NUM_AI_PLAYERS;
    PressGui("Players", "Pl2Pic");
    ASSERT_EQ(1, Gui()->PopupIsOn());
    MWinButton* list = GuiControl("MWIN_POPUP", "PANEL", "MWIN_POPUP_WIN");
    ASSERT_NE(nullptr, list);
    list->PanelSetPos(other, 1, 0);
    PressGui("MWIN_POPUP", "CANCEL", "MWIN_POPUP_WIN");
    EXPECT_EQ(first, players->comp_persons[0]);

    PressGui("Players", "Pl2Pic");
    list = GuiControl("MWIN_POPUP", "PANEL", "MWIN_POPUP_WIN");
    ASSERT_NE(nullptr, list);
    list->PanelSetPos(other, 1, 0);
    Frames(3);
    SaveTableScreen("List");
    PressGui("MWIN_POPUP", "OK", "MWIN_POPUP_WIN");
    EXPECT_EQ(other, players->comp_persons[0]);
    EXPECT_STREQ(ai_players[other].first_name, GuiControl("Players", "Pl2Name")->GetTextP());
    Frames(3);
    SaveTableScreen();
}

// The way through the menus: rules and players chosen, a game dealt on them, paused and resumed, left for the
// menu, and the program ended from it.
TEST_F(GameSetupTest, AGameIsSetUpPlayedPausedLeftAndTheProgramEnded) {
    PressGui("Main", "GameRules");
    ChooseListRow(GuiControl("Rules", "Var"), 1);
    PressGuiBack("Rules");
    PressGui("Main", "GamePlayers");
    GuiControl("Players", "NumPlayers")->ChoiceSetSel(0, 1);
    PressGuiBack("Players");
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
    EXPECT_EQ(1, RulesVariationOf(Rules()));

    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    ASSERT_TRUE(RunUntil([&] { return Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 30));
    EXPECT_EQ(3, Table()->GetVars()->num_players);
    EXPECT_EQ(17, Table()->GetPlayerGroups(Table()->GetLocalPlayer())->hand.GetNumCards());
    PressKey('P');
    EXPECT_EQ(PAUSE_SCREEN_ID, Gui()->GetCurrentScreen());
    PressGui("Pause", "Done");
    EXPECT_FALSE(Gui()->AreScreensOn());
    PressKey(ENG_KEY_ESCAPE);
    ASSERT_EQ(USER_SCREEN_MAIN_MENU, Gui()->GetCurrentScreen());
    PressGui("Main", "Exit");
    EXPECT_EQ(1, TheProgram()->IsExiting());
    TheProgram()->ClearExitingFlag();
}

}  // namespace
