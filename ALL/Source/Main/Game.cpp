// Game.cpp: the game hub: its log name, the player's options and the network-game flag.
#include "Game.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"

Game::Game(const char* name) : m_mp_game(0) {
    EngSafeStrcpy(m_name, name ? name : "Game", sizeof(m_name));
    memset(&m_options, 0, sizeof(m_options));
    RulesSetDefaultRules(&m_options.rules);
    PlayersSetDefaultSettings(&m_options.players);
    memset(&m_mp_game_vars, 0, sizeof(m_mp_game_vars));
    RulesSetDefaultRules(&m_mp_game_vars.rules);
    PlayersSetDefaultNumComputerPlayersForMpGames(&m_mp_game_vars);
}

Game::~Game() {}

void Game::SetSettingUpOrPlayingMultiplayerGameVar(char flag) {
    if ((unsigned char)flag > 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        flag = 1;
    }
    m_mp_game = flag;
}
