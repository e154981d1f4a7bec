// UserNetworkAccount.cpp: making the current player from a signed-in network account, the player's photo and
// country, and handing the player over to the account screens.
#include <cstring>

#include "Account.h"
#include "AccountPhoto.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserGameLink.h"

namespace {

// Makes a signed-in network account the game's current player, reusing a stored player where one
// can be loaded and creating one otherwise. It unloads whoever is loaded, tries the account's name
// or the previous name, then updates photo and account data and ends in the same continuation that
// local creation and loading use. That continuation saves a new or updated player before the
// game's hooks run. The way to the account screen goes in the opposite direction: save, unload,
// then hand over the name.
const double kNoticeSeconds = 3.0;

// A player that passes the test load is loaded in full.
char TestAndLoad(UserClass* user, const char* name) {
    // The full load is tried only after the test load passes. Callers here ignore the result and
    // ask IsLoaded instead.
    return user->LoadUser(name, 1, nullptr, nullptr) && user->LoadUser(name, 0, nullptr, nullptr);
}

}  // namespace

// The one flag is passed on twice, to the game's continuation and as the wish to keep the
// statistics.
char UserClass::AfterUserCreatedOrLoaded(char created, char flag) {
    return ContinueAfterLoad(created, flag, flag);
}

// With created set, the save comes before new_user_just_saved, which expects a stored player.
// Missing hooks are skipped, and the result is 1 in every case.
char UserClass::ContinueAfterLoad(char created, char flag, char keep_statistics) {
    const UserGameLink* link = UserGetGameLink();
    if (created) {
        Save(1);
        if (link && link->new_user_just_saved) link->new_user_just_saved(m_game, m_info, keep_statistics);
    }
    if (link && link->after_user_loaded) link->after_user_loaded(m_game, created, flag);
    if (link && link->player_list_cleanup) link->player_list_cleanup(m_game);
    SplashEnd();
    return 1;
}

// Gives 0 only when there is no named player or no file path. A null or empty picture removes the
// stored photo, and a picture that can't be converted or written is logged but still gives 1.
char UserClass::UpdatePhotoFromFile(const char* picture_file) {
    if (!m_info || !m_info->name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(m_info->name, path, ".png") || !path[0]) return 0;
    if (!picture_file || !picture_file[0]) {
        EngFileDeleteIfExists(path, 0);
        if (m_account) m_account->UpdateAvatarExtension(nullptr);
        return 1;
    }
    EngUInt32 size = 0;
    void* png = Account_GetPngDataFromPhoto(picture_file, &size);
    // The photo is replaced whole: a failed write keeps the previous one.
    if (!png || !EngFileWriteAtomically(path, png, size)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get png data.");
        if (m_account) m_account->UpdateAvatarExtension(nullptr);
    } else if (m_account) {
        m_account->UpdateAvatarExtension("png");
    }
    EngFree(png, 0, "UserClass");
    return 1;
}

char UserClass::ConnectToOnlineAccount() {
    if (!m_loaded || !m_info || !m_info->name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    Save(0);
    char name[USER_NAME_SIZE];
    // The name is copied because the record it comes from is given up by Unload, while the account
    // screen still needs it.
    EngSafeStrcpy(name, m_info->name, sizeof(name));
    const UserGameLink* link = UserGetGameLink();
    if (link && link->user_is_being_unloaded) link->user_is_being_unloaded(m_game);
    Unload();
    return UserConnectToOnlineAccount(m_game, name);
}

char UserConnectToOnlineAccount(Game* game, const char* name) {
    if (!game || !name || !name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const UserGameLink* link = UserGetGameLink();
    // The screen receives the caller's own pointer. Coming from ConnectToOnlineAccount it is a
    // local buffer, valid only until this call returns.
    if (!link || !link->goto_screen || !link->goto_screen(game, USER_ACCOUNT_SCREEN_ID, (void*)name)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    return 1;
}

char UserCreateOrUpdateUserFromNetworkAccount(Game* game, const char* name, const char* previous_name,
                                              char account_type, const char* password_hash, const char* network_id,
                                              const char* email, const char* country_code, const char* picture_file,
                                              char verified) {
    if (!game || !name || !name[0] || !email || !email[0] || !country_code) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const UserGameLink* link = UserGetGameLink();
    UserClass* user = link && link->get_user ? link->get_user(game) : nullptr;
    if (!user) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (previous_name && !previous_name[0]) previous_name = nullptr;
    // Starting with nobody loaded lets the IsLoaded checks below tell whether one of the load
    // attempts here succeeded.
    if (user->IsLoaded()) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Already setup.");
        user->Unload();
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(name, path, USER_FILE_EXTENSION) || !path[0]) return 0;
    if (previous_name) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Creating or updating player [%s], with new player [%s]", previous_name,
                     name);
    } else {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Creating or updating player [%s]", name);
    }
    const char name_exists = EngFileExists(path);
    // A rename must not take over another stored player. With previous name "Anna", account name
    // "Bea" and a file for Bea present, the call stops here with a notice; the player loaded
    // before has already been unloaded.
    if (name_exists && previous_name && strcmp(previous_name, name) != 0) {
        if (link->show_notice) link->show_notice(game, name, "This player already exists.", kNoticeSeconds);
        return 0;
    }
    // Past the check above, an existing file together with a previous name means both names are
    // equal. If only the previous player can exist, that one is loaded and renamed by the later
    // save.
    if (name_exists && previous_name) {
        TestAndLoad(user, name);
    } else if (!name_exists && previous_name) {
        TestAndLoad(user, previous_name);
    }
    // Covers a call without a previous name and is also the second try when the load above failed.
    if (!user->IsLoaded()) TestAndLoad(user, name);
    char created = 0;
    // Nothing could be loaded, so leftover files under either name are deleted before a fresh
    // player is created. If creation fails, those files are already gone.
    if (!user->IsLoaded()) {
        if (EngFileExists(path)) UserDeleteUser(name, 0);
        if (previous_name) UserDeleteUser(previous_name, 0);
        if (!user->CreateNewUser(name, country_code, 0)) return 0;
        created = 1;
    }
    user->UpdatePhotoFromFile(picture_file);
    // A missing account object is only logged; the player is still saved and the game continues
    // with it.
    Account* account = user->GetAccount(1);
    if (account) {
        account->SetupFromNetworkAccount(account_type, name, password_hash, network_id, email, country_code,
                                         verified);
    } else {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    }
    // Saved as after a creation (which also renames a previous player's files to the account's name); a player
    // that was loaded rather than created keeps its statistics.
    return user->ContinueAfterLoad(1, 0, created ? 0 : 1);
}
