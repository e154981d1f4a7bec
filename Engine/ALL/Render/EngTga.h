// EngTga.h: an image in memory of 32-bit pixel words, read from and written to TGA files, composed and edited.
#pragma once

#include <cstddef>

#include "EngTypes.h"

class EngTexture;

// How a composing operation combines a source pixel with the destination; each family gives its own meaning.
typedef int _EngTgaAlphaType;
typedef _EngTgaAlphaType EngTgaAlphaType;

enum {
    ENG_TGA_HEADER_SIZE = 18,
    // Larger sides are refused rather than risking a size that does not fit the record.
    ENG_TGA_MAX_SIDE = 16384
};

// The 18-byte header of the files written here; the reader accepts this and 24-bit pixels.
struct EngTgaHeader {
    EngUInt8 id_length;
    EngUInt8 colour_map_type;
    EngUInt8 image_type;
    EngUInt8 colour_map_spec[5];
    EngUInt16 x_origin;
    EngUInt16 y_origin;
    EngUInt16 width;
    EngUInt16 height;
    EngUInt8 bits_per_pixel;
    EngUInt8 descriptor;

    void ToBytes(EngUInt8 out[ENG_TGA_HEADER_SIZE]) const;
    void FromBytes(const EngUInt8 in[ENG_TGA_HEADER_SIZE]);
};

static_assert(sizeof(EngTgaHeader) == ENG_TGA_HEADER_SIZE, "TGA header is 18 bytes");
static_assert(offsetof(EngTgaHeader, width) == 12 && offsetof(EngTgaHeader, bits_per_pixel) == 16,
              "TGA header field offsets");

class EngTga {
public:
    // Pixel words are alpha << 24 | red << 16 | green << 8 | blue; rows are in the reverse of file order.
    EngUInt32* m_data;
    EngInt32 m_width;
    EngInt32 m_height;
    EngInt32 m_bpp;
    EngInt32 m_size;

    EngTga();
    EngTga(int width, int height, int bpp);
    EngTga(int width, int height, int bpp, float r, float g, float b, float a);
    explicit EngTga(const char* path);
    ~EngTga();
    EngTga(const EngTga&) = delete;
    EngTga& operator=(const EngTga&) = delete;

    // Releases the pixels only: the sizes keep their values.
    void Destroy();

    char CreateWithColour(int width, int height, int bpp, float r, float g, float b, float a);
    char Create(int width, int height, int bpp);
    char CreateFromOtherTga(EngTga* other, char create);
    char CreateFromTwiceSizeData(EngTga* other, char create);
    char CreateFromTexture(EngTexture* texture);
    char CreateFromTextureData(int width, int height, int bpp, unsigned char* data);

    char LoadFromFile(const char* path, char create);
    char SaveToFile(const char* path);
    char SaveToFileFromTexture(const char* path, EngTexture* texture);
    char GetSizeFromFile(const char* path, int* width, int* height, int* bpp);

    char FillFromData(int src_image_width, int src_image_height, int src_bpp, int sx, int sy, int sw, int sh,
                      unsigned char* src, int dx, int dy, int dw, int dh, char flip_h, char flip_v,
                      EngTgaAlphaType type, char alpha_only, float level, char inverted_level);
    char FillFromOtherTga(int sx, int sy, int sw, int sh, EngTga* other, int dx, int dy, int dw, int dh, char flip_h,
                          char flip_v, EngTgaAlphaType type, char alpha_only, float level, char inverted_level);
    char FillFromJpeg(int sx, int sy, int sw, int sh, const char* path, int dx, int dy, int dw, int dh, char flip_h,
                      char flip_v, EngTgaAlphaType type, char alpha_only, float level, char inverted_level);
    char FillFromTexture(int sx, int sy, int sw, int sh, EngTexture* texture, int dx, int dy, int dw, int dh,
                         char flip_h, char flip_v, EngTgaAlphaType type, float level);
    char FillFromTextureData(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, char flip_h,
                             char flip_v, EngTgaAlphaType type, float level, int tex_width, int tex_height,
                             int tex_bpp, unsigned char* texels);
    char FillFromTexture_GL(int sx, int sy, int sw, int sh, EngTexture* texture, int dx, int dy, int dw, int dh,
                            char flip_h, char flip_v, EngTgaAlphaType type, float level);
    char FillFromTextureData_GL(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, char flip_h,
                                char flip_v, EngTgaAlphaType type, float level, int tex_width, int tex_height,
                                int tex_bpp, unsigned char* texels);

    char FillTexture(EngTexture* texture);
    char FillTexture_GL(EngTexture* texture);
    char UpdateTexCharBufferFromGlTexture_GL(EngTexture* texture, unsigned char* buffer, EngUInt32 length);

    char SetDataPartColour(int x, int y, int w, int h, float r, float g, float b, float a);
    char SetDataEntryToColour(int x, int y, float r, float g, float b);
    void SetDataEntryToColourNoChecks(int x, int y, float r, float g, float b);
    void InvertAlpha();
    void InvertAlphaWithFade(float level);
    void FadeAlpha(float level);
    char CopyAlphaFromOtherTga(EngTga* other);

private:
    char DoSaveToFile(const char* path, EngTexture* texture);
    // The texture's pixels as words in a new block for saving; logs why when it cannot.
    char TexturePixelsForSave(const char* path, EngTexture* texture, EngUInt32** out, int* width, int* height);
    char HasPixels() const;
};

// Packs float colour components (0..1, truncated to bytes) into a pixel word.
EngUInt32 EngTgaPackColour(float r, float g, float b, float a);
// Pixel words as the red, green, blue and alpha bytes a texture takes.
void EngTgaWordsToRgba(const EngUInt32* words, size_t count, unsigned char* rgba);
