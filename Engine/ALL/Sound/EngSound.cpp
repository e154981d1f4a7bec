// EngSound.cpp: the sound module's state and switches, and EngSound's system-neutral layer: each operation
// checks that OpenAL is the chosen system and forwards to the OpenAL layer.
#include "EngSound.h"

#include "EngDebug.h"
#include "EngFile.h"

namespace {

// EngSoundInit records the choice here and IsAL compares against it, so this one value decides
// whether an EngSound operation reaches the OpenAL layer.
_EngSoundSystem es_sound_system = ENG_SOUND_SYSTEM_NONE;
bool es_3d_enabled = false;
int es_max_sounds = 0;
bool es_sound_on = true;
// Names the system the last successful start brought up. NONE after a failed start or an exit
// makes the next EngSoundUpdate do a full start instead of returning early.
_EngSoundSystem es_last_sound_system_loaded = ENG_SOUND_SYSTEM_NONE;
float es_sound_3d_min_pos = 1.0f;
float es_sound_3d_max_pos = 10000.0f;

const char* NotImplemented() { return DebugGetStringFromErrorNumber(DEBUG_ERR_NOIM); }

}  // namespace

// The settings are stored before anything is checked because EngSoundUpdate takes no system of its
// own: it reads es_sound_system and es_3d_enabled.
char EngSoundInit(_EngSoundSystem system, char enable_3d, char, char, const char*, int max_sounds) {
    es_3d_enabled = enable_3d != 0;
    es_sound_system = system;
    es_max_sounds = max_sounds;
    if (system == ENG_SOUND_SYSTEM_NONE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sound parameters not setup");
        return 0;
    }
    return EngSoundUpdate(nullptr);
}

// Answers 1 at once when the chosen system is already up, so repeated calls cost little. Otherwise
// it shuts OpenAL down and starts again from the stored settings.
char EngSoundUpdate(const char*) {
    if (es_sound_system == es_last_sound_system_loaded && EngSoundIsSetup_AL()) return 1;
    // Recorded ahead of the attempt, so both failure paths below must put it back to NONE.
    es_last_sound_system_loaded = es_sound_system;
    // The old device goes before the choice is examined, so an unknown system also leaves OpenAL
    // shut down.
    EngSoundExit_AL();
    if (es_sound_system == ENG_SOUND_SYSTEM_AL) {
        if (EngSoundInit_AL(es_3d_enabled ? 1 : 0)) return 1;
        es_last_sound_system_loaded = ENG_SOUND_SYSTEM_NONE;
        return 0;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown sound system %d", (int)es_sound_system);
    es_last_sound_system_loaded = ENG_SOUND_SYSTEM_NONE;
    return 0;
}

// The chosen system is kept, so a later EngSoundUpdate can start it again without another
// EngSoundInit.
void EngSoundExit() {
    EngSoundExit_AL();
    es_last_sound_system_loaded = ENG_SOUND_SYSTEM_NONE;
}

// Reports that a system was chosen, not that a device runs: after an OpenAL start that failed this
// still answers 1, while EngSoundIsSetup_AL asks the layer itself.
char EngSoundIsSetup() { return es_sound_system != ENG_SOUND_SYSTEM_NONE ? 1 : 0; }
// Changes the flag that Set3dPosition tests. The OpenAL layer is handed the value only when
// EngSoundUpdate runs a full start.
void EngSoundEnable3dSound(char on) { es_3d_enabled = on != 0; }
char EngSoundIs3DEnabled() { return es_3d_enabled ? 1 : 0; }
void EngSoundOn() { es_sound_on = true; }
// Blocks new starts through Play, PlayLooped and ResumePlaying. It does not itself stop what is
// already sounding.
void EngSoundOff() { es_sound_on = false; }
char EngSoundIsOn() { return es_sound_on ? 1 : 0; }

void EngSoundSet3dMinMaxValues(float min_pos, float max_pos) {
    es_sound_3d_min_pos = min_pos;
    es_sound_3d_max_pos = max_pos;
}

char EngSoundSetOverallVolume(float) {
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
    return 0;
}

// Sounds go on playing while the program is in the background on this platform.
void EngSoundAllowSoundsToPlayWhenApplicationLosesFocus(char) {}

// Makes an empty sound: the header's initialisers leave every flag and handle 0, and
// LoadSoundFromFile can fill it later.
EngSound::EngSound(const char*) {}

// A constructor has no result to return, so failure shows as IsMade() answering 0. The name is
// checked before the system, so a bad path is logged even when OpenAL is not chosen.
EngSound::EngSound(const char* file, char, const char*) {
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename");
        return;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename does not exist <%s>", file);
        return;
    }
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    m_made = LoadSoundFromFileAL(file);
    if (!m_made) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load sound");
}

EngSound::EngSound(EngSound* other, const char*) {
    if (!other) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No sound passed in");
        return;
    }
    if (!other->m_made) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "sound passed in not ok");
        return;
    }
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    if (!LoadSoundFromOtherSoundAL(other)) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not duplicate sound");
}

// Runs DestroyAL without asking IsAL, so release does not depend on the system chosen by then.
// After an explicit Destroy it runs a second time, so DestroyAL has to accept a sound that holds
// nothing.
EngSound::~EngSound() { DestroyAL(); }

void EngSound::Destroy() { DestroyAL(); }

// Callers pass their own __PRETTY_FUNCTION__, so the note names the operation that was asked for
// and not this helper.
char EngSound::IsAL(const char* signature) {
    if (es_sound_system == ENG_SOUND_SYSTEM_AL) return 1;
    DebugNoteAlt(2, signature, "%s", NotImplemented());
    return 0;
}

// The error is held back while OpenAL is down, because an empty sound is then the expected result
// of a start that failed and each Play would otherwise log a line.
char EngSound::HasBuffer(const char* signature, const char* missing) const {
    if (m_loaded) return 1;
    if (EngSoundIsSetup_AL()) DebugErrorAlt(signature, "%s", missing);
    return 0;
}

char EngSound::LoadSoundFromFile(const char* file, char) {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0;
    char ok = LoadSoundFromFileAL(file);
    if (ok) m_made = 1;
    return ok;
}

// Only the presence of a buffer is tested, not its origin: a sound that already holds one file
// answers 1 and keeps it when asked for another.
char EngSound::LoadSoundFromFileIfNeeded(const char* file, char unused) {
    if (m_loaded) return 1;
    return LoadSoundFromFile(file, unused);
}

char EngSound::LoadMusicFromFile(const char* file, char unused1, char) { return LoadSoundFromFile(file, unused1); }

char EngSound::LoadMusicFromFileIfNeeded(const char* file, char unused1, char) {
    return LoadSoundFromFileIfNeeded(file, unused1);
}

// Ogg files have no loader on this platform.
char EngSound::LoadSoundFromOggFile(const char*, char, char) {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Filled.");
    return 0;
}

// With the global switch off this answers 0 without a log line, so callers need not test
// EngSoundIsOn first.
char EngSound::Play() {
    if (!IsAL(__PRETTY_FUNCTION__) || !es_sound_on) return 0;
    if (!HasBuffer(__PRETTY_FUNCTION__, "Sound called but no buffer present")) return 0;
    return PlayAL(0);
}

char EngSound::PlayLooped() {
    // A sound already marked as looping is refused, so calling this every frame does not restart
    // the loop. Stop clears the mark.
    if (!IsAL(__PRETTY_FUNCTION__) || !es_sound_on || m_looping) return 0;
    if (!HasBuffer(__PRETTY_FUNCTION__, "Sound called but no buffer present")) return 0;
    if (!PlayAL(1)) return 0;
    // Set only after the start succeeded; setting it earlier would make one failed start block
    // every later attempt until Stop.
    m_looping = 1;
    return 1;
}

char EngSound::ResumePlaying() {
    if (!IsAL(__PRETTY_FUNCTION__) || !es_sound_on) return 0;
    if (!HasBuffer(__PRETTY_FUNCTION__, "Sound called but no buffer present")) return 0;
    return ResumePlayingAL();
}

// Does not look at es_sound_on, so a loop can still be stopped after EngSoundOff.
void EngSound::Stop() {
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    if (!HasBuffer(__PRETTY_FUNCTION__, "Sound called but no buffer present")) return;
    StopAL();
    m_looping = 0;
}

// Tests m_loaded directly instead of through HasBuffer, so polling an empty sound gives 0 without
// logging an error.
char EngSound::IsPlaying() {
    if (!IsAL(__PRETTY_FUNCTION__) || !m_loaded) return 0;
    return IsPlayingAL();
}

void EngSound::SetVolume(float volume) {
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    if (HasBuffer(__PRETTY_FUNCTION__, "Sound called but no buffer present")) SetVolumeAL(volume);
}

float EngSound::GetVolume() {
    if (!IsAL(__PRETTY_FUNCTION__) || !m_loaded) return 0.0f;
    return GetVolumeAL();
}

void EngSound::SetFrequencyFloat(float pitch) {
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    if (HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound")) SetPitchAL(pitch);
}

float EngSound::GetFrequencyFloat() {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0.0f;
    return HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound") ? GetPitchAL() : 0.0f;
}

// The reference is a fixed 44100, not the loaded file's own rate: 44100 gives pitch 1.0 and 88200
// gives 2.0.
void EngSound::SetFrequency(EngUInt32 hertz) { SetFrequencyFloat((float)hertz / 44100.0f); }

EngUInt32 EngSound::GetFrequency() {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0;
    if (!HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound")) return 0;
    const float hertz = GetPitchAL() * 44100.0f;
    // Adding 0.5 rounds to the nearest hertz, since the cast cuts off the fraction: 21999.998
    // becomes 22000, not 21999. Negative values are caught first because converting one to an
    // unsigned type is undefined.
    return hertz < 0.0f ? 0 : (EngUInt32)(hertz + 0.5f);
}

void EngSound::Set3dPosition(float x, float y, float z) {
    if (!IsAL(__PRETTY_FUNCTION__) || !m_loaded || !es_3d_enabled) return;
    Set3dPositionAL(x, y, z);
}

void EngSound::Enable3dSound(char) {
    if (IsAL(__PRETTY_FUNCTION__)) DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported");
}

void EngSound::Set3dMinMaxValues(float, float) {
    if (!IsAL(__PRETTY_FUNCTION__) || !es_3d_enabled) return;
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported");
}

EngUInt32 EngSound::GetPlayBufferSize() {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0;
    return HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound") ? GetPlayBufferSizeAL() : 0;
}

EngUInt32 EngSound::GetPlayBufferPos() {
    if (!IsAL(__PRETTY_FUNCTION__)) return 0;
    if (HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound")) DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported");
    return 0;
}

void EngSound::SetPlayBufferPos(EngUInt32) {
    if (!IsAL(__PRETTY_FUNCTION__)) return;
    if (HasBuffer(__PRETTY_FUNCTION__, "No buffer for sound")) DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported");
}
