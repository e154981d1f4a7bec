// TableFixture.h: the real game program in a hidden window under Xvfb, run frame by frame on a test clock, with its
// input sent through the window's message path and helpers to find the table's cards on the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DavaveState.h"
#include "EngTypes.h"
#include "GLTestFixture.h"

class Program;
class Game;
class Davave;
class CardGroup;
class FakeClock;
class TempHome;
class MWinButton;
class MWin;

// Derived from the GL fixture for its frame read-back and screens; the window and program are the game's own.
class TableFixture : public GLTestFixture {
protected:
    // Starts the program and its window on the player screens, and loads a player, which opens the table.
    void SetUp() override;
    void TearDown() override;
    // The next test starts from an empty home, as a fresh program would (a test may restart the program within).
    ~TableFixture() override;

    Game* TheGame() const;
    Program* TheProgram() const { return game_program_; }
    // Loads the player, who comes to the main menu; with sit_down the menu's New Game deals a game.
    void LoadPlayer(const char* name, bool sit_down = true);
    Davave* Table() const;

    // A new game against the computer with the given seats and a fixed deal, as the menus would start it.
    void StartGame(int num_players, EngUInt32 seed);

    // Frames of the test clock, each a tick; every render_every-th frame (and the last) is drawn as well.
    void Frames(int count, double seconds = kFrame, int render_every = 0);
    // Runs frames until the condition holds, for at most the given seconds of game time; drawn now and then.
    bool RunUntil(const std::function<bool()>& done, double max_seconds);
    void DrawFrame();

    // Input through the window's messages, in window pixels.
    void MoveMouse(int x, int y);
    void Click(int x, int y);
    // The left button down or up where the mouse is, without a frame.
    void MouseButton(bool down);
    void PressKey(int code);
    // A point of the GUI's 640 x 480 screen in window pixels.
    int Px(float x) const;
    int Py(float y) const;
    // Clicks the middle of a control of a screen's window (the screens' window is "MainWin").
    void PressGui(const char* collection, const char* id, const char* window = "MainWin");
    // The title bar's Back of a screen's window, clicked.
    void PressGuiBack(const char* collection);
    MWinButton* GuiControl(const char* collection, const char* id, const char* window = "MainWin");
    MWin* Gui();
    EngUInt32 Screen();
    // The message of the popup up, or "" without one.
    std::string PopupText();
    void ClickMiddle(const MWinButton* button);
    // Where a control draws on the GUI's 640 x 480 screen: its area and what its texture button draws beyond it.
    _Dimension DrawnArea(const MWinButton* button) const;
    static bool AreasMeet(const _Dimension& a, const _Dimension& b);
    // Where a point of the table, or the middle of a group's card, lies on the screen.
    bool OnScreen(float x, float y, float z, int* sx, int* sy);
    bool CardOnScreen(CardGroup* group, int index, int* sx, int* sy);
    // Moves the mouse over a hand card of the person and clicks it (the card is lifted by the move first).
    void ClickHandCard(int index);

    // Taking and leaving full screen fade the display on the engine's clock: with on, the test clock moves on with
    // each reading while the window comes and goes, as a real one would, instead of standing still until the fade's
    // wall-clock bound.
    static void ClockTicksWithEachReading(bool on);
    // Signs the player's network account in under the name, as a finished sign-in leaves it.
    void SignInAccount(const char* user_name);
    // After a press that asked the program to leave: the main loop returns at once and the program exits, as the
    // process entry does; the after-exit action runs then.
    void LeaveAfterTheLoop();
    // Whether the launcher was handed the browser once, on an address ending with the given text.
    static ::testing::AssertionResult LaunchedPageEndsWith(const std::string& end);

    // Draws a frame and keeps it as the test's screen; a moment names one of several screens of a test
    // (<Suite>.<Test>.<moment>.png).
    bool SaveTableScreen(const char* moment = nullptr);

    // The person at the table: the seat, the hand and the phases' states, and what the person may do now.
    int Local();
    CardGroup* Hand();
    // A card on its way out of the middle of the hand stays in the group, hidden, until its move ends.
    int ShownInHand();
    PassingState* Pass();
    PlayingState* Play();
    char AnimsIdle();
    // A click on the table's middle, away from every card.
    void ClickTable();
    bool PersonMayPlay();
    bool PersonChoosesPass();
    // The pass is being chosen and every other seat has passed its cards.
    bool OnlyThePersonIsLeftToPass();
    bool ReceivedCardsWaitForClick();
    bool ScoresWaitForClick();
    // The first hand card the rules allow.
    int LegalCard();
    // Plays games through the mouse: the person passes the hand's first cards and plays the first legal card.
    void PlayToTheEnd(double max_seconds, int* hands_scored);

    static constexpr double kFrame = 1.0 / 30.0;

    // PlayToTheEnd's frame of the first hand's score table, as its "Scores" screen shows it, and where the line
    // under the table's totals lies in it (640 x 480).
    std::vector<std::uint8_t> scores_frame_;
    Dimension scores_line_ = {0, 0, 0, 0};

    // RunUntil's step of the test clock, and a pause after each of its frames for tests whose other machines run
    // in real time while the test clock runs ahead.
    double run_frame_seconds_ = kFrame;
    int frame_pause_ms_ = 0;
    // Cleared by a test that goes through the player screens itself.
    bool load_player_ = true;
    // Whether the loaded player is sat down at the table with New Game, or left at the main menu.
    bool sit_down_ = true;
    // Cleared by a test that needs the program in full screen (its suite lists it among the mode changers).
    bool windowed_ = true;
    // Set by a test that starts the program again as the player left it: the display settings the last run saved
    // stand (window or full screen among them) instead of a returning player's defaults.
    bool keep_display_settings_ = false;
    // The window's size in pixels; a suite sets another shape before SetUp.
    int table_width_ = 1024;
    int table_height_ = 768;
    // The window size the player's display settings keep (the start-up dialog's), when a suite sets one.
    int stored_window_width_ = 0;
    int stored_window_height_ = 0;

private:
    Program* game_program_ = nullptr;
};
