// DavaveScreens.cpp: the game's screen set.
#include "DavaveScreens.h"

#include <new>

#include "AccountScreens.h"
#include "CardsScreens.h"
#include "EngDebug.h"
#include "UserScreens.h"

// Allocates the game's sub-sets of screens, registers them with the stack and takes them down
// again. The constructor does not throw on a failed allocation; the pointer stays null and
// SetupProgramScreens later refuses to register.
DavaveScreens::DavaveScreens(MWin* mwin)
    : MWinScreens(mwin, 0), m_user_screens(nullptr), m_cards_screens(nullptr), m_account_screens(nullptr) {
    m_user_screens = new (std::nothrow) UserScreens(this, 1);
    m_cards_screens = new (std::nothrow) CardsScreens(this, nullptr);
    m_account_screens = new (std::nothrow) AccountScreens(this);
    m_options_screens.reset(new (std::nothrow) OptionsScreens(this));
    // A new player starts at the account kind choice, which also offers the offline player.
    if (m_user_screens && m_account_screens) m_user_screens->SetAccountScreenOn(1);
}

DavaveScreens::~DavaveScreens() {
    // The stack is ended and emptied while the controllers still exist. The options set outlives
    // this body and is freed by its unique_ptr.
    End(0);
    RemoveAllScreens();
    delete m_account_screens;
    delete m_user_screens;
    delete m_cards_screens;
}

char DavaveScreens::SetupProgramScreens() {
    if (!m_user_screens || !m_cards_screens || !m_account_screens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // Each result is stored first, so a sub-set that fails does not keep the later ones from
    // registering.
    const char users = m_user_screens->AddScreens();
    const char cards = m_cards_screens->AddScreens();
    const char accounts = m_account_screens->AddScreens();
    const char options = m_options_screens && m_options_screens->AddScreens();
    return users && cards && accounts && options;
}
