// GameScreenCC.cpp: the base of the game's own screens and the screen set helpers they share.
#include "GameScreenCC.h"

#include "Account.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "EngScreens.h"
#include "Game.h"
#include "MWin.h"
#include "UserClass.h"

// Gives the game's screens their way to the Game object, to other screens and to the saved game.
// Unlocking settings runs from UnlockSettings, through a popup when there is a game to lose, to
// UnlockAnswered, which drops that game and restarts the screen. The free helpers check for null
// themselves, so a caller can pass on whatever GetGame returned.
const GameScreenWindow kGameScreenFullWindow = {0, 480, nullptr, nullptr, nullptr};

GameScreenCC::GameScreenCC(MWinScreens* screens, const char* collection_id, const GameScreenWindow* window)
    : TitledScreenCC(screens, collection_id, window) {}

Game* GameScreenCC::GetGame() const {
    // A screen that has not been shown yet knows its GUI through its screen set.
    MWinScreens* screens = m_mwin ? nullptr : const_cast<GameScreenCC*>(this)->GetScreens(1);
    // The screen's own window wins; the screen set is asked only without one, and the result is
    // null when neither leads to a window.
    return GameScreensGame(m_mwin ? m_mwin : (screens ? screens->GetMWin() : nullptr));
}

void GameScreenCC::UnlockSettings() {
    if (GameScreensIsSavedGameOk(GetGame()) && m_mwin) {
        m_mwin->PopupOkCancel(nullptr, "This will end the current game.\n\nContinue?", UnlockAnswerCB, this);
    } else {
        UnlockAnswered(1);
    }
}

void GameScreenCC::UnlockAnswerCB(MWin*, char result, void* context) {
    if (context) ((GameScreenCC*)context)->UnlockAnswered(result);
}

void GameScreenCC::UnlockAnswered(char result) {
    if (result != 1) return;
    GameScreensRemoveSavedGame(GetGame());
    // StartingCB is virtual, so the derived screen sets itself up again. It runs after the
    // removal; before it, the screen would still find the saved game.
    StartingCB(nullptr);
}

Game* GameScreensGame(MWin* mwin) {
    return mwin ? mwin->GetGame() : nullptr;
}

char GameScreensHave(MWin* mwin, EngUInt32 id) {
    MWinScreens* screens = mwin ? mwin->GetScreensIfAny() : nullptr;
    EngScreens* stack = screens ? screens->GetEngScreens() : nullptr;
    return stack && stack->HasScreen(id) ? 1 : 0;
}

char GameScreensGoto(MWin* mwin, EngUInt32 id) {
    // A null window also counts as a missing screen, so the GotoScreen call below has a window to
    // work on.
    if (!GameScreensHave(mwin, id)) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "No screen [%s] yet.", EngGetFourCharIDAsString(id));
        return 0;
    }
    mwin->GotoScreen(id, nullptr);
    return 1;
}

char GameScreensIsSavedGameOk(Game* game) {
    return game && game->IsTableSavedGameOk();
}

void GameScreensRemoveSavedGame(Game* game) {
    if (game) game->RemoveTableSavedGame();
}

Account* GameScreensConnectedAccount(Game* game) {
    UserClass* user = game ? game->GetUser() : nullptr;
    Account* account = user && user->IsLoaded() ? user->GetAccount(1) : nullptr;
    if (!account || !account->GetRecord()->user_name[0] || !account->IsConnected()) return nullptr;
    return account;
}
