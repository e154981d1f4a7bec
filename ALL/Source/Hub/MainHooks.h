// MainHooks.h: the game's four entry hooks, called by the engine's process entry.
#pragma once

#include "EngMainHooks.h"
#include "EngWindowParms.h"
#include "GameName.h"
#include "Resolution.h"

char MainCreateAndInitMainProgram(void* context, int argc, char** argv, int* exit_status);
// The settings that must exist before anything else: the data folder with the log, the settings file and the key of
// the encrypted player files; once per process.
void MainSetupMainSettings();
EngCreateWindowParms* MainGetCreateWindowParms();
void MainExitAndDeleteMainProgram(char unused);
// The data folder with the log, the settings file, the file key and the display settings; once per process.
void MainSetupMainSettings();
// The web page of a link button of the start-up dialog: the home page and the forum; null for other links.
const char* MainGetResolutionLinkCB(ResolutionLinkType type);

// The hooks as the engine takes them.
const EngMainHooks* MainGetEntryHooks();
