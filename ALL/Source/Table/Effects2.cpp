// Effects2.cpp: the table effects: switched on with their sounds by the player's option, advanced by the frame
// time and drawn as textured quads in the table's space.
#include "Effects2.h"

#include <cmath>

#include "Davave.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "Game.h"
#include "Sound.h"

namespace {

// A full turn in radians, used to wrap the bonus picture's spin.
const float kTwoPi = 6.2831853f;

// Progress grows by rate times the frame time until it reaches limit, so an effect lasts limit /
// rate: 1 for the broken heart, about 1.33 for the lady and the bonus, 5 for the moon.
struct EffectTiming {
    float rate;
    float limit;
};

const EffectTiming kBroken = {2.0f, 2.0f};
const EffectTiming kLady = {0.75f, 1.0f};
const EffectTiming kBonus = {0.75f, 1.0f};
const EffectTiming kMoon = {0.2f, 1.0f};

// One step of an effect that is on; 1 when it was on.
char Advance(EngUInt8* on, float* progress, const EffectTiming& timing) {
    // Returning 0 here is what lets Tick stay quiet when no effect runs.
    if (!*on) {
        return 0;
    }
    // A progress already at the limit is not raised further, only ended below.
    if (*progress < timing.limit) {
        *progress += timing.rate * eng_main_frames_per_second;
    }
    // Ending resets progress in the same step, so Render does not meet an effect that is on at its
    // limit. The step still returns 1, so movement is reported once more after the effect goes
    // off.
    if (*progress >= timing.limit) {
        *progress = 0;
        *on = 0;
    }
    return 1;
}

}  // namespace

Effects2::Effects2(Game* game, Davave* table) : m_game(game), m_table(table), m_spin{0, 0, 0} {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(table != nullptr, __PRETTY_FUNCTION__, "No m_davave_p");
}

Effects2::~Effects2() {
    DestroyGraphics();
}

char Effects2::CreateGraphics() {
    // Both loads run before the results are combined, so a failure of the first does not skip the
    // second. Render tests each texture by itself and can still draw the effects of the one that
    // loaded.
    const char broken = m_broken_tex.LoadFromTgaFile("BrokenHeart.tga", 1, 2, 0);
    const char lady = m_lady_tex.LoadFromTgaFile("BlackLady.tga", 1, 2, 0);
    return broken && lady;
}

void Effects2::DestroyGraphics() {
    m_broken_tex.Destroy();
    m_lady_tex.Destroy();
}

// Returns 1 whenever effects are not switched off, even if only the sound is played. Turning on a
// running effect restarts it from progress 0 at the new place; a null position means the origin.
char Effects2::TurnOn(EngUInt8* on, float* progress, Vector3d* stored, const Vector3d* pos, int sound) {
    const int option = m_game->GetUserOptions()->effects;
    if (option == EFFECTS_NONE) {
        return 0;
    }
    *stored = pos ? *pos : Vector3d{0, 0, 0};
    *progress = 0;
    if (option == EFFECTS_EFFECT_AND_SOUND || option == EFFECTS_EFFECT_ONLY) {
        *on = 1;
    }
    if (option == EFFECTS_EFFECT_AND_SOUND || option == EFFECTS_SOUND_ONLY) {
        m_game->GetSounds()->Play(sound);
    }
    // Reported for the sound-only option as well.
    m_game->MovementOccurred();
    return 1;
}

void Effects2::TurnOnBrokenEffect(const Vector3d* pos) {
    DavaveEffectsState* s = m_table->GetEffectsState();
    TurnOn(&s->broken_on, &s->broken_progress, &s->broken_pos, pos, SOUNDS_BROKEN);
}

void Effects2::TurnOnBlackLadyEffect(const Vector3d* pos, float angle) {
    DavaveEffectsState* s = m_table->GetEffectsState();
    // The angle is stored only if the effect was accepted, so with effects off the whole lady
    // state stays unchanged.
    if (TurnOn(&s->lady_on, &s->lady_progress, &s->lady_pos, pos, SOUNDS_BLACK_LADY)) {
        s->lady_angle = angle;
    }
}

void Effects2::TurnOnBonusEffect(const Vector3d* pos) {
    DavaveEffectsState* s = m_table->GetEffectsState();
    TurnOn(&s->bonus_on, &s->bonus_progress, &s->bonus_pos, pos, SOUNDS_BONUS);
}

void Effects2::TurnOnMoonEffect(const Vector3d* pos) {
    DavaveEffectsState* s = m_table->GetEffectsState();
    TurnOn(&s->moon_on, &s->moon_progress, &s->moon_pos, pos, SOUNDS_MOON);
}

void Effects2::Tick() {
    DavaveEffectsState* s = m_table->GetEffectsState();
    char moved = 0;
    // The |= makes all four calls run; a short-circuiting || would stop the later effects from
    // advancing while an earlier one is on.
    moved |= Advance(&s->broken_on, &s->broken_progress, kBroken);
    moved |= Advance(&s->lady_on, &s->lady_progress, kLady);
    moved |= Advance(&s->bonus_on, &s->bonus_progress, kBonus);
    moved |= Advance(&s->moon_on, &s->moon_progress, kMoon);
    if (moved) {
        m_game->MovementOccurred();
    }
}

// The position is relative to the transform set just before the call, and blending must already be
// enabled for alpha to count. l, t, r and b pick the part of the texture.
void Effects2::DrawQuad(EngTexture* texture, float x, float y, float w, float h, float l, float t, float r, float b,
                        float alpha) {
    texture->PositionPure(x, y, w, h);
    texture->SetTextureCoordinates(l, t, r, b);
    texture->DrawWithColourPure(1, 1, 1, alpha);
}

void Effects2::Render() {
    EngDevice* device = eng_main_device;
    DavaveEffectsState* s = m_table->GetEffectsState();
    // Leaves before the device is touched, so nothing needs restoring on this path.
    if (!device || !(s->broken_on || s->lady_on || s->bonus_on || s->moon_on)) {
        return;
    }
    // Remembered so that the depth buffer is turned back on at the end only if it was on before.
    const char depth = device->IsDepthBufferOn();
    device->TurnOffDepthBuffer();
    if (s->broken_on && m_broken_tex.IsOk()) {
        const float p = s->broken_progress;
        const float size = 0.4f * p;
        const float w = 8 * size, h = 12 * size, gap = 2.25f * size;
        // The cubic term drives the halves apart. Their inner edges lie 0.7p - p³ past the centre,
        // so they overlap until p is about 0.84; at p = 1 each edge is 0.3 short of the centre, a
        // gap of 0.6.
        const float d = w / 2 - p * p * p;
        // Rises to 0.75 at p = 0.5, then falls evenly to 0 at p = 2. Both branches give 0.75 at
        // the switch, so there is no jump.
        const float alpha = 1.5f * (p < 0.5f ? p : (2 - p) / 3);
        // Progress is still 0 if a frame is drawn before the first Tick, and the quad would have
        // no area.
        if (size > 0) {
            device->EnableBlendingType(0);
            device->SetTransformMatrixPos(s->broken_pos.x - gap, s->broken_pos.y, s->broken_pos.z);
            DrawQuad(&m_broken_tex, d - w, -h / 2, w, h, 0.125f, 0.001f, 0.48f, 0.5f, alpha);
            device->SetTransformMatrixPos(s->broken_pos.x + gap, s->broken_pos.y, s->broken_pos.z);
            DrawQuad(&m_broken_tex, -d, -h / 2, w, h, 0.52f, 0.001f, 0.875f, 0.5f, alpha);
            device->DisableBlending();
        }
    }
    if (s->lady_on && m_lady_tex.IsOk()) {
        const float p = s->lady_progress;
        // The card grows from 0.3 to 1.3 times its 7 by 9 size while it fades: at p = 0.5 it is
        // 5.6 by 7.2 with alpha 0.45.
        const float a = 0.3f + p;
        device->EnableBlendingType(0);
        device->SetTransformMatrixPosRot(s->lady_pos.x, s->lady_pos.y, s->lady_pos.z, 0, 0, s->lady_angle);
        DrawQuad(&m_lady_tex, -3.5f * a, -4.5f * a, 7 * a, 9 * a, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f * (1 - p));
        device->DisableBlending();
    }
    if (s->bonus_on && m_broken_tex.IsOk()) {
        const float p = s->bonus_progress;
        const float size = 4 * p;
        // The spin moves here and not in Tick, so it depends on drawing. It is not reset, so the
        // next bonus starts at the angle the last one reached.
        m_spin.z += 6 * eng_main_frames_per_second;
        if (m_spin.z >= kTwoPi) m_spin.z -= kTwoPi;
        if (size > 0) {
            device->EnableBlendingType(0);
            device->SetTransformMatrixPosRot(s->bonus_pos.x, s->bonus_pos.y, s->bonus_pos.z, 0, 0, m_spin.z);
            // Alpha starts at 1.5 and drops below 1 only after p = 1/3, which delays the visible
            // fade. The picture shares the broken heart's texture.
            DrawQuad(&m_broken_tex, -size / 2, -size / 2, size, size, 0.01f, 0.51f, 0.49f, 0.99f, 1.5f * (1 - p));
            device->DisableBlending();
        }
    }
    if (s->moon_on && m_broken_tex.IsOk()) {
        // Half a sine wave: the size goes from 0 to 30 at half progress and back towards 0, for
        // example about 21.2 at 0.25. Alpha stays at 0.5.
        const float size = 30 * sinf(3.1415927f * s->moon_progress);
        if (size > 0) {
            device->EnableBlendingType(0);
            device->SetTransformMatrixPos(s->moon_pos.x, s->moon_pos.y, s->moon_pos.z);
            DrawQuad(&m_broken_tex, -size / 2, -size / 2, size, size, 0.51f, 0.51f, 0.99f, 0.99f, 0.5f);
            device->DisableBlending();
        }
    }
    // Undoes the last effect's placement so that it does not shift what is drawn next.
    device->SetTransformMatrixIdentity();
    if (depth) {
        device->TurnOnDepthBuffer();
    }
}
