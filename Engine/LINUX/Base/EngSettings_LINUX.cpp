// EngSettings_LINUX.cpp: where the bundle's settings file lies: Resources/Settings.json beside the executable.
#include <cstdio>

#include "EngDebug.h"
#include "EngProcess.h"
#include "EngSettings.h"

// Builds the settings path from the executable's folder without testing whether the file exists. A
// failure leaves the output empty.
char EngSettingsGetDefaultPath_LINUX(char* out, size_t size) {
    if (!out || size == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    out[0] = 0;
    char exe[1024];
    if (!EngMiscGetExecutableFolder_LINUX(exe, sizeof(exe))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "readlink(/proc/self/exe) failed");
        return 0;
    }
    int written = snprintf(out, size, "%s/Resources/Settings.json", exe);
    // snprintf returns the length it needed, so a result equal to the size already means a lost
    // character.
    if (written < 0 || (size_t)written >= size) {
        out[0] = 0;
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return 0;
    }
    return 1;
}
