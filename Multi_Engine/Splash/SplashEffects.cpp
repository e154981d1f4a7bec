// SplashEffects.cpp: the splash's particle effect: its parameters, its system created with a first burst,
// ticked by the frame time and made again once every particle has died.
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "Splash.h"

// Drives a particle system that the caller owns, together with its parameter block. The parameters
// must be set up before the system is created, because the setup also stores the percentage that
// sizes the particle pool. Each tick then advances a shared running time, and when the system
// reports nothing left alive it is built anew from the same parameters, so the effect repeats
// until its owner stops ticking. These variables are shared, so two systems run side by side would
// disturb each other's time.
int SplashEffect_perc_num_particles = 100;
// Time since the system was created, handed to TickUpdate as a running total and not as a step.
float SplashEffect_tick_time = 0.0f;
// This scale and the position below serve only callers that let SplashEffectsRender set the
// transform.
_Vector3d SplashEffect_scale = {0.184211f, 0.065789f, 1.0f};
_Vector3d SplashEffect_pos = {0.034246f, 0.0f, 0.0f};

// Fills in only the fields named here, so the caller clears the block first, as SplashStart does.
char SplashEffectsSetupParameters(int percent, float life_factor, EngTexture* texture,
                                  _EngParticleSystemParms* parms) {
    if (!parms) {
        DebugError("SplashEffectsSetupParameters", "No parameters");
        return 0;
    }
    SplashEffect_perc_num_particles = percent;
    // Whole-number division with a floor of one: 250 percent gives 2, while 99 and 0 give 1.
    const int per_emission = percent == 0 ? 1 : (percent / 100 > 1 ? percent / 100 : 1);
    parms->first_tick_count = per_emission;
    parms->emission_count = per_emission;
    parms->run_mode = 2;
    // A texture that is not loaded is replaced by null.
    parms->texture = (texture && texture->IsOk()) ? texture : nullptr;
    parms->own_colour = 1;
    parms->fade_in = 1;
    parms->blend_mode = 1;
    parms->emission_rate = 0;
    parms->min_emission_interval = 0.014063f;
    // A factor of 0 counts as 1; a factor of 2 gives 3.0267. Minimum and maximum are equal, so
    // lifetimes do not vary.
    const float life = 1.51335f * (life_factor == 0.0f ? 1.0f : life_factor);
    parms->lifetime_min = parms->lifetime_max = life;
    parms->speed_multiplier = 4;
    parms->pull = 0;
    parms->pull_min = parms->pull_max = 0.533986f;
    const float start_a[3] = {0, 1, 0.047619f}, end_a[3] = {0, 0, 0}, start_b[3] = {1, 1, 1},
                end_b[3] = {0, 0.119048f, 1};
    memcpy(parms->start_colour_a, start_a, sizeof start_a);
    memcpy(parms->end_colour_a, end_a, sizeof end_a);
    memcpy(parms->start_colour_b, start_b, sizeof start_b);
    memcpy(parms->end_colour_b, end_b, sizeof end_b);
    parms->start_alpha = 0.015957f, parms->end_alpha = 0.533511f;
    parms->start_size = 0, parms->end_size = 0.893396f;
    parms->spread_shape = 0;
    parms->spread_divisor = 0.73801f, parms->spread_min = -0.806569f, parms->spread_max = 0.558394f;
    parms->cone_angle = 360;
    parms->keep_depth = 1;
    parms->two_faces = 0;
    return 1;
}

// An existing system is replaced only when recreate is set; otherwise the call fails and leaves it
// running.
char SplashEffectsCreate(char tick_now, char recreate, _EngParticleSystemParms* parms, EngParticles* particles) {
    if (!parms || !particles) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No system pointer or no parameters");
        return 0;
    }
    if (particles->IsCreated()) {
        if (!recreate) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "System already created");
            return 0;
        }
        particles->Destroy();
    }
    // The pool holds 66 particles at 100 percent: 50 gives 33, and 1 gives 0, raised to 1. Zero
    // stands for the full 66 here.
    const int pool = SplashEffect_perc_num_particles == 0
                         ? 66
                         : (SplashEffect_perc_num_particles * 66 / 100 > 1 ? SplashEffect_perc_num_particles * 66 / 100
                                                                            : 1);
    if (!particles->Create(pool, parms, 1)) return 0;
    if (tick_now) {
        particles->TickUpdate(0.1f, 1);
        // The running time must match the first tick just made, so that the next one continues
        // from 0.1.
        SplashEffect_tick_time = 0.1f;
    }
    return 1;
}

char SplashEffectsRestart(_EngParticleSystemParms* parms, EngParticles* particles) {
    return SplashEffectsCreate(1, 1, parms, particles);
}

void SplashEffectsTick(_EngParticleSystemParms* parms, EngParticles* particles, char) {
    if (!particles || !particles->IsCreated()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No system");
        return;
    }
    SplashEffect_tick_time += eng_main_frames_per_second;
    // A result of 0 means every particle has died; creating the system again gives a new burst and
    // sets the time back to 0.1.
    if (particles->TickUpdate(SplashEffect_tick_time, 0) == 0) SplashEffectsCreate(1, 1, parms, particles);
}

// Without push_transform the caller's own transform applies, and position, use_position and
// use_scale have no effect.
void SplashEffectsRender(EngParticles* particles, char push_transform, char in_2d, char use_position, char use_scale,
                         _Vector3d* position) {
    if (!particles || !particles->IsCreated()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No system");
        return;
    }
    EngDevice* device = eng_main_device;
    if (!device) return;
    const char entered_2d = in_2d ? device->PrepareFor2DIfNeeded(1) : 0;
    if (push_transform) {
        device->PushTransformMatrix();
        // A given position wins over use_position, which selects the built-in one; with neither
        // the effect sits at the origin.
        const _Vector3d* at = position ? position : (use_position ? &SplashEffect_pos : nullptr);
        const _Vector3d none = {0, 0, 0};
        if (!at) at = &none;
        if (use_scale)
            device->SetTransformMatrixPosScale(at->x, at->y, at->z, SplashEffect_scale.x, SplashEffect_scale.y,
                                               SplashEffect_scale.z);
        else
            device->SetTransformMatrixPos(at->x, at->y, at->z);
    }
    particles->Render();
    if (push_transform) device->PopTransformMatrix();
    if (entered_2d) device->RestoreAfter2D();
}
