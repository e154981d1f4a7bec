// The window's life cycle from the process entry: a recording program run through the real EngMainRun with the
// real window, and the real game, both closed by the window manager's close request; the callbacks in order.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "EngMain.h"
#include "EngMainHooks.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowLink.h"
#include "GameProcess.h"
#include "RecordingProgram.h"
#include "TempHome.h"
#include "XInput.h"

namespace {

RecordingProgram* run_program = nullptr;
std::vector<std::string> run_calls;
int run_ticks = 0;
int run_renders = 0;
int run_width = 0;
int run_height = 0;
int shown[3] = {0, 0, 0};
bool close_sent = false;

void OnTick(int tick) {
    if (tick == 1) {
        run_width = eng_main_window_width;
        run_height = eng_main_window_height;
    }
    if (tick == 5) {
        // Four frames were drawn and swapped: the screen shows the program's clear colour.
        unsigned long window = xinput::XWindowOf(eng_main_window->GetPlatformWindow_LINUX());
        xinput::WindowPixel(window, 20, 20, &shown[0], &shown[1], &shown[2]);
        close_sent = xinput::SendCloseRequest(window);
    }
    // Guards against a close that never arrives.
    if (tick > 3000) run_program->SetExitingFlag();
}

char CreateAndInit(void* context, int argc, char** argv, int* exit_status) {
    run_program = new RecordingProgram();
    run_program->on_tick = OnTick;
    if (run_program->Init(context, argc, argv) > 0) return 1;
    *exit_status = -1;
    return 0;
}

const char* GameName() {
    return "main run test";
}

EngCreateWindowParms* WindowParms() {
    static EngCreateWindowParms parms = {-1, -1, 1024, 768, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    return &parms;
}

void ExitAndDelete(char) {
    if (!run_program) return;
    run_program->Exit();
    run_calls = run_program->calls;
    run_ticks = run_program->ticks;
    run_renders = run_program->renders;
    delete run_program;
    run_program = nullptr;
}

const EngMainHooks run_hooks = {CreateAndInit, GameName, WindowParms, ExitAndDelete};

// The calls without the activation callbacks that focus changes bring, with each run of ticks as one.
std::vector<std::string> Tidy(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        if (c.rfind("WindowActivatedCB", 0) == 0) continue;
        if (c == "TickCB" && !out.empty() && out.back() == "TickCB") continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

TEST(MainRunTest, WindowOpensRendersEveryFrameAndClosesInOrder) {
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no display";
    EngWindowInstallProgramLink();
    EngMainSetHooks(&run_hooks);
    EXPECT_EQ(0, EngMainRun(0, nullptr));

    EXPECT_TRUE(close_sent);
    EXPECT_EQ(1024, run_width);
    EXPECT_EQ(768, run_height);
    EXPECT_LT(run_ticks, 3000) << "the close request never ended the loop";
    EXPECT_GE(run_renders, run_ticks - 1);
    EXPECT_NEAR(51, shown[0], 1);
    EXPECT_NEAR(102, shown[1], 1);
    EXPECT_NEAR(77, shown[2], 1);
    const std::vector<std::string> expected = {
        "InitCB",
        "PreCreateWindowCB",
        "PreDeviceInitCB",
        "PreCreateGraphicsObjectsCB",
        "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB",
        "PostDeviceInitCB",
        "TickCB",
        "PreDeviceExitCB",
        "PreDestroyGraphicsDeviceCB",
        "DestroyGraphicsObjectsCB",
        "PostDestroyGraphicsObjectsCB",
        "PostDeviceExitCB",
        "ExitCB",
    };
    EXPECT_EQ(expected, Tidy(run_calls));
    EXPECT_EQ(nullptr, eng_main_window);
    EXPECT_EQ(nullptr, eng_main_device);
    EXPECT_EQ(nullptr, eng_main_program);
}

// The real game opens its 1024 x 768 window and ends in order when the window is closed.
TEST(MainRunTest, GameWindowClosesTheGame) {
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no display";
    std::string game = GameProcess::Executable();
    ASSERT_EQ(0, access(game.c_str(), X_OK)) << game;
    TempHome home;
    GameProcess run(home);
    ASSERT_TRUE(run.Start());
    unsigned long window = xinput::FindWindowByName("Plondervik' Davave", 60);
    if (!window) {
        run.Kill();
        FAIL() << "no game window; output:\n" << run.Output();
    }
    int width = 0, height = 0;
    EXPECT_TRUE(xinput::WindowSize(window, &width, &height));
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);

    // Closing before the device is ready would test start-up, not closing: wait for the game's ready line.
    run.WaitForLogLine(kGameReadyLine, 60);
    ASSERT_TRUE(xinput::SendCloseRequest(window));
    if (!run.WaitForExit(60)) {
        run.Kill();
        FAIL() << "the game did not end on the close request; its log:\n" << run.Log();
    }
    int status = run.ExitStatus();
    ASSERT_TRUE(WIFEXITED(status)) << run.Output();
    EXPECT_EQ(0, WEXITSTATUS(status)) << run.Output();
    EXPECT_NE(std::string::npos, run.Log().find("Exited program."));
}
