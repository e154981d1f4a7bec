// EngSound.h: the sound module (start, stop, the global switch) and EngSound, one loaded WAV sound with its own
// OpenAL buffer and source that plays once or looped, with volume, pitch and a 3D position.
#pragma once

#include "EngTypes.h"

typedef enum _EngSoundSystem {
    ENG_SOUND_SYSTEM_NONE = 0,
    ENG_SOUND_SYSTEM_AL = 1
} EngSoundSystem;

// Module functions. Where no audio device exists, EngSoundInit answers 0 after one logged line and every later
// EngSound call stays safe and silent.
char EngSoundInit(_EngSoundSystem system, char enable_3d, char unused1, char unused2, const char* unused_file,
                  int max_sounds);
char EngSoundUpdate(const char* name);
void EngSoundExit();
char EngSoundIsSetup();
void EngSoundEnable3dSound(char on);
char EngSoundIs3DEnabled();
void EngSoundOn();
void EngSoundOff();
char EngSoundIsOn();
void EngSoundSet3dMinMaxValues(float min_pos, float max_pos);
char EngSoundSetOverallVolume(float volume);
void EngSoundAllowSoundsToPlayWhenApplicationLosesFocus(char on);

// The OpenAL layer.
char EngSoundInit_AL(char enable_3d);
void EngSoundExit_AL();
char EngSoundIsSetup_AL();
char EngSoundErrorCheck_AL(const char* place, const char* call, char report);
void EngSoundAlFixDeleteThenCreateProblem_AL();

class EngSound {
public:
    explicit EngSound(const char* name = nullptr);
    EngSound(const char* file, char enable_3d, const char* name);
    // Shares the other sound's buffer: the same data can play twice at once.
    EngSound(EngSound* other, const char* name);
    ~EngSound();
    EngSound(const EngSound&) = delete;
    EngSound& operator=(const EngSound&) = delete;

    void Destroy();
    char LoadSoundFromFile(const char* file, char unused);
    char LoadSoundFromFileIfNeeded(const char* file, char unused);
    char LoadMusicFromFile(const char* file, char unused1, char unused2);
    char LoadMusicFromFileIfNeeded(const char* file, char unused1, char unused2);
    char LoadSoundFromOggFile(const char* file, char unused1, char unused2);

    char Play();
    char PlayLooped();
    char ResumePlaying();
    void Stop();
    char IsPlaying();
    void SetVolume(float volume);
    float GetVolume();
    void SetFrequencyFloat(float pitch);
    float GetFrequencyFloat();
    // In hertz against 44100: 22050 plays at half the pitch.
    void SetFrequency(EngUInt32 hertz);
    EngUInt32 GetFrequency();
    void Set3dPosition(float x, float y, float z);
    void Enable3dSound(char on);
    void Set3dMinMaxValues(float min_pos, float max_pos);
    EngUInt32 GetPlayBufferSize();
    EngUInt32 GetPlayBufferPos();
    void SetPlayBufferPos(EngUInt32 position);
    char Exists() const { return m_loaded; }
    char IsMade() const { return m_made; }
    char IsLooping() const { return m_looping; }
    char OwnsBuffer() const { return m_owns_buffer; }

    // The OpenAL layer (AL/EngSoundAL.cpp).
    char LoadSoundFromFileAL(const char* file);
    char LoadSoundFromDataAL(const void* data, int format, int size, int rate);
    char LoadSoundFromOtherSoundAL(EngSound* other);
    char DestroyAL();
    char PlayAL(char looped);
    char ResumePlayingAL();
    void StopAL();
    char IsPlayingAL();
    void SetVolumeAL(float volume);
    float GetVolumeAL();
    void SetPitchAL(float pitch);
    float GetPitchAL();
    void Set3dPositionAL(float x, float y, float z);
    EngUInt32 GetPlayBufferSizeAL();

private:
    // Answers whether OpenAL is the chosen system; logs the not-implemented note otherwise.
    static char IsAL(const char* signature);
    // Answers whether the sound has a buffer; logs the given text while OpenAL runs and it has none.
    char HasBuffer(const char* signature, const char* missing) const;

    char m_made = 0;
    char m_loaded = 0;
    char m_looping = 0;
    EngUInt32 m_buffer = 0;
    EngUInt32 m_source = 0;
    char m_owns_buffer = 0;
};
