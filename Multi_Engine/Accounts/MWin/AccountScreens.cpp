// AccountScreens.cpp: the account screen set.
#include "AccountScreens.h"

#include "EngDebug.h"
#include "MWinScreens.h"

// Holds the account screen controllers as members over one MWinScreens stack and ties the popup
// link used by account requests to its own lifetime. AddScreens passes the stack the addresses of
// those members, so this object must live as long as the stack may call them.
AccountScreens::AccountScreens(MWinScreens* screens)
    : m_screens(screens), m_new_sel(screens), m_reg(screens), m_login(screens),
      m_facebook(screens),
      m_google(screens),
      m_profile(screens),
      m_rankings(screens) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    AccScreensInstallUiLink();
}

AccountScreens::~AccountScreens() {
    AccScreensRemoveUiLink();
    m_login.Cleanup();
    m_reg.Cleanup();
}

char AccountScreens::AddScreens() {
    if (!m_screens) return 0;
    struct Entry {
        EngUInt32 id;
        MWinCollectionController* controller;
    };
    const Entry entries[] = {{ACC_SCREEN_NEW_SEL, &m_new_sel}, {ACC_SCREEN_REGISTER, &m_reg},
                             {ACC_SCREEN_LOGIN, &m_login},     {ACC_SCREEN_FACEBOOK, &m_facebook},
                             {ACC_SCREEN_GOOGLE, &m_google},   {ACC_SCREEN_PROFILE, &m_profile},
                             {ACC_SCREEN_RANKINGS, &m_rankings}};
    char ok = 1;
    for (const Entry& e : entries) {
        // The AddScreen call stands left of the && so that it still runs after an earlier failure;
        // with the operands swapped, the first failure would skip the remaining screens.
        ok = m_screens->AddScreen(e.id, e.controller) && ok;
    }
    return ok;
}

void AccountScreens::CreateGraphics() {
    if (!m_screens) return;
    const EngUInt32 current = m_screens->GetCurrentScreen();
    // Remaking depends on the current screen, while DestroyGraphics releases both whichever one is
    // showing.
    if (current == ACC_SCREEN_REGISTER) m_reg.CreateGraphics();
    if (current == ACC_SCREEN_LOGIN) m_login.CreateGraphics();
}

void AccountScreens::DestroyGraphics() {
    m_reg.DestroyGraphics();
    m_login.DestroyGraphics();
}
