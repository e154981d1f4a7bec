// ProgramModules.cpp: the game's settings for the player modules and the country module, and its answers to them.
#include "ProgramModules.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Countries.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngLayouts.h"
#include "OnlinePictures.h"
#include "UserClass.h"
#include "UserModule.h"

namespace {

// Supplies the settings, picture names and file callbacks that the player, picture and country
// modules work with. ProgramSetupModules registers the functions above it as callbacks, so they
// run later, when a module asks for a picture's file name or deletes a player. They keep no state
// between calls and answer from their arguments alone.
const char kFlagsAtlas[] = "CountryFlags512.tga";

}  // namespace

const char* Program_GetModulesItemFilenameCB(int item) {
    switch (item) {
        case MODULES_ITEM_TITLE_PICTURE:
            return "RureDazovuZodaVura.png";
        case MODULES_ITEM_MAKER_LAYERED_PICTURE:
            return "QvText.ttx";
        case MODULES_ITEM_RING_PICTURE:
            return "PlonderRing.png";
        case MODULES_ITEM_MAKER_PICTURE:
            return "QvText.png";
        case MODULES_ITEM_EFFECTS_TEXTURE:
            return "TexEffects1.png";
        case MODULES_ITEM_MENU_BACKGROUND:
            return "MenuBg.jpg";
        default:
            // An item without a case is logged and answered with null, so a new item needs its own
            // case here.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected item %d", item);
            return nullptr;
    }
}

void Program_DeleteExtraUserFilesCB(const char* name, char reset, void*) {
    // A reset keeps the player's files. An empty name stops here too, before any path is built
    // from it.
    if (reset || !name || !name[0]) return;
    char path[USER_FILENAME_SIZE];
    for (const char* extension : {".acc", ".awd", ".sta", "Avatar.tga"}) {
        // The fourth entry has no dot: for a player "Ann" the endings give "Ann.acc" but
        // "AnnAvatar.tga". A file that was never written is no error.
        if (UserGetUserFileName(name, path, extension) && path[0]) EngFileDeleteIfExists(path, 0);
    }
}

// Every other picture texture lies in the resource folder (or the picture's own folder) under its own name.
char Program_PictureFileCB(const char* folder, const char* file, char* result, int result_size) {
    if (!file || !file[0] || !result || result_size <= 0) return 0;
    if (folder && folder[0]) {
        snprintf(result, (size_t)result_size, "%s/%s", folder, file);
    } else {
        EngSafeStrcpy(result, file, (size_t)result_size);
    }
    return 1;
}

void ProgramSetupModules(void* program) {
    UserModule settings;
    // Zeroed first, so that each setting not assigned below is 0 or null.
    memset(&settings, 0, sizeof(settings));
    settings.title_source = USER_MODULE_TITLE_TEXTURE;
    settings.title_tex_alpha = 1;
    settings.splash_on = 1;
    settings.device_button = IS_MOBILE() ? 1 : 4;
    settings.lost_files_notice = 1;
    strcpy(settings.forum_path, "davave/forums/mac.html");
    settings.delete_extra_files_cb = Program_DeleteExtraUserFilesCB;
    settings.delete_extra_files_context = program;
    settings.title_width_scale = 0.6f;
    ModulesSetup(&settings, Program_GetModulesItemFilenameCB);
    ModulesSetEngPictureTextureFileOverwriteCB(Program_PictureFileCB);
    CountrySetupModule(kFlagsAtlas, 0, nullptr, nullptr, 0, 0);
    OnlineInstallPictureLink();
}
