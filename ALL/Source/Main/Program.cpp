// Program.cpp: the game's program callbacks.
#include "Program.h"

#include "Countries.h"
#include "CurlInterface.h"
#include "DesktopCommon.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "MainHooks.h"
#include "ProgramModules.h"
#include "Resolution.h"

Program::Program() {}

Program::~Program() {}

char Program::InitCB(int, char**) {
    CurlInterface_InitCurl();
    // English at every start; without language files the game runs on with empty texts, as the log says.
    EngLanguagesInit("./Languages", nullptr, 0);
    ProgramSetupModules(this);
    SetMainDeviceType(ENG_DEVICE_TYPE_GL);
    // A declined terms text or a closed dialog ends the start quietly (below 0).
    return SetupResolution();
}

// The display settings before the window: the start-up dialog when there is no usable record, when the record
// asks for it or when it was written by another version; then the record is saved asking for the dialog, so
// that a run ending before a later save shows the dialog at the next start.
char Program::SetupResolution() {
    resolution.show_dialog = 1;
    char loaded = ResolutionLoadSettings();
    if (!loaded || resolution.show_dialog || resolution.program_version != MainGetGameVersion()) {
        char result = ResolutionDoDialog();
        if (result <= 0) {
            return result;
        }
    }
    EngUInt8 ask = resolution.show_dialog;
    resolution.show_dialog = 1;
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
    resolution.show_dialog = ask;
    return 1;
}

char Program::PreCreateWindowCB(EngCreateWindowParms*) {
    return 1;
}

char Program::PreDeviceInitCB() {
    return 1;
}

char Program::PostDeviceInitCB() {
    // The window and the drawing device stand; the main loop follows.
    CommonAddResolutionToLogfile(-1);
    DebugInfo("Main window and graphics device are ready.");
    return 1;
}

char Program::CreateGraphicsObjectsCB() {
    // A missing flag atlas or corner mark is logged; the game goes on without them.
    CountryCreateGraphics();
    CommonCreateMacWindowCornerTex();
    return 1;
}

void Program::DestroyGraphicsObjectsCB() {
    CommonDestroyMacWindowCornerTex();
    CountryDestroyGraphics();
}

char Program::TickCB() {
    return eng_main_device ? 1 : 0;
}

void Program::RenderCB() {
    EngProgram::RenderCB();
    CommonRenderMacWindowCorner();
}

char Program::InputCB(EngDesktopInputType, EngInputParm1, EngInputParm2) {
    return 0;
}

void Program::OrientationChangedCB(EngOrientation) {}

void Program::ComputerSleepingCB(char) {}

void Program::WindowActivatedCB(char) {}

void Program::WindowWasMinimized(char) {}

void Program::WindowResizedCB() {}

void Program::PreDeviceExitCB() {}

void Program::ExitCB() {
    CurlInterface_ExitCurl();
    EngLanguagesExit();
}
