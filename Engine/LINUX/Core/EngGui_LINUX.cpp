// EngGui_LINUX.cpp: native dialogs on GTK 3: windows from the bundle's GtkBuilder files or built control by
// control, their commands and close requests sent to the dialog's handler, and their event loops.
#include "EngGui_LINUX.h"

#include <SDL.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "TextFile.h"

namespace {

// Counts the living quiet scopes, so nested ones keep commands off until the last of them ends.
int quiet_depth = 0;

const char kCommandKey[] = "eng-gui-command";
const char kDialogKey[] = "eng-gui-dialog";

// Calls the handler directly and returns after it. The event is a local, so a handler must copy
// what it wants to keep. A window made without a handler drops its events here.
void Dispatch(EngGuiDialog* dialog, EngGuiEventKind kind, EngUInt32 command) {
    if (!dialog || !dialog->handler) {
        return;
    }
    EngGuiEvent event = {kind, command};
    dialog->handler(dialog, &event, dialog->context);
}

// Only widget commands obey the quiet scope; a close request and Control-Q go straight to
// Dispatch.
void SendCommandOf(GtkWidget* widget) {
    if (EngGuiQuiet_LINUX::Active()) {
        return;
    }
    EngGuiDialog* dialog = (EngGuiDialog*)g_object_get_data(G_OBJECT(widget), kDialogKey);
    EngUInt32 command = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), kCommandKey));
    Dispatch(dialog, ENG_GUI_EVENT_COMMAND, command);
}

void OnClicked(GtkButton* button, gpointer) {
    SendCommandOf(GTK_WIDGET(button));
}

// A choice sends its command when it becomes the chosen one; a check box whenever it changes.
void OnToggled(GtkToggleButton* button, gpointer) {
    // Choosing another radio button toggles two of them, the old one off and the new one on.
    // Dropping the one that went off leaves one command per choice.
    if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(button)) {
        return;
    }
    SendCommandOf(GTK_WIDGET(button));
}

void OnChanged(GtkComboBox* combo, gpointer) {
    SendCommandOf(GTK_WIDGET(combo));
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    Dispatch((EngGuiDialog*)data, ENG_GUI_EVENT_WINDOW_CLOSED, 0);
    // The dialog's owner destroys the window.
    return TRUE;
}

// Control-Q is the quit command, as the application menu's Quit would be.
gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    if ((key->state & GDK_CONTROL_MASK) && (key->keyval == GDK_KEY_q || key->keyval == GDK_KEY_Q)) {
        Dispatch((EngGuiDialog*)data, ENG_GUI_EVENT_COMMAND, ENG_GUI_COMMAND_QUIT);
        return TRUE;
    }
    return FALSE;
}

// Runs after the window and its controls have drawn themselves.
gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer data) {
    ((EngGuiDialog*)data)->draws++;
    return FALSE;
}

void WatchWindow(EngGuiDialog* dialog) {
    g_signal_connect(dialog->window, "delete-event", G_CALLBACK(OnDelete), dialog);
    // Connected after the default handler, which paints the window and its children, so a higher
    // count means a finished paint. EngGuiWaitUntilDrawn relies on that.
    g_signal_connect_after(dialog->window, "draw", G_CALLBACK(OnDrawn), dialog);
    g_signal_connect(dialog->window, "key-press-event", G_CALLBACK(OnKey), dialog);
}

// The command of a control's id in an interface file: "STAR:14" and "MODE:12:0" send 'STAR' and 'MODE', "AAHE"
// sends 'AAHE'; any other id sends nothing.
EngUInt32 CommandOfId(const char* id) {
    // The length is tested first, so id[4] is at worst the terminator. "STARS" sends nothing,
    // because its fifth character is neither the end nor a colon.
    if (!id || strlen(id) < 4 || (id[4] && id[4] != ':')) {
        return 0;
    }
    return ENG_FOURCC(id[0], id[1], id[2], id[3]);
}

// Runs after the builder has set the properties, so initial states from the file, such as an
// active check box, send no commands.
void AttachFileCommands(EngGuiDialog* dialog) {
    GSList* objects = gtk_builder_get_objects(dialog->builder);
    for (GSList* o = objects; o; o = o->next) {
        if (!GTK_IS_WIDGET(o->data)) {
            continue;
        }
        GtkWidget* widget = GTK_WIDGET(o->data);
        EngUInt32 command = CommandOfId(gtk_buildable_get_name(GTK_BUILDABLE(widget)));
        if (command) {
            EngGuiAttachCommand_LINUX(dialog, widget, command);
        }
    }
    g_slist_free(objects);
}

// Fills in only the handler and the context; the caller adds the window and its parts. Later code
// tests loop, window and builder against null, so the record has to start zeroed.
EngGuiDialog* NewDialog(EngGuiHandler handler, void* context) {
    EngGuiDialog* dialog = (EngGuiDialog*)EngMalloc(sizeof(EngGuiDialog), __PRETTY_FUNCTION__, 1);
    if (dialog) {
        dialog->handler = handler;
        dialog->context = context;
    }
    return dialog;
}

// While a dialog runs, a termination asks it to quit as its quit key does.
gboolean WatchForQuit(gpointer data) {
    // The quit event stays queued, so this repeats at each tick until the loop ends. A handler
    // must bear getting the quit command more than once.
    if (EngGuiQuitAsked_LINUX()) Dispatch((EngGuiDialog*)data, ENG_GUI_EVENT_COMMAND, ENG_GUI_COMMAND_QUIT);
    return G_SOURCE_CONTINUE;
}

// Blocks until EngGuiEndDialogLoop quits the loop. The loop uses the default main context, so
// other windows and timers are served meanwhile.
void RunLoop(EngGuiDialog* dialog) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    dialog->loop = loop;
    const guint watch = g_timeout_add(kEngGuiQuitWatchMilliseconds, WatchForQuit, dialog);
    g_main_loop_run(loop);
    // The watch holds the dialog pointer and would otherwise go on firing after the loop, when the
    // dialog may be gone.
    g_source_remove(watch);
    dialog->loop = nullptr;
    g_main_loop_unref(loop);
}

}  // namespace

EngGuiQuiet_LINUX::EngGuiQuiet_LINUX() {
    quiet_depth++;
}

EngGuiQuiet_LINUX::~EngGuiQuiet_LINUX() {
    quiet_depth--;
}

bool EngGuiQuiet_LINUX::Active() {
    return quiet_depth > 0;
}

// The first call decides for the whole run: a failed start is not tried again, but each later call
// logs the error under its own caller.
char EngGuiReady_LINUX(const char* caller) {
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state == 0) {
        // GTK would otherwise set the locale from the environment, and numbers would be read and written with
        // the person's decimal comma.
        gtk_disable_setlocale();
        // The dialogs draw without OpenGL; GDK would otherwise load and probe a GL driver for every start.
        g_setenv("GDK_GL", "disable", FALSE);
        // The locale and GDK_GL settings must come before this call, since they take effect as GTK
        // starts. A GDK_GL already in the environment is kept.
        state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    }
    if (state < 0) {
        DebugErrorAlt(caller, "Could not start GTK (no display)");
        return 0;
    }
    return 1;
}

bool EngGuiQuitAsked_LINUX() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // Peeking sees only what is already queued, so a fresh request has to be pumped in first.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

std::string EngGuiToUtf8_LINUX(const char* latin1) {
    const char* in = latin1 ? latin1 : "";
    // A Latin-1 character takes at most two bytes in UTF-8. Four characters, one of them accented,
    // get a 12-byte buffer and fill 5 bytes of it.
    std::string out(strlen(in) * 2 + 4, '\0');
    EngTextLatin1ToUtf8(in, &out[0], out.size());
    out.resize(strlen(out.c_str()));
    return out;
}

std::string EngGuiFromUtf8_LINUX(const char* utf8) {
    char converted = 0;
    char* text = ConvertUtf8ToExtendedAscii(utf8 ? utf8 : "", &converted);
    std::string out = text ? text : "";
    // The flag tells who frees the text: when it is set, the result is a separate block, released
    // here after out has taken its copy.
    if (converted) {
        EngFree(text, 0, __PRETTY_FUNCTION__);
    }
    return out;
}

char EngGuiCopyOut_LINUX(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    EngSafeStrcpy(buffer, text.c_str(), (size_t)size);
    // The terminator needs a byte of its own: five characters fit a size of 6, while a size of 5
    // keeps four and gives -1.
    return text.size() < (size_t)size ? 1 : -1;
}

// Call this once per widget. A second call replaces the stored command but connects the signal
// again, so each change would send it twice.
void EngGuiAttachCommand_LINUX(EngGuiDialog* dialog, GtkWidget* widget, EngUInt32 command) {
    g_object_set_data(G_OBJECT(widget), kCommandKey, GUINT_TO_POINTER(command));
    g_object_set_data(G_OBJECT(widget), kDialogKey, dialog);
    // A toggle button is also a GtkButton, so it must be tested first, or check boxes and radio
    // buttons would take the clicked branch. Other kinds of widget keep the data but get no
    // signal.
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), nullptr);
    } else if (GTK_IS_BUTTON(widget)) {
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), nullptr);
    } else if (GTK_IS_COMBO_BOX(widget)) {
        g_signal_connect(widget, "changed", G_CALLBACK(OnChanged), nullptr);
    }
}

// With run set, this returns only after the dialog has ended and been destroyed, and *dialog is
// null again. The handler therefore has to gather the results while the loop runs, for instance
// through context.
char EngGuiLoadDialogFromNib(const char* file, const char* window_name, EngGuiHandler handler, void* context,
                             char run, EngGuiDialog** dialog) {
    if (!file || !window_name || !handler || !dialog) {
        return 0;
    }
    if (*dialog) {
        DebugWarning(__PRETTY_FUNCTION__, "Warning - parameters not null");
        *dialog = nullptr;
    }
    if (!EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (access(file, R_OK) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load NIB <%s> [%d]", file, errno);
        return 0;
    }
    GtkBuilder* builder = gtk_builder_new();
    GError* error = nullptr;
    gchar* ids[] = {(gchar*)window_name, nullptr};
    if (!gtk_builder_add_objects_from_file(builder, file, ids, &error)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CreateNibReference() failed [%s]", error ? error->message : "?");
        g_clear_error(&error);
        g_object_unref(builder);
        return 0;
    }
    GObject* window = gtk_builder_get_object(builder, window_name);
    if (!window || !GTK_IS_WINDOW(window)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CreateWindowFromNib() failed [no window <%s>]", window_name);
        if (window && GTK_IS_WIDGET(window)) gtk_widget_destroy(GTK_WIDGET(window));
        g_object_unref(builder);
        return 0;
    }
    EngGuiDialog* d = NewDialog(handler, context);
    if (!d) {
        // GTK keeps its own reference to a top-level window, so releasing the builder alone would
        // leave the window alive.
        gtk_widget_destroy(GTK_WIDGET(window));
        g_object_unref(builder);
        return 0;
    }
    d->window = GTK_WIDGET(window);
    d->builder = builder;
    WatchWindow(d);
    AttachFileCommands(d);
    *dialog = d;
    if (run) {
        EngGuiDoDialog(dialog, 0, 1);
    }
    return 1;
}

char EngGuiLoadAndRunDialogFromNib(const char* file, const char* window_name, EngGuiHandler handler,
                                   void* context, EngGuiDialog** dialog) {
    return EngGuiLoadDialogFromNib(file, window_name, handler, context, 1, dialog);
}

char EngGuiDoDialog(EngGuiDialog** dialog, char modal, char destroy) {
    if (!dialog || !*dialog) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "EngGuiDoDialog");
        return 0;
    }
    EngGuiDialog* d = *dialog;
    gtk_window_set_modal(GTK_WINDOW(d->window), modal ? TRUE : FALSE);
    gtk_widget_show(d->window);
    RunLoop(d);
    if (destroy) {
        EngGuiDestroyDialog(dialog);
    }
    return 1;
}

// Only asks the loop to stop: the current handler finishes first, and then RunLoop returns. For a
// dialog that is not running it does nothing.
void EngGuiEndDialogLoop(EngGuiDialog* dialog) {
    if (dialog && dialog->loop) {
        g_main_loop_quit(dialog->loop);
    }
}

// The caller's pointer is cleared before anything is torn down, so code run by the destruction
// finds no dialog there. The window goes before the record, because its signal handlers hold the
// record's address.
void EngGuiDestroyDialog(EngGuiDialog** dialog) {
    if (!dialog || !*dialog) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "EngGuiDestroyDialog");
        return;
    }
    EngGuiDialog* d = *dialog;
    *dialog = nullptr;
    EngGuiEndDialogLoop(d);
    if (d->window) {
        gtk_widget_destroy(d->window);
    }
    if (d->builder) {
        g_object_unref(d->builder);
    }
    EngFree(d, 0, __PRETTY_FUNCTION__);
    // Let the window go from the screen now, not at the next loop.
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// The window comes back hidden and without controls. They are placed on fixed, and
// EngGuiShowWindow then shows them with the window.
EngGuiDialog* EngGuiCreateWindow(const char* title, int x, int y, int width, int height, EngGuiHandler handler,
                                 void* context) {
    if (!EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        return nullptr;
    }
    EngGuiDialog* d = NewDialog(handler, context);
    if (!d) {
        return nullptr;
    }
    d->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d->window), EngGuiToUtf8_LINUX(title).c_str());
    gtk_window_set_type_hint(GTK_WINDOW(d->window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(d->window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(d->window), width, height);
    gtk_widget_set_size_request(d->window, width, height);
    gtk_window_move(GTK_WINDOW(d->window), x, y);
    d->fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(d->window), d->fixed);
    WatchWindow(d);
    return d;
}

void EngGuiShowWindow(EngGuiDialog* dialog) {
    if (dialog && dialog->window) {
        gtk_widget_show_all(dialog->window);
    }
}

// Handles at most one event and does not block, so a caller can drain the queue by calling until
// it gets 0.
char EngGuiProcessPendingEvent() {
    if (!EngGuiReady_LINUX(__PRETTY_FUNCTION__) || !gtk_events_pending()) {
        return 0;
    }
    gtk_main_iteration_do(FALSE);
    return 1;
}

char EngGuiWaitUntilDrawn(EngGuiDialog* dialog, double seconds) {
    if (!dialog || !dialog->window || !EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        return 0;
    }
    // A window is drawn only once it is mapped and exposed, and then at the frame clock's next paint, which may
    // be a moment away with no event waiting: waiting until no event waits is not enough.
    const unsigned long before = dialog->draws;
    // Asks for a new paint, so the count also moves for a window that was drawn before.
    gtk_widget_queue_draw(dialog->window);
    const gint64 until = g_get_monotonic_time() + (gint64)(seconds * 1000000.0);
    while (dialog->draws == before) {
        if (g_get_monotonic_time() >= until) {
            return 0;
        }
        if (gtk_events_pending()) {
            gtk_main_iteration_do(FALSE);
        } else {
            g_usleep(1000);
        }
    }
    // What was drawn has reached the display.
    gdk_display_sync(gdk_display_get_default());
    return 1;
}

char EngGuiIsReturnCodeOk(const char* name, int code) {
    if (code == 0) {
        return 1;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Error: %s (%s)", name ? name : "", strerror(code < 0 ? -code : code));
    return 0;
}

// Takes the same path as the window's close button: GTK sends delete-event and OnDelete tells the
// handler. The window itself stays until its owner destroys it.
void EngGuiRequestClose(EngGuiDialog* dialog) {
    if (dialog && dialog->window) {
        gtk_window_close(GTK_WINDOW(dialog->window));
    }
}

namespace {

typedef struct _LaterCall {
    void (*fn)(void*);
    void* context;
} LaterCall;

gboolean RunLater(gpointer data) {
    LaterCall* call = (LaterCall*)data;
    call->fn(call->context);
    delete call;
    // The record has been freed, so the timer must not fire a second time.
    return G_SOURCE_REMOVE;
}

}  // namespace

// fn runs from a later turn of the event loop, even with a delay of 0, so context must stay valid
// until then. A negative delay counts as 0. If GTK cannot start, fn is not called.
void EngGuiCallLater(int milliseconds, void (*fn)(void* context), void* context) {
    if (fn && EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        g_timeout_add((guint)(milliseconds < 0 ? 0 : milliseconds), RunLater, new LaterCall{fn, context});
    }
}

void EngGuiFlush() {
    if (!EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        return;
    }
    // Drawing follows the frame clock: a few rounds of events with the display's answers in between.
    for (int round = 0; round < 5; round++) {
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(10000);
    }
}

unsigned long EngGuiGetNativeWindow(EngGuiDialog* dialog) {
    if (!dialog || !dialog->window) {
        return 0;
    }
    // The GdkWindow exists only once the widget is realized, so a window that was never shown
    // normally gives 0.
    GdkWindow* window = gtk_widget_get_window(dialog->window);
    // Only an X11 window has an XID; on another backend, such as Wayland, the answer is 0.
    if (!window || !GDK_IS_X11_WINDOW(window)) {
        return 0;
    }
    return (unsigned long)GDK_WINDOW_XID(window);
}
