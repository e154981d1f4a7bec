// particles_bench.cpp: the frame cost of the splash's particle system (ticked and drawn) against an empty frame,
// in a real window, printed as a ratio.
#include <GL/gl.h>

#include <cstdio>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngTexture.h"
#include "EngWindow.h"
#include "EngWindowParms.h"
#include "Splash.h"

namespace {

const int kFrames = 600;

class BenchProgram : public EngProgram {};

// Seconds per frame of clearing, the given work and a finished frame, over kFrames frames.
template <typename Work>
double FrameCost(Work work) {
    const double start = EngMainGetMonotonicTime();
    for (int i = 0; i < kFrames; i++) {
        eng_main_device->ClearScreen();
        eng_main_device->PrepareFor2D(1);
        work();
        eng_main_device->RestoreAfter2D();
        glFinish();
    }
    return (EngMainGetMonotonicTime() - start) / kFrames;
}

}  // namespace

int main() {
    EngWindowInstallProgramLink();
    BenchProgram program;
    EngCreateWindowParms parms = {-1, -1, 640, 480, 32, 1, 60, 0, 0, 0, 0, "EngineClass"};
    if (program.CreateMainWindowAndDevice("Particles bench", &parms) <= 0) {
        fprintf(stderr, "Could not open the window (is there a display?)\n");
        return 1;
    }
    EngTexture glow;
    glow.LoadFromFile("SplashGlow.png", 0, 0, 0);
    _EngParticleSystemParms effect = {};
    EngParticles particles;
    SplashEffectsSetupParameters(100, 1, &glow, &effect);
    SplashEffectsCreate(1, 1, &effect, &particles);
    eng_main_frames_per_second = 1.0f / 60.0f;

    const double empty = FrameCost([] {});
    const double with_effect = FrameCost([&] {
        SplashEffectsTick(&effect, &particles, 0);
        SplashEffectsRender(&particles, 1, 0, 1, 1, nullptr);
    });
    printf("splash particles: %d live of %d, empty frame %.1f us, with the effect %.1f us, ratio %.2f\n",
           particles.GetNumAlive(), particles.GetPoolSize(), empty * 1e6, with_effect * 1e6, with_effect / empty);
    particles.Destroy();
    glow.Destroy();
    program.Exit();
    return 0;
}
