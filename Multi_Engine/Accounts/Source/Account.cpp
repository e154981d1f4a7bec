// Account.cpp: the account object: its record's defaults, signing in from the network, signing out, the country
// and the picture file.
#include "Account.h"

#include <cstdio>
#include <cstring>

#include "AccountService.h"
#include "Countries.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngIndexedList.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngTexture.h"
#include "PrefFolder.h"
#include "UserClass.h"
#include "UserGameLink.h"

namespace {

// Keeps one player's account record together with what is derived from it: the country name, the
// picture file name and the session credentials. SetupFromNetworkAccount resets the record, fills
// it from the sign-in data and passes the credentials to the session; Disconnect undoes this and
// deletes the picture and account files. The set_up flag marks a filled record, and
// FillExtraUserInfo refuses to work without it.
const int kMaxHashLength = 48;
// The length limits leave out the terminating zero, so the copies pass the limit plus one: 19
// characters need a size of 20.
const int kMaxServiceIdLength = 19;
const int kMaxEmailLength = 99;
const int kMaxPictureExtLength = 4;

}  // namespace

Account::Account(Game* game, const char* program_name)
    : m_game(game),
      m_program_name(nullptr),
      m_texture(nullptr),
      m_next_refresh_time(0),
      m_current_rating(-1),
      m_ratings(nullptr) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(program_name && EngMiscIsStringAlphaNumeric(program_name, 0, 0, 0, 0), __PRETTY_FUNCTION__,
                   "Bad parameters.");
    // A null name becomes an empty string, so the member is built from a valid text even if the
    // assertion lets execution continue. The copy is owned here and freed in the destructor.
    m_program_name = EngMallocStringFromString(program_name ? program_name : "", 0, "Account");
    m_avatar_filename[0] = 0;
    m_texture = new EngTexture();
    m_ratings = new EngIndexedList();
    // The ratings list must exist by now, because the reset also removes all ratings.
    SetDefaultOptions();
    m_next_refresh_time = 0;
}

Account::~Account() {
    delete m_texture;
    delete m_ratings;
    EngFree(m_program_name, 0, "Account");
}

void Account::SetDefaultOptions() {
    memset(&m_record, 0, sizeof(m_record));
    // The version is set after the memset, which would otherwise wipe it.
    m_record.version = ACCOUNT_RECORD_VERSION;
    m_extra_user_info[0] = 0;
    RemoveAllRatings();
}

char Account::SetupFromNetworkAccount(char account_type, const char* user_name, const char* password_hash,
                                      const char* network_id, const char* email, const char* country_code,
                                      char verified) {
    // The required fields are checked before the reset, so a refused call leaves the previous
    // record untouched. The password hash and network id may be null and then stay empty.
    if (!user_name || !user_name[0] || !email || !email[0] || !country_code) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    // The picture belongs to the person, not to this sign-in: it survives the reset, the rating entries do not.
    char picture_ext[ACCOUNT_PICTURE_EXT_SIZE];
    memcpy(picture_ext, m_record.picture_ext, sizeof(picture_ext));
    const EngUInt8 blend_type = m_record.avatar_blend_type;
    SetDefaultOptions();
    m_record.verified = verified ? 1 : 0;
    m_record.account_type = (EngUInt8)account_type;
    EngSafeStrcpy(m_record.user_name, user_name, ACCOUNT_USER_NAME_SIZE);
    if (password_hash) EngSafeStrcpy(m_record.password_hash, password_hash, kMaxHashLength + 1);
    if (network_id) {
        // The prefix keeps ids of the two services apart: id "123" is stored as "F_123" for
        // Facebook and "G_123" for Google.
        if (account_type == ACCOUNT_TYPE_FACEBOOK || account_type == ACCOUNT_TYPE_GOOGLE_PLUS) {
            m_record.network_id[0] = account_type == ACCOUNT_TYPE_FACEBOOK ? 'F' : 'G';
            m_record.network_id[1] = '_';
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected account type %d.", account_type);
        }
        // Without a prefix the field's first byte stays 0, so the id reads as empty.
        EngSafeStrcpy(m_record.network_id + 2, network_id, kMaxServiceIdLength + 1);
    }
    EngSafeStrcpy(m_record.email, email, kMaxEmailLength + 1);
    EngSafeStrcpy(m_record.country_code, country_code, ACCOUNT_COUNTRY_CODE_SIZE);
    memcpy(m_record.picture_ext, picture_ext, sizeof(picture_ext));
    m_record.avatar_blend_type = blend_type;
    // This must come before FillExtraUserInfo, which would otherwise log an error and leave the
    // country name empty.
    m_record.set_up = 1;
    FillExtraUserInfo();
    // The session gets the stored copies, so it sees the same possibly shortened texts as the
    // record.
    Account_SetSessionCredentials(m_record.user_name, m_record.email, m_record.password_hash);
    return 1;
}

void Account::Disconnect() {
    if (m_texture) m_texture->Destroy();
    // The file name is built from the record's user name and extension, so it has to be fetched
    // and used before the record is cleared below.
    const char* picture = GetAvatarFilename();
    if (picture) {
        EngFileDeleteIfExists(PrefFolderGetSubFolderWithFileAppended(USER_FOLDER, picture, 0), 0);
    }
    const UserGameLink* link = UserGetGameLink();
    if (link && link->leave_network_play) link->leave_network_play(m_game);
    memset(&m_record, 0, sizeof(m_record));
    m_next_refresh_time = 0;
    Account_ForgetSession();
    // The player's ".acc" goes; the ratings file and the entries in memory stay.
    UserClass* user = link && link->get_user ? link->get_user(m_game) : nullptr;
    // GetFileName hands over an allocated string, which is released with EngFree after the delete.
    char* acc = user ? user->GetFileName(".acc") : nullptr;
    if (acc) {
        EngFileDeleteIfExists(acc, 0);
        EngFree(acc, 0, "Account");
    }
}

char Account::UpdateCountryCode(const char* code) {
    if (!code || !code[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    EngSafeStrcpy(m_record.country_code, code, ACCOUNT_COUNTRY_CODE_SIZE);
    // The country name is derived from the code, so it is rebuilt after each change of the code.
    FillExtraUserInfo();
    return 1;
}

char Account::FillExtraUserInfo() {
    // Cleared first, so a refused call leaves an empty text instead of the previous country.
    m_extra_user_info[0] = 0;
    if (!m_record.set_up) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "User not setup.");
        return 0;
    }
    EngSafeStrcpy(m_extra_user_info, CountryGetCountryNameFromCode(m_record.country_code), ACCOUNT_EXTRA_INFO_SIZE);
    return 1;
}

// Without a name this logs an error but still returns the empty string inside the record, never
// null.
const char* Account::GetUserName() {
    if (!m_record.user_name[0]) DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
    return m_record.user_name;
}

// User name "ann" with extension "jpg" gives "ann.jpg". The result points to a member buffer that
// the next call overwrites, so copy it to keep it; null means no name, no picture or an unsafe
// name.
const char* Account::GetAvatarFilename() {
    if (!m_record.user_name[0] || !m_record.picture_ext[0]) return nullptr;
    snprintf(m_avatar_filename, sizeof(m_avatar_filename), "%s.%s", m_record.user_name, m_record.picture_ext);
    // The user name comes from the web service: it names a file only when it is safe in a path.
    if (!PrefFolderIsSafeName(m_avatar_filename)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unsafe picture file name.");
        return nullptr;
    }
    return m_avatar_filename;
}

char Account::UpdateAvatarExtension(const char* extension) {
    // Zeroing first means a null extension removes the picture: GetAvatarFilename then returns
    // null.
    memset(m_record.picture_ext, 0, sizeof(m_record.picture_ext));
    if (extension) EngSafeStrcpy(m_record.picture_ext, extension, kMaxPictureExtLength + 1);
    return 1;
}

void Account::DestroyGraphics() {
    // The texture object itself stays allocated for reuse until the destructor deletes it.
    if (m_texture) m_texture->Destroy();
}
