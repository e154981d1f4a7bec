// OnlineParse.h: the readers of what the outside sign-in providers send: the escaped profile text, the token in a
// redirect address, the profile page searched as text, the friends list, and the code exchange's JSON replies.
#pragma once

#include <cstddef>
#include <string>

#include "EngTypes.h"

enum {
    FB_TOKEN_MAX = 512,
    FB_MAX_FRIENDS = 300,
    FB_NAME_SIZE = 64,
    FB_ID_SIZE = 20,
    FB_FIRST_NAME_SIZE = 32,
    FB_LAST_NAME_SIZE = 32,
    FB_EMAIL_SIZE = 100,
    GP_IMAGE_URL_SIZE = 512
};

// The profile of an outside account, cleared as one block; texts are 8-bit.
typedef struct _OnlineProfile {
    char name[FB_NAME_SIZE];
    char id[FB_ID_SIZE];
    char first_name[FB_FIRST_NAME_SIZE];
    char last_name[FB_LAST_NAME_SIZE];
    char email[FB_EMAIL_SIZE];
} OnlineProfile;

// One friend of the signed-in person.
typedef struct _FbFriend {
    char* name;
    char* id;
    // 0 not in the online list, 1 in it, 2 in it and connected after the person.
    char online_status;
    EngUInt16 value1;
    EngUInt16 value2;
} FbFriend;

// Whether an address starts with prefix; never for an empty prefix.
char OnlineStartsWith(const char* text, const char* prefix);
inline char OnlineStartsWith(const char* text, const std::string& prefix) {
    return OnlineStartsWith(text, prefix.c_str());
}

// Copies source into dest (size bytes, always terminated), each "\u" and four hex digits made one byte: the code
// when it is 32 to 255, '?' above. Null for null or empty arguments or size 0.
char* OnlineCopyUnicodeString(char* dest, const char* source, size_t size);

// The token of the success address: 1 with it in out, 0 when no "&" ends it yet (out empty), -1 when the
// address is not the success page's. success_page is the page's address without a fragment.
int FacebookTokenFromAddress(const char* address, const char* success_page, char* out, size_t out_size);

// Reads the profile page: 1 with the profile (unescaped) and the friends, 0 when the page holds no id yet, -1
// when no memory was left for the friends. friends (released with FacebookFreeFriends) and count may be null
// when the friends are not wanted.
int FacebookReadProfilePage(const char* page, OnlineProfile* profile, FbFriend** friends, int* count);
void FacebookFreeFriends(FbFriend* friends, int count);

// The access and refresh tokens of a code-exchange reply; 1 when both are present and non-empty.
char GPlusReadTokens(const char* reply, char* access, size_t access_size, char* refresh, size_t refresh_size);

// The profile reply of the people/me resource: id, name, first valid e-mail, given and family name, and the
// picture address without its query and with "http" for its first "https". 1 when id, name and e-mail are set.
char GPlusReadProfile(const char* reply, OnlineProfile* profile, char* image_url, size_t image_url_size);
