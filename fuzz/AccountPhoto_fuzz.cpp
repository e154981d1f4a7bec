// Fuzz target: the player's photo: any bytes under a picture's name (the first byte picks the extension, which
// decides the channels asked for) decoded as a texture is, halved and coded as PNG; a photo that comes out is a
// PNG of at most 256 pixels a side, and a JPEG's decode reads no scan past its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lodepng.h>

#include "AccountPhoto.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "FuzzWorkFile.h"
#include "Jpeg/EngJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {"png", "jpg", "jpeg", "bmp", "tga", "gif"};
    static const std::string folder = [] {
        const std::string f = FuzzWorkFolder("photo");
        EngFileCreateDirectory(f.c_str(), 0);
        return f;
    }();
    if (size < 1 || size > (1 << 20)) return 0;
    const std::string path = folder + "/photo." + kExtensions[data[0] % 6];
    EngFileOpenWriteAndClose(path.c_str(), 0, data + 1, (EngUInt32)(size - 1));
    EngUInt32 png_size = 0;
    void* png = Account_GetPngDataFromPhoto(path.c_str(), &png_size);
    EngFileDelete(path.c_str(), 0);
    if (EngJpegGetLastDecodeScans() > ENG_JPEG_MAX_SCANS) abort();
    if (!png) return 0;
    unsigned char* pixels = nullptr;
    unsigned w = 0, h = 0;
    if (lodepng_decode32(&pixels, &w, &h, (const unsigned char*)png, png_size) != 0 || w < 1 || h < 1 || w > 256 ||
        h > 256) {
        abort();
    }
    free(pixels);
    EngFree(png, 0, nullptr);
    return 0;
}
