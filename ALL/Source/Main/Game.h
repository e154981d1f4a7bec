// Game.h: the game hub: its log name, the player holder with the loaded player's options, the network game's
// settings and the network-game flag.
#pragma once

#include "MpGameVars.h"
#include "UserInfo.h"

class DavaveScreens;
class MWin;
class UserClass;

// The hub owns everything the program does after start-up; the screens, the table and the network part join it
// as they are built. Until the network pre-game screen exists it keeps that screen's network-game settings.
class Game {
public:
    explicit Game(const char* name = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const char* GetName() const { return m_name; }
    // The player holder for the whole run, its record and options block (all zero while no player is loaded).
    UserClass* GetUser() { return m_user; }
    UserInfo* GetUserInfo();
    UserOptions* GetUserOptions();
    MpGameVars* GetMpGameVars() { return &m_mp_game_vars; }

    // After a player was created or loaded: with the flag set only stops the game's sounds; otherwise repairs the
    // record, refreshes an older record's photo and counts the load.
    void AfterUserLoaded(char created, char flag);
    // Saves the loaded player; with the flag set, notes when there is none.
    char SaveUser(char flag);
    // Saves and unloads the player.
    void UserIsBeingUnloaded();
    // The display settings' last player: set by every save, cleared by every full load; written to the display
    // settings' file at once once the program asks for it.
    void SetLastPlayerName(const char* name);
    const char* GetLastPlayerName() const;
    void SetSavesDisplaySettings(char on) { m_saves_display_settings = on; }

    // The GUI and the screen set the program made for the game (null before).
    void SetGui(MWin* mwin, DavaveScreens* screens);
    MWin* GetMWin() const { return m_mwin; }
    DavaveScreens* GetScreens() const { return m_screens; }

    // 1 while a network game is set up or played; a value above 1 is logged and stored as 1.
    void SetSettingUpOrPlayingMultiplayerGameVar(char flag);
    char IsSettingUpOrPlayingMultiplayerGame() const { return m_mp_game; }

private:
    char m_name[16];
    UserClass* m_user;
    MpGameVars m_mp_game_vars;
    char m_mp_game;
    char m_saves_display_settings;
    MWin* m_mwin;
    DavaveScreens* m_screens;
};
