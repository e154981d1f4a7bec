// EngMiscPaths.h: cutting file names, extensions and folders out of paths; sub folders of the application-data base.
#pragma once

#include "EngTypes.h"

// The name after the last '/' or '\\' (a separator in last place does not count); the separator's index and
// the path's length through the optional out-parameters. Null when there is no separator.
const ENG_CHAR* EngMiscGetFilenameInPathWithFilenameString(const ENG_CHAR* path, int* separator_index, int* length,
                                                           char report);
// The text after the last '.', unless that '.' is the first or the last character.
const char* EngMiscGetExtensionFromFilename(const char* name);
// The first folder of a relative path. *allocated 1: a new heap string (EngFree); 0: the path itself.
char* EngMiscGetRootFolderFromPath(const char* path, int* length, char* allocated);

// base + "/" + sub (and + "/" + sub_sub) into buf, failing rather than cutting when it does not fit.
char EngMiscGetUserApplicationDataSubDirectory(const ENG_CHAR* sub, ENG_CHAR* buf, int size);
char EngMiscGetUserApplicationDataSubSubDirectory(const ENG_CHAR* sub, const ENG_CHAR* sub_sub, ENG_CHAR* buf,
                                                  int size);
// The same paths with each missing level created (mode 0700: the player's data lives there).
char EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const ENG_CHAR* sub, ENG_CHAR* buf, int size);
char EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const ENG_CHAR* sub, const ENG_CHAR* sub_sub,
                                                             ENG_CHAR* buf, int size);
void EngMiscOutputCurrentDirectory();
