// Fuzz target: the image loaders: TGA files, JPEG files through libjpeg, and the other kinds through SOIL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "EngFile.h"
#include "EngMemory.h"
#include "EngTextureSoil.h"
#include "EngTga.h"
#include "Jpeg/EngJpeg.h"

namespace {

std::string work_path;

bool Setup() {
    char dir[] = "/tmp/davave_fuzz_img_XXXXXX";
    if (!mkdtemp(dir)) {
        abort();
    }
    work_path = std::string(dir) + "/input";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    if (!ready || size < 1 || size > (1 << 20)) {
        return 0;
    }
    EngFileOpenWriteAndClose(work_path.c_str(), 0, data, (EngUInt32)size);
    const char* path = work_path.c_str();

    EngTga image;
    image.LoadFromFile(path, 1);
    int w = 0, h = 0, bpp = 0;
    image.GetSizeFromFile(path, &w, &h, &bpp);

    // As the texture loader does: the content decides between libjpeg and SOIL.
    if (EngTextureIsJpegData(data, (int)size)) {
        int channels = 0;
        unsigned char* pixels = EngTextureGL_JpegLoadTextureToData(path, 4, 3, &w, &h, &channels);
        EngFree(pixels, 0, "fuzz");
        EngTga composed(4, 4, 32);
        composed.FillFromJpeg(0, 0, -1, -1, path, 0, 0, -1, -1, 0, 0, 0, 0, 1, 0);
    } else {
        int channels = 0;
        unsigned char* pixels =
            SOIL_load_OGL_texture_to_memory_from_bytes(data, (int)size, 4, 8, &w, &h, &channels);
        EngFree(pixels, 0, "fuzz");
    }
    return 0;
}
