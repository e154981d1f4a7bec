// EngPlatformInfo_LINUX.cpp: desktop size through SDL, login name, kernel version, pointer speed, process share.
#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngPlatform.h"

namespace {

// The desktop has no shared pointer-acceleration setting a program may change, so the speeds live here.
EngMiscCursorSpeed emi_cursor_speed = {1.0, 1.0};
double emi_next_frame_rate_report = 0;

// Reads utime + stime (clock ticks) and the start time (ticks after boot) from /proc/<pid>/stat.
char ReadProcessTimes(const char* pid, unsigned long long* cpu_ticks, unsigned long long* start_ticks) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/%s/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) {
        return 0;
    }
    char line[1024];
    char* ok = fgets(line, sizeof(line), f);
    fclose(f);
    if (!ok) {
        return 0;
    }
    // The command name may hold blanks and brackets; the fields start after its last ')'.
    char* p = strrchr(line, ')');
    if (!p) {
        return 0;
    }
    p++;
    unsigned long long utime = 0, stime = 0, start = 0;
    // Fields 3.. : state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime cutime cstime
    // priority nice threads itrealvalue starttime.
    int n = sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %*d %*d %*d %*d %*d %*d %llu", &utime,
                   &stime, &start);
    if (n != 3) {
        return 0;
    }
    *cpu_ticks = utime + stime;
    *start_ticks = start;
    return 1;
}

char SystemUptime(double* seconds) {
    FILE* f = fopen("/proc/uptime", "r");
    if (!f) {
        return 0;
    }
    int n = fscanf(f, "%lf", seconds);
    fclose(f);
    return n == 1 ? 1 : 0;
}

}  // namespace

// The window, the clipboard and the display queries share it. Stopping it closes the program's display
// connections, and an X server whose last client has just left resets and drops the next connection: GTK's, when
// the start-up dialogs follow the display queries, which then fail with "no display".
char EngPlatformVideoReady_LINUX(const char* caller) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return 1;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DebugErrorAlt(caller, "SDL video could not start: %s", SDL_GetError());
        return 0;
    }
    return 1;
}

char EngMiscGetDesktopDimensions_LINUX(int* x, int* y, int* width, int* height, char less_height) {
    if (!EngPlatformVideoReady_LINUX(__PRETTY_FUNCTION__)) {
        return 0;
    }
    SDL_DisplayMode mode;
    int rc = SDL_GetDesktopDisplayMode(0, &mode);
    if (rc != 0 || mode.w <= 1 || mode.h <= 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OPFA);
        return 0;
    }
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = mode.w;
    if (height) *height = less_height ? mode.h - 50 : mode.h;
    return 1;
}

char EngMiscGetDefaultUsersName_LINUX(char* buffer, int size) {
    if (!buffer || size <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    struct passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_name || !pw->pw_name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unable to get the user's account entry.");
        buffer[0] = 0;
        return 0;
    }
    for (const char* p = pw->pw_name; *p; p++) {
        if ((unsigned char)*p >= 0x80) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "The user's name is not ASCII.");
            buffer[0] = 0;
            return 0;
        }
    }
    EngSafeStrcpy(buffer, pw->pw_name, (size_t)size);
    EngMiscCapitaliseUsersName(buffer);
    return 1;
}

// The kernel's version code; failures are reported under the caller's name.
static long KernelVersionCode(const char* signature) {
    struct utsname info;
    if (uname(&info) != 0) {
        DebugErrorAlt(signature, "Call to get version failed [%ld]", (long)errno);
        return 0;
    }
    long code = EngMiscVersionCodeFromRelease(info.release);
    if (code == 0) {
        DebugErrorAlt(signature, "Call to get version failed [%ld]", (long)EINVAL);
    }
    return code;
}

long EngMiscGetOsxVersion_LINUX() {
    return KernelVersionCode(__PRETTY_FUNCTION__);
}

long EngUtilsGetOsxVersion_LINUX() {
    return KernelVersionCode(__PRETTY_FUNCTION__);
}

char EngMiscGetCursorSpeed_LINUX(EngMiscCursorSpeed* speed) {
    if (!speed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error.");
        return 0;
    }
    *speed = emi_cursor_speed;
    return 1;
}

char EngMiscChangeCursorSpeed_LINUX(EngMiscCursorSpeed* speed, int steps) {
    if (!speed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error.");
        return 0;
    }
    speed->trackpad = EngMiscStepCursorSpeed(speed->trackpad, steps, 1);
    speed->mouse = EngMiscStepCursorSpeed(speed->mouse, steps, 0);
    return 1;
}

char EngMiscSetCursorSpeed_LINUX(EngMiscCursorSpeed speed) {
    emi_cursor_speed = speed;
    return 1;
}

char EngMiscGetProcessCpuShare_LINUX(const char* process_name, float* percent) {
    if (!process_name || !percent) {
        return 0;
    }
    DIR* dir = opendir("/proc");
    if (!dir) {
        return 0;
    }
    char found = 0;
    struct dirent* entry;
    while (!found && (entry = readdir(dir)) != nullptr) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        char path[64];
        snprintf(path, sizeof(path), "/proc/%s/comm", entry->d_name);
        FILE* f = fopen(path, "r");
        if (!f) {
            continue;
        }
        char comm[64] = {0};
        char* ok = fgets(comm, sizeof(comm), f);
        fclose(f);
        if (!ok) {
            continue;
        }
        comm[strcspn(comm, "\n")] = 0;
        // The kernel keeps only the first 15 characters of a command name.
        if (strncmp(comm, process_name, 15) != 0) {
            continue;
        }
        unsigned long long cpu = 0, start = 0;
        double uptime = 0;
        if (!ReadProcessTimes(entry->d_name, &cpu, &start) || !SystemUptime(&uptime)) {
            continue;
        }
        double hz = (double)sysconf(_SC_CLK_TCK);
        double elapsed = uptime - (double)start / hz;
        *percent = elapsed > 0 ? (float)((double)cpu / hz / elapsed * 100.0) : 0.0f;
        found = 1;
    }
    closedir(dir);
    return found;
}

void EngMiscShowFrameRatePeriodically_LINUX(const char* process_name) {
    if (!process_name || eng_main_current_time < emi_next_frame_rate_report) {
        return;
    }
    emi_next_frame_rate_report = eng_main_current_time + 2.0;
    float share = 0;
    char text[32];
    if (EngMiscGetProcessCpuShare_LINUX(process_name, &share)) {
        snprintf(text, sizeof(text), "%.1f", (double)share);
    } else {
        EngSafeStrcpy(text, "?", sizeof(text));
    }
    DebugInfo("CPU: %s   FR: %.2f", text, (double)eng_main_frame_rate);
}
