// main.cpp: the process entry of the game.
#include "EngMain.h"
#include "EngMainHooks.h"
#include "EngWindow.h"
#include "MainHooks.h"

int main(int argc, char** argv) {
    EngWindowInstallProgramLink();
    EngMainSetHooks(MainGetEntryHooks());
    return EngMainRun(argc, argv);
}
