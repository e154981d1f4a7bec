// FuzzHome.h: a home folder of the fuzz run's own, with the game's preference folders under it, removed at exit.
#pragma once

#include <cstdlib>
#include <string>

#include "FuzzWorkFile.h"
#include "PrefFolder.h"

// HOME and the XDG data home under the run's scratch folder, and the preference folders set up there.
inline bool FuzzHomeSetup() {
    const std::string folder = FuzzWorkFolder("home");
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);
    return PrefFolderSetup("Davave Fuzz", 0, nullptr, 1) != nullptr;
}
