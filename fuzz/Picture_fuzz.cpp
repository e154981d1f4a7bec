// Fuzz target: the .ttx layered-picture reader, then a few ticks of the loaded layers (no drawing device needed).
#include <cstddef>
#include <cstdint>

#include "EngFile.h"
#include "EngMain.h"
#include "EngPicture.h"
#include "FuzzWorkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 18)) return 0;
    const char* path = FuzzWorkFilePath();
    if (!EngFileOpenWriteAndClose(path, 0, data, (EngUInt32)size)) return 0;
    EngPicture picture;
    if (!picture.LoadFromFile(nullptr, path, 0)) return 0;
    eng_main_frames_per_second = 0.25f;
    for (int i = 0; i < 8; i++) picture.Tick(1.0f);
    return 0;
}
