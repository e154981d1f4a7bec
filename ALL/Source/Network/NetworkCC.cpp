// NetworkCC.cpp: the lobby screen's layout and its thin controller.
#include "NetworkCC.h"

#include <cstring>

#include "EngDebug.h"
#include "Game.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "NetworkControl.h"

// Builds the lobby window's controls from a layout table and hands the screen's events to the
// game's NetworkControl. The control pointers live in m_b, which is cleared at construction and
// again whenever the controls are removed. NetworkCC keeps no lobby logic of its own: it looks up
// the NetworkControl on each call, since there may be none.
NetworkCollectionController::NetworkCollectionController(MWinScreens* screens)
    : GameScreenCC(screens, "Network", &kMpLobbyWindow) {
    m_mwin = screens ? screens->GetMWin() : nullptr;
    RemoveVars();
}

void NetworkCollectionController::RemoveVars() {
    GameScreenCC::RemoveVars();
    memset(&m_b, 0, sizeof(m_b));
}

char NetworkCollectionController::AddControls(int) {
    // The titled window is made alike in every layout; its controls follow the GUI's layout.
    int layout = m_mwin ? (int)m_mwin->GetScreenLayout() : ENG_LAYOUT_NORMAL;
    // The layout selects an entry in the table, so an unknown value falls back to the normal one.
    if (layout < 0 || layout >= USER_SCREENS_NUM_LAYOUTS) layout = ENG_LAYOUT_NORMAL;
    UserScreensControl controls[MP_LOBBY_NUM_CONTROLS];
    MpLobbyLayoutControls(&m_b, controls);
    const char ok = AddControlsFromTable(controls, MP_LOBBY_NUM_CONTROLS, layout);
    // Runs even when adding the controls failed; the caller learns of that only from the returned
    // value.
    MpLobbyLayoutFinish(&m_b, layout);
    return ok;
}

void NetworkCC::RemoveVars() {
    NetworkControl* nc = GetGame() ? GetGame()->GetNetworkControl() : nullptr;
    // Must come before the base call, which zeroes m_b. The notice is given only if this is the
    // controller NetworkControl currently holds and its window exists, so removing another one
    // doesn't disturb the current screen.
    if (nc && nc->GetNetworkCC() == this && GetWindow()) nc->ScreenControlsGoing();
    NetworkCollectionController::RemoveVars();
}

void NetworkCC::StartingCB(void*) {
    NetworkControl* nc = GetGame() ? GetGame()->GetNetworkControl() : nullptr;
    if (!nc) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    nc->StartingCB(this);
}

char NetworkCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    NetworkControl* nc = GetGame() ? GetGame()->GetNetworkControl() : nullptr;
    if (!nc) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return nc->ButtonsCallback(this, button, info);
}
