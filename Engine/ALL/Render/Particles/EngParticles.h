// EngParticles.h: a small CPU particle system: a fixed pool that an emitter fills at a rate, whose particles
// move, spin and change colour, alpha and size over their lives, drawn as coloured, textured squares.
#pragma once

#include "EngMath.h"
#include "EngTypes.h"

class EngTexture;

// Everything about a system; Create copies it (the spread entries stay borrowed).
typedef struct _EngParticleSystemParms {
    EngInt32 first_tick_count;
    EngInt32 emission_count;
    EngUInt8 run_mode;
    EngTexture* texture;
    EngUInt8 own_colour;
    EngUInt8 fade_in;
    EngUInt8 blend_mode;
    EngUInt32 emission_rate;
    float min_emission_interval;
    float lifetime_min, lifetime_max;
    float last_lifetime;
    float speed_multiplier;
    EngUInt8 pull;
    EngInt32 pull_axes[3];
    float pull_min, pull_max;
    float start_colour_a[3], end_colour_a[3], start_colour_b[3], end_colour_b[3];
    EngInt32 random_start_colour;
    EngInt32 random_end_colour;
    float start_alpha, end_alpha;
    float start_size, end_size;
    EngUInt8 spread_shape;
    float spread_divisor;
    float spread_min, spread_max;
    float cone_angle;
    float emitter[3];
    EngUInt8 speed_in_use;
    _EngMathRange3Var speed;
    EngUInt8 acceleration_in_use;
    _EngMathRange3Var acceleration;
    EngUInt8 position_spin_in_use;
    _EngMathRange3Var position_spin;
    EngUInt8 square_spin_in_use;
    _EngMathRange3Var square_spin;
    EngUInt8 velocity_spin_in_use;
    _EngMathRange3Var velocity_spin;
    EngUInt8 waves_in_use;
    EngInt8 wave_types[3];
    float wave_phase_speeds[3];
    float wave_amplitudes[3];
    float wave_phases[3];
    EngUInt8 keep_depth;
    EngUInt8 two_faces;
    EngUInt32 spread_count;
    _IVector2d* spread_entries;
    EngInt32 spread_x_min, spread_x_extent, spread_y_min, spread_y_extent;
} EngParticleSystemParms;

typedef struct _EngParticle {
    float previous[3], position[3], velocity[3], acceleration[3], speed[3];
    float colour[4];
    float plain_colour[4];
    float colour_rate[3];
    EngUInt8 fading_in;
    float fade_timer;
    float alpha, alpha_rate;
    float size, size_rate;
    float age, lifetime;
    float pull;
    float position_spin[3], velocity_spin[3], square_spin[3];
} EngParticle;

void EngParticles_SetParmsSpreadEntries(_EngParticleSystemParms* parms, EngUInt32 count, _IVector2d** entries);

class EngParticles {
public:
    EngParticles() = default;
    ~EngParticles();
    EngParticles(const EngParticles&) = delete;
    EngParticles& operator=(const EngParticles&) = delete;

    char Create(int pool_size, const _EngParticleSystemParms* parms, char may_recreate);
    // Advances to the running time t: mode 1 is a first tick (emission without moving), 0 a normal one.
    int TickUpdate(float t, int mode);
    char Render();
    void Destroy(char unused = 0);
    char InitAllParticles();
    void AfterParameterChanges();
    char CreateGraphics();
    void DestroyGraphics() {}
    void ResetVars();
    char CreateParticle(float dt, _EngParticle* p);
    char UpdateParticle(_EngParticle* p, float dt);

    char IsCreated() const { return m_created; }
    int GetPoolSize() const { return m_pool_size; }
    int GetNumAlive() const { return m_alive; }
    _EngParticle* GetParticle(int n) { return (m_pool && n >= 0 && n < m_pool_size) ? &m_pool[n] : nullptr; }

private:
    void Emit(float t, float dt, int extra);
    void AddSpread(float* p);

    int m_pool_size = 0;
    _EngParticleSystemParms m_parms = {};
    _EngParticle* m_pool = nullptr;
    char m_created = 0;
    int m_alive = 0;
    float m_last_move = 0;
    float m_last_emission = 0;
    char m_emitted = 0;
    float m_remainder = 0;
    float m_prev_emitter[3] = {0, 0, 0};
};

// Draws the live particles of a pool with GL vertex arrays (the GL side of Render).
void EngParticlesDraw_GL(const _EngParticleSystemParms* parms, const _EngParticle* pool, int pool_size);
