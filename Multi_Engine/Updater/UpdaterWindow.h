// UpdaterWindow.h: the update check's one native window in its four shapes (checking, a short answer, out of date,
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
    // 450 x 90 with a short answer and Close; runs its loop until Close or the window's close box ends it.
    void RunAnswer(const char* text);
    // 450 x 90 with a text and Cancel.
    char OpenDownloading();
    // Sets the text control's text and waits until the window has drawn it.
    void SetText(const char* text);
    // Handles the window's waiting events.
    void Pump();
    // Whether the window was closed or asked to stop (Cancel, the close box, the quit key).
    bool Stopped();
    void Close();
    SWin* Win();
};
