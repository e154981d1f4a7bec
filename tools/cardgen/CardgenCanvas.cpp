// CardgenCanvas.cpp: the canvas, the distance-function shapes, glyphs from FreeType, and PNG and JPEG writing.
#include "CardgenCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Jpeg/EngJpeg.h"

namespace cardgen {

// Pictures are built from shapes that are functions from a point to a signed distance. The
// primitives return such functions, and the combining ones wrap copies of others, so a finished
// shape owns all it needs. Fill samples a shape at pixel centres and turns distance into coverage;
// Stroke and FillStroke build on it. Fill, Text and Paste all end in Blend, which mixes into float
// pixels with unmultiplied alpha. Values become bytes only when SavePng or SaveJpeg writes the
// canvas out.
Rgba Hex(unsigned rgb, float a) {
    return Rgba{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Alpha is mixed too. t is not clamped, so values outside 0 to 1 overshoot the two colours and
// callers have to limit it.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Rgba fill) : m_w(width), m_h(height), m_px((size_t)width * height, fill) {}

// Pixels off the canvas are ignored, so Text and Paste need no clipping of their own.
void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || coverage <= 0) {
        return;
    }
    Rgba& d = m_px[(size_t)y * m_w + x];
    const float a = c.a * std::min(coverage, 1.0f);
    const float out_a = a + d.a * (1 - a);
    // Both layers can be fully transparent, and the divisions below would then be by zero.
    if (out_a <= 0) {
        return;
    }
    // Dividing by the resulting alpha keeps the colour unmultiplied. White at half coverage over
    // an empty pixel stays pure white with alpha 0.5, while over opaque black it gives 0.5 grey
    // with alpha 1.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out_a;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out_a;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out_a;
    d.a = out_a;
}

void Canvas::Fill(const View& v, const Sdf& shape, const Paint& paint, float x0, float y0, float x1, float y1) {
    // The design box is turned into pixels, widened by 2 for soft edges and clipped to the canvas.
    // Whatever part of the shape lies beyond it is cut off.
    const int px0 = std::max(0, (int)std::floor(v.px + x0 * v.sx) - 2);
    const int px1 = std::min(m_w - 1, (int)std::ceil(v.px + x1 * v.sx) + 2);
    const int py0 = std::max(0, (int)std::floor(v.py + y0 * v.sy) - 2);
    const int py1 = std::min(m_h - 1, (int)std::ceil(v.py + y1 * v.sy) + 2);
    // One factor converts distances to pixels even when the axes differ. With 512 across and 365.7
    // down it is about 432.7, so edge softness is a compromise between the two directions.
    const float scale = std::sqrt(std::fabs(v.sx * v.sy));
    // Blocks whose centre lies further from the shape than the block reaches are skipped whole.
    const int block = 8;
    // Half the block's diagonal in design units plus about 2 pixels. At 100 pixels per unit that
    // is 0.057 + 0.02 = 0.077. The skip relies on shapes not overstating their distance; one that
    // does can lose whole blocks.
    const float reach = std::hypot(block / 2 / std::fabs(v.sx), block / 2 / std::fabs(v.sy)) + 2.0f / scale;
    for (int by = py0; by <= py1; by += block) {
        for (int bx = px0; bx <= px1; bx += block) {
            const float cx = ((float)bx + block / 2 - v.px) / v.sx, cy = ((float)by + block / 2 - v.py) / v.sy;
            if (shape(cx, cy) > reach) {
                continue;
            }
            for (int y = by; y < by + block && y <= py1; y++) {
                const float dy = ((float)y + 0.5f - v.py) / v.sy;
                for (int x = bx; x < bx + block && x <= px1; x++) {
                    const float dx = ((float)x + 0.5f - v.px) / v.sx;
                    // Coverage is 0.5 on the edge, reaches 1 half a pixel inside and 0 half a
                    // pixel outside. Larger values deep inside are capped by Blend.
                    const float cover = 0.5f - shape(dx, dy) * scale;
                    if (cover > 0) {
                        Blend(x, y, paint(dx, dy), cover);
                    }
                }
            }
        }
    }
}

void Canvas::Fill(const View& v, const Sdf& shape, const Rgba& colour, float x0, float y0, float x1, float y1) {
    Fill(v, shape, [colour](float, float) { return colour; }, x0, y0, x1, y1);
}

void Canvas::Stroke(const View& v, const Sdf& shape, float width, const Rgba& colour, float x0, float y0, float x1,
                    float y1) {
    const float half = width / 2;
    // The absolute distance turns the edge into a band, half inside and half outside the shape. A
    // circle of radius 0.05 with width 0.004 is inked from 0.048 to 0.052. The box grows by half
    // so the outer part is not clipped.
    Fill(v, [shape, half](float x, float y) { return std::fabs(shape(x, y)) - half; }, colour, x0 - half, y0 - half,
         x1 + half, y1 + half);
}

void Canvas::FillStroke(const View& v, const Sdf& shape, const Rgba& fill, float width, const Rgba& line, float x0,
                        float y0, float x1, float y1) {
    // The fill goes first so that the line covers its soft edge.
    Fill(v, shape, fill, x0, y0, x1, y1);
    Stroke(v, shape, width, line, x0, y0, x1, y1);
}

// Returns false if FreeType, the font or a glyph fails to load, and nothing has been drawn by
// then. Each byte of text is taken as one character code from 0 to 255. Empty text draws nothing
// and returns true.
bool Canvas::Text(const std::string& font_file, const std::string& text, float cx, float cy, float h, float x_scale,
                  const Rgba& colour) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) {
        return false;
    }
    FT_Face face;
    if (FT_New_Face(lib, font_file.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    // Render large once to learn the ink box, then at the size that gives the wanted ink height.
    struct Glyph {
        std::vector<unsigned char> bits;
        int w, h, left, top, advance;
    };
    auto render = [&](float pixel_h, std::vector<Glyph>* out) {
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::max(1.0f, pixel_h));
        // FreeType matrices are 16.16 fixed point, so 65536 is 1.0. Only x is scaled, and the
        // advances widen along with the glyphs.
        FT_Matrix m = {(FT_Fixed)(x_scale * 65536), 0, 0, 65536};
        FT_Set_Transform(face, &m, nullptr);
        out->clear();
        for (char ch : text) {
            if (FT_Load_Char(face, (FT_ULong)(unsigned char)ch, FT_LOAD_RENDER) != 0) {
                return false;
            }
            const FT_GlyphSlot g = face->glyph;
            // The face has a single glyph slot that the next load overwrites, so the bitmap is
            // copied. Advances come in 1/64 pixel, hence the shift by 6.
            Glyph glyph{std::vector<unsigned char>(g->bitmap.buffer, g->bitmap.buffer + g->bitmap.rows * g->bitmap.pitch),
                        (int)g->bitmap.width, (int)g->bitmap.rows, g->bitmap_left, g->bitmap_top,
                        (int)(g->advance.x >> 6)};
            // Bitmap rows may be padded. They are repacked to exactly w bytes, because the drawing
            // loop indexes by r * g.w.
            if (g->bitmap.pitch != (int)g->bitmap.width) {
                std::vector<unsigned char> packed((size_t)glyph.w * glyph.h);
                for (int r = 0; r < glyph.h; r++) {
                    std::copy_n(g->bitmap.buffer + r * g->bitmap.pitch, glyph.w, packed.begin() + (size_t)r * glyph.w);
                }
                glyph.bits = packed;
            }
            out->push_back(glyph);
        }
        return true;
    };
    // Measures the box around the inked pixels, with the baseline at 0 and y downwards. FreeType
    // counts a glyph's top upwards, hence the minus sign.
    auto ink = [](const std::vector<Glyph>& gs, int* top, int* bottom, int* left, int* right) {
        int pen = 0;
        *top = 1 << 20;
        *bottom = -(1 << 20);
        *left = 1 << 20;
        *right = -(1 << 20);
        for (const Glyph& g : gs) {
            *top = std::min(*top, -g.top);
            *bottom = std::max(*bottom, -g.top + g.h);
            *left = std::min(*left, pen + g.left);
            *right = std::max(*right, pen + g.left + g.w);
            pen += g.advance;
        }
    };
    std::vector<Glyph> glyphs;
    bool ok = render(200.0f, &glyphs);
    int top, bottom, left, right;
    if (ok) {
        ink(glyphs, &top, &bottom, &left, &right);
        // If the trial at 200 pixels gives ink 140 high and h is 70, the second size is 100. The
        // floor of 1 avoids dividing by zero for blank text.
        ok = render(200.0f * h / (float)std::max(1, bottom - top), &glyphs);
    }
    if (ok) {
        // Measured again because whole-pixel sizes and glyph rendering do not scale exactly. With
        // left 4, right 64 and cx 100, ox is 66 and the ink spans 70 to 130.
        ink(glyphs, &top, &bottom, &left, &right);
        const float ox = cx - (float)(left + right) / 2, oy = cy - (float)(top + bottom) / 2;
        int pen = 0;
        for (const Glyph& g : glyphs) {
            for (int r = 0; r < g.h; r++) {
                for (int c = 0; c < g.w; c++) {
                    const float cover = g.bits[(size_t)r * g.w + c] / 255.0f;
                    Blend((int)std::lround(ox) + pen + g.left + c, (int)std::lround(oy) - g.top + r, colour, cover);
                }
            }
            pen += g.advance;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}

void Canvas::Paste(const Canvas& other, int x, int y) {
    for (int j = 0; j < other.m_h; j++) {
        for (int i = 0; i < other.m_w; i++) {
            const Rgba& c = other.m_px[(size_t)j * other.m_w + i];
            // The source alpha is passed as coverage with an opaque colour, so it counts once and
            // not twice.
            Blend(x + i, y + j, Rgba{c.r, c.g, c.b, 1}, c.a);
        }
    }
}

namespace {

// Clamps before rounding, so values outside 0 to 1 cannot wrap around in the byte. 0.5 becomes
// 128.
unsigned char Byte(float v) {
    return (unsigned char)std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f);
}

}  // namespace

bool Canvas::SavePng(const std::string& path) const {
    std::vector<unsigned char> rgba((size_t)m_w * m_h * 4);
    for (size_t i = 0; i < m_px.size(); i++) {
        rgba[i * 4 + 0] = Byte(m_px[i].r);
        rgba[i * 4 + 1] = Byte(m_px[i].g);
        rgba[i * 4 + 2] = Byte(m_px[i].b);
        rgba[i * 4 + 3] = Byte(m_px[i].a);
    }
    LodePNGState state;
    lodepng_state_init(&state);
    state.encoder.zlibsettings.windowsize = 2048;
    // Always 8-bit RGBA: the game's image decoder reads no other bit depth.
    state.encoder.auto_convert = 0;
    // info_raw describes the buffer handed in and info_png the file to write. With automatic
    // conversion off, both have to be set.
    state.info_raw.colortype = LCT_RGBA;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = LCT_RGBA;
    state.info_png.color.bitdepth = 8;
    unsigned char* png = nullptr;
    size_t size = 0;
    const unsigned err = lodepng_encode(&png, &size, rgba.data(), (unsigned)m_w, (unsigned)m_h, &state);
    // Cleaned up before the error check so that both outcomes release the state.
    lodepng_state_cleanup(&state);
    if (err) {
        fprintf(stderr, "cardgen: PNG error %u for %s\n", err, path.c_str());
        return false;
    }
    const unsigned wrote = lodepng_save_file(png, size, path.c_str());
    free(png);
    return wrote == 0;
}

bool Canvas::SaveJpeg(const std::string& path, int quality, bool on_white) const {
    std::vector<unsigned char> rgb((size_t)m_w * m_h * 3);
    const float under = on_white ? 1.0f : 0.0f;
    for (size_t i = 0; i < m_px.size(); i++) {
        // JPEG has no alpha, so each pixel is laid over black or white first. Half-transparent red
        // on white becomes 255, 128, 128.
        const float a = m_px[i].a;
        rgb[i * 3 + 0] = Byte(m_px[i].r * a + under * (1 - a));
        rgb[i * 3 + 1] = Byte(m_px[i].g * a + under * (1 - a));
        rgb[i * 3 + 2] = Byte(m_px[i].b * a + under * (1 - a));
    }
    return EngJpegWriteFileFromBuffer(path.c_str(), quality, 72, (unsigned)m_w, (unsigned)m_h, rgb.data()) != 0;
}

// Shapes.

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        // An approximation that is exact only along the shorter axis and too small elsewhere
        // outside, which suits the block skipping in Fill. Strokes therefore widen towards the
        // long ends: with radii 0.27 and 0.05, a width of 0.012 spans about 0.065 there.
        const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        return (k - 1.0f) * std::min(rx, ry);
    };
}

Sdf Box(float cx, float cy, float hw, float hh, float radius) {
    return [=](float x, float y) {
        // hw and hh are half sizes with the rounded corners included. The box is shrunk by radius,
        // measured, and grown again, so radius should not exceed the smaller half size.
        const float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
        const float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return out + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

namespace {

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
    const float len2 = vx * vx + vy * vy;
    // t is the nearest point's place along the segment, clamped to its ends. A segment of zero
    // length uses t = 0 and so acts as a point.
    float t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0;
    t = std::min(1.0f, std::max(0.0f, t));
    return std::hypot(wx - vx * t, wy - vy * t);
}

}  // namespace

Sdf Segment(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; };
}

// xy holds x, y pairs, and the last corner joins back to the first. Either winding direction
// works. An empty list gives a huge distance and draws nothing.
Sdf Polygon(std::vector<float> xy) {
    return [xy](float x, float y) {
        const size_t n = xy.size() / 2;
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            best = std::min(best, SegmentDistance(x, y, xi, yi, xj, yj));
            // Counts edges crossed to the right of the point; an odd number means inside.
            // Comparing both ends with the same strict test counts a shared corner once and rules
            // out level edges, so yj - yi is not zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

Sdf Curve(float ax, float ay, float cx, float cy, float bx, float by, float r) {
    std::vector<float> pts;
    const int steps = 24;
    for (int i = 0; i <= steps; i++) {
        const float t = (float)i / steps, u = 1 - t;
        // The curve is cut into 24 straight pieces. It does not pass through c: from (0, 0) to (1,
        // 0) with c at (0.5, 1), the peak is at y = 0.5.
        pts.push_back(u * u * ax + 2 * u * t * cx + t * t * bx);
        pts.push_back(u * u * ay + 2 * u * t * cy + t * t * by);
    }
    return [pts, r](float x, float y) {
        float best = 1e30f;
        for (size_t i = 0; i + 3 < pts.size(); i += 2) {
            best = std::min(best, SegmentDistance(x, y, pts[i], pts[i + 1], pts[i + 2], pts[i + 3]));
        }
        return best - r;
    };
}

Sdf Union(const Sdf& a, const Sdf& b) {
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Union(std::initializer_list<Sdf> parts) {
    // Copied into a vector because the initializer list's storage does not outlive the call, while
    // the returned function does.
    std::vector<Sdf> list(parts);
    return [list](float x, float y) {
        float best = 1e30f;
        for (const Sdf& s : list) {
            best = std::min(best, s(x, y));
        }
        return best;
    };
}

Sdf Intersect(const Sdf& a, const Sdf& b) {
    return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Subtract(const Sdf& a, const Sdf& b) {
    // Negating b swaps its inside and outside, so the maximum is negative only within a and
    // outside b.
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Translate(const Sdf& s, float dx, float dy) {
    return [s, dx, dy](float x, float y) { return s(x - dx, y - dy); };
}

Sdf Scale(const Sdf& s, float k) {
    // Scales about the origin. The result is multiplied by k so it remains a true distance: a unit
    // circle doubled, sampled at x = 4, gives 1 * 2 = 2. k has to be positive.
    return [s, k](float x, float y) { return s(x / k, y / k) * k; };
}

Sdf MirrorX(const Sdf& s, float axis) {
    // Points right of the axis are folded to the left, so the left half is shown twice and the
    // original right half is dropped. With the axis at 0.5, x = 0.8 reads the shape at 0.2.
    return [s, axis](float x, float y) { return s(axis - std::fabs(x - axis), y); };
}

Sdf Rotate(const Sdf& s, float cx, float cy, float radians) {
    const float c = std::cos(radians), sn = std::sin(radians);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // The sample point is turned backwards, which turns the shape forwards: clockwise on the
        // picture for positive angles, as y points down.
        return s(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
    };
}

}  // namespace cardgen
