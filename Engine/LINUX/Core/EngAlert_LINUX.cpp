// EngAlert_LINUX.cpp: native alerts as GTK message dialogs (SDL message boxes where GTK cannot be used), with the
// test seam that replaces them.
#include <SDL.h>
#include <cstdio>

#include "EngDebug.h"
#include "EngGui_LINUX.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "TextFile.h"

namespace {

EngMiscAlertHook alert_hook = nullptr;

// A termination while the alert waits closes it, as its close box would.
gboolean CloseOnQuit(gpointer dialog) {
    if (EngGuiQuitAsked_LINUX()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_CONTINUE;
}

// The alert as a GTK dialog on its own, which needs no window of the program: an alert may come after the program
// has shut its window down (a failed download). OK answers 1, Cancel or closing 0; -1 when GTK cannot show it (no
// display, or not the main thread, where GTK lives).
int ShowGtkBox(int type, const char* title8, const char* text8, int buttons) {
    if (!EngMainIsThisTheMainThread() || !EngGuiReady_LINUX(__PRETTY_FUNCTION__)) return -1;
    const char warning = type == ENG_POPUP_WARNING || type == ENG_POPUP_ERROR;
    const GtkMessageType kind = warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", text8);
    gtk_window_set_title(GTK_WINDOW(dialog), title8[0] ? title8 : " ");
    if (buttons > 1) gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", 0);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", 1);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const guint watch = g_timeout_add(kEngGuiQuitWatchMilliseconds, CloseOnQuit, dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    g_source_remove(watch);
    gtk_widget_destroy(dialog);
    // The dialog leaves the screen before the caller goes on.
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return response == 1 ? 1 : 0;
}

// Shows the box; returns the pressed button's id, or -1 when no box could be shown.
int ShowBox(int type, const char* title, const char* text, int buttons) {
    if (alert_hook) {
        return alert_hook(type, title, text, buttons);
    }
    char title8[400];
    char text8[1600];
    EngTextLatin1ToUtf8(title ? title : "", title8, sizeof(title8));
    EngTextLatin1ToUtf8(text ? text : "", text8, sizeof(text8));
    const int answer = ShowGtkBox(type, title8, text8, buttons);
    if (answer >= 0) return answer;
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
