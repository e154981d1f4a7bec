// AccRegChange.cpp: the registration screen's change mode: a new photo and country sent to the web service, the
// account's one change of user name, and the password change on the maker's web site.
#include <cstring>

#include "Account.h"
#include "AccRegControl.h"
#include "AccountPhoto.h"
#include "AccountService.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "UserClass.h"
#include "Various.h"

// Applies the changes an existing account may make, one request at a time, with popups linking the
// steps. The photo goes first and the country follows, either directly or once the player has
// closed the photo message, so the two messages do not compete for the popup; a failed photo
// upload ends the update before the country. Renaming runs as a chain of question, text entry and
// request, and ends by disconnecting and leaving the screen. The popups get the controller as
// context, so it must still exist when they are answered.
void AccRegCC::ChangeCB() {
    if (!m_change_mode) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (!m_chosen_photo) {
        Change2CB();
        return;
    }
    AccScreensProgress(m_mwin, "AccReg_UpdatingPhoto", "Updating photo...");
    if (!Account_UploadAvatarToServer(m_user_name, m_chosen_photo)) {
        m_mwin->PopupErrorMessage(nullptr, AccScreensText("AccReg_PhotoFailed", "A problem occurred updating your photo."));
        return;
    }
    UserClass* user = UserFromGame(m_mwin->GetGame());
    // Must come before SetChosenPhoto(nullptr), which frees the path used here.
    if (user) user->UpdatePhotoFromFile(m_chosen_photo);
    SetChosenPhoto(nullptr);
    // With the choice cleared, the picture is loaded again from the account's own avatar file.
    CreateGraphics();
    UpdateButtons();
    m_mwin->PopupMessage(nullptr, AccScreensText("AccReg_PhotoUpdated", "Your photo has been updated."),
                         Change2CB_Static, this);
}

// The country goes to the service only when it differs from the account's.
void AccRegCC::Change2CB() {
    Account* account = m_mwin ? AccScreensConnectedAccount(m_mwin->GetGame()) : nullptr;
    if (!m_change_mode || !account) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    const char* code = SelectedCountryCode();
    // An empty code means that the list gave no country; there is then nothing to send and no
    // message is shown.
    if (!code[0] || !strcmp(code, account->GetRecord()->country_code)) return;
    if (Account_UpdateCountryCodeOnServer(m_user_name, code)) {
        UserClass* user = UserFromGame(m_mwin->GetGame());
        if (user) user->UpdateCountryCode(code);
        m_mwin->PopupMessage(nullptr, AccScreensText("AccReg_CountryUpdated", "Your country has been updated."));
    } else {
        m_mwin->PopupErrorMessage(nullptr,
                                  AccScreensText("AccReg_CountryFailed", "A problem occurred updating your country."));
    }
}

void AccRegCC::UserNameChangeCB() {
    m_mwin->PopupOkCancel(nullptr, AccScreensText("AccReg_RenameOnce", "You can only do this once.\n\nContinue?"),
                          AfterRenamePromptCB_Static, this);
}

// The popup gets m_new_user_name to write into. It is a member and not a local because the answer
// arrives after this method has returned.
void AccRegCC::AfterRenamePromptCB(char result) {
    if (result != 1) return;
    m_new_user_name[0] = 0;
    m_mwin->PopupGetText(nullptr, AccScreensText("AccReg_EnterNewName", "Enter your desired user name:"),
                         m_new_user_name, ACC_NAME_SIZE, AfterRenameTextCB_Static, this);
}

void AccRegCC::AfterRenameTextCB(char result) {
    if (result != 1) return;
    DebugInfoAlt(__PRETTY_FUNCTION__, "[%s]", m_new_user_name);
    // An empty or unchanged name stops here, before the request, so it cannot use up the single
    // change. The comparison is exact, so "anna" to "Anna" counts as a change.
    if (!m_new_user_name[0] || !strcmp(m_new_user_name, m_user_name)) return;
    // The service shows its own popups and allows one change per account.
    if (!Account_UpdateUserNameOnServer(m_mwin, m_user_name, m_new_user_name)) return;
    // The local name follows only after the service has accepted the new one; on a refusal the
    // field and m_user_name keep the old name.
    EngSafeStrcpy(m_user_name, m_new_user_name, sizeof(m_user_name));
    if (m_name_edit) m_name_edit->TextEditSetText(m_user_name);
    if (m_name_change) m_name_change->Disable();
    m_new_user_name[0] = 0;
    Account* account = AccScreensConnectedAccount(m_mwin->GetGame());
    if (account) account->Disconnect();
    // Closes whatever popup the request left up before the final message, whose callback leads off
    // the screen.
    m_mwin->PopupTurnOff();
    m_mwin->PopupMessage(nullptr,
                         AccScreensText("AccReg_NameUpdated",
                                        "Your username has been updated.\n\nYou will need to connect again to your "
                                        "account."),
                         AfterRenamedCB_Static, this);
}

// Nothing is changed here: any typed password is wiped and, after a yes, the web site is opened.
void AccRegCC::PasswordChangeCB() {
    m_password[0] = 0;
    if (m_password_edit) m_password_edit->TextEditSetText("");
    m_mwin->PopupYesNo(nullptr,
                       AccScreensText("AccReg_PasswordOnline",
                                      "You need to go online to change your password.\n\nContinue?"),
                       AfterPasswordPopupCB_Static, this);
}

void AccRegCC::AfterPasswordPopupCB(char result) {
    if (result == 1) VariousGoOnlineToPlondervik(m_mwin, nullptr, "network", 0, 0, 1, 0);
}

void AccRegCC::Change2CB_Static(MWin*, char, void* context) {
    if (context) ((AccRegCC*)context)->Change2CB();
}

void AccRegCC::AfterRenamePromptCB_Static(MWin*, char result, void* context) {
    if (context) ((AccRegCC*)context)->AfterRenamePromptCB(result);
}

void AccRegCC::AfterRenameTextCB_Static(MWin*, char result, void* context) {
    if (context) ((AccRegCC*)context)->AfterRenameTextCB(result);
}

// Back past the profile that opened this screen: the account must be connected again.
void AccRegCC::AfterRenamedCB_Static(MWin* mwin, char, void* context) {
    // The graphics go before Cleanup, so that the picture button has let go of the texture when it
    // is deleted. Cleanup also ends the change mode.
    if (!context || !mwin) return;
    ((AccRegCC*)context)->DestroyGraphics();
    ((AccRegCC*)context)->Cleanup();
    mwin->GoBackToPreviousScreen();
    mwin->GoBackToPreviousScreen();
}

void AccRegCC::AfterPasswordPopupCB_Static(MWin*, char result, void* context) {
    if (context) ((AccRegCC*)context)->AfterPasswordPopupCB(result);
}
