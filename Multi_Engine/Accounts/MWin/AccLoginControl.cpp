// AccLoginControl.cpp: the sign-in screen 'aLGN'.
#include "AccLoginControl.h"

#include <cstring>

#include "AccountService.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserScreens.h"
#include "Various.h"

namespace {

// Walks a person through the sign-in form one field at a time and then runs the sign-in.
// StartingCB sorts the text it is given into m_name_or_email or m_connecting and ties the edit
// fields to the member arrays, so typing lands there directly. From then on m_step is the shared
// state: TickCB opens a field or checks its content, and ButtonsCallback moves the step on when an
// editing ends. UpdateButtons must follow a change of the texts, since it enables the fields by
// their content and sends the walk back to an empty name. LoginCB checks the password with the
// service and leaves the rest to AccLoginCC_Login.
const char kCollection[] = "AccLogin";
const float kNoticeSeconds = 2;

// Empties a field that held a secret, so that its letters do not stay behind in memory either.
void Wipe(char* text, size_t size) {
    // The writes go through a volatile pointer because plain writes to memory that is not read
    // again may be optimised away. The whole array is cleared, not just the part up to the first
    // zero, so the tail of a longer earlier text goes too.
    volatile char* p = text;
    for (size_t i = 0; i < size; i++) p[i] = 0;
}

}  // namespace

AccLoginCC::AccLoginCC(MWinScreens* screens) : MWinCollectionController(screens), m_mwin(nullptr), m_step(0) {
    m_connecting[0] = m_name_or_email[0] = m_password[0] = 0;
    RemoveVars();
}

char AccLoginCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, kCollection, this, "AccLogin_Title",
                                      "Sign in to your Plondervik' Network Account", 30, 480, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    if (!AddButtons()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

char AccLoginCC::AddButtons() {
    MWinWindow* w = m_window;
    m_frame = AccScreensAddFrame(w, mwt_none_id, 120, 150, 400, 180);
    m_name_text = UserScreensAddButton(w, "NameOrEmailText", MWIN_BUTTON_STATIC, mwt_none_id, "Username or Email:",
                                       "AccLogin_NameOrEmail", 150, 190, 120, 30, 1, 1.1f, MWIN_ALIGN_RIGHT);
    m_name_edit = UserScreensAddButton(w, "NameOrEmail", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "", nullptr, 275, 190,
                                       215, 30, 1, 1.1f, MWIN_ALIGN_LEFT);
    m_password_text = UserScreensAddButton(w, "PasswordText", MWIN_BUTTON_STATIC, mwt_none_id, "Password:",
                                           "Acc_Password", 150, 230, 120, 30, 1, 1.1f, MWIN_ALIGN_RIGHT);
    m_password_edit = UserScreensAddButton(w, "Password", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "", nullptr, 275,
                                           230, 160, 30, 1, 1.1f, MWIN_ALIGN_LEFT);
    m_login = UserScreensAddButton(w, "Login", MWIN_BUTTON_PUSH, mwt_default_id, "Sign in", "AccNewSel_Login", 270, 285,
                                   100, 30);
    m_forgot = UserScreensAddButton(w, "Forgot", MWIN_BUTTON_PUSH, mwt_default_id, "Forgot?", "AccLogin_Forgot", 445,
                                    235, 45, 22, 0.75f, 0.9f);
    if (!m_frame || !m_name_text || !m_name_edit || !m_password_text || !m_password_edit || !m_login || !m_forgot) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
        return 0;
    }
    return 1;
}

// Only the pointers are dropped; the typed texts and m_step stay. Code that can run without the
// window therefore tests each pointer before using it.
void AccLoginCC::RemoveVars() {
    m_window = nullptr;
    m_frame = m_name_text = m_name_edit = m_password_text = m_password_edit = m_login = m_forgot = nullptr;
}

void AccLoginCC::StartingCB(void* param) {
    const char* text = (const char*)param;
    if (text && text[0]) {
        if (Account_IsEmailAddressValid(text)) {
            EngSafeStrcpy(m_name_or_email, text, sizeof(m_name_or_email));
        } else {
            EngSafeStrcpy(m_connecting, text, sizeof(m_connecting));
        }
    }
    // No password waits in the form: it is typed for each sign-in.
    Wipe(m_password, sizeof(m_password));
    // The fields write straight into the member arrays, so the sizes given here are what bounds
    // the typing.
    if (m_name_edit) {
        m_name_edit->TextEditRegisterStringVariable(m_name_or_email, sizeof(m_name_or_email));
    }
    if (m_password_edit) {
        m_password_edit->TextEditRegisterStringVariable(m_password, sizeof(m_password));
        m_password_edit->TextEditHideLetters();
    }
    // The editing starts in the first field still empty: the name, or the password after a name kept or given.
    m_step = ACC_LOGIN_PASSWORD_WANTED;
    // This has to come after m_step is set: with an empty name it replaces
    // ACC_LOGIN_PASSWORD_WANTED by ACC_LOGIN_NAME_WANTED, which is how the first empty field is
    // found.
    UpdateButtons();
}

void AccLoginCC::UpdateButtons() {
    if (m_password_edit) m_password_edit->Enable(m_name_or_email[0] != 0);
    if (m_login) m_login->Enable(m_name_or_email[0] && m_password[0]);
    // An empty name overrides whatever step the caller has just set. Callers that want another
    // step in that case must set it after this call, as ButtonsCallback does with ACC_LOGIN_IDLE.
    if (!m_name_or_email[0]) m_step = ACC_LOGIN_NAME_WANTED;
}

void AccLoginCC::StartEditing(MWinButton* edit, int next_step) {
    m_step = next_step;
    // The step moves on even when the field is missing or already being edited, so a WANTED step
    // lasts for one tick and the cursor is not placed again on the next.
    if (edit && !edit->TextEditIsTextBeingEdited()) edit->TextEditMoveCursorToButtonAndTurnOnEditing();
}

// The person is led from field to field: each is checked as soon as its editing ends.
void AccLoginCC::TickCB() {
    // A popup freezes the walk without losing the step, so a field is not opened underneath a
    // message and the walk resumes on the first tick after it closes.
    if (!m_mwin || m_mwin->PopupIsOn()) return;
    switch (m_step) {
        case ACC_LOGIN_NAME_WANTED:
            StartEditing(m_name_edit, ACC_LOGIN_NAME_EDITING);
            break;
        case ACC_LOGIN_NAME_CHECK:
            if (!m_name_or_email[0] || !AccScreensCheckUserNameOrEmail(m_mwin, m_name_or_email)) {
                // A refused or empty text stops the walk here instead of reopening the field.
                // While idle, the end of an editing no longer leads to a check; it only refreshes
                // the buttons.
                m_step = ACC_LOGIN_IDLE;
            } else {
                m_step = ACC_LOGIN_PASSWORD_WANTED;
                // The password field must be enabled before the next tick moves the cursor into
                // it.
                UpdateButtons();
            }
            break;
        case ACC_LOGIN_PASSWORD_WANTED:
            StartEditing(m_password_edit, ACC_LOGIN_PASSWORD_EDITING);
            break;
        case ACC_LOGIN_PASSWORD_CHECK:
            if (!m_password[0] || !AccScreensCheckPassword(m_mwin, m_password)) {
                m_step = ACC_LOGIN_IDLE;
            } else {
                // No case handles ACC_LOGIN_READY: signing in waits for the person to press the
                // button.
                m_step = ACC_LOGIN_READY;
                UpdateButtons();
            }
            break;
        default:
            break;
    }
}

char AccLoginCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    // A null info or a negative event means the callback is not about an ended editing; event 0
    // counts as an end, so the test is >= 0.
    const char edit_ended = info && info->text_edit_event >= 0;
    if (button == m_name_edit) {
        if (!edit_ended) return 1;
        // Only an editing the walk itself started leads to a check. If the name was left empty,
        // UpdateButtons then turns the check into ACC_LOGIN_NAME_WANTED.
        if (m_step == ACC_LOGIN_NAME_EDITING) m_step = ACC_LOGIN_NAME_CHECK;
        UpdateButtons();
        // An empty field left by a press elsewhere or Escape is not taken up again at once: the press that ended
        // the editing may be on its way to "Forgot?" or Back.
        if (!m_name_or_email[0] && info->text_edit_event == 0) m_step = ACC_LOGIN_IDLE;
    } else if (button == m_password_edit) {
        if (!edit_ended) return 1;
        if (m_step == ACC_LOGIN_PASSWORD_EDITING) m_step = ACC_LOGIN_PASSWORD_CHECK;
        UpdateButtons();
    } else if (button == m_login) {
        LoginCB();
    } else if (button == m_forgot) {
        ForgotCB();
    } else if (m_window && button == m_window->GetHideButton()) {
        BackCB();
    } else {
        return 0;
    }
    return 1;
}

void AccLoginCC::LoginCB() {
    if (!m_mwin) return;
    AccScreensProgress(m_mwin, "AccLogin_Connecting1", "Connecting (1/3) ...");
    char verified = 0;
    // The call also fills in verified, which is handed on to the player set-up below. On failure
    // the name and password stay in the form for another try.
    if (!Account_CheckUserAndPassword(m_mwin, m_name_or_email, m_password, &verified, 1)) {
        // The request has shown its own reason when it could.
        if (!m_mwin->PopupIsOn()) AccScreensErrorNotice(m_mwin, "AccLogin_Failed", "Sign in failed.", kNoticeSeconds);
        return;
    }
    AccScreensProgress(m_mwin, "AccLogin_Connecting2", "Connecting (2/3) ...");
    // There is no provider here, so the network id and picture address are null; a picture is then
    // fetched only if the service names a file extension for it.
    if (AccLoginCC_Login(m_mwin->GetGame(), m_mwin, m_connecting, 1, m_name_or_email, m_password, nullptr, nullptr,
                         verified, 1)) {
        // Signed in: the next person at the machine finds the form as the first one was, empty.
        Wipe(m_password, sizeof(m_password));
        m_name_or_email[0] = 0;
    }
}

void AccLoginCC::BackCB() {
    // The linked name has to be cleared here, because StartingCB keeps the old one when it gets no
    // text. The name or e-mail is left for the next visit.
    m_connecting[0] = 0;
    Wipe(m_password, sizeof(m_password));
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

void AccLoginCC::ForgotCB() {
    VariousGoOnlineToPlondervik(nullptr, nullptr, "network/forgot.html", 0, 0, 1, 0);
}
