// MpScreens.cpp: whether the lobby may log in on the screen the person is on.
#include "MpScreens.h"

#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "Game.h"
#include "MWin.h"

char MpScreensCanLoginOn(char gui_on, char popup_on, EngUInt32 screen) {
    if (!gui_on || screen == MP_NETWORK_SCREEN_ID) return 1;
    if (popup_on) return 0;
    if (screen == MP_SELECT_SCREEN_ID || screen == MP_DIRECT_SERVER_SCREEN_ID || screen == MP_DIRECT_CLIENT_SCREEN_ID) {
        return 0;
    }
    return 1;
}

char MpScreensCanUserLoginNow(Game* game) {
    MWin* mwin = game ? game->GetMWin() : nullptr;
    DavaveScreens* screens = game ? game->GetScreens() : nullptr;
    if (!mwin || !screens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    return MpScreensCanLoginOn(mwin->IsOn(), mwin->PopupIsOn(), screens->GetCurrentScreen());
}
