// PausedMpGameControl.cpp: the paused network game screen.
#include "PausedMpGameControl.h"

#include <string.h>

#include "Davave.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "Game.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "MWinScriptButton.h"
#include "MWinScrollbar.h"
#include "MpGameChat.h"
#include "MpPreGameControl.h"
#include "OptionsControl.h"
#include "OptionsScreens.h"
#include "RulesControl.h"
#include "UserClass.h"
#include "UserOptions.h"

namespace {

// Runs the pause menu of a network game, from which the player returns to the table, opens options
// or logs, adjusts the chat or leaves. SetGame supplies the control and the chat, and both may be
// null, so the methods test them before use. StartingCB ties the two chat sliders to bytes in the
// user's options, and a slider event then only has the chat apply those options. Leaving goes
// through a popup of the chat, whose answer comes back to AfterEndOrQuitGameMsgCB.
const EngUInt32 kLogScreenId = ENG_FOURCC('m', 'L', 'O', 'G');

// Returns a pointer into the user's own options, not a copy, so writing through it changes them;
// null while there is no game, user or options.
MpOptions* OptionsOf(Game* game) {
    UserOptions* options = game && game->GetUser() ? game->GetUser()->GetOptions() : nullptr;
    return options ? &options->mp_options : nullptr;
}

}  // namespace

PausedMpGameCC::PausedMpGameCC(MWinScreens* screens)
    : GameScreenCC(screens, "PausedMpGame", &kPausedMpGameWindow), m_control(nullptr), m_chat(nullptr) {
    m_mwin = screens ? screens->GetMWin() : nullptr;
    // Zeroes m_b, which the initialiser list leaves unset; the null tests on its buttons depend on
    // this before a layout exists.
    RemoveVars();
}

void PausedMpGameCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    memset(&m_b, 0, sizeof(m_b));
}

char PausedMpGameCC::AddControls(int layout) {
    UserScreensControl controls[PAUSED_MP_NUM_CONTROLS];
    PausedMpGameLayoutControls(&m_b, controls);
    return AddControlsFromTable(controls, PAUSED_MP_NUM_CONTROLS, layout);
}

void PausedMpGameCC::StartingCB(void*) {
    Game* game = GetGame();
    DavaveScreens* screens = game ? game->GetScreens() : nullptr;
    if (screens && screens->GetRulesCC() && m_b.rules) {
        screens->GetRulesCC()->SetScriptButtonWithCurrentRules((MWinScriptButton*)m_b.rules);
    }
    MpOptions* options = OptionsOf(game);
    MWinButton* sliders[2] = {m_b.chat_size, m_b.chat_alpha};
    EngUInt8* bytes[2] = {options ? &options->chat_size_percent : nullptr,
                          options ? &options->chat_fade_percent : nullptr};
    for (int i = 0; i < 2; i++) {
        MWinScrollbar* bar = (MWinScrollbar*)sliders[i];
        if (!bar) continue;
        bar->SetValues(1, 100, -1, -1);
        if (bytes[i]) {
            // The option byte is repaired before the slider is tied to it: 0 or 120, for example,
            // becomes 75 for the size and 100 for the fade.
            if (*bytes[i] < 1 || *bytes[i] > 100) *bytes[i] = i == 0 ? 75 : 100;
            bar->RegisterUnsignedCharVariable(bytes[i], 0);
        }
    }
    UpdateButtons();
}

void PausedMpGameCC::UpdateButtons() {
    if (!m_b.quit_game) return;
    // Quitting stays disabled while an end or leave vote runs, so a second request cannot be
    // started from here meanwhile.
    const char on = m_control && !m_control->IsEndVoteActive() && !m_control->IsLeaveVoteActive();
    m_b.quit_game->Enable(on);
}

void PausedMpGameCC::ResumeCB() {
    Game* game = GetGame();
    MWinScreens* screens = m_mwin ? m_mwin->GetScreensIfAny() : nullptr;
    if (screens) screens->End(0);
    if (!game) return;
    game->SetMode(GAME_MODE_TABLE);
    Davave* davave = game->GetDavave();
    if (davave) davave->LoadPlayerTextures(1);
}

void PausedMpGameCC::EndOrQuitGameCB() {
    if (!m_chat || !m_mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return;
    }
    // The popup keeps this object as a bare context pointer, so the screen must still exist when
    // the answer arrives.
    m_chat->ShowInGameEndOrQuitGamePopup(
        m_mwin, [](MpPreGameControl*, void* c) { ((PausedMpGameCC*)c)->AfterEndOrQuitGameMsgCB(); }, this);
}

void PausedMpGameCC::AfterEndOrQuitGameMsgCB() {
    MWinScreens* screens = m_mwin ? m_mwin->GetScreensIfAny() : nullptr;
    // The answer may already have led to another screen; resuming then would force table mode over
    // it.
    if (screens && screens->AreScreensOn() && screens->GetCurrentScreen() == PAUSED_MP_GAME_SCREEN_ID) ResumeCB();
}

void PausedMpGameCC::UpdateChatTextsCB() {
    if (!m_control || !m_chat) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return;
    }
    m_chat->ApplyOptions(OptionsOf(GetGame()));
}

char PausedMpGameCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    Game* game = GetGame();
    if (IsBackButton(button)) {
        ResumeCB();
    } else if (button == m_b.options) {
        GameScreensGoto(m_mwin, OPTIONS_SCREEN_ID);
    } else if (button == m_b.pics) {
        // The options screen is entered first, and its display page is then opened on top of it.
        GameScreensGoto(m_mwin, OPTIONS_SCREEN_ID);
        DavaveScreens* screens = game ? game->GetScreens() : nullptr;
        OptionsScreens* options = screens ? screens->GetOptionsScreens() : nullptr;
        if (options && options->GetOptions()) options->GetOptions()->OpenDisplayOptions();
    } else if (button == m_b.quit_game) {
        EndOrQuitGameCB();
    } else if (button == m_b.logs) {
        GameScreensGoto(m_mwin, kLogScreenId);
    } else if (button == m_b.chat_size || button == m_b.chat_alpha) {
        UpdateChatTextsCB();
    } else {
        return 0;
    }
    return 1;
}
