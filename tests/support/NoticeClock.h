// NoticeClock.h: the engine's clock and sleep hooks for GUI tests: timed notices wait on the engine clock, so a
// wait passes at once and the text of the popup showing while it runs is noted.
#pragma once

#include <string>

#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"

inline double notice_clock_now = 1000;
inline MWin* notice_clock_gui = nullptr;
inline std::string notice_clock_last;

inline double NoticeClockNow() {
    return notice_clock_now;
}

inline void NoticeClockSleep(double seconds) {
    notice_clock_now += seconds;
    if (!notice_clock_gui || !notice_clock_gui->PopupIsOn()) return;
    MWinButton* b = notice_clock_gui->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 0);
    if (b && b->GetTextP()) notice_clock_last = b->GetTextP();
}

// Puts the hooks in for the GUI (null takes them out again).
inline void NoticeClockInstall(MWin* gui) {
    notice_clock_gui = gui;
    notice_clock_last.clear();
    EngMainSetClockHook(gui ? NoticeClockNow : nullptr);
    EngMainSetSleepHook(gui ? NoticeClockSleep : nullptr);
}

// The last notice noted, taken.
inline std::string NoticeClockTake() {
    std::string n = notice_clock_last;
    notice_clock_last.clear();
    return n;
}
