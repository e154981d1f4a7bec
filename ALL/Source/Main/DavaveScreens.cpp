// DavaveScreens.cpp: the game's screen set.
#include "DavaveScreens.h"

#include <new>

#include "EngDebug.h"
#include "UserScreens.h"

DavaveScreens::DavaveScreens(MWin* mwin) : MWinScreens(mwin, 0), m_user_screens(nullptr) {
    m_user_screens = new (std::nothrow) UserScreens(this, 1);
}

DavaveScreens::~DavaveScreens() {
    End(0);
    RemoveAllScreens();
    delete m_user_screens;
}

char DavaveScreens::SetupProgramScreens() {
    if (!m_user_screens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    return m_user_screens->AddScreens();
}
