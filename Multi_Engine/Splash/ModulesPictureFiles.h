// ModulesPictureFiles.h: the shared modules' hook for the file names of picture textures, which hands them to the
// game's own callback.
#pragma once

typedef char (*ModulesPictureFileCB)(const char* folder, const char* file, char* result, int result_size);

// Stores the game's callback (null keeps the one stored before) and installs the modules' hook in EngPicture.
void ModulesSetEngPictureTextureFileOverwriteCB(ModulesPictureFileCB callback);
