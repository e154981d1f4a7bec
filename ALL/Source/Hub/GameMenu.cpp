// GameMenu.cpp: the in-game menu and the table's hot keys.
#include "GameMenu.h"

#include "Cameras.h"
#include "CardsScreens.h"
#include "Davave.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "DeckGenControl.h"
#include "Decks.h"
#include "DecksControl.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngSystem.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "GameTime.h"
#include "MWin.h"
#include "MpGameScreens.h"
#include "PreMpGameControl.h"
#include "Scores.h"
#include "Sets.h"
#include "UserOptions.h"

namespace {

enum { CAMERA_LIST = 10, BOARDS_SCREEN = 'c', NUM_BUILT_IN_BOARDS = 9 };

// The boards the player can choose: the built-in ones and the player's own as last listed.
int NumBoards(Game* game) {
    return game->GetSets() ? game->GetSets()->GetNumSetsDesktop() : 0;
}

// A key counts as pressed once: its slot is cleared when it acts.
char TakeKey(int slot) {
    if (eng_key_down[slot] < 2) return 0;
    eng_key_down[slot] = 0;
    return 1;
}

// The digit keys 1 to 9 and then 0, as the numbers 0 to 9.
template <typename F>
void ForEachDigitPressed(F action) {
    for (int n = 0; n < 10; n++) {
        if (TakeKey(n < 9 ? '1' + n : '0')) action(n);
    }
}

}  // namespace

GameMenu::GameMenu(Game* game) : m_game(game), m_mwin(nullptr) {
    if (!game) DebugErrorAlt(__PRETTY_FUNCTION__, "No game");
}

// The game is handed its GUI after the menu was made.
char GameMenu::HasGui(const char* signature) {
    m_mwin = m_game ? m_game->GetMWin() : nullptr;
    if (m_mwin) return 1;
    DebugStandardError(signature, DEBUG_ERR_NOSU);
    return 0;
}

void GameMenu::HandleAccelerators() {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    if (m_mwin->AreScreensOn()) return;
    if (eng_key_down[ENG_KEY_COMMAND] >= 2) {
        ForEachDigitPressed([this](int n) { BoardsCB((char)n); });
        return;
    }
    if (eng_key_down[ENG_KEY_SHIFT] >= 2) {
        if (TakeKey('D')) EditDeckCB();
        if (TakeKey('B')) EditSetCB();
        return;
    }
    ForEachDigitPressed([this](int n) { CameraCB((char)n); });
    if (TakeKey('O')) OptionsCB();
    // Without a menu bar on this platform, the bar's Pause and How to Play come as keys at the table.
    if (m_game->GetMode() == GAME_MODE_TABLE) {
        if (TakeKey('P')) PauseCB();
        if (TakeKey(ENG_KEY_F1)) HelpCB();
    }
    if (TakeKey(ENG_KEY_ESCAPE)) ReturnToMainMenu();
}

void GameMenu::ReturnToMainMenu() {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    if (m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
    DavaveScreens* screens = m_game->GetScreens();
    CardsScreens* decks = screens ? screens->GetCardsScreens() : nullptr;
    if (decks && m_game->GetMode() == GAME_MODE_DESIGNER && decks->GetDesigner()) decks->GetDesigner()->Exit();
    if (decks && m_game->GetMode() == GAME_MODE_DECKS && decks->GetDecks()) decks->GetDecks()->Exit();
    if (m_mwin->AreScreensOn()) m_mwin->EndScreens(0);
    // The table of a network game goes back to the network game's screens, never to the main menu: the paused
    // screen while the others play on, the pre-game screen once the game is over.
    MpGameScreens* net = screens ? screens->GetMpGameScreens() : nullptr;
    if (m_game->GetMode() == GAME_MODE_TABLE && m_game->IsMultiplayerGame() && net) {
        m_game->SetMode(GAME_MODE_MENUS);
        if (m_game->IsGameOver()) {
            net->GetPreMpGameCC()->ReturnToPreGameScreen(1);
        } else {
            net->GetPreMpGameCC()->PauseGame();
        }
        return;
    }
    m_game->ReturnToMainMenu();
}

char GameMenu::StartScreen(EngUInt32 id) {
    if (!HasGui(__PRETTY_FUNCTION__)) return 0;
    if (!GameScreensHave(m_mwin, id)) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No screen [%s] yet.", EngGetFourCharIDAsString(id));
        return 0;
    }
    if (m_mwin->AreScreensOn()) m_mwin->EndScreens(0);
    m_mwin->StartScreensAtScreen(id, -1);
    // Started over the table, the screen has nowhere to go back to: its Back returns to play.
    MWinScreens* set = m_mwin->GetScreensIfAny();
    if (set) set->SetPreviousScreen(0);
    return 1;
}

void GameMenu::OpenScreen(EngUInt32 id, char only_when_off) {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    if (!m_mwin->AreScreensOn()) {
        StartScreen(id);
    } else if (!only_when_off) {
        GameScreensGoto(m_mwin, id);
    }
}

void GameMenu::HelpCB() {
    OpenScreen(HELP_SCREEN_ID, 0);
}

void GameMenu::KeysCB() {
    OpenScreen(KEYS_SCREEN_ID, 0);
}

void GameMenu::DisplayCB() {
    OpenScreen(DISPLAY_SCREEN_ID, 0);
}

void GameMenu::DeckCB() {
    OpenScreen(DECK_SCREEN_DECKS, 0);
}

void GameMenu::OptionsCB() {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    if (m_mwin->AreScreensOn()) {
        GameScreensGoto(m_mwin, GENERAL_SCREEN_ID);
    } else {
        StartScreen(OPTIONS_SCREEN_ID);
    }
}

void GameMenu::PauseCB() {
    OpenScreen(PAUSE_SCREEN_ID, 1);
}

void GameMenu::LightingCB() {
    OpenScreen(LIGHTS_SCREEN_ID, 1);
}

void GameMenu::SetsCB() {
    OpenScreen(SETS_SCREEN_ID, 1);
}

void GameMenu::StartupCB() {
    OpenScreen(STARTUP_SCREEN_ID, 1);
}

void GameMenu::QuitCB() {
    EngMiscCloseProgram();
}

void GameMenu::NewCB(char type) {
    if (!m_game) return;
    m_game->SetMode(GAME_MODE_TABLE);
    if (!m_game->GetDavave()->SetupNewGame(type)) return;
    m_game->GetGameTime()->ResetForNewGame();
    m_game->GetScores()->ResetForNewGame();
}

void GameMenu::CameraCB(char camera) {
    if (!m_game) return;
    if (camera == CAMERA_LIST) {
        OpenScreen(CAMERAS_SCREEN_ID, 1);
    } else if (camera < 0) {
        return;
    } else {
        m_game->GetUserOptions()->current_camera = camera;
    }
    if (m_game->GetCameras()) m_game->GetCameras()->SetView(-1);
    m_game->CameraChanged();
    m_game->RedrawNeeded();
}

void GameMenu::BoardsCB(char board) {
    if (!m_game) return;
    if (board == BOARDS_SCREEN) {
        m_game->GetGameTime()->PauseGame();
        SetsCB();
        return;
    }
    if (board < 0 || board >= NumBoards(m_game)) return;
    *m_game->GetSets()->GetCurSetVarDesktop() = board;
    m_game->UpdateBoard();
}

void GameMenu::EditDeckCB() {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    LoadCards* loader = m_game->GetLoadCards();
    const int deck = DecksGetCurDeckNum(loader);
    const char own = deck >= DecksGetNumDecks(loader, 1) && deck < DecksGetNumDecks(loader, 0);
    if (!own || m_mwin->AreScreensOn() || m_mwin->PopupIsOn() || m_game->GetMode() != GAME_MODE_TABLE) return;
    StartScreen(DECK_SCREEN_DESIGNER);
}

void GameMenu::EditSetCB() {
    if (!HasGui(__PRETTY_FUNCTION__)) return;
    const int board = m_game->GetUserOptions()->sets.cur_set_desktop;
    const char own = board >= NUM_BUILT_IN_BOARDS && board < NumBoards(m_game);
    if (!own || m_mwin->AreScreensOn() || m_mwin->PopupIsOn() || m_game->GetMode() != GAME_MODE_TABLE) return;
    StartScreen(SET_EDITOR_SCREEN_ID);
}
