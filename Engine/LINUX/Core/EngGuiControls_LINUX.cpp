// EngGuiControls_LINUX.cpp: the controls of native dialogs on GTK 3: finding them, their texts, check boxes,
// choices, popups and pictures, and the controls of windows built control by control.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "EngDebug.h"
#include "EngGui_LINUX.h"

namespace {

// Maps the engine's control handles to GTK widgets and acts according to the widget's real type,
// so one function can serve labels, entries and buttons alike. Texts are converted to UTF-8 on the
// way in and back on the way out. A popup choice is either a combo box or a container of radio
// buttons, and the selection functions handle both by a position counted from 0. Controls come
// from a builder file by name, or are made one by one in a window's fixed container. A menu handle
// is the popup control itself.
const char kNoControl[] = "No control.";

// Turns a handle into its widget and logs a null handle under the caller's name. Functions that
// use EngGuiWidget_LINUX directly skip this message.
GtkWidget* Check(EngGuiControl* control, const char* caller) {
    if (!control) {
        DebugErrorAlt(caller, kNoControl);
    }
    return EngGuiWidget_LINUX(control);
}

// An edit text taller than this is made as lines of text rather than a one-line entry.
const int kTallEditHeight = 48;

// What stands in the window for a control: the scrolled box around a text view, else the control itself.
GtkWidget* Outer(GtkWidget* w) {
    // Null passes straight through, so callers can nest Outer(Check(...)) and test once.
    GtkWidget* parent = w ? gtk_widget_get_parent(w) : nullptr;
    return parent && GTK_IS_SCROLLED_WINDOW(parent) ? parent : w;
}

// The text of labels, text views, entries and buttons; false for other widgets.
bool GetText(GtkWidget* w, std::string* out) {
    if (GTK_IS_LABEL(w)) {
        *out = EngGuiFromUtf8_LINUX(gtk_label_get_text(GTK_LABEL(w)));
    } else if (GTK_IS_ENTRY(w)) {
        *out = EngGuiFromUtf8_LINUX(gtk_entry_get_text(GTK_ENTRY(w)));
    } else if (GTK_IS_TEXT_VIEW(w)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // Returns a newly allocated copy, which has to be freed here.
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        *out = EngGuiFromUtf8_LINUX(text);
        g_free(text);
    } else if (GTK_IS_BUTTON(w)) {
        // A button without a label gives null, which is read as empty text.
        const gchar* label = gtk_button_get_label(GTK_BUTTON(w));
        *out = EngGuiFromUtf8_LINUX(label ? label : "");
    } else {
        return false;
    }
    return true;
}

// Takes the same widget types as GetText and returns false for others, such as pictures. Check
// boxes and radio buttons are GTK buttons, so their labels change here too.
bool SetText(GtkWidget* w, const char* text) {
    std::string utf8 = EngGuiToUtf8_LINUX(text);
    // Stays in scope until the function returns and so spans the change below. The check box and
    // popup setters hold one in the same way, while EngGuiActivateControl does not.
    EngGuiQuiet_LINUX quiet;
    if (GTK_IS_LABEL(w)) {
        gtk_label_set_text(GTK_LABEL(w), utf8.c_str());
    } else if (GTK_IS_ENTRY(w)) {
        gtk_entry_set_text(GTK_ENTRY(w), utf8.c_str());
    } else if (GTK_IS_TEXT_VIEW(w)) {
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), utf8.c_str(), -1);
    } else if (GTK_IS_BUTTON(w)) {
        gtk_button_set_label(GTK_BUTTON(w), utf8.c_str());
    } else {
        return false;
    }
    return true;
}

// Walks nested containers and appends radio buttons in the order met. That order is what a
// choice's index refers to, so rearranging the layout renumbers the choices.
void CollectChoices(GtkWidget* widget, gpointer data) {
    if (GTK_IS_RADIO_BUTTON(widget)) {
        GList** list = (GList**)data;
        *list = g_list_append(*list, widget);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_foreach(GTK_CONTAINER(widget), CollectChoices, data);
    }
}

// Gives null for anything but a combo box, so a group of radio buttons has no menu rows.
GtkTreeModel* ModelOf(EngGuiMenu* menu) {
    GtkWidget* w = EngGuiWidget_LINUX(menu);
    return w && GTK_IS_COMBO_BOX(w) ? gtk_combo_box_get_model(GTK_COMBO_BOX(w)) : nullptr;
}

// The index counts from 0 and the text is read from column 0; a row that does not exist gives an
// empty string.
std::string ItemText(GtkTreeModel* model, int index) {
    GtkTreeIter iter;
    if (!model || index < 0 || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) {
        return "";
    }
    gchar* text = nullptr;
    // Hands out a copy of the string, hence the g_free below.
    gtk_tree_model_get(model, &iter, 0, &text, -1);
    std::string out = EngGuiFromUtf8_LINUX(text);
    g_free(text);
    return out;
}

// The caller owns the returned picture and must unref it; each null result has been logged.
GdkPixbuf* LoadPicture(const char* file, const char* caller) {
    if (!file || !file[0]) {
        DebugErrorAlt(caller, "No filename.");
        return nullptr;
    }
    if (access(file, R_OK) != 0) {
        DebugErrorAlt(caller, "File does not exist.");
        return nullptr;
    }
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file, &error);
    if (!pixbuf) {
        DebugErrorAlt(caller, "No imageRef [%s]", error ? error->message : "?");
        g_clear_error(&error);
    }
    return pixbuf;
}

// Scales a picture to fit a box, keeping its shape; a box of 0 keeps the picture's size.
GdkPixbuf* FitPicture(GdkPixbuf* pixbuf, int width, int height) {
    int pw = gdk_pixbuf_get_width(pixbuf), ph = gdk_pixbuf_get_height(pixbuf);
    if (width <= 0 || height <= 0 || (pw <= width && ph <= height)) {
        // Adds a reference instead of returning the bare pointer, so the caller releases the
        // result in the same way whether it was scaled or not. Pictures that already fit are not
        // enlarged.
        return GDK_PIXBUF(g_object_ref(pixbuf));
    }
    // Cross-multiplying finds the tighter side without dividing. A 400x200 picture in a 100x100
    // box compares 100 * 200 with 100 * 400, so the width decides: the scale is 0.25 and the
    // result 100x50.
    double scale = width * ph < height * pw ? (double)width / pw : (double)height / ph;
    int w = (int)(pw * scale + 0.5), h = (int)(ph * scale + 0.5);
    // A very flat picture can round to 0 on one side, as 1000x1 does in a 100x100 box; at least
    // one pixel is kept.
    return gdk_pixbuf_scale_simple(pixbuf, w < 1 ? 1 : w, h < 1 ? 1 : h, GDK_INTERP_BILINEAR);
}

}  // namespace

// The caller frees the list with g_list_free, but not the widgets in it, which still belong to
// their containers. A null group, or one that is no container, gives an empty list.
GList* EngGuiChoiceButtons_LINUX(GtkWidget* group) {
    GList* list = nullptr;
    if (group && GTK_IS_CONTAINER(group)) {
        gtk_container_foreach(GTK_CONTAINER(group), CollectChoices, &list);
    }
    return list;
}

// Clears the output before the lookup, so a control that is not found leaves null and not an old
// handle.
char EngGuiGetControl(EngGuiDialog* dialog, EngUInt32 signature, int id, EngGuiControl** control) {
    if (!dialog || !control) {
        return 0;
    }
    *control = nullptr;
    char name[32];
    // The name is the signature's four bytes, highest first, then a colon and the id: 0x41424344
    // with id 7 gives "ABCD:7". Builder files must name their widgets in this form.
    snprintf(name, sizeof(name), "%c%c%c%c:%d", (char)(signature >> 24), (char)(signature >> 16),
             (char)(signature >> 8), (char)signature, id);
    // A window without a builder finds nothing here; its controls are known only by the handles
    // returned when they were made.
    GObject* object = dialog->builder ? gtk_builder_get_object(dialog->builder, name) : nullptr;
    if (!object || !GTK_IS_WIDGET(object)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get control [id = %d]", id);
        return 0;
    }
    *control = EngGuiControlOf_LINUX(GTK_WIDGET(object));
    return 1;
}

char EngGuiEnableControl(EngGuiControl* control, char enable) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (!w) {
        return 0;
    }
    gtk_widget_set_sensitive(w, enable ? TRUE : FALSE);
    return 1;
}

// GTK counts the parents too: a control inside a disabled group reports 0 even if it was enabled
// itself.
char EngGuiIsControlEnabled(EngGuiControl* control) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    return w && gtk_widget_is_sensitive(w) ? 1 : 0;
}

void EngGuiGuiShowControl(EngGuiControl* control, char show) {
    // Acts on the scrolled box of a tall text field, as hiding only the text view would leave an
    // empty frame.
    if (GtkWidget* w = Outer(Check(control, __PRETTY_FUNCTION__))) {
        gtk_widget_set_visible(w, show ? TRUE : FALSE);
    }
}

void EngGuiCheckButton(EngGuiControl* control, char on) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    // Radio buttons are toggle buttons as well, so they pass this test; other widgets are left
    // alone without a message.
    if (w && GTK_IS_TOGGLE_BUTTON(w)) {
        EngGuiQuiet_LINUX quiet;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on ? TRUE : FALSE);
    }
}

char EngGuiIsButtonChecked(EngGuiControl* control) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? 1 : 0;
}

void EngGuiSetStaticTextString(EngGuiControl* control, const char* text) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (w && !SetText(w, text)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CFStringCreateWithCString() failed for <%s>", text ? text : "");
    }
}

// Fails without a message when the control is missing, the buffer is unusable or the widget holds
// no text.
char EngGuiGetStaticTextString(EngGuiControl* control, char* buffer, int size) {
    std::string text;
    GtkWidget* w = EngGuiWidget_LINUX(control);
    if (!w || !buffer || size <= 0 || !GetText(w, &text)) {
        return 0;
    }
    return EngGuiCopyOut_LINUX(text, buffer, size);
}

void EngGuiSetEditableTextString(EngGuiControl* control, const char* text) {
    EngGuiSetEditableTextString2(control, text);
}

char EngGuiSetEditableTextString2(EngGuiControl* control, const char* text) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    return w && SetText(w, text) ? 1 : 0;
}

char EngGuiGetEditableTextString(EngGuiControl* control, char* buffer, int size) {
    return EngGuiGetStaticTextString(control, buffer, size);
}

void EngGuiSetEditableTextInt(EngGuiControl* control, int value) {
    if (!Check(control, __PRETTY_FUNCTION__)) {
        return;
    }
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    EngGuiSetEditableTextString2(control, text);
}

// Returns -1 when no text can be read, which a typed "-1" gives too. Text that does not start with
// a number gives 0, and "12px" gives 12.
int EngGuiGetEditableTextInt(EngGuiControl* control) {
    if (!control) {
        return -1;
    }
    char text[256];
    if (!EngGuiGetEditableTextString(control, text, sizeof(text))) {
        return -1;
    }
    return atoi(text);
}

void EngGuiSetBevelButtonTextString(EngGuiControl* control, const char* text) {
    if (GtkWidget* w = Check(control, __PRETTY_FUNCTION__)) {
        SetText(w, text);
    }
}

void EngGuiSetRadioControlEntryTextString(EngGuiControl* control, int index, const char* text) {
    GList* buttons = EngGuiChoiceButtons_LINUX(EngGuiWidget_LINUX(control));
    // Counts from 0 in the order of EngGuiChoiceButtons_LINUX; a position past the end gives null
    // and ends in the message below.
    GList* entry = index >= 0 ? g_list_nth(buttons, (guint)index) : nullptr;
    if (!entry) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get radio sub control.");
    } else {
        SetText(GTK_WIDGET(entry->data), text);
    }
    g_list_free(buttons);
}

// Succeeds only for text combo boxes and hands back the control itself as the menu, so there is
// nothing separate to free.
char EngGuiGetPopupButtonMenu(EngGuiControl* control, EngGuiMenu** menu) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    if (!w || !menu || !GTK_IS_COMBO_BOX_TEXT(w)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get popup menu");
        return 0;
    }
    *menu = control;
    return 1;
}

int EngGuiGetMenuCount(EngGuiMenu* menu) {
    GtkTreeModel* model = ModelOf(menu);
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

// Removing the rows also removes the selection; EngGuiSyncPopupButtonToMenu can choose the first
// row once the menu has been filled again.
void EngGuiResetMenu(EngGuiMenu* menu) {
    GtkWidget* w = EngGuiWidget_LINUX(menu);
    if (w && GTK_IS_COMBO_BOX_TEXT(w)) {
        EngGuiQuiet_LINUX quiet;
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w));
    }
}

void EngGuiAddStringToMenu(EngGuiMenu* menu, const char* text) {
    GtkWidget* w = EngGuiWidget_LINUX(menu);
    if (w && GTK_IS_COMBO_BOX_TEXT(w)) {
        EngGuiQuiet_LINUX quiet;
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), EngGuiToUtf8_LINUX(text).c_str());
    }
}

// Counts rows from 0, unlike EngGuiSetMenuItemText, which counts from 1. An index out of range
// gives an empty text.
void EngGuiGetMenuItemString(EngGuiMenu* menu, int index, char* buffer, int size) {
    GtkTreeModel* model = ModelOf(menu);
    if (!model || index < 0 || index >= gtk_tree_model_iter_n_children(model, nullptr)) {
        EngGuiIsReturnCodeOk("CopyMenuItemTextAsCFString", EINVAL);
        EngGuiCopyOut_LINUX("", buffer, size);
        return;
    }
    EngGuiCopyOut_LINUX(ItemText(model, index), buffer, size);
}

void EngGuiGetPopupMenuCurrentText(EngGuiMenu* menu, EngGuiControl* control, char* buffer, int size) {
    // Both sides count from 0; with nothing chosen the index is -1 and the text comes out empty.
    EngGuiGetMenuItemString(menu, EngGuiGetPopupControlCurrentSelection(control), buffer, size);
}

void EngGuiSetMenuItemText(EngGuiMenu* menu, int index, const char* text) {
    GtkTreeModel* model = ModelOf(menu);
    GtkTreeIter iter;
    // The index counts from 1 here: index 1 changes row 0, the row that EngGuiGetMenuItemString
    // reads with index 0.
    if (!model || !GTK_IS_LIST_STORE(model) || index < 1 ||
        !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index - 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set menu text to <%s>", text ? text : "");
        return;
    }
    EngGuiQuiet_LINUX quiet;
    gtk_list_store_set(GTK_LIST_STORE(model), &iter, 0, EngGuiToUtf8_LINUX(text).c_str(), -1);
}

void EngGuiSetPopupControlCurrentSelection(EngGuiControl* control, int index) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (!w) {
        return;
    }
    EngGuiQuiet_LINUX quiet;
    if (GTK_IS_COMBO_BOX(w)) {
        // An index of -1 clears the combo box's selection.
        gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
        return;
    }
    GList* buttons = EngGuiChoiceButtons_LINUX(w);
    GList* entry = index >= 0 ? g_list_nth(buttons, (guint)index) : nullptr;
    if (entry) {
        // Switching one radio button on makes GTK switch off the others of its group. An index
        // outside the list leaves the choice as it was.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(entry->data), TRUE);
    }
    g_list_free(buttons);
}

// Counts from 0 for combo boxes and radio groups alike; -1 stands for no control as well as for
// nothing chosen.
int EngGuiGetPopupControlCurrentSelection(EngGuiControl* control) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    if (!w) {
        return -1;
    }
    if (GTK_IS_COMBO_BOX(w)) {
        return gtk_combo_box_get_active(GTK_COMBO_BOX(w));
    }
    GList* buttons = EngGuiChoiceButtons_LINUX(w);
    int index = 0, chosen = -1;
    for (GList* b = buttons; b; b = b->next, index++) {
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(b->data))) {
            chosen = index;
            break;
        }
    }
    g_list_free(buttons);
    return chosen;
}

// Brings the selection back in line after the rows have changed: an empty menu gets none, and a
// missing or outdated selection becomes the first row. A valid one stays. Widgets other than combo
// boxes are left alone and still return 0.
int EngGuiSyncPopupButtonToMenu(EngGuiControl* control) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    if (!w) {
        return -1;
    }
    if (GTK_IS_COMBO_BOX(w)) {
        int count = EngGuiGetMenuCount(control);
        int active = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
        EngGuiQuiet_LINUX quiet;
        if (count == 0) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(w), -1);
        } else if (active < 0 || active >= count) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(w), 0);
        }
    }
    return 0;
}

char EngGuiSetHiViewControlsPicture(EngGuiControl* control, const char* file) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (!w || !GTK_IS_IMAGE(w)) {
        return 0;
    }
    GdkPixbuf* pixbuf = LoadPicture(file, __PRETTY_FUNCTION__);
    if (!pixbuf) {
        return 0;
    }
    int width = 0, height = 0;
    // The requested size serves as the box to fit. GTK reports -1 for a side that was not set, and
    // FitPicture then keeps the picture's own size.
    gtk_widget_get_size_request(w, &width, &height);
    GdkPixbuf* fitted = FitPicture(pixbuf, width, height);
    gtk_image_set_from_pixbuf(GTK_IMAGE(w), fitted);
    // The image widget holds its own reference, so both local ones are dropped; this also works
    // when fitted and pixbuf are the same object.
    g_object_unref(fitted);
    g_object_unref(pixbuf);
    return 1;
}

EngGuiControl* EngGuiCreateHiViewPictureControl(EngGuiDialog* dialog, int x, int y, int width, int height,
                                                const char* file) {
    if (!dialog || !dialog->fixed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window.");
        return nullptr;
    }
    EngGuiControl* control = EngGuiCreateControl(dialog, ENG_GUI_PICTURE, x, y, width, height, nullptr, 0);
    // A picture that cannot be loaded does not undo the control: it is returned empty, and a file
    // can be set later.
    if (control && file && file[0]) {
        EngGuiSetHiViewControlsPicture(control, file);
    }
    return control;
}

// Returns the inner widget's handle, not the scrolled box around it, so that the text functions
// work on it directly. Popups start without rows and, like pictures, ignore the text. An unknown
// kind gives null.
EngGuiControl* EngGuiCreateControl(EngGuiDialog* dialog, EngGuiControlKind kind, int x, int y, int width,
                                   int height, const char* text, EngUInt32 command) {
    if (!dialog || !dialog->fixed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window.");
        return nullptr;
    }
    std::string utf8 = EngGuiToUtf8_LINUX(text);
    GtkWidget* w = nullptr;
    switch (kind) {
        case ENG_GUI_STATIC_TEXT:
            w = gtk_label_new(utf8.c_str());
            gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
            gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
            break;
        case ENG_GUI_PUSH_BUTTON:
            w = gtk_button_new_with_label(utf8.c_str());
            break;
        case ENG_GUI_EDIT_TEXT:
            // A height of 48 still makes a one-line entry; 49 makes a text view.
            if (height > kTallEditHeight) {
                // A tall field holds lines of text: a wrapping text view in a framed scrolled box.
                w = gtk_text_view_new();
                gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(w), GTK_WRAP_WORD_CHAR);
                gtk_text_view_set_left_margin(GTK_TEXT_VIEW(w), 8);
                gtk_text_view_set_right_margin(GTK_TEXT_VIEW(w), 8);
                gtk_text_view_set_top_margin(GTK_TEXT_VIEW(w), 6);
                gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), utf8.c_str(), -1);
                break;
            }
            w = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(w), utf8.c_str());
            // Enter in the field presses the window's default button, the one chosen with
            // EngGuiSetDefaultButton.
            gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
            break;
        case ENG_GUI_POPUP:
            w = gtk_combo_box_text_new();
            break;
        case ENG_GUI_PICTURE:
            w = gtk_image_new();
            break;
    }
    if (!w) {
        return nullptr;
    }
    // Size and position go to the outer widget, while the command and the returned handle stay
    // with the inner one.
    GtkWidget* outer = w;
    if (GTK_IS_TEXT_VIEW(w)) {
        outer = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(outer), GTK_SHADOW_IN);
        // No horizontal bar is needed because the text view wraps its lines.
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(outer), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
        gtk_container_add(GTK_CONTAINER(outer), w);
        // The scrolled box needs its own show call, since the one at the end covers only the inner
        // widget.
        gtk_widget_show(outer);
    }
    gtk_widget_set_size_request(outer, width, height);
    gtk_fixed_put(GTK_FIXED(dialog->fixed), outer, x, y);
    if (command) {
        EngGuiAttachCommand_LINUX(dialog, w, command);
    }
    gtk_widget_show(w);
    return EngGuiControlOf_LINUX(w);
}

void EngGuiMoveControl(EngGuiControl* control, int x, int y, int width, int height) {
    // gtk_fixed_move accepts only direct children of the fixed container, so a text view has to be
    // moved by its scrolled box.
    GtkWidget* w = Outer(Check(control, __PRETTY_FUNCTION__));
    GtkWidget* parent = w ? gtk_widget_get_parent(w) : nullptr;
    // Controls laid out by another kind of container keep their place and size.
    if (!parent || !GTK_IS_FIXED(parent)) {
        return;
    }
    gtk_widget_set_size_request(w, width, height);
    gtk_fixed_move(GTK_FIXED(parent), w, x, y);
}

char EngGuiSetDefaultButton(EngGuiControl* control) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (!w || !GTK_IS_BUTTON(w)) {
        return 0;
    }
    // Has to come first: GTK lets a widget become the default only if it is marked as able to.
    gtk_widget_set_can_default(w, TRUE);
    gtk_widget_grab_default(w);
    return 1;
}

// Takes 0 for left, 1 for centre and 2 for right, and returns 0 for other values and for widgets
// that are neither label nor entry.
char EngGuiSetTextAlign(EngGuiControl* control, int align) {
    GtkWidget* w = Check(control, __PRETTY_FUNCTION__);
    if (!w || align < 0 || align > 2) {
        return 0;
    }
    float x = align == 0 ? 0.0f : align == 1 ? 0.5f : 1.0f;
    if (GTK_IS_LABEL(w)) {
        gtk_label_set_xalign(GTK_LABEL(w), x);
        // xalign places the block of text within the label, while justify lines up the wrapped
        // lines among themselves; several lines need both.
        gtk_label_set_justify(GTK_LABEL(w), align == 0 ? GTK_JUSTIFY_LEFT
                                            : align == 1 ? GTK_JUSTIFY_CENTER
                                                         : GTK_JUSTIFY_RIGHT);
    } else if (GTK_IS_ENTRY(w)) {
        gtk_entry_set_alignment(GTK_ENTRY(w), x);
    } else {
        return 0;
    }
    return 1;
}

// Acts as the user would: no quiet object is held, so the GTK signals take their normal course.
// The index picks a combo box row or a radio button, counted from 0, and is ignored for a plain
// button.
void EngGuiActivateControl(EngGuiControl* control, int index) {
    GtkWidget* w = EngGuiWidget_LINUX(control);
    if (!w) {
        return;
    }
    if (GTK_IS_COMBO_BOX(w)) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
    } else if (GTK_IS_BUTTON(w)) {
        gtk_button_clicked(GTK_BUTTON(w));
    } else {
        GList* buttons = EngGuiChoiceButtons_LINUX(w);
        GList* entry = index >= 0 ? g_list_nth(buttons, (guint)index) : nullptr;
        if (entry) {
            gtk_button_clicked(GTK_BUTTON(entry->data));
        }
        g_list_free(buttons);
    }
}
