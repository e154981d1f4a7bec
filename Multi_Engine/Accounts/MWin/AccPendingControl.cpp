// AccPendingControl.cpp: the account screens of services not offered yet, and the least of the profile.
#include "AccPendingControl.h"

#include "Account.h"
#include "AccountScreens.h"
#include "AccountScreensCommon.h"
#include "EngDebug.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserScreens.h"

AccPendingCC::AccPendingCC(MWinScreens* screens, const char* collection_id, const char* title_token,
                           const char* title, const char* message_token, const char* message, char profile)
    : MWinCollectionController(screens), m_mwin(nullptr), m_collection_id(collection_id), m_title_token(title_token),
      m_title(title), m_message_token(message_token), m_message_text(message), m_profile(profile) {
    RemoveVars();
}

char AccPendingCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, m_collection_id, this, m_title_token, m_title, 30, 480,
                                      __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    m_message = UserScreensAddButton(m_window, "Message", MWIN_BUTTON_STATIC, mwt_none_id,
                                     AccScreensText(m_message_token, m_message_text), nullptr, 70, 150, 500, 60);
    if (m_profile) {
        m_change = UserScreensAddButton(m_window, "Change", MWIN_BUTTON_PUSH, mwt_default_id, "Change", "Acc_Change",
                                        290, 240, 70, 25);
    }
    if (!m_message || (m_profile && !m_change)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

void AccPendingCC::RemoveVars() {
    m_window = nullptr;
    m_message = m_change = nullptr;
}

void AccPendingCC::StartingCB(void*) {
    if (!m_profile || !m_message || !m_mwin) return;
    Account* account = AccScreensConnectedAccount(m_mwin->GetGame());
    if (account) {
        m_message->SetTextPrintf("%s\n%s", account->GetRecord()->user_name, account->GetRecord()->email);
    } else {
        m_message->SetText(AccScreensText("AccProfile_NotConnected", "Connect or Register first"));
    }
    if (m_change) m_change->Enable(account != nullptr);
}

char AccPendingCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (m_change && button == m_change) {
        if (AccScreensConnectedAccount(m_mwin->GetGame())) {
            UserScreensGoto(m_mwin, ACC_SCREEN_REGISTER, (void*)acc_change_marker);
        } else {
            m_mwin->PopupMessage(nullptr, AccScreensText("AccProfile_NotConnected", "Connect or Register first"));
        }
        return 1;
    }
    if (m_window && button == m_window->GetHideButton()) {
        m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    return 0;
}
