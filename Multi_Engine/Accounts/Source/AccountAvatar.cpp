// AccountAvatar.cpp: the account's picture: upload to and download from the web service, the picture fetched from
// an outside network at registration, the picture texture with its blend type, and the soft frame drawn into
// pictures that fill their square.
#include <cstdio>
#include <cstring>
#include <string>

#include "Account.h"
#include "AccountPhoto.h"
#include "AccountService.h"
#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscString.h"
#include "EngSettings.h"
#include "EngTexture.h"
#include "EngTextureUtils.h"
#include "EngUtils.h"
#include "EngZlib.h"
#include "PrefFolder.h"
#include "UserClass.h"

// Moves an account picture between a local file, the web service and a texture. An upload is
// turned into PNG where possible, packed with the user name, compressed and encrypted, then posted
// within a session; a picture from an outside network passes through a temporary file into that
// same upload. For display, Account::CreateGraphics finds the local file, and the loader picks an
// alpha mode by blend type and lets the frame code edit the pixels. The outside fetch needs
// AccountSetOnlineLink to have been called first. This table and kAlphaModes share one index, so
// their order must match.
const char* const account_avatar_blend_strs[ACCOUNT_AVATAR_BLEND_TYPES] = {
    "Show All", "Hide Black 1", "Hide Black 2", "Hide Black 3", "Hide White 1", "Hide White 2", "Hide White 3"};

namespace {

const char kUploadPath[] = "/cgi-bin/network/UploadAvatarIG.cgi";
const char kAvatarsPath[] = "/network/avatars";
const char kOldAvatarFolder[] = "Avatars";
// 5 * 1024 * 1024, passed to the download as its limit.
const EngUInt32 kMaxAvatarDownload = 5242880;
// Indexed by blend type: type 0 gives mode 9 and types 1 to 6 give modes 3 to 8. The loader
// replaces the 9 by 0 for a JPEG or BMP.
const int kAlphaModes[ACCOUNT_AVATAR_BLEND_TYPES] = {9, 3, 4, 5, 6, 7, 8};
const AccountOnlineLink* online_link = nullptr;

// The characters after the last "." that is not the first character; null when there are none.
const char* ExtensionOf(const char* file) {
    // "me.old.png" gives "png", while ".png" and "me." give null.
    const char* dot = strrchr(file, '.');
    return dot && dot != file && dot[1] ? dot + 1 : nullptr;
}

bool IsJpegOrBmp(const char* file) {
    const EngTextureFileExt kind = EngTexture_GetFileExt(file, ENG_TEXTURE_FILE_EXT_UNKNOWN);
    return kind == ENG_TEXTURE_FILE_EXT_JPG || kind == ENG_TEXTURE_FILE_EXT_BMP;
}

}  // namespace

// Only the pointer is kept, so the link must outlive its use here. With null,
// Account_UpdateAvatarIfNeeded fetches nothing and returns 0.
void AccountSetOnlineLink(const AccountOnlineLink* link) { online_link = link; }

const AccountOnlineLink* AccountGetOnlineLink() { return online_link; }

// Gives 1 only when the service took the post. The picture and the coded message are separate
// allocations, each freed here once the next stage no longer needs it.
char Account_UploadAvatarToServer(const char* user_name, const char* picture_file) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!user_name || !user_name[0] || !picture_file || !picture_file[0]) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    const char* own_ext = ExtensionOf(picture_file);
    if (!own_ext) {
        DebugErrorAlt(sig, "No extension in file.");
        return 0;
    }
    EngUInt32 size = 0;
    void* picture = Account_GetPngDataFromPhoto(picture_file, &size);
    std::string ext = "png";
    if (!picture) {
        // Sent as it is, with its own extension, when it cannot be converted.
        ext = own_ext;
        EngFile file;
        if (!file.OpenForReading(picture_file, 0, 1)) return 0;
        size = file.GetSize();
        picture = size ? EngMalloc(size, "Account", 0) : nullptr;
        // A failed read sets the size to 0, so it leaves through the same exit as an empty file.
        if (picture && !file.Read(picture, size, 1)) size = 0;
        if (!picture || size == 0) {
            DebugErrorAlt(sig, "Empty file.");
            EngFree(picture, 0, nullptr);
            return 0;
        }
    }
    // Text header first, then the raw picture. For user "Ann" and a converted picture the header
    // is "UN:Ann_^_png_#_", 15 characters, so 1000 picture bytes make a message of 1015. The
    // append takes an explicit size because picture data may contain zero bytes.
    std::string msg = "UN:" + std::string(user_name) + "_^_" + ext + "_#_";
    msg.append((const char*)picture, size);
    EngFree(picture, 0, nullptr);
    EngUInt32 coded_size = 0;
    char* coded = EngZlibEncryptAndCompressData(EngSettingsGetString(ENG_SETTING_ACCOUNT_PICTURE_KEY), msg.data(),
                                                (EngUInt32)msg.size(), &coded_size);
    if (!coded) return 0;
    char ok = 0;
    // Two tries at most. The second first reports the session as refused, so that
    // Account_EnsureSession runs against that state; without a session nothing is posted. Both
    // tries send the same coded buffer, which is why it is freed only after the loop.
    for (int attempt = 0; attempt < 2 && !ok; attempt++) {
        if (attempt) Account_SessionRefused();
        ok = Account_EnsureSession(user_name) && Account_PostUpload("AccUpAv", kUploadPath, coded, coded_size);
    }
    EngFree(coded, 0, nullptr);
    if (!ok) DebugErrorAlt(sig, "Problem uploading avatar.");
    return ok;
}

// Fetches the outside picture into a temporary "<user name>.jpg" in the main folder and hands that
// file to Account_UploadAvatarToServer. The temporary file is deleted after a failed fetch as well
// as after the upload, whatever its result.
char Account_UpdateAvatarIfNeeded(char account_type, const char* user_name, const char* facebook_id,
                                  const char* gplus_picture_address, MWin* win, char show_popups) {
    const char* sig = __PRETTY_FUNCTION__;
    if (account_type != ACCOUNT_TYPE_FACEBOOK && account_type != ACCOUNT_TYPE_GOOGLE_PLUS) {
        DebugErrorAlt(sig, "Bad account type %d.", (int)account_type);
        return 0;
    }
    const char* source = account_type == ACCOUNT_TYPE_FACEBOOK ? facebook_id : gplus_picture_address;
    if (!user_name || !user_name[0] || !source || !source[0]) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    const AccountUiLink* ui = AccountGetUiLink();
    // Notices need the caller's wish, a window and the agreement of the UI link. A refusal only
    // silences them; the update itself goes on.
    const bool popups = show_popups && win && ui && ui->can_show_popups && ui->can_show_popups(win);
    if (show_popups && !popups) DebugInfoAlt(sig, "Cannot show popups");
    // The user name becomes part of a file name below, so it has to pass this check before the
    // path is built.
    if (!PrefFolderIsSafeName(user_name)) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    char temp[1024];
    char name[64];
    snprintf(name, sizeof(name), "%s.jpg", user_name);
    const char* main = PrefFolderGetMainFolderWithFileAppended(name);
    if (!main) return 0;
    EngSafeStrcpy(temp, main, sizeof(temp));
    if (popups && ui->show_notice) ui->show_notice(win, "Getting info...");
    char got = 0;
    // A missing link or a missing callback leaves got at 0 and is handled like a failed fetch.
    if (online_link) {
        got = account_type == ACCOUNT_TYPE_FACEBOOK
                  ? (online_link->facebook_picture ? online_link->facebook_picture(source, 256, 256, temp) : 0)
                  : (online_link->gplus_picture ? online_link->gplus_picture(source, 256, temp) : 0);
    }
    if (!got) {
        EngFileDeleteIfExists(temp, 0);
        return 0;
    }
    if (popups && ui->show_notice) ui->show_notice(win, "Updating info...");
    const char ok = Account_UploadAvatarToServer(user_name, temp);
    EngFileDeleteIfExists(temp, 0);
    return ok;
}

// Builds the address from the service base, the avatars path and the encoded name, and downloads
// straight into local_file. Both names must have an extension of at least two characters: "a.png"
// passes, "a.p" is refused before any request.
char Account_DownloadAvatarToFile(const char* service_name, const char* local_file) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!service_name || !service_name[0] || !local_file || !local_file[0]) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    const char* local_ext = ExtensionOf(local_file);
    if (!local_ext || strlen(local_ext) < 2) {
        DebugErrorAlt(sig, "No extension in filename [%s].", local_file);
        return 0;
    }
    const char* service_ext = ExtensionOf(service_name);
    if (!service_ext || strlen(service_ext) < 2) {
        DebugErrorAlt(sig, "No extension in filename2 [%s].", service_name);
        return 0;
    }
    // Encoded because a user name may hold characters, such as a space, that cannot stand in a web
    // address as they are.
    char* encoded = EngMiscUrlEncodeString(service_name);
    if (!encoded) return 0;
    char address[ACCOUNT_ARGS_SIZE];
    snprintf(address, sizeof(address), "%s%s/%s", EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE), kAvatarsPath,
             encoded);
    EngFree(encoded, 0, nullptr);
    CurlInterface client("AccDAF", 0);
    return client.DownloadFromUrlToFile(address, nullptr, kMaxAvatarDownload, local_file, ACCOUNT_REQUEST_TIMEOUT,
                                        nullptr);
}

// Loads the file into the caller's texture object, replacing what it held. A bad blend type is
// only logged and becomes 0, which keeps the index into kAlphaModes within range.
char Account_LoadAvatarTextureToTexture(const char* file, int blend_type, EngTexture* texture) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!file || !file[0]) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    if (!texture) {
        DebugErrorAlt(sig, "No tex.");
        return 0;
    }
    if (blend_type < 0 || blend_type >= ACCOUNT_AVATAR_BLEND_TYPES) {
        DebugErrorAlt(sig, "Warning: Bad blend type %d.", blend_type);
        blend_type = 0;
    }
    if (texture->IsOk()) {
        DebugErrorAlt(sig, "Warning: Texture was already created.");
        texture->Destroy();
    }
    // Blend type 0 on a JPEG or BMP gives mode 0, on a PNG mode 9; blend type 2 gives mode 4 for
    // either.
    const int mode = blend_type == 0 && IsJpegOrBmp(file) ? 0 : kAlphaModes[blend_type];
    if (!texture->LoadFromFile(file, 1, (char)mode, 0)) {
        DebugErrorAlt(sig, "Could not load texture.");
        return 0;
    }
    // The result is ignored on purpose of the return value: a picture that cannot take a frame
    // still counts as loaded.
    Account_AddFrameToTextureIfNeeded(texture);
    return 1;
}

// Draws into a copy of the pixels and writes it back only if a frame was drawn. A picture that
// needs no frame still gives 1; 0 means the pixels could not be reached. Once
// PrepareToGetPixelData has succeeded, each way out must call RestoreAfterGettingPixelData.
char Account_AddFrameToTextureIfNeeded(EngTexture* texture) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!texture) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    if (!texture->IsOk()) {
        DebugErrorAlt(sig, "Not setup.");
        return 0;
    }
    if (texture->GetNumChannels() != 4) {
        DebugErrorAlt(sig, "No alpha channel.");
        return 0;
    }
    EngTextureGetPixelDataInfo info;
    memset(&info, 0, sizeof(info));
    if (!texture->PrepareToGetPixelData(&info, 0, 0)) return 0;
    const int w = texture->GetWidth(), h = texture->GetHeight();
    const int pitch = texture->GetPixelDataPitch(&info);
    unsigned char* pixels = texture->GetPixelDataBuffer(&info);
    // The frame code steps from row to row by w * 4 bytes, so padded rows would be misread: a
    // width of 100 needs a pitch of exactly 400.
    if (!pixels || pitch != w * 4) {
        DebugErrorAlt(sig, "Pitch problem [%d != %d * %d]", pitch, w, 4);
        texture->RestoreAfterGettingPixelData(&info);
        return 0;
    }
    std::string copy((const char*)pixels, (size_t)w * h * 4);
    if (Account_AddFrameToTexDataIfNeeded((unsigned char*)&copy[0], w, h, 4)) {
        memcpy(pixels, copy.data(), copy.size());
        texture->UpdateTextureFromModifiedPixelDataBuffer(&info, 0);
    }
    texture->RestoreAfterGettingPixelData(&info);
    return 1;
}

// Edits tightly packed four-channel pixels in place: a black outer band that fades in from
// transparent, then a tinted bevel inside it. Gives 0 with the pixels untouched when the picture
// does not reach a side edge.
char Account_AddFrameToTexDataIfNeeded(unsigned char* data, int w, int h, int channels) {
    const char* sig = __PRETTY_FUNCTION__;
    if (!data || w < 1 || h < 1) {
        DebugErrorAlt(sig, "Bad parameters.");
        return 0;
    }
    if (channels != 4) {
        DebugErrorAlt(sig, "Bad nc %d.", channels);
        return 0;
    }
    // Drawn only into pictures that reach their left or right edge.
    int left = 0, right = 0;
    for (int y = 0; y < h; y++) {
        const unsigned char* row = data + (size_t)y * w * 4;
        if (row[3] >= 64) left++;
        if (w > 1 && row[(w - 1) * 4 + 3] >= 64) right++;
    }
    // The counts are rows whose edge pixel has alpha 64 or more. At 256 by 256, one side needs at
    // least 128 such rows for the frame to be drawn.
    if (left < w / 2 && right < w / 2) return 0;
    // Band widths in pixels, truncated. At 256 by 256: ow 5, oh 4, iw 15, ih 13.
    const int ow = (int)((float)w * 0.02f), oh = (int)((float)h * 0.02f * 0.9f);
    const int iw = (int)((float)w * 0.06f), ih = (int)((float)h * 0.06f * 0.9f);
    const int iw2 = iw / 2, ih2 = ih / 2;
    // Step per pixel of each band; at 256 by 256 these are 42, 51, 15 and 18. The + 1 avoids a
    // division by zero when a small picture truncates a band to 0, and keeps the products within
    // 255.
    const int ax = 255 / (ow + 1), ay = 255 / (oh + 1), bx = 255 / (iw + 1), by = 255 / (ih + 1);
    const int x1 = w - iw2 - 1, y1 = h - ih2 - 1;
    ColourRGB k = {0.3325f, 0.4831f, 0.8f};
    EngMiscDesaturateColour(&k, 0.85f);
    // Position in the outer band counted from the nearer edge, starting at 1; 0 means outside the
    // band. With n 256 and band 5, i 0 gives 1, i 4 gives 5, i 5 gives 0 and i 255 gives 1.
    auto outer = [](int i, int n, int band) { return i < band ? i + 1 : i > n - band - 1 ? n - i : 0; };
    // Bevel strength: rises from the edge to the middle of the band and falls to 0 at its inner
    // end, mirrored roughly on the far side. With n 256 and band 15, i 0 gives 2, i 7 gives 16, i
    // 15 gives 0, i 248 gives 16 and i 255 gives 1.
    auto bevel = [](int i, int n, int band, int half, int last) {
        if (i < half) return 2 * i + 2;
        if (i <= band) return 2 * (band - i);
        if (i < n - band - 1) return 0;
        if (i <= last) return 2 * (i - last) + band + 1;
        return band - 2 * (i - last);
    };
    for (int y = 0; y < h; y++) {
        const int ty = outer(y, h, oh), ry = bevel(y, h, ih, ih2, y1);
        for (int x = 0; x < w; x++) {
            unsigned char* p = data + ((size_t)y * w + x) * 4;
            const int tx = outer(x, w, ow);
            if (tx || ty) {
                int alpha;
                if (ty && !tx) {
                    alpha = ay * (ty - 1);
                } else if (tx && !ty) {
                    alpha = ax * (tx - 1);
                } else {
                    // In a corner the smaller position decides, so the fade follows the nearer
                    // edge. At 256 by 256, x 3 and y 1 give tx 4 and ty 2, hence alpha 51.
                    alpha = ty < tx ? ay * (ty - 1) : ax * (tx - 1);
                }
                p[0] = p[1] = p[2] = 0;
                p[3] = (unsigned char)(alpha > 255 ? 255 : alpha);
                // The bevel range also covers these outer pixels, so skipping the rest keeps it
                // from painting over the black band.
                continue;
            }
            const int rx = bevel(x, w, iw, iw2, x1);
            if (!rx && !ry) continue;
            // Where a vertical and a horizontal bevel meet, their strengths are averaged: rx 16
            // and ry 14 at 256 by 256 give (240 + 252) / 2 = 246. Alpha is left alone, so
            // transparent parts stay transparent.
            const int v = rx && ry ? (bx * rx + by * ry) / 2 : rx ? bx * rx : by * ry;
            p[0] = (unsigned char)((float)v * k.r);
            p[1] = (unsigned char)((float)v * k.g);
            p[2] = (unsigned char)((float)v * k.b);
        }
    }
    return 1;
}

const char* Account::GetAvatarFullFilename() {
    const char* name = GetAvatarFilename();
    return name ? PrefFolderGetSubFolderWithFileAppended(USER_FOLDER, name, 0) : nullptr;
}

// Having no account or no picture name counts as success and leaves the texture as it was.
// Otherwise the old texture is dropped before the file is looked for, so a missing file leaves no
// stale picture.
char Account::CreateGraphics(char blend_type) {
    if (!m_record.set_up) return 1;
    const char* picture = GetAvatarFilename();
    if (!picture) return 1;
    const char* full = GetAvatarFullFilename();
    if (!full || !full[0] || !m_texture) return 0;
    // Copied so that the path stays fixed through the further PrefFolder calls below.
    char path[1024];
    EngSafeStrcpy(path, full, sizeof(path));
    m_texture->Destroy();
    if (!EngFileExists(path)) {
        // An older installation kept the picture in "Avatars": it moves into "Users".
        const char* found = PrefFolderGetSubFolderWithFileAppended(kOldAvatarFolder, picture, 0);
        char old[1024];
        EngSafeStrcpy(old, found ? found : "", sizeof(old));
        if (old[0] && EngFileExists(old)) {
            // Asked for before the move, since rename needs the target folder to exist. A failed
            // move is only logged; the file check that follows then ends the load.
            PrefFolderGetSubFolder(USER_FOLDER, 1);
            if (rename(old, path) != 0) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not move the old picture.");
        }
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exists [%s].", path);
        return 0;
    }
    return Account_LoadAvatarTextureToTexture(path, blend_type, m_texture);
}

// Destroys the texture itself because CreateGraphics returns early, without touching it, when
// there is no account or picture name.
char Account::ReloadAvatarTexture(char blend_type) {
    if (m_texture) m_texture->Destroy();
    return CreateGraphics(blend_type);
}
