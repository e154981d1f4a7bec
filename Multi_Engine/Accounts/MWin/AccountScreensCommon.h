// AccountScreensCommon.h: what the account screens share: their window, the error notices, the checks of a
// typed user name and password, the texts of the language file, and the popups lent to the account requests.
#pragma once

#include "EngTypes.h"
#include "MWinTypes.h"

class Game;
class Account;
class MWinCollectionController;

enum {
    ACC_NAME_SIZE = 20,
    ACC_PASSWORD_SIZE = 30,
    ACC_EMAIL_SIZE = 100,
    ACC_USER_NAME_MIN = 3,
    ACC_PASSWORD_MIN = 4
};

// The marker with which the profile opens the registration screen to change the connected account.
extern const char acc_change_marker[];

// "MainWin" of an account screen: a 640-wide window at y with a title bar titled by the token (or the
// fallback), the hide button "Back" and, with extra_text, a second title-bar button; null after the common layout failures (logged under the signature).
MWinWindow* AccScreensAddTitledWin(MWin* mwin, const char* collection_id, MWinCollectionController* controller,
                                   const char* title_token, const char* title, float y, float h,
                                   const char* signature, const char* extra_text = nullptr);
// The back panel that groups fields, with its heading (null: "Your info") in the look of the account screens.
MWinButton* AccScreensAddFrame(MWinWindow* window, const char* texbut_id, float x, float y, float w, float h,
                               const char* id = "LoginBg", const char* title = nullptr);
// The text of a language token, or the fallback.
const char* AccScreensText(const char* token, const char* fallback);
// A notice in the error colours for some seconds, without fading.
void AccScreensErrorNotice(MWin* mwin, const char* token, const char* text, float seconds);
// The progress notice drawn before a blocking request.
void AccScreensProgress(MWin* mwin, const char* token, const char* text);

// A typed user name (letters and digits, spaces only between them, 3 or more) or e-mail address (when it holds
// an at sign); a failure shows its notice. 1 when it passes.
char AccScreensCheckUserNameOrEmail(MWin* mwin, const char* text);
char AccScreensCheckUserName(MWin* mwin, const char* text);
// A typed password: letters and digits only, 4 or more (a blank could never be signed in with).
char AccScreensCheckPassword(MWin* mwin, const char* password);

// The network game type (2 Competitive, 3 Casual, ...) of the game's network play, -1 without it.
int AccScreensNetworkGameType(Game* game);
// The current player's account when it is connected (a user name and its set-up flag); else null.
Account* AccScreensConnectedAccount(Game* game);

// Lends the GUI's popups to the account requests (installed while the set lives).
void AccScreensInstallUiLink();
void AccScreensRemoveUiLink();
