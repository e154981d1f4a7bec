// Pictures.cpp: the build-time painter of the splash's and the menu background's textures: card-suit emblems
// drawn from distance functions, felt from layered noise, glows and rays, and the maker's name in a font from
// the system. Usage: pictures <folder> <font file>.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Image {
    int w, h;
    std::vector<float> px;  // RGBA, 0..1, straight alpha
    Image(int width, int height) : w(width), h(height), px((size_t)width * height * 4, 0.0f) {}
    float* At(int x, int y) { return &px[((size_t)y * w + x) * 4]; }
    // Paints a colour over a pixel with the given coverage.
    void Over(int x, int y, float r, float g, float b, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        float* p = At(x, y);
        const float out_a = a + p[3] * (1 - a);
        if (out_a <= 0) return;
        p[0] = (r * a + p[0] * p[3] * (1 - a)) / out_a;
        p[1] = (g * a + p[1] * p[3] * (1 - a)) / out_a;
        p[2] = (b * a + p[2] * p[3] * (1 - a)) / out_a;
        p[3] = out_a;
    }
    bool Save(const std::string& path) const {
        std::vector<unsigned char> bytes(px.size());
        for (size_t i = 0; i < px.size(); i++) bytes[i] = (unsigned char)std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255);
        return lodepng_encode32_file(path.c_str(), bytes.data(), (unsigned)w, (unsigned)h) == 0;
    }
};

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Value noise on a lattice, smoothly interpolated, tiling with the given period.
float Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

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

float Heart(float x, float y) {
    float lobes = std::min(Circle(x, y, -0.24f, 0.12f, 0.27f), Circle(x, y, 0.24f, 0.12f, 0.27f));
    // The point: a wedge below the lobes.
    return std::min(lobes, std::max(std::fabs(x) - (y + 0.52f) * 0.95f, y - 0.2f));
}

float Spade(float x, float y) {
    float body = Heart(x, -y + 0.05f);
    float stem = std::max(std::fabs(x) - 0.04f - (-0.15f - y) * 0.35f, std::max(y + 0.5f, -0.1f - y - 0.45f));
    return std::min(body, std::max(stem, -(y + 0.5f)));
}

float Diamond(float x, float y) { return (std::fabs(x) / 0.36f + std::fabs(y) / 0.5f - 1.0f) * 0.3f; }

float Club(float x, float y) {
    float leaves = std::min(Circle(x, y, 0, 0.22f, 0.19f),
                            std::min(Circle(x, y, -0.2f, -0.07f, 0.19f), Circle(x, y, 0.2f, -0.07f, 0.19f)));
    float stem = std::max(std::fabs(x) - 0.04f - (-y) * 0.3f, std::max(y + 0.48f, -y - 0.48f));
    return std::min(std::min(leaves, Circle(x, y, 0, 0.02f, 0.1f)), std::max(stem, y - 0.0f));
}

typedef float (*Suit)(float, float);

// Paints a suit of the given size centred at (cx, cy), with a soft edge and a lighter top.
void PaintSuit(Image* img, Suit suit, float cx, float cy, float size, const float* colour, float alpha) {
    const int x0 = (int)(cx - size), x1 = (int)(cx + size), y0 = (int)(cy - size), y1 = (int)(cy + size);
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            const float u = (x + 0.5f - cx) / size, v = -(y + 0.5f - cy) / size;
            const float d = suit(u, v) * size;
            const float cover = 1.0f - Smooth(-0.8f, 0.8f, d);
            const float light = 1.0f + 0.25f * v;
            img->Over(x, y, colour[0] * light, colour[1] * light, colour[2] * light, cover * alpha);
        }
    }
}

// The maker's name, each letter's coverage from FreeType, with a soft shadow under it.
bool PaintText(Image* img, const char* font_file, const char* text, int pixel_height, float cy,
               const float* colour) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, font_file, 0, &face)) return false;
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixel_height);
    int width = 0;
    for (const char* c = text; *c; c++) {
        if (FT_Load_Char(face, (FT_ULong)(unsigned char)*c, FT_LOAD_RENDER)) continue;
        width += (int)(face->glyph->advance.x >> 6) + pixel_height / 10;
    }
    for (int pass = 0; pass < 2; pass++) {
        int pen = (img->w - width) / 2 + (pass == 0 ? 3 : 0);
        const int base = (int)cy + (pass == 0 ? 3 : 0);
        for (const char* c = text; *c; c++) {
            if (FT_Load_Char(face, (FT_ULong)(unsigned char)*c, FT_LOAD_RENDER)) continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            for (unsigned y = 0; y < bm.rows; y++) {
                for (unsigned x = 0; x < bm.width; x++) {
                    const float a = bm.buffer[y * (unsigned)bm.pitch + x] / 255.0f;
                    const int px = pen + face->glyph->bitmap_left + (int)x, py = base - face->glyph->bitmap_top + (int)y;
                    if (pass == 0)
                        img->Over(px, py, 0, 0, 0, a * 0.55f);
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

// The splash logo: a dark medallion with a gold ring, the four suits around a fan of cards, and the name.
Image SplashLogo(const char* font) {
    Image img(512, 512);
    const float c = 256;
    for (int y = 0; y < 512; y++) {
        for (int x = 0; x < 512; x++) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float disc = 1.0f - Smooth(236, 240, d);
            const float ring = Smooth(214, 218, d) * (1.0f - Smooth(228, 232, d));
            const float shade = 0.55f + 0.45f * (1.0f - d / 240.0f);
            img.Over(x, y, 0.05f * shade, 0.16f * shade, 0.12f * shade, disc);
            img.Over(x, y, 0.86f, 0.7f, 0.32f, ring);
        }
    }
    // A fan of three cards behind the emblems.
    for (int k = -1; k <= 1; k++) {
        const float angle = k * 0.32f;
        for (int y = 0; y < 512; y++) {
            for (int x = 0; x < 512; x++) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - (c + 40);
                const float u = dx * std::cos(angle) + dy * std::sin(angle);
                const float v = -dx * std::sin(angle) + dy * std::cos(angle);
                const float card = std::max(std::fabs(u) - 62, std::fabs(v + 20) - 88);
                const float edge = 1.0f - Smooth(-1, 1, card);
                const float border = Smooth(-5, -3, card);
                img.Over(x, y, 0.97f - 0.1f * border, 0.95f - 0.1f * border, 0.9f - 0.1f * border, edge);
            }
        }
    }
    const float red[3] = {0.78f, 0.1f, 0.12f}, black[3] = {0.08f, 0.08f, 0.1f};
    PaintSuit(&img, Heart, c - 40, c - 10, 34, red, 1);
    PaintSuit(&img, Spade, c + 40, c - 10, 34, black, 1);
    PaintSuit(&img, Diamond, c - 40, c + 70, 30, red, 1);
    PaintSuit(&img, Club, c + 40, c + 70, 32, black, 1);
    const float gold[3] = {0.98f, 0.83f, 0.42f};
    PaintText(&img, font, "PLONDERVIK", 36, 150, gold);
    return img;
}

// A soft round glow, white in the middle.
Image Glow(int size, const float* colour) {
    Image img(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            const float a = std::pow(std::max(0.0f, 1.0f - d), 2.0f);
            img.Over(x, y, colour[0] + (1 - colour[0]) * a * 0.5f, colour[1] + (1 - colour[1]) * a * 0.5f,
                     colour[2] + (1 - colour[2]) * a * 0.5f, a);
        }
    return img;
}

// Rays turning behind the logo: soft wedges fading outwards.
Image Rays(int size) {
    Image img(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            const float d = std::hypot(dx, dy) / (size / 2.0f);
            const float wedge = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 12);
            const float a = std::pow(wedge, 3.0f) * std::max(0.0f, 1.0f - d) * 0.55f;
            img.Over(x, y, 1.0f, 0.88f, 0.55f, a);
        }
    return img;
}

// Green baize: fine fibres over slow cloudy variation, tiling.
Image Felt(int size) {
    Image img(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float cloud = Noise(x / 64.0f, y / 64.0f, size / 64, 1) * 0.6f + Noise(x / 16.0f, y / 16.0f, size / 16, 2) * 0.4f;
            const float fibre = Noise(x / 2.0f, y / 2.0f, size / 2, 3) * 0.5f + Noise(x / 1.0f, y / 1.0f, size, 4) * 0.5f;
            const float v = 0.82f + 0.12f * cloud + 0.1f * (fibre - 0.5f);
            img.Over(x, y, 0.05f * v, 0.36f * v, 0.2f * v, 1);
        }
    return img;
}

// The edges of the screen darkened, the middle clear.
Image Vignette(int size) {
    Image img(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float d = std::sqrt(u * u * 0.8f + v * v);
            img.Over(x, y, 0, 0.02f, 0.01f, Smooth(0.55f, 1.35f, d) * 0.85f);
        }
    return img;
}

// Faint suits in a diagonal lattice, for a slowly drifting pattern over the felt.
Image SuitPattern(int size) {
    Image img(size, size);
    const Suit suits[4] = {Heart, Spade, Diamond, Club};
    const float tone[3] = {0.7f, 0.95f, 0.8f};
    const int cells = 4;
    const float step = (float)size / cells;
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            const float cx = (i + 0.5f + (j % 2) * 0.5f) * step, cy = (j + 0.5f) * step;
            for (int wrap = -1; wrap <= 1; wrap++)
                PaintSuit(&img, suits[(i + j) % 4], cx + wrap * size, cy, step * 0.22f, tone, 0.16f);
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictures <folder> <font file>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const float gold[3] = {1.0f, 0.78f, 0.35f};
    struct Out {
        const char* name;
        Image image;
    };
    const Out outs[] = {
        {"SplashLogo.png", SplashLogo(argv[2])}, {"SplashGlow.png", Glow(256, gold)}, {"SplashRays.png", Rays(512)},
        {"MenuBgFelt.png", Felt(256)},          {"MenuBgVignette.png", Vignette(256)},
        {"MenuBgSuits.png", SuitPattern(256)},
    };
    for (const Out& o : outs) {
        if (!o.image.Save(dir + "/" + o.name)) {
            std::fprintf(stderr, "pictures: cannot write %s/%s\n", dir.c_str(), o.name);
            return 1;
        }
    }
    return 0;
}
