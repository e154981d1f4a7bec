// FuzzGameHome.h: the game hub of a fuzz target over the player's files, with its players' folder under the run's
// scratch folder, removed before it at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EngEncryption.h"
#include "FuzzWorkFile.h"
#include "Game.h"
#include "PrefFolder.h"

namespace fuzz_home {

inline std::string& Folder() {
    static std::string folder;
    return folder;
}

inline void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace fuzz_home

// The hub under a home of its own, with the file key set up; null when the key cannot be.
inline Game* FuzzGameHomeSetup() {
    const std::string folder = std::string(FuzzWorkFilePath()) + "_home";
    fuzz_home::Folder() = folder;
    atexit(fuzz_home::Remove);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);
    PrefFolderSetup("Davave Fuzz", 0, nullptr, 1);
    if (EngEncryptionInit("PLAYER_BOX_TIN") != 1) return nullptr;
    return new Game("Fuzz");
}
