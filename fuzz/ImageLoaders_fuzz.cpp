// Fuzz target: the image loaders: TGA files, JPEG files through libjpeg, and the other kinds through the decoding
// entry point; every picture's last pixel is read at the size the loader gave, and every JPEG decode stays within
// its bound of scans.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "EngFile.h"
#include "EngMemory.h"
#include "EngTextureSoil.h"
#include "EngTga.h"
#include "FuzzWorkFile.h"
#include "Jpeg/EngJpeg.h"

namespace {

// The first byte picks a signature to put in front, so that short runs reach every decoder.
std::vector<uint8_t> WithSignature(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> kSignatures[] = {
        {},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
        {'B', 'M'},
        {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'G', 'I', 'F', '8', '9', 'a'},
        {0xFF, 0xD8, 0xFF},
        {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    const std::vector<uint8_t>& sig = kSignatures[data[0] % 7];
    std::vector<uint8_t> out(sig);
    out.insert(out.end(), data + 1, data + size);
    return out;
}

// Reads the last byte of a w x h picture of the given channels: the loader's sizes must describe its buffer.
void TouchLastPixel(const unsigned char* pixels, int w, int h, int channels) {
    if (!pixels) {
        return;
    }
    if (w <= 0 || h <= 0 || channels < 1 || channels > 4) {
        abort();
    }
    static volatile unsigned char sink;
    sink = (unsigned char)(sink + pixels[(size_t)w * (size_t)h * (size_t)channels - 1]);
}

// A JPEG decode reads no scan past the bound.
void WithinBound() {
    if (EngJpegGetLastDecodeScans() > ENG_JPEG_MAX_SCANS) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) {
        return 0;
    }
    std::vector<uint8_t> bytes = WithSignature(data, size);
    if (bytes.empty()) {
        return 0;
    }
    const char* path = FuzzWorkFilePath();
    EngFileOpenWriteAndClose(path, 0, bytes.data(), (EngUInt32)bytes.size());
    data = bytes.data();
    size = bytes.size();

    EngTga image;
    if (image.LoadFromFile(path, 1) && image.m_data) {
        TouchLastPixel((const unsigned char*)image.m_data, image.m_width, image.m_height, 4);
    }
    int w = 0, h = 0, bpp = 0;
    image.GetSizeFromFile(path, &w, &h, &bpp);

    // As the texture loader does: the content decides between libjpeg and SOIL.
    if (EngTextureIsJpegData(data, (int)size)) {
        int channels = 0;
        unsigned char* pixels = EngTextureGL_JpegLoadTextureToData(path, 4, 3, &w, &h, &channels);
        WithinBound();
        TouchLastPixel(pixels, w, h, channels);
        EngFree(pixels, 0, "fuzz");
        EngTga composed(4, 4, 32);
        composed.FillFromJpeg(0, 0, -1, -1, path, 0, 0, -1, -1, 0, 0, 0, 0, 1, 0);
        WithinBound();
    } else {
        int channels = 0;
        unsigned char* pixels =
            SOIL_load_OGL_texture_to_memory_from_bytes(data, (int)size, 4, 8, &w, &h, &channels);
        TouchLastPixel(pixels, w, h, channels);
        EngFree(pixels, 0, "fuzz");
        // The file's own channel count, as the luminance path asks.
        pixels = SOIL_load_OGL_texture_to_memory_from_bytes(data, (int)size, 0, 8, &w, &h, &channels);
        TouchLastPixel(pixels, w, h, channels);
        EngFree(pixels, 0, "fuzz");
    }
    return 0;
}
