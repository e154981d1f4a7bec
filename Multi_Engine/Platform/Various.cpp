// Various.cpp: the clipboard as 8-bit text and going online, with the questions and the exit before it.
#include "Various.h"

#include <cstdio>
#include <cstring>

#include "EngClipboard.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngSettings.h"
#include "EngWindow.h"

// Moves 8-bit text to and from the clipboard and opens web addresses, if wanted after a question
// or after the program has ended. VariousGoOnline stores the address in this buffer and picks the
// route; the answer callbacks and the exit callback read it back later, as VariousGoOnline4 takes
// no argument. A second request made before the first is answered therefore replaces the address
// for both. The routes meet in VariousGoOnlineNow, which checks the scheme. Questions need a popup
// function set through VariousSetPopupOkCancel.
char various_online_str[VARIOUS_ONLINE_STR_SIZE];

namespace {

// Longer addresses are refused rather than opened cut.
const size_t kMaxAddressLength = 506;

VariousPopupOkCancelFunc popup_ok_cancel = nullptr;

// Only web pages are opened: a file, script or other scheme could run something on the person's machine.
bool IsWebAddress(const char* address) {
    return EngAnsiStrnicmp(address, "http://", 7) == 0 || EngAnsiStrnicmp(address, "https://", 8) == 0;
}

}  // namespace

void VariousSetPopupOkCancel(VariousPopupOkCancelFunc popup) {
    popup_ok_cancel = popup;
}

char VariousCopyClipboardFromString(const char* text) {
    if (!text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    // Empty text is refused without a log line, and the clipboard keeps what it had.
    if (!text[0]) {
        return 0;
    }
    return EngClipboardSetText(text);
}

char VariousPasteClipboardToString(char* buffer, int size) {
    if (!buffer || size < 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    char* text = EngClipboardGetText();
    if (!text) {
        return 0;
    }
    size_t n = strlen(text);
    // The terminator must fit too: a size of 8 takes up to 7 characters. Longer text is refused
    // whole, not cut, and buffer stays unchanged.
    char ok = n > 0 && n < (size_t)size ? 1 : 0;
    if (ok) {
        memcpy(buffer, text, n + 1);
    }
    // The clipboard text belongs to this method and is released whether or not it was copied.
    EngFree(text, 0, __PRETTY_FUNCTION__);
    return ok;
}

char VariousGoOnlineNow(const char* address) {
    if (!address || !address[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No url");
        return 0;
    }
    if (!IsWebAddress(address)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not a web address: <%s>", address);
        return 0;
    }
    return EngMiscOpenWithSystem(address);
}

void VariousGoOnline4() {
    VariousGoOnlineNow(various_online_str);
}

void VariousGoOnline2(MWin*, char answer, void*) {
    if (!answer) {
        return;
    }
    // Without a main program there is nothing to exit, so the address opens at once.
    if (!eng_main_program) {
        VariousGoOnline4();
        return;
    }
    // The callback has to be set before Exit, so that it is in place when the program ends.
    eng_main_program->SetAfterExitCB(VariousGoOnline4);
    eng_main_program->Exit(1);
}

void VariousGoOnline3(MWin*, char answer, void*) {
    if (!answer) {
        return;
    }
    // The browser would open behind a full-screen window.
    if (!eng_main_window_windowed && eng_main_window) {
        eng_main_window->ToggleFullscreenMode();
    }
    VariousGoOnline4();
}

void VariousGoOnline(MWin* gui, const char* question, const char* address, char ask_fullscreen, char ask_window,
                     char exit_fullscreen, char exit_window) {
    if (!address) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No url");
        return;
    }
    if (strlen(address) > kMaxAddressLength) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return;
    }
    // A caller may pass the shared buffer itself, and copying it onto itself would be an
    // overlapping copy.
    if (address != various_online_str) {
        EngSafeStrcpy(various_online_str, address, sizeof(various_online_str));
    }
    // Each choice comes as a pair, and the current window mode selects one of the two: in a
    // window, ask_window and exit_window count and the full-screen flags are ignored.
    char ask = eng_main_window_windowed ? ask_window : ask_fullscreen;
    char exit = eng_main_window_windowed ? exit_window : exit_fullscreen;
    // No gui means nobody can be asked, which is treated like a yes.
    if (!gui || !ask) {
        if (exit) {
            VariousGoOnline2(gui, 1, nullptr);
        } else {
            VariousGoOnlineNow(various_online_str);
        }
        return;
    }
    const char* message = question;
    if (!message) {
        message = exit ? EngLanguagesGetStringIfExists("Various_ExitProgramAndGoOnline", "Exit Program and Go Online ?")
                       : EngLanguagesGetStringIfExists("Various_GoOnline", "Go Online ?");
    }
    // The popup reports the answer through the callback chosen here. If no question can be shown,
    // the address is not opened, because consent was wanted.
    if (!popup_ok_cancel ||
        !popup_ok_cancel(gui, nullptr, message, exit ? VariousGoOnline2 : VariousGoOnline3, nullptr)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not ask: no popup");
    }
}

void VariousGoOnlineToPlondervik(MWin* gui, const char* question, const char* page, char ask_fullscreen,
                                 char ask_window, char exit_fullscreen, char exit_window) {
    char address[VARIOUS_ONLINE_STR_SIZE];
    const char* site = EngSettingsGetString(ENG_SETTING_WEB_SITE);
    if (page && page[0]) {
        snprintf(address, sizeof(address), "%s/%s", site, page);
    } else {
        snprintf(address, sizeof(address), "%s", site);
    }
    // The address built here is local, but VariousGoOnline copies it into the shared buffer, so it
    // is still there when the answer comes after this method has returned.
    VariousGoOnline(gui, question, address, ask_fullscreen, ask_window, exit_fullscreen, exit_window);
}
