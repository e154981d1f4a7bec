// UpdaterWindow.h: the update check's one native window in its three shapes (checking, out of date,
// downloading), held for the run, with the pumping that lets a changed text be drawn.
#pragma once

class SWin;

class UpdaterWindow {
public:
    UpdaterWindow() {}
    ~UpdaterWindow() { Close(); }
    UpdaterWindow(const UpdaterWindow&) = delete;
    UpdaterWindow& operator=(const UpdaterWindow&) = delete;

    // 400 x 90 with a centred text.
    char OpenChecking();
    // 640 x 420 with the reply and Close and Download; runs its loop until one ends it. 1 for Download.
    char RunOutOfDate(const char* reply);
    // 450 x 90 with a text and Cancel.
    char OpenDownloading();
    // Sets the text control's text and lets the window draw it (the download's progress).
    void SetText(const char* text);
    // Sets the text control's text and waits until the window has drawn it and the display has it (a window just
    // opened is mapped and exposed first), a few seconds at most: a text that must be read.
    void ShowText(const char* text);
    // Handles the window's waiting events.
    void Pump();
    // Whether the window was closed or asked to stop (Cancel, the close box, the quit key).
    bool Stopped();
    void Close();
    SWin* Win();
};
