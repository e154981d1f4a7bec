// AccountScreensCommon.cpp: the account screens' window, notices, field checks and the popups they lend the
// account requests.
#include "AccountScreensCommon.h"

#include <cstdio>
#include <cstring>

#include "Account.h"
#include "AccountService.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinFrameButton.h"
#include "MWinUtils.h"
#include "MWinWindow.h"
#include "UserClass.h"
#include "UserGameLink.h"

// Builds the common window and frame of the account screens, checks typed names and passwords, and
// looks up the connected account. The field checks report a failure themselves through
// AccScreensErrorNotice, so a caller needs just the 0 or 1 they return. The callbacks in the
// unnamed namespace reach the account requests through AccScreensInstallUiLink and are withdrawn
// by AccScreensRemoveUiLink. Texts shown by the screen helpers go through AccScreensText, which
// falls back to the English given in the call.
const char acc_change_marker[] = "_^_Change_#_";

namespace {

const float kNoticeSeconds = 2;

// A popup already open counts as a refusal, so a request does not put a second one over it; a null
// window gives 0 too.
char CanShowPopups(MWin* win) {
    return win && win->IsOn() && !win->PopupIsOn();
}

void ShowError(MWin* win, const char* title, const char* text) {
    if (!win) return;
    // The error colours apply to the next popup, so they have to be set before it is opened.
    win->PopupSetErrorColoursForNextPopup();
    win->PopupErrorMessage(title, text);
}

void ShowMessage(MWin* win, const char* text) {
    if (win) win->PopupMessage(nullptr, text);
}

void ShowNotice(MWin* win, const char* text) {
    if (win) win->PopupNoticeShowItAndRemoveIt(nullptr, text);
}

}  // namespace

MWinWindow* AccScreensAddTitledWin(MWin* mwin, const char* collection_id, MWinCollectionController* controller,
                                   const char* title_token, const char* title, float y, float h,
                                   const char* signature, const char* extra_text) {
    if (!mwin || !mwin->GetDesktop()) {
        DebugErrorAlt(signature, "No window");
        return nullptr;
    }
    MWinCollection* collection = mwin->GetDesktop()->AddCollection(collection_id);
    if (!collection) {
        DebugErrorAlt(signature, "Could not create collection <%s>", collection_id);
        return nullptr;
    }
    MWinWindowCreateInfo info;
    // Clearing first gives the fields not set below a zero value, among them has_extra_button when
    // no extra text is passed.
    memset(&info, 0, sizeof(info));
    info.y = y;
    info.w = 640;
    info.h = h;
    info.has_title_bar = 1;
    info.has_hide_button = 1;
    snprintf(info.title, sizeof(info.title), "%s", AccScreensText(title_token, title));
    MWinCopyID(info.title_texbut_id, mwt_default_id);
    MWinCopyID(info.back_texbut_id, mwt_none_id);
    MWinCopyID(info.title_font_id, "Main");
    snprintf(info.hide_text, sizeof(info.hide_text), "%s", AccScreensText("Common_ButtonGoBack", "Back"));
    MWinCopyID(info.hide_texbut_id, mwt_default_id);
    // The extra button exists just when a text is given; an empty but non-null text still adds it.
    if (extra_text) {
        info.has_extra_button = 1;
        snprintf(info.extra_text, sizeof(info.extra_text), "%s", extra_text);
        MWinCopyID(info.extra_texbut_id, mwt_default_id);
    }
    MWinWindow* window = collection->AddWindow("MainWin", &info);
    if (!window) {
        DebugErrorAlt(signature, "Could not add window");
        return nullptr;
    }
    window->SetTitleTextColour(1, 1, 1, 0.7f);
    window->SetTitleTextScale(1, 1.1f);
    window->SetTitleTextAlign(MWIN_ALIGN_CENTRE);
    // The controller is attached after the window exists, so the failure paths above return
    // without having touched it.
    window->SetController(controller);
    return window;
}

MWinButton* AccScreensAddFrame(MWinWindow* window, const char* texbut_id, float x, float y, float w, float h,
                               const char* id, const char* title) {
    if (!window) return nullptr;
    // A null title takes the default heading, while an empty string is kept and gives a frame
    // without heading text.
    MWinButton* frame = window->AddBackButton(id, texbut_id,
                                              title ? title : AccScreensText("Acc_YourInfo", "Your info"), x, y, w, h);
    if (!frame) return nullptr;
    frame->SetFont("Main");
    frame->SetTextColour(1, 1, 1, 0.7f);
    frame->SetTextScale(1, 1.1f);
    frame->SetTextAlign(MWIN_ALIGN_LEFT);
    return frame;
}

// A null token skips the language lookup, which lets callers pass a text that has no translation
// entry.
const char* AccScreensText(const char* token, const char* fallback) {
    return token ? EngLanguagesGetStringIfExists(token, fallback) : fallback;
}

void AccScreensErrorNotice(MWin* mwin, const char* token, const char* text, float seconds) {
    if (!mwin) return;
    mwin->PopupSetErrorColoursForNextPopup();
    mwin->PopupNoticeForTime(nullptr, AccScreensText(token, text), seconds, 0);
}

void AccScreensProgress(MWin* mwin, const char* token, const char* text) {
    if (mwin) mwin->PopupNoticeShowItAndRemoveIt(nullptr, AccScreensText(token, text));
}

char AccScreensCheckUserName(MWin* mwin, const char* text) {
    // Characters are checked before length, so a short name with a forbidden character is reported
    // as invalid, not as too short.
    if (!Account_IsStringValid(text)) {
        AccScreensErrorNotice(mwin, "Acc_InvalidUserName", "Invalid username.", kNoticeSeconds);
        return 0;
    }
    // With a minimum of 3, "ab" fails here and "abc" passes.
    if (strlen(text) < ACC_USER_NAME_MIN) {
        AccScreensErrorNotice(mwin, "Acc_UserNameTooShort", "Username is too short.", kNoticeSeconds);
        return 0;
    }
    return 1;
}

char AccScreensCheckUserNameOrEmail(MWin* mwin, const char* text) {
    if (!text) return 0;
    // The at sign alone picks the rule: "ann@" is judged as an e-mail address and never falls back
    // to the user name check, while "ann" goes to AccScreensCheckUserName. Null returns 0 without
    // a notice.
    if (strchr(text, '@')) {
        if (Account_IsEmailAddressValid(text)) return 1;
        AccScreensErrorNotice(mwin, "Acc_EmailNotValid", "The email entered is not valid.", kNoticeSeconds);
        return 0;
    }
    return AccScreensCheckUserName(mwin, text);
}

char AccScreensCheckPassword(MWin* mwin, const char* password) {
    // Letters and digits only: an inner blank passes the name rule but the sign-in refuses it.
    if (!Account_IsStringValid(password) || strchr(password, ' ')) {
        AccScreensErrorNotice(mwin, "Acc_InvalidPassword", "Invalid password.", kNoticeSeconds);
        return 0;
    }
    // The minimum is 4, one more than for a user name: "abc" is refused and "abcd" passes.
    if (strlen(password) < ACC_PASSWORD_MIN) {
        AccScreensErrorNotice(mwin, "Acc_PasswordTooShort", "Password too short.", kNoticeSeconds);
        return 0;
    }
    return 1;
}

int AccScreensNetworkGameType(Game* game) {
    // The callback runs when the link, its function pointer and the game are all present;
    // otherwise the result is -1, so callers must handle that value before using it as a type.
    const UserGameLink* link = UserGetGameLink();
    return link && link->network_game_type && game ? link->network_game_type(game, nullptr) : -1;
}

Account* AccScreensConnectedAccount(Game* game) {
    UserClass* user = UserFromGame(game);
    // A player who is not loaded yet gives null, the same answer as one who is not signed in, so
    // callers cannot tell the two apart.
    if (!user || !user->IsLoaded()) return nullptr;
    Account* account = user->GetAccount(1);
    if (!account || !account->IsConnected() || !account->GetRecord()->user_name[0]) return nullptr;
    return account;
}

void AccScreensInstallUiLink() {
    AccountUiLink link;
    link.can_show_popups = CanShowPopups;
    link.show_error = ShowError;
    link.show_message = ShowMessage;
    link.show_notice = ShowNotice;
    AccountSetUiLink(&link);
}

void AccScreensRemoveUiLink() {
    AccountSetUiLink(nullptr);
}
