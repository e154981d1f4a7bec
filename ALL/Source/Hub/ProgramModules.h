// ProgramModules.h: what the program hands the shared modules at start-up: the player modules' settings, the file
// names of their pictures, the removal of a deleted player's other files, and the country module's atlas.
#pragma once

// Once at start-up, after the language texts: the player modules' settings and the country module.
void ProgramSetupModules(void* program);
const char* Program_GetModulesItemFilenameCB(int item);
// For a delete (not a reset): the player's ".acc", ".awd" and ".sta" files and its "<name>Avatar.tga".
void Program_DeleteExtraUserFilesCB(const char* name, char reset, void* context);
// Every other picture texture: its own name in the picture's folder (or the resource folder).
char Program_PictureFileCB(const char* folder, const char* file, char* result, int result_size);
