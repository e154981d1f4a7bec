// BoardShapes.cpp: the twelve table outlines as distance functions, painted as masks with a shaded rim inside and
// a soft shadow outside.
#include <algorithm>
#include <cmath>

#include "BoardTextures.h"

namespace {

// Signed distance (negative inside) to a rectangle of half sizes hw, hh with corner radius r.
float RoundRect(float x, float y, float hw, float hh, float r) {
    const float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Ellipse(float x, float y, float a, float b) {
    // A close estimate: the distance scaled back by the gradient's length.
    const float k = std::sqrt(x * x / (a * a) + y * y / (b * b));
    const float gx = x / (a * a), gy = y / (b * b);
    const float g = std::hypot(gx, gy);
    return g > 0 ? (k - 1) * k / g : -std::min(a, b);
}

float SuperEllipse(float x, float y, float a, float b, float n) {
    const float k = std::pow(std::pow(std::fabs(x) / a, n) + std::pow(std::fabs(y) / b, n), 1 / n);
    return (k - 1) * std::min(a, b);
}

struct Shape {
    float (*distance)(float x, float y);
    float rim;      // width of the shaded rim inside the edge
    float shadow;   // width of the shadow outside (0: none)
    float feather;  // 0 a crisp edge; else the width over which the edge fades out
};

const float kSide = 0.955f;

const Shape kShapes[SETS_SHAPES] = {
    // Square: the whole picture.
    {[](float x, float y) { return std::max(std::fabs(x), std::fabs(y)) - 1.0f; }, 0.025f, 0, 0},
    {[](float x, float y) { return RoundRect(x, y, kSide, kSide, 0.08f); }, 0.03f, 0.04f, 0},
    {[](float x, float y) { return RoundRect(x, y, kSide, kSide, 0.2f); }, 0.035f, 0.04f, 0},
    // A wide bevelled rim.
    {[](float x, float y) { return RoundRect(x, y, kSide, kSide, 0.12f); }, 0.09f, 0.04f, 0},
    // Octagon: the corners cut off.
    {[](float x, float y) {
         const float box = std::max(std::fabs(x), std::fabs(y)) - kSide;
         const float cut = (std::fabs(x) + std::fabs(y) - (2 * kSide - 0.28f)) * 0.7071f;
         return std::max(box, cut);
     },
     0.035f, 0.04f, 0},
    // The wood-rimmed tops' outline.
    {[](float x, float y) { return RoundRect(x, y, kSide, kSide, 0.12f); }, 0.02f, 0.04f, 0},
    {[](float x, float y) { return Ellipse(x, y, kSide, kSide); }, 0.04f, 0.04f, 0},
    // A cushion: generously rounded corners.
    {[](float x, float y) { return RoundRect(x, y, kSide, kSide, 0.3f); }, 0.025f, 0.04f, 0},
    // An oval with flattened sides.
    {[](float x, float y) { return SuperEllipse(x, y, kSide, kSide, 4.0f); }, 0.04f, 0.04f, 0},
    // Notched corners: quarter circles taken out of each corner.
    {[](float x, float y) {
         const float box = std::max(std::fabs(x), std::fabs(y)) - kSide;
         const float notch = 0.2f - std::hypot(std::fabs(x) - kSide, std::fabs(y) - kSide);
         return std::max(box, notch);
     },
     0.035f, 0.04f, 0},
    // A long hexagon pointing left and right.
    {[](float x, float y) {
         const float ax = std::fabs(x), ay = std::fabs(y);
         return std::max(ay - kSide, (ax * 0.8f + ay * 0.6f) - kSide * 0.98f);
     },
     0.035f, 0.04f, 0},
    // A soft cloth whose edges fade into the background.
    {[](float x, float y) { return RoundRect(x, y, 0.99f, 0.99f, 0.1f); }, 0.0f, 0, 0.14f},
};

}  // namespace

std::vector<Image> BoardShapesPaint(int size) {
    std::vector<Image> out;
    for (const Shape& s : kShapes) {
        Image img(size, size);
        const float px = 2.0f / size;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                const float u = (x + 0.5f) * px - 1, v = (y + 0.5f) * px - 1;
                const float d = s.distance(u, v);
                float* p = img.At(x, y);
                float inside, shade = 1;
                if (s.feather > 0) {
                    inside = 1 - Smooth(-s.feather, 0.0f, d);
                } else {
                    inside = 1 - Smooth(-px * 0.5f, px * 0.5f, d);
                }
                if (s.rim > 0) {
                    // Darkest at the edge, with a faint line where the rim meets the top.
                    const float depth = -d / s.rim;
                    shade = 0.55f + 0.45f * Smooth(0.0f, 1.0f, depth);
                    shade *= 1 - 0.12f * std::exp(-std::pow((depth - 1.0f) * 6.0f, 2.0f));
                }
                const float shadow = s.shadow > 0 ? 0.5f * (1 - Smooth(0.0f, s.shadow, d)) : 0;
                // Inside: white shaded by the rim; outside: a black shadow at partial alpha.
                const float a = inside + shadow * (1 - inside);
                const float grey = a > 0 ? shade * inside / a : 0;
                p[0] = p[1] = p[2] = std::clamp(grey, 0.0f, 1.0f);
                p[3] = std::clamp(a, 0.0f, 1.0f);
            }
        }
        out.push_back(std::move(img));
    }
    return out;
}
