// MpGameScreens.cpp: makes and registers the network game's screens.
#include "MpGameScreens.h"

#include <new>

#include "DavaveScreenIds.h"
#include "EngDebug.h"
#include "MWinScreens.h"
#include "PausedMpGameControl.h"
#include "PreMpGameControl.h"

// Owns the controllers of the pre-game and paused screens and registers them with a stack it does
// not own. Allocation failures show up as null pointers, which AddScreens checks before
// registering either one.
MpGameScreens::MpGameScreens(MWinScreens* screens) : m_screens(screens), m_pre(nullptr), m_paused(nullptr) {
    m_pre = new (std::nothrow) PreMpGameCC(screens);
    m_paused = new (std::nothrow) PausedMpGameCC(screens);
}

MpGameScreens::~MpGameScreens() {
    delete m_pre;
    delete m_paused;
}

char MpGameScreens::AddScreens() {
    if (!m_screens || !m_pre || !m_paused) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_screens->AddScreen(PRE_MP_GAME_SCREEN_ID, m_pre);
    // The call stands before "&& ok", so the paused screen is registered even if the first one
    // failed.
    ok = m_screens->AddScreen(PAUSED_MP_GAME_SCREEN_ID, m_paused) && ok;
    return ok;
}
