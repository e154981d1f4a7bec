// EngMain.cpp: the process entry, the program globals, forced exits and the popup texts.
#include "EngMain.h"

#include <cstring>
#include <cstdlib>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMainHooks.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngWindowLink.h"

// Runs the program from entry to exit and shows its popups. EngMainRun drives it: the entry hooks
// create the program object, the window and device follow, the main loop runs, and the hooks
// delete the program again. The hooks must therefore be set before EngMainRun. The hook and link
// tables are kept as plain pointers, so they must outlive their use. Fatal errors, and popups
// while the device runs, go through EngMiscExitProgramNow first, which takes the window and device
// down.
EngProgram* eng_main_program = nullptr;
EngWindow* eng_main_window = nullptr;
EngDevice* eng_main_device = nullptr;
EngDeviceType eng_main_device_type = ENG_DEVICE_TYPE_GL;
char eng_main_window_was_created = 0;
char eng_main_window_windowed = 1;
char eng_key_down[256];
int eng_main_orientation = 0;

namespace {

// 0 means that no popup is waiting; the two texts below are not cleared with it.
int em_popup_type = 0;
char em_popup_title[100];
char em_popup_message[400];
const EngMainHooks* em_hooks = nullptr;
const EngWindowLink* em_window_link = nullptr;

}  // namespace

const EngMainHooks* EngMainGetHooks() {
    return em_hooks;
}

void EngMainSetHooks(const EngMainHooks* hooks) {
    em_hooks = hooks;
}

void EngProgramSetWindowLink(const EngWindowLink* link) {
    em_window_link = link;
}

const EngWindowLink* EngProgramGetWindowLink() {
    return em_window_link;
}

namespace {

// No popups before the program object exists, nor once it is exiting.
char ProgramPopupsAllowed() {
    return eng_main_program && !eng_main_program->IsExiting();
}

// Turns the cursor on first, so that the person can see it to answer the dialog.
void ProgramShowWarning(const char* text) {
    if (eng_main_window && em_window_link && em_window_link->turn_on_cursor) {
        em_window_link->turn_on_cursor(eng_main_window);
    }
    EngMiscShowPopupMessage(ENG_POPUP_WARNING, "Warning", text);
}

// Lets the debug code reach the program through function pointers; the entries must keep the order
// of DebugProgramLink's fields.
const DebugProgramLink program_debug_link = {ProgramPopupsAllowed, ProgramShowWarning,
                                             EngMainForceExitOfMainProgramNow};

}  // namespace

const DebugProgramLink* EngMainGetDebugLink() {
    return &program_debug_link;
}

int EngMainRun(int argc, char** argv) {
    if (eng_main_program) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "eng_main_program already exists.");
        return -1;
    }
    if (!em_hooks) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No entry hooks");
        return -1;
    }
    int exit_status = 0;
    // The hook has to set eng_main_program itself; a result of 1 alone is not enough, as the check
    // further down shows.
    char result = em_hooks->create_and_init_main_program(nullptr, argc, argv, &exit_status);
    if (result != 1) {
        // Stopping with status 0 is an ordinary early end: no error popup, and the exit hook gets
        // 1 instead of 0.
        if (exit_status != 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Init returned %d,  Exit %d.", result, exit_status);
            EngMainShowErrorAndLogFilePopupOnExit();
            em_hooks->exit_and_delete_main_program(0);
        } else {
            em_hooks->exit_and_delete_main_program(1);
        }
        return exit_status;
    }
    if (!eng_main_program) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "eng_main_program was not created.");
        EngMainShowErrorAndLogFilePopupOnExit();
        em_hooks->exit_and_delete_main_program(0);
        return -1;
    }
    EngMainCheckInternals();
    char created = EngMainCreateMainWindowAndDevice();
    // Below 0 is handed straight back as the status, without a popup; 0 is a failure that the
    // person is told about; above 0 goes on to the main loop.
    if (created < 0) {
        return created;
    }
    if (created == 0) {
        EngMainShowErrorAndLogFilePopupOnExit();
        em_hooks->exit_and_delete_main_program(0);
        return -1;
    }
    eng_main_program->RunMainLoop();
    em_hooks->exit_and_delete_main_program(1);
    return 0;
}

void EngMainCheckInternals() {
    DebugAssertAlt(sizeof(EngInt8) == 1 && sizeof(EngUInt8) == 1, __PRETTY_FUNCTION__, "8-bit types are not 1 byte.");
    DebugAssertAlt(sizeof(EngInt16) == 2 && sizeof(EngUInt16) == 2, __PRETTY_FUNCTION__,
                   "16-bit types are not 2 bytes.");
    DebugAssertAlt(sizeof(EngInt32) == 4 && sizeof(EngUInt32) == 4, __PRETTY_FUNCTION__,
                   "32-bit types are not 4 bytes.");
    // Results such as -1 travel in plain char here. With an unsigned char -1 would read as 255,
    // and a test like created < 0 could never hold.
    DebugAssertAlt((char)-1 < 0, __PRETTY_FUNCTION__, "char is not signed.");
}

char EngMainCreateMainWindowAndDevice() {
    if (!eng_main_program) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No main program");
        return 0;
    }
    if (!em_hooks) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No entry hooks");
        return 0;
    }
    return eng_main_program->CreateMainWindowAndDevice(em_hooks->get_game_name(), em_hooks->get_create_window_parms());
}

void EngMainDestroyMainWindowAndDevice() {
    if (!eng_main_program) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No main program");
        return;
    }
    if (!eng_main_program->GetMainWindow()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No main window");
        return;
    }
    eng_main_program->DestroyMainWindowAndDevice();
    // The global is cleared here so that later checks of eng_main_window do not find the destroyed
    // window.
    eng_main_window = nullptr;
}

char EngMainIsCurrentDeviceTypeDX9() {
    return 0;
}

char EngMainIsCurrentDeviceTypeDX11() {
    return 0;
}

// Does nothing before the program object exists or after it is gone.
void EngMainForceExitOfMainProgramNow(const char* title, const char* text) {
    if (eng_main_program) {
        eng_main_program->ForceExitNow(title, text);
    }
}

// A null text is stored as an empty one. Type 0 stores the texts but leaves them counted as not
// set.
void EngMiscSetPopupMessageTexts(int type, const char* title, const char* text) {
    em_popup_type = type;
    EngSafeStrcpy(em_popup_title, title ? title : "", sizeof(em_popup_title));
    EngSafeStrcpy(em_popup_message, text ? text : "", sizeof(em_popup_message));
}

char EngMiscArePopupMessageTextsSet() {
    return em_popup_type != 0 ? 1 : 0;
}

static char DeviceIsRunning() {
    return eng_main_device && em_window_link && em_window_link->device_is_created &&
           em_window_link->device_is_created(eng_main_device);
}

void EngMiscShowPopupMessage(int type, const char* title, const char* text) {
    // Called with 0 and two nulls, it shows the texts stored earlier by
    // EngMiscSetPopupMessageTexts.
    if (type != 0 || title || text) {
        EngMiscSetPopupMessageTexts(type, title, text);
    }
    if (DeviceIsRunning()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "POPUP: No device <%s> <%s>", em_popup_title, em_popup_message);
        // When the exit reports that no dialog can be shown, the type is not cleared, so the texts
        // still count as set.
        if (!EngMiscExitProgramNow(1)) {
            return;
        }
    }
    EngMiscShowPopupMessage_LINUX(type, em_popup_title, em_popup_message);
    em_popup_type = 0;
}

// With return_after it takes the window and device down, lets the program exit and comes back;
// without it, the call ends the process and never returns.
char EngMiscExitProgramNow(char return_after) {
    if (eng_main_device) {
        if (eng_main_window && eng_main_program && eng_main_program->GetMainWindow()) {
            eng_main_program->DestroyMainWindowAndDevice();
            DebugInfo("Exiting main program.");
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Device created but no window created");
        }
    } else {
        DebugInfo("Exiting main program.");
    }
    if (eng_main_program) {
        // Without a return the process ends below, so nothing on the stack runs again.
        if (return_after) {
            eng_main_program->Exit();
        } else {
            eng_main_program->ExitNow();
        }
    }
    if (return_after) {
        // 1 tells the caller that a dialog can be shown: the device is gone, or the program ran in
        // a window and not full screen.
        return (!eng_main_device || eng_main_window_windowed) ? 1 : 0;
    }
    // 400 sleeps of 0.01 add up to 4; the wait is split so that platform events are still handled
    // in between.
    for (int i = 0; i < 400; i++) {
        if (em_window_link && em_window_link->pump_platform_events) {
            em_window_link->pump_platform_events();
        }
        EngMiscCallPlatformSleepFunc(0.01);
    }
    exit(0);
}

// Must run before the hooks delete the program, because the teardown still calls the program's own
// Exit.
void EngMainShowErrorAndLogFilePopupOnExit() {
    if (!EngMiscExitProgramNow(1)) {
        return;
    }
    const char* log = DebugGetLogFilename();
    // Without a log file there is nothing to offer, so a plain notice replaces the question.
    if (!log || !log[0] || !EngFileExists(log)) {
        EngMiscShowPopupMessage_LINUX(ENG_POPUP_ERROR, "Error Running Program",
                                      "The program had to terminate prematurely. No error logs were generated.");
        return;
    }
    if (EngMiscShowQuestion_LINUX("Error Running Program",
                                  "The program had to terminate prematurely.\n\nDo you wish to see the log file ?")) {
        EngMiscOpenWithSystem(log);
    }
}
