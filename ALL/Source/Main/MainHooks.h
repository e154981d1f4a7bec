// MainHooks.h: the game's four entry hooks, called by the engine's process entry.
#pragma once

#include "EngMainHooks.h"
#include "EngWindowParms.h"

char MainCreateAndInitMainProgram(void* context, int argc, char** argv, int* exit_status);
const char* MainGetGameName();
EngCreateWindowParms* MainGetCreateWindowParms();
void MainExitAndDeleteMainProgram(char unused);

// The hooks as the engine takes them.
const EngMainHooks* MainGetEntryHooks();
