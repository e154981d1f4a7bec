// EngSoundWav.h: the checked reading of a WAV file's RIFF header: every size it states must fit the bytes that
// are there before anything is sized from it.
#pragma once

#include <cstddef>

#include "EngTypes.h"

typedef enum _EngSoundWavSampleType {
    ENG_SOUND_WAV_PCM = 1,
    ENG_SOUND_WAV_FLOAT = 3
} EngSoundWavSampleType;

// What a checked header says: the sample layout and where the samples lie in the file's bytes.
typedef struct _EngSoundWavInfo {
    EngUInt16 sample_type;
    EngUInt16 channels;
    EngUInt32 rate;
    EngUInt16 bits;
    EngUInt16 block_align;
    EngUInt32 data_offset;
    EngUInt32 data_size;
} EngSoundWavInfo;

enum {
    // Larger sound files are refused: the game's effects are a few seconds long.
    ENG_SOUND_WAV_MAX_FILE_SIZE = 64 * 1024 * 1024
};

// Checks the bytes of a whole WAV file: 8- or 16-bit PCM or 32-bit float samples (plain or extensible form), one
// or two channels, and RIFF, chunk and data sizes that fit the bytes given. Logs the reason and answers 0 when any
// part lies; fills the record (when given) and answers 1 otherwise.
char EngSoundWavCheck(const unsigned char* bytes, size_t size, _EngSoundWavInfo* info);

// The samples of a checked file as floats in -1..1, channels interleaved; n is the number of values.
float EngSoundWavSample(const unsigned char* bytes, const _EngSoundWavInfo* info, EngUInt32 n);
EngUInt32 EngSoundWavNumValues(const _EngSoundWavInfo* info);
