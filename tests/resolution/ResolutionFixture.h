// ResolutionFixture.h: the display-settings tests' fixture: a temporary home with the game's data folder, the
// module set up as the game sets it up, the bundle's Resources as the working directory, a window creation
// record behind the entry hooks, and alerts and launches recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "AlertCapture.h"
#include "EngMainHooks.h"
#include "EngWindowParms.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "Resolution.h"
#include "ResolutionDialog.h"
#include "TempHome.h"

namespace resolution_fixture {

inline EngCreateWindowParms& Parms() {
    static EngCreateWindowParms parms;
    return parms;
}

inline const char* Link(ResolutionLinkType type) {
    return type == RESOLUTION_LINK_HOME_PAGE ? "https://www.plondervik.com/davave/index.html" : nullptr;
}

class ResolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home.reset(new TempHome());
        ResetLogForTest();
        char cwd[4096];
        m_cwd = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        ASSERT_EQ(0, chdir("Resources")) << "the tests run beside the bundle's Resources";
        PrefFolderSetup("Plondervik Dezodi Vive", 0, nullptr, 1);
        ResolutionResetModule();
        ResolutionResetDialogState();
        ResolutionSetupModule(7, 0, 2.7f, 2.7f, Link, 0, 0, 1, 1, 1, "Resolution.ui", "License", "License.txt",
                              "Resolution", "DialogTitle.png");
        Parms() = EngCreateWindowParms{-1, -1, 1024, 768, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
        static const EngMainHooks hooks = {nullptr, nullptr, [] { return &Parms(); }, nullptr};
        EngMainSetHooks(&hooks);
        m_alerts.reset(new AlertCapture());
    }
    void TearDown() override {
        ResolutionSetModeSource(nullptr);
        ResolutionSetDialogShownHook(nullptr);
        ResolutionCloseDialog();
        EngMainSetHooks(nullptr);
        m_alerts.reset();
        if (!m_cwd.empty()) {
            EXPECT_EQ(0, chdir(m_cwd.c_str()));
        }
        m_home.reset();
    }
    std::string FilePath() const {
        return m_home->DataHome() + "/Plondervik/Plondervik Dezodi Vive/Resolution.dat";
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<AlertCapture> m_alerts;
    std::string m_cwd;
};

}  // namespace resolution_fixture
