// UserNewControl.cpp: the new-player screen 'uNEW' and the rule for player names.
#include "UserNewControl.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "CountryControl.h"
#include "Countries.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngFile.h"
#include "EngPlatform.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PrefFolder.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserModule.h"
#include "UserScreens.h"

namespace {

// Runs the screen where a new player enters a name and picks a country, then creates and loads
// that player. The name popup writes into m_name, and after a few ticks TickCB checks the text and
// blanks a refused name. ContinueCB checks it once more before it asks UserClass to create the
// player. The country is shared through country_code_selected, which StartingCB fills when it is
// empty.
const char kCollection[] = "UserNew";
// Blank, dot and hyphen are not in this set because UserNewIsNameOk counts them and lets up to two
// of each pass.
const char kRefused[] = "\t{}[]|\\/!@#$%^&*()_+:;\"'<>,?";
// Reserved words and ordinary profanities, refused anywhere in a name in any case.
const char* const kReserved[] = {"plondervik", "plonder vik", "zavoveriz", "za voveriz", "unset", "unselected",
                                 "not selected", "fuck", "shit", "cunt", "bitch", "bastard", "asshole"};
const double kNoticeSeconds = 2;
// TickCB counts this down: four calls take it from 5 to 1, and the fifth does the check.
const char kNameCheckTicks = 5;

// Tries the word at each start position, so a match inside a longer word counts: "Sunset" contains
// "unset" from its second letter. strncasecmp stops at the terminator, so a short text is not read
// past its end.
bool ContainsNoCase(const char* text, const char* word) {
    const size_t n = strlen(word);
    for (const char* p = text; *p; p++) {
        if (strncasecmp(p, word, n) == 0) return true;
    }
    return false;
}

int Count(const char* text, char c) {
    int n = 0;
    for (const char* p = text; *p; p++) n += *p == c;
    return n;
}

}  // namespace

// The order matters: empty names are refused first, so the last character can be read further
// down, and too_long is cleared before the first return, so callers can read it after any result.
// A long name that starts with a blank is refused before its length is measured and leaves
// too_long at 0. Length is in bytes, so a letter that UTF-8 stores in two bytes counts twice.
char UserNewIsNameOk(const char* name, int limit, char* too_long) {
    if (too_long) *too_long = 0;
    if (!name) return 0;
    if (name[0] == 0 || name[0] == ' ' || name[0] == '\t') return 0;
    const size_t length = strlen(name);
    // The limit includes the terminator: with 20, a name of 19 bytes goes on and one of 20 is
    // refused as too long.
    if ((int)length >= limit) {
        if (too_long) *too_long = 1;
        return 0;
    }
    if (name[length - 1] == ' ' || name[length - 1] == '\t') return 0;
    if (strpbrk(name, kRefused)) return 0;
    // The name becomes a file name: no hidden files, no way out of the players' folder.
    if (!PrefFolderIsSafeName(name)) return 0;
    for (const char* word : kReserved) {
        if (ContainsNoCase(name, word)) return 0;
    }
    // Two of each pass and three do not: "A-B-C" passes this line, "A-B-C-D" fails on its third
    // hyphen.
    return Count(name, '.') <= 2 && Count(name, ' ') <= 2 && Count(name, '-') <= 2;
}

UserNewCC::UserNewCC(MWinScreens* screens, UserScreens* user_screens)
    : UserScreenCC(screens, kCollection), m_user_screens(user_screens), m_started(0), m_country_num(-1),
      m_check_countdown(0), m_name_popup_due(0) {
    DebugAssertAlt(user_screens != nullptr, __PRETTY_FUNCTION__, "No user screens");
    m_name[0] = m_previous[0] = 0;
    RemoveVars();
}

// Runs from CreateCollection once the window exists. Each row names the member that receives the
// control and gives five rectangles (x, y, w, h), one for each layout index. The name and country
// buttons start without text; StartingCB fills them.
char UserNewCC::AddControls(int layout) {
    const UserScreensControl controls[] = {
        {&m_name_button, "Name", MWIN_BUTTON_PUSH, mwt_default_id, "", nullptr,
         {{210, 200, 220, 35}, {250, 150, 300, 55}, {230, 160, 280, 50}, {230, 190, 260, 45}, {215, 195, 240, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_back, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", "Common_ButtonGoBack",
         {{535, 430, 90, 35}, {20, 410, 150, 55}, {490, 410, 130, 55}, {500, 420, 120, 45}, {525, 425, 100, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_name_text, "NameText", MWIN_BUTTON_PUSH, mwt_none_id, "User Name", "UserNew_NameText",
         {{90, 200, 113, 35}, {40, 150, 200, 55}, {60, 160, 160, 50}, {70, 190, 150, 45}, {80, 195, 125, 40}}, 1,
         1.1f, MWIN_ALIGN_RIGHT},
        {&m_country, "Country", MWIN_BUTTON_PUSH, mwt_default_id, "", nullptr,
         {{210, 275, 220, 35}, {250, 240, 300, 55}, {230, 240, 280, 50}, {230, 270, 260, 45}, {215, 270, 240, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_country_text, "CountryText", MWIN_BUTTON_PUSH, mwt_none_id, "Country", "UserNew_CountryText",
         {{90, 275, 113, 35}, {40, 240, 200, 55}, {60, 240, 160, 50}, {70, 270, 150, 45}, {80, 270, 125, 40}}, 1,
         1.1f, MWIN_ALIGN_RIGHT},
        {&m_continue, "Continue", MWIN_BUTTON_PUSH, mwt_default_id, "Continue", "UserNew_Continue",
         {{245, 430, 150, 35}, {330, 410, 290, 55}, {230, 410, 180, 55}, {230, 420, 180, 45}, {240, 425, 160, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_title, "SolTextPic", MWIN_BUTTON_PUSH, mwt_none_id, "", nullptr,
         {{170, 10, 300, 90}, {110, 20, 420, 80}, {110, 10, 420, 80}, {170, 10, 300, 90}, {170, 10, 300, 90}},
         0.7f, 1, MWIN_ALIGN_CENTRE},
    };
    if (!AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), layout)) return 0;
    // Has to follow the table, because UserScreensAddButton gives each new control white text.
    if (m_title) m_title->SetTextColour(0, 0, 0, 0.7f);
    return 1;
}

// Only forgets the controls and deletes nothing. m_name and m_started keep their values, so
// StartingCB can show the typed name on rebuilt controls.
void UserNewCC::RemoveVars() {
    m_window = nullptr;
    m_name_button = m_back = m_name_text = m_country = m_country_text = m_continue = m_title = nullptr;
}

// Everything above the m_started test runs at each start and refreshes the labels, flag and title.
// The login name and the automatic popup belong to the first start only, so a return from the
// country screen keeps the typed name.
void UserNewCC::StartingCB(void*) {
    if (m_window && m_back) m_window->SetEscapeButton(m_back);
    if (m_name_button) m_name_button->SetText(m_name);
    if (!country_code_selected[0]) {
        EngSafeStrcpy(country_code_selected, CountryGetLocalCountryCode(), sizeof(country_code_selected));
    }
    m_country_num = CountryGetCountryNumFromCode(country_code_selected);
    if (m_country) {
        m_country->SetText(CountryGetCountryNameFromCode(country_code_selected));
        m_country->SetExtraRenderCB(CountryExtraRenderCB, 0, this);
    }
    // Must come before the title setup, which attaches a picture only if one is already loaded.
    UsersControlCreateGraphics();
    UsersControlSetupTitleButton(m_title, 0);
    if (!ModulesGetUserModule()->countries_off) {
        CountryCreateGraphics();
    } else {
        if (m_country) m_country->Hide();
        if (m_country_text) m_country_text->Hide();
    }
    if (m_started) return;
    char login[USER_NEW_NAME_BUFFER] = {0};
    EngMiscGetDefaultUsersName(login, USER_NEW_NAME_LIMIT);
    // The login name is offered only when it could be a new player's name.
    if (!UserNewIsNameOk(login, USER_NEW_NAME_LIMIT, nullptr) || UserScreensPlayerExists(login)) login[0] = 0;
    EngSafeStrcpy(m_name, login, sizeof(m_name));
    if (m_name_button) m_name_button->SetText(m_name);
    // The name popup opens at the first tick of the screen: opened while the screen still starts, the GUI's
    // look for what lies under the cursor right after the change took its text out of editing.
    if (!m_name[0]) m_name_popup_due = 1;
    m_started = 1;
}

// The popup gets m_name itself as its text buffer, so the old name is saved first;
// AfterNamePopupCB puts it back unless the result is 1.
void UserNewCC::NameCB() {
    EngSafeStrcpy(m_previous, m_name, sizeof(m_previous));
    m_name[0] = 0;
    m_mwin->PopupGetTextSetType_Mobile(MWIN_TEXT_EDIT_TEXT, 0, 1);
    m_mwin->PopupGetText(nullptr, UserScreensText("UserNew_EnterAPlayerName", "Enter name:"), m_name,
                         USER_NEW_NAME_LIMIT, AfterNamePopupCB, this);
}

void UserNewCC::AfterNamePopupCB(MWin*, char result, void* context) {
    UserNewCC* cc = (UserNewCC*)context;
    if (!cc) return;
    if (result == 1) {
        cc->m_check_countdown = kNameCheckTicks;
        return;
    }
    EngSafeStrcpy(cc->m_name, cc->m_previous, USER_NEW_NAME_LIMIT);
    if (cc->m_name_button) cc->m_name_button->SetText(cc->m_name);
}

void UserNewCC::TickCB() {
    if (m_name_popup_due) {
        m_name_popup_due = 0;
        NameCB();
        return;
    }
    if (m_check_countdown >= 2) {
        m_check_countdown--;
        return;
    }
    if (m_check_countdown != 1) return;
    m_check_countdown = 0;
    char too_long = 0;
    if (!UserNewIsNameOk(m_name, USER_NEW_NAME_LIMIT, &too_long)) {
        m_mwin->PopupNoticeForTime(nullptr,
                                   too_long ? UserScreensText("UserNew_NameTooLong", "Invalid user name")
                                            : UserScreensText("UserNew_InvalidPlayerName", "Invalid user name"),
                                   kNoticeSeconds, 1);
        // Once blanked, the name cannot pass ContinueCB until the player enters another.
        m_name[0] = 0;
    } else if (UserScreensPlayerExists(m_name)) {
        m_mwin->PopupNoticeForTime(nullptr, UserScreensText("UserNew_ThatPlayerAlreadyExists", "That user already exists"),
                                   kNoticeSeconds, 1);
        m_name[0] = 0;
    }
    if (m_name_button) m_name_button->SetText(m_name);
}

char UserNewCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (button == m_name_button) {
        NameCB();
    } else if (button == m_country) {
        CountrySetOnContinueCB(nullptr, nullptr);
        UserScreensGoto(m_mwin, USER_SCREEN_COUNTRY, nullptr);
    } else if (button == m_continue) {
        ContinueCB(0);
    } else if (button == m_back) {
        BackCB();
    } else {
        return 0;
    }
    return 1;
}

// Takes the same path as the Continue button, but with reset set to 1. The popup is turned off
// before ContinueCB, which may open a message of its own. A result of 1 says that a name was
// given, not that a player was created.
char UserNewCC::ResetAndLoadUser(const char* name) {
    if (!name) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngSafeStrcpy(m_name, name, USER_NEW_NAME_LIMIT);
    if (m_name_button) m_name_button->SetText(m_name);
    if (m_mwin) m_mwin->PopupTurnOff();
    ContinueCB(1);
    return 1;
}

void UserNewCC::BackCB() {
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

// Checks the name again because the button can be pressed with no name or before the countdown in
// TickCB has ended. The splash ends only after a player was created.
void UserNewCC::ContinueCB(char reset) {
    char too_long = 0;
    if (!UserNewIsNameOk(m_name, USER_NEW_NAME_LIMIT, &too_long)) {
        m_mwin->PopupMessage(nullptr, too_long ? UserScreensText("UserNew_NameTooLong", "Invalid Player Name")
                                               : UserScreensText("UserNew_InvalidPlayerName", "Invalid Player Name"));
        return;
    }
    UserClass* user = UserFromGame(m_mwin->GetGame());
    if (user && user->CreateNewUser(m_name, country_code_selected, 0)) {
        user->AfterUserCreatedOrLoaded(1, reset);
        SplashEnd();
    }
}

// StartingCB registers this with the controller as context. A negative m_country_num, its value
// from the constructor, draws no flag.
void UserNewCC::CountryExtraRenderCB(MWinButton*, _Dimension* area, MWinTextureState, int, void* context) {
    UserNewCC* cc = (UserNewCC*)context;
    if (cc && area && eng_main_device && cc->m_country_num >= 0) CountryDrawFlagOnRightSideOfButton(cc->m_country_num, area);
}
