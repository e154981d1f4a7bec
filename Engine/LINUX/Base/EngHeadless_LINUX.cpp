// EngHeadless_LINUX.cpp: the log's program link for programs without a window: alerts go to the standard error.
#include <cstdio>

#include "EngDebug.h"

namespace {

char NoPopups() {
    return 0;
}

void WarningToStandardError(const char* text) {
    fprintf(stderr, "Warning: %s\n", text ? text : "");
}

// The reason is already in the log; the alert repeats it where a console or a service journal shows it.
void FatalToStandardError(const char* title, const char* text) {
    fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

const DebugProgramLink headless_link = {NoPopups, WarningToStandardError, FatalToStandardError};

}  // namespace

const DebugProgramLink* DebugGetHeadlessLink() {
    return &headless_link;
}
