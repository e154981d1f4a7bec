// UserClass.cpp: the player holder: loading and checking a player's record, creating a player, saving it whole in
// one step, and the accessors of the loaded record.
#include "UserClass.h"

#include <cstring>

#include "Account.h"
#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "PrefFolder.h"
#include "UserGameLink.h"

namespace {

// Keeps one player's record in m_info and carries it between memory and its file. LoadUser has
// ReadRecord fetch the record into a temporary copy, checks and repairs it there, and only then
// takes it over, makes an account and saves. CreateNewUser fills the record in memory alone, so a
// Save must follow for a file to exist. Save follows a connected account's name before it picks
// the path and writes through WriteRecord. The game is reached through the optional callbacks of
// UserGetGameLink. This switch, shared by all holders, turns certain refusals of a file into a
// fresh record.
char g_create_new_if_cannot_load = 0;

// The game name handed to every account: letters and digits only.
char* CopyGameName(const char* game_name) {
    if (!game_name) return nullptr;
    DebugAssertAlt(EngMiscIsStringAlphaNumeric(game_name, 0, 0, 0, 0), "UserClass::UserClass", "Bad game name");
    // The holder owns this copy and frees it in its destructor.
    return EngMallocStringFromString(game_name, 0, "UserClass");
}

// The logged form of a refused file: a note while only testing, an error when the player is being loaded.
void LogRefusal(const char* signature, char test, const char* text) {
    if (test) {
        DebugNoteAlt(0, signature, "%s", text);
    } else {
        DebugErrorAlt(signature, "%s", text);
    }
}

}  // namespace

void UserCreateNewIfCannotLoad(char create_new) {
    g_create_new_if_cannot_load = create_new;
}

UserClass::UserClass(Game* game, const char* game_name, char remember_last, char storage_mode)
    : m_game(game),
      m_game_name(CopyGameName(game_name)),
      m_info((UserInfo*)EngMalloc(sizeof(UserInfo), "UserClass", 1)),
      m_loaded(0),
      m_remember_last(remember_last),
      m_storage_mode(storage_mode),
      m_account(nullptr) {
    DebugAssertAlt(m_info != nullptr, __PRETTY_FUNCTION__, "No memory for user");
}

UserClass::~UserClass() {
    Unload();
    EngFree(m_info, 0, "UserClass");
    EngFree(m_game_name, 0, "UserClass");
}

// The account goes first, so that the game's account_going callback still finds the record filled.
// The buffer itself stays allocated until the destructor: a pointer from GetInfo remains valid but
// then shows an empty record.
void UserClass::Unload() {
    DeleteAccount();
    if (m_info) memset(m_info, 0, sizeof(*m_info));
    m_loaded = 0;
}

// The old account is removed through DeleteAccount rather than overwritten, so that the game is
// told of it and its memory is freed.
void UserClass::NewAccount() {
    DeleteAccount();
    m_account = new Account(m_game, m_game_name);
}

void UserClass::DeleteAccount() {
    const UserGameLink* link = UserGetGameLink();
    // Told before the delete, while the account still exists, so that the game can let go of it.
    // Without an account there is no call.
    if (m_account && link && link->account_going) link->account_going(m_game);
    delete m_account;
    m_account = nullptr;
}

char UserClass::DoesUserFileExist(const char* name) {
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No name");
        return 0;
    }
    char path[USER_FILENAME_SIZE];
    return UserGetUserFileName(name, path, USER_FILE_EXTENSION) && EngFileExists(path);
}

// Returns 1 with info filled, or 0 with the byte buffer already freed. The version is left for
// LoadUser to check, except for plain files read in an encrypted mode. created_again is only ever
// set to 1 here, so the caller has to start it at 0.
char UserClass::ReadRecord(const char* name, const char* path, char test, UserInfo* info, char* created_again) {
    char text[256];
    EngUInt8* bytes = (EngUInt8*)EngMalloc(USER_INFO_SIZE, "UserClass", 1);
    if (!bytes) return 0;
    char taken = 0;
    const char create_new = g_create_new_if_cannot_load;
    if (m_storage_mode != USER_STORAGE_PLAIN) {
        const EngUInt32 size = EngFileGetFileSize(path, 0);
        // The length chooses the form: USER_INFO_SIZE + 16 bytes is tried as encrypted, exactly
        // USER_INFO_SIZE as plain and only in the mode that accepts it. Any other length is not
        // read.
        if (size == USER_FILE_ENCRYPTED_SIZE) {
            taken = EngEncryptionReadFromFileAndDecrypt(path, bytes, USER_INFO_SIZE);
        } else if (m_storage_mode == USER_STORAGE_ENCRYPTED_READ_PLAIN && size == USER_INFO_SIZE) {
            // A plain file is taken only with the exact version: a short or damaged encrypted one is no plain one.
            taken = EngFileOpenReadAndClose(path, 0, bytes, USER_INFO_SIZE);
            // Decoded early only to get at the version; the common path below decodes the same
            // bytes again.
            if (taken) UserInfoReadBytes(bytes, info);
            taken = taken && info->version == USER_INFO_VERSION;
        }
        // Reached with a wrong length, a failed read or decryption, and a plain file of another
        // version alike. The switch rescues all of them.
        if (!taken && create_new) {
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "Could not load user (size). Creating new");
            *created_again = 1;
        } else if (!taken) {
            snprintf(text, sizeof(text), "Could not load user file (%s)", name);
            LogRefusal(__PRETTY_FUNCTION__, test, text);
            EngFree(bytes, 0, "UserClass");
            return 0;
        }
    } else {
        EngFile file;
        // In plain mode a file that cannot be opened or read fails even with the switch on; only a
        // wrong length can lead to a new record.
        if (!file.OpenForReading(path, 0, 0)) {
            EngFree(bytes, 0, "UserClass");
            return 0;
        }
        if (file.GetSize() == USER_INFO_SIZE) {
            taken = file.Read(bytes, USER_INFO_SIZE, 1);
            if (!taken) {
                EngFree(bytes, 0, "UserClass");
                return 0;
            }
        } else if (create_new) {
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "Could not load user (size). Creating new.");
            *created_again = 1;
        } else {
            snprintf(text, sizeof(text), "Invalid user size (%s)", name);
            LogRefusal(__PRETTY_FUNCTION__, test, text);
            EngFree(bytes, 0, "UserClass");
            return 0;
        }
    }
    UserInfoReadBytes(bytes, info);
    EngFree(bytes, 0, "UserClass");
    return 1;
}

// All work happens on a temporary record, so a refused file leaves the player held so far
// untouched. After ReadRecord each step depends on ok, which lets every later failure run down to
// the one place that frees the copy.
char UserClass::LoadUser(const char* name, char test, char* always_load, char* country_code) {
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No name");
        return 0;
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(name, path, USER_FILE_EXTENSION)) return 0;
    if (!EngFileExists(path)) {
        if (!test) DebugErrorAlt(__PRETTY_FUNCTION__, "User file does not exist <%s>", path);
        return 0;
    }
    UserInfo* info = (UserInfo*)EngMalloc(sizeof(UserInfo), "UserClass", 1);
    if (!info) return 0;
    char created_again = 0;
    char ok = ReadRecord(name, path, test, info, &created_again);
    char text[256];
    // With the switch on, a wrong version does not refuse the file but marks the record to be made
    // anew below.
    if (ok && info->version != USER_INFO_VERSION) {
        // A foreign file, or one deciphered under another key, never holds exactly 2.0 here.
        if (g_create_new_if_cannot_load) {
            if (!created_again) {
                DebugNoteAlt(0, __PRETTY_FUNCTION__, "Could not load user (version %f not %f) (%s). Creating new.",
                             info->version, USER_INFO_VERSION, name);
            }
            created_again = 1;
        } else {
            snprintf(text, sizeof(text), "Invalid version in user file (%f not %f) (%s)", info->version,
                     USER_INFO_VERSION, name);
            LogRefusal(__PRETTY_FUNCTION__, test, text);
            ok = 0;
        }
    }
    if (ok) {
        // Done before the texts are used as strings, since bytes from a file need not contain a
        // terminating zero.
        UserInfoTerminateTexts(info);
        UserInfoConvertOldName(info, name);
    }
    if (ok && created_again) {
        char code[USER_COUNTRY_CODE_SIZE];
        // The country code is the only value carried over from the old record, so it is set aside
        // before the memset. The name comes from the caller, the user id is new and the options
        // come from the game's callback.
        EngSafeStrcpy(code, info->country_code, sizeof(code));
        memset(info, 0, sizeof(*info));
        info->version = USER_INFO_VERSION;
        info->user_id = UserInfoNewUserId();
        EngSafeStrcpy(info->name, name, USER_MAX_NAME_LENGTH + 1);
        EngSafeStrcpy(info->country_code, code, sizeof(info->country_code));
        const UserGameLink* link = UserGetGameLink();
        if (link && link->set_default_options) link->set_default_options(m_game, info);
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Created new options for user %s.", name);
    }
    if (ok) UserInfoConvertOldCountry(info);
    // The record's name names every file of the player: a record whose name is no safe file name is damaged.
    if (ok && (!info->name[0] || !PrefFolderIsSafeName(info->name))) {
        snprintf(text, sizeof(text), "Bad name in user file (%s)", name);
        LogRefusal(__PRETTY_FUNCTION__, test, text);
        ok = 0;
    }
    // The outputs are written only for an accepted record, in test mode and in a real load alike.
    // country_code needs room for USER_COUNTRY_CODE_SIZE bytes.
    if (ok && always_load) *always_load = (char)info->options.always_load;
    if (ok && country_code) memcpy(country_code, info->country_code, USER_COUNTRY_CODE_SIZE);
    // A test ends here, before the holder, the account or the file is touched.
    if (!ok || test) {
        EngFree(info, 0, "UserClass");
        return ok;
    }
    memcpy(m_info, info, sizeof(*m_info));
    EngFree(info, 0, "UserClass");
    // Set before the Save below, which does nothing while m_loaded is 0.
    m_loaded = 1;
    NewAccount();
    m_account->LoadFromUserFileIfExists(m_info->name);
    // Saved at once without the version stamp, so that the text read from the file stays for the game to see.
    Save(0);
    const UserGameLink* link = UserGetGameLink();
    // Has to follow the Save: with m_remember_last on, Save names this player as the last one, and
    // the empty name then replaces it. In the other order the name would remain.
    if (link && link->set_last_player) link->set_last_player(m_game, "");
    return 1;
}

// Resets the options and the version text; the name, user id and country code are not cleared
// here. It also drops the account, so GetAccount(0) asserts until a new one is made.
char UserClass::SetDefaultOptions() {
    memset(&m_info->options, 0, sizeof(m_info->options));
    UserInfoStampVersionText(m_info);
    const UserGameLink* link = UserGetGameLink();
    if (link && link->set_default_options) link->set_default_options(m_game, m_info);
    // Checked after the stamp and the game's callback, as both can affect the version text. A
    // version of 0 or less is only reported.
    if (UserInfoGetGameVersion(m_info) <= 0) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    DeleteAccount();
    return 1;
}

char UserClass::CreateNewUser(const char* name, const char* country_code, char) {
    // A bad name or code is refused; the program goes on (the player screens show the refusal).
    if (!name || !name[0] || strlen(name) > USER_MAX_FILE_NAME_LENGTH || !PrefFolderIsSafeName(name) ||
        !country_code || strlen(country_code) > USER_COUNTRY_CODE_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid name or country");
        return 0;
    }
    // The order matters: the wipe comes first because SetDefaultOptions fills parts of the record,
    // and NewAccount comes later because SetDefaultOptions deletes the account.
    memset(m_info, 0, sizeof(*m_info));
    SetDefaultOptions();
    m_info->version = USER_INFO_VERSION;
    m_info->user_id = UserInfoNewUserId();
    EngSafeStrcpy(m_info->name, name, USER_MAX_NAME_LENGTH + 1);
    EngSafeStrcpy(m_info->country_code, country_code, USER_COUNTRY_CODE_SIZE);
    NewAccount();
    // Lets Save accept the record; nothing has been written to disk yet.
    m_loaded = 1;
    return 1;
}

// Both encrypted modes write the encrypted form. In mode 2 a plain file of USER_INFO_SIZE bytes is
// therefore converted as soon as it is loaded, because LoadUser saves at once: afterwards it has
// USER_INFO_SIZE + 16 bytes.
char UserClass::WriteRecord(const char* path) {
    EngUInt8* bytes = (EngUInt8*)EngMalloc(USER_INFO_SIZE, "UserClass", 0);
    if (!bytes) return 0;
    UserInfoWriteBytes(m_info, bytes);
    // Either form replaces the file in one step: a save that fails or is cut short leaves the previous record.
    char ok;
    if (m_storage_mode == USER_STORAGE_PLAIN) {
        ok = EngFileWriteAtomically(path, bytes, USER_INFO_SIZE);
        if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to user file");
    } else {
        ok = EngEncryptionEncryptAndWriteToFile(path, bytes, USER_INFO_SIZE);
        if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Error writing to user file");
    }
    EngFree(bytes, 0, "UserClass");
    return ok;
}

// A rename has to come before the path is built, so that the record goes to the file under the new
// name.
char UserClass::Save(char stamp_version) {
    if (!m_loaded || !m_info) return 0;
    if (m_account && m_account->IsConnected() && m_account->GetRecord()->user_name[0]) {
        const AccountRecord* record = m_account->GetRecord();
        // The account's name comes from the web service: it becomes the player's only when it is a safe name.
        if (strcmp(record->user_name, m_info->name) != 0) {
            if (strlen(record->user_name) > USER_MAX_NAME_LENGTH || !PrefFolderIsSafeName(record->user_name)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Unsafe account name: player not renamed.");
            } else if (UserRenameUser(m_info->name, record->user_name)) {
                EngSafeStrcpy(m_info->name, record->user_name, sizeof(m_info->name));
                EngSafeStrcpy(m_info->country_code, record->country_code, sizeof(m_info->country_code));
            }
        }
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(m_info->name, path, USER_FILE_EXTENSION) || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set filename");
        return 0;
    }
    const UserGameLink* link = UserGetGameLink();
    // Set before the write, so the last player is named even when writing then fails.
    if (m_remember_last && link && link->set_last_player) link->set_last_player(m_game, m_info->name);
    if (stamp_version) UserInfoStampVersionText(m_info);
    if (!WriteRecord(path)) return 0;
    // The account's file follows only after the record was written. It needs a user name in the
    // account but no connection.
    if (m_account && m_account->GetRecord()->user_name[0]) m_account->SaveToUserFile(m_info->name);
    return 1;
}

char* UserClass::GetFileName(const char* extension) {
    if (!m_info || !m_info->name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return nullptr;
    }
    char path[USER_FILENAME_SIZE];
    if (!UserGetUserFileName(m_info->name, path, extension) || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return nullptr;
    }
    return EngMallocStringFromString(path, 0, "UserClass");
}

float UserClass::GetGameVersion(const UserInfo* info) {
    // Null stands for the holder's own record, loaded or not.
    if (!info) info = m_info;
    if (!info) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0.0f;
    }
    return UserInfoGetGameVersion(info);
}

char UserClass::AlwaysLoadThisUser(char) {
    if (!m_loaded || !m_info || !m_info->name[0] || m_info->user_id == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "User not loaded.");
        return 0;
    }
    // Changes only the record in memory; the next Save carries it to the file.
    m_info->options.always_load = 1;
    return 1;
}

char UserClass::UpdateCountryCode(const char* code) {
    if (!m_info || !m_info->name[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (!code || !code[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // The record changes in memory only, and a Save must follow to keep it. A record with a name
    // is enough; m_loaded is not asked.
    EngSafeStrcpy(m_info->country_code, code, USER_COUNTRY_CODE_SIZE);
    if (m_account) m_account->UpdateCountryCode(code);
    return 1;
}

char UserClass::GameSuspended(char suspending) {
    // Only suspending does anything, and it saves the account's file, not the player's record.
    // Resuming just returns 1.
    if (suspending && m_loaded && m_account && m_account->GetRecord()->user_name[0]) {
        m_account->SaveToUserFile(m_info->name);
    }
    return 1;
}

char UserClass::CreateGraphics() {
    if (!m_loaded) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // A player without a connected, named account needs no graphics, which counts as success.
    if (m_account && m_account->GetRecord()->user_name[0] && m_account->IsConnected()) {
        return m_account->CreateGraphics((char)m_account->GetRecord()->avatar_blend_type);
    }
    return 1;
}

void UserClass::DestroyGraphics() {
    if (m_account) m_account->DestroyGraphics();
}

char UserClass::Delete(const char* name, char reset) {
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No name");
        return 0;
    }
    const UserGameLink* link = UserGetGameLink();
    // The game is told while the files still exist. The name may be another player's than the one
    // in m_info, and the holder's record and loaded flag stay as they are either way.
    if (link && link->user_about_to_be_deleted) link->user_about_to_be_deleted(m_game, m_info, name, reset);
    return UserDeleteUser(name, reset);
}

UserInfo* UserClass::GetInfo() {
    DebugAssertAlt(m_info != nullptr, __PRETTY_FUNCTION__, "No user info");
    return m_info;
}

UserOptions* UserClass::GetOptions() {
    return UserInfoGetOptions(GetInfo());
}

Account* UserClass::GetAccount(char null_allowed) {
    if (!null_allowed) DebugAssertAlt(m_account != nullptr, __PRETTY_FUNCTION__, "No account");
    return m_account;
}

UserClass* UserFromGame(Game* game) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game.");
    const UserGameLink* link = UserGetGameLink();
    // The game owns the link from itself to its holder, so without a registered get_user callback
    // no player can be found.
    UserClass* user = game && link && link->get_user ? link->get_user(game) : nullptr;
    DebugAssertAlt(user != nullptr, __PRETTY_FUNCTION__, "No user.");
    return user;
}

UserInfo* UserInfoFromGame(Game* game) {
    UserClass* user = UserFromGame(game);
    return user ? user->GetInfo() : nullptr;
}

UserOptions* UserOptionsFromGame(Game* game) {
    UserClass* user = UserFromGame(game);
    return user ? user->GetOptions() : nullptr;
}

const char* UserGetLastPlayerName(Game* game) {
    const UserGameLink* link = UserGetGameLink();
    const char* name = game && link && link->get_last_player ? link->get_last_player(game) : nullptr;
    return name ? name : "";
}
