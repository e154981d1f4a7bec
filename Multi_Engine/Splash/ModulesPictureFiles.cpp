// ModulesPictureFiles.cpp: the modules' picture-file hook: the names the layered pictures use for the modules' items
// mapped to the game's files, other names handed to the game's further callback.
#include "ModulesPictureFiles.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngPicture.h"

namespace {

ModulesItemFilenameCB g_item_cb = nullptr;
ModulesPictureFileCB g_further_cb = nullptr;

struct ItemName {
    const char* name;
    ModulesItem item;
};

const ItemName kItemNames[] = {
    {"PlonderRing.png", MODULES_ITEM_RING_PICTURE},   {"QvText.png", MODULES_ITEM_MAKER_PICTURE},
    {"TexEffects1.png", MODULES_ITEM_EFFECTS_TEXTURE}, {"Misc.png", MODULES_ITEM_MISC_TEXTURE},
    {"MenuBg.jpg", MODULES_ITEM_MENU_BACKGROUND},
};

}  // namespace

void ModulesSetItemFilenameCB(ModulesItemFilenameCB callback) {
    g_item_cb = callback;
}

ModulesItemFilenameCB ModulesGetItemFilenameCB() {
    return g_item_cb;
}

void ModulesSetEngPictureTextureFileOverwriteCB(ModulesPictureFileCB callback) {
    if (callback) g_further_cb = callback;
    EngPicture_SetTextureFileOverwriteCB(ModulesEngPictureTextureFileOverwriteCB);
}

char ModulesEngPictureTextureFileOverwriteCB(const char* folder, const char* file, char* result, int result_size) {
    if (!g_item_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CBs not setup");
        return 0;
    }
    for (const ItemName& entry : kItemNames) {
        if (file && strcmp(file, entry.name) == 0) {
            // An item the game has no file for gives an empty name: the picture goes without that texture.
            if (result && result_size > 0) EngSafeStrcpy(result, g_item_cb(entry.item), (size_t)result_size);
            return 1;
        }
    }
    if (g_further_cb && g_further_cb(folder, file, result, result_size)) return 1;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected file <%s>", file ? file : "");
    return 0;
}
