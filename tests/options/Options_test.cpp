// The Options screen and its pages in the real program under the test clock: opened in the menus or over the table,
// pages chosen and options changed by clicks on the real window, the choices checked in the saved player file and
// in "Resolution.dat", and their effect at the table. Every test keeps its final frame in screens/.
#include <gtest/gtest.h>

#include "Battery.h"
#include "Cards.h"
#include "Davave.h"
#include "Decks.h"
#include "DisplayControl.h"
#include "KeysControl.h"
#include "Misc.h"
#include "MWinScrollbar.h"
#include "ModulesScreens.h"
#include "OptionsFixture.h"

namespace {

using OptionsTest = OptionsFixture;

TEST_F(OptionsTest, OpensInTheMenusOnTheStoredPageWithThePageUnderTheChoice) {
    struct Case {
        int stored, shown;
        const char* title;
        const char* page_control;
        float bg_top;
    };
    // The backgrounds start 10 units under the choice (66 + 33 + 10); a damaged page byte shows General.
    const Case cases[] = {
        {OPTIONS_PAGE_DISPLAY, OPTIONS_PAGE_DISPLAY, "Display", "ShowTime", 109},
        {OPTIONS_PAGE_STARTUP, OPTIONS_PAGE_STARTUP, "Startup", "AlwaysStart", 109},
        {OPTIONS_PAGE_KEYS, OPTIONS_PAGE_KEYS, "Keys", "MainOptionsKey", 109},
        {OPTIONS_PAGE_DECKS, OPTIONS_PAGE_DECKS, "Card Decks", "Deck", 109},
        {12, OPTIONS_PAGE_GENERAL, "General", "CardSounds", 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OpenInMenus(c.stored);
        EXPECT_EQ(OPTIONS_SCREEN, TheGame()->GetMWin()->GetCurrentScreen());
        EXPECT_EQ(c.shown, Opts()->options_page);
        EXPECT_EQ(c.shown, B("Type")->ChoiceGetSel());
        EXPECT_STREQ(c.title, B("OptionsTitle")->GetTextP());
        ASSERT_NE(nullptr, B(c.page_control));
        EXPECT_TRUE(B(c.page_control)->IsShown());
        // The page's own title and Done give way to the Options screen's title and Back.
        EXPECT_FALSE(B("Title")->IsShown());
        EXPECT_FALSE(B("Done")->IsShown());
        EXPECT_TRUE(B("Back")->IsShown());
        EXPECT_FLOAT_EQ(c.bg_top, B("Bg")->GetOrigArea()->y);
        // Placing the same page again moves nothing.
        Options()->MoveButtons(nullptr, nullptr, nullptr);
        EXPECT_FLOAT_EQ(c.bg_top, B("Bg")->GetOrigArea()->y);
        TheGame()->GetScreens()->End(0);
    }
    OpenInMenus(OPTIONS_PAGE_DISPLAY);
}

TEST_F(OptionsTest, ChoosingAPageReplacesTheControlsAndIsKeptInThePlayerFile) {
    OpenInMenus(OPTIONS_PAGE_GENERAL);
    ASSERT_NE(nullptr, B("CardSounds"));
    ClickItem("Type", OPTIONS_PAGE_STARTUP);
    EXPECT_EQ(OPTIONS_PAGE_STARTUP, Opts()->options_page);
    EXPECT_EQ(nullptr, B("CardSounds"));
    ASSERT_NE(nullptr, B("AlwaysStart"));
    EXPECT_STREQ("Startup", B("OptionsTitle")->GetTextP());
    // Only the Options screen's four controls and the Startup page's eight are in the window.
    int count = 0;
    for (MWinButton* b = Options()->GetWindow()->GetFirstButton(); b; b = b->GetNext()) count++;
    EXPECT_EQ(4 + 8, count);
    EXPECT_EQ(OPTIONS_PAGE_STARTUP, SavedOptions().options_page);
    // The player-picture action of a paused game switches a shown Options screen to Display.
    Options()->OpenDisplayOptions();
    EXPECT_EQ(OPTIONS_PAGE_DISPLAY, Opts()->options_page);
    EXPECT_NE(nullptr, B("ShowPics"));
    EXPECT_EQ(nullptr, B("AlwaysStart"));
}

TEST_F(OptionsTest, TheGeneralPageKeepsTheEffectsAndGreysOutSoundWithoutASoundDevice) {
    // The test machine has no sound device: the program switched its sound off at start.
    ASSERT_EQ(0, GameIsSoundSwitchedOn());
    Opts()->effects = 0;
    Opts()->card_sounds = 1;
    Opts()->game_sounds = 0;
    OpenInMenus(OPTIONS_PAGE_GENERAL);
    for (const char* id : {"CardSounds", "CardSoundsVol", "GameSounds", "GameSoundsVol"}) {
        EXPECT_FALSE(B(id)->IsEnabled()) << id;
    }
    // The page says why, and the greyed switches still show the player's choices.
    ASSERT_NE(nullptr, B("NoSoundText"));
    EXPECT_TRUE(B("NoSoundText")->IsShown());
    EXPECT_STREQ("No sound device was found.", B("NoSoundText")->GetTextP());
    EXPECT_EQ(1, B("CardSounds")->ChoiceGetSel());
    EXPECT_EQ(0, B("GameSounds")->ChoiceGetSel());
    MWinButton* card = B("CardSounds");
    const _Dimension* a = card->GetActualArea();
    const float half = card->ChoiceGetItemWidth(0);
    const std::vector<std::uint8_t> on = DrawnFrame();
    card->ChoiceSetSel(0);
    const std::vector<std::uint8_t> off = DrawnFrame();
    card->ChoiceSetSel(1);
    // The chosen item's back differs from the other's: compared along the row's top, clear of the texts.
    for (int item = 0; item < 2; item++) {
        const float x0 = a->x + item * half + 4;
        EXPECT_GT(RegionDifference(on, off, x0, a->y + 1, x0 + half - 8, a->y + 4), 8.0) << "item " << item;
    }
    SaveTableScreen("NoSound");
    EXPECT_TRUE(B("Effects")->IsEnabled());
    ClickItem("Effects", 3);
    EXPECT_EQ(3, Opts()->effects);
    // The volume bars stop at 0.05.
    MWinScrollbar* bar = static_cast<MWinScrollbar*>(B("CardSoundsVol"));
    EXPECT_FLOAT_EQ(0.05f, (float)bar->GetMin());
    bar->SetPosFloat(0, 1);
    EXPECT_GE(Opts()->card_sounds_volume, 0.05f);
    ClickItem("Type", OPTIONS_PAGE_KEYS);
    ASSERT_NE(nullptr, B("MainOptionsKey"));
    const UserOptions saved = SavedOptions();
    EXPECT_EQ(3, saved.effects);
    EXPECT_EQ(1, saved.card_sounds);
    EXPECT_EQ(0, saved.game_sounds);
}

TEST_F(OptionsTest, TheDisplayPageGreysOutWhatDoesNotApplyAndSetsTheBattery) {
    // The hint is shown once a run: as in a fresh run, whatever an earlier test did.
    DisplayCC::ForgetHintShownForTest();
    Opts()->show_game_time = 1;
    Opts()->auto_hide_corner_buttons = 0;
    Opts()->player_pictures = 1;
    Opts()->battery_position = 7;
    OpenInMenus(OPTIONS_PAGE_DISPLAY);
    // A stored position above 3 draws at the right; opening the page applies the battery options at once.
    EXPECT_FLOAT_EQ(622, battery_render_settings.x);
    EXPECT_TRUE(B("TimeFormat")->IsEnabled());
    ClickItem("ShowTime", 0);
    EXPECT_EQ(0, Opts()->show_game_time);
    EXPECT_FALSE(B("TimeFormat")->IsEnabled());
    ClickItem("ShowTime", 1);
    EXPECT_TRUE(B("TimeFormat")->IsEnabled());
    ClickItem("ShowPics", 2);
    EXPECT_EQ(2, Opts()->player_pictures);
    EXPECT_FALSE(B("OwnPicPos")->IsEnabled());
    ClickItem("BatteryPos", 1);
    EXPECT_EQ(1, Opts()->battery_position);
    EXPECT_FLOAT_EQ(2, battery_render_settings.y);
    // Auto-hide greys out the transparency and shows its hint once.
    ClickItem("HideMenu", 1);
    EXPECT_FALSE(B("ScoresTimeBlend")->IsEnabled());
    EXPECT_EQ(1, TheGame()->GetMWin()->PopupIsOn());
    ClosePopup();
    // The flash bar's ends, with its text.
    MWinScrollbar* flash = static_cast<MWinScrollbar*>(B("FlashBattery"));
    flash->SetPos(200, 1);
    EXPECT_EQ(95, Opts()->battery_flash_percent);
    EXPECT_STREQ("95 %", B("FlashBattery")->GetTextP());
    const UserOptions saved = SavedOptions();
    EXPECT_EQ(2, saved.player_pictures);
    EXPECT_EQ(1, saved.auto_hide_corner_buttons);
    EXPECT_EQ(95, saved.battery_flash_percent);
}

TEST_F(OptionsTest, OverTheTableThePageSitsUnderTheChoiceAndEscapeReturnsToPlay) {
    Opts()->show_clock = 1;
    OpenAtTable(OPTIONS_PAGE_DISPLAY);
    EXPECT_FLOAT_EQ(60, B("Type")->GetOrigArea()->x);
    EXPECT_FLOAT_EQ(520, B("Type")->GetOrigArea()->width);
    EXPECT_TRUE(B("Type")->IsShown());
    EXPECT_FALSE(B("Back")->IsShown());
    EXPECT_FALSE(B("OptionsTitle")->IsShown());
    EXPECT_FALSE(B("TypeBg")->IsShown());
    EXPECT_TRUE(B("Done")->IsShown());
    EXPECT_EQ(B("Done"), Options()->GetWindow()->GetEscapeButton());
    // The page starts 5 units under the choice.
    EXPECT_FLOAT_EQ(66 + 33 + 5, B("Bg")->GetOrigArea()->y);
    SaveTableScreen("over_table");
    const std::vector<std::uint8_t> with_clock = DrawnFrame();
    ClickItem("ShowClock", 0);
    EXPECT_EQ(0, Opts()->show_clock);
    // The clock's corner of the table is drawn without it at once.
    const Dimension* clock = TheGame()->GetGameMisc()->GetClockBox();
    EXPECT_GT(RegionDifference(with_clock, DrawnFrame(), clock->x, clock->y, clock->x + clock->width,
                               clock->y + clock->height),
              3.0);
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_EQ(0, SavedOptions().show_clock);
}

// The page tabs take their names' widths: "Card Decks" is drawn at its own width, not squeezed into a ninth of
// the row; over the table, where the row is narrower, every name is drawn at one smaller size.
TEST_F(OptionsTest, ThePageTabsTakeTheWidthsOfTheirNames) {
    for (bool at_table : {false, true}) {
        SCOPED_TRACE(at_table ? "over the table" : "in the menus");
        if (at_table) {
            TheGame()->GetScreens()->End(0);
            TheGame()->SetMode(GAME_MODE_TABLE);
            OpenAtTable(OPTIONS_PAGE_DISPLAY);
        } else {
            OpenInMenus(OPTIONS_PAGE_DISPLAY);
        }
        MWinButton* type = B("Type");
        ASSERT_NE(nullptr, type);
        ASSERT_EQ(OPTIONS_NUM_PAGES, type->ChoiceGetNumItems());
        const float fit = type->ChoiceFitScale();
        const float margin = TheGame()->GetMWin()->GetLayoutSettings()->choice_text_margin;
        if (!at_table) {
            EXPECT_FLOAT_EQ(1, fit);
        }
        EXPECT_GT(fit, 0.8f);
        float sum = 0;
        for (int i = 0; i < OPTIONS_NUM_PAGES; i++) {
            const float w = type->ChoiceGetItemWidth(i);
            EXPECT_GE(w - 2 * margin + 0.01f, type->ChoiceTextWidth(i) * fit) << i;
            sum += w;
        }
        EXPECT_NEAR(type->GetActualArea()->width, sum, 0.05);
        EXPECT_GT(type->ChoiceGetItemWidth(OPTIONS_PAGE_DECKS), type->ChoiceGetItemWidth(OPTIONS_PAGE_KEYS));
        // The drawn name spans its measured width (less the letters' side bearings), where squeezing made it a
        // good deal narrower.
        const std::vector<std::uint8_t> frame = DrawnFrame();
        const _Dimension* a = type->GetActualArea();
        float x = a->x;
        for (int i = 0; i < OPTIONS_PAGE_DECKS; i++) x += type->ChoiceGetItemWidth(i);
        const float ink = InkSpan(frame, x + 2, a->y + 4, x + type->ChoiceGetItemWidth(OPTIONS_PAGE_DECKS) - 2,
                                  a->y + a->height - 4);
        const float text = type->ChoiceTextWidth(OPTIONS_PAGE_DECKS) * fit;
        EXPECT_GT(ink, 0.88f * text);
        EXPECT_LT(ink, 1.05f * text);
    }
}

TEST_F(OptionsTest, TheStartupPageWritesTheDisplaySettingsAtOnce) {
    resolution.show_dialog = 1;
    ResolutionSaveSettings();
    Opts()->always_load = 0;
    OpenInMenus(OPTIONS_PAGE_STARTUP);
    ClickItem("ShowResWin", 0);
    ClickItem("AlwaysStart", 1);
    EXPECT_EQ(0, resolution.show_dialog);
    // The file holds the choice without anything else being saved.
    EXPECT_EQ(0, SavedResolution().show_dialog);
    EXPECT_EQ(1, SavedOptions().always_load);
    // "?" explains and changes nothing.
    ClickButton("AlwaysStartInfo");
    EXPECT_EQ(1, TheGame()->GetMWin()->PopupIsOn());
    ClosePopup();
    EXPECT_EQ(1, Opts()->always_load);
}

TEST_F(OptionsTest, BackSavesTheWindowInTheDisplaySettingsAndLeaves) {
    OpenInMenus(OPTIONS_PAGE_KEYS);
    resolution.window_width = 1;
    resolution.window_height = 1;
    ClickButton("Back");
    const ResolutionRecord saved = SavedResolution();
    EXPECT_EQ(eng_main_window_width, (int)saved.window_width);
    EXPECT_EQ(eng_main_window_height, (int)saved.window_height);
}

// The page names the keys this build handles: full screen on Control+F or F11, and the table's P and F1 with the
// others; each row lies inside the table's background and its text fits its cell.
TEST_F(OptionsTest, TheKeysPageListsTheKeysTheGameHandles) {
    OpenInMenus(OPTIONS_PAGE_KEYS);
    const struct {
        const char* action;
        const char* action_text;
        const char* key;
        const char* key_text;
    } rows[] = {{"MainOptions", "Show Options", "MainOptionsKey", "O"},
                {"Cameras2", "Select Camera", "Cameras2Key", "Number Keys"},
                {"Boards2", "Select Board", "Boards2Key", "Control + Number Keys"},
                {"EditBoard", "Edit Created Board", "EditBoardKey", "Shift + B"},
                {"EditDeck", "Edit Created Card Deck", "EditDeckKey", "Shift + D"},
                {"MainMenu", "Main Menu", "MainMenuKey", "Escape"},
                {"Fullscreen", "Toggle Fullscreen Mode", "FullscreenKey", "Control + F or F11"},
                {"Pause", "Pause", "PauseKey", "P"},
                {"HowToPlay", "How to Play", "HowToPlayKey", "F1"}};
    const _Dimension* table = B("TextBg")->GetActualArea();
    const _Dimension* back = B("Back")->GetActualArea();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        ASSERT_NE(nullptr, B(r.action));
        ASSERT_NE(nullptr, B(r.key));
        EXPECT_STREQ(r.action_text, B(r.action)->GetTextP());
        EXPECT_STREQ(r.key_text, B(r.key)->GetTextP());
        for (MWinButton* cell : {B(r.action), B(r.key)}) {
            const _Dimension* a = cell->GetActualArea();
            EXPECT_GE(a->y, table->y);
            EXPECT_LE(a->y + a->height, table->y + table->height);
            EXPECT_LE(cell->GetTextWidth(), a->width) << cell->GetTextP();
        }
    }
    // The page ends above the Options screen's Back.
    EXPECT_LE(table->y + table->height, back->y);
}

TEST_F(OptionsTest, TheKeysPageLeavesOnKOverTheTableOnly) {
    OpenInMenus(OPTIONS_PAGE_KEYS);
    // In the menus the shared Done does nothing.
    PressKey('K');
    Frames(1);
    EXPECT_EQ(OPTIONS_SCREEN, TheGame()->GetMWin()->GetCurrentScreen());
    TheGame()->GetScreens()->End(0);
    TheGame()->SetMode(GAME_MODE_TABLE);
    OpenAtTable(OPTIONS_PAGE_KEYS);
    PressKey('L');
    Frames(1);
    EXPECT_TRUE(TheGame()->GetMWin()->AreScreensOn());
    PressKey('K');
    Frames(1);
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
}

TEST_F(OptionsTest, TheKeysPageWithoutItsBackgroundStillShowsAndLeaves) {
    OpenAtTable(OPTIONS_PAGE_KEYS);
    // A page laid out without its background: logged, and the rest of the page stays usable.
    ASSERT_EQ(1, Options()->GetWindow()->RemoveButton(B("Bg")));
    TheGame()->GetScreens()->GetOptionsScreens()->GetKeys()->StartingCB(nullptr);
    Frames(1);
    EXPECT_TRUE(B("MainOptionsKey")->IsShown());
    EXPECT_TRUE(TheGame()->GetMWin()->AreScreensOn());
    ClickButton("Done");
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
}

TEST_F(OptionsTest, EveryPageOpensAsAScreenOfItsOwnOverTheTableAndItsDoneReturnsToPlay) {
    const struct {
        EngUInt32 id;
        const char* collection;
        const char* control;
    } cases[] = {
        {OPTIONS_SCREEN_GENERAL, "General", "Effects"},   {OPTIONS_SCREEN_DISPLAY, "Display", "ShowClock"},
        {OPTIONS_SCREEN_STARTUP, "Startup", "AlwaysStart"}, {OPTIONS_SCREEN_KEYS, "Keys", "EditDeckKey"},
        {MODULES_SCREEN_CAMERAS, "Cameras", "Distance"},  {MODULES_SCREEN_LIGHTS, "Lights", "AmbientLevel"},
        {MODULES_SCREEN_SYSTEM, "System", "Mode"},
    };
    MWin* mwin = TheGame()->GetMWin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        TheGame()->GetScreens()->StartScreen(c.id, -1);
        Frames(1);
        ASSERT_EQ(c.id, mwin->GetCurrentScreen());
        MWinButton* control = mwin->GetButtonFromIDs(c.collection, "MainWin", c.control, 0);
        MWinButton* done = mwin->GetButtonFromIDs(c.collection, "MainWin", "Done", 0);
        ASSERT_NE(nullptr, control);
        ASSERT_NE(nullptr, done);
        EXPECT_TRUE(control->IsShown());
        const _Dimension* a = done->GetActualArea();
        ClickAt(a->x + a->width / 2, a->y + a->height / 2);
        EXPECT_FALSE(mwin->AreScreensOn());
        EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    }
}


// Over the table, the Card Decks page's list chooses the deck; leaving the page returns to play with the table's
// cards made from the chosen deck.
TEST_F(OptionsTest, TheDecksPageOverTheTableChangesTheDeckTheTableShows) {
    Cards* cards = TheGame()->GetCards();
    const int before = cards->DecksGetCurrentDeck();
    ASSERT_GE(cards->DecksGetNumDecks(), 2);
    const int chosen = before == 0 ? 1 : 0;
    // The hands dealt and still, so that the cards are seen.
    ASSERT_TRUE(RunUntil(
        [&] { return !cards->AnimIsOn() && Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 600));
    const std::vector<std::uint8_t> table_before = DrawnFrame();
    OpenAtTable(OPTIONS_PAGE_DECKS);
    MWinButton* list = B("Deck");
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(list->IsShown());
    _Dimension row;
    ASSERT_TRUE(list->PanelGetNthItemsDimension(chosen, &row));
    ClickAt(row.x + row.width / 2, row.y + row.height / 2);
    Frames(2);
    EXPECT_EQ(chosen, DecksGetCurDeckNum(TheGame()->GetLoadCards()));
    SaveTableScreen("decks_over_table");
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    EXPECT_FALSE(TheGame()->GetMWin()->AreScreensOn());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    // The table's cards are the chosen deck's, and the table looks different for it.
    EXPECT_EQ(chosen, cards->DecksGetCurrentDeck());
    EXPECT_GT(MeanDifference(table_before, DrawnFrame()), 0.5);
    EXPECT_EQ(chosen, SavedOptions().decks.cur_deck);
}
}  // namespace
