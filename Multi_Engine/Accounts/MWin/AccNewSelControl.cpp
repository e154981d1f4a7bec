// AccNewSelControl.cpp: the account kind choice 'aNSL'.
#include "AccNewSelControl.h"

#include <cstring>

#include "AccountScreens.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// Offers the ways to get a player and sends the person to the matching screen. StartingCB stores
// the name of a player being linked, sets up the shared graphics and hides the offline choice when
// there is such a name. ButtonsCallback turns the pressed button into a screen id and passes the
// stored name along, except to the offline screen. The graphics made in StartingCB are destroyed
// on each way out, before the screen changes. BackCB picks between the previous screen and the
// start screen.
const char kCollection[] = "AccNewSel";

}  // namespace

AccNewSelCC::AccNewSelCC(MWinScreens* screens) : MWinCollectionController(screens), m_mwin(nullptr) {
    m_connecting[0] = 0;
    RemoveVars();
}

char AccNewSelCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, kCollection, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    if (!AddButtons()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

char AccNewSelCC::AddButtons() {
    MWinWindow* w = m_window;
    m_title = UserScreensAddButton(w, "TitlePic", MWIN_BUTTON_PUSH, "Back2", "", nullptr, 170, 10, 300, 90, 0.7f, 1);
    m_create = UserScreensAddButton(w, "Create", MWIN_BUTTON_PUSH, mwt_default_id, "Create account",
                                    "AccNewSel_Create", 237.5f, 170, 165, 35);
    m_login = UserScreensAddButton(w, "Login", MWIN_BUTTON_PUSH, mwt_default_id, "Sign in", "AccNewSel_Login", 237.5f,
                                   220, 165, 35);
    m_facebook = UserScreensAddButton(w, "LoginFacebook", MWIN_BUTTON_PUSH, mwt_default_id, "Sign in with Facebook",
                                      "AccNewSel_Facebook", 237.5f, 270, 165, 35);
    m_google = UserScreensAddButton(w, "LoginGoogle", MWIN_BUTTON_PUSH, mwt_default_id, "Sign in with Google",
                                    "AccNewSel_Google", 237.5f, 320, 165, 35);
    m_local = UserScreensAddButton(w, "CreateLocal", MWIN_BUTTON_PUSH, mwt_default_id, "Create offline account",
                                   "AccNewSel_CreateLocal", 237.5f, 370, 165, 35);
    m_back = UserScreensAddButton(w, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", "Common_ButtonGoBack", 535, 430,
                                  90, 35);
    if (!m_title || !m_create || !m_login || !m_facebook || !m_google || !m_local || !m_back) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
        return 0;
    }
    m_title->SetTextColour(0, 0, 0, 0.7f);
    return 1;
}

// Leaves m_connecting alone, so the name outlives the window and a later StartingCB with null can
// still use it.
void AccNewSelCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_create = m_login = m_facebook = m_google = m_local = m_back = nullptr;
}

void AccNewSelCC::StartingCB(void* param) {
    const char* text = (const char*)param;
    if (text && text[0]) {
        // Three inputs, three results: "Anna" is stored, an empty text clears the name, and null
        // leaves the earlier one, which is why the branch below tests the pointer again.
        EngSafeStrcpy(m_connecting, text, sizeof(m_connecting));
        DebugInfoAlt(__PRETTY_FUNCTION__, "Connecting [%s].", m_connecting);
    } else if (text) {
        m_connecting[0] = 0;
    }
    // Paired with UsersControlDestroyGraphics in ButtonsCallback; a new way of leaving this screen
    // needs that call as well.
    UsersControlCreateGraphics();
    UsersControlSetupTitleButton(m_title, 0);
    if (m_facebook) {
        m_facebook->SetColour(0.3493f, 0.527f, 0.9f, 1);
        m_facebook->SetTextColour(1, 1, 1, 0.7f);
    }
    if (m_google) {
        m_google->SetColour(1, 0.0704f, 0.1737f, 1);
        m_google->SetTextColour(1, 1, 1, 0.7f);
    }
    if (m_window && m_back) m_window->SetEscapeButton(m_back);
    // A player being linked already exists: no offline player is made for it.
    if (m_local) m_local->Show(m_connecting[0] == 0);
}

char AccNewSelCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    EngUInt32 next = 0;
    // Points at the member array itself, not at a copy, and is an empty text rather than null when
    // no player is being linked.
    void* argument = m_connecting;
    if (button == m_create) {
        next = ACC_SCREEN_REGISTER;
    } else if (button == m_login) {
        next = ACC_SCREEN_LOGIN;
    } else if (button == m_facebook) {
        next = ACC_SCREEN_FACEBOOK;
    } else if (button == m_google) {
        next = ACC_SCREEN_GOOGLE;
    } else if (button == m_local) {
        next = USER_SCREEN_NEW;
        // An offline player is not linked to anything, so no name goes with it.
        argument = nullptr;
    } else if (button == m_back || (m_window && button == m_window->GetHideButton())) {
        UsersControlDestroyGraphics();
        BackCB();
        return 1;
    } else {
        // A button that is not handled leaves the screen open, so this returns before the graphics
        // are destroyed.
        return 0;
    }
    UsersControlDestroyGraphics();
    UserScreensGoto(m_mwin, next, argument);
    return 1;
}

// The screen that opened this one is left only when it still has a player to show; a player being linked was
// unloaded on the way here.
void AccNewSelCC::BackCB() {
    if (!m_mwin) return;
    UserClass* user = UserFromGame(m_mwin->GetGame());
    // All three conditions must hold to go back. With "Anna" being linked, or without a loaded
    // user, the start screen is opened instead.
    if (!m_connecting[0] && user && user->IsLoaded()) {
        m_mwin->GoBackToPreviousScreen();
    } else {
        UserScreensGoto(m_mwin, USER_SCREEN_START, nullptr);
    }
}
