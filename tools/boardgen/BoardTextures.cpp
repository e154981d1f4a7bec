// BoardTextures.cpp: the boards' 22 standard textures: felt, velvet, woods, leather, stone, paper and patterns,
// each painted from tiling noise so that it repeats without seams when a board tiles it.
#include "BoardTextures.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    float r, g, b;
};

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

Rgb Scale(const Rgb& c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Fractal noise in 0..1 over the unit square, tiling: octaves of the lattice noise at doubling periods.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        const int p = period << o;
        sum += amp * Noise(u * p, v * p, p, seed + (uint32_t)o * 7919u);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// A stable hash of a cell, 0..1.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xFFFFFF) / (float)0xFFFFFF;
}

template <typename F>
Image Paint(int size, F colour) {
    Image img(size, size);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const Rgb c = colour((x + 0.5f) / size, (y + 0.5f) / size);
            float* p = img.At(x, y);
            p[0] = std::clamp(c.r, 0.0f, 1.0f);
            p[1] = std::clamp(c.g, 0.0f, 1.0f);
            p[2] = std::clamp(c.b, 0.0f, 1.0f);
            p[3] = 1;
        }
    }
    return img;
}

// Velvet: a deep pile with a soft sheen that drifts across it and fine fibre grain.
Rgb Velvet(float u, float v, const Rgb& base, uint32_t seed) {
    const float sheen = Fbm(u, v, 3, 4, seed);
    const float grain = Fbm(u, v, 64, 2, seed + 11);
    const float k = 0.8f + 0.35f * Smooth(0.25f, 0.85f, sheen) + 0.1f * (grain - 0.5f);
    return Scale(base, k);
}

// Wood grain: rings bent by noise along the planks' length (x), with pores and colour drift.
Rgb WoodGrain(float u, float v, const Rgb& light, const Rgb& dark, float rings, uint32_t seed) {
    // Long rings: the bending noise changes slowly along the grain and little across it.
    const float warp = Fbm(u, v, 2, 3, seed);
    const float ring = 0.5f + 0.5f * std::sin((v * rings * 2 + warp * 2.5f) * 2 * (float)kPi);
    const float streak = Noise(u * 4, v * 160, 160, seed + 3);
    const float t = std::pow(ring, 3.0f) * 0.55f + streak * 0.45f;
    Rgb c = Mix(light, dark, t);
    const float pore = Smooth(0.72f, 0.9f, Noise(u * 256, v * 32, 256, seed + 5));
    return Scale(c, 1 - 0.08f * pore);
}

// Planks across the picture, each with its own grain and a dark seam between.
Rgb Planks(float u, float v, int count, const Rgb& light, const Rgb& dark, uint32_t seed) {
    const float pv = v * count;
    const int plank = (int)pv;
    const float in = pv - plank;
    const float shift = Hash(plank, 0, seed);
    Rgb c = WoodGrain(u + shift, in / count + shift, light, dark, 9.0f, seed + (uint32_t)plank);
    c = Scale(c, 0.9f + 0.2f * Hash(plank, 1, seed));
    const float seam = Smooth(0.0f, 0.025f, in) * Smooth(0.0f, 0.025f, 1 - in);
    return Scale(c, 0.45f + 0.55f * seam);
}

// Felt: fine fibres and a faint mottling.
Rgb Felt(float u, float v, const Rgb& base, uint32_t seed) {
    const float mottle = Fbm(u, v, 4, 4, seed);
    const float fibre = Noise(u * 384, v * 384, 384, seed + 1);
    return Scale(base, 0.85f + 0.25f * mottle + 0.1f * (fibre - 0.5f));
}

Rgb Grey(float g) {
    return {g, g, g};
}

// The wood-rimmed velvet tops: the velvet inside a rounded frame of polished wood with a bevel to the cloth.
Image VelvetWoodBorder(int size, const Rgb& cloth, const Rgb& light, const Rgb& dark, float rim, uint32_t seed) {
    return Paint(size, [&](float u, float v) {
        const float x = std::fabs(u - 0.5f), y = std::fabs(v - 0.5f);
        const float inner = 0.5f - rim, radius = 0.06f;
        const float qx = std::max(x - inner + radius, 0.0f), qy = std::max(y - inner + radius, 0.0f);
        const float d = std::hypot(qx, qy) + std::min(std::max(x - inner + radius, y - inner + radius), 0.0f) - radius;
        const float edge = 1.0f / size;
        const Rgb cloth_c = Velvet(u, v, cloth, seed);
        // The grain follows the frame: along x on the long sides, along y on the short ones.
        const Rgb wood = x > y ? WoodGrain(v, u, light, dark, 6.0f, seed + 9) : WoodGrain(u, v, light, dark, 6.0f, seed + 9);
        const float bevel = Smooth(0.0f, rim * 0.35f, d);
        const Rgb lit = Scale(wood, 0.7f + 0.45f * bevel);
        // A thin shadow of the frame falls on the cloth.
        const float shade = 1 - 0.45f * (1 - Smooth(-rim * 0.25f, 0.0f, d));
        return d < 0 ? Mix(Scale(cloth_c, shade), lit, Smooth(-edge, edge, d)) : lit;
    });
}

}  // namespace

std::vector<BoardTexture> BoardTexturesPaint() {
    std::vector<BoardTexture> out;
    const int kTile = 512, kTop = 1024;
    auto add = [&](const char* stem, Image img) { out.push_back({stem, std::move(img)}); };

    // Plain mid-grey: a coloured board takes its colour exactly.
    add("Plain", Paint(kTile, [](float, float) { return Grey(0.5f); }));
    add("Blinds", Paint(kTile, [](float u, float v) {
            const float slat = std::fmod(v * 16, 1.0f);
            const float curve = std::sin(slat * (float)kPi);
            const float gap = Smooth(0.0f, 0.06f, slat) * Smooth(0.0f, 0.06f, 1 - slat);
            return Grey((0.38f + 0.22f * curve) * (0.55f + 0.45f * gap) + 0.03f * Fbm(u, v, 8, 2, 3));
        }));
    add("Cement", Paint(kTile, [](float u, float v) {
            const float base = Fbm(u, v, 4, 6, 21);
            const float speck = Smooth(0.8f, 0.95f, Noise(u * 200, v * 200, 200, 22));
            const float pit = Smooth(0.85f, 0.97f, Noise(u * 90, v * 90, 90, 23));
            return Rgb{0.5f + 0.22f * (base - 0.5f) + 0.08f * speck - 0.15f * pit,
                       0.5f + 0.22f * (base - 0.5f) + 0.08f * speck - 0.15f * pit,
                       0.49f + 0.2f * (base - 0.5f) + 0.08f * speck - 0.15f * pit};
        }));
    add("Checkered", Paint(kTile, [](float u, float v) {
            const int cx = (int)(u * 8), cy = (int)(v * 8);
            const float fx = u * 8 - cx, fy = v * 8 - cy;
            const float bevel = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
            const float tone = ((cx + cy) & 1) ? 0.62f : 0.38f;
            return Grey(tone * (0.85f + 0.15f * Smooth(0.0f, 0.08f, bevel)) + 0.03f * (Fbm(u, v, 8, 3, 31) - 0.5f));
        }));
    add("Glass", Paint(kTile, [](float u, float v) {
            const float ripple = Fbm(u, v, 3, 5, 41);
            const float streak = std::pow(0.5f + 0.5f * std::sin((u + v) * 6 * (float)kPi + ripple * 4), 6.0f);
            return Rgb{0.44f + 0.2f * streak, 0.5f + 0.2f * streak, 0.55f + 0.18f * streak};
        }));
    add("Grid", Paint(kTile, [](float u, float v) {
            const float gx = std::fmod(u * 16, 1.0f), gy = std::fmod(v * 16, 1.0f);
            const float line = std::max(1 - Smooth(0.0f, 0.07f, std::min(gx, 1 - gx)),
                                        1 - Smooth(0.0f, 0.07f, std::min(gy, 1 - gy)));
            return Grey(0.52f - 0.2f * line + 0.04f * (Fbm(u, v, 4, 3, 51) - 0.5f));
        }));
    add("Leather", Paint(kTile, [](float u, float v) {
            // The hide's grain: cells around jittered points, creased where two cells meet (the gap between the
            // nearest and the second nearest point is small there).
            const int n = 36;
            const float px = u * n, py = v * n;
            float best = 10, second = 10;
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++) {
                    const int cx = (int)std::floor(px) + dx, cy = (int)std::floor(py) + dy;
                    const int wx = (cx % n + n) % n, wy = (cy % n + n) % n;
                    const float ox = cx + Hash(wx, wy, 61), oy = cy + Hash(wx, wy, 62);
                    const float d = std::hypot(px - ox, py - oy);
                    if (d < best) {
                        second = best;
                        best = d;
                    } else if (d < second) {
                        second = d;
                    }
                }
            }
            const float crease = 1 - Smooth(0.0f, 0.12f, second - best);
            const float tone = Fbm(u, v, 3, 4, 63);
            const float pebble = 1 - 0.25f * Smooth(0.0f, 0.7f, best);
            return Scale(Rgb{0.45f, 0.26f, 0.14f}, (0.8f + 0.3f * tone) * pebble * (1 - 0.22f * crease));
        }));
    add("Paper", Paint(kTile, [](float u, float v) {
            const float fibre = Fbm(u, v, 32, 3, 71);
            const float cloud = Fbm(u, v, 3, 4, 72);
            return Rgb{0.9f + 0.05f * cloud - 0.05f * fibre, 0.87f + 0.05f * cloud - 0.05f * fibre,
                       0.8f + 0.04f * cloud - 0.05f * fibre};
        }));
    add("Smooth", Paint(kTile, [](float u, float v) { return Grey(0.47f + 0.08f * Fbm(u, v, 2, 3, 81)); }));
    add("Wood", Paint(kTile, [](float u, float v) {
            return Planks(u, v, 4, Rgb{0.62f, 0.42f, 0.24f}, Rgb{0.36f, 0.21f, 0.1f}, 91);
        }));
    add("WoodWide", Paint(kTop, [](float u, float v) {
            return Planks(u, v, 6, Rgb{0.58f, 0.36f, 0.2f}, Rgb{0.3f, 0.16f, 0.08f}, 101);
        }));
    const Rgb velvets[4] = {{0.12f, 0.42f, 0.22f}, {0.5f, 0.08f, 0.12f}, {0.1f, 0.2f, 0.5f}, {0.32f, 0.12f, 0.42f}};
    const char* velvet_names[4] = {"Velvet1", "Velvet2", "Velvet3", "Velvet4"};
    for (int i = 0; i < 4; i++) {
        add(velvet_names[i], Paint(kTile, [&](float u, float v) { return Velvet(u, v, velvets[i], 111u + i); }));
    }
    add("GreenFelt", Paint(kTop, [](float u, float v) {
            const float dx = u - 0.5f, dy = v - 0.5f;
            const float vignette = 1 - 0.35f * Smooth(0.15f, 0.5f, std::sqrt(dx * dx + dy * dy));
            return Scale(Felt(u, v, Rgb{0.1f, 0.42f, 0.2f}, 121), vignette);
        }));
    const Rgb cloths[4] = {{0.1f, 0.4f, 0.2f}, {0.06f, 0.3f, 0.26f}, {0.46f, 0.08f, 0.1f}, {0.12f, 0.2f, 0.44f}};
    const Rgb woods_light[4] = {{0.6f, 0.36f, 0.18f}, {0.36f, 0.2f, 0.1f}, {0.7f, 0.5f, 0.28f}, {0.26f, 0.16f, 0.1f}};
    const Rgb woods_dark[4] = {{0.32f, 0.16f, 0.07f}, {0.16f, 0.08f, 0.04f}, {0.42f, 0.26f, 0.12f}, {0.1f, 0.05f, 0.03f}};
    const char* border_names[4] = {"VelvetWoodBorder1", "VelvetWoodBorder2", "VelvetWoodBorder3", "VelvetWoodBorder4"};
    for (int i = 0; i < 4; i++) {
        add(border_names[i], VelvetWoodBorder(kTop, cloths[i], woods_light[i], woods_dark[i], i == 3 ? 0.09f : 0.075f,
                                              131u + (uint32_t)i * 13u));
    }
    add("WoodTable", Paint(kTop, [](float u, float v) {
            // A solid top of long boards inside a darker moulded edge.
            const float x = std::fabs(u - 0.5f), y = std::fabs(v - 0.5f);
            const float edge = std::max(x, y);
            Rgb c = Planks(v, u, 7, Rgb{0.66f, 0.44f, 0.24f}, Rgb{0.38f, 0.22f, 0.1f}, 141);
            const float mould = Smooth(0.455f, 0.47f, edge);
            c = Mix(c, WoodGrain(u, v, Rgb{0.34f, 0.18f, 0.08f}, Rgb{0.16f, 0.08f, 0.04f}, 5.0f, 142), mould);
            const float sheen = 0.08f * (1 - Smooth(0.0f, 0.45f, std::hypot(u - 0.35f, v - 0.3f)));
            return Rgb{c.r + sheen, c.g + sheen, c.b + sheen};
        }));
    add("Discobol", Paint(kTile, [](float u, float v) {
            // Mirror-ball tiles: small squares each catching the light differently, with dark grout.
            const int n = 32;
            const int cx = (int)(u * n), cy = (int)(v * n);
            const float fx = u * n - cx, fy = v * n - cy;
            const float grout = Smooth(0.0f, 0.1f, std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)));
            const float glint = std::pow(Hash(cx, cy, 151), 3.0f);
            const float hue = Hash(cx, cy, 152);
            const Rgb tint = hue < 0.33f ? Rgb{0.75f, 0.6f, 0.95f} : hue < 0.66f ? Rgb{0.55f, 0.85f, 0.95f}
                                                                               : Rgb{0.95f, 0.75f, 0.55f};
            const Rgb tile = Mix(Grey(0.35f + 0.2f * Hash(cx, cy, 153)), tint, glint);
            return Scale(tile, 0.25f + 0.75f * grout);
        }));
    return out;
}
