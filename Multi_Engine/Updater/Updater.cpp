// Updater.cpp: the update check's window and the weekly check.
#include "Updater.h"

#include "EngDebug.h"
#include "EngMain.h"
#include "SWin.h"

namespace {

// How long a short answer stays before the window closes.
const double kShowSeconds = 2.0;

}  // namespace

char UpdaterAskService(UpdaterProgramName program, float version, UpdaterProgramType edition, char* text, int size) {
    DebugInfo("No update service to ask (program %d, version %.2f, edition %d).", program, version, edition);
    if (text && size > 0) {
        text[0] = 0;
    }
    return 0;
}

char Updater(UpdaterProgramName program, float version, UpdaterProgramType edition) {
    SWin win;
    SWinCreateInfo info = {-1, -1, 360, 160, {1, 1, 1, 1}};
    if (!win.CreateMainWindow(&info)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open the update window");
        return 0;
    }
    int text = win.AddTextButtonToWindow(-1, 30, 320, 40, "Checking for updates ...", SWIN_ALIGN_CENTRE);
    while (win.ProcessAnyWindowsMessages() == 2) {
    }
    char answer[1024];
    if (!UpdaterAskService(program, version, edition, answer, sizeof(answer))) {
        win.SetButtonText(text, "Check Failed.");
    } else {
        win.SetButtonText(text, "No new version exists at this time.");
    }
    // The answer stays for a while unless the person closes the window first.
    double until = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() + kShowSeconds;
    while (win.ProcessAnyWindowsMessages() &&
           EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() < until) {
        EngMiscCallPlatformSleepFunc(0.02);
    }
    win.DestroyMainWindow();
    return 0;
}

char UpdaterDoWeeklyVersionCheck(EngMiscDate* last_check, UpdaterProgramName program, float version,
                                 UpdaterProgramType edition) {
    if (!last_check) {
        return 0;
    }
    EngMiscDate today, week_ago;
    EngMiscGetTodaysDate(&today);
    week_ago = today;
    for (int i = 0; i < 7; i++) {
        EngMiscGetPreviousDay(&week_ago);
    }
    if (EngMiscDateIsDateLaterThanDate(*last_check, week_ago)) {
        return 0;
    }
    *last_check = today;
    return Updater(program, version, edition);
}
