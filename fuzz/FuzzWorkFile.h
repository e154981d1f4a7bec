// FuzzWorkFile.h: the one scratch file of a fuzz run, in a temporary folder that the run removes at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz_work {

inline std::string& Folder() {
    static std::string folder;
    return folder;
}

inline std::string& File() {
    static std::string file;
    return file;
}

inline std::vector<std::string>& Beside() {
    static std::vector<std::string> folders;
    return folders;
}

inline void Remove() {
    std::error_code ignored;
    for (const std::string& folder : Beside()) std::filesystem::remove_all(folder, ignored);
    unlink(File().c_str());
    rmdir(Folder().c_str());
}

}  // namespace fuzz_work

// The path of the run's scratch file; its folder is made on the first call.
inline const char* FuzzWorkFilePath() {
    static const bool made = [] {
        char dir[] = "/tmp/davave_fuzz_XXXXXX";
        if (!mkdtemp(dir)) {
            abort();
        }
        fuzz_work::Folder() = dir;
        fuzz_work::File() = fuzz_work::Folder() + "/input";
        // Made before the exit handler is registered, so that they outlive it.
        fuzz_work::Beside().clear();
        atexit(fuzz_work::Remove);
        return true;
    }();
    (void)made;
    return fuzz_work::File().c_str();
}

// A folder path beside the scratch file; whatever the run makes there is removed with the scratch folder at exit.
inline std::string FuzzWorkFolder(const char* name) {
    const std::string folder = std::string(FuzzWorkFilePath()) + "_" + name;
    fuzz_work::Beside().push_back(folder);
    return folder;
}
