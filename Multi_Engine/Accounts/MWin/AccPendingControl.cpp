// AccPendingControl.cpp: the account screens of services not offered.
#include "AccPendingControl.h"

#include "AccountScreensCommon.h"
#include "EngDebug.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserScreens.h"

// Shows a titled window with one fixed message, whose hide button leads back to the previous
// screen. The constructor keeps the given strings as bare pointers, so they must outlive the
// controller, and calls RemoveVars to null the two widget pointers that its initialiser list
// leaves out. CreateCollection fills those pointers again, and ButtonsCallback relies on them.
AccPendingCC::AccPendingCC(MWinScreens* screens, const char* collection_id, const char* title_token,
                           const char* title, const char* message_token, const char* message)
    : MWinCollectionController(screens), m_mwin(nullptr), m_collection_id(collection_id), m_title_token(title_token),
      m_title(title), m_message_token(message_token), m_message_text(message) {
    RemoveVars();
}

char AccPendingCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, m_collection_id, this, m_title_token, m_title, 30, 480,
                                      __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    m_message = UserScreensAddButton(m_window, "Message", MWIN_BUTTON_STATIC, mwt_none_id,
                                     AccScreensText(m_message_token, m_message_text), nullptr, 70, 150, 500, 60);
    if (!m_message) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

// Only the widget pointers are dropped; the texts stay, so CreateCollection can run again.
void AccPendingCC::RemoveVars() {
    m_window = nullptr;
    m_message = nullptr;
}

char AccPendingCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    // The null test comes first because the window is dereferenced to find its hide button.
    if (m_window && button == m_window->GetHideButton()) {
        m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    return 0;
}
