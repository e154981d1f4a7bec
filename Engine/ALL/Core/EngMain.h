// EngMain.h: process-wide state and functions: the program globals, popups and exits (the clock: EngMainClock.h).
#pragma once

#include "EngMainClock.h"
#include "EngProcess.h"
#include "EngTypes.h"

class EngProgram;
class EngWindow;
class EngDevice;

extern EngProgram* eng_main_program;
extern EngWindow* eng_main_window;
extern EngDevice* eng_main_device;
extern EngDeviceType eng_main_device_type;
extern char eng_main_window_was_created;
extern char eng_main_window_windowed;
extern char eng_key_down[256];
// The screen orientation (EngOrientation); the window sets it from its shape.
extern int eng_main_orientation;

typedef enum _EngMiscPopupType {
    ENG_POPUP_NONE = 0,
    ENG_POPUP_INFORMATION = 1,
    ENG_POPUP_WARNING = 2,
    ENG_POPUP_ERROR = 3
} EngMiscPopupType;

// The process entry: runs the start-up chain, the main loop and the exit; returns the exit status.
int EngMainRun(int argc, char** argv);

void EngMainCheckInternals();
char EngMainCreateMainWindowAndDevice();
void EngMainDestroyMainWindowAndDevice();
void EngMainForceExitOfMainProgramNow(const char* title, const char* text);
// The debug log's link to the program (popups over the window, forced exits); the program object installs it.
const struct _DebugProgramLink* EngMainGetDebugLink();
char EngMainIsCurrentDeviceTypeDX9();
char EngMainIsCurrentDeviceTypeDX11();

// Stored popup texts and the native alert.
void EngMiscSetPopupMessageTexts(int type, const char* title, const char* text);
char EngMiscArePopupMessageTextsSet();
void EngMiscShowPopupMessage(int type, const char* title, const char* text);
void EngMiscShowPopupMessage_LINUX(int type, const char* title, const char* text);
// A caution alert with OK (default) and Cancel; 1 for OK.
char EngMiscShowQuestion_LINUX(const char* title, const char* text);
char EngMiscExitProgramNow(char return_after);
void EngMainShowErrorAndLogFilePopupOnExit();

// Opens a file or web address in the user's default application (no shell).
char EngMiscOpenWithSystem(const char* path_or_url);

// Test seams; the program never sets them itself.
// The native alert: buttons 1 is OK only, 2 is OK and Cancel; the hook returns 1 for OK, 0 for Cancel.
typedef int (*EngMiscAlertHook)(int type, const char* title, const char* text, int buttons);
void EngMiscSetAlertHook(EngMiscAlertHook hook);
// Starting another program: receives the program and its one argument; returns 1 when started.
typedef char (*EngMiscLaunchHook)(const char* program, const char* argument);
void EngMiscSetLaunchHook(EngMiscLaunchHook hook);
