// main.cpp: writes the platform layer's pictures into the bundle: the platform icon sheet, the battery
// indicator's pieces, the title picture of the start-up dialog, the awards module's badges and notice box, the
// lobby's indicator box and the Facebook logo for buttons.
#include <cmath>
#include <cstdio>
#include <string>

#include "Canvas.h"

namespace {

const int kCell = 64;

struct Icon {
    int column, row;
    enum Kind { DESKTOP, PHONE, TABLET, UNKNOWN } kind;
    const char* label;
    Rgba body;
    Rgba screen;
};

const Rgba kWhite = {1, 1, 1, 1};
const Rgba kShadow = {0, 0, 0, 0.35f};

// The cells follow the platform table of the code: (column, row) per platform.
const Icon kIcons[] = {
    {0, 0, Icon::DESKTOP, "M", {0.78f, 0.80f, 0.84f, 1}, {0.30f, 0.45f, 0.75f, 1}},   // Mac
    {1, 0, Icon::DESKTOP, "PC", {0.22f, 0.24f, 0.28f, 1}, {0.10f, 0.50f, 0.85f, 1}},  // PC
    {2, 0, Icon::PHONE, "i", {0.85f, 0.86f, 0.88f, 1}, {0.25f, 0.55f, 0.85f, 1}},     // iPhone
    {3, 0, Icon::TABLET, "i", {0.85f, 0.86f, 0.88f, 1}, {0.30f, 0.60f, 0.80f, 1}},    // iPad
    {0, 1, Icon::PHONE, "A", {0.20f, 0.22f, 0.20f, 1}, {0.45f, 0.75f, 0.25f, 1}},     // Android
    {1, 1, Icon::DESKTOP, "L", {0.18f, 0.18f, 0.18f, 1}, {0.95f, 0.70f, 0.15f, 1}},   // Linux
    {2, 1, Icon::TABLET, "RT", {0.15f, 0.15f, 0.18f, 1}, {0.05f, 0.40f, 0.80f, 1}},   // Windows RT
    {3, 1, Icon::TABLET, "S", {0.55f, 0.57f, 0.60f, 1}, {0.10f, 0.45f, 0.85f, 1}},    // Surface
    {0, 2, Icon::TABLET, "K", {0.12f, 0.12f, 0.12f, 1}, {0.90f, 0.62f, 0.20f, 1}},    // Kindle
    {1, 2, Icon::PHONE, "W", {0.12f, 0.12f, 0.14f, 1}, {0.60f, 0.20f, 0.75f, 1}},     // Windows Phone
    {2, 2, Icon::UNKNOWN, "?", {0.45f, 0.45f, 0.48f, 1}, {0.60f, 0.60f, 0.64f, 1}},   // not a valid code
    {3, 2, Icon::TABLET, "P", {0.10f, 0.10f, 0.10f, 1}, {0.80f, 0.15f, 0.20f, 1}},    // PlayBook
};

void DrawIcon(Canvas* c, const Icon& icon, const std::string& font) {
    float x = icon.column * kCell, y = icon.row * kCell;
    Rgba light = Mix(icon.screen, kWhite, 0.35f);
    float sx0, sy0, sx1, sy1, text;
    switch (icon.kind) {
        case Icon::DESKTOP:
            c->FillRoundRect(x + 26, y + 46, x + 38, y + 55, 1, Mix(icon.body, {0, 0, 0, 1}, 0.2f));
            c->FillRoundRect(x + 18, y + 53, x + 46, y + 58, 2, icon.body);
            c->FillRoundRect(x + 6, y + 10, x + 59, y + 50, 4, kShadow);
            c->FillRoundRect(x + 5, y + 8, x + 59, y + 48, 4, icon.body);
            sx0 = x + 9, sy0 = y + 12, sx1 = x + 55, sy1 = y + 44, text = 22;
            break;
        case Icon::PHONE:
            c->FillRoundRect(x + 19, y + 5, x + 47, y + 61, 6, kShadow);
            c->FillRoundRect(x + 18, y + 3, x + 46, y + 59, 6, icon.body);
            sx0 = x + 21, sy0 = y + 10, sx1 = x + 43, sy1 = y + 50, text = 18;
            c->FillCircle(x + 32, y + 54.5f, 2.2f, Mix(icon.body, kWhite, 0.3f));
            break;
        case Icon::TABLET:
            c->FillRoundRect(x + 9, y + 7, x + 57, y + 61, 6, kShadow);
            c->FillRoundRect(x + 8, y + 5, x + 56, y + 59, 6, icon.body);
            sx0 = x + 12, sy0 = y + 10, sx1 = x + 52, sy1 = y + 54, text = 22;
            break;
        default:
            c->FillCircle(x + 33, y + 33, 26, kShadow);
            c->FillCircle(x + 32, y + 32, 26, icon.body);
            c->FillCircle(x + 32, y + 32, 22, icon.screen);
            c->DrawTextCentred(font, icon.label, 32, x + 32, y + 32, kWhite);
            return;
    }
    c->FillRoundRectGradient(sx0, sy0, sx1, sy1, 2, light, icon.screen);
    c->DrawTextCentred(font, icon.label, text, (sx0 + sx1) / 2 + 1, (sy0 + sy1) / 2 + 1, kShadow);
    c->DrawTextCentred(font, icon.label, text, (sx0 + sx1) / 2, (sy0 + sy1) / 2, kWhite);
}

bool MakePlatformSheet(const std::string& out, const std::string& font) {
    Canvas c(4 * kCell, 4 * kCell);
    for (const Icon& icon : kIcons) DrawIcon(&c, icon, font);
    return c.SavePng(out);
}

// The battery's pieces, placed where the indicator's texture coordinates take them (u and v of a 256 sheet):
// lying: filled body u 0..0.25, empty body 0.244..0.46 with its own left edge at 0.244, tip 0.46..0.5, all in
// v 0.51..0.74; standing: tip v 0..0.04, empty body 0.04..0.244 with its bottom edge below 0.2, filled body
// 0.31..0.5, all in u 0.005..0.245.
bool MakeBattery(const std::string& out) {
    const float s = 256;
    Canvas c(256, 256);
    const Rgba frame = {0.92f, 0.93f, 0.95f, 1}, hollow = {0.08f, 0.09f, 0.10f, 0.55f};
    const Rgba green_top = {0.55f, 0.92f, 0.45f, 1}, green_bottom = {0.12f, 0.58f, 0.16f, 1};
    const float edge = 4;
    // Lying.
    float y0 = 0.51f * s, y1 = 0.74f * s;
    c.FillRoundRectGradient(0, y0, 0.25f * s, y1, 0, frame, frame);
    c.FillRoundRectGradient(edge, y0 + edge, 0.25f * s, y1 - edge, 0, green_top, green_bottom);
    c.FillRoundRect(0.244f * s, y0, 0.46f * s, y1, 0, frame);
    c.FillRoundRect(0.25f * s, y0 + edge, 0.46f * s - edge, y1 - edge, 0, hollow);
    c.FillRoundRect(0.46f * s, y0 + 0.25f * (y1 - y0), 0.5f * s, y1 - 0.25f * (y1 - y0), 0, frame);
    // Standing.
    float x0 = 0.005f * s, x1 = 0.245f * s;
    c.FillRoundRect(x0 + 0.3f * (x1 - x0), 0, x1 - 0.3f * (x1 - x0), 0.04f * s, 0, frame);
    c.FillRoundRect(x0, 0.04f * s, x1, 0.244f * s, 0, frame);
    c.FillRoundRect(x0 + edge, 0.04f * s + edge, x1 - edge, 0.244f * s - edge, 0, hollow);
    c.FillRoundRect(x0, 0.31f * s, x1, 0.5f * s, 0, frame);
    c.FillRoundRectGradient(x0 + edge, 0.31f * s, x1 - edge, 0.5f * s - edge, 0, green_top, green_bottom);
    return c.SaveTga(out);
}

bool MakeTitle(const std::string& out, const std::string& font, const std::string& symbols) {
    Canvas c(460, 96);
    c.FillRoundRectGradient(0, 0, 460, 96, 10, {0.10f, 0.42f, 0.22f, 1}, {0.03f, 0.20f, 0.10f, 1});
    c.StrokeRoundRect(0, 0, 460, 96, 10, 3, {0.85f, 0.72f, 0.35f, 1});
    bool ok = c.DrawTextCentred(font, "Plondervik' Davave", 38, 232, 42, kShadow) &&
              c.DrawTextCentred(font, "Plondervik' Davave", 38, 230, 40, kWhite);
    const char* suits[] = {"\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3"};
    const Rgba black = {0.05f, 0.05f, 0.05f, 1}, red = {0.85f, 0.12f, 0.12f, 1};
    for (int i = 0; i < 4; i++) {
        float cx = 176 + i * 36;
        c.FillCircle(cx, 76, 13, {0.97f, 0.96f, 0.92f, 1});
        ok = ok && c.DrawTextCentred(symbols, suits[i], 18, cx, 76, i == 1 || i == 2 ? red : black);
    }
    return ok && c.SavePng(out);
}

// A five-pointed star centred on (cx, cy).
void FillStar(Canvas* c, float cx, float cy, float outer, Rgba colour) {
    const float inner = outer * 0.42f, pi = 3.14159265f;
    float px[10], py[10];
    for (int i = 0; i < 10; i++) {
        const float a = -pi / 2 + i * pi / 5, r = i % 2 ? inner : outer;
        px[i] = cx + r * std::cos(a), py[i] = cy + r * std::sin(a);
    }
    for (int i = 0; i < 10; i++) c->FillTriangle(cx, cy, px[i], py[i], px[(i + 1) % 10], py[(i + 1) % 10], colour);
}

struct Medal {
    float u0, v0, u1, v1;  // where the awards module takes it from
    Rgba light, dark;      // the metal
    Rgba ribbon;           // alpha 0: no ribbon
    bool star;
};

void DrawMedal(Canvas* c, const Medal& m) {
    const float s = (float)c->Width();
    const float x0 = m.u0 * s, y0 = m.v0 * s, x1 = m.u1 * s, y1 = m.v1 * s;
    const float cx = (x0 + x1) / 2, w = x1 - x0, h = y1 - y0;
    const float radius = 0.34f * (w < h ? w : h);
    const float cy = y1 - radius - 0.06f * h;
    if (m.ribbon.a > 0) {
        const Rgba shade = Mix(m.ribbon, {0, 0, 0, 1}, 0.35f);
        c->FillTriangle(cx - 0.30f * w, y0 + 0.04f * h, cx - 0.08f * w, y0 + 0.04f * h, cx + 0.02f * w, cy, shade);
        c->FillTriangle(cx + 0.30f * w, y0 + 0.04f * h, cx + 0.08f * w, y0 + 0.04f * h, cx - 0.02f * w, cy, m.ribbon);
    }
    c->FillCircle(cx + 2, cy + 3, radius, kShadow);
    c->FillCircle(cx, cy, radius, m.dark);
    c->FillCircle(cx, cy, radius * 0.86f, Mix(m.light, m.dark, 0.25f));
    c->FillCircle(cx - radius * 0.08f, cy - radius * 0.1f, radius * 0.74f, m.light);
    if (m.star) {
        FillStar(c, cx + 1.5f, cy + 2, radius * 0.52f, Mix(m.dark, {0, 0, 0, 1}, 0.3f));
        FillStar(c, cx, cy, radius * 0.52f, Mix(m.light, kWhite, 0.55f));
    } else {
        // Not reached yet: a keyhole.
        c->FillCircle(cx, cy - radius * 0.12f, radius * 0.16f, m.dark);
        c->FillTriangle(cx, cy - radius * 0.1f, cx - radius * 0.14f, cy + radius * 0.32f, cx + radius * 0.14f,
                        cy + radius * 0.32f, m.dark);
    }
}

// The awards module's picture (512 x 512): the badge of each level where its texture coordinates take it, and the
// notice box in u 0.5..1, v 0.75..1, drawn in nine parts with corners of a tenth of the picture.
bool MakeAwards(const std::string& out) {
    Canvas c(512, 512);
    const Medal medals[] = {
        {0.046875f, 0.30859375f, 0.265625f, 0.603515625f, {0.62f, 0.63f, 0.66f, 1}, {0.30f, 0.31f, 0.34f, 1},
         {0, 0, 0, 0}, false},
        {0.28125f, 0.30859375f, 0.5390625f, 0.603515625f, {0.55f, 0.78f, 0.98f, 1}, {0.10f, 0.32f, 0.62f, 1},
         {0.20f, 0.45f, 0.85f, 1}, true},
        {0.6953125f, 0.0078125f, 0.98828125f, 0.294921875f, {0.93f, 0.62f, 0.38f, 1}, {0.50f, 0.26f, 0.10f, 1},
         {0.70f, 0.16f, 0.16f, 1}, true},
        {0.349609375f, 0.0078125f, 0.642578125f, 0.294921875f, {0.95f, 0.96f, 0.98f, 1}, {0.48f, 0.50f, 0.55f, 1},
         {0.18f, 0.30f, 0.70f, 1}, true},
        {0.013671875f, 0.0078125f, 0.3046875f, 0.294921875f, {1.00f, 0.88f, 0.35f, 1}, {0.62f, 0.42f, 0.05f, 1},
         {0.12f, 0.50f, 0.25f, 1}, true},
    };
    for (const Medal& m : medals) DrawMedal(&c, m);
    c.FillRoundRectGradient(256 + 2, 384 + 2, 512 - 2, 512 - 2, 22, {0.10f, 0.16f, 0.24f, 0.92f},
                            {0.03f, 0.05f, 0.09f, 0.92f});
    c.StrokeRoundRect(256 + 2, 384 + 2, 512 - 2, 512 - 2, 22, 3, {0.88f, 0.74f, 0.36f, 1});
    return c.SavePng(out);
}

// The lobby's indicator box: its frame (top left quarter), a button and its lit state (left half, rows 128-160
// and 160-192) and the online icon, two players, in the bottom left corner.
bool MakeOnline(const std::string& out) {
    Canvas c(256, 256);
    c.FillRoundRectGradient(4, 4, 124, 124, 16, {0.13f, 0.17f, 0.25f, 0.94f}, {0.05f, 0.07f, 0.11f, 0.94f});
    c.StrokeRoundRect(4, 4, 124, 124, 16, 3, {0.85f, 0.72f, 0.40f, 1});
    c.FillRoundRectGradient(4, 130, 124, 158, 7, {0.30f, 0.36f, 0.46f, 1}, {0.14f, 0.17f, 0.24f, 1});
    c.StrokeRoundRect(4, 130, 124, 158, 7, 1.5f, {0.70f, 0.62f, 0.42f, 1});
    c.FillRoundRectGradient(4, 162, 124, 190, 7, {0.55f, 0.48f, 0.26f, 1}, {0.32f, 0.26f, 0.12f, 1});
    c.StrokeRoundRect(4, 162, 124, 190, 7, 1.5f, {0.98f, 0.86f, 0.52f, 1});
    const Rgba back = {0.20f, 0.62f, 0.30f, 1}, front = {0.35f, 0.88f, 0.42f, 1};
    c.FillCircle(40, 210, 9, back);
    c.FillRoundRect(26, 222, 54, 250, 10, back);
    c.FillCircle(26, 214, 10, front);
    c.FillRoundRect(10, 227, 42, 254, 11, front);
    return c.SavePng(out);
}

// A lower-case "f" built of shapes in a cell of side s at (x, y): stem, bar and the hook over to the right.
void DrawF(Canvas* c, float x, float y, float s, Rgba colour) {
    c->FillRoundRect(x + 0.47f * s, y + 0.30f * s, x + 0.62f * s, y + 0.92f * s, 0, colour);
    c->FillRoundRect(x + 0.34f * s, y + 0.44f * s, x + 0.76f * s, y + 0.56f * s, 0.02f * s, colour);
    c->FillRoundRect(x + 0.47f * s, y + 0.16f * s, x + 0.80f * s, y + 0.29f * s, 0.07f * s, colour);
    c->FillRoundRect(x + 0.47f * s, y + 0.16f * s, x + 0.66f * s, y + 0.40f * s, 0.12f * s, colour);
}

// The Facebook logo for buttons (256 x 256): the large form, a blue rounded square with the white "f", in the
// top-left quarter; the small form, a blue disc with the "f", in the top-right quarter; the rest is clear.
bool MakeFacebookLogo(const std::string& out) {
    Canvas c(256, 256);
    const Rgba blue_top = {0.27f, 0.41f, 0.69f, 1}, blue_bottom = {0.20f, 0.32f, 0.58f, 1};
    c.FillRoundRectGradient(4, 4, 124, 124, 18, blue_top, blue_bottom);
    DrawF(&c, 4, 4, 120, kWhite);
    c.FillCircle(192, 64, 58, {0.24f, 0.37f, 0.64f, 1});
    DrawF(&c, 192 - 46, 64 - 50, 92, kWhite);
    return c.SavePng(out);
}

// The statistics screen's picture (128 x 128): a framed chart of four rising bars with a trend line over them.
bool MakeStats(const std::string& out) {
    Canvas c(128, 128);
    c.FillRoundRectGradient(4, 4, 124, 124, 14, {0.13f, 0.17f, 0.25f, 0.94f}, {0.05f, 0.07f, 0.11f, 0.94f});
    c.StrokeRoundRect(4, 4, 124, 124, 14, 3, {0.85f, 0.72f, 0.40f, 1});
    const Rgba bars[] = {{0.80f, 0.20f, 0.22f, 1}, {0.90f, 0.55f, 0.20f, 1}, {0.95f, 0.80f, 0.30f, 1},
                         {0.35f, 0.80f, 0.42f, 1}};
    const float heights[] = {28, 46, 60, 82};
    for (int i = 0; i < 4; i++) {
        const float x0 = 20 + i * 24.0f;
        c.FillRoundRectGradient(x0, 106 - heights[i], x0 + 18, 106, 3, bars[i], Mix(bars[i], {0, 0, 0, 1}, 0.35f));
    }
    c.FillRoundRect(14, 106, 114, 110, 2, {0.85f, 0.72f, 0.40f, 1});
    for (int i = 0; i < 3; i++) {
        const float ax = 29 + i * 24.0f, ay = 100 - heights[i], bx = ax + 24, by = 100 - heights[i + 1];
        // A thick segment as two triangles.
        c.FillTriangle(ax, ay - 2, bx, by - 2, bx, by + 2, kWhite);
        c.FillTriangle(ax, ay - 2, bx, by + 2, ax, ay + 2, kWhite);
    }
    return c.SavePng(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s <out folder> <bold font> <symbol font>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1], font = argv[2], symbols = argv[3];
    if (!MakePlatformSheet(dir + "/Platform.png", font) || !MakeBattery(dir + "/Battery.tga") ||
        !MakeTitle(dir + "/DialogTitle.png", font, symbols) || !MakeAwards(dir + "/Awards.png") ||
        !MakeOnline(dir + "/Online.png") || !MakeFacebookLogo(dir + "/FacebookLogo.png") ||
        !MakeStats(dir + "/Stats.png")) {
        fprintf(stderr, "platform_art: could not write the pictures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
