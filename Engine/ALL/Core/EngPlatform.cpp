// EngPlatform.cpp: the platform-neutral desktop, user and pointer-speed queries and their pure rules.
#include "EngPlatform.h"

#include <cstdio>
#include <cstdlib>

#include "EngDebug.h"

// All entries are exact in binary, which lets EngMiscStepCursorSpeed find one with ==. They must
// stay in ascending order, because its fallback search keeps the last entry not above the speed.
const double eng_misc_standard_cursor_speeds[ENG_CURSOR_SPEED_STEPS] = {0.0,    0.125, 0.3125, 0.5, 0.6875, 0.875,
                                                                         1.0,    1.5,   2.0,    2.5, 3.0};

char EngMiscGetDesktopDimensions(int* x, int* y, int* width, int* height, char less_height) {
    return EngMiscGetDesktopDimensions_LINUX(x, y, width, height, less_height);
}

char EngMiscGetDefaultUsersName(char* buffer, int size) {
    return EngMiscGetDefaultUsersName_LINUX(buffer, size);
}

long EngMiscGetOsxVersion() {
    return EngMiscGetOsxVersion_LINUX();
}

long EngUtilsGetOsxVersion() {
    return EngUtilsGetOsxVersion_LINUX();
}

char EngMiscGetCursorSpeed(EngMiscCursorSpeed* speed) {
    if (!speed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error.");
        return 0;
    }
    return EngMiscGetCursorSpeed_LINUX(speed);
}

char EngMisChangeCursorSpeed(EngMiscCursorSpeed* speed, int steps) {
    if (!speed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error.");
        return 0;
    }
    return EngMiscChangeCursorSpeed_LINUX(speed, steps);
}

char EngMiscSetCursorSpeed(EngMiscCursorSpeed speed) {
    return EngMiscSetCursorSpeed_LINUX(speed);
}

void EngMiscShowFrameRatePeriodically(const char* process_name) {
    EngMiscShowFrameRatePeriodically_LINUX(process_name);
}

double EngMiscStepCursorSpeed(double speed, int steps, int which) {
    int place = -1;
    for (int i = 0; i < ENG_CURSOR_SPEED_STEPS; i++) {
        if (eng_misc_standard_cursor_speeds[i] == speed) {
            place = i;
            break;
        }
    }
    if (place < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "speed[%d] = %f is not standard", which, speed);
        // A speed between two places counts as the slower one, so a step up never skips a place.
        place = 0;
        for (int i = 0; i < ENG_CURSOR_SPEED_STEPS; i++) {
            if (eng_misc_standard_cursor_speeds[i] <= speed) {
                place = i;
            }
        }
    }
    // From 1.0, two steps up give 2.0. Going past either end stops there: 2.5 moved up by 5 gives
    // 3.0.
    place += steps;
    if (place < 0) {
        place = 0;
    }
    if (place >= ENG_CURSOR_SPEED_STEPS) {
        place = ENG_CURSOR_SPEED_STEPS - 1;
    }
    return eng_misc_standard_cursor_speeds[place];
}

void EngMiscCapitaliseUsersName(char* name) {
    if (!name || !name[0]) {
        return;
    }
    // One capital anywhere means the user chose the spelling, so "playerOne" stays as it is while
    // "player" becomes "Player". Only ASCII letters are considered.
    for (const char* p = name; *p; p++) {
        if (*p >= 'A' && *p <= 'Z') {
            return;
        }
    }
    if (name[0] >= 'a' && name[0] <= 'z') {
        name[0] = (char)(name[0] - 'a' + 'A');
    }
}

long EngMiscVersionCodeFromRelease(const char* release) {
    if (!release) {
        return 0;
    }
    long parts[3] = {0, 0, 0};
    int got = 0;
    const char* p = release;
    // Requiring a digit first keeps strtol from accepting leading spaces or a sign.
    while (got < 3 && *p >= '0' && *p <= '9') {
        char* end = nullptr;
        long value = strtol(p, &end, 10);
        // Each part gets eight bits in the code, so a larger one is capped to keep it out of its
        // neighbour: 5.15.300 counts as 5.15.255.
        if (value > 255) {
            value = 255;
        }
        parts[got++] = value;
        p = end;
        if (*p != '.') {
            break;
        }
        p++;
    }
    if (got == 0) {
        return 0;
    }
    // "6.1.0-18-amd64" stops at the first hyphen with 6, 1 and 0, giving 393216 + 256 = 393472.
    // Parts that are absent count as 0.
    return (parts[0] << 16) | (parts[1] << 8) | parts[2];
}
