// GameScreenCC.h: the base of the game's own screens: one window "MainWin" in the screen's collection, plain or with
// a title bar, a Back button and an extra button, whose controls the screen lists in a table.
#pragma once

#include "TitledScreen.h"

class Account;
class Game;

// A control's rectangle in every layout of a screen that the desktop always lays out as Normal.
#define GAME_SCREEN_AT(x, y, w, h) SCREEN_AT_ALL_LAYOUTS(x, y, w, h)

typedef TitledScreenWindow GameScreenWindow;

// The whole screen without a title bar: the screen's title, if any, is one of its controls.
extern const GameScreenWindow kGameScreenFullWindow;

class GameScreenCC : public TitledScreenCC {
public:
    GameScreenCC(MWinScreens* screens, const char* collection_id, const GameScreenWindow* window);

    // The game the screen set belongs to (null before the GUI has one).
    Game* GetGame() const;

protected:
    ~GameScreenCC() = default;
    // The set-up screens' Unlock: with a saved game the person is asked whether to end it; once it is ended (or when
    // there was none) the screen starts again with its settings free.
    void UnlockSettings();

private:
    static void UnlockAnswerCB(MWin* mwin, char result, void* context);
    void UnlockAnswered(char result);
};

// The game a GUI belongs to.
Game* GameScreensGame(MWin* mwin);
// Goes to a screen of the game's screen set when it is registered; otherwise logs that it is missing and stays.
char GameScreensGoto(MWin* mwin, EngUInt32 id);
// 1 when the game's screen set has a screen of that id.
char GameScreensHave(MWin* mwin, EngUInt32 id);
// The loaded player's account when it has a name and is connected; null otherwise.
Account* GameScreensConnectedAccount(Game* game);
// The player's saved game against the computer: whether one can be played on, and dropping it (the game's rules and
// players are locked while it lasts).
char GameScreensIsSavedGameOk(Game* game);
void GameScreensRemoveSavedGame(Game* game);
