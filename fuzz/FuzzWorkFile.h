// FuzzWorkFile.h: the one scratch file of a fuzz run, in a temporary folder that the run removes at exit.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz_work {

inline std::string& Folder() {
    static std::string folder;
    return folder;
}

inline std::string& File() {
    static std::string file;
    return file;
}

inline void Remove() {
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
        atexit(fuzz_work::Remove);
        return true;
    }();
    (void)made;
    return fuzz_work::File().c_str();
}
