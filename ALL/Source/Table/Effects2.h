// Effects2.h: the four table effects over the cards, each with its sound: hearts broken, the queen of spades taken,
// the bonus card taken, and a moon shot.
#pragma once

#include "EngTexture.h"
#include "EngTypes.h"

class Game;
class Davave;

// The player's effects option.
enum {
    EFFECTS_EFFECT_AND_SOUND = 0,
    EFFECTS_EFFECT_ONLY = 1,
    EFFECTS_SOUND_ONLY = 2,
    EFFECTS_NONE = 3
};

class Effects2 {
public:
    Effects2(Game* game, Davave* table);
    ~Effects2();
    Effects2(const Effects2&) = delete;
    Effects2& operator=(const Effects2&) = delete;

    char CreateGraphics();
    void DestroyGraphics();
    void TurnOnBrokenEffect(const Vector3d* pos);
    void TurnOnBlackLadyEffect(const Vector3d* pos, float angle);
    void TurnOnBonusEffect(const Vector3d* pos);
    void TurnOnMoonEffect(const Vector3d* pos);
    void Tick();
    void Render();

private:
    // What the option allows: 1 when the effect runs, and its sound played.
    char TurnOn(EngUInt8* on, float* progress, Vector3d* stored, const Vector3d* pos, int sound);
    void DrawQuad(EngTexture* texture, float x, float y, float w, float h, float l, float t, float r, float b,
                  float alpha);

    Game* m_game;
    Davave* m_table;
    EngTexture m_broken_tex;
    EngTexture m_lady_tex;
    Vector3d m_spin;
};
