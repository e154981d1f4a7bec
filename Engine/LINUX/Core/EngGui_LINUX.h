// EngGui_LINUX.h: what the GTK bodies of the native dialogs share: the dialog record, the controls as widgets,
// the text conversions and the quiet scope for changes the program makes itself.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "EngGui.h"

struct _EngGuiDialog {
    GtkWidget* window;
    // Dialogs from interface files; null for windows built control by control.
    GtkBuilder* builder;
    // Built windows place their controls on this.
    GtkWidget* fixed;
    EngGuiHandler handler;
    void* context;
    // The event loop the dialog runs in, while it runs.
    GMainLoop* loop;
    // How many times the window has drawn itself.
    unsigned long draws;
};

// Starts GTK once (without touching the process's locale); 0 when there is no display.
char EngGuiReady_LINUX(const char* caller);

// SDL, once its events have started, takes SIGTERM and SIGINT as a quit event that the game's own loop ends on; a
// GTK loop reads no SDL events, so it looks every kEngGuiQuitWatchMilliseconds whether one waits (it stays queued
// for the game's loop) and ends as its quit key would.
const guint kEngGuiQuitWatchMilliseconds = 100;
bool EngGuiQuitAsked_LINUX();

inline GtkWidget* EngGuiWidget_LINUX(EngGuiControl* control) {
    return (GtkWidget*)control;
}

inline EngGuiControl* EngGuiControlOf_LINUX(GtkWidget* widget) {
    return (EngGuiControl*)widget;
}

// ISO 8859-1 to GTK's UTF-8, and back (characters ISO 8859-1 lacks are left out).
std::string EngGuiToUtf8_LINUX(const char* latin1);
std::string EngGuiFromUtf8_LINUX(const char* utf8);
// Copies text into buffer cut to size - 1 bytes: 1 when it fitted, -1 when cut, 0 for bad arguments.
char EngGuiCopyOut_LINUX(const std::string& text, char* buffer, int size);

// Gives the widget its command and dialog, and connects the signal by which it sends the command.
void EngGuiAttachCommand_LINUX(EngGuiDialog* dialog, GtkWidget* widget, EngUInt32 command);

// Changes made by the program itself send no commands while one of these lives.
class EngGuiQuiet_LINUX {
public:
    EngGuiQuiet_LINUX();
    ~EngGuiQuiet_LINUX();
    EngGuiQuiet_LINUX(const EngGuiQuiet_LINUX&) = delete;
    EngGuiQuiet_LINUX& operator=(const EngGuiQuiet_LINUX&) = delete;
    static bool Active();
};

// The radio buttons of a group of choices, in order; the list is freed by the caller (g_list_free).
GList* EngGuiChoiceButtons_LINUX(GtkWidget* group);
