// CardgenCourts.cpp: the court figures: the upper half of a king, queen or jack, with crown or cap, robe, collar,
// the suit on a medallion and what each holds; the card shows it twice, the second turned round.
#include <cmath>

#include "Cardgen.h"

namespace cardgen {

namespace {

// Builds each court figure from distance shapes laid out in a unit square with y running
// downwards, painting back to front so that later layers hide what they overlap. DrawCourtSheet
// calls DrawFigure once per suit on a fresh canvas and pastes the result into a 2 x 2 sheet;
// DrawFigure first asks PaletteFor for the colours. The kind is 11 for a jack, 12 for a queen and
// 13 for a king, and it selects collar, hair, headwear and held object. Moving a layer up or down
// in DrawFigure changes what is visible.
struct Palette {
    Rgba robe, robe_light, panel, accent, hair;
};

const Rgba kInk = Hex(0x1E1B18);
const Rgba kGold = Hex(0xD9A934);
const Rgba kGoldDark = Hex(0x9A7422);
const Rgba kSkin = Hex(0xF3D5B5);
const Rgba kWhite = Hex(0xFBF8F0);

// The suit indexes the tables directly, so it must be 0 to 3, in SuitShape's order: heart, spade,
// diamond, club. Only hair depends on kind, and a kind other than 13 or 12 gets the jack's.
Palette PaletteFor(int suit, int kind) {
    static const unsigned robes[4] = {0xB3202A, 0x233B78, 0xC4532A, 0x2E5E3C};
    static const unsigned lights[4] = {0xCC4A50, 0x3B5696, 0xD9764E, 0x467A55};
    static const unsigned panels[4] = {0x2A4D8F, 0xB3202A, 0x24417A, 0xB3202A};
    static const unsigned hair_king[4] = {0xD8D2C8, 0xC9C2B8, 0xD8D2C8, 0xC9C2B8};
    static const unsigned hair_queen[4] = {0xC98A3A, 0x4A2E1F, 0xE0B25A, 0x6B3F22};
    static const unsigned hair_jack[4] = {0x6B4226, 0xD9A94A, 0x4A2E1F, 0xB0702E};
    const unsigned* hair = kind == 13 ? hair_king : (kind == 12 ? hair_queen : hair_jack);
    return Palette{Hex(robes[suit]), Hex(lights[suit]), Hex(panels[suit]), kGold, Hex(hair[suit])};
}

// A lattice of small diamonds, for the robe's pattern.
Sdf Diamonds(float step, float size) {
    return [step, size](float x, float y) {
        // Taking off the floor and 0.5 gives the offset from the centre of the lattice cell, from
        // -0.5 to 0.5, and floor keeps this right for negative x as well.
        const float fx = x / step - std::floor(x / step) - 0.5f;
        const float fy = y / step - std::floor(y / step) - 0.5f;
        // The factor 0.7071 turns the sum of the two offsets into the distance measured square to
        // a diamond's slanted side. With step 0.07 and size 0.011 the value is -0.011 at a cell's
        // centre, which is inside, and about 0.039 at its corner, which is outside.
        return (std::fabs(fx) + std::fabs(fy)) * step * 0.7071f - size;
    };
}

void DrawFigure(Canvas& c, const View& v, int suit, int kind) {
    const Palette p = PaletteFor(suit, kind);
    const float L = 0, T = 0, R = 1, B = 1;
    // Panel and frame: open at the bottom, where the turned copy continues it.
    c.Fill(v, Box(0.5f, 0.52f, 0.46f, 0.5f, 0.0f), Hex(0xFFF6E0, 0.85f), L, T, R, B);
    // Spans x 0.04 to 0.96 and y 0.02 to 1.02. Clothing cut with it ends just below the canvas, so
    // its bottom outline falls out of sight and no ink line crosses the open edge at y = 1.
    const Sdf frame_inner = Box(0.5f, 0.52f, 0.46f, 0.5f, 0.0f);

    // Hair behind the head.
    if (kind == 12) {
        c.FillStroke(v, Box(0.5f, 0.43f, 0.145f, 0.17f, 0.12f), p.hair, 0.006f, kInk, L, T, R, B);
    } else {
        c.FillStroke(v, Ellipse(0.5f, 0.33f, 0.125f, 0.135f), p.hair, 0.006f, kInk, L, T, R, B);
    }

    // Robe and shoulders.
    const Sdf robe = Intersect(Polygon({0.40f, 0.55f, 0.60f, 0.55f, 0.90f, 0.74f, 0.95f, 1.05f, 0.05f, 1.05f, 0.10f, 0.74f}),
                               frame_inner);
    c.Fill(v, robe, p.robe, L, T, R, B);
    c.Fill(v, Intersect(robe, Diamonds(0.07f, 0.011f)), p.robe_light, L, T, R, B);
    // The outline comes after the lattice, or the diamonds would break into it.
    c.Stroke(v, robe, 0.008f, kInk, L, T, R, B);
    const Sdf panel = Intersect(Polygon({0.44f, 0.57f, 0.56f, 0.57f, 0.63f, 1.05f, 0.37f, 1.05f}), frame_inner);
    c.Fill(v, panel, p.panel, L, T, R, B);
    // Two trims mirrored about x = 0.5. For 0.41 the line runs from (0.395, 1.05) up to (0.435,
    // 0.58), and for 0.59 from (0.605, 1.05) to (0.565, 0.58), so both lean inwards with the
    // panel's sides.
    for (float x : {0.41f, 0.59f}) {
        c.Fill(v, Intersect(Segment(x + (x < 0.5f ? -0.015f : 0.015f), 1.05f, x + (x < 0.5f ? 0.025f : -0.025f), 0.58f, 0.008f),
                            frame_inner),
               p.accent, L, T, R, B);
    }
    // Near the top the trims cross the panel's edge, so its outline is drawn over them.
    c.Stroke(v, panel, 0.006f, kInk, L, T, R, B);

    // Neck, collar and head.
    c.FillStroke(v, Box(0.5f, 0.515f, 0.042f, 0.05f, 0.01f), kSkin, 0.006f, kInk, L, T, R, B);
    // The neck reaches from 0.465 to 0.565, so either collar, starting at 0.56 or 0.545, hides its
    // lower end, and the head, reaching down to 0.47, hides its upper end.
    if (kind == 11) {
        const Sdf collar = Polygon({0.38f, 0.56f, 0.62f, 0.56f, 0.66f, 0.62f, 0.5f, 0.66f, 0.34f, 0.62f});
        c.FillStroke(v, collar, p.accent, 0.007f, kInk, L, T, R, B);
    } else {
        const Sdf collar = Polygon({0.36f, 0.545f, 0.64f, 0.545f, 0.72f, 0.63f, 0.5f, 0.7f, 0.28f, 0.63f});
        c.FillStroke(v, collar, kWhite, 0.007f, kInk, L, T, R, B);
        for (float x = 0.34f; x <= 0.67f; x += 0.055f) {
            // Spots further from the middle sit slightly lower: at x = 0.34 the y is 0.608,
            // against 0.6 at the centre.
            const float y = 0.6f + std::fabs(x - 0.5f) * 0.05f;
            // The tail ends at y + 0.026, rounding included, so this small area holds the whole
            // spot.
            c.Fill(v, Union(Circle(x, y, 0.009f), Segment(x, y, x, y + 0.022f, 0.004f)), kInk, x - 0.02f, y - 0.02f,
                   x + 0.02f, y + 0.04f);
        }
    }
    if (kind == 13) {
        // Beard under the face.
        c.FillStroke(v, Ellipse(0.5f, 0.45f, 0.1f, 0.085f), p.hair, 0.006f, kInk, L, T, R, B);
    }
    // Goes over the king's first beard ellipse, which then shows only round the sides and below
    // the chin, from 0.47 to 0.535.
    c.FillStroke(v, Ellipse(0.5f, 0.36f, 0.09f, 0.11f), kSkin, 0.007f, kInk, L, T, R, B);
    if (kind == 13) {
        // The second part of the beard lies on the skin, so it must follow the head. The box keeps
        // only what is below y = 0.44, which leaves room for the mouth.
        c.FillStroke(v, Intersect(Ellipse(0.5f, 0.455f, 0.085f, 0.06f), Box(0.5f, 0.48f, 0.1f, 0.04f, 0)), p.hair, 0.005f,
                     kInk, L, T, R, B);
        c.Stroke(v, Curve(0.455f, 0.425f, 0.5f, 0.405f, 0.545f, 0.425f, 0.0f), 0.012f, p.hair, L, T, R, B);
    }
    if (kind == 12) {
        c.Fill(v, Circle(0.455f, 0.4f, 0.016f), Hex(0xE88A8A, 0.45f), L, T, R, B);
        c.Fill(v, Circle(0.545f, 0.4f, 0.016f), Hex(0xE88A8A, 0.45f), L, T, R, B);
    }
    // Face.
    for (float x : {0.465f, 0.535f}) {
        c.Fill(v, Ellipse(x, 0.35f, 0.011f, 0.008f), kInk, L, T, R, B);
        c.Stroke(v, Curve(x - 0.02f, 0.33f, x, 0.318f, x + 0.02f, 0.33f, 0), 0.006f, kInk, L, T, R, B);
    }
    c.Stroke(v, Curve(0.5f, 0.36f, 0.49f, 0.4f, 0.505f, 0.405f, 0), 0.005f, kInk, L, T, R, B);
    c.Stroke(v, Curve(0.478f, 0.428f, 0.5f, 0.44f, 0.522f, 0.428f, 0), 0.007f, Hex(0xA8333A), L, T, R, B);

    // Headwear.
    if (kind == 13) {
        // The band and the pearls below repeat this outline's coordinates: a pearl sits on each
        // upper point, at y 0.13 for the outer two and 0.1 for the inner two. Move them together.
        const Sdf crown = Polygon({0.39f, 0.27f, 0.39f, 0.13f, 0.435f, 0.2f, 0.468f, 0.1f, 0.5f, 0.19f, 0.532f, 0.1f,
                                   0.565f, 0.2f, 0.61f, 0.13f, 0.61f, 0.27f});
        c.FillStroke(v, crown, kGold, 0.007f, kInk, L, T, R, B);
        c.FillStroke(v, Box(0.5f, 0.255f, 0.115f, 0.022f, 0.006f), kGoldDark, 0.006f, kInk, L, T, R, B);
        for (float x : {0.44f, 0.5f, 0.56f}) {
            // Comparing floats exactly works here because x comes straight from the same literal
            // in the list.
            c.FillStroke(v, Circle(x, 0.255f, 0.011f), x == 0.5f ? p.panel : Hex(0xC0182A), 0.004f, kInk, L, T, R, B);
        }
        for (float x : {0.39f, 0.468f, 0.532f, 0.61f}) {
            c.Fill(v, Circle(x, x == 0.39f || x == 0.61f ? 0.13f : 0.1f, 0.012f), kWhite, L, T, R, B);
        }
    } else if (kind == 12) {
        const Sdf tiara = Union({Box(0.5f, 0.245f, 0.1f, 0.018f, 0.008f), Circle(0.5f, 0.2f, 0.04f),
                                 Circle(0.44f, 0.22f, 0.028f), Circle(0.56f, 0.22f, 0.028f)});
        c.FillStroke(v, Intersect(tiara, Box(0.5f, 0.2f, 0.12f, 0.065f, 0)), kGold, 0.006f, kInk, L, T, R, B);
        for (float x : {0.44f, 0.5f, 0.56f}) {
            // The pearls sit at the tops of the three circles of the tiara: the middle one peaks
            // at 0.2 - 0.04 = 0.16, the side ones at 0.192.
            c.FillStroke(v, Circle(x, x == 0.5f ? 0.165f : 0.195f, 0.011f), kWhite, 0.003f, kInk, L, T, R, B);
        }
        c.FillStroke(v, Circle(0.5f, 0.215f, 0.012f), Hex(0xC0182A), 0.003f, kInk, L, T, R, B);
    } else {
        c.FillStroke(v, Ellipse(0.5f, 0.255f, 0.13f, 0.05f), p.robe, 0.007f, kInk, L, T, R, B);
        c.FillStroke(v, Box(0.5f, 0.275f, 0.1f, 0.016f, 0.008f), p.accent, 0.006f, kInk, L, T, R, B);
        c.FillStroke(v, Union(Curve(0.57f, 0.25f, 0.66f, 0.2f, 0.7f, 0.07f, 0.018f), Circle(0.57f, 0.25f, 0.014f)), kWhite,
                     0.005f, kInk, L, T, R, B);
        // The quill follows the feather's bend but stops at y = 0.09, short of the tip at 0.07.
        c.Stroke(v, Curve(0.58f, 0.245f, 0.655f, 0.2f, 0.69f, 0.09f, 0), 0.004f, p.panel, L, T, R, B);
    }

    // What each holds.
    if (kind == 13) {
        // In all three branches the hand is painted last, over the shaft or stem, so that it seems
        // to grip it.
        c.FillStroke(v, Segment(0.2f, 1.0f, 0.2f, 0.56f, 0.013f), kGold, 0.005f, kInk, L, T, R, B);
        c.FillStroke(v, Circle(0.2f, 0.52f, 0.034f), kGold, 0.006f, kInk, L, T, R, B);
        c.FillStroke(v, Union(Segment(0.2f, 0.485f, 0.2f, 0.43f, 0.007f), Segment(0.18f, 0.455f, 0.22f, 0.455f, 0.007f)),
                     kGold, 0.004f, kInk, L, T, R, B);
        c.FillStroke(v, Ellipse(0.2f, 0.82f, 0.035f, 0.028f), kSkin, 0.005f, kInk, L, T, R, B);
    } else if (kind == 12) {
        c.Stroke(v, Curve(0.79f, 1.0f, 0.74f, 0.8f, 0.78f, 0.6f, 0), 0.012f, Hex(0x3C7A3A), L, T, R, B);
        c.FillStroke(v, Rotate(Ellipse(0.745f, 0.74f, 0.035f, 0.014f), 0.745f, 0.74f, -0.6f), Hex(0x4E9A4A), 0.004f, kInk,
                     L, T, R, B);
        for (int i = 0; i < 5; i++) {
            // Petals are 72 degrees apart, and the quarter turn back puts the first at the top: i
            // = 0 gives (0.78, 0.53). Neighbours overlap, and the gold centre drawn afterwards
            // covers where they meet.
            const float a = i * 6.2831853f / 5 - 1.5708f;
            const float x = 0.78f + std::cos(a) * 0.03f, y = 0.56f + std::sin(a) * 0.03f;
            c.FillStroke(v, Circle(x, y, 0.024f), p.panel, 0.004f, kInk, L, T, R, B);
        }
        c.FillStroke(v, Circle(0.78f, 0.56f, 0.016f), kGold, 0.004f, kInk, L, T, R, B);
        c.FillStroke(v, Ellipse(0.78f, 0.84f, 0.035f, 0.028f), kSkin, 0.005f, kInk, L, T, R, B);
    } else {
        c.FillStroke(v, Segment(0.82f, 1.0f, 0.82f, 0.3f, 0.01f), Hex(0x8A5A2B), 0.005f, kInk, L, T, R, B);
        c.FillStroke(v, Polygon({0.82f, 0.33f, 0.9f, 0.29f, 0.93f, 0.36f, 0.9f, 0.43f, 0.82f, 0.4f}), Hex(0xC9CED6), 0.006f,
                     kInk, L, T, R, B);
        c.FillStroke(v, Polygon({0.81f, 0.22f, 0.83f, 0.22f, 0.82f, 0.3f}), Hex(0xC9CED6), 0.005f, kInk, L, T, R, B);
        c.FillStroke(v, Ellipse(0.82f, 0.8f, 0.035f, 0.028f), kSkin, 0.005f, kInk, L, T, R, B);
    }

    // The suit on a medallion.
    c.FillStroke(v, Circle(0.5f, 0.84f, 0.062f), kWhite, 0.012f, kGold, L, T, R, B);
    // This ring lies 0.007 further out than the gold one and gives it a dark edge.
    c.Stroke(v, Circle(0.5f, 0.84f, 0.069f), 0.005f, kInk, L, T, R, B);
    // Half the diagonal of a box 0.085 wide is about 0.060, so the symbol's whole unit box fits in
    // the disc of radius 0.062. Taking s / 2 from the centre places that box's top left corner.
    const float s = 0.085f;
    const Rgba suit_ink = (suit == 0 || suit == 2) ? Hex(0xC0182A) : Hex(0x151515);
    c.Fill(v, Translate(Scale(SuitShape(suit, 0), s), 0.5f - s / 2, 0.84f - s / 2), suit_ink, L, T, R, B);

    // Frame on three sides.
    c.Stroke(v, Polygon({0.04f, 1.2f, 0.04f, 0.02f, 0.96f, 0.02f, 0.96f, 1.2f}), 0.01f, kInk, L, T, R, B);
}

}  // namespace

// The sheet is two cells wide and high, with the suits in the same places as in DrawSuitsSheet.
// With cell 512 it measures 1024, and the diamonds (suit 2) go to (512, 512).
Canvas DrawCourtSheet(int cell, int kind) {
    Canvas sheet(cell * 2, cell * 2);
    const int cells[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int suit = 0; suit < 4; suit++) {
        // A canvas per figure keeps shapes that run past y = 1, such as the frame down to 1.2, out
        // of the neighbouring cell.
        Canvas one(cell, cell);
        DrawFigure(one, View{0, 0, (float)cell, (float)cell}, suit, kind);
        sheet.Paste(one, cells[suit][0] * cell, cells[suit][1] * cell);
    }
    return sheet;
}

}  // namespace cardgen
