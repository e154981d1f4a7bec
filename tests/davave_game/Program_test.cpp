// The game's program object: start-up loads the bundle's language texts and the end releases them.
#include <gtest/gtest.h>

#include "EngLanguages.h"
#include "KeepWorkingFolder.h"
#include "LogCapture.h"
#include "MainHooks.h"
#include "PrefFolder.h"
#include "Program.h"
#include "Resolution.h"
#include "TempHome.h"

namespace {

TEST(GameProgramTest, StartUpLoadsTheLanguageTextsAndTheEndReleasesThem) {
    // A returning player's display settings: no start-up dialog.
    TempHome home;
    KeepWorkingFolder folder;
    MainSetupMainSettings();
    // The game's data folder, which the main settings name once a process and other tests' fixtures clear: without
    // it the settings below would not be where the program reads them, and it would wait for the terms dialog.
    PrefFolderSetup("Plondervik Dezodi Vive", 0, nullptr, 1);
    ResolutionSetDefaultResolution();
    resolution.windowed = 1;
    resolution.show_dialog = 0;
    resolution.terms_due = 0;
    ResolutionSaveSettings();
    ResetLogForTest();
    // The program object makes the bundle's Resources folder the working directory.
    Program* program = new Program;
    ASSERT_EQ(1, program->Init(nullptr, 0, nullptr));
    EXPECT_EQ(1, EngLanguagesIsSetup());
    EXPECT_STREQ("English", EngLanguagesGetCurrentLanguageNameInEnglish());
    EXPECT_STREQ("Select a language", EngLanguagesGetString("Users_SelectALanguage"));
    EXPECT_FALSE(LogContains("<ERROR>"));
    program->Exit();
    EXPECT_EQ(0, EngLanguagesIsSetup());
    delete program;
    PrefFolderSetup("", 0, nullptr, 1);
}

}  // namespace
