// AccLoginSequence.cpp: the sign-in sequence every kind of account ends in: details and picture from the web
// service, then the local player made or loaded for the account.
#include <cstdio>
#include <cstring>

#include "AccLoginControl.h"
#include "AccountPhoto.h"
#include "AccountRecord.h"
#include "AccountService.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "MWin.h"
#include "PrefFolder.h"
#include "UserClass.h"

namespace {

const float kNoticeSeconds = 2;

// The account's picture into a temporary file of the data folder named after the account; the path (released
// with EngFree) or null when there is no picture.
char* DownloadPicture(char account_type, const char* user_name, const char* picture_ext, const char* network_id,
                      const char* picture_address) {
    const char* ext = picture_ext[0] ? picture_ext : nullptr;
    const AccountOnlineLink* online = AccountGetOnlineLink();
    if (!ext && account_type == ACCOUNT_TYPE_FACEBOOK && network_id && network_id[0]) ext = "jpg";
    if (!ext && account_type == ACCOUNT_TYPE_GOOGLE_PLUS && picture_address && picture_address[0]) ext = "jpg";
    if (!ext || !PrefFolderIsSafeName(user_name)) return nullptr;
    char file[ACC_NAME_SIZE + 8];
    snprintf(file, sizeof(file), "%s.%s", user_name, ext);
    // The folder's answer lives in a shared buffer that the player set-up reuses: the path is copied.
    const char* shared = PrefFolderGetMainFolderWithFileAppended(file);
    if (!shared) return nullptr;
    const size_t size = strlen(shared) + 1;
    char* path = (char*)EngMalloc(size, "AccLogin", 0);
    if (!path) return nullptr;
    memcpy(path, shared, size);
    char ok = 0;
    if (picture_ext[0]) {
        ok = Account_DownloadAvatarToFile(file, path);
        if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Problem downloading avatar.");
    } else if (account_type == ACCOUNT_TYPE_FACEBOOK) {
        ok = online && online->facebook_picture && online->facebook_picture(network_id, 256, 256, path);
    } else {
        ok = online && online->gplus_picture && online->gplus_picture(picture_address, 256, path);
    }
    if (!ok) {
        EngFileDeleteIfExists(path, 0);
        EngFree(path, 0, "AccLogin");
        return nullptr;
    }
    return path;
}

}  // namespace

char AccLoginCC_Login(Game* game, MWin* mwin, const char* connecting_name, char account_type,
                      const char* name_or_email, const char* password, const char* network_id,
                      const char* picture_address, char verified, char) {
    if (!game || !mwin || !name_or_email || !name_or_email[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    char user_name[ACC_NAME_SIZE] = {0};
    char email[ACC_EMAIL_SIZE] = {0};
    char country[ACCOUNT_COUNTRY_CODE_SIZE] = {0};
    char picture_ext[ACCOUNT_PICTURE_EXT_SIZE] = {0};
    if (!Account_GetUserInfoFromServer(name_or_email, user_name, email, country, picture_ext)) {
        AccScreensErrorNotice(mwin, "AccLogin_NoInfo", "Problem getting information from server.", kNoticeSeconds);
        return 0;
    }
    AccScreensProgress(mwin, "AccLogin_Connecting", "Connecting...");
    char* picture = DownloadPicture(account_type, user_name, picture_ext, network_id, picture_address);
    char* hash = password && password[0] ? Account_GetPasswordHashFromPassword(password) : nullptr;
    // What the player keeps is what the service answered, not what was typed.
    const char ok = UserCreateOrUpdateUserFromNetworkAccount(game, user_name, connecting_name, account_type, hash,
                                                             network_id, email, country, picture, verified);
    if (!ok) {
        mwin->PopupSetErrorColoursForNextPopup();
        mwin->PopupErrorMessage(nullptr, AccScreensText("AccLogin_NoPlayer",
                                                        "You signed in ok, but your player could not be setup."));
    }
    if (picture) EngFileDeleteIfExists(picture, 0);
    EngFree(picture, 0, "AccLogin");
    if (hash) {
        memset(hash, 0, strlen(hash));
        EngFree(hash, 0, "AccLogin");
    }
    return ok;
}
