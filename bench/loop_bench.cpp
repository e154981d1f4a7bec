// loop_bench.cpp: runs the real main loop with an idle program in a real window for a few seconds and prints
// the frame rate it kept and the processor time it used.
#include <cstdio>

#include "BenchClock.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngWindowParms.h"

namespace {

const double kSeconds = 5.0;

// Ticks and renders nothing but the base clear, as the game does on a still screen.
class IdleProgram : public EngProgram {
public:
    double end_time = 0;
    long renders = 0;
    long ticks = 0;

    char TickCB() override {
        ticks++;
        if (eng_main_current_time >= end_time) SetExitingFlag();
        return 1;
    }
    void RenderCB() override {
        renders++;
        EngProgram::RenderCB();
    }
};

}  // namespace

int main() {
    EngWindowInstallProgramLink();
    IdleProgram program;
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    if (program.CreateMainWindowAndDevice("Loop bench", &parms) <= 0) {
        fprintf(stderr, "Could not open the window (is there a display?)\n");
        return 1;
    }
    double start = EngMainGetMonotonicTime();
    double cpu_start = CpuSeconds();
    program.end_time = EngMainUpdateCurrentTime() + kSeconds;
    program.RunMainLoop();
    double wall = EngMainGetMonotonicTime() - start;
    double cpu = CpuSeconds() - cpu_start;
    printf("idle loop: %.2f s, %ld ticks, %ld frames, %.1f frames/s, CPU %.1f%% of one core\n", wall, program.ticks,
           program.renders, (double)program.renders / wall, cpu / wall * 100.0);
    program.Exit();
    return 0;
}
