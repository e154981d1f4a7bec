// ModulesPictureFiles.cpp: the modules' picture-file hook. The modules' own item pictures come with their
// module; until then every name is the game's to answer.
#include "ModulesPictureFiles.h"

#include "EngDebug.h"
#include "EngPicture.h"

namespace {

ModulesPictureFileCB g_game_cb = nullptr;

char Hook(const char* folder, const char* file, char* result, int result_size) {
    if (!g_game_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CBs not setup");
        return 0;
    }
    if (g_game_cb(folder, file, result, result_size)) return 1;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected file <%s>", file ? file : "");
    return 0;
}

}  // namespace

void ModulesSetEngPictureTextureFileOverwriteCB(ModulesPictureFileCB callback) {
    if (callback) g_game_cb = callback;
    EngPicture_SetTextureFileOverwriteCB(Hook);
}
