// Canvas.cpp: the painter behind the build-time art.
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Draws antialiased shapes and centred text into a pixel buffer and saves it as PNG or TGA. Each
// shape method gives Fill a bounding box, a test for a point and a colour by height; Fill counts
// how many of a pixel's 4 by 4 sample points pass and sends that share to Blend. Text bypasses
// Fill and uses FreeType's own coverage. Everything ends in Blend, which clips to the canvas, so
// calls paint over one another in order and saving comes last.
const int kSamples = 4;

// Whether a point lies in a rounded rectangle.
bool InRoundRect(float px, float py, float x0, float y0, float x1, float y1, float r) {
    if (px < x0 || px > x1 || py < y0 || py > y1) return false;
    // The nearest point of the rectangle shrunk by r; a point is inside when it lies within r of
    // it. For a box from 0 to 10 with r 2, the point (0.5, 0.5) is measured from (2, 2): 4.5
    // exceeds 4, so the corner is cut. With r 0 the distance is zero and corners stay square.
    float cx = std::min(std::max(px, x0 + r), x1 - r);
    float cy = std::min(std::max(py, y0 + r), y1 - r);
    float dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

unsigned char Byte(float v) {
    return (unsigned char)std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f);
}

// One UTF-8 character; advances i.
unsigned long NextCodePoint(const std::string& s, size_t* i) {
    unsigned char c = (unsigned char)s[(*i)++];
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned long cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && *i < s.size()) cp = (cp << 6) | ((unsigned char)s[(*i)++] & 0x3F);
    return cp;
}

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(width * height, {0, 0, 0, 0}) {}

// Straight-alpha "over".
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    // Clipping here lets text run off the canvas.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Rgba& d = m_pixels[y * m_width + x];
    float a = c.a * coverage;
    float out = a + d.a * (1 - a);
    // Leaves an empty pixel alone when nothing is added, and avoids dividing by zero.
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

template <class Inside, class Colour>
void Canvas::Fill(float x0, float y0, float x1, float y1, Inside inside, Colour colour) {
    // The box is widened to whole pixels and then clipped. Extra pixels at its border cost only
    // time, as none of their samples pass.
    int ix0 = std::max(0, (int)std::floor(x0)), iy0 = std::max(0, (int)std::floor(y0));
    int ix1 = std::min(m_width - 1, (int)std::ceil(x1)), iy1 = std::min(m_height - 1, (int)std::ceil(y1));
    for (int y = iy0; y <= iy1; y++) {
        for (int x = ix0; x <= ix1; x++) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; sy++) {
                for (int sx = 0; sx < kSamples; sx++) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                    // directions; 8 hits out of 16 give a coverage of 0.5.
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) hits++;
                }
            }
            // The colour is taken once per pixel, at its vertical centre, and varies only with
            // height.
            if (hits) Blend(x, y, colour(y + 0.5f), (float)hits / (kSamples * kSamples));
        }
    }
}

void Canvas::FillRoundRect(float x0, float y0, float x1, float y1, float r, Rgba colour) {
    FillRoundRectGradient(x0, y0, x1, y1, r, colour, colour);
}

// The check on y1 and y0 avoids a division by zero for a box without height.
void Canvas::FillRoundRectGradient(float x0, float y0, float x1, float y1, float r, Rgba top, Rgba bottom) {
    Fill(
        x0, y0, x1, y1, [=](float px, float py) { return InRoundRect(px, py, x0, y0, x1, y1, r); },
        [=](float py) { return Mix(top, bottom, y1 > y0 ? (py - y0) / (y1 - y0) : 0); });
}

void Canvas::FillCircle(float cx, float cy, float radius, Rgba colour) {
    Fill(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius; },
        [=](float) { return colour; });
}

void Canvas::FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba colour) {
    auto side = [](float px, float py, float x0, float y0, float x1, float y1) {
        // A cross product whose sign tells on which side of the edge the point lies.
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    Fill(
        std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
        [=](float px, float py) {
            float d1 = side(px, py, ax, ay, bx, by), d2 = side(px, py, bx, by, cx, cy), d3 = side(px, py, cx, cy, ax, ay);
            // Inside means that no two signs disagree, so the corners may come in either winding
            // order. Zero counts as neither sign, which keeps points on an edge inside.
            bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
            return !(negative && positive);
        },
        [=](float) { return colour; });
}

void Canvas::StrokeRoundRect(float x0, float y0, float x1, float y1, float r, float w, Rgba colour) {
    // The inner corner shares the outer one's centre, which keeps the line's width even round the
    // bend. The stroke grows inwards from the given box; once w passes half a side the inner box
    // is empty and the shape is filled solid.
    float ri = std::max(0.0f, r - w);
    Fill(
        x0, y0, x1, y1,
        [=](float px, float py) {
            return InRoundRect(px, py, x0, y0, x1, y1, r) && !InRoundRect(px, py, x0 + w, y0 + w, x1 - w, y1 - w, ri);
        },
        [=](float) { return colour; });
}

bool Canvas::DrawTextCentred(const std::string& font, const std::string& utf8, float pixel_height, float cx,
                             float cy, Rgba colour) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return false;
    FT_Face face;
    if (FT_New_Face(lib, font.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(pixel_height));
    // First pass measures the ink, the second draws it centred.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int pass = 0; pass < 2; pass++) {
        // Moves the middle of the measured ink to (cx, cy), so cy is the text's visual centre and
        // not its baseline. Ink from 1 to 21 with cx 50 gives an offset of 39. For empty text the
        // limits cancel out, nothing is drawn and the result is still true.
        float ox = pass ? cx - (left + right) / 2 : 0, oy = pass ? cy - (top + bottom) / 2 : 0;
        float pen = 0;
        for (size_t i = 0; i < utf8.size();) {
            unsigned long cp = NextCodePoint(utf8, &i);
            // A character that fails to load is skipped in both passes alike, so the measured and
            // drawn widths agree.
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) continue;
            FT_GlyphSlot g = face->glyph;
            // bitmap_top is counted upwards from the baseline, while canvas rows grow downwards.
            float gx = pen + g->bitmap_left, gy = -(float)g->bitmap_top;
            if (pass == 0) {
                left = std::min(left, gx);
                right = std::max(right, gx + g->bitmap.width);
                top = std::min(top, gy);
                bottom = std::max(bottom, gy + g->bitmap.rows);
            } else {
                for (unsigned int row = 0; row < g->bitmap.rows; row++) {
                    for (unsigned int col = 0; col < g->bitmap.width; col++) {
                        unsigned char v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                        if (v) Blend((int)std::lround(ox + gx + col), (int)std::lround(oy + gy + row), colour, v / 255.0f);
                    }
                }
            }
            // The advance is in 64ths of a pixel. The pen keeps the fraction and only the final
            // position is rounded, so errors do not add up along the line.
            pen += g->advance.x / 64.0f;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(m_pixels.size() * 4);
    for (const Rgba& p : m_pixels) {
        bytes.insert(bytes.end(), {Byte(p.r), Byte(p.g), Byte(p.b), Byte(p.a)});
    }
    // lodepng returns 0 on success.
    return lodepng_encode32_file(path.c_str(), bytes.data(), (unsigned)m_width, (unsigned)m_height) == 0;
}

bool Canvas::SaveTga(const std::string& path) const {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                (unsigned char)(m_width & 255), (unsigned char)(m_width >> 8),
                                (unsigned char)(m_height & 255), (unsigned char)(m_height >> 8), 32, 8};
    bool ok = fwrite(header, 1, sizeof(header), f) == sizeof(header);
    // The descriptor value 8 declares 8 alpha bits and a bottom-left origin, so rows are written
    // from the last to the first; the two must change together.
    for (int y = m_height - 1; y >= 0 && ok; y--) {
        for (int x = 0; x < m_width && ok; x++) {
            const Rgba& p = m_pixels[y * m_width + x];
            // TGA wants blue, green, red, alpha.
            unsigned char px[4] = {Byte(p.b), Byte(p.g), Byte(p.r), Byte(p.a)};
            ok = fwrite(px, 1, 4, f) == 4;
        }
    }
    // Closing comes first in the expression, so the file is closed even when a write has failed.
    return fclose(f) == 0 && ok;
}
