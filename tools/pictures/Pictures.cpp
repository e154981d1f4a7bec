// Pictures.cpp: the build-time painter of the bundle's pictures: the splash's and the menu background's textures here,
// the table's in TablePictures.cpp, the other games' in GameAdPictures.cpp. Usage: pictures <folder> <font file>.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "PicturesCanvas.h"
#include "GameAdPictures.h"
#include "MenuPictures.h"
#include "TablePictures.h"

namespace {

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
    const bool table = TablePicturesWrite(dir, argv[2]);
    const bool ads = GameAdPicturesWrite(dir, argv[2]);
    return table && ads && MenuPicturesWrite(dir) ? 0 : 1;
}
