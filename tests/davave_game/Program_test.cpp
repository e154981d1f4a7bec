// The game's program object: start-up loads the bundle's language texts and the end releases them.
#include <gtest/gtest.h>

#include "EngLanguages.h"
#include "KeepWorkingFolder.h"
#include "LogCapture.h"
#include "MainHooks.h"
#include "Program.h"
#include "Resolution.h"
#include "TempHome.h"

namespace {

TEST(GameProgramTest, StartUpLoadsTheLanguageTextsAndTheEndReleasesThem) {
    // A returning player's display settings: no start-up dialog.
    TempHome home;
    KeepWorkingFolder folder;
    MainSetupMainSettings();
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
}

}  // namespace
