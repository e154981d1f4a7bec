// EngAlert_LINUX.cpp: native alerts as SDL message boxes, with the test seam that replaces them.
#include <SDL.h>
#include <cstdio>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "TextFile.h"

namespace {

EngMiscAlertHook alert_hook = nullptr;

// Shows the box; returns the pressed button's id, or -1 when no box could be shown.
int ShowBox(int type, const char* title, const char* text, int buttons) {
    if (alert_hook) {
        return alert_hook(type, title, text, buttons);
    }
    char title8[400];
    char text8[1600];
    EngTextLatin1ToUtf8(title ? title : "", title8, sizeof(title8));
    EngTextLatin1ToUtf8(text ? text : "", text8, sizeof(text8));
    SDL_MessageBoxButtonData button_data[2];
    button_data[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    button_data[0].buttonid = 1;
    button_data[0].text = "OK";
    button_data[1].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button_data[1].buttonid = 0;
    button_data[1].text = "Cancel";
    SDL_MessageBoxData data;
    SDL_zero(data);
    data.flags = (type == ENG_POPUP_WARNING || type == ENG_POPUP_ERROR) ? SDL_MESSAGEBOX_WARNING
                                                                         : SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;
    data.title = title8[0] ? title8 : " ";
    data.message = text8;
    data.numbuttons = buttons;
    data.buttons = button_data;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        fprintf(stderr, "%s\n%s\n", title8, text8);
        return -1;
    }
    return pressed;
}

}  // namespace

void EngMiscSetAlertHook(EngMiscAlertHook hook) {
    alert_hook = hook;
}

void EngMiscShowPopupMessage_LINUX(int type, const char* title, const char* text) {
    if (!text || !text[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Message not set");
        return;
    }
    ShowBox(type, title, text, 1);
}

char EngMiscShowQuestion_LINUX(const char* title, const char* text) {
    return ShowBox(ENG_POPUP_WARNING, title, text, 2) == 1 ? 1 : 0;
}
