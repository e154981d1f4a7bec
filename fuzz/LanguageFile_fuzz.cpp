// Fuzz target: the language files: the input as the only language file of a folder, loaded as the current
// language, then every token and text read, and lookups by name with sub texts and an argument.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "EngFile.h"
#include "EngLanguages.h"
#include "FuzzWorkFile.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// The languages folder beside the run's scratch file, removed with it at exit.
bool Setup() {
    Folder() = FuzzWorkFolder("languages");
    return EngFileCreateDirectory(Folder().c_str(), 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    if (!ready || size > (1 << 20)) {
        return 0;
    }
    const std::string& folder = Folder();
    const std::string file = folder + "/English.txt";
    EngFileOpenWriteAndClose(file.c_str(), 0, data, (EngUInt32)size);
    if (EngLanguagesInit(folder.c_str(), "English", 1)) {
        volatile size_t used = strlen(EngLanguagesGetCurrentLanguageNameNative()) +
                               strlen(EngLanguagesGetCurrentLanguageFlagCode());
        for (int i = 0; i < EngLanguagesGetNumTokensForCurrentLanguage(); i++) {
            const char* token = EngLanguagesGetTokenAtPos(i);
            const char* text = EngLanguagesGetTextAtPos(i);
            used = used + (token ? strlen(token) : 0) + (text ? strlen(text) : 0);
            if (token) {
                int subs = 0;
                EngLanguagesGetTokenNumAndNumSubTextsForToken(token, &subs);
                for (int s = 0; s < subs && s < 8; s++) {
                    used = used + strlen(EngLanguagesGetString(token, s));
                }
                char line[256];
                EngLanguagesSetStringFromTokenWithArg(token, "arg", line, (int)sizeof(line));
                used = used + strlen(line);
            }
        }
    }
    EngLanguagesExit();
    EngFileDelete(file.c_str(), 0);
    return 0;
}
