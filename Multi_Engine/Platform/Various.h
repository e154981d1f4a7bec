// Various.h: the clipboard as 8-bit text, and opening web pages in the person's browser, asked or not, now or
// after the program has ended.
#pragma once

class MWin;

enum { VARIOUS_ONLINE_STR_SIZE = 512 };

// The address waiting to be opened, possibly after the program has ended.
extern char various_online_str[VARIOUS_ONLINE_STR_SIZE];

// The GUI manager's OK/Cancel popup (MWin::PopupOkCancel): it shows the message (and the title unless null),
// and once a button is pressed closes and calls back with the answer (1 OK, 0 Cancel). 1 when it was set up.
typedef void (*VariousPopupCB)(MWin* gui, char answer, void* context);
typedef int (*VariousPopupOkCancelFunc)(MWin* gui, const char* title, const char* message, VariousPopupCB cb,
                                        void* context);
// The GUI installs its popup here; until it does, a question cannot be asked and nothing is opened.
void VariousSetPopupOkCancel(VariousPopupOkCancelFunc popup);

// Copies the text (without its terminator) to the clipboard; 0 for a null or empty text or when the clipboard
// cannot be had.
char VariousCopyClipboardFromString(const char* text);
// Copies the clipboard's text into buffer; 0 (buffer untouched) when there is no text, an empty one or one of
// size bytes or more.
char VariousPasteClipboardToString(char* buffer, int size);

// Opens an address in the browser. The flags choose, for full screen and for a window, whether to ask first
// and whether to end the program before the page opens.
void VariousGoOnline(MWin* gui, const char* question, const char* address, char ask_fullscreen, char ask_window,
                     char exit_fullscreen, char exit_window);
// The same for a page of the maker's web site (the "WebSite" setting, "/" and the page).
void VariousGoOnlineToPlondervik(MWin* gui, const char* question, const char* page, char ask_fullscreen,
                                 char ask_window, char exit_fullscreen, char exit_window);
// Starts the browser on an http or https address now; any other address is refused. 1 when it was started.
char VariousGoOnlineNow(const char* address);
// The popup's answer when the program ends first.
void VariousGoOnline2(MWin* gui, char answer, void* context);
// The popup's answer when the page opens beside the program.
void VariousGoOnline3(MWin* gui, char answer, void* context);
// Opens the stored address: the after-exit callback.
void VariousGoOnline4();
