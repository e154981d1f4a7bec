// UserLoadControl.cpp: the load-player screen 'uLOD' and the list of stored players.
#include "UserLoadControl.h"

#include <cstring>
#include <new>

#include "Countries.h"
#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PrefFolder.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserGameLink.h"
#include "UserModule.h"
#include "UserNewControl.h"
#include "UserScreens.h"

namespace {

// Lists the stored players with their flags and lets the user load, delete or reset one. The list
// is rebuilt from the players' folder whenever the screen starts, and each file is test-read
// through a temporary holder for its country code. The panel's selected row is the index into that
// list, and a second array of the same length caches each row's country number. Deleting or
// resetting tells the game first, removes the files and then restarts the screen, so names needed
// afterwards must be copied beforehand.
const char kCollection[] = "UserLoad";
const int kRowsPerPage = 7;
const int kMaxListedName = 24;
// A listed player's country not yet looked up in the country table.
const int kCountryNotLookedUp = -2;

// A temporary holder that only test-reads files.
char TestLoad(const char* name, char* always_load, char* country_code) {
    // A holder of its own does the reading, so the test does not go through the game's holder and
    // its current player.
    UserClass* probe = new (std::nothrow) UserClass(nullptr, nullptr, 0, USER_STORAGE_ENCRYPTED_READ_PLAIN);
    if (!probe) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = probe->LoadUser(name, 1, always_load, country_code);
    delete probe;
    return ok;
}

}  // namespace

// SetupUserNameList takes four off each name's length without checking it, and relies on this
// filter for that. A file called just ".usr" is refused, as it would leave an empty name. The
// comparison is case-sensitive.
char UserLoadFilenameMatchCB(int, const char* name, const char*, void*) {
    size_t n = name ? strlen(name) : 0;
    return n > 4 && strcmp(name + n - 4, USER_FILE_EXTENSION) == 0;
}

// The context is the UserLoadCC here, while the flag callback below gets the UserScreens. A row
// outside the list shows as an empty text.
const char* UserLoadFillPanelCB(int index, MWinButton*, void* context) {
    DebugAssertAlt(context != nullptr, __PRETTY_FUNCTION__, "No context");
    const char* name = context ? ((UserLoadCC*)context)->GetUsersLocalName(index) : nullptr;
    return name ? name : "";
}

void UserSelectPanelExtraRenderCB(MWinButton*, _Dimension* area, MWinTextureState, int value, void* context) {
    UserScreens* screens = (UserScreens*)context;
    if (!screens || !area || !screens->GetUserLoadCC()) return;
    // The row's value is its index in the player list. Rows without a known country answer -1 and
    // get no flag.
    const int num = screens->GetUserLoadCC()->GetUsersCountryNum(value);
    if (num >= 0) CountryDrawFlagOnRightSideOfButton(num, area);
}

UserLoadCC::UserLoadCC(MWinScreens* screens, UserScreens* user_screens)
    : UserScreenCC(screens, kCollection), m_user_screens(user_screens) {
    // Sets the control pointers to null before anything can test them; they are filled once
    // AddControls has run.
    RemoveVars();
}

UserLoadCC::~UserLoadCC() {
    Cleanup();
}

char UserLoadCC::AddControls(int layout) {
    // Each row names the member pointer that receives its control, so RemoveVars has to clear the
    // same members. The layout also picks the delete button's caption, the longer one being for
    // the normal layout.
    const UserScreensControl controls[] = {
        {&m_panel, "Panel", MWIN_BUTTON_PANEL, mwt_default_id, "", nullptr,
         {{200, 145, 240, 230}, {120, 110, 400, 250}, {170, 110, 300, 240}, {170, 130, 300, 250}, {190, 135, 260, 240}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_load, "Load", MWIN_BUTTON_PUSH, mwt_default_id, "Load User", "UserLoad_Load",
         {{455, 145, 100, 35}, {330, 370, 190, 50}, {490, 110, 130, 55}, {485, 130, 130, 45}, {465, 135, 120, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_back, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", "Common_ButtonGoBack",
         {{535, 430, 90, 35}, {20, 425, 150, 45}, {490, 410, 130, 55}, {500, 420, 120, 45}, {525, 425, 100, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_title, "SolTextPic", MWIN_BUTTON_PUSH, mwt_none_id, "", nullptr,
         {{170, 10, 300, 90}, {110, 20, 420, 80}, {110, 10, 420, 80}, {170, 10, 300, 90}, {170, 10, 300, 90}}, 1,
         1.1f, MWIN_ALIGN_CENTRE},
        {&m_progress, "LoadProgress", MWIN_BUTTON_PUSH, "Back1", "Loading: 0%", nullptr,
         {{200, 430, 240, 35}, {120, 300, 400, 55}, {170, 360, 300, 45}, {170, 420, 300, 45}, {190, 425, 260, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_settings, "Settings", MWIN_BUTTON_PUSH, mwt_default_id, "Settings", nullptr,
         {{30, 340, 100, 35}, {0}, {0}, {20, 340, 130, 45}, {25, 335, 115, 40}}, 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
        {&m_delete, "Delete", MWIN_BUTTON_PUSH, mwt_default_id, layout == ENG_LAYOUT_NORMAL ? "Delete User" : "Delete",
         "UserLoad_Delete",
         {{100, 145, 85, 30}, {120, 370, 190, 50}, {20, 110, 130, 55}, {20, 130, 130, 45}, {60, 135, 115, 40}},
         0.9f, 0.95f, MWIN_ALIGN_CENTRE},
    };
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), layout);
}

// Only the pointers to window and controls are dropped. The player list stays and is emptied by
// Cleanup.
void UserLoadCC::RemoveVars() {
    m_window = nullptr;
    m_panel = m_load = m_back = m_title = m_progress = m_settings = m_delete = nullptr;
}

// Empties both the list and the country cache first, so each early return leaves them empty
// together and the screen then shows no players.
void UserLoadCC::SetupUserNameList() {
    m_list.RemoveAllEntries();
    m_country_nums.clear();
    const char* folder = PrefFolderGetSubFolder(USER_FOLDER, 0);
    char path[USER_FILENAME_SIZE];
    EngSafeStrcpy(path, folder, sizeof(path));
    if (!EngFileDirectoryExists(path)) return;
    DirList dir;
    if (!dir.OpenDir(path, UserLoadFilenameMatchCB, nullptr) || !dir.PrepareToGetFilenamesInDir()) return;
    for (const char* file = dir.GetNextFilenameInDir(); file && file[0]; file = dir.GetNextFilenameInDir()) {
        UserLoadEntry entry;
        memset(&entry, 0, sizeof(entry));
        // Cuts the extension: "Anna.usr" has 8 characters, leaving 4. Longer names are cut to 24,
        // and the cleared entry supplies the ending zero in the 25th byte.
        size_t n = strlen(file) - 4;
        if (n > (size_t)kMaxListedName) n = kMaxListedName;
        memcpy(entry.name, file, n);
        // Damaged or foreign profiles are listed too: loading them offers a reset.
        char code[USER_COUNTRY_CODE_SIZE] = {0};
        // When the test-read fails the country code stays empty, which later gives the row no
        // flag.
        if (TestLoad(entry.name, nullptr, code)) EngSafeStrcpy(entry.country_code, code, sizeof(entry.country_code));
        m_list.AddEntry(&entry, sizeof(entry));
    }
    dir.CleanupAfterGettingFilenamesInDir();
    dir.CloseDir();
    // Sized from the finished list so that both have one element per player, each marked -2 for
    // not yet looked up.
    m_country_nums.assign((size_t)m_list.GetNumEntries(), kCountryNotLookedUp);
}

int UserLoadCC::GetNumUsers() {
    return m_list.GetNumEntries();
}

// The result points into the list entry, and rebuilding the list invalidates it. Copy the name
// before calling anything that ends in SetupUserNameList, such as StartingCB.
const char* UserLoadCC::GetUsersLocalName(int index) {
    if (index < 0 || index >= m_list.GetNumEntries()) return nullptr;
    UserLoadEntry* e = (UserLoadEntry*)m_list.GetEntryData(index);
    return e ? e->name : nullptr;
}

const char* UserLoadCC::GetUsersCountryCode(int index) {
    if (index < 0 || index >= m_list.GetNumEntries()) return "";
    UserLoadEntry* e = (UserLoadEntry*)m_list.GetEntryData(index);
    return e ? e->country_code : "";
}

int UserLoadCC::GetUsersCountryNum(int index) {
    if (index < 0 || index >= (int)m_country_nums.size()) return -1;
    // Works on the cached element itself, so the answer is kept. An unknown country is stored as
    // -1, which differs from the -2 marker, and is therefore not looked up again on every frame.
    int& num = m_country_nums[(size_t)index];
    if (num == kCountryNotLookedUp) {
        const char* code = GetUsersCountryCode(index);
        num = code[0] ? CountryGetCountryNumFromCode(code) : -1;
    }
    return num;
}

int UserLoadCC::UpdateListAndGetNumUsers() {
    SetupUserNameList();
    return GetNumUsers();
}

// Rebuilds the list as a side effect, though the test itself goes by the stored last player's name
// and not by the list. Without such a name the answer is 0 and the two outputs are left untouched.
char UserLoadCC::IsLastUserLoadedOk(char* always_load, char* country_code) {
    SetupUserNameList();
    // The start screen asks before this screen was ever built.
    MWin* mwin = GetScreens(1) ? GetScreens(1)->GetMWin() : m_mwin;
    const char* last = UserGetLastPlayerName(mwin ? mwin->GetGame() : nullptr);
    if (!last || !last[0]) return 0;
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, last, sizeof(name));
    return TestLoad(name, always_load, country_code);
}

void UserLoadCC::Cleanup() {
    m_list.RemoveAllEntries();
    m_country_nums.clear();
}

// Runs when the screen opens and again after a delete or reset, so it must be repeatable. The list
// is read before the panel gets its row count, and the selection returns to the first row.
void UserLoadCC::StartingCB(void*) {
    if (m_window && m_back) m_window->SetEscapeButton(m_back);
    SetupUserNameList();
    const int count = GetNumUsers();
    if (m_panel) {
        m_panel->PanelSetStringsCallback(count, kRowsPerPage, UserLoadFillPanelCB, this);
        m_panel->PanelSetPanelItemRenderCB(UserSelectPanelExtraRenderCB, m_user_screens);
        m_panel->PanelSetPos(0, 0, 0);
    }
    // With no players these four are disabled, but Back is not in the set, so the user can still
    // leave.
    for (MWinButton* b : {m_panel, m_load, m_settings, m_delete}) {
        if (b) b->Enable(count > 0);
    }
    if (m_settings) m_settings->Hide();
    UsersControlCreateGraphics();
    UsersControlSetupTitleButton(m_title, 0);
    if (!ModulesGetUserModule()->countries_off) CountryCreateGraphics();
    if (m_progress) m_progress->Hide();
}

// Gives 1 for a button handled here and 0 for others. A click on the panel needs no action,
// because the selected row is read when Load or Delete is pressed.
char UserLoadCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (button == m_panel || button == m_settings) return 1;
    if (button == m_delete) {
        // Asks for confirmation only when a listed player is selected; the deletion itself happens
        // in DeleteAnswerCB.
        if (!m_panel || !GetUsersLocalName(m_panel->PanelGetPos())) return 1;
        m_mwin->PopupYesNo(UserScreensText("UserLoad_Delete", "Delete User?"),
                           UserScreensText("UserLoad_Confirm", "Are you sure you want to delete this user?"),
                           DeleteAnswerCB, this);
        return 1;
    }
    if (button == m_load) {
        LoadSelected();
        return 1;
    }
    if (button == m_back) {
        m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    return 0;
}

void UserLoadCC::LoadSelected() {
    const char* selected = m_panel ? GetUsersLocalName(m_panel->PanelGetPos()) : nullptr;
    if (!selected) return;
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, selected, sizeof(name));
    UserClass* user = UserFromGame(m_mwin->GetGame());
    // On success the created argument is 0, so the continuation neither saves the player nor
    // reports a new one to the game.
    if (user && user->LoadUser(name, 0, nullptr, nullptr)) {
        user->AfterUserCreatedOrLoaded(0, 0);
        SplashEnd();
        return;
    }
    // The captions apply to the next popup only, so this call must stay directly before the
    // question. Reset comes back as result 1 and Delete as 2.
    m_mwin->PopupChangeButtonTextsForNextPopup("Reset", "Delete", "Cancel");
    m_mwin->PopupYesNoCancel("Unable to load player.",
                             "It is possible that this player file is not compatible with the version of the "
                             "program.\n\nDo you want to reset this player (all settings will be reset, but "
                             "statistics etc. may be recoverable), or completely delete this player?",
                             LoadFailedAnswerCB, this);
}

void UserLoadCC::DeleteAnswerCB(MWin*, char result, void* context) {
    if (result == 1 && context) ((UserLoadCC*)context)->DoUserDeleteOrReset(0);
}

// Result 2 deletes, 1 resets, and anything else, such as Cancel, leaves the player as it is.
void UserLoadCC::LoadFailedAnswerCB(MWin* mwin, char result, void* context) {
    UserLoadCC* cc = (UserLoadCC*)context;
    if (!cc) return;
    if (result == 2) {
        cc->DoUserDeleteOrReset(0);
        return;
    }
    if (result != 1) return;
    const char* selected = cc->m_panel ? cc->GetUsersLocalName(cc->m_panel->PanelGetPos()) : nullptr;
    if (!selected || !selected[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    char name[USER_NAME_SIZE];
    // The copy is needed because the reset below rebuilds the list and moves the selection to the
    // first row; after that, selected no longer points to this player's name.
    EngSafeStrcpy(name, selected, sizeof(name));
    cc->DoUserDeleteOrReset(1);
    // The new-player screen is opened first, and its control is then given the name to re-create
    // the player.
    UserScreensGoto(mwin, USER_SCREEN_NEW, nullptr);
    cc->m_user_screens->GetUserNewCC()->ResetAndLoadUser(name);
}

void UserLoadCC::DoUserDeleteOrReset(char reset) {
    const char* selected = m_panel ? GetUsersLocalName(m_panel->PanelGetPos()) : nullptr;
    if (!selected) return;
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, selected, sizeof(name));
    UserLoadDeletePlayer(m_mwin ? m_mwin->GetGame() : nullptr, name, reset);
    // Reads the folder again so that the panel and the buttons match what is left.
    StartingCB(nullptr);
}

void UserLoadDeletePlayer(Game* game, const char* name, char reset) {
    const UserGameLink* link = UserGetGameLink();
    // The hook runs while the player's files still exist. Without a game, a link or the hook, the
    // deletion goes ahead all the same.
    if (game && link && link->user_about_to_be_deleted) {
        link->user_about_to_be_deleted(game, UserInfoFromGame(game), name, reset);
    }
    UserDeleteUser(name, reset);
}
