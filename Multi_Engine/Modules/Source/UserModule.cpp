// UserModule.cpp: the player modules' settings from the game and the game link of the player profiles.
#include "UserModule.h"

#include <cstring>

#include "UserGameLink.h"

namespace {

UserModule g_user_module;
UserGameLink g_link;
char g_link_set = 0;

}  // namespace

char ModulesSetup(const UserModule* settings, ModulesItemFilenameCB item_cb) {
    if (settings) g_user_module = *settings;
    ModulesSetItemFilenameCB(item_cb);
    return 1;
}

const UserModule* ModulesGetUserModule() {
    return &g_user_module;
}

void UserSetGameLink(const UserGameLink* link) {
    if (link) {
        g_link = *link;
    } else {
        memset(&g_link, 0, sizeof(g_link));
    }
    g_link_set = link ? 1 : 0;
}

const UserGameLink* UserGetGameLink() {
    return g_link_set ? &g_link : nullptr;
}
