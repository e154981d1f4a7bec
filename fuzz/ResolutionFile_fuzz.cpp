// Fuzz target: the display-settings file: the input as Resolution.dat, loaded and applied, and the record then held
// to what its values can mean (a window and a screen mode no smaller than the game's 640 x 480 plan). Even first
// bytes put the module's settings version in front, so that runs get past the version check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngFile.h"
#include "EngWindowGlobals.h"
#include "FuzzHome.h"
#include "PrefFolder.h"
#include "Resolution.h"

namespace {

const float kSettingsVersion = 2.7f;

// A home of its own; the desktop size from SDL's display-less driver.
bool Setup() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!FuzzHomeSetup() || !EngFileCreatePrivateDirectoryTree(PrefFolderGetMainFolder())) {
        return false;
    }
    ResolutionSetupModule(7, 0, 2.7f, kSettingsVersion, nullptr, 0, 0, 1, 1, 1, "Resolution.ui", "License",
                          "License.txt", "Main", "Title");
    ResolutionGetFileName();
    return true;
}

bool IsSampleCount(EngInt32 n) {
    return n == 0 || n == 2 || n == 4 || n == 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    if (!ready || size < 1 || size > 4096) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (data[0] % 2 == 0) {
        bytes.resize(4);
        memcpy(bytes.data(), &kSettingsVersion, 4);
    }
    bytes.insert(bytes.end(), data + 1, data + size);
    EngFileOpenWriteAndClose(res_file_str, 0, bytes.data(), (EngUInt32)bytes.size());
    if (ResolutionLoadSettings()) {
        const ResolutionRecord& r = resolution;
        if (r.window_width > 16384 || r.window_height > 16384 || r.full_width > 16384 || r.full_height > 16384 ||
            r.window_width < 640 || r.window_height < 480 || r.full_width < 640 || r.full_height < 480 ||
            r.window_depth > 32 || r.full_depth > 32 || r.full_refresh < 0 || r.full_refresh > 1000 ||
            !IsSampleCount(r.window_aa) || !IsSampleCount(r.full_aa) || r.table_texture_quality > 2 ||
            r.card_texture_quality > 3 || eng_main_window_width <= 0 || eng_main_window_height <= 0 ||
            strnlen(r.language, sizeof(r.language)) == sizeof(r.language) ||
            strnlen(r.last_player, sizeof(r.last_player)) == sizeof(r.last_player)) {
            abort();
        }
    }
    return 0;
}
