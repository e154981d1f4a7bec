// Game.h: the game hub: its log name, the player's options and the network-game flag.
#pragma once

#include "UserOptions.h"

// The hub owns everything the program does after start-up; the screens, the table, the profiles and the
// network part join it as they are built. Until the player profiles exist it keeps the options block
// itself (with its defaults), and until the network pre-game screen exists it keeps that screen's
// network-game settings.
class Game {
public:
    explicit Game(const char* name = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const char* GetName() const { return m_name; }
    UserOptions* GetUserOptions() { return &m_options; }
    MpGameVars* GetMpGameVars() { return &m_mp_game_vars; }

    // 1 while a network game is set up or played; a value above 1 is logged and stored as 1.
    void SetSettingUpOrPlayingMultiplayerGameVar(char flag);
    char IsSettingUpOrPlayingMultiplayerGame() const { return m_mp_game; }

private:
    char m_name[16];
    UserOptions m_options;
    MpGameVars m_mp_game_vars;
    char m_mp_game;
};
