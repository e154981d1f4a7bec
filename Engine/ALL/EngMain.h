// EngMain.h: process-wide state and functions: the program globals, the clock, popups and exits.
#pragma once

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
extern double eng_main_current_time;
extern float eng_main_frame_rate;
extern float eng_main_frames_per_second;
extern char eng_key_down[256];
// The second orientation that rotates touch input and 2D drawing on mobile devices; always 0 on the desktop.
extern int eng_main_orientation_alt;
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
char EngMainIsThisTheMainThread();
void EngMainForceExitOfMainProgramNow(const char* title, const char* text);
void EngMainCallExit(int status);
char EngMainIsCurrentDeviceTypeDX9();
char EngMainIsCurrentDeviceTypeDX11();

// The engine clock.
double EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime();
double EngMainUpdateCurrentTime();
// Seconds on a clock that only moves forward and always runs, for time-outs; the clock hook does not touch it.
double EngMainGetMonotonicTime();
void EngMiscCallPlatformSleepFunc(double seconds);

// Stored popup texts and the native alert.
void EngMiscSetPopupMessageTexts(int type, const char* title, const char* text);
char EngMiscArePopupMessageTextsSet();
void EngMiscShowPopupMessage(int type, const char* title, const char* text);
void EngMiscShowPopupMessage_LINUX(int type, const char* title, const char* text);
// A caution alert with OK (default) and Cancel; 1 for OK.
char EngMiscShowQuestion_LINUX(const char* title, const char* text);
char EngMiscExitProgramNow(char return_after);
void EngMainShowErrorAndLogFilePopupOnExit();
char EngMiscIsCharAlphaNumeric(char c, char allow_space, char allow_dot, char allow_comma, char allow_dash);

// Opens a file or web address in the user's default application (no shell).
char EngMiscOpenWithSystem(const char* path_or_url);

// Test seams; the program never sets them itself.
// The native alert: buttons 1 is OK only, 2 is OK and Cancel; the hook returns 1 for OK, 0 for Cancel.
typedef int (*EngMiscAlertHook)(int type, const char* title, const char* text, int buttons);
void EngMiscSetAlertHook(EngMiscAlertHook hook);
// Starting another program: receives the program and its one argument; returns 1 when started.
typedef char (*EngMiscLaunchHook)(const char* program, const char* argument);
void EngMiscSetLaunchHook(EngMiscLaunchHook hook);
// The clock and the sleep of the main thread.
typedef double (*EngMainClockHook)();
typedef void (*EngMainSleepHook)(double seconds);
void EngMainSetClockHook(EngMainClockHook hook);
void EngMainSetSleepHook(EngMainSleepHook hook);
