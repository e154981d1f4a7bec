// OptionsFixture.h: the real game program with helpers that open the Options screen in the menus or over the
// table, click its controls through the window, and read back the saved player file and display settings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CardsScreens.h"
#include "DavaveScreens.h"
#include "DecksControl.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "OptionsControl.h"
#include "OptionsPage.h"
#include "OptionsScreens.h"
#include "Program.h"
#include "Resolution.h"
#include "TableFixture.h"
#include "UserClass.h"
#include "UserInfo.h"
#include "UserScreens.h"


class OptionsFixture : public TableFixture {
protected:
    void TearDown() override {
        if (TheGame() && !HasFailure()) SaveTableScreen();
        TableFixture::TearDown();
    }

    UserOptions* Opts() { return TheGame()->GetUserOptions(); }
    MWin* Gui() { return TheGame()->GetMWin(); }

    // Where the player is: "table", or the screen in front and the game's mode.
    std::string Where() {
        if (!Gui()->AreScreensOn()) return TheGame()->GetMode() == GAME_MODE_TABLE ? "table" : "no screen";
        return std::string(EngGetFourCharIDAsString(Gui()->GetCurrentScreen())) + " mode " +
               std::to_string(TheGame()->GetMode());
    }
    static std::string MainMenu() {
        return std::string(EngGetFourCharIDAsString(USER_SCREEN_MAIN_MENU)) + " mode " +
               std::to_string(GAME_MODE_MENUS);
    }
    // From the table or the main menu to the main menu, or to the table (a saved game continued, else a new one).
    void ToMainMenu() {
        if (Where() == "table") PressKey(ENG_KEY_ESCAPE);
        ASSERT_EQ(MainMenu(), Where());
    }
    void ToTable() {
        if (Where() == MainMenu()) {
            const char* way = GuiControl("Main", "ContinueGame")->IsEnabled() ? "ContinueGame" : "NewGame";
            PressGui("Main", way);
        }
        ASSERT_EQ("table", Where());
    }

    // The Card Decks page: its controller, chosen in the page choice, and its own controls wherever it is shown.
    DecksCC* Decks() { return TheGame()->GetScreens()->GetCardsScreens()->GetDecks(); }
    void ChooseDecksTab() {
        if (Opts()->options_page != OPTIONS_PAGE_DECKS) ClickItem("Type", OPTIONS_PAGE_DECKS);
        ASSERT_EQ(OPTIONS_PAGE_DECKS, Opts()->options_page);
        ASSERT_NE(nullptr, B("Deck"));
        ASSERT_TRUE(B("Deck")->IsShown());
    }
    MWinButton* D(const char* id) { return Decks()->Button(id); }
    void PressDecks(const char* id) {
        MWinButton* b = D(id);
        ASSERT_NE(nullptr, b) << id;
        ASSERT_TRUE(b->IsShown()) << id;
        ClickMiddle(b);
        DrawFrame();
    }
    // Letters typed on the keyboard, a frame each.
    void Type(const char* text) {
        for (const char* c = text; *c; c++) {
            eng_main_window->MsgsCharTyped((unsigned char)*c);
            Frames(1);
        }
    }
    OptionsCC* Options() { return TheGame()->GetScreens()->GetOptionsScreens()->GetOptions(); }
    MWinButton* B(const char* id) {
        MWinWindow* w = Options()->GetWindow();
        return w ? w->GetButtonFromID(id, 0) : nullptr;
    }

    // As the main menu's Options button opens it: the menus showing, the screens started on Options.
    void OpenInMenus(int page) {
        TheGame()->SetMode(GAME_MODE_MENUS);
        Opts()->options_page = (EngUInt8)page;
        TheGame()->GetScreens()->StartScreen(OPTIONS_SCREEN, -1);
        Frames(1);
        DrawFrame();
    }
    // As the in-game menu opens it: at the table, with no screen running.
    void OpenAtTable(int page) {
        ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
        Opts()->options_page = (EngUInt8)page;
        TheGame()->GetScreens()->StartScreen(OPTIONS_SCREEN, -1);
        Frames(1);
        DrawFrame();
    }

    // A point of the GUI's 640 x 480 screen, clicked in window pixels.
    void ClickAt(float x, float y) {
        Click((int)std::lround(x * eng_main_window_width / 640.0f), (int)std::lround(y * eng_main_window_height / 480.0f));
        DrawFrame();
    }
    void ClickButton(const char* id) {
        MWinButton* b = B(id);
        ASSERT_NE(nullptr, b) << id;
        const _Dimension* a = b->GetActualArea();
        ClickAt(a->x + a->width / 2, a->y + a->height / 2);
    }
    // Clicks item n of a choice, whose items lie side by side.
    void ClickItem(const char* id, int n) {
        MWinButton* b = B(id);
        ASSERT_NE(nullptr, b) << id;
        const _Dimension* a = b->GetActualArea();
        float x = a->x;
        for (int i = 0; i < n; i++) x += b->ChoiceGetItemWidth(i);
        ClickAt(x + b->ChoiceGetItemWidth(n) / 2, a->y + a->height / 2);
    }

    // The popup's OK through the keyboard.
    void ClosePopup() {
        PressKey(13);
        Frames(1);
        EXPECT_EQ(0, TheGame()->GetMWin()->PopupIsOn());
    }
    // The loaded player's record as its file holds it: saved, then read back over the record in memory.
    UserOptions SavedOptions() {
        EXPECT_EQ(1, TheGame()->SaveUser(1));
        const UserOptions in_memory = *Opts();
        memset(Opts(), 0x5a, sizeof(UserOptions));
        EXPECT_EQ(1, TheGame()->GetUser()->LoadUser(TheGame()->GetPlayerName(), 0, nullptr, nullptr));
        const UserOptions saved = *Opts();
        *Opts() = in_memory;
        return saved;
    }
    // The display settings as the next start reads them.
    ResolutionRecord SavedResolution() {
        const ResolutionRecord in_memory = resolution;
        memset(&resolution, 0, sizeof(resolution));
        EXPECT_EQ(1, ResolutionLoadSettings());
        const ResolutionRecord saved = resolution;
        resolution = in_memory;
        return saved;
    }

    // The whole frame as the program draws it now, and the mean difference of two frames per channel.
    std::vector<std::uint8_t> DrawnFrame() {
        TheGame()->RedrawNeeded();
        TheProgram()->RenderCB();
        return ReadFrame();
    }
    static double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        return RegionDifference(a, b, 0, 0, 640, 480);
    }
    // The width, in the 640 x 480 screen, from the first to the last column of a rectangle holding a light pixel
    // (a button's text).
    static float InkSpan(const std::vector<std::uint8_t>& frame, float x0, float y0, float x1, float y1) {
        const int w = eng_main_window_width, h = eng_main_window_height;
        if (frame.size() != (size_t)w * h * 4) return -1;
        int first = -1, last = -1;
        for (int x = (int)(x0 * w / 640); x < (int)(x1 * w / 640); x++) {
            for (int y = (int)(y0 * h / 480); y < (int)(y1 * h / 480); y++) {
                const std::uint8_t* p = &frame[((size_t)y * w + x) * 4];
                if (p[0] > 150 && p[1] > 150 && p[2] > 150) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return first < 0 ? 0 : (float)(last - first + 1) * 640 / w;
    }
    // The same over a rectangle of the 640 x 480 screen.
    static double RegionDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, float x0,
                                   float y0, float x1, float y1) {
        const int w = eng_main_window_width, h = eng_main_window_height;
        if (a.size() != b.size() || a.size() != (size_t)w * h * 4) return -1;
        const int px0 = (int)(x0 * w / 640), px1 = (int)(x1 * w / 640), py0 = (int)(y0 * h / 480),
                  py1 = (int)(y1 * h / 480);
        double sum = 0;
        long count = 0;
        for (int y = py0; y < py1; y++) {
            for (int x = px0; x < px1; x++) {
                for (int c = 0; c < 3; c++) {
                    const size_t i = ((size_t)y * w + x) * 4 + c;
                    sum += std::abs((int)a[i] - (int)b[i]);
                    count++;
                }
            }
        }
        return count ? sum / (double)count : -1;
    }
};
