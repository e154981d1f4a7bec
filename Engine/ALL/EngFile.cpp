// EngFile.cpp: file access through the standard file functions.
#include "EngFile.h"

#include <sys/stat.h>

#include "EngDebug.h"

char EngFileExists(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    struct stat st;
    return (stat(path, &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 0;
}
