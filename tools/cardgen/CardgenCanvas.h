// CardgenCanvas.h: the card-picture generator's drawing kit: an RGBA canvas, shapes as signed distance functions
// filled and outlined with anti-aliased edges, text from a TrueType font, and PNG and JPEG output.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cardgen {

struct Rgba {
    float r, g, b, a;
};

Rgba Hex(unsigned rgb, float a = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);

// A signed distance in design units: negative inside.
using Sdf = std::function<float(float x, float y)>;
// A colour that may vary over the shape.
using Paint = std::function<Rgba(float x, float y)>;

// Design space is mapped onto a rectangle of pixels: pixel = origin + design * scale (x and y apart).
struct View {
    float px, py;  // pixel origin of design (0, 0)
    float sx, sy;  // pixels per design unit
};

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    Rgba Get(int x, int y) const { return m_px[(size_t)y * m_w + x]; }
    void Set(int x, int y, const Rgba& c) { m_px[(size_t)y * m_w + x] = c; }
    // Paints colour c over the pixel with the given coverage.
    void Blend(int x, int y, const Rgba& c, float coverage);

    // Fills the shape (within the design-space box, for speed) with anti-aliased edges.
    void Fill(const View& v, const Sdf& shape, const Paint& paint, float x0, float y0, float x1, float y1);
    void Fill(const View& v, const Sdf& shape, const Rgba& colour, float x0, float y0, float x1, float y1);
    // A line of the given width along the shape's edge.
    void Stroke(const View& v, const Sdf& shape, float width, const Rgba& colour, float x0, float y0, float x1,
                float y1);
    // Fills and outlines in one go.
    void FillStroke(const View& v, const Sdf& shape, const Rgba& fill, float width, const Rgba& line, float x0,
                    float y0, float x1, float y1);

    // Draws text centred on (cx, cy) in pixels, the glyphs' ink box height h pixels, widened by x_scale.
    bool Text(const std::string& font_file, const std::string& text, float cx, float cy, float h, float x_scale,
              const Rgba& colour);

    // Copies another canvas into this one at (x, y), blending by its alpha.
    void Paste(const Canvas& other, int x, int y);

    bool SavePng(const std::string& path) const;
    // See-through parts are flattened onto black, or onto white for pictures that lie on a card.
    bool SaveJpeg(const std::string& path, int quality, bool on_white = false) const;

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

// Primitives (design units).
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf Box(float cx, float cy, float hw, float hh, float radius);
Sdf Segment(float ax, float ay, float bx, float by, float r);
Sdf Polygon(std::vector<float> xy);
// A quadratic curve from a to b pulled towards c, as a line of radius r.
Sdf Curve(float ax, float ay, float cx, float cy, float bx, float by, float r);
Sdf Union(const Sdf& a, const Sdf& b);
Sdf Union(std::initializer_list<Sdf> parts);
Sdf Intersect(const Sdf& a, const Sdf& b);
Sdf Subtract(const Sdf& a, const Sdf& b);
Sdf Translate(const Sdf& s, float dx, float dy);
Sdf Scale(const Sdf& s, float k);
Sdf MirrorX(const Sdf& s, float axis);
Sdf Rotate(const Sdf& s, float cx, float cy, float radians);

// The four suit symbols in a unit box (0..1 both ways, y down), style 0 classic, 1 rounded and bold.
Sdf SuitShape(int suit, int style);

}  // namespace cardgen
