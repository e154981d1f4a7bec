// OnlinePictures.h: the profile pictures of Facebook and Google+ accounts, saved as JPEG files.
#pragma once

#include "EngTypes.h"

enum {
    ONLINE_PICTURE_MAX_BYTES = 5242880,
    ONLINE_PICTURE_REPLY_BYTES = 1024,
    ONLINE_REQUEST_TIMEOUT = 15
};

// The person's Facebook picture ("F_" and the id, or the id) into path, which must not exist and must name a
// ".jpg" file; 1 when a picture was saved. A download that is not a picture is deleted.
char FacebookDownloadUsersPictureToFile(const char* id, EngInt16 width, EngInt16 height, const char* path);
// A Google+ picture address into path as above; a non-zero size asks for that size.
char GPlus_DownloadUsersPictureToFile(const char* address, const char* path, EngInt16 size);
// Whether the file starts as a JPEG or PNG picture does.
char OnlineIsPictureFile(const char* path);
// Hands the account module these downloads for the pictures of outside accounts (AccountSetOnlineLink).
void OnlineInstallPictureLink();
