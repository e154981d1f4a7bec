// BenchGui.h: the GUI benches' start: a 640 x 480 window with its device and the GUI with the test skin.
#pragma once

#include <cstdio>

#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowParms.h"
#include "MWin.h"
#include "TestSkin.h"

// The GUI on a fresh window of the program, or null (with the reason on the standard error).
inline MWin* BenchOpenGui(EngProgram* program, const char* title) {
    EngWindowInstallProgramLink();
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    if (program->CreateMainWindowAndDevice(title, &parms) <= 0) {
        fprintf(stderr, "Could not open the window (is there a display?)\n");
        return nullptr;
    }
    MWin* mwin = new MWin(nullptr);
    if (!TestSkinInstall(mwin) || !mwin->Startup()) {
        fprintf(stderr, "Could not set the GUI up\n");
        return nullptr;
    }
    return mwin;
}
