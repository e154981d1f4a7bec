// CardgenBacks.cpp: the card's outline and paper, the standard card backs with their white frame, and the deck
// sides. A back is drawn into a square that the card stretches to 5.8 by 8.12, so designs are 1 wide, 1.4 high.
#include <cmath>
#include <map>

#include "Cardgen.h"

namespace cardgen {

namespace {

// Card pictures are painted here into square canvases, in a design space where x runs from 0 to 1
// and y from 0 to kBackH, about 1.4. The drawing functions that use shapes set up a View with size
// pixels per unit across and size / kBackH down, so the whole height fits the square and round
// shapes look squashed until the card stretches them. DrawBack looks up a palette and motif number
// in Styles, lays ground and glow, then hands the canvas to DrawMotif. Most motifs are one small
// shape repeated by Tiled. Outline, paper and frame are separate canvases meant to be combined
// with a back.
const float kBackH = 8.12f / 5.8f;
const float kPi = 3.14159265f;

// The local position inside a repeating tile of the given size, centred on the tile.
inline void Tile(float x, float y, float w, float h, float* tx, float* ty) {
    *tx = (x / w - std::floor(x / w) - 0.5f) * w;
    *ty = (y / h - std::floor(y / h) - 0.5f) * h;
}

// A repeated motif: the shape is given around (0, 0) in tile units.
Sdf Tiled(const Sdf& motif, float w, float h, float shift_rows) {
    // Each point is folded into its own tile and asks only the motif copy there, so a motif has to
    // fit inside its tile or it is cut at the border. With w = 0.1, x = 0.23 becomes -0.02, as
    // that tile's centre is 0.25.
    return [=](float x, float y) {
        const float row = std::floor(y / h);
        // Odd rows slide sideways by shift_rows tiles, so 0.5 gives a brick pattern. The test is
        // against 0, not 1, because fmod of a negative odd row is -1.
        const float xs = x + (std::fmod(row, 2.0f) != 0 ? shift_rows * w : 0);
        float tx, ty;
        Tile(xs, y, w, h, &tx, &ty);
        return motif(tx, ty);
    };
}

// Colours are 0xRRGGBB without alpha. ground fills the back and ground2 is the glow over it, while
// ink and ink2 colour the motif. Motifs 4 and 11 also use a fixed colour of their own in
// DrawMotif.
struct BackStyle {
    unsigned ground, ground2, ink, ink2;
    int motif;  // see DrawMotif
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The map sorts by name, which decides what begin() gives DrawBack for an unknown
// name.
const std::map<std::string, BackStyle>& Styles() {
    static const std::map<std::string, BackStyle> styles = {
        {"Back Indo Black", {0x141414, 0x262019, 0xC9A227, 0xEDE3C8, 0}},
        {"Back Indo Red", {0x7E1420, 0x9B1E2C, 0xE3B443, 0xF6E7C8, 0}},
        {"Back Red 1", {0xA3162B, 0xB82236, 0xF4E9DC, 0xF4E9DC, 1}},
        {"Back Red 5", {0x8F1326, 0xA61C30, 0xF4E9DC, 0xE7B04A, 2}},
        {"Back Lattice", {0x1D3B2A, 0x24503A, 0xE9E2C9, 0xC9A227, 3}},
        {"Back Polish", {0xF2ECDD, 0xE7DEC8, 0xB3202A, 0x2E6B45, 4}},
        {"Back Waves", {0x0F3A5C, 0x155080, 0xBFE3F2, 0xF4F4F4, 5}},
        {"Back Blue", {0x1F4E9C, 0x2A60B3, 0xF4F6FA, 0xF4F6FA, 1}},
        {"Back Hedgehog", {0xEFE3C4, 0xE3D3AC, 0x6B4A2B, 0x2B1D12, 6}},
        {"Back Skeleton", {0x101010, 0x1C1C1C, 0xEDEBE3, 0xEDEBE3, 7}},
        {"Back Bananas", {0x1E7F7A, 0x23938D, 0xF2D43B, 0x6B5B1B, 8}},
        {"Back Gold Petals", {0x173A2A, 0x1F4B37, 0xD9B24A, 0xF3DF9A, 9}},
        {"Back Checks", {0x5A1F4B, 0x6E2A5D, 0xF0D9E7, 0xF0D9E7, 10}},
        {"Back Space", {0x0A1030, 0x141D4D, 0xF6F2D8, 0xE07A45, 11}},
        {"Back Classic", {0xA3162B, 0xB3202A, 0xF7EFE6, 0xF7EFE6, 3}},
        {"Back Tartan", {0x23395E, 0x2E4A78, 0x3C7A4A, 0xD8C060, 12}},
    };
    return styles;
}

// Draws over whatever the canvas already holds, and later calls in a case cover earlier ones. The
// number 12 has no case of its own and lands in default, as would any number not listed.
void DrawMotif(Canvas& c, const View& v, const BackStyle& s) {
    const Rgba ink = Hex(s.ink), ink2 = Hex(s.ink2);
    const float X0 = 0, Y0 = 0, X1 = 1, Y1 = kBackH;
    switch (s.motif) {
        case 0: {  // rosettes of four petals, small diamonds between
            const Sdf petals = [](float x, float y) {
                float best = 1e9f;
                for (int i = 0; i < 4; i++) {
                    const float a = i * kPi / 2 + kPi / 4;
                    // Petal centres lie 0.028 out on the diagonals and the petals are 0.03 long
                    // each way, so they just overlap in the middle. They end 0.058 from the
                    // centre, inside the 0.125 tile.
                    const float cx = std::cos(a) * 0.028f, cy = std::sin(a) * 0.028f;
                    const float dx = x - cx, dy = y - cy;
                    const float u = dx * std::cos(a) + dy * std::sin(a), w = -dx * std::sin(a) + dy * std::cos(a);
                    best = std::min(best, (std::hypot(u / 0.03f, w / 0.014f) - 1) * 0.014f);
                }
                return best;
            };
            c.Fill(v, Tiled(petals, 0.125f, 0.125f, 0), ink, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0, 0, 0.01f), 0.125f, 0.125f, 0), ink2, X0, Y0, X1, Y1);
            // Shifting by 0.0625, half a tile, puts the diamonds on the tile corners, midway
            // between the rosettes. The ring stroked below uses the same shift to surround them.
            c.Fill(v, Translate(Tiled([](float x, float y) { return (std::fabs(x) + std::fabs(y)) * 0.7071f - 0.009f; },
                                      0.125f, 0.125f, 0),
                                0.0625f, 0.0625f),
                   ink2, X0, Y0, X1, Y1);
            c.Stroke(v, Translate(Tiled(Circle(0, 0, 0.05f), 0.125f, 0.125f, 0), 0.0625f, 0.0625f), 0.004f, ink, X0, Y0,
                     X1, Y1);
            break;
        }
        case 1:  // a fine diagonal lattice with dots
        case 3: {
            const float step = s.motif == 1 ? 0.06f : 0.1f;
            const Sdf lines = [step](float x, float y) {
                const float a = (x + y) / step, b = (x - y) / step;
                const float da = std::fabs(a - std::round(a)) * step * 0.7071f;
                const float db = std::fabs(b - std::round(b)) * step * 0.7071f;
                return std::min(da, db) - 0.0035f;
            };
            c.Fill(v, lines, ink, X0, Y0, X1, Y1);
            // Tile centres start at (step / 2, step / 2), and the extra half step in x moves them
            // to (step, step / 2). There a is 1.5 and b is 0.5, the middle of a diamond, so every
            // second diamond gets a dot.
            c.Fill(v, Translate(Tiled(Circle(0, 0, s.motif == 1 ? 0.008f : 0.014f), step, step, 0), step / 2, 0), ink2, X0,
                   Y0, X1, Y1);
            break;
        }
        case 2: {  // five-pointed stars in offset rows
            std::vector<float> pts;
            for (int i = 0; i < 10; i++) {
                // Ten corners 36 degrees apart alternate between radius 0.035 and 0.015. Starting
                // at -90 degrees points the first tip up, because y grows downwards.
                const float a = i * kPi / 5 - kPi / 2, r = i % 2 == 0 ? 0.035f : 0.015f;
                pts.push_back(std::cos(a) * r);
                pts.push_back(std::sin(a) * r);
            }
            const Sdf star = Polygon(pts);
            c.Fill(v, Tiled(star, 0.12f, 0.1f, 0.5f), ink2, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0, 0.05f, 0.006f), 0.12f, 0.1f, 0.0f), ink, X0, Y0, X1, Y1);
            break;
        }
        case 4: {  // folk flowers and leaves
            const Sdf flower = [](float x, float y) {
                float best = std::hypot(x, y) - 0.012f;
                for (int i = 0; i < 6; i++) {
                    const float a = i * kPi / 3;
                    best = std::min(best, std::hypot(x - std::cos(a) * 0.024f, y - std::sin(a) * 0.024f) - 0.013f);
                }
                return best;
            };
            c.Fill(v, Tiled(flower, 0.14f, 0.14f, 0.5f), ink, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0, 0, 0.009f), 0.14f, 0.14f, 0.5f), Hex(0xE3B443), X0, Y0, X1, Y1);
            // The leaves use the flowers' tile size and row shift and then move by 0.07, half a
            // tile, so they stay between the flowers in each row.
            c.Fill(v, Translate(Tiled(Ellipse(0, 0, 0.02f, 0.008f), 0.14f, 0.14f, 0.5f), 0.07f, 0.0f), ink2, X0, Y0, X1, Y1);
            break;
        }
        case 5: {  // waves
            const Sdf waves = [](float x, float y) {
                const float w = y + 0.012f * std::sin(x * 2 * kPi / 0.1f);
                // f runs from -0.5 to 0.5 between neighbouring waves, 0.045 apart, and is 0 on a
                // wave's centre line. Thickness is measured vertically, 0.012 in all, so the lines
                // look thinner where they slope.
                const float f = w / 0.045f - std::floor(w / 0.045f) - 0.5f;
                return std::fabs(f) * 0.045f - 0.006f;
            };
            c.Fill(v, waves, ink, X0, Y0, X1, Y1);
            break;
        }
        case 6: {  // hedgehogs: a round body with spikes, a pointed snout
            const Sdf snout_shape = Polygon({0.03f, -0.008f, 0.055f, 0.006f, 0.03f, 0.016f});
            const Sdf body_shape = Ellipse(0, 0, 0.036f, 0.024f);
            const Sdf hog = [snout_shape, body_shape](float x, float y) {
                float body = body_shape(x, y);
                const float a = std::atan2(y, x);
                // Only the part above y = 0.008 gets spikes, leaving the belly smooth. Taking up
                // to 0.006 off the distance pushes the outline outwards, and sin(a * 9) gives one
                // spike per 20 degrees.
                if (y < 0.008f) {
                    const float spikes = 0.006f * std::fabs(std::sin(a * 9));
                    body -= spikes;
                }
                const float snout = snout_shape(x, y);
                return std::min(body, snout);
            };
            c.Fill(v, Tiled(hog, 0.15f, 0.12f, 0.5f), ink, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0.038f, -0.002f, 0.004f), 0.15f, 0.12f, 0.5f), ink2, X0, Y0, X1, Y1);
            break;
        }
        case 7: {  // crossed bones
            const Sdf one = Union({Segment(-0.03f, 0, 0.03f, 0, 0.005f), Circle(-0.032f, -0.006f, 0.008f),
                                   Circle(-0.032f, 0.006f, 0.008f), Circle(0.032f, -0.006f, 0.008f),
                                   Circle(0.032f, 0.006f, 0.008f)});
            const Sdf bone = Union(Rotate(one, 0, 0, kPi / 4), Rotate(one, 0, 0, -kPi / 4));
            c.Fill(v, Tiled(bone, 0.13f, 0.13f, 0.5f), ink, X0, Y0, X1, Y1);
            break;
        }
        case 8: {  // bananas: crescents
            // Two equal circles 0.018 apart leave a crescent on the lower side, 0.018 thick at its
            // widest.
            const Sdf banana = Subtract(Circle(0, -0.01f, 0.035f), Circle(0.0f, -0.028f, 0.035f));
            c.Fill(v, Tiled(Rotate(banana, 0, 0, 0.4f), 0.12f, 0.12f, 0.5f), ink, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0.03f, 0.0f, 0.004f), 0.12f, 0.12f, 0.5f), ink2, X0, Y0, X1, Y1);
            break;
        }
        case 9: {  // gold petals in rings
            const Sdf petals = [](float x, float y) {
                float best = 1e9f;
                for (int i = 0; i < 8; i++) {
                    const float a = i * kPi / 4;
                    // u is measured along the petal from its middle, 0.03 out, and w across it.
                    // Petals run from 0.008 to 0.052, so the centre dot of radius 0.008 just meets
                    // their inner ends.
                    const float u = x * std::cos(a) + y * std::sin(a) - 0.03f, w = -x * std::sin(a) + y * std::cos(a);
                    best = std::min(best, (std::hypot(u / 0.022f, w / 0.008f) - 1) * 0.008f);
                }
                return best;
            };
            c.Fill(v, Tiled(petals, 0.14f, 0.14f, 0.5f), ink, X0, Y0, X1, Y1);
            c.Fill(v, Tiled(Circle(0, 0, 0.008f), 0.14f, 0.14f, 0.5f), ink2, X0, Y0, X1, Y1);
            break;
        }
        case 10: {  // checks
            const Sdf square = Tiled(Box(0, 0, 0.025f, 0.025f, 0), 0.1f, 0.1f, 0);
            // Squares of side 0.05 repeat every 0.1, and the copy moved by 0.05 both ways touches
            // them at the corners, making a checkerboard. The union is filled once at 18 percent,
            // so no seam is blended twice.
            const Sdf checks = Union(square, Translate(square, 0.05f, 0.05f));
            c.Fill(v, checks, Hex(s.ink, 0.18f), X0, Y0, X1, Y1);
            c.Fill(v, Translate(Tiled(Circle(0, 0, 0.006f), 0.1f, 0.1f, 0), 0.05f, 0.05f), ink, X0, Y0, X1, Y1);
            break;
        }
        case 11: {  // stars and a ringed planet
            for (int i = 0; i < 140; i++) {
                // Multiples of a fraction, wrapped at 1, scatter the stars evenly without a random
                // source, so every run gives the same sky. For i = 1 the star is at x = 0.618, y =
                // 0.986. Radii stay below 0.005, well within the 0.01 box.
                const float x = std::fmod(i * 0.6180339f, 1.0f), y = std::fmod(i * 0.4142136f * 1.7f, 1.0f) * kBackH;
                const float r = 0.002f + 0.003f * std::fmod(i * 0.318f, 1.0f);
                c.Fill(v, Circle(x, y, r), ink, x - 0.01f, y - 0.01f, x + 0.01f, y + 0.01f);
            }
            c.Fill(v, Circle(0.5f, kBackH / 2, 0.16f),
                   [&](float x, float y) { return Mix(ink2, Hex(0x7A2A1A), std::min(1.0f, std::max(0.0f, (x + y - 1.0f) * 2))); },
                   0.3f, 0.4f, 0.7f, 1.0f);
            c.Stroke(v, Rotate(Ellipse(0.5f, kBackH / 2, 0.27f, 0.05f), 0.5f, kBackH / 2, -0.35f), 0.012f, ink, 0.15f, 0.4f,
                     0.85f, 1.0f);
            break;
        }
        default: {  // tartan stripes
            const Sdf bands = [](float x, float y) {
                // fmod folds both axes into 0.16 repeats with the band in the middle, 0.044 wide.
                // The minimum joins upright and level bands into one shape, so crossings are not
                // blended twice. The thin lines below are moved by 0.08 and run midway between the
                // bands.
                const float fx = std::fabs(std::fmod(x, 0.16f) - 0.08f), fy = std::fabs(std::fmod(y, 0.16f) - 0.08f);
                return std::min(fx, fy) - 0.022f;
            };
            c.Fill(v, bands, Hex(s.ink, 0.7f), X0, Y0, X1, Y1);
            const Sdf thin = [](float x, float y) {
                const float fx = std::fabs(std::fmod(x + 0.08f, 0.16f) - 0.08f), fy = std::fabs(std::fmod(y + 0.08f, 0.16f) - 0.08f);
                return std::min(fx, fy) - 0.003f;
            };
            c.Fill(v, thin, ink2, X0, Y0, X1, Y1);
            break;
        }
    }
}

}  // namespace

// Only the alpha matters to the outline: opaque inside, transparent outside the corners. The
// corner radius is in card widths, so 0.05 spans 0.05 * size pixels across but about 0.036 * size
// down, and becomes round on the stretched card.
Canvas DrawShape(int size, float corner) {
    Canvas c(size, size);
    const View v = {0, 0, (float)size, (float)size / kBackH};
    c.Fill(v, Box(0.5f, kBackH / 2, 0.5f, kBackH / 2, corner), Hex(0x000000), 0, 0, 1, kBackH);
    return c;
}

Canvas DrawBase(int size, unsigned paper, float grain) {
    Canvas c(size, size, Hex(paper));
    // A faint paper grain: a fixed pattern of slightly darker and lighter specks.
    unsigned seed = 12345;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // The seed restarts in each call, so a given size always yields the same grain.
            // Unsigned overflow wraps by design, and bits 16 to 23 are taken because the low bits
            // of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            const float n = ((seed >> 16) & 0xFF) / 255.0f - 0.5f;
            Rgba p = c.Get(x, y);
            // One n serves all three channels, so the grain shifts brightness rather than hue. A
            // grain of 0.04 moves a channel by at most 0.02 either way, and the clamp cuts off
            // lighter specks on white paper.
            p.r = std::min(1.0f, std::max(0.0f, p.r + n * grain));
            p.g = std::min(1.0f, std::max(0.0f, p.g + n * grain));
            p.b = std::min(1.0f, std::max(0.0f, p.b + n * grain));
            c.Set(x, y, p);
        }
    }
    return c;
}

Canvas DrawBackOverlay(int size) {
    Canvas c(size, size);
    const View v = {0, 0, (float)size, (float)size / kBackH};
    const float m = 0.055f;
    // The outer box reaches 0.1 past the card on each side, so its softened edge falls outside the
    // canvas and the frame is solid to the border. The cut-out starts 0.055 in and stays
    // transparent, letting the back show.
    c.Fill(v, Subtract(Box(0.5f, kBackH / 2, 0.6f, kBackH / 2 + 0.1f, 0), Box(0.5f, kBackH / 2, 0.5f - m, kBackH / 2 - m, 0.03f)),
           Hex(0xFFFFFF), 0, 0, 1, kBackH);
    c.Stroke(v, Box(0.5f, kBackH / 2, 0.5f - m - 0.018f, kBackH / 2 - m - 0.018f, 0.02f), 0.006f, Hex(0xFFFFFF, 0.85f), 0, 0,
             1, kBackH);
    return c;
}

Canvas DrawBack(const std::string& name, int size) {
    const auto found = Styles().find(name);
    // An unknown name raises no error; it takes the alphabetically first style.
    const BackStyle s = found != Styles().end() ? found->second : Styles().begin()->second;
    Canvas c(size, size, Hex(s.ground));
    const View v = {0, 0, (float)size, (float)size / kBackH};
    // A soft glow towards the middle.
    c.Fill(v, [](float, float) { return -1.0f; },
           [&](float x, float y) {
               const float d = std::hypot(x - 0.5f, (y - kBackH / 2) * 0.7f);
               return Hex(s.ground2, std::max(0.0f, 1.0f - d * 2.2f));
           },
           0, 0, 1, kBackH);
    DrawMotif(c, v, s);
    return c;
}

Canvas DrawSide(const std::string& name, int size) {
    unsigned tone = 0x3A3A3A;
    // The tests run in order and a later match overrides an earlier one. A name with none of these
    // words, such as "Side Dark Gray", keeps the default tone.
    if (name.find("Red") != std::string::npos) tone = 0x5A1E22;
    if (name.find("Blue") != std::string::npos) tone = 0x233A5E;
    if (name.find("Gray 2") != std::string::npos) tone = 0x4A4A4A;
    Canvas c(size, size);
    // The edges of stacked cards: pale paper lines over the back's colour.
    for (int y = 0; y < size; y++) {
        // In each group of four rows, 0 to 2 are paper and row 3 is the bare tone. The period is
        // in pixels, so a larger size shows more cards, not thicker ones.
        const float band = std::fmod((float)y, 4.0f) < 2.5f ? 1.0f : 0.0f;
        const Rgba colour = Mix(Hex(tone), Hex(0xF1ECE0), band * 0.8f);
        for (int x = 0; x < size; x++) {
            c.Set(x, y, colour);
        }
    }
    return c;
}

}  // namespace cardgen
