// EngPlatform.h: desktop size, user and system names and pointer speed (the standard folders: EngFolders.h).
#pragma once

#include "EngFolders.h"
#include "EngTypes.h"

// The trackpad and mouse acceleration.
typedef struct _EngMiscCursorSpeed {
    double trackpad;
    double mouse;
} EngMiscCursorSpeed;

enum { ENG_CURSOR_SPEED_STEPS = 11 };
// The standard pointer speeds, slowest first.
extern const double eng_misc_standard_cursor_speeds[ENG_CURSOR_SPEED_STEPS];

// The main display's size; x and y are 0; less_height takes 50 pixels off for panels. Any pointer may be null.
char EngMiscGetDesktopDimensions(int* x, int* y, int* width, int* height, char less_height);
// The login name, its first letter made upper case when the name has no upper-case letter and starts with a-z.
char EngMiscGetDefaultUsersName(char* buffer, int size);
// The system version code: major << 16 | minor << 8 | patch (patch at most 255); 0 on failure.
long EngMiscGetOsxVersion();
// The same query, reporting under its own name.
long EngUtilsGetOsxVersion();

// Pointer speed: read, step along the standard table, write. A null record logs "Parameters Error.".
char EngMiscGetCursorSpeed(EngMiscCursorSpeed* speed);
char EngMisChangeCursorSpeed(EngMiscCursorSpeed* speed, int steps);
char EngMiscSetCursorSpeed(EngMiscCursorSpeed speed);

// At most every 2 s of engine time logs the named process's processor share and the frame rate.
void EngMiscShowFrameRatePeriodically(const char* process_name);

// Linux bodies.
char EngMiscGetDesktopDimensions_LINUX(int* x, int* y, int* width, int* height, char less_height);
// Starts SDL's video part once and keeps it for the rest of the run; 1 when it is up, else logged for caller.
char EngPlatformVideoReady_LINUX(const char* caller);
char EngMiscGetDefaultUsersName_LINUX(char* buffer, int size);
long EngMiscGetOsxVersion_LINUX();
long EngUtilsGetOsxVersion_LINUX();
char EngMiscGetCursorSpeed_LINUX(EngMiscCursorSpeed* speed);
char EngMiscChangeCursorSpeed_LINUX(EngMiscCursorSpeed* speed, int steps);
char EngMiscSetCursorSpeed_LINUX(EngMiscCursorSpeed speed);
void EngMiscShowFrameRatePeriodically_LINUX(const char* process_name);
// The processor share of the first process of that name, in percent of one processor since it started.
char EngMiscGetProcessCpuShare_LINUX(const char* process_name, float* percent);

// One speed moved by steps places along the standard table, limited to its ends; which is 1 for the trackpad,
// 0 for the mouse (named in the report of a speed that is not in the table).
double EngMiscStepCursorSpeed(double speed, int steps, int which);
// The user-name rule on its own: capitalises the first letter of an all-lower-case name in place.
void EngMiscCapitaliseUsersName(char* name);
// The system-version rule on its own: the code of a kernel release text such as "6.1.0-18-amd64"; 0 when none.
long EngMiscVersionCodeFromRelease(const char* release);
