// MenuPictures.cpp: the menus' pictures: the main menu's emblem, a fan of three cards behind a glossy heart.
#include "MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PicturesCanvas.h"

namespace {

// Signed distance to a rounded rectangle of half sizes hw, hh turned by angle a about (cx, cy).
float TurnedCard(float x, float y, float cx, float cy, float hw, float hh, float r, float a) {
    const float dx = x - cx, dy = y - cy;
    const float u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
    const float qx = std::fabs(u) - hw + r, qy = std::fabs(v) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A white card with a thin grey edge and a soft shadow, turned about its centre, with a suit in its middle.
void PaintCard(Image* img, float cx, float cy, float hw, float hh, float angle, Suit suit, const float* ink) {
    for (int y = 0; y < img->h; y++) {
        for (int x = 0; x < img->w; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float shadow = TurnedCard(px - 4, py - 5, cx, cy, hw, hh, 10, angle);
            img->Over(x, y, 0, 0, 0, 0.35f * (1 - Smooth(-6.0f, 6.0f, shadow)));
            const float d = TurnedCard(px, py, cx, cy, hw, hh, 10, angle);
            const float cover = 1 - Smooth(-0.8f, 0.8f, d);
            if (cover <= 0) continue;
            const float edge = 1 - Smooth(1.0f, 2.5f, -d);
            const float shade = 0.96f - 0.08f * (py - (cy - hh)) / (2 * hh);
            img->Over(x, y, shade - 0.35f * edge, shade - 0.35f * edge, shade - 0.3f * edge, cover);
        }
    }
    // The suit is painted upright at the card's centre; the small turn of the fan hardly shows on it.
    PaintSuit(img, suit, cx, cy, hh * 0.45f, ink, 1);
}

// The classic heart curve (x^2 + y^2 - 1)^3 = x^2 y^3, scaled into a unit box centred on the origin (y up), as an
// approximate signed distance: the curve's value over its gradient's length.
float RoundHeart(float u, float v) {
    const float k = 2.4f;
    const float x = u * k, y = v * k + 0.12f;
    const float a = x * x + y * y - 1;
    const float f = a * a * a - x * x * y * y * y;
    const float fx = 6 * x * a * a - 2 * x * y * y * y;
    const float fy = 6 * y * a * a - 3 * x * x * y * y;
    return f / (std::sqrt(fx * fx + fy * fy) + 1e-4f) / k;
}

Image MainEmblem() {
    Image img(340, 232);
    const float black[3] = {0.08f, 0.08f, 0.1f};
    const float red[3] = {0.78f, 0.07f, 0.1f};
    const float cx = 170, cy = 100;
    PaintCard(&img, cx - 62, cy, 46, 66, -0.38f, Club, black);
    PaintCard(&img, cx + 62, cy, 46, 66, 0.38f, Diamond, red);
    PaintCard(&img, cx, cy - 14, 46, 66, 0, Spade, black);
    // The heart in front: a glow, the heart itself, and a highlight on its upper left lobe.
    const float hx = cx, hy = cy + 52, size = 118;
    const float glow[3] = {1.0f, 0.35f, 0.3f};
    PaintSuit(&img, RoundHeart, hx, hy, size * 1.12f, glow, 0.25f);
    PaintSuit(&img, RoundHeart, hx, hy, size, red, 1);
    for (int y = 0; y < img.h; y++) {
        for (int x = 0; x < img.w; x++) {
            const float inside =
                1 - Smooth(-2.0f, 0.0f, RoundHeart((x + 0.5f - hx) / size, -(y + 0.5f - hy) / size) * size);
            const float u = (x + 0.5f - (hx - 0.24f * size)) / (0.11f * size);
            const float v = (y + 0.5f - (hy - 0.17f * size)) / (0.07f * size);
            const float d = std::sqrt(u * u + v * v);
            img.Over(x, y, 1.0f, 0.88f, 0.88f, inside * 0.5f * (1 - Smooth(0.2f, 1.0f, d)));
        }
    }
    return img;
}

}  // namespace

bool MenuPicturesWrite(const std::string& dir) {
    const bool ok = MainEmblem().Save(dir + "/MainDavavePic.png");
    if (!ok) std::fprintf(stderr, "pictures: cannot write the menus' pictures into %s\n", dir.c_str());
    return ok;
}
