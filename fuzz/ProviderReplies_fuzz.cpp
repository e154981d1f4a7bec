// Fuzz target: what the outside sign-in providers send, read by the game (the escaped text, the redirect address's
// token, the profile page and its friends, the code exchange's token and profile replies) and by the web service
// (the providers' profile replies and the Facebook online list's queries).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "OnlineParse.h"
#include "WebFbList.h"
#include "WebProviders.h"

namespace {

const char kSuccess[] = "https://127.0.0.1:9/connect/login_success.html";

void Bounded(const char* text, size_t size) {
    if (strnlen(text, size) == size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text((const char*)data, strnlen((const char*)data, size));
    char out[40];
    if (OnlineCopyUnicodeString(out, text.c_str(), sizeof(out))) Bounded(out, sizeof(out));
    char token[FB_TOKEN_MAX + 1];
    const std::string address = std::string(kSuccess) + text;
    if (FacebookTokenFromAddress(address.c_str(), kSuccess, token, sizeof(token)) == 1 && strchr(token, '&')) {
        __builtin_trap();
    }
    OnlineProfile profile;
    FbFriend* friends = nullptr;
    int count = 0;
    if (FacebookReadProfilePage(text.c_str(), &profile, &friends, &count) == 1) {
        Bounded(profile.id, sizeof(profile.id));
        Bounded(profile.name, sizeof(profile.name));
        Bounded(profile.email, sizeof(profile.email));
        if (count < 0 || count > FB_MAX_FRIENDS) __builtin_trap();
        for (int i = 0; i < count; i++) {
            if (friends[i].id && strlen(friends[i].id) > FB_ID_SIZE) __builtin_trap();
        }
        FacebookFreeFriends(friends, count);
    }
    char access[64];
    char refresh[64];
    GPlusReadTokens(text.c_str(), access, sizeof(access), refresh, sizeof(refresh));
    Bounded(access, sizeof(access));
    char image[GP_IMAGE_URL_SIZE];
    if (GPlusReadProfile(text.c_str(), &profile, image, sizeof(image)) && (!profile.id[0] || strchr(image, '?'))) {
        __builtin_trap();
    }
    std::string id, email;
    WebProviderReadFacebook(text, &id, &email);
    WebProviderReadGoogle(text, &id, &email);
    if (email.size() >= 100) __builtin_trap();
    // The online list's friends query with the text as the friends' ids, and as a person's id and values.
    static WebFbList list;
    std::map<std::string, std::string> q = {{"v", "100"}, {"id", "1"}, {"v1", text}, {"v2", "7"}};
    list.Add(q);
    q["fids"] = text;
    const std::string listed = list.GetFriends(q);
    if (listed.size() < 5 || listed.back() != '\n') __builtin_trap();
    q["id"] = text;
    if (list.Add(q).back() != '\n' || list.GetUsersValues(q).size() < 5) __builtin_trap();
    return 0;
}
