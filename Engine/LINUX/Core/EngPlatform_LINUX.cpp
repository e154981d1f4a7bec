// EngPlatform_LINUX.cpp: the bundle's Resources folder beside the executable.
#include <cstdio>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngProcess.h"
#include "EngProgram.h"

// The bundle is the folder holding the executable, with Resources beside it.
char EngProgram::GetResourcesPath_LINUX() {
    char exe[480];
    if (!EngMiscGetExecutableFolder_LINUX(exe, sizeof(exe))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "readlink(/proc/self/exe) failed");
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get resources path - trying default ...");
        EngSafeStrcpy(m_resources_path, "./Resources", sizeof(m_resources_path));
        return 0;
    }
    snprintf(m_resources_path, sizeof(m_resources_path), "%s/Resources", exe);
    return 1;
}
