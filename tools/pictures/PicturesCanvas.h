// PicturesCanvas.h: what the picture painters share: a floating-point RGBA image saved as PNG, TGA or JPEG, smooth
// steps and tiling noise, the four suits as distance functions, and text from a system font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int w, h;
    std::vector<float> px;  // RGBA, 0..1, straight alpha
    Image(int width, int height) : w(width), h(height), px((size_t)width * height * 4, 0.0f) {}
    float* At(int x, int y) { return &px[((size_t)y * w + x) * 4]; }
    // Paints a colour over a pixel with the given coverage.
    void Over(int x, int y, float r, float g, float b, float a);
    bool Save(const std::string& path) const;
    // Uncompressed 32-bit TGA, rows from the top.
    bool SaveTga(const std::string& path) const;
    // Baseline JPEG of the colours, without alpha.
    bool SaveJpeg(const std::string& path, int quality) const;
};

extern const double kPi;

float Smooth(float edge0, float edge1, float x);
// Value noise on a lattice, smoothly interpolated, tiling with the given period.
float Noise(float x, float y, int period, uint32_t seed);

// Signed distances (negative inside) of the four suits in a unit box centred on the origin, y up.
float Circle(float x, float y, float cx, float cy, float r);
float Heart(float x, float y);
float Spade(float x, float y);
float Diamond(float x, float y);
float Club(float x, float y);
typedef float (*Suit)(float, float);

// Paints a suit of the given size centred at (cx, cy), with a soft edge and a lighter top.
void PaintSuit(Image* img, Suit suit, float cx, float cy, float size, const float* colour, float alpha);
// A text centred on the image's width with its baseline at cy, each letter's coverage from FreeType, with a soft
// shadow under it.
bool PaintText(Image* img, const char* font_file, const char* text, int pixel_height, float cy, const float* colour);
// The same centred on cx.
bool PaintTextAt(Image* img, const char* font_file, const char* text, int pixel_height, float cx, float cy,
                 const float* colour, float shadow);
