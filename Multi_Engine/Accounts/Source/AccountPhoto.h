// AccountPhoto.h: the account's picture: a picture file turned into the PNG data of the player's photo, its upload
// and download, the picture texture's blend types and the frame drawn into pictures that fill their square.
#pragma once

#include "EngTypes.h"

class EngTexture;
class MWin;

enum { ACCOUNT_AVATAR_BLEND_TYPES = 7 };

// The blend types' names, as the account screens list them.
extern const char* const account_avatar_blend_strs[ACCOUNT_AVATAR_BLEND_TYPES];

// The pictures of outside networks, which the online services provide once they exist: each downloads the
// picture into the file and gives 1.
typedef struct _AccountOnlineLink {
    char (*facebook_picture)(const char* facebook_id, int width, int height, const char* file);
    char (*gplus_picture)(const char* picture_address, int size, const char* file);
} AccountOnlineLink;
void AccountSetOnlineLink(const AccountOnlineLink* link);
const AccountOnlineLink* AccountGetOnlineLink();

// PNG data (released with EngFree) of the picture, halved until neither side is above 256; null on failure.
void* Account_GetPngDataFromPhoto(const char* picture_file, EngUInt32* out_size);
// 1 when the web service took the picture (as PNG, or as it is when it cannot be converted).
char Account_UploadAvatarToServer(const char* user_name, const char* picture_file);
// Fetches the picture of a Facebook (2) or Google+ (3) account and uploads it.
char Account_UpdateAvatarIfNeeded(char account_type, const char* user_name, const char* facebook_id,
                                  const char* gplus_picture_address, MWin* win, char show_popups);
// Stores the service's picture file into local_file.
char Account_DownloadAvatarToFile(const char* service_name, const char* local_file);
char Account_LoadAvatarTextureToTexture(const char* file, int blend_type, EngTexture* texture);
char Account_AddFrameToTextureIfNeeded(EngTexture* texture);
// The frame on RGBA data; 1 when it was drawn (only into pictures that reach their left or right edge).
char Account_AddFrameToTexDataIfNeeded(unsigned char* data, int width, int height, int channels);
