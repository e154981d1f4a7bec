// LogCapture.cpp: reading the debug log's message store from tests.
#include "LogCapture.h"

#include "EngDebug.h"
#include "TempHome.h"

#include <cstdio>
#include <cstdlib>

std::vector<std::string> LoggedMessages() {
    std::vector<std::string> out;
    for (int i = 0; i < DebugGetNumMessages(); i++) {
        out.emplace_back(DebugGetMessage(i));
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
