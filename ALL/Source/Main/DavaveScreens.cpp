// DavaveScreens.cpp: the game's screen set.
#include "DavaveScreens.h"

#include <new>

#include "CardsScreens.h"
#include "EngDebug.h"
#include "UserScreens.h"

DavaveScreens::DavaveScreens(MWin* mwin) : MWinScreens(mwin, 0), m_user_screens(nullptr), m_cards_screens(nullptr) {
    m_user_screens = new (std::nothrow) UserScreens(this, 1);
    m_cards_screens = new (std::nothrow) CardsScreens(this, nullptr);
}

DavaveScreens::~DavaveScreens() {
    End(0);
    RemoveAllScreens();
    delete m_user_screens;
    delete m_cards_screens;
}

char DavaveScreens::SetupProgramScreens() {
    if (!m_user_screens || !m_cards_screens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    const char users = m_user_screens->AddScreens();
    const char cards = m_cards_screens->AddScreens();
    return users && cards;
}
