// Game.cpp: the game hub: its log name, the player holder and what the game does around a player's load and
// unload, the network game's settings and the network-game flag.
#include "Game.h"

#include <cstring>

#include "Account.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "MWin.h"
#include "PortMapping.h"
#include "Resolution.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "UserInfoHooks.h"

namespace {

const char kGameName[] = "Davave";

}  // namespace

Game::Game(const char* name)
    : m_user(nullptr), m_mp_game(0), m_saves_display_settings(0), m_mwin(nullptr), m_screens(nullptr) {
    EngSafeStrcpy(m_name, name ? name : "Game", sizeof(m_name));
    UserInfoInstallGameLink();
    m_user = new UserClass(this, kGameName, 1, USER_STORAGE_ENCRYPTED_READ_PLAIN);
    memset(&m_mp_game_vars, 0, sizeof(m_mp_game_vars));
    RulesSetDefaultRules(&m_mp_game_vars.rules);
    PlayersSetDefaultNumComputerPlayersForMpGames(&m_mp_game_vars);
}

Game::~Game() {
    delete m_user;
}

UserInfo* Game::GetUserInfo() {
    DebugAssertAlt(m_user != nullptr, __PRETTY_FUNCTION__, "No user.");
    return m_user ? m_user->GetInfo() : nullptr;
}

UserOptions* Game::GetUserOptions() {
    DebugAssertAlt(m_user != nullptr, __PRETTY_FUNCTION__, "No user.");
    return m_user ? m_user->GetOptions() : nullptr;
}

void Game::AfterUserLoaded(char, char flag) {
    // The game's sounds, graphics and awards join here as they are built.
    if (flag) return;
    UserInfo* info = GetUserInfo();
    const float version = m_user->GetGameVersion(info);
    if (UserInfoRepairAfterLoad(info)) {
        // Older records had no photo in the account: the player's picture file becomes it.
        Account* account = m_user->GetAccount(1);
        char* photo = m_user->GetFileName(".png");
        if (account && account->IsConnected() && !account->GetRecord()->avatar_blend_type && photo &&
            EngFileExists(photo)) {
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "Updating user photo [V%.2f]", version);
            m_user->UpdatePhotoFromFile(photo);
        }
        EngFree(photo, 0, "Game");
    }
    info->times_loaded++;
    if (m_mwin) m_mwin->GotoScreen(USER_SCREEN_MAIN_MENU, nullptr);
}

char Game::SaveUser(char flag) {
    if (!m_user || !m_user->IsLoaded()) {
        if (flag) DebugNoteAlt(0, __PRETTY_FUNCTION__, "No user loaded.");
        return 0;
    }
    return m_user->Save(1);
}

void Game::UserIsBeingUnloaded() {
    if (!m_user) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No user.");
        return;
    }
    if (!m_user->IsLoaded()) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "User is not loaded.");
        return;
    }
    SaveUser(0);
    // The router's mappings of the game ports go with the player who asked for them to be closed on exit.
    PortMappingThreadedExit();
    const UserInfo* info = m_user->GetInfo();
    PortMappingThreadedFinalExit(info && info->options.mp_options.close_ports_on_exit ? 1 : 0);
    m_user->Unload();
}

void Game::SetLastPlayerName(const char* name) {
    EngSafeStrcpy(resolution.last_player, name ? name : "", sizeof(resolution.last_player));
    if (m_saves_display_settings) ResolutionSaveSettings();
}

const char* Game::GetLastPlayerName() const {
    return resolution.last_player;
}

void Game::SetGui(MWin* mwin, DavaveScreens* screens) {
    m_mwin = mwin;
    m_screens = screens;
}

void Game::SetSettingUpOrPlayingMultiplayerGameVar(char flag) {
    if ((unsigned char)flag > 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        flag = 1;
    }
    m_mp_game = flag;
}
