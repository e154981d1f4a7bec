// PicturesCanvas.cpp: the picture painters' shared canvas: the image and its files, noise, suits and text.
#include "PicturesCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <jpeglib.h>
#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Paints into a floating-point RGBA image and writes it out in three file formats. Painters work
// out a coverage for a pixel, often by passing a signed distance through Smooth, and hand it to
// Image::Over, which clips and blends it into the one pixel buffer. Colours may leave 0..1 while
// painting, since they are clamped only when a save method turns them into bytes. Later paint lies
// on top of earlier paint, so the order of calls shapes the picture.
const double kPi = 3.14159265358979;

// Off-image pixels are dropped here, so painters can loop past the edges. Colours are stored
// unmultiplied, hence the division by the new alpha: half-covering white over opaque black gives
// alpha 1 and grey 0.5, while on an empty pixel the new colour is taken whole.
void Image::Over(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    float* p = At(x, y);
    const float out_a = a + p[3] * (1 - a);
    if (out_a <= 0) return;
    p[0] = (r * a + p[0] * p[3] * (1 - a)) / out_a;
    p[1] = (g * a + p[1] * p[3] * (1 - a)) / out_a;
    p[2] = (b * a + p[2] * p[3] * (1 - a)) / out_a;
    p[3] = out_a;
}

namespace {

unsigned char Byte(float v) {
    return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255);
}

}  // namespace

bool Image::Save(const std::string& path) const {
    std::vector<unsigned char> bytes(px.size());
    for (size_t i = 0; i < px.size(); i++) bytes[i] = Byte(px[i]);
    return lodepng_encode32_file(path.c_str(), bytes.data(), (unsigned)w, (unsigned)h) == 0;
}

// Rows go out top first to match the header's descriptor; changing one without the other turns the
// picture upside down.
bool Image::SaveTga(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Type 2 (true colour), 32 bits, origin at the top left (descriptor bit 5) with 8 alpha bits.
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (unsigned char)(w & 255), (unsigned char)(w >> 8),
                                      (unsigned char)(h & 255), (unsigned char)(h >> 8), 32, 0x28};
    bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header);
    std::vector<unsigned char> row((size_t)w * 4);
    for (int y = 0; y < h && ok; y++) {
        for (int x = 0; x < w; x++) {
            const float* p = &px[((size_t)y * w + x) * 4];
            // TGA stores blue first, so red and blue trade places here.
            row[(size_t)x * 4 + 0] = Byte(p[2]);
            row[(size_t)x * 4 + 1] = Byte(p[1]);
            row[(size_t)x * 4 + 2] = Byte(p[0]);
            row[(size_t)x * 4 + 3] = Byte(p[3]);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // fclose stands first so that the file is closed even after a failed write, and a failure
    // while flushing also counts.
    return std::fclose(f) == 0 && ok;
}

bool Image::SaveJpeg(const std::string& path, int quality) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = (JDIMENSION)w;
    info.image_height = (JDIMENSION)h;
    // The input format must be set before jpeg_set_defaults, which derives the file's colour space
    // from it.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row((size_t)w * 3);
    while (info.next_scanline < info.image_height) {
        const int y = (int)info.next_scanline;
        for (int x = 0; x < w; x++) {
            const float* p = &px[((size_t)y * w + x) * 4];
            // JPEG has no alpha, so multiplying by it lays the picture over black.
            for (int c = 0; c < 3; c++) row[(size_t)x * 3 + c] = Byte(p[c] * p[3]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

// Eases from 0 at edge0 to 1 at edge1, flat at both ends; the edges must differ. Smooth(-0.8, 0.8,
// 0) is 0.5, so a shape's outline gets half coverage.
float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

namespace {

float Lattice(int x, int y, int period, uint32_t seed) {
    // The second modulo brings negative coordinates into range: with period 64, -1 becomes 63.
    // This wrap is what makes the noise tile.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

// Blends the four surrounding lattice values with eased fractions, so no creases show at cell
// borders. The period counts cells, not pixels: x / 16 with period 64 repeats after 1024 pixels.
float Noise(float x, float y, int period, uint32_t seed) {
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Signed distances (negative inside) of the four suits in a unit box centred on the origin, y up.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// The smaller of two distances joins shapes and the larger intersects them. The wedge narrows to
// its tip at y = -0.52, and its slanted sides give only an approximate distance.
float Heart(float x, float y) {
    float lobes = std::min(Circle(x, y, -0.24f, 0.12f, 0.27f), Circle(x, y, 0.24f, 0.12f, 0.27f));
    // The point: a wedge below the lobes.
    return std::min(lobes, std::max(std::fabs(x) - (y + 0.52f) * 0.95f, y - 0.2f));
}

float Spade(float x, float y) {
    // Negating y stands the heart on its head, so its tip points up at y = 0.57.
    float body = Heart(x, -y + 0.05f);
    float stem = std::max(std::fabs(x) - 0.04f - (-0.15f - y) * 0.35f, std::max(y + 0.5f, -0.1f - y - 0.45f));
    return std::min(body, std::max(stem, -(y + 0.5f)));
}

// The factor 0.3 makes the value grow by about 1 per unit across an edge, so PaintSuit can treat
// it as a distance.
float Diamond(float x, float y) { return (std::fabs(x) / 0.36f + std::fabs(y) / 0.5f - 1.0f) * 0.3f; }

// The small circle near the middle fills the gap that the three leaves leave between them.
float Club(float x, float y) {
    float leaves = std::min(Circle(x, y, 0, 0.22f, 0.19f),
                            std::min(Circle(x, y, -0.2f, -0.07f, 0.19f), Circle(x, y, 0.2f, -0.07f, 0.19f)));
    float stem = std::max(std::fabs(x) - 0.04f - (-y) * 0.3f, std::max(y + 0.48f, -y - 0.48f));
    return std::min(std::min(leaves, Circle(x, y, 0, 0.02f, 0.1f)), std::max(stem, y - 0.0f));
}

// Paints a suit of the given size centred at (cx, cy), with a soft edge and a lighter top.
void PaintSuit(Image* img, Suit suit, float cx, float cy, float size, const float* colour, float alpha) {
    const int x0 = (int)(cx - size), x1 = (int)(cx + size), y0 = (int)(cy - size), y1 = (int)(cy + size);
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            // Image rows grow downwards but the suits have y up, hence the minus sign.
            const float u = (x + 0.5f - cx) / size, v = -(y + 0.5f - cy) / size;
            // Scaled back to pixels, so the soft edge stays 1.6 pixels wide at any size.
            const float d = suit(u, v) * size;
            const float cover = 1.0f - Smooth(-0.8f, 0.8f, d);
            const float light = 1.0f + 0.25f * v;
            img->Over(x, y, colour[0] * light, colour[1] * light, colour[2] * light, cover * alpha);
        }
    }
}

bool PaintTextAt(Image* img, const char* font_file, const char* text, int pixel_height, float cx, float cy,
                 const float* colour, float shadow) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, font_file, 0, &face)) return false;
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixel_height);
    int width = 0;
    // Measures with the same advance, spacing and skipped characters as the drawing loop below; a
    // change to one must go into both or the text moves off centre. Each byte is taken as one
    // character code, so UTF-8 sequences are not decoded.
    for (const char* c = text; *c; c++) {
        if (FT_Load_Char(face, (FT_ULong)(unsigned char)*c, FT_LOAD_RENDER)) continue;
        width += (int)(face->glyph->advance.x >> 6) + pixel_height / 10;
    }
    const int offset = std::max(1, pixel_height / 12);
    // Pass 0 draws the shadow, shifted right and down, and is left out when shadow is 0. It covers
    // the whole text before pass 1, so no shadow falls on a neighbouring letter.
    for (int pass = shadow > 0 ? 0 : 1; pass < 2; pass++) {
        int pen = (int)(cx - width / 2.0f) + (pass == 0 ? offset : 0);
        const int base = (int)cy + (pass == 0 ? offset : 0);
        for (const char* c = text; *c; c++) {
            if (FT_Load_Char(face, (FT_ULong)(unsigned char)*c, FT_LOAD_RENDER)) continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            for (unsigned y = 0; y < bm.rows; y++) {
                for (unsigned x = 0; x < bm.width; x++) {
                    const float a = bm.buffer[y * (unsigned)bm.pitch + x] / 255.0f;
                    // bitmap_top counts upwards from the baseline, so it is subtracted.
                    const int px = pen + face->glyph->bitmap_left + (int)x, py = base - face->glyph->bitmap_top + (int)y;
                    if (pass == 0)
                        img->Over(px, py, 0, 0, 0, a * shadow);
                    else
                        img->Over(px, py, colour[0], colour[1] * (0.85f + 0.15f * y / bm.rows), colour[2], a);
                }
            }
            pen += (int)(face->glyph->advance.x >> 6) + pixel_height / 10;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

bool PaintText(Image* img, const char* font_file, const char* text, int pixel_height, float cy, const float* colour) {
    return PaintTextAt(img, font_file, text, pixel_height, img->w / 2.0f, cy, colour, 0.55f);
}
