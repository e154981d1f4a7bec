// Sound.h: the game's 34 sound slots (card moves, table events, the game's end and the network's sounds), and the
// start and stop of the sound system for the whole program.
#pragma once

#include "EngTypes.h"

class Game;
class EngSound;

enum {
    SOUNDS_NUM_SLOTS = 34,
    SOUNDS_CARD_DROP = 0,     // 0..4
    SOUNDS_CARD_PICKUP = 5,   // 5..9
    SOUNDS_DEAL = 10,         // 10..14
    SOUNDS_BROKEN = 17,
    SOUNDS_BLACK_LADY = 18,
    SOUNDS_BONUS = 19,
    SOUNDS_MOON = 20,
    SOUNDS_WIN_GAME = 21,
    SOUNDS_MIDDLE_GAME = 22,
    SOUNDS_LOSE_GAME = 23,
    SOUNDS_FIRST_NETWORK = 24  // 24..33 belong to the network sounds
};

// Starts the engine's sound system unless sound is switched off; a failure switches sound off for good.
char SoundInit();
void SoundExit();
// The card manager's sound callback; the context is the Sounds object.
void SoundPlay(int slot, void* context);

class Sounds {
public:
    explicit Sounds(Game* game);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    char AreSoundsLoaded() const { return m_loaded; }
    char LoadAllSounds();
    void UpdateCardSoundsVolume();
    void Play(int slot);
    void PlayLooped(int slot);
    void Stop(int slot);
    void SetVolume(int slot, float volume) {}
    void SetFrequency(int slot, float frequency) {}
    EngSound* GetSound(int slot);
    void Exit();

private:
    char CanPlay(int slot) const;

    Game* m_game;
    char m_loaded;
    EngSound* m_slots[SOUNDS_NUM_SLOTS];
};
