// KeepWorkingFolder.h: the working folder put back when the keeper goes, for tests whose program object changes it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class KeepWorkingFolder {
public:
    KeepWorkingFolder() {
        char here[4096];
        if (getcwd(here, sizeof(here))) m_folder = here;
    }
    ~KeepWorkingFolder() {
        if (!m_folder.empty() && chdir(m_folder.c_str()) != 0) {
            std::fprintf(stderr, "could not return to the working folder %s\n", m_folder.c_str());
        }
    }
    KeepWorkingFolder(const KeepWorkingFolder&) = delete;
    KeepWorkingFolder& operator=(const KeepWorkingFolder&) = delete;

private:
    std::string m_folder;
};
