// EngGui.h: native dialogs loaded from the bundle's interface files or built control by control, their controls
// (texts, buttons, choices, popups, pictures) and their event loops. Texts go in and out as ISO 8859-1; items
// and selections count from 0. The bodies are the platform's (GTK on Linux); callers see only these calls.
#pragma once

#include "EngTypes.h"

// A dialog window with its handler; a control of it. A popup's item list is the popup itself.
typedef struct _EngGuiDialog EngGuiDialog;
typedef struct _EngGuiControl EngGuiControl;
typedef EngGuiControl EngGuiMenu;

typedef enum _EngGuiEventKind {
    // A control was used: event.command holds its four-character command.
    ENG_GUI_EVENT_COMMAND = 1,
    // The person closed the window.
    ENG_GUI_EVENT_WINDOW_CLOSED = 2
} EngGuiEventKind;

typedef struct _EngGuiEvent {
    EngGuiEventKind kind;
    EngUInt32 command;
} EngGuiEvent;

// The command of the quit key (control-Q) in any dialog.
#define ENG_GUI_COMMAND_QUIT ENG_FOURCC('q', 'u', 'i', 't')

// A dialog's handler: 1 when it handled the event, 0 to leave it.
typedef char (*EngGuiHandler)(EngGuiDialog* dialog, const EngGuiEvent* event, void* context);

// Interface files: a window of a file in the working directory (the bundle's Resources), named by its id. A
// control's id in the file is its signature and number ("RES :13"), and a control sends the command of its
// signature; a button without a number ("AAHE") sends its id.
// Loads the window with its handler (hidden). With run, shows it, runs the event loop until the handler ends
// it and destroys it. *dialog must be null (else "Warning - parameters not null" and it is replaced).
char EngGuiLoadDialogFromNib(const char* file, const char* window_name, EngGuiHandler handler, void* context,
                             char run, EngGuiDialog** dialog);
char EngGuiLoadAndRunDialogFromNib(const char* file, const char* window_name, EngGuiHandler handler,
                                   void* context, EngGuiDialog** dialog);
// Shows the dialog and runs its event loop (modal: the other windows take no input meanwhile) until the
// handler ends it; with destroy, destroys it afterwards. 0 for a null dialog.
char EngGuiDoDialog(EngGuiDialog** dialog, char modal, char destroy);
// Ends the event loop the dialog runs in (from its handler or a callback).
void EngGuiEndDialogLoop(EngGuiDialog* dialog);
// Hides and frees the dialog and clears the pointer; a null one is logged as information.
void EngGuiDestroyDialog(EngGuiDialog** dialog);

// A window built control by control: title, frame on the desktop (pixels) and handler. Null on failure.
EngGuiDialog* EngGuiCreateWindow(const char* title, int x, int y, int width, int height, EngGuiHandler handler,
                                 void* context);
void EngGuiShowWindow(EngGuiDialog* dialog);

typedef enum _EngGuiControlKind {
    ENG_GUI_STATIC_TEXT = 1,
    ENG_GUI_PUSH_BUTTON = 2,
    ENG_GUI_EDIT_TEXT = 3,
    ENG_GUI_POPUP = 6,
    ENG_GUI_PICTURE = 7
} EngGuiControlKind;

// A control of a built window at a rectangle in window pixels; command is what it sends. Null on failure.
EngGuiControl* EngGuiCreateControl(EngGuiDialog* dialog, EngGuiControlKind kind, int x, int y, int width,
                                   int height, const char* text, EngUInt32 command);
void EngGuiMoveControl(EngGuiControl* control, int x, int y, int width, int height);
// Makes a push button the one that the return key presses.
char EngGuiSetDefaultButton(EngGuiControl* control);
// 0 left, 1 centre, 2 right; 0 for any other value or a control without text.
char EngGuiSetTextAlign(EngGuiControl* control, int align);
// Handles one waiting event of the platform, if any: 1 when one was handled.
char EngGuiProcessPendingEvent();
// Handles events until the window has drawn what it holds now and the display has it (a window just shown is
// mapped and exposed first): 1 then, 0 when that did not happen within the seconds (or there is no window).
char EngGuiWaitUntilDrawn(EngGuiDialog* dialog, double seconds);

// Controls.
char EngGuiGetControl(EngGuiDialog* dialog, EngUInt32 signature, int id, EngGuiControl** control);
char EngGuiEnableControl(EngGuiControl* control, char enable);
char EngGuiIsControlEnabled(EngGuiControl* control);
void EngGuiGuiShowControl(EngGuiControl* control, char show);
void EngGuiCheckButton(EngGuiControl* control, char on);
char EngGuiIsButtonChecked(EngGuiControl* control);
// Texts of labels, text views and edit fields: the getters give 1 when the text fitted, -1 when it was cut to
// size - 1 bytes, 0 for bad arguments.
void EngGuiSetStaticTextString(EngGuiControl* control, const char* text);
char EngGuiGetStaticTextString(EngGuiControl* control, char* buffer, int size);
void EngGuiSetEditableTextString(EngGuiControl* control, const char* text);
char EngGuiSetEditableTextString2(EngGuiControl* control, const char* text);
char EngGuiGetEditableTextString(EngGuiControl* control, char* buffer, int size);
void EngGuiSetEditableTextInt(EngGuiControl* control, int value);
// The field's first 255 characters read as a decimal number; -1 without a control.
int EngGuiGetEditableTextInt(EngGuiControl* control);
void EngGuiSetBevelButtonTextString(EngGuiControl* control, const char* text);
// The label of the index-th (from 0) button of a group of choices.
void EngGuiSetRadioControlEntryTextString(EngGuiControl* control, int index, const char* text);

// Popups (and groups of choices, whose selection is the chosen button).
char EngGuiGetPopupButtonMenu(EngGuiControl* control, EngGuiMenu** menu);
int EngGuiGetMenuCount(EngGuiMenu* menu);
void EngGuiResetMenu(EngGuiMenu* menu);
void EngGuiAddStringToMenu(EngGuiMenu* menu, const char* text);
void EngGuiGetMenuItemString(EngGuiMenu* menu, int index, char* buffer, int size);
void EngGuiGetPopupMenuCurrentText(EngGuiMenu* menu, EngGuiControl* control, char* buffer, int size);
// index from 1, as the platform counts menu items.
void EngGuiSetMenuItemText(EngGuiMenu* menu, int index, const char* text);
void EngGuiSetPopupControlCurrentSelection(EngGuiControl* control, int index);
// The selection from 0; -1 for a null control or an empty popup.
int EngGuiGetPopupControlCurrentSelection(EngGuiControl* control);
// After its items changed: a popup whose selection is gone selects nothing (an empty one) or item 0. Returns 0,
// -1 for a null control.
int EngGuiSyncPopupButtonToMenu(EngGuiControl* control);

// Pictures from files of the working directory.
char EngGuiSetHiViewControlsPicture(EngGuiControl* control, const char* file);
EngGuiControl* EngGuiCreateHiViewPictureControl(EngGuiDialog* dialog, int x, int y, int width, int height,
                                                const char* file);

// 1 for code 0; otherwise logs "Error: %s (%s)" with the name and the code's text, and gives 0.
char EngGuiIsReturnCodeOk(const char* name, int code);

// Test seams; the program never calls them.
// Uses the control as the person would (a click, a choice of item index); the handler runs at once.
void EngGuiActivateControl(EngGuiControl* control, int index);
// Sends the window's close request as the window manager would.
void EngGuiRequestClose(EngGuiDialog* dialog);
// Calls fn(context) from the event loop after the given milliseconds.
void EngGuiCallLater(int milliseconds, void (*fn)(void* context), void* context);
// Handles every waiting event and waits for the display, so that what is shown has been drawn.
void EngGuiFlush();
// The window's X window, for grabbing what it shows; 0 when it has none.
unsigned long EngGuiGetNativeWindow(EngGuiDialog* dialog);
