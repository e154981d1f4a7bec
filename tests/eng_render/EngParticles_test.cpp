// Tests of particle systems with a fixed seed: emission counts and intervals, run modes, spread shapes, fading,
// spins, and one system drawn on the real device in each blend mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "EngDevice.h"
#include "EngParticles.h"
#include "TextureFixture.h"

using texture_fixture::EngTextureTest;

namespace {

// A system whose particles are born at the emitter, still, living 100 s, a unit square each.
_EngParticleSystemParms StillParms() {
    _EngParticleSystemParms p = {};
    p.run_mode = 2;
    p.lifetime_min = p.lifetime_max = 100;
    p.speed_multiplier = 1;
    p.spread_divisor = 1;
    p.spread_shape = 9;
    p.start_size = p.end_size = 1;
    p.start_alpha = p.end_alpha = 1;
    return p;
}

int Alive(EngParticles* ps) {
    int n = 0;
    for (int i = 0; i < ps->GetPoolSize(); i++) n += ps->GetParticle(i)->age > -1.0f ? 1 : 0;
    return n;
}

class ParticlesTest : public EngTextureTest {
protected:
    void SetUp() override {
        EngTextureTest::SetUp();
        srand(7);
    }
};

}  // namespace

TEST_F(ParticlesTest, EmissionFollowsCountsRatesAndIntervals) {
    struct Case {
        const char* what;
        EngUInt32 rate;
        int first, each, pool;
        float interval;
        float ticks[4];
        int alive[4];
    };
    const Case cases[] = {
        // A first tick makes its count; normal ticks add theirs, once per interval at most.
        {"counts", 0, 5, 2, 50, 0.1f, {0.1f, 0.15f, 0.25f, 0.3f}, {5, 5, 7, 7}},
        // Ten a second: 2.5 over the first move (timed from the start), its half carried into the next 1.5.
        {"rate with carry", 10, 1, 0, 50, 0.0f, {0.1f, 0.25f, 0.4f, 0.55f}, {2, 4, 6, 7}},
        {"pool limit", 0, 40, 30, 8, 0.0f, {0.1f, 0.2f, 0.3f, 0.4f}, {8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _EngParticleSystemParms p = StillParms();
        p.emission_rate = c.rate;
        p.first_tick_count = c.first;
        p.emission_count = c.each;
        p.min_emission_interval = c.interval;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(c.pool, &p, 0));
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(1, ps.TickUpdate(c.ticks[i], i == 0 && c.first ? 1 : 0));
            EXPECT_EQ(c.alive[i], Alive(&ps)) << "tick " << i;
        }
    }
}

TEST_F(ParticlesTest, RunModesAndLifetimes) {
    _EngParticleSystemParms p = StillParms();
    p.emission_count = 1;
    p.speed.x_min = p.speed.x_max = 1;
    p.cone_angle = 0;
    p.lifetime_min = p.lifetime_max = 0.25f;
    {
        SCOPED_TRACE("move only: nothing is born");
        p.run_mode = 1;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(4, &p, 0));
        EXPECT_EQ(0, ps.TickUpdate(0.1f, 0));
        EXPECT_EQ(0, Alive(&ps));
    }
    {
        SCOPED_TRACE("emit only: born, never moved, never dead");
        p.run_mode = 0;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(4, &p, 0));
        for (float t = 0.1f; t < 2.0f; t += 0.1f) ps.TickUpdate(t, 0);
        EXPECT_EQ(4, Alive(&ps));
        EXPECT_EQ(0.0f, ps.GetParticle(0)->position[0]);
    }
    {
        SCOPED_TRACE("move and emit: a burst dies and the tick says so");
        p.run_mode = 2;
        p.emission_count = 0;
        p.first_tick_count = 3;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(4, &p, 0));
        ps.TickUpdate(0.1f, 1);
        EXPECT_EQ(3, Alive(&ps));
        EXPECT_EQ(1, ps.TickUpdate(0.2f, 0));
        // A first tick does not move: the first move covers the time since the start.
        EXPECT_NEAR(0.2f, ps.GetParticle(0)->position[0], 1e-5);
        EXPECT_EQ(0, ps.TickUpdate(0.5f, 0));
    }
    {
        SCOPED_TRACE("a lifetime of nothing is a thousandth of a second");
        p.lifetime_min = p.lifetime_max = 0;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(4, &p, 0));
        ps.TickUpdate(0.1f, 1);
        EXPECT_FLOAT_EQ(0.001f, ps.GetParticle(0)->lifetime);
    }
}

TEST_F(ParticlesTest, SpreadShapesPlaceBirthsWithinTheirShape) {
    struct Case {
        int shape;
        std::function<bool(const float*)> inside;
    };
    // Minimum -1, maximum 3, divisor 2: offsets of -0.5 .. 1.5, a radius of up to 2.
    const Case cases[] = {
        {0, [](const float* q) { return q[0] >= -0.5f && q[0] <= 1.5f && q[2] >= -0.5f && q[2] <= 1.5f; }},
        {1, [](const float* q) { return std::hypot(q[0], q[1]) <= 2.0001f && q[2] == 0; }},
        {2, [](const float* q) { return std::fabs(std::hypot(q[0], q[1]) - 2) < 1e-4 && q[2] == 0; }},
        {3, [](const float* q) {
             return (q[0] == -0.5f || q[0] == 1.5f || q[1] == -0.5f || q[1] == 1.5f) && q[2] == 0;
         }},
        {4, [](const float* q) { return std::fabs(q[0]) <= 1.5f && q[1] == 0 && q[2] == 0; }},
        {5, [](const float* q) { return q[0] == 0 && std::fabs(q[1]) <= 1.5f && q[2] == 0; }},
        {6, [](const float* q) { return q[1] == 0 && std::fabs(q[0]) <= 1.5f && std::fabs(q[2]) <= 1.5f; }},
        {7, [](const float* q) { return q[0] == 0 && std::fabs(q[1]) <= 1.5f && std::fabs(q[2]) <= 1.5f; }},
        {9, [](const float* q) { return q[0] == 0 && q[1] == 0 && q[2] == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.shape));
        _EngParticleSystemParms p = StillParms();
        p.spread_shape = (EngUInt8)c.shape;
        p.spread_min = -1, p.spread_max = 3, p.spread_divisor = 2;
        p.first_tick_count = 40;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(40, &p, 0));
        ps.TickUpdate(0.1f, 1);
        bool spread = false;
        for (int i = 0; i < 40; i++) {
            const float* q = ps.GetParticle(i)->position;
            EXPECT_TRUE(c.inside(q)) << q[0] << " " << q[1] << " " << q[2];
            if (q[0] != 0 || q[1] != 0) spread = true;
        }
        EXPECT_EQ(c.shape != 9, spread);
    }
    // The picture spread needs more than one entry.
    ResetLogForTest();
    _IVector2d one = {3, 4}, *entries = &one;
    _EngParticleSystemParms p = StillParms();
    EngParticles_SetParmsSpreadEntries(&p, 1, &entries);
    p.spread_shape = 8;
    p.first_tick_count = 1;
    EngParticles ps;
    ASSERT_EQ(1, ps.Create(1, &p, 0));
    ps.TickUpdate(0.1f, 1);
    EXPECT_TRUE(LogContains("No spread entries"));
    EXPECT_EQ(0.0f, ps.GetParticle(0)->position[0]);
}

TEST_F(ParticlesTest, FadeInThenTowardTheEndAlphaAndSpins) {
    _EngParticleSystemParms p = StillParms();
    p.fade_in = 1;
    p.start_alpha = 0.5f, p.end_alpha = 0.0f;
    p.lifetime_min = p.lifetime_max = 1.5f;
    p.first_tick_count = 1;
    p.spread_shape = 2, p.spread_min = 0, p.spread_max = 1;
    p.position_spin.z_min = p.position_spin.z_max = 1.5707963f;
    EngParticles ps;
    ASSERT_EQ(1, ps.Create(1, &p, 0));
    ps.TickUpdate(0.1f, 1);
    _EngParticle* q = ps.GetParticle(0);
    const float radius = std::hypot(q->position[0], q->position[1]);
    const float angle = std::atan2(q->position[1], q->position[0]);
    // The first move covers the time since the start: the particle is half a second old after these.
    for (int i = 1; i <= 4; i++) ps.TickUpdate(0.1f + 0.1f * i, 0);
    EXPECT_NEAR(0.5f, q->alpha, 1e-4);
    EXPECT_EQ(0, q->fading_in);
    // A quarter turn a second about z: half a second turns the birth point by 45 degrees, at the same distance.
    EXPECT_NEAR(radius, std::hypot(q->position[0], q->position[1]), 1e-4);
    float turned = std::fabs(std::atan2(q->position[1], q->position[0]) - angle);
    if (turned > 3.14159f) turned = 6.28318f - turned;
    EXPECT_NEAR(0.7853982f, turned, 1e-3);
    // Then the alpha falls to the end alpha over the remaining second.
    for (int i = 5; i <= 9; i++) ps.TickUpdate(0.1f + 0.1f * i, 0);
    EXPECT_NEAR(0.25f, q->alpha, 1e-3);
}

TEST_F(ParticlesTest, OneSystemDrawnInEachBlendMode) {
    struct Case {
        EngUInt8 blend;
        int r, g, b;
    };
    // A red particle at half alpha over grey 0.5.
    const Case cases[] = {{0, 255, 128, 128}, {1, 191, 128, 128}, {3, 0, 128, 128}, {4, 191, 64, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE("blend " + std::to_string(c.blend));
        _EngParticleSystemParms p = StillParms();
        p.run_mode = 0;
        p.own_colour = 1;
        p.blend_mode = c.blend;
        p.start_colour_a[0] = p.end_colour_a[0] = 1;
        p.start_alpha = p.end_alpha = 0.5f;
        p.first_tick_count = 1;
        EngParticles ps;
        ASSERT_EQ(1, ps.Create(1, &p, 0));
        ps.TickUpdate(0.1f, 1);
        ps.GetParticle(0)->colour[3] = 0.5f;
        Device()->SetClearColour(0.5f, 0.5f, 0.5f);
        Device()->ClearScreen();
        ASSERT_EQ(1, ps.Render());
        EXPECT_TRUE(PixelNear(ReadPixel(160, 120), c.r, c.g, c.b, 2));
        // Outside the unit square (half the frame) the background stays.
        EXPECT_TRUE(PixelNear(ReadPixel(20, 20), 128, 128, 128, 1));
        EXPECT_FALSE(Device()->IsBlendingEnabled());
    }
}
