// UserModule.h: the settings the game hands the player modules once at start-up, and the modules' set-up.
#pragma once

#include "EngTypes.h"
#include "ModulesPictureFiles.h"

enum {
    USER_MODULE_TEXBUT_ID_SIZE = 32,
    USER_MODULE_FORUM_PATH_SIZE = 64,
    // Title sources: none, a texture from item 0's file, a layered picture from item 1's file.
    USER_MODULE_TITLE_NONE = 0,
    USER_MODULE_TITLE_TEXTURE = 1,
    USER_MODULE_TITLE_PICTURE = 2
};

// Called after a player was deleted or reset, with the player's name and the reset flag.
typedef void (*UserDeleteExtraFilesCB)(const char* name, char reset, void* context);

typedef struct _UserModule {
    char title_source;
    char title_tex_alpha;        // the title texture with alpha: kind 3 for JPEG and BMP files, 2 for the others
    char custom_title;           // the title control also takes the texture button, text scale and colour below
    char title_texbut_id[USER_MODULE_TEXBUT_ID_SIZE];
    float title_text_scale_x;    // applied when not 0
    float title_text_scale_y;
    ColourRGBA title_text_colour;  // applied when its alpha is above 0
    char maker_source;           // 0 none, 1 a texture from item 11's file, 2 a layered picture from item 9's
    char countries_off;          // no flags and no country controls on the player screens
    char splash_on;              // the player screens' title graphics create the splash's too
    char language_flag;          // the start screen's language button, when more than one language is installed
    char device_button;          // the start screen shows a device button from 2 up
    char lost_files_notice;
    char forum_path[USER_MODULE_FORUM_PATH_SIZE];
    UserDeleteExtraFilesCB delete_extra_files_cb;
    void* delete_extra_files_context;
    float title_width_scale;     // when above 0, the title control's width is multiplied by it
} UserModule;

// Copies the settings (null keeps the previous ones) and stores the item callback; 1.
char ModulesSetup(const UserModule* settings, ModulesItemFilenameCB item_cb);
// The stored settings; all zero before the set-up.
const UserModule* ModulesGetUserModule();
