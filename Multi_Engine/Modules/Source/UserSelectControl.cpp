// UserSelectControl.cpp: the select-player screen.
#include "UserSelectControl.h"

#include <cstring>

#include "Countries.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngSystem.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserGameLink.h"
#include "UserLoadControl.h"
#include "UserModule.h"

namespace {

// Shows the stored players as a list and loads the one picked, or loads the last player by itself
// when that player asked for it. StartingCB refills the list owned by the load-player controller,
// restores the last selection and may arm the automatic load, which TickCB then carries through
// its waiting and loading states. Button presses arrive in ButtonsCallback and run static actions
// that first go through Ready, so a press cancels a pending load. Deleting takes two popups in a
// row, with the chosen row kept in the controller between them. Both ways of loading end in
// LoadPlayer, and the splash is ended there on success.
const char kCollection[] = "UserSelect";
const int kRowsPerPage = 8;
// The automatic load waits this long after the screen opens, so that the splash is up first.
const double kAutoLoadDelay = 0.1;

}  // namespace

// A button's action needs its screen and the GUI; every press stops the automatic load.
char UserSelectCC::Ready(MWin* mwin, UserSelectCC* cc, const char* signature) {
    // The null test comes first because Idle works on the controller's own fields. A caller that
    // gets 0 must stop at once.
    if (!cc || !mwin) {
        DebugStandardError(signature, DEBUG_ERR_IERR);
        return 0;
    }
    cc->Idle();
    return 1;
}

// Serves both the screen's panel and the delete popup, so both must pass the controller as context
// and number their rows as the load-player list does. A row without a name gives an empty string,
// so the caller gets a string in every case.
const char* UserSelectFillPanelCB(int index, MWinButton*, void* context) {
    DebugAssertAlt(context != nullptr, __PRETTY_FUNCTION__, "No context");
    UserSelectCC* cc = (UserSelectCC*)context;
    UserLoadCC* list = cc && cc->GetUserScreens() ? cc->GetUserScreens()->GetUserLoadCC() : nullptr;
    const char* name = list ? list->GetUsersDisplayName(index) : nullptr;
    return name ? name : "";
}

// m_delete_binding points at a field of this same object, so a bytewise copy would still aim at
// the old object's row. RemoveVars nulls the control pointers, which the other methods test before
// use.
UserSelectCC::UserSelectCC(MWinScreens* screens, UserScreens* user_screens)
    : UserScreenCC(screens, kCollection), m_user_screens(user_screens), m_auto_load(USER_SELECT_IDLE),
      m_wait_until(0), m_delete_row(0), m_delete_binding(&m_delete_row) {
    m_last_name[0] = 0;
    RemoveVars();
}

// Forgets the controls without freeing them. The pointers must be null whenever the controls don't
// exist, since the null tests throughout the class are what tell the two cases apart.
void UserSelectCC::RemoveVars() {
    m_window = nullptr;
    m_new = m_title = m_sel_text = m_panel = m_delete = m_exit = m_always = m_device = nullptr;
}

char UserSelectCC::AddControls(int layout) {
    const char* delete_text = layout == ENG_LAYOUT_NORMAL ? "Delete Player" : "Delete";
    // The area columns follow the layout numbers, 0 Normal to 4, and {0} gives a width of 0, which
    // leaves the control out. Exit thus exists in Normal alone, while AlwaysLoad and Device exist
    // in the other four layouts, and code using these three has to expect null.
    const UserScreensControl controls[] = {
        {&m_new, "New", MWIN_BUTTON_PUSH, mwt_default_id, "Setup Player", nullptr,
         {{489.34f, 324.74f, 140.66f, 45.54f}, {330, 300, 290, 50}, {470, 250, 160, 50}, {420, 330, 200, 50},
          {470, 300, 160, 50}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_title, "TitlePic", MWIN_BUTTON_STATIC, mwt_none_id, "", nullptr,
         {{120, 5, 400, 90}, {110, 20, 420, 80}, {110, 5, 420, 80}, {120, 10, 400, 90}, {120, 5, 400, 90}}, 1, 1.3f,
         MWIN_ALIGN_CENTRE},
        {&m_sel_text, "SelText", MWIN_BUTTON_PUSH, mwt_none_id, "Select Player", nullptr,
         {{10.29f, 302.06f, 139.25f, 18.08f}, {20, 110, 290, 25}, {10, 95, 300, 25}, {20, 120, 300, 25},
          {20, 110, 300, 25}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_panel, "Panel", MWIN_BUTTON_PANEL, mwt_default_id, "", nullptr,
         {{10.29f, 324.74f, 139.25f, 139.47f}, {20, 140, 290, 280}, {10, 125, 300, 300}, {20, 150, 300, 300},
          {20, 140, 300, 300}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_delete, "Delete", MWIN_BUTTON_PUSH, mwt_default_id, delete_text, nullptr,
         {{489.34f, 375.04f, 140.66f, 25.48f}, {330, 360, 290, 50}, {470, 310, 160, 50}, {420, 390, 200, 45},
          {470, 360, 160, 45}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_exit, "Exit", MWIN_BUTTON_PUSH, mwt_default_id, "Exit", nullptr,
         {{489.34f, 438.73f, 140.66f, 25.48f}, {0}, {0}, {0}, {0}}, 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_always, "AlwaysLoad", MWIN_BUTTON_CHECKBOX, mwt_default_id, "Always load this player:", nullptr,
         {{0}, {330, 150, 290, 40}, {330, 130, 300, 40}, {340, 160, 280, 40}, {340, 150, 280, 40}}, 1, 1.1f,
         MWIN_ALIGN_LEFT},
        {&m_device, "Device", MWIN_BUTTON_PUSH, mwt_default_id, "Device", nullptr,
         {{0}, {330, 420, 290, 45}, {470, 420, 160, 45}, {420, 440, 200, 35}, {470, 420, 160, 40}}, 1, 1.1f,
         MWIN_ALIGN_CENTRE},
    };
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), layout);
}

// Both waiting and loading count as ticked. TickCB moves from one to the other by writing
// m_auto_load directly, as the tick stays the same.
void UserSelectCC::AutoLoadUser(char state) {
    m_auto_load = state;
    if (m_always) m_always->CheckboxSet(state != USER_SELECT_IDLE, 0);
}

// m_wait_until may keep its old value, because TickCB reads it in the waiting state alone.
void UserSelectCC::Idle() {
    AutoLoadUser(USER_SELECT_IDLE);
}

// Also undoes what StartingCB switches off for an automatic load. With a count of 0 the list and
// Delete are disabled and the checkbox is hidden, but Setup Player stays enabled as the way on.
void UserSelectCC::EnableChoices(int count) {
    if (m_panel) m_panel->Enable(count > 0);
    if (m_delete) m_delete->Enable(count > 0);
    if (m_new) m_new->Enable(1);
    if (m_always) m_always->Show(count > 0);
    if (m_sel_text) m_sel_text->SetText("Select Player");
}

void UserSelectCC::StartingCB(void*) {
    Idle();
    UserLoadCC* list = m_user_screens ? m_user_screens->GetUserLoadCC() : nullptr;
    if (!list) return;
    // The names must be read in before the count is taken, or the panel would get the row count of
    // an earlier list.
    list->SetupUserNameList();
    const int count = list->GetNumUsers();
    if (m_panel) {
        m_panel->PanelSetStringsCallback(count, kRowsPerPage, UserSelectFillPanelCB, this);
        m_panel->PanelSetPanelItemRenderCB(UserSelectPanelExtraRenderCB, m_user_screens);
    }
    EnableChoices(count);
    UsersControlCreateGraphics();
    UsersControlSetupTitleButton(m_title, 0);
    if (!ModulesGetUserModule()->countries_off) CountryCreateGraphics();

    char always = 0;
    const char last_ok = list->IsLastUserLoadedOk(&always, nullptr);
    m_last_name[0] = 0;
    if (last_ok) {
        EngSafeStrcpy(m_last_name, UserGetLastPlayerName(m_mwin ? m_mwin->GetGame() : nullptr), sizeof(m_last_name));
        int row = -1;
        // Compares the stored local names, not the display names the panel draws. There is no
        // break, so of several equal names the last row wins, and -1 means the player is not
        // listed and the panel position is left alone.
        for (int i = 0; i < list->GetNumUsers(); i++) {
            const char* name = list->GetUsersLocalName(i);
            if (name && strcmp(name, m_last_name) == 0) row = i;
        }
        if (row >= 0 && m_panel) {
            m_panel->PanelSetPos(row, 0, 0);
            m_panel->PanelCenterToPosIfPossible();
        }
    }
    if (m_device) m_device->Hide();
    // The automatic load needs all three: the last player is fine, asked to be loaded always, and
    // has a name. Otherwise the screen stays as EnableChoices left it.
    if (!last_ok || !always || !m_last_name[0]) return;
    SplashShowNow();
    for (MWinButton* b : {m_new, m_delete, m_panel}) {
        if (b) b->Disable();
    }
    if (m_always) m_always->Hide();
    if (m_sel_text) {
        char text[128];
        // Falls back when the token lookup fails and also when it succeeds with an empty text, so
        // the caption is not left blank.
        if (!EngLanguagesSetStringFromTokenWithArg("Users_LoadingPlayer", m_last_name, text, sizeof(text)) ||
            !text[0]) {
            EngSafeStrcpy(text, "Loading...", sizeof(text));
        }
        m_sel_text->SetText(text);
    }
    // The time is set before the state that makes TickCB read it. If the clock stands at 12.0, the
    // wait ends at the first tick at 12.1 or later.
    m_wait_until = eng_main_current_time + kAutoLoadDelay;
    AutoLoadUser(USER_SELECT_WAITING);
}

// Nothing past LoadUser runs on failure, so the splash is then left as it was and the caller must
// deal with it and tell the person. An empty name is refused before LoadUser is called.
char UserSelectCC::LoadPlayer(const char* name, char always) {
    UserClass* user = UserFromGame(m_mwin ? m_mwin->GetGame() : nullptr);
    if (!user || !name || !name[0] || !user->LoadUser(name, 0, nullptr, nullptr)) return 0;
    user->AfterUserCreatedOrLoaded(0, 0);
    if (always) user->AlwaysLoadThisUser(1);
    SplashEnd();
    return 1;
}

void UserSelectCC::AutoLoadFailed() {
    // Tried once: the person chooses from the list instead of the load being tried again every frame.
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load <%s> automatically.", m_last_name);
    Idle();
    SplashEnd();
    UserLoadCC* list = m_user_screens ? m_user_screens->GetUserLoadCC() : nullptr;
    // StartingCB disabled the list, Delete and Setup Player and replaced the caption, so they are
    // restored here. Without a list the count is 0, which leaves Setup Player usable.
    EnableChoices(list ? list->GetNumUsers() : 0);
    if (m_mwin) m_mwin->PopupMessage("Error", "Unable to load user.");
}

// Waiting and loading take separate ticks: the tick that sees the time reached just changes the
// state, and the next one loads.
void UserSelectCC::TickCB() {
    if (m_auto_load == USER_SELECT_WAITING) {
        if (eng_main_current_time >= m_wait_until) m_auto_load = USER_SELECT_LOADING;
        return;
    }
    if (m_auto_load != USER_SELECT_LOADING) return;
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, m_last_name, sizeof(name));
    if (!LoadPlayer(name, 0)) AutoLoadFailed();
}

// Gives the name that LoadUser and the delete call work with, which may differ from the display
// name in the same row. Null means there is no list or no name for that row.
const char* UserSelectCC::ChosenName(int row) {
    UserLoadCC* list = m_user_screens ? m_user_screens->GetUserLoadCC() : nullptr;
    return list ? list->GetUsersLocalName(row) : nullptr;
}

char UserSelectCC::UserSelectPanelCB(MWin* mwin, MWinButtonCallbackInfo*, UserSelectCC* cc) {
    if (!Ready(mwin, cc, __PRETTY_FUNCTION__)) return 0;
    const char always = cc->m_always ? cc->m_always->CheckboxGet() : 0;
    const char* chosen = cc->m_panel ? cc->ChosenName(cc->m_panel->PanelGetPos()) : nullptr;
    if (!chosen) return 1;
    char name[USER_NAME_SIZE];
    // The local copy keeps the name independent of the list while the load runs.
    EngSafeStrcpy(name, chosen, sizeof(name));
    mwin->PopupNoticeShowItAndRemoveIt(nullptr, "Loading...");
    if (!cc->LoadPlayer(name, always)) mwin->PopupMessage("Error", "Unable to load user.");
    return 1;
}

char UserSelectCC::UserSelectDeleteCB(MWin* mwin, MWinButtonCallbackInfo*, UserSelectCC* cc) {
    if (!Ready(mwin, cc, __PRETTY_FUNCTION__)) return 0;
    cc->m_delete_row = 0;
    // The popup receives the address of this pointer and the later callbacks read m_delete_row, so
    // both have to be members: locals would be gone once this function returns.
    cc->m_delete_binding = &cc->m_delete_row;
    UserLoadCC* list = cc->m_user_screens ? cc->m_user_screens->GetUserLoadCC() : nullptr;
    const int count = list ? list->GetNumUsers() : 0;
    if (count <= 0) return 1;
    mwin->PopupPanel(UserScreensText("Users_DeleteSelect", "Select User to Delete"), nullptr, count, -1, 400, 300,
                     UserSelectFillPanelCB, 0, &cc->m_delete_binding, UserSelectAfterDeletePanelCB, nullptr, cc);
    return 1;
}

char UserSelectCC::UserSelectNewCB(MWin* mwin, MWinButtonCallbackInfo*, UserSelectCC* cc) {
    if (!Ready(mwin, cc, __PRETTY_FUNCTION__)) return 0;
    UserScreensGoto(mwin, ENG_FOURCC('a', 'N', 'S', 'L'), nullptr);
    return 1;
}

char UserSelectCC::UserSelectExitCB(MWin* mwin, MWinButtonCallbackInfo*, UserSelectCC* cc) {
    if (!Ready(mwin, cc, __PRETTY_FUNCTION__)) return 0;
    SplashEnd();
    EngMiscCloseProgram();
    return 1;
}

void UserSelectCC::UserSelectAfterDeletePanelCB(MWin* mwin, int, void* context) {
    UserSelectCC* cc = (UserSelectCC*)context;
    if (!cc || !mwin) return;
    cc->Idle();
    mwin->PopupTurnOff();
    // The row comes from m_delete_row, as the entry argument is ignored. A row without a name ends
    // the deletion before any question is asked.
    if (!cc->ChosenName(cc->m_delete_row)) return;
    mwin->PopupYesNo(UserScreensText("UserLoad_Delete", "Delete User"),
                     UserScreensText("UserLoad_Confirm", "Are you sure you want to delete this user?"),
                     UserSelectAfterDeletePopupCB, cc);
}

void UserSelectCC::UserSelectAfterDeletePopupCB(MWin* mwin, char answer, void* context) {
    UserSelectCC* cc = (UserSelectCC*)context;
    if (!cc) return;
    cc->Idle();
    // Any answer but 1 leaves the player alone.
    if (answer != 1) return;
    const char* chosen = cc->ChosenName(cc->m_delete_row);
    if (!chosen) return;
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, chosen, sizeof(name));
    UserLoadDeletePlayer(mwin ? mwin->GetGame() : nullptr, name, 0);
    // Runs the opening steps again, so that the row count, the selection and the enabled controls
    // match the list after the deletion.
    cc->StartingCB(nullptr);
}

char UserSelectCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    // Controls that the layout leaves out are null here, so a null button would otherwise match
    // one of them, such as m_exit on a phone, and close the program.
    if (!button) return 0;
    if (button == m_panel) return UserSelectPanelCB(m_mwin, info, this);
    if (button == m_delete) return UserSelectDeleteCB(m_mwin, info, this);
    if (button == m_new) return UserSelectNewCB(m_mwin, info, this);
    if (button == m_exit) return UserSelectExitCB(m_mwin, info, this);
    return 0;
}
