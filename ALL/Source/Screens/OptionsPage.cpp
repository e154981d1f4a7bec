// OptionsPage.cpp: the game's option pages' access to the game, their placing and the shared Done.
#include "OptionsPage.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "Game.h"
#include "MWin.h"
#include "OptionsControl.h"
#include "UserInfo.h"

Game* OptionsPageCC::TheGame() const {
    return m_mwin ? m_mwin->GetGame() : nullptr;
}

_UserOptions* OptionsPageCC::Options() const {
    Game* game = TheGame();
    if (!game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return nullptr;
    }
    return game->GetUserOptions();
}

void OptionsPageCC::MoveButtons(const char* bg, const char* title, const char* back) {
    OptionsControlMoveButtons(TheGame(), Button(bg), Button(title), Button(back));
}
