// Fuzz target: the WAV header check, then ALUT's loader on whatever the check lets through, as the game loads.
#include <AL/alut.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EngSoundWav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool alut_ready = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    if (size < 1 || size > (1 << 20)) return 0;
    // The first byte may wrap the rest in a RIFF header of the right size, so that short runs reach the chunks.
    std::string bytes;
    if (data[0] & 1) {
        const uint32_t n = (uint32_t)(size - 1 + 4);
        bytes = "RIFF";
        for (int i = 0; i < 4; i++) bytes.push_back((char)((n >> (8 * i)) & 0xff));
        bytes += "WAVE";
    }
    bytes.append((const char*)data + 1, size - 1);

    _EngSoundWavInfo info;
    if (!EngSoundWavCheck((const unsigned char*)bytes.data(), bytes.size(), &info)) return 0;
    // Every sample the header promises is read: none may lie outside the bytes.
    volatile float sink = 0.0f;
    const EngUInt32 n = EngSoundWavNumValues(&info);
    for (EngUInt32 i = 0; i < n; i++) sink = EngSoundWavSample((const unsigned char*)bytes.data(), &info, i);
    (void)sink;
    if (alut_ready) {
        ALenum format = 0;
        ALsizei loaded = 0;
        ALfloat rate = 0;
        free(alutLoadMemoryFromFileImage(bytes.data(), (ALsizei)bytes.size(), &format, &loaded, &rate));
    }
    return 0;
}
