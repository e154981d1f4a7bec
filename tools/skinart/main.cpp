// main.cpp: paints the game's GUI skin atlas "Buttons.png" (every piece at the place the skin's texture buttons
// cut it from) and the title picture of the player screens.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Canvas.h"

namespace {

const int kAtlas = 1024;

// The palette: deep night-blue panels, slate-blue controls, a warm gold for focus and selection.
const Rgba kPanelTop = {0.10f, 0.15f, 0.25f, 0.94f};
const Rgba kPanelBottom = {0.05f, 0.08f, 0.14f, 0.94f};
const Rgba kPanelRim = {0.52f, 0.64f, 0.84f, 0.95f};
const Rgba kPanelHead = {0.20f, 0.28f, 0.44f, 0.96f};
const Rgba kGold = {0.98f, 0.80f, 0.38f, 1};
const Rgba kGoldDark = {0.70f, 0.50f, 0.16f, 1};
const Rgba kShine = {1, 1, 1, 0.16f};
const Rgba kInk = {0.02f, 0.03f, 0.06f, 1};

struct Box {
    float x0, y0, x1, y1;
};

// A rectangle of the atlas from texture coordinates (left, top, right, bottom; either order).
Box At(float l, float t, float r, float b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l * kAtlas, t * kAtlas, r * kAtlas, b * kAtlas};
}

float Height(const Box& b) {
    return b.y1 - b.y0;
}

float Width(const Box& b) {
    return b.x1 - b.x0;
}

// A panel: gradient body, optional head band, a rim and a faint top shine.
void Panel(Canvas* c, Box b, float radius, float rim, Rgba top, Rgba bottom, Rgba rim_colour, float head) {
    c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, radius, top, bottom);
    if (head > 0) {
        c->FillRoundRectGradient(b.x0 + rim, b.y0 + rim, b.x1 - rim, b.y0 + head, radius - rim, kPanelHead,
                                 Mix(kPanelHead, top, 0.6f));
    }
    c->StrokeRoundRect(b.x0 + rim, b.y0 + rim, b.x1 - rim, b.y1 - rim, radius - rim, 1.2f, kShine);
    c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, radius, rim, rim_colour);
}

enum State { NORMAL, HIGH, PRESSED, DISABLED };

// A push button in one of its four looks.
void Button(Canvas* c, Box b, State s) {
    float r = Height(b) * 0.32f;
    Rgba top = {0.30f, 0.42f, 0.64f, 1}, bottom = {0.13f, 0.20f, 0.35f, 1}, rim = {0.60f, 0.72f, 0.92f, 1};
    if (s == HIGH) {
        top = {0.40f, 0.55f, 0.80f, 1};
        bottom = {0.18f, 0.29f, 0.50f, 1};
        rim = kGold;
    } else if (s == PRESSED) {
        top = {0.09f, 0.13f, 0.24f, 1};
        bottom = {0.22f, 0.31f, 0.50f, 1};
        rim = kGoldDark;
    } else if (s == DISABLED) {
        top = {0.34f, 0.35f, 0.38f, 1};
        bottom = {0.22f, 0.23f, 0.25f, 1};
        rim = {0.50f, 0.51f, 0.54f, 1};
    }
    c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, r, top, bottom);
    if (s != PRESSED) {
        float h = Height(b) * 0.45f;
        c->FillRoundRectGradient(b.x0 + 3, b.y0 + 3, b.x1 - 3, b.y0 + h, r - 3, {1, 1, 1, 0.20f}, {1, 1, 1, 0.02f});
    }
    c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, r, 2.5f, rim);
}

// A sunken field (text edits, table rows); the focused one has a gold rim.
void Field(Canvas* c, Box b, bool focused) {
    float r = Height(b) * 0.22f;
    c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, r, {0.03f, 0.05f, 0.09f, 0.96f}, {0.10f, 0.14f, 0.22f, 0.96f});
    c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, r, 2.0f, focused ? kGold : Rgba{0.42f, 0.52f, 0.70f, 1});
}

// A bar (choices, list rows); the selected one glows gold.
void Bar(Canvas* c, Box b, bool selected) {
    float r = Height(b) * 0.28f;
    if (selected) {
        c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, r, {0.55f, 0.42f, 0.14f, 1}, {0.34f, 0.24f, 0.06f, 1});
        c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, r, 2.0f, kGold);
    } else {
        c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, r, {0.20f, 0.28f, 0.44f, 1}, {0.11f, 0.16f, 0.27f, 1});
        c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, r, 2.0f, {0.48f, 0.58f, 0.78f, 1});
    }
}

// A rounded pill for thumbs and tracks.
void Pill(Canvas* c, Box b, Rgba top, Rgba bottom, Rgba rim) {
    float r = std::min(Width(b), Height(b)) * 0.5f;
    c->FillRoundRectGradient(b.x0, b.y0, b.x1, b.y1, r, top, bottom);
    c->StrokeRoundRect(b.x0, b.y0, b.x1, b.y1, r, 1.5f, rim);
}

// An arrow in a round badge pointing left, up or down.
enum Way { LEFT, UP, DOWN };
void Arrow(Canvas* c, Box b, Way way, State s) {
    float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2, r = std::min(Width(b), Height(b)) * 0.46f;
    Rgba body = s == HIGH ? Rgba{0.40f, 0.55f, 0.80f, 1} : s == PRESSED ? Rgba{0.12f, 0.18f, 0.32f, 1}
                : s == DISABLED ? Rgba{0.30f, 0.31f, 0.34f, 1} : Rgba{0.24f, 0.34f, 0.54f, 1};
    Rgba mark = s == DISABLED ? Rgba{0.55f, 0.56f, 0.58f, 1} : kGold;
    c->FillCircle(cx, cy, r, {0.75f, 0.82f, 0.95f, 1});
    c->FillCircle(cx, cy, r - 2.5f, body);
    float a = r * 0.5f;
    if (way == LEFT) c->FillTriangle(cx - a, cy, cx + a * 0.6f, cy - a, cx + a * 0.6f, cy + a, mark);
    if (way == UP) c->FillTriangle(cx, cy - a, cx - a, cy + a * 0.6f, cx + a, cy + a * 0.6f, mark);
    if (way == DOWN) c->FillTriangle(cx, cy + a, cx - a, cy - a * 0.6f, cx + a, cy - a * 0.6f, mark);
}

void CheckBox(Canvas* c, Box b, bool ticked) {
    Field(c, {b.x0 + 3, b.y0 + 3, b.x1 - 3, b.y1 - 3}, false);
    if (!ticked) return;
    float w = Width(b), h = Height(b);
    // A tick from two strokes.
    c->FillTriangle(b.x0 + w * 0.22f, b.y0 + h * 0.52f, b.x0 + w * 0.34f, b.y0 + h * 0.40f, b.x0 + w * 0.48f,
                    b.y0 + h * 0.76f, kGold);
    c->FillTriangle(b.x0 + w * 0.34f, b.y0 + h * 0.40f, b.x0 + w * 0.48f, b.y0 + h * 0.76f, b.x0 + w * 0.48f,
                    b.y0 + h * 0.56f, kGold);
    c->FillTriangle(b.x0 + w * 0.48f, b.y0 + h * 0.76f, b.x0 + w * 0.80f, b.y0 + h * 0.22f, b.x0 + w * 0.48f,
                    b.y0 + h * 0.56f, kGold);
    c->FillTriangle(b.x0 + w * 0.48f, b.y0 + h * 0.76f, b.x0 + w * 0.80f, b.y0 + h * 0.22f, b.x0 + w * 0.86f,
                    b.y0 + h * 0.30f, kGold);
}

void PaintAtlas(Canvas* c) {
    // Top-left quarter: the standard panel with its head band (windows, lists, most backgrounds).
    Panel(c, At(0.001f, 0.001f, 0.249f, 0.249f), 22, 3, kPanelTop, kPanelBottom, kPanelRim, 0.055f * kAtlas);
    // The second panel: warmer, with a gold rim.
    Panel(c, At(0.252f, 0.001f, 0.498f, 0.249f), 40, 4, {0.13f, 0.12f, 0.20f, 0.95f}, {0.06f, 0.06f, 0.11f, 0.95f},
          kGoldDark, 0);
    // The title strip and the heading bar.
    Box title = At(0.001f, 0.254f, 0.249f, 0.311f);
    c->FillRoundRectGradient(title.x0, title.y0, title.x1, title.y1, 18, {0.36f, 0.27f, 0.10f, 1},
                             {0.20f, 0.14f, 0.05f, 1});
    c->StrokeRoundRect(title.x0, title.y0, title.x1, title.y1, 18, 3, kGold);
    Box heading = At(0.001f, 0.313f, 0.249f, 0.370f);
    c->FillRoundRectGradient(heading.x0, heading.y0, heading.x1, heading.y1, 8, kPanelHead, {0.12f, 0.18f, 0.30f, 1});
    c->StrokeRoundRect(heading.x0, heading.y0, heading.x1, heading.y1, 8, 2, kPanelRim);
    // The hide button's strip.
    Button(c, At(0.001f, 0.438f, 0.249f, 0.498f), NORMAL);
    // The left arrow in four states.
    for (int s = 0; s < 4; s++) {
        Arrow(c, At(0.002f + s * 0.125f, 0.627f, 0.124f + s * 0.125f, 0.875f), LEFT, (State)s);
    }
    // Column of controls: the main button's four states, text edits, choices and list rows.
    for (int s = 0; s < 4; s++) {
        Button(c, At(0.502f, 0.002f + s * 0.0625f, 0.748f, 0.060f + s * 0.0625f), (State)s);
        Button(c, At(0.752f, 0.005f + s * 0.0625f, 0.998f, 0.058f + s * 0.0625f), (State)s);
    }
    Field(c, At(0.502f, 0.250f, 0.748f, 0.311f), false);
    Field(c, At(0.502f, 0.312f, 0.748f, 0.374f), true);
    Bar(c, At(0.502f, 0.375f, 0.748f, 0.437f), false);
    Bar(c, At(0.502f, 0.439f, 0.748f, 0.499f), true);
    // Checkboxes, thumbs and the vertical track.
    CheckBox(c, At(0.499f, 0.563f, 0.561f, 0.624f), false);
    CheckBox(c, At(0.562f, 0.563f, 0.625f, 0.624f), true);
    Pill(c, At(0.507f, 0.505f, 0.618f, 0.562f), {0.92f, 0.94f, 0.98f, 1}, {0.62f, 0.68f, 0.80f, 1}, kGold);
    Pill(c, At(0.629f, 0.509f, 0.681f, 0.615f), {0.92f, 0.94f, 0.98f, 1}, {0.62f, 0.68f, 0.80f, 1}, kGold);
    Pill(c, At(0.689f, 0.508f, 0.745f, 0.746f), {0.04f, 0.06f, 0.10f, 0.9f}, {0.10f, 0.14f, 0.22f, 0.9f},
         {0.40f, 0.50f, 0.68f, 1});
    // Plain dark and light squares, the start badge and the list arrows.
    Box black = At(0.649f, 0.774f, 0.726f, 0.851f);
    c->FillRoundRect(black.x0, black.y0, black.x1, black.y1, 8, {0.01f, 0.02f, 0.04f, 0.86f});
    Box white = At(0.774f, 0.774f, 0.851f, 0.851f);
    c->FillRoundRect(white.x0, white.y0, white.x1, white.y1, 4, {1, 1, 1, 1});
    Box start = At(0.879f, 0.752f, 0.997f, 0.870f);
    c->FillCircle((start.x0 + start.x1) / 2, (start.y0 + start.y1) / 2, Width(start) * 0.47f, kGold);
    c->FillCircle((start.x0 + start.x1) / 2, (start.y0 + start.y1) / 2, Width(start) * 0.40f, kGoldDark);
    Arrow(c, At(0.751f, 0.876f, 0.874f, 0.999f), UP, NORMAL);
    Arrow(c, At(0.876f, 0.876f, 0.999f, 0.999f), DOWN, NORMAL);
}

// The title: the game's name in gold over a dark outline, between card suits.
bool PaintTitle(const std::string& out, const std::string& bold, const std::string& sans) {
    Canvas c(1024, 256);
    const float cy = 128;
    bool ok = true;
    // A soft shadow down and to the right.
    for (int d = 2; d <= 10; d += 2) {
        ok = ok && c.DrawTextCentred(bold, "DAVAVE", 140, 512 + d, cy + d, {0, 0, 0, 0.16f});
    }
    for (int dy = -4; dy <= 4; dy += 2) {
        for (int dx = -4; dx <= 4; dx += 2) {
            ok = ok && c.DrawTextCentred(bold, "DAVAVE", 140, 512 + dx, cy + dy, kInk);
        }
    }
    ok = ok && c.DrawTextCentred(bold, "DAVAVE", 140, 512, cy, kGoldDark);
    ok = ok && c.DrawTextCentred(bold, "DAVAVE", 140, 512, cy - 3, kGold);
    ok = ok && c.DrawTextCentred(sans, "\xE2\x99\xA5", 80, 84, cy, {0.86f, 0.16f, 0.20f, 1});
    ok = ok && c.DrawTextCentred(sans, "\xE2\x99\xA0", 80, 940, cy, {0.94f, 0.95f, 0.98f, 1});
    return ok && c.SavePng(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: skinart <resource folder> <title file> <bold font> <sans font>\n");
        return 2;
    }
    std::string folder = argv[1];
    Canvas atlas(kAtlas, kAtlas);
    PaintAtlas(&atlas);
    if (!atlas.SavePng(folder + "/Buttons.png")) {
        fprintf(stderr, "skinart: cannot write Buttons.png\n");
        return 1;
    }
    if (!PaintTitle(folder + "/" + argv[2], argv[3], argv[4])) {
        fprintf(stderr, "skinart: cannot paint the title\n");
        return 1;
    }
    return 0;
}
