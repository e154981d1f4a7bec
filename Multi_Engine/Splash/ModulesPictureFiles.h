// ModulesPictureFiles.h: the shared modules' hook for the file names of picture textures: the modules' own items
// answered through the game's item callback, every other name through the game's further callback.
#pragma once

// The files the modules ask the game for; the game's item callback answers a file name or null.
typedef enum _ModulesItem {
    MODULES_ITEM_TITLE_PICTURE = 0,
    MODULES_ITEM_TITLE_LAYERED_PICTURE = 1,
    MODULES_ITEM_TITLE_TEXT = 2,
    MODULES_ITEM_MAKER_LAYERED_PICTURE = 9,
    MODULES_ITEM_RING_PICTURE = 10,
    MODULES_ITEM_MAKER_PICTURE = 11,
    MODULES_ITEM_EFFECTS_TEXTURE = 12,
    MODULES_ITEM_MISC_TEXTURE = 13,
    MODULES_ITEM_MENU_BACKGROUND = 14
} ModulesItem;

typedef const char* (*ModulesItemFilenameCB)(int item);
typedef char (*ModulesPictureFileCB)(const char* folder, const char* file, char* result, int result_size);

// Stores the game's item callback (the player modules' set-up does this once at start-up).
void ModulesSetItemFilenameCB(ModulesItemFilenameCB callback);
ModulesItemFilenameCB ModulesGetItemFilenameCB();
// Stores the game's further callback (null keeps the one stored before) and installs the modules' hook in EngPicture.
void ModulesSetEngPictureTextureFileOverwriteCB(ModulesPictureFileCB callback);
// The hook: the item names of the layered pictures ("PlonderRing.png", "QvText.png", "TexEffects1.png", "Misc.png",
// "MenuBg.jpg", compared exactly) give the item's file, any other name the further callback's answer.
char ModulesEngPictureTextureFileOverwriteCB(const char* folder, const char* file, char* result, int result_size);
