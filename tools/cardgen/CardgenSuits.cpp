// CardgenSuits.cpp: the suit symbols, the suits and ranks sheets, the letters sheet and the ace pictures.
#include <cmath>

#include "Cardgen.h"

namespace cardgen {

namespace {

// A heart in the unit box: two lobes and the two tangents down to the tip. flip turns it upside down (a spade's
// body) within [top, bottom].
Sdf HeartBody(float lobe_dx, float lobe_y, float r, float tip_y) {
    const float cx[2] = {0.5f - lobe_dx, 0.5f + lobe_dx};
    std::vector<float> poly = {0.5f, tip_y};
    float tangent[2][2];
    for (int side = 1; side >= 0; side--) {
        const float vx = cx[side] - 0.5f, vy = lobe_y - tip_y;
        const float d = std::hypot(vx, vy);
        const float base = std::atan2(vy, vx);
        const float half = std::asin(r / d);
        // The outer tangent turns away from the centre line.
        const float angle = side == 1 ? (vy < 0 ? base + half : base - half) : (vy < 0 ? base - half : base + half);
        const float len = std::sqrt(d * d - r * r);
        tangent[side][0] = 0.5f + std::cos(angle) * len;
        tangent[side][1] = tip_y + std::sin(angle) * len;
    }
    poly.insert(poly.end(), {tangent[1][0], tangent[1][1], cx[1], lobe_y, 0.5f, lobe_y + (tip_y > lobe_y ? -0.06f : 0.06f),
                             cx[0], lobe_y, tangent[0][0], tangent[0][1]});
    return Union({Circle(cx[0], lobe_y, r), Circle(cx[1], lobe_y, r), Polygon(poly)});
}

// A flared stem under a spade or club, its sides curved inwards.
Sdf Stem(float top, float bottom, float half_top, float half_bottom) {
    const Sdf trapezoid = Polygon({0.5f - half_top, top, 0.5f + half_top, top, 0.5f + half_bottom, bottom,
                                   0.5f - half_bottom, bottom});
    const float r = (bottom - top) * 0.75f;
    const float cy = top + (bottom - top) * 0.45f;
    return Subtract(trapezoid, Union(Circle(0.5f + half_top + r * 0.96f, cy, r), Circle(0.5f - half_top - r * 0.96f, cy, r)));
}

}  // namespace

Sdf SuitShape(int suit, int style) {
    Sdf shape;
    switch (suit) {
        case 0:
            shape = HeartBody(0.215f, 0.31f, 0.245f, 0.95f);
            break;
        case 1:
            shape = Union(HeartBody(0.215f, 0.56f, 0.215f, 0.03f), Stem(0.55f, 0.97f, 0.035f, 0.2f));
            break;
        case 2: {
            const Sdf rhombus = Polygon({0.5f, 0.02f, 0.88f, 0.5f, 0.5f, 0.98f, 0.12f, 0.5f});
            // Each side bows in a little: a large circle just outside it takes a sliver off its middle.
            Sdf bows;
            const float pts[4][4] = {{0.5f, 0.02f, 0.88f, 0.5f}, {0.88f, 0.5f, 0.5f, 0.98f},
                                     {0.5f, 0.98f, 0.12f, 0.5f}, {0.12f, 0.5f, 0.5f, 0.02f}};
            std::vector<Sdf> cuts;
            for (const auto& p : pts) {
                const float mx = (p[0] + p[2]) / 2, my = (p[1] + p[3]) / 2;
                float nx = p[3] - p[1], ny = -(p[2] - p[0]);
                const float len = std::hypot(nx, ny);
                nx /= len;
                ny /= len;
                const float R = 2.0f, sag = 0.022f;
                cuts.push_back(Circle(mx + nx * (R - sag), my + ny * (R - sag), R));
            }
            shape = Subtract(rhombus, Union({cuts[0], cuts[1], cuts[2], cuts[3]}));
            break;
        }
        default: {
            const float r = 0.2f;
            shape = Union({Circle(0.5f, 0.24f, r), Circle(0.275f, 0.56f, r), Circle(0.725f, 0.56f, r),
                           Polygon({0.5f, 0.3f, 0.32f, 0.6f, 0.68f, 0.6f}), Stem(0.5f, 0.97f, 0.035f, 0.2f)});
            break;
        }
    }
    if (style == 1) {
        // The bold set: fuller, with softened corners.
        return [shape](float x, float y) { return shape(0.5f + (x - 0.5f) / 0.94f, 0.5f + (y - 0.5f) / 0.94f) * 0.94f - 0.018f; };
    }
    return shape;
}

// Suits: 2 x 2 cells, hearts top left, spades top right, diamonds bottom right, clubs bottom left. Black shapes on
// clear: the generator recolours black into each suit's colour.
Canvas DrawSuitsSheet(int cell, int style) {
    Canvas sheet(cell * 2, cell * 2);
    const int cells[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int suit = 0; suit < 4; suit++) {
        // The pip lands on the card a little narrower than its cell: drawn a little wider to make up for it.
        const float sx = cell * 0.95f, sy = cell * 0.95f / 1.08f;
        const View v = {cells[suit][0] * cell + (cell - sx) / 2, cells[suit][1] * cell + (cell - sy) / 2, sx, sy};
        sheet.Fill(v, SuitShape(suit, style), Hex(0x000000), 0, 0, 1, 1);
    }
    return sheet;
}

// Ranks: 4 x 4 cells, row 1 the 2 to 5, row 2 the 6 to 9, row 3 the 10, jack, queen and king, the ace first in row 4.
Canvas DrawRanksSheet(int cell, const std::string& font, float x_scale, const Rgba& colour) {
    Canvas sheet(cell * 4, cell * 4);
    static const char* const labels[14] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (int rank = 1; rank <= 13; rank++) {
        const int col = rank == 1 ? 0 : (rank - 2) % 4;
        const int row = rank == 1 ? 3 : (rank - 2) / 4;
        const float scale = rank == 10 ? x_scale * 0.62f : x_scale;
        sheet.Text(font, labels[rank], (col + 0.5f) * cell, (row + 0.5f) * cell, cell * 0.8f, scale, colour);
    }
    return sheet;
}

// The ace of spades' own picture: a large spade in a ring of dots and leaves. Drawn into a square, it lands on the
// card at 0.61 of its height wide, so the design is 1 wide and 1.64 high.
Canvas DrawEnglishAce(int size) {
    Canvas pic(size, size);
    const float h = 1.0f / 0.61f;
    const View v = {0, 0, (float)size, (float)size / h};
    const float cx = 0.5f, cy = h / 2;
    const Rgba ink = Hex(0x151515), gold = Hex(0xB8922E);
    const Sdf ring = Ellipse(cx, cy, 0.44f, 0.44f);
    pic.Stroke(v, ring, 0.022f, ink, 0, 0, 1, h);
    pic.Stroke(v, Ellipse(cx, cy, 0.405f, 0.405f), 0.008f, gold, 0, 0, 1, h);
    for (int i = 0; i < 24; i++) {
        const float a = i * 3.14159265f * 2 / 24;
        const float x = cx + std::cos(a) * 0.475f, y = cy + std::sin(a) * 0.475f;
        if (i % 2 == 0) {
            pic.Fill(v, Circle(x, y, 0.016f), ink, x - 0.02f, y - 0.02f, x + 0.02f, y + 0.02f);
        } else {
            pic.Fill(v, Rotate(Ellipse(x, y, 0.03f, 0.012f), x, y, a + 1.5708f), gold, x - 0.04f, y - 0.04f, x + 0.04f,
                     y + 0.04f);
        }
    }
    const float s = 0.62f;
    const Sdf spade = Translate(Scale(SuitShape(1, 0), s), cx - s / 2, cy - s / 2);
    pic.Fill(v, spade, ink, 0, 0, 1, h);
    pic.Stroke(v, Translate(Scale(SuitShape(1, 0), s * 0.8f), cx - s * 0.4f, cy - s * 0.4f - 0.02f), 0.007f,
               Hex(0xF4EBD0), 0, 0, 1, h);
    return pic;
}

}  // namespace cardgen
