// GameMenu.h: the in-game menu: the table's hot keys (cameras, boards, options, editing the own deck or board, back
// to the menus), the actions that open a screen over the table, and the one road from the table back to the menus.
#pragma once

#include "EngTypes.h"

class Game;
class MWin;

class GameMenu {
public:
    explicit GameMenu(Game* game);

    // Reads the hot keys once a tick, at the table with no screen on and in the menus.
    void HandleAccelerators();
    // Leaves whatever runs over the table and shows the main menu; a game against the computer is kept so that it
    // can be continued.
    void ReturnToMainMenu();
    // Ends the screens when they are on and starts them again at the screen (with no screen to go back to). 0
    // when the game has no such screen.
    char StartScreen(EngUInt32 id);

    // The actions of the menu.
    void HelpCB();
    void KeysCB();
    void DisplayCB();
    void DeckCB();
    void OptionsCB();
    void PauseCB();
    void LightingCB();
    void SetsCB();
    void StartupCB();
    void MainMenuCB() { ReturnToMainMenu(); }
    void QuitCB();
    void NewCB(char type);
    // A camera preset (0 to 11); a line feed opens the cameras screen; a negative value does nothing.
    void CameraCB(char camera);
    // A desktop board by number; 'c' opens the boards screen.
    void BoardsCB(char board);
    void EditDeckCB();
    void EditSetCB();

private:
    char HasGui(const char* signature);
    // Goes to the screen when the screens are on, or starts them there.
    void OpenScreen(EngUInt32 id, char only_when_off);

    Game* m_game;
    MWin* m_mwin;
};
