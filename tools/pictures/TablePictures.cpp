// TablePictures.cpp: the table's pictures: the status and name plate box, the table effects, the corner buttons, the
// score panel, the menu background photograph and the computer persons' portraits.
#include "TablePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PicturesCanvas.h"

namespace {

// Paints each table picture from formulas and writes it as TGA, PNG or JPEG. TablePicturesWrite
// runs the painters in turn; each builds its own image, lays shapes on it from back to front and
// returns it for saving. Shapes are mostly distances turned into coverage by Smooth, with Noise
// adding texture to the felt and the moon. No state is shared between pictures beyond constants,
// so their order does not matter, but the order of the layers inside one picture does.
struct Colour {
    float r, g, b;
};

const Colour kGold = {0.93f, 0.76f, 0.36f};

// t is not clamped, so values outside 0..1 run past the two ends.
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Signed distance to a rounded rectangle centred at (cx, cy) with half sizes hw, hh and corner radius r.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A dark glassy panel filling a rounded box, with a gold rim and a faint light along its top.
void PaintPanel(Image* img, float x0, float y0, float x1, float y1, float radius, float rim, float alpha,
                const Colour& top, const Colour& bottom) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    for (int y = (int)y0; y < (int)std::ceil(y1); y++) {
        for (int x = (int)x0; x < (int)std::ceil(x1); x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = RoundBox(px, py, cx, cy, hw, hh, radius);
            // The edge fades over the last pixel inside the outline, so nothing is painted beyond
            // the box.
            const float cover = 1 - Smooth(-1.0f, 0.0f, d);
            if (cover <= 0) continue;
            const float t = (py - y0) / (y1 - y0);
            // The light adds 0.12 at the top edge and is gone 35 % of the way down.
            const float shine = 0.12f * (1 - Smooth(0.0f, 0.35f, t));
            img->Over(x, y, Mix(top.r, bottom.r, t) + shine, Mix(top.g, bottom.g, t) + shine,
                      Mix(top.b, bottom.b, t) + shine, cover * alpha);
            // -d is the depth below the outline: with a rim of 2.5 the gold is full to 1.5 pixels
            // and gone at 2.5. It goes over the glass and ignores alpha, so the rim stays nearly
            // opaque on a translucent panel.
            const float ring = (1 - Smooth(rim - 1.0f, rim, -d)) * cover;
            img->Over(x, y, kGold.r, kGold.g * (0.9f + 0.2f * (1 - t)), kGold.b, ring * 0.95f);
        }
    }
}

Image StatusBox() {
    Image img(256, 64);
    PaintPanel(&img, 1, 1, 255, 63, 22, 2.5f, 0.86f, {0.13f, 0.15f, 0.16f}, {0.03f, 0.04f, 0.05f});
    return img;
}

Image MenuButtons() {
    Image img(128, 32);
    PaintPanel(&img, 1, 1, 127, 31, 3, 1.5f, 0.9f, {0.2f, 0.23f, 0.25f}, {0.05f, 0.06f, 0.07f});
    return img;
}

// The score panel in the top 77 % of the picture and the separator line below it.
Image ScoresBg() {
    Image img(256, 256);
    PaintPanel(&img, 2, 2, 254, 196, 20, 3, 1.0f, {0.07f, 0.14f, 0.12f}, {0.02f, 0.05f, 0.04f});
    for (int y = 206; y <= 210; y++) {
        for (int x = 4; x <= 196; x++) {
            // Both ends of the line fade out, over 26 pixels each.
            const float edge = Smooth(4, 30, (float)x) * (1 - Smooth(170, 196, (float)x));
            // Brightest on row 208, then 0.6 on the rows beside it and 0.2 on rows 206 and 210.
            const float core = 1 - std::fabs(y - 208.0f) / 2.5f;
            img.Over(x, y, kGold.r, kGold.g, kGold.b, std::max(0.0f, core) * edge);
        }
    }
    return img;
}

// A glossy red heart split down the middle by a jagged crack.
void PaintBrokenHeart(Image* img) {
    // The heart is centred on x = 256, the sheet's middle, so the crack parts it into a left and a
    // right half of the sheet.
    const float cx = 256, cy = 120, size = 262;
    for (int y = 0; y < 256; y++) {
        for (int x = 64; x < 448; x++) {
            const float u = (x + 0.5f - cx) / size, v = -(y + 0.5f - cy) / size;
            // Cuts the shape to its unit box, 262 pixels wide, whatever Heart returns outside it.
            if (std::fabs(u) > 0.5f || std::fabs(v) > 0.5f) continue;
            const float d = Heart(u, v) * size;
            const float cover = 1 - Smooth(-1.0f, 1.0f, d);
            if (cover <= 0) continue;
            // The crack zig-zags inside the gap between the two halves' pictures.
            const float phase = std::fmod((y + 0.5f) / 22.0f, 2.0f);
            // A triangle wave: the crack's centre runs from x = 248 to 264 over 22 rows and back
            // over the next 22.
            const float zig = 256 + 8 * (phase < 1 ? phase * 2 - 1 : 3 - phase * 2);
            const float gap = std::fabs(x + 0.5f - zig) - 2.5f;
            // The crack is 5 pixels wide and is left unpainted, so it stays transparent instead of
            // being drawn in a colour.
            const float split = Smooth(-0.8f, 0.8f, gap);
            const float light = 0.75f + 0.35f * (v + 0.3f) - 0.25f * std::fabs(u);
            // A highlight at the upper left, squared so that it falls off quickly from its centre.
            const float gloss = std::pow(std::max(0.0f, 1 - std::hypot(u + 0.28f, v - 0.18f) / 0.2f), 2.0f);
            // Darkening starts 9 pixels inside the outline and is complete 2 pixels from it.
            const float rim = Smooth(-9, -2, d);
            const float r = Mix(0.86f * light, 0.35f, rim) + gloss * 0.6f;
            const float g = Mix(0.08f * light, 0.02f, rim) + gloss * 0.6f;
            const float b = Mix(0.12f * light, 0.04f, rim) + gloss * 0.6f;
            img->Over(x, y, r, g, b, cover * split);
        }
    }
}

// The bonus card's mark: a golden diamond in a burst of rays and sparkles.
void PaintBonus(Image* img, float cx, float cy, float size) {
    for (int y = (int)(cy - size); y < (int)(cy + size); y++) {
        for (int x = (int)(cx - size); x < (int)(cx + size); x++) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::hypot(dx, dy) / size;
            // The cosine peaks eight times round the circle and the sixth power narrows each peak
            // into a ray. The factor 8 must stay a whole number, or a seam shows to the left,
            // where atan2 jumps from pi to -pi.
            const float rays = std::pow(0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 8), 6.0f);
            img->Over(x, y, 1.0f, 0.85f, 0.4f, rays * std::max(0.0f, 1 - d) * 0.8f);
            img->Over(x, y, 1.0f, 0.9f, 0.55f, std::pow(std::max(0.0f, 1 - d * 1.4f), 2.0f) * 0.6f);
        }
    }
    const float gold[3] = {1.0f, 0.78f, 0.2f};
    // Painted after the rays so that the diamond covers their crowded centre.
    PaintSuit(img, Diamond, cx, cy, size * 0.55f, gold, 1);
    // Each row holds an x and y offset and a radius, all as fractions of size.
    const float sparkle[3][3] = {{-0.45f, -0.4f, 0.14f}, {0.42f, -0.3f, 0.1f}, {0.3f, 0.45f, 0.12f}};
    for (const auto& s : sparkle) {
        const float sx = cx + s[0] * size, sy = cy + s[1] * size, r = s[2] * size;
        for (int y = (int)(sy - r); y <= (int)(sy + r); y++) {
            for (int x = (int)(sx - r); x <= (int)(sx + r); x++) {
                const float ax = std::fabs(x + 0.5f - sx) / r, ay = std::fabs(y + 0.5f - sy) / r;
                // The sum of square roots gives a four-pointed star: it reaches the full radius
                // along the axes but only a quarter of it in x and y on the diagonals. The factor
                // 3 below makes the middle solid.
                const float star = std::max(0.0f, 1 - (std::sqrt(ax) + std::sqrt(ay)));
                img->Over(x, y, 1, 1, 0.9f, std::min(1.0f, star * 3));
            }
        }
    }
}

// The moon: a pale full moon with soft craters inside a wide glow.
void PaintMoon(Image* img, float cx, float cy, float size) {
    const float disc = size * 0.55f;
    for (int y = (int)(cy - size); y < (int)(cy + size); y++) {
        for (int x = (int)(cx - size); x < (int)(cx + size); x++) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            // The glow is painted first, under the disc, and reaches zero at the full size.
            img->Over(x, y, 0.85f, 0.9f, 1.0f, std::pow(std::max(0.0f, 1 - d / size), 1.6f) * 0.7f);
            const float cover = 1 - Smooth(disc - 1.5f, disc + 0.5f, d);
            if (cover <= 0) continue;
            // The weights add up to 1, keeping the mix in 0..1 for the thresholds below. The noise
            // takes sheet coordinates, so moving the moon changes its craters.
            const float crater = Noise(x / 18.0f, y / 18.0f, 64, 11) * 0.6f + Noise(x / 7.0f, y / 7.0f, 128, 12) * 0.4f;
            const float shade = 0.78f + 0.2f * (1 - d / disc) - 0.18f * Smooth(0.55f, 0.75f, crater);
            img->Over(x, y, 0.98f * shade, 0.96f * shade, 0.86f * shade, cover);
        }
    }
}

// The heart takes the top half; the bonus mark and the moon take the bottom quarters. A size of
// 118 round a quarter's centre leaves about 10 pixels free on each side, which keeps neighbours
// from bleeding into each other.
Image BrokenHeartSheet() {
    Image img(512, 512);
    PaintBrokenHeart(&img);
    PaintBonus(&img, 128, 384, 118);
    PaintMoon(&img, 384, 384, 118);
    return img;
}

// The queen of spades' mark: a black spade under a small crown, in a dark red glow.
Image BlackLady() {
    Image img(256, 256);
    const float cx = 128, cy = 140;
    for (int y = 0; y < 256; y++) {
        for (int x = 0; x < 256; x++) {
            // The 0.85 stretches the glow upright: it reaches 105 pixels sideways but about 123 up
            // and down.
            const float d = std::hypot(x + 0.5f - cx, (y + 0.5f - cy) * 0.85f) / 105;
            img.Over(x, y, 0.55f, 0.05f, 0.2f, std::pow(std::max(0.0f, 1 - d), 1.5f) * 0.75f);
        }
    }
    const float black[3] = {0.04f, 0.03f, 0.06f};
    PaintSuit(&img, Spade, cx, cy + 10, 70, black, 1);
    // The crown: a band with three points and a jewel on each.
    for (int y = 40; y < 100; y++) {
        for (int x = 80; x < 176; x++) {
            // Scaled so that 1 is 44 pixels across and 26 down; v grows downwards here, unlike in
            // the suits.
            const float u = (x + 0.5f - 128) / 44, v = (y + 0.5f - 70) / 26;
            const float band = std::max(std::fabs(u) - 1, std::fabs(v - 0.7f) - 0.3f);
            const float peaks = std::max(std::fabs(u) - 1, v - 1.0f);
            // fmod keeps the sign of its first argument. u runs from about -1.08 to 1.08, so
            // adding 3 keeps it positive and the pattern unbroken across the middle.
            const float tooth = std::fabs(std::fmod(u + 3.0f, 1.0f) - 0.5f) * 2.4f - 0.15f;
            const float crown = std::min(band, std::max(peaks, -v - 0.9f + tooth * 1.6f));
            const float cover = 1 - Smooth(-0.04f, 0.04f, crown);
            img.Over(x, y, kGold.r, kGold.g * (0.8f + 0.3f * (1 - v) / 2), kGold.b, cover);
        }
    }
    const float jewel[3] = {0.75f, 0.08f, 0.15f};
    for (float jx : {90.0f, 128.0f, 166.0f}) PaintSuit(&img, Diamond, jx, 44, 8, jewel, 1);
    return img;
}

// White throughout, with the shape held in alpha alone: a quarter at half the radius and zero at
// 32 pixels, so no square border shows.
Image SoftDot() {
    Image img(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
            img.Over(x, y, 1, 1, 1, std::pow(std::max(0.0f, 1 - d), 2.0f));
        }
    return img;
}

// The menu background as one picture: felt, faint suits and darkened edges.
Image MenuBackground() {
    Image img(1024, 768);
    const float tone[3] = {0.7f, 0.95f, 0.8f};
    const Suit suits[4] = {Heart, Spade, Diamond, Club};
    for (int y = 0; y < 768; y++) {
        for (int x = 0; x < 1024; x++) {
            const float cloud = Noise(x / 64.0f, y / 64.0f, 64, 1) * 0.6f + Noise(x / 16.0f, y / 16.0f, 64, 2) * 0.4f;
            const float fibre = Noise(x / 1.5f, y / 1.5f, 512, 3);
            // Stays within 0.78 to 0.98, so the felt's colours never reach the clamp.
            const float k = 0.82f + 0.12f * cloud + 0.08f * (fibre - 0.5f);
            // Full alpha makes every pixel opaque; the layers that follow only tint it.
            img.Over(x, y, 0.05f * k, 0.36f * k, 0.2f * k, 1);
        }
    }
    for (int j = 0; j < 6; j++)
        for (int i = 0; i < 8; i++) {
            // The 8 by 6 tiles of 128 pixels fill the picture. Odd rows shift by half a tile,
            // which puts their last suit at x = 1024, where Over clips its right half.
            PaintSuit(&img, suits[(i + j) % 4], (i + 0.5f + (j % 2) * 0.5f) * 128, (j + 0.5f) * 128, 28, tone, 0.1f);
        }
    for (int y = 0; y < 768; y++) {
        for (int x = 0; x < 1024; x++) {
            const float u = (x + 0.5f) / 1024 * 2 - 1, v = (y + 0.5f) / 768 * 2 - 1;
            // Painted last so that the suits darken with the felt. The alpha is zero in the
            // middle, about 0.31 at the centre of the left and right edges and about 0.84 in the
            // corners.
            img.Over(x, y, 0, 0.02f, 0.01f, Smooth(0.55f, 1.4f, std::sqrt(u * u * 0.8f + v * v)) * 0.85f);
        }
    }
    return img;
}

// A computer person's portrait: a bust in shirt colours against a coloured disc, with the person's hair.
Image Portrait(int person, const char* font) {
    static const Colour kBackdrops[6] = {{0.22f, 0.35f, 0.55f}, {0.5f, 0.22f, 0.25f}, {0.25f, 0.45f, 0.3f},
                                         {0.45f, 0.35f, 0.15f}, {0.35f, 0.25f, 0.5f}, {0.2f, 0.42f, 0.45f}};
    static const Colour kSkins[4] = {{0.96f, 0.8f, 0.68f}, {0.86f, 0.66f, 0.5f}, {0.62f, 0.44f, 0.3f},
                                     {0.42f, 0.28f, 0.2f}};
    static const Colour kHair[5] = {{0.15f, 0.1f, 0.07f}, {0.45f, 0.28f, 0.12f}, {0.85f, 0.7f, 0.4f},
                                    {0.55f, 0.18f, 0.08f}, {0.6f, 0.6f, 0.62f}};
    static const Colour kShirts[5] = {{0.85f, 0.85f, 0.88f}, {0.15f, 0.2f, 0.35f}, {0.6f, 0.12f, 0.15f},
                                      {0.2f, 0.45f, 0.3f}, {0.35f, 0.3f, 0.25f}};
    const int size = 128;
    Image img(size, size);
    const Colour bg = kBackdrops[person % 6], skin = kSkins[(person * 3) % 4], hair = kHair[(person * 7) % 5];
    const Colour shirt = kShirts[(person * 2 + 1) % 5];
    const int style = person % 4;
    const float c = size / 2.0f;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::hypot(px - c, py - c);
            const float disc = 1 - Smooth(58, 60, d);
            if (disc <= 0) continue;
            const float lit = 1.1f - 0.5f * (py / size);
            img.Over(x, y, bg.r * lit, bg.g * lit, bg.b * lit, disc);
            // Shoulders, neck, face and hair, each clipped to the disc.
            const float shoulders = std::hypot((px - c) / 44, (py - 132) / 34) - 1;
            const float neck = std::max(std::fabs(px - c) - 9, std::fabs(py - 88) - 12);
            const float face = std::hypot((px - c) / 22, (py - 60) / 27) - 1;
            const float hair_top = std::hypot((px - c) / 25, (py - 53) / 27) - 1;
            // Cuts the ellipse off below y = 50, leaving a cap above the forehead.
            float hair_shape = std::max(hair_top, py - 50);
            if (style == 1) {
                // Locks down both sides of the face.
                const float locks = std::max(std::hypot((px - c) / 26, (py - 60) / 30) - 1, 18 - std::fabs(px - c));
                hair_shape = std::min(hair_shape, std::max(locks, py - 74));
            } else if (style == 2) {
                hair_shape = std::hypot((px - c) / 31, (py - 70) / 36) - 1;
            } else if (style == 3) {
                // Adds a small bun above the cap.
                hair_shape = std::min(hair_shape, std::hypot((px - c) / 12, (py - 28) / 10) - 1);
            }
            img.Over(x, y, shirt.r, shirt.g, shirt.b, disc * (1 - Smooth(-0.02f, 0.02f, shoulders)));
            img.Over(x, y, skin.r * 0.85f, skin.g * 0.85f, skin.b * 0.85f, disc * (1 - Smooth(-0.5f, 0.5f, neck)));
            // This style's hair is one large ellipse that would hide the face, so it goes on
            // before the face; the other styles go on after it and cover the forehead.
            if (style == 2) img.Over(x, y, hair.r, hair.g, hair.b, disc * (1 - Smooth(-0.03f, 0.03f, hair_shape)));
            const float shade = 1.0f - 0.15f * std::max(0.0f, (px - c) / 22);
            img.Over(x, y, skin.r * shade, skin.g * shade, skin.b * shade, disc * (1 - Smooth(-0.03f, 0.03f, face)));
            if (style != 2) img.Over(x, y, hair.r, hair.g, hair.b, disc * (1 - Smooth(-0.03f, 0.03f, hair_shape)));
            // Eyes and a small smile.
            const float eyes = std::min(std::hypot(px - (c - 8), py - 62), std::hypot(px - (c + 8), py - 62)) - 2.2f;
            img.Over(x, y, 0.12f, 0.08f, 0.08f, 1 - Smooth(-0.6f, 0.6f, eyes));
            // A thin ring of radius 9; the Smooth on py below keeps only its lower arc, which
            // makes the smile.
            const float smile = std::fabs(std::hypot(px - c, py - 66) - 9) - 1.0f;
            img.Over(x, y, 0.55f, 0.2f, 0.2f, (1 - Smooth(-0.6f, 0.6f, smile)) * Smooth(70, 73, py) * 0.9f);
            // Painted last, so the gold frame lies over the shoulders where they meet the disc's
            // edge.
            const float ring = (1 - Smooth(1.5f, 2.5f, std::fabs(d - 57.5f))) * disc;
            img.Over(x, y, kGold.r, kGold.g, kGold.b, ring);
        }
    }
    (void)font;
    return img;
}

}  // namespace

// The directory must exist, since the save methods only open files. Each call stands before "&&
// ok", so one failure does not stop the remaining pictures from being written.
bool TablePicturesWrite(const std::string& dir, const char* font) {
    bool ok = StatusBox().SaveTga(dir + "/Status.tga");
    ok = BrokenHeartSheet().SaveTga(dir + "/BrokenHeart.tga") && ok;
    ok = BlackLady().SaveTga(dir + "/BlackLady.tga") && ok;
    ok = MenuButtons().Save(dir + "/MenuButtons.png") && ok;
    ok = ScoresBg().Save(dir + "/ScoresBg.png") && ok;
    ok = SoftDot().Save(dir + "/ME_Misc.png") && ok;
    // The background is opaque, so the multiplication by alpha in SaveJpeg leaves its colours as
    // painted.
    ok = MenuBackground().SaveJpeg(dir + "/MenuBg.jpg", 88) && ok;
    for (int person = 0; person < kTablePortraits; person++) {
        char name[8];
        // One letter per person, 0 giving "a.png"; the scheme runs out of letters after 26.
        std::snprintf(name, sizeof(name), "%c.png", 'a' + person);
        ok = Portrait(person, font).Save(dir + "/" + name) && ok;
    }
    if (!ok) std::fprintf(stderr, "pictures: cannot write the table's pictures into %s\n", dir.c_str());
    return ok;
}
