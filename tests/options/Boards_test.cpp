// The boards page and the board editor in the real program: a board created through the page's name popup,
// edited in the Options window, written to its file, chosen at the table with Control and a digit, edited over
// the table, and deleted; the page's preview after the display is made again. Every test keeps its final frame
// (and the moments it names) in screens/.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EngFile.h"
#include "ModulesScreens.h"
#include "OptionsFixture.h"
#include "PrefFolder.h"
#include "Sets.h"
#include "SetsControl.h"
#include "SetsEditControl.h"
#include "TempHome.h"

namespace {

class BoardsTest : public OptionsFixture {
protected:
    BoardsTest() { load_player_ = false; }
    // A player at the main menu, with no board of its own yet.
    void SetUp() override {
        OptionsFixture::SetUp();
        if (HasFatalFailure()) return;
        LoadPlayer("Boards", false);
        for (int i = TheSets()->GetSetsDesktop() - 1; i >= SETS_NUM_BUILT_IN; i--) {
            Opts()->sets.cur_set_desktop = (short)i;
            TheSets()->DeleteCurrentSetDesktop();
        }
        Opts()->sets.cur_set_desktop = 1;
        TheSets()->GetSetsDesktop();
    }
    Sets* TheSets() { return TheGame()->GetSets(); }
    // The main menu's Options, on the Boards page.
    void OpenBoardsPage() {
        Opts()->options_page = OPTIONS_PAGE_BOARDS;
        PressGui("Main", "Options");
        DrawFrame();
        ASSERT_EQ(OPTIONS_SCREEN, TheGame()->GetMWin()->GetCurrentScreen());
        ASSERT_NE(nullptr, B("Set"));
    }
    SetDesktop* Board() { return TheSets()->GetCurrentSetDesktop(); }
    std::string BoardFile(const char* name) {
        const char* path = TheSets()->GetDirOrFileNameDesktop(name, 0, SETS_FOLDER_PREFS);
        return path ? path : "";
    }
    // Creates a board through the page: Create, its name typed into the popup, OK.
    void CreateThroughPage(const char* name) {
        ClickButton("Create");
        ASSERT_EQ(1, TheGame()->GetMWin()->PopupIsOn());
        Type(name);
        PressKey(ENG_KEY_RETURN);
        Frames(1);
    }
    // Opens a drop-down list with a click and clicks one of its rows.
    void ChooseListRow(const char* id, int row) {
        ClickButton(id);
        MWinButton* list = B(id);
        ASSERT_NE(nullptr, list);
        const MWinListBlock* info = list->ListGetInfo();
        ASSERT_TRUE(info->open);
        ASSERT_TRUE(row >= info->first && row < info->last) << "row " << row << " is not shown";
        const _Dimension* a = list->GetActualArea();
        const float y = (float)(row - info->base - info->scroll) * a->height + info->base_y;
        ClickAt(a->x + a->width / 2, y + a->height / 2);
        EXPECT_FALSE(info->open);
        EXPECT_EQ(row, list->ListGetPos());
    }
};

TEST_F(BoardsTest, ABoardIsCreatedEditedSavedAndChosenAtTheTable) {
    OpenBoardsPage();
    ASSERT_NE(nullptr, B("Set"));
    EXPECT_EQ(9, TheSets()->GetNumSetsDesktop());
    // A built-in board can be neither edited nor deleted.
    EXPECT_FALSE(B("Edit")->IsEnabled());
    EXPECT_FALSE(B("Delete")->IsEnabled());
    EXPECT_TRUE(B("Create")->IsEnabled());
    SaveTableScreen("page");

    // A name of blanks is refused.
    CreateThroughPage("   ");
    EXPECT_EQ(1, TheGame()->GetMWin()->PopupIsOn());
    ClosePopup();
    CreateThroughPage("Evening Oak");
    // The new board is chosen and opened in the editor on its table part.
    EXPECT_EQ(9, Opts()->sets.cur_set_desktop);
    EXPECT_EQ(1, Opts()->sets.edit_part);
    ASSERT_NE(nullptr, B("Which"));
    EXPECT_EQ(nullptr, B("Create"));
    EXPECT_TRUE(B("Shape")->IsEnabled());
    EXPECT_TRUE(B("XTiling")->IsEnabled());
    EXPECT_TRUE(B("Lit")->IsEnabled());
    // It starts as the first built-in board: a table on its background.
    EXPECT_STREQ(Sets::GetBuiltInSetDesktop(0)->TABLE_STD_TEX, Board()->TABLE_STD_TEX);
    EXPECT_EQ(Sets::GetBuiltInSetDesktop(0)->TABLE_SHAPE, Board()->TABLE_SHAPE);

    ChooseListRow("Textures", 16);
    EXPECT_STREQ("Wood & Velvet 1", Board()->TABLE_STD_TEX);
    ChooseListRow("Gradient", 0);
    EXPECT_EQ(0, Board()->TABLE_GRADIENT_TYPE);
    EXPECT_FALSE(B("Colour1")->IsEnabled());
    ClickItem("Shape", 7);
    EXPECT_EQ(7, Board()->TABLE_SHAPE);
    // The background: a plain colour leaves only its colour to set.
    ClickItem("Which", 0);
    EXPECT_EQ(0, Opts()->sets.edit_part);
    EXPECT_FALSE(B("Lit")->IsEnabled());
    EXPECT_FALSE(B("XTiling")->IsEnabled());
    EXPECT_FALSE(B("ExtraWidth")->IsEnabled());
    EXPECT_TRUE(B("Colour1")->IsEnabled());
    EXPECT_FALSE(B("Colour2")->IsEnabled());
    ClickItem("PartType", 1);
    EXPECT_EQ(1, Board()->BG_TYPE);
    ChooseListRow("Textures", 6);
    EXPECT_STREQ("Leather", Board()->BG_STD_TEX);
    EXPECT_EQ(1, TheSets()->HasBackgroundPicture());
    SaveTableScreen("editor");

    // Back leaves the editor for the page; the board is in its file.
    ClickButton("Back");
    EXPECT_EQ(OPTIONS_SCREEN, TheGame()->GetMWin()->GetCurrentScreen());
    ASSERT_NE(nullptr, B("Create"));
    EXPECT_EQ(nullptr, B("Which"));
    EXPECT_TRUE(B("Edit")->IsEnabled());
    const std::string text = ReadWholeFile(BoardFile("Evening Oak"));
    EXPECT_NE(std::string::npos, text.find("TABLE_STD_TEX: Wood & Velvet 1\r\n"));
    EXPECT_NE(std::string::npos, text.find("TABLE_SHAPE: 7\r\n"));
    EXPECT_NE(std::string::npos, text.find("BG_STD_TEX: Leather\r\n"));

    // Back again to the main menu, a new game, and at the table a built-in board and then the new one, by Control
    // and a digit.
    ClickButton("Back");
    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    ASSERT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    eng_main_window->MsgsKeyModifiersChanged(ENG_MODIFIER_COMMAND);
    PressKey('1');
    EXPECT_EQ(0, Opts()->sets.cur_set_desktop);
    EXPECT_EQ(0, TheSets()->HasBackgroundPicture());
    const std::vector<std::uint8_t> built_in = DrawnFrame();
    PressKey('0');
    eng_main_window->MsgsKeyModifiersChanged(0);
    EXPECT_EQ(9, Opts()->sets.cur_set_desktop);
    EXPECT_STREQ("Leather", Board()->BG_STD_TEX);
    EXPECT_EQ(1, TheSets()->HasBackgroundPicture());
    // The screen behind the table is the leather now.
    EXPECT_GT(RegionDifference(built_in, DrawnFrame(), 0, 0, 640, 20), 10.0);
    EXPECT_EQ(9, SavedOptions().sets.cur_set_desktop);
}

// A new board at the table looks like the first built-in board: a shaped table on a dark background, not a
// texture over the whole screen.
TEST_F(BoardsTest, ANewBoardLooksLikeATable) {
    ASSERT_EQ(1, TheSets()->CreateNewSetDesktop("Fresh"));
    TheSets()->GetSetsDesktop();
    Opts()->sets.cur_set_desktop = 0;
    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    TheGame()->UpdateBoard();
    const std::vector<std::uint8_t> built_in = DrawnFrame();
    Opts()->sets.cur_set_desktop = 9;
    TheGame()->UpdateBoard();
    ASSERT_STREQ("Fresh", TheSets()->GetSetNameDesktop(9));
    const std::vector<std::uint8_t> fresh = DrawnFrame();
    SaveTableScreen("fresh");
    // The corners show the same background and the middle the same table as the built-in board.
    EXPECT_LT(RegionDifference(built_in, fresh, 0, 30, 40, 100), 3.0);
    EXPECT_LT(RegionDifference(built_in, fresh, 200, 150, 440, 300), 8.0);
}

TEST_F(BoardsTest, TheEditorOverTheTableChangesTheTableBehindIt) {
    ASSERT_EQ(1, TheSets()->CreateNewSetDesktop("Blue Room"));
    TheSets()->GetSetsDesktop();
    Opts()->sets.cur_set_desktop = 9;
    Opts()->sets.edit_part = 1;
    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    TheGame()->UpdateBoard();
    const std::vector<std::uint8_t> before = DrawnFrame();
    // Shift B edits the player's own board over the table.
    eng_main_window->MsgsKeyModifiersChanged(ENG_MODIFIER_SHIFT);
    PressKey('B');
    eng_main_window->MsgsKeyModifiersChanged(0);
    Frames(1);
    ASSERT_EQ(MODULES_SCREEN_SETS_EDIT, TheGame()->GetMWin()->GetCurrentScreen());
    MWinButton* which = GuiControl("SetsEdit", "Which");
    ASSERT_NE(nullptr, which);
    EXPECT_FALSE(GuiControl("SetsEdit", "RenderBg")->IsShown()) << "the real table is behind the editor";
    ClickMiddle(GuiControl("SetsEdit", "Lit"));
    ClickMiddle(GuiControl("SetsEdit", "Shape"));
    SaveTableScreen("editor_over_table");
    // The table has been rebuilt at once: its middle differs.
    EXPECT_GT(RegionDifference(before, DrawnFrame(), 300, 200, 340, 240), 2.0);
    PressGui("SetsEdit", "Done");
    Frames(2);
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    const SetDesktop shown = *Board();
    SetDesktop saved;
    ASSERT_EQ(1, TheSets()->ReadSetFile(BoardFile("Blue Room").c_str(), &saved));
    EXPECT_EQ(shown.TABLE_GRADIENT_TYPE, saved.TABLE_GRADIENT_TYPE);
    EXPECT_EQ(shown.TABLE_SHAPE, saved.TABLE_SHAPE);
    EXPECT_NE(0, saved.TABLE_SHAPE);
}

TEST_F(BoardsTest, DeletingTheLastBoardChoosesTheOneBeforeIt) {
    ASSERT_EQ(1, TheSets()->CreateNewSetDesktop("Aa"));
    ASSERT_EQ(1, TheSets()->CreateNewSetDesktop("Bb"));
    Opts()->sets.cur_set_desktop = 10;
    OpenBoardsPage();
    ASSERT_EQ(11, TheSets()->GetNumSetsDesktop());
    const std::string last = TheSets()->GetSetNameDesktop(10);
    EXPECT_TRUE(B("Delete")->IsEnabled());
    ClickButton("Delete");
    ASSERT_EQ(1, TheGame()->GetMWin()->PopupIsOn());
    PressKey(ENG_KEY_RETURN);
    Frames(1);
    EXPECT_EQ(10, TheSets()->GetNumSetsDesktop());
    EXPECT_EQ(9, Opts()->sets.cur_set_desktop);
    EXPECT_FALSE(EngFileExists(BoardFile(last.c_str()).c_str()));
    // Choosing a built-in board in the list greys out Edit and Delete again.
    MWinButton* list = B("Set");
    list->PanelSetPos(2, 1, 1);
    DrawFrame();
    EXPECT_EQ(2, Opts()->sets.cur_set_desktop);
    EXPECT_FALSE(B("Edit")->IsEnabled());
    EXPECT_FALSE(B("Delete")->IsEnabled());
}

// The window and its device made again (a display change) while the boards page shows a board with a background
// picture: the page's preview shows that picture again, not an empty frame.
TEST_F(BoardsTest, ThePreviewKeepsTheBackgroundPictureWhenTheDisplayIsMadeAgain) {
    SetDesktop leather = *Sets::GetBuiltInSetDesktop(0);
    leather.BG_TYPE = 1;
    snprintf(leather.BG_STD_TEX, sizeof(leather.BG_STD_TEX), "%s", "Leather");
    ASSERT_EQ(1, TheSets()->SaveSetDesktop("Leather Room", &leather));
    ASSERT_EQ(10, TheSets()->GetSetsDesktop());
    OpenBoardsPage();
    B("Set")->PanelSetPos(9, 1, 1);
    DrawFrame();
    ASSERT_EQ(9, Opts()->sets.cur_set_desktop);
    ASSERT_STREQ("Leather", Board()->BG_STD_TEX);
    ASSERT_EQ(1, TheSets()->HasBackgroundPicture());
    const _Dimension preview = *B("RenderBg")->GetActualArea();
    const std::vector<std::uint8_t> before = DrawnFrame();
    SaveTableScreen("before");
    EngWindowResChangeSettings change;
    memset(&change, 0, sizeof(change));
    change.valid = 1;
    change.windowed = 1;
    change.width = resolution.window_width;
    change.height = resolution.window_height;
    change.bit_depth = resolution.window_depth;
    change.x = resolution.window_x;
    change.y = resolution.window_y;
    change.anti_aliasing = eng_main_window_aa == 2 ? 0 : 2;
    eng_main_window->ChangeDeviceResolutionOnNextTick(&change, nullptr, nullptr);
    // The main loop's next look at the window carries the change out (the new window appears with its first frame,
    // so there need be no event to take yet).
    eng_main_window->GetWindowEvents();
    Frames(3);
    ASSERT_EQ(OPTIONS_SCREEN, TheGame()->GetMWin()->GetCurrentScreen());
    ASSERT_EQ(1, TheSets()->HasBackgroundPicture());
    const std::vector<std::uint8_t> after = DrawnFrame();
    SaveTableScreen("made again");
    // The band of background above the preview's table.
    EXPECT_LT(RegionDifference(before, after, preview.x + 4, preview.y + 2, preview.x + preview.width - 4,
                               preview.y + 10),
              4.0);
    // The table itself, lit as it was (the new device starts with the engine's default lights).
    EXPECT_LT(RegionDifference(before, after, preview.x + preview.width * 0.3f, preview.y + preview.height * 0.3f,
                               preview.x + preview.width * 0.7f, preview.y + preview.height * 0.7f),
              4.0)
        << "the preview's table is drawn otherwise";
}

}  // namespace
