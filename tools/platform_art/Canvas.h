// Canvas.h: a small RGBA painter for the build-time art: anti-aliased shapes, gradients and FreeType text.
#pragma once

#include <string>
#include <vector>

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Shapes are sampled 4 x 4 per pixel and blended over what is there. Coordinates are pixels from the top-left.
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba colour);
    // The same with a vertical gradient from top to bottom.
    void FillRoundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);
    void FillCircle(float cx, float cy, float radius, Rgba colour);
    // A triangle with its corners in any order.
    void FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba colour);
    // A ring of the given width around a rounded rectangle's edge, inside it.
    void StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Rgba colour);

    // UTF-8 text in a font file at a pixel height, centred on (cx, baseline-free centre cy); false when the font
    // cannot be used.
    bool DrawTextCentred(const std::string& font, const std::string& utf8, float pixel_height, float cx, float cy,
                         Rgba colour);

    bool SavePng(const std::string& path) const;
    // Uncompressed 32-bit TGA, rows from the bottom, blue-green-red-alpha.
    bool SaveTga(const std::string& path) const;

private:
    void Blend(int x, int y, Rgba colour, float coverage);
    template <class Inside, class Colour>
    void Fill(float x0, float y0, float x1, float y1, Inside inside, Colour colour);

    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};
