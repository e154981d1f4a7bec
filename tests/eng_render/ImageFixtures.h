// ImageFixtures.h: small picture files written by the tests themselves: PNG (lodepng), BMP (by hand), GIF
// (giflib), greyscale JPEG (libjpeg) and raw TGA bytes.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lodepng.h>

namespace fixtures {

// RGBA pixels, first row first.
struct Rgba {
    unsigned char r, g, b, a;
};

inline bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    size_t n = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return n == bytes.size();
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::vector<unsigned char> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        return out;
    }
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        out.insert(out.end(), buf, buf + n);
    }
    fclose(f);
    return out;
}

inline bool WritePng(const std::string& path, int w, int h, const std::vector<Rgba>& px, bool alpha) {
    std::vector<unsigned char> raw;
    for (const Rgba& p : px) {
        raw.push_back(p.r);
        raw.push_back(p.g);
        raw.push_back(p.b);
        if (alpha) {
            raw.push_back(p.a);
        }
    }
    // Plain 8-bit RGB or RGBA, as written: lodepng would otherwise pick a palette for so few colours.
    LodePNGState state;
    lodepng_state_init(&state);
    state.encoder.auto_convert = 0;
    state.info_raw.colortype = alpha ? LCT_RGBA : LCT_RGB;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = alpha ? LCT_RGBA : LCT_RGB;
    state.info_png.color.bitdepth = 8;
    unsigned char* out = nullptr;
    size_t size = 0;
    unsigned err = lodepng_encode(&out, &size, raw.data(), (unsigned)w, (unsigned)h, &state);
    lodepng_state_cleanup(&state);
    if (err) {
        free(out);
        return false;
    }
    std::vector<unsigned char> bytes(out, out + size);
    free(out);
    return WriteBytes(path, bytes);
}

// A 24-bit bottom-up BMP.
inline bool WriteBmp(const std::string& path, int w, int h, const std::vector<Rgba>& px) {
    int row = (w * 3 + 3) & ~3;
    int data = row * h;
    std::vector<unsigned char> b(54 + data, 0);
    auto le32 = [&](int off, unsigned v) {
        for (int i = 0; i < 4; i++) {
            b[off + i] = (unsigned char)(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, (unsigned)b.size());
    le32(10, 54);
    le32(14, 40);
    le32(18, (unsigned)w);
    le32(22, (unsigned)h);
    b[26] = 1;
    b[28] = 24;
    le32(34, (unsigned)data);
    for (int y = 0; y < h; y++) {
        unsigned char* dst = &b[54 + (size_t)(h - 1 - y) * row];
        for (int x = 0; x < w; x++) {
            const Rgba& p = px[(size_t)y * w + x];
            dst[x * 3 + 0] = p.b;
            dst[x * 3 + 1] = p.g;
            dst[x * 3 + 2] = p.r;
        }
    }
    return WriteBytes(path, b);
}

// A GIF whose palette is the distinct colours given; transparent_index < 0 for none.
inline bool WriteGif(const std::string& path, int w, int h, const std::vector<Rgba>& palette,
                     const std::vector<unsigned char>& indices, int transparent_index) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) {
        return false;
    }
    std::vector<GifColorType> colours(256);
    for (size_t i = 0; i < palette.size() && i < 256; i++) {
        colours[i].Red = palette[i].r;
        colours[i].Green = palette[i].g;
        colours[i].Blue = palette[i].b;
    }
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    if (ok && transparent_index >= 0) {
        GraphicsControlBlock gcb;
        memset(&gcb, 0, sizeof(gcb));
        gcb.TransparentColor = transparent_index;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; y++) {
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(&indices[(size_t)y * w]), w) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// A JPEG of one pixel value throughout: `pixel` holds its `components` bytes as stored in `space`.
inline bool WriteFlatJpeg(const std::string& path, int w, int h, const unsigned char* pixel, int components,
                          J_COLOR_SPACE space, bool adobe) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < w; x++) row.insert(row.end(), pixel, pixel + components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    return true;
}

inline bool WriteGreyJpeg(const std::string& path, int w, int h, unsigned char level) {
    return WriteFlatJpeg(path, w, h, &level, 1, JCS_GRAYSCALE, false);
}

// A CMYK JPEG of one pixel value (the four ink bytes as stored), with or without Adobe's marker.
inline bool WriteCmykJpeg(const std::string& path, int w, int h, const unsigned char ink[4], bool adobe) {
    return WriteFlatJpeg(path, w, h, ink, 4, JCS_CMYK, adobe);
}

// A JPEG whose frame header (SOF0, as libjpeg writes it) claims another size; the bytes unchanged without one.
inline std::vector<unsigned char> JpegWithFrameSize(std::vector<unsigned char> jpeg, int w, int h) {
    for (size_t i = 0; i + 9 <= jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = (unsigned char)(h >> 8);
            jpeg[i + 6] = (unsigned char)h;
            jpeg[i + 7] = (unsigned char)(w >> 8);
            jpeg[i + 8] = (unsigned char)w;
            break;
        }
    }
    return jpeg;
}

// An 18-byte TGA header followed by raw pixel bytes. Kept out of line: inlined into a caller with a constant
// empty pixel list, GCC 12 warns about the copy loop that never runs.
__attribute__((noinline)) inline std::vector<unsigned char> TgaBytes(int w, int h, int bpp, unsigned char descriptor,
                                           const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> b(18 + pixels.size(), 0);
    b[2] = 2;
    b[12] = (unsigned char)(w & 0xFF);
    b[13] = (unsigned char)(w >> 8);
    b[14] = (unsigned char)(h & 0xFF);
    b[15] = (unsigned char)(h >> 8);
    b[16] = (unsigned char)bpp;
    b[17] = descriptor;
    for (size_t i = 0; i < pixels.size(); i++) {
        b[18 + i] = pixels[i];
    }
    return b;
}

// Runs a shell command and returns its standard output.
inline std::string RunCommand(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        return out;
    }
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) {
        out += buf;
    }
    pclose(p);
    return out;
}

}  // namespace fixtures
