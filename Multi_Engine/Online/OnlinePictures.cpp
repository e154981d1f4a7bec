// OnlinePictures.cpp: the profile pictures of Facebook and Google+ accounts saved as JPEG files.
#include "OnlinePictures.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "AccountPhoto.h"
#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"

namespace {

// Fetches a profile picture over the network and keeps the file only if its first bytes are those
// of a JPEG or PNG. Both public downloads check their arguments and the target with PathAccepted,
// then end in DownloadPicture, which removes a failed or unsuitable result. Facebook needs a
// request before that, to learn the picture's address, while the Google address comes from the
// caller. OnlineInstallPictureLink must run before the account module can reach either of them
// through the two adapters.
bool HasJpgName(const char* path) {
    for (const char* p = path; *p; p++) {
        if (strncasecmp(p, ".jpg", 4) == 0) return true;
    }
    return false;
}

// The target checks both downloads share; 1 when the path may be written.
char PathAccepted(const char* signature, const char* path) {
    // Refusing an existing file also matters for the clean-up in DownloadPicture: what it deletes
    // on failure is then not a picture saved earlier.
    if (EngFileExists(path)) {
        DebugStandardError(signature, DEBUG_ERR_ALEX);
        return 0;
    }
    if (!HasJpgName(path)) {
        DebugErrorAlt(signature, "Filename is not a jpg file.");
        return 0;
    }
    return 1;
}

// Downloads address into path, bounded, and keeps it only when it is a picture.
char DownloadPicture(const char* signature, const char* client, const char* address, const char* args,
                     const char* path) {
    CurlInterface curl(client, 0);
    if (!curl.DownloadFromUrlToFile(address, args, ONLINE_PICTURE_MAX_BYTES, path, ONLINE_REQUEST_TIMEOUT,
                                    nullptr)) {
        // A broken transfer may leave part of a file, and that would make PathAccepted refuse the
        // next try.
        EngFileDeleteIfExists(path, 0);
        return 0;
    }
    if (!OnlineIsPictureFile(path)) {
        DebugErrorAlt(signature, "The download is not a picture.");
        EngFileDeleteIfExists(path, 0);
        return 0;
    }
    return 1;
}

// Adapts the account module's int sizes to the 16-bit ones of the download; larger values do not
// survive the cast.
char FacebookPictureForAccount(const char* facebook_id, int width, int height, const char* file) {
    return FacebookDownloadUsersPictureToFile(facebook_id, (EngInt16)width, (EngInt16)height, file);
}

char GooglePictureForAccount(const char* picture_address, int size, const char* file) {
    return GPlus_DownloadUsersPictureToFile(picture_address, file, (EngInt16)size);
}

// Handed over by address, so it has static lifetime and does not go away after the install call.
const AccountOnlineLink picture_link = {FacebookPictureForAccount, GooglePictureForAccount};

}  // namespace

void OnlineInstallPictureLink() {
    AccountSetOnlineLink(&picture_link);
}

char OnlineIsPictureFile(const char* path) {
    unsigned char head[8] = {0};
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) return 0;
    const size_t got = fread(head, 1, sizeof(head), file);
    fclose(file);
    const unsigned char jpeg[3] = {0xFF, 0xD8, 0xFF};
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Only the bytes actually read count: three are enough for a JPEG, but a PNG needs its full
    // eight-byte signature.
    return (got >= 3 && memcmp(head, jpeg, 3) == 0) || (got == 8 && memcmp(head, png, 8) == 0);
}

char FacebookDownloadUsersPictureToFile(const char* id, EngInt16 width, EngInt16 height, const char* path) {
    if (!id || strlen(id) < 3 || !path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!PathAccepted(__PRETTY_FUNCTION__, path)) return 0;
    // The prefix goes after the length check, so "F_1" is accepted and asks for the id "1".
    if (strncmp(id, "F_", 2) == 0) id += 2;
    char* coded = EngMiscUrlEncodeString(id);
    if (!coded) return 0;
    char address[512];
    const int n = snprintf(address, sizeof(address), "%s/%s/picture", EngSettingsGetString(ENG_SETTING_FACEBOOK_GRAPH),
                           coded);
    EngFree(coded, 0, nullptr);
    // A result as long as the buffer or longer means the address was cut, and a cut address would
    // ask for something else.
    if (n <= 0 || (size_t)n >= sizeof(address)) return 0;
    char args[96];
    // With redirect=0 the service answers with a short JSON text naming the picture's address
    // instead of sending the picture itself, hence the second download below.
    snprintf(args, sizeof(args), "width=%d&height=%d&redirect=0&type=normal", (int)width, (int)height);
    CurlInterface curl("FbDPic", 0);
    if (!curl.DownloadFromUrl(address, args, ONLINE_PICTURE_REPLY_BYTES, 0, ONLINE_REQUEST_TIMEOUT, nullptr)) {
        return 0;
    }
    const char* reply = curl.GetDownloadedData();
    const char* key = reply ? strstr(reply, "\"url\"") : nullptr;
    const char* colon = key ? strchr(key + 5, ':') : nullptr;
    const char* open = colon ? strchr(colon, '"') : nullptr;
    const char* close = open ? strchr(open + 1, '"') : nullptr;
    if (!close) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename found.");
        return 0;
    }
    std::string picture;
    for (const char* p = open + 1; p < close; p++) {
        if (*p != '\\') picture += *p;
    }
    DebugInfoAlt(__PRETTY_FUNCTION__, "[%s]", picture.c_str());
    return DownloadPicture(__PRETTY_FUNCTION__, "FbDPic2", picture.c_str(), nullptr, path);
}

char GPlus_DownloadUsersPictureToFile(const char* address, const char* path, EngInt16 size) {
    if (!address || !address[0] || !path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!PathAccepted(__PRETTY_FUNCTION__, path)) return 0;
    char args[32];
    // With size 0 args is never filled, so null is passed in its place and the address is
    // requested without a size.
    if (size != 0) snprintf(args, sizeof(args), "size=%d", (int)size);
    return DownloadPicture(__PRETTY_FUNCTION__, "GpDPic", address, size != 0 ? args : nullptr, path);
}
