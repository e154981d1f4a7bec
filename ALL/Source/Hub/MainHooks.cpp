// MainHooks.cpp: the game's main settings, and the creation and deletion of its program object.
#include "MainHooks.h"

#include <cstdio>
#include <new>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngSettings.h"
#include "PrefFolder.h"
#include "Program.h"
#include "Resolution.h"
#include "Updater.h"

namespace {

const char kMainFolderName[] = "Plondervik Dezodi Vive";

Program* main_program = nullptr;

EngCreateWindowParms main_window_parms = {
    -1, -1, 1024, 768, 32, 1, 60, 0, 0, 0, 0, "EngineClass",
};

const EngMainHooks main_hooks = {
    MainCreateAndInitMainProgram,
    MainGetGameName,
    MainGetCreateWindowParms,
    MainExitAndDeleteMainProgram,
};

}  // namespace

// The game's main settings, once per process: the data folder with the log file (first, so that every later
// message lands in it), the settings file, the key of the encrypted player files, then the display settings.
void MainSetupMainSettings() {
    static char done = 0;
    if (done) {
        return;
    }
    done = 1;
    PrefFolderMoveOldFolderIfExistsToApplicationSupportFolder(kMainFolderName);
    PrefFolderSetup(kMainFolderName, 1, "LogFile.txt", 1);
    EngSettingsLoad(nullptr);
    EngEncryptionInit(EngSettingsGetString(ENG_SETTING_FILE_KEY));
    // The display settings with the start-up dialogs' file, windows, terms text and title picture.
    ResolutionSetupModule(UPDATER_PROGRAM_DAVAVE, 0, MainGetGameVersion(), MainGetGameVersion(),
                          MainGetResolutionLinkCB, 0, 0, 1, 1, 1, "Resolution.ui", "License", "License.txt",
                          "Resolution", "DialogTitle.png");
    ResolutionLoadSettings();
}

char MainCreateAndInitMainProgram(void* context, int argc, char** argv, int* exit_status) {
    MainSetupMainSettings();
    main_program = new (std::nothrow) Program();
    if (!main_program) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        *exit_status = -1;
        return 0;
    }
    char result = main_program->Init(context, argc, argv);
    if (result > 0) {
        return 1;
    }
    if (result < 0) {
        *exit_status = 0;
        return 0;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Init Failed");
    *exit_status = -1;
    return 0;
}

EngCreateWindowParms* MainGetCreateWindowParms() {
    return &main_window_parms;
}

void MainExitAndDeleteMainProgram(char) {
    if (main_program) {
        main_program->Exit();
        delete main_program;
        main_program = nullptr;
    }
    DebugPlainText("Exited program.");
    DebugPlainText("------------------------------------------------------");
}

const char* MainGetResolutionLinkCB(ResolutionLinkType type) {
    static char link[512];
    const char* page = type == RESOLUTION_LINK_HOME_PAGE ? "davave/index.html"
                       : type == RESOLUTION_LINK_FORUM   ? "davave/forums/index.html"
                                                         : nullptr;
    if (!page) {
        return nullptr;
    }
    snprintf(link, sizeof(link), "%s/%s", EngSettingsGetString(ENG_SETTING_WEB_SITE), page);
    return link;
}

const EngMainHooks* MainGetEntryHooks() {
    return &main_hooks;
}
