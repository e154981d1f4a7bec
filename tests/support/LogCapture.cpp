// LogCapture.cpp: reading the debug log's message store from tests.
#include "LogCapture.h"

#include "EngDebug.h"
#include "TempHome.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<std::string> LoggedMessages() {
    std::vector<std::string> out;
    // Copied under the store's lock: other threads may be logging meanwhile.
    char text[DEBUG_MSG_TEXT_SIZE];
    for (int i = 0; DebugCopyMessage(i, text, sizeof(text)); i++) {
        out.emplace_back(text);
    }
    return out;
}

bool LogContains(const std::string& text) {
    for (const std::string& m : LoggedMessages()) {
        if (m.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> LogFileLines(const std::string& text) {
    std::vector<std::string> out;
    const char* path = DebugGetLogFilename();
    FILE* f = path && path[0] ? fopen(path, "r") : nullptr;
    if (!f) return out;
    char line[DEBUG_LINE_SIZE * 2];
    while (fgets(line, sizeof(line), f)) {
        if (strstr(line, text.c_str())) out.emplace_back(line);
    }
    fclose(f);
    return out;
}

void ResetLogForTest() {
    // One folder per test process, removed when the process ends.
    static char dir[256] = "";
    if (dir[0] == '\0') {
        snprintf(dir, sizeof(dir), "%s", MakeTempDir("log").c_str());
        std::atexit([] { RemoveTree(dir); });
    }
    std::string path = std::string(dir) + "/TestLog.txt";
    DebugResetLogFile(0);
    DebugSetLogFilename(path.c_str(), 1);
}
