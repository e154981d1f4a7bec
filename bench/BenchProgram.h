// BenchProgram.h: the real game program started as the process entry starts it, in a real window, for the benches
// that run it through its real main loop; a returning player's display settings go into the throwaway home first,
// so that no start-up dialog shows.
#pragma once

#include <cstdio>

#include "EngMain.h"
#include "EngMainHooks.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "MainHooks.h"
#include "Program.h"
#include "Resolution.h"

// The program with its window of width x height (in full screen at that size unless windowed), every sleep of the
// main thread going to sleep_hook; null (said on standard error under the bench's name) when it did not start or
// found no display.
inline Program* BenchStartProgram(const char* bench, int width, int height, void (*sleep_hook)(double), int argc,
                                  char** argv, bool* returning = nullptr, bool windowed = true) {
    // A returning player's display settings in the throwaway home: no start-up dialog.
    MainSetupMainSettings();
    ResolutionLoadSettings();
    const bool again = resolution.last_player[0] != 0;
    if (returning) *returning = again;
    if (!again) ResolutionSetDefaultResolution();
    resolution.windowed = windowed ? 1 : 0;
    resolution.window_width = width;
    resolution.window_height = height;
    resolution.full_width = width;
    resolution.full_height = height;
    resolution.show_dialog = 0;
    resolution.terms_due = 0;
    ResolutionSaveSettings();
    EngWindowInstallProgramLink();
    // The display settings reach the window through the entry hooks, as in the game's own main.
    EngMainSetHooks(MainGetEntryHooks());
    EngMainSetSleepHook(sleep_hook);
    int exit_status = 0;
    if (!MainCreateAndInitMainProgram(nullptr, argc, argv, &exit_status)) {
        fprintf(stderr, "%s: the program did not start (%d)\n", bench, exit_status);
        return nullptr;
    }
    Program* program = (Program*)eng_main_program;
    if (!program->CreateMainWindowAndDevice(MainGetGameName(), MainGetCreateWindowParms())) {
        fprintf(stderr, "%s: no window or device (is there a display?)\n", bench);
        return nullptr;
    }
    return program;
}
