// EngTextureUtils.h: texture records and the device-free image helpers (alpha from brightness, file kinds, pixel averaging and reduction).
#pragma once

#include "EngTypes.h"

// The kind of an image file by its name.
typedef enum _EngTextureFileExt {
    ENG_TEXTURE_FILE_EXT_UNKNOWN = 0,
    ENG_TEXTURE_FILE_EXT_BMP = 1,
    ENG_TEXTURE_FILE_EXT_TGA = 2,
    ENG_TEXTURE_FILE_EXT_JPG = 3,
    ENG_TEXTURE_FILE_EXT_PNG = 4,
    ENG_TEXTURE_FILE_EXT_GIF = 5
} EngTextureFileExt;

// The plane of a 3D quad; only the first is drawn.
typedef enum _EngTextureAxisType {
    ENG_TEXTURE_AXIS_0 = 0,
    ENG_TEXTURE_AXIS_1 = 1,
    ENG_TEXTURE_AXIS_2 = 2
} EngTextureAxisType;

// A caller-built quad: four vertices in triangle-strip order.
typedef struct _EngTextureCornersInfo {
    float pos[12];
    float tex[8];
    float col[16];
} EngTextureCornersInfo;

typedef struct _EngTextureGetPixelDataInfo {
    EngUInt32 reserved;
    int pitch;
    unsigned char* data;
} EngTextureGetPixelDataInfo;

typedef struct _EngTextureCopyPartSettings {
    int blend_type;
} EngTextureCopyPartSettings;

typedef struct _EngTextureRGBPixel {
    unsigned char r, g, b;
} EngTextureRGBPixel;

typedef struct _EngTextureRGBAPixel {
    unsigned char r, g, b, a;
} EngTextureRGBAPixel;

static_assert(sizeof(EngTextureRGBPixel) == 3, "3-byte pixel");
static_assert(sizeof(EngTextureRGBAPixel) == 4, "4-byte pixel");

typedef struct _EngTextureReduceTextureDataSizeParms {
    int width;
    int height;
    void* data;
} EngTextureReduceTextureDataSizeParms;

// Alpha of one pixel for an alpha type (0..9) from its brightness. The kinds let pictures without an alpha channel
// be cut out by their colour: 0 opaque, 1 clear, 2 and 9 the file's own alpha (2 is never derived, so asking for it
// here is logged), 3 the brightest channel (light shapes on black), 4 black keyed out (up to 31) with a soft
// edge up to 63, 5 the darkest 32 levels faded, 6 the inverse of the darkest channel (dark shapes on white), 7
// white keyed out (from 224) with a soft edge from 192, 8 the lightest 32 levels faded.
unsigned char EngTexture_GetPixelAlphaFromBrightness(char alpha_type, unsigned char r, unsigned char g, unsigned char b);
// ext_for_dat is the kind answered for names ending in "dat".
EngTextureFileExt EngTexture_GetFileExt(const char* name, EngTextureFileExt ext_for_dat);

unsigned int EngTexture_AverageTwoPixels(const unsigned int* a, const unsigned int* b);
void EngTexture_AverageTwoRGBPixels(const EngTextureRGBPixel* a, const EngTextureRGBPixel* b, EngTextureRGBPixel* out);
void EngTexture_AverageTwoRGBAPixels(const EngTextureRGBAPixel* a, const EngTextureRGBAPixel* b,
                                     EngTextureRGBAPixel* out);

char EngTextureReducePixelsDataSize(int src_width, int src_height, unsigned int* src, int width, int height,
                                    unsigned int* dst);
char EngTextureReduceRGBPixelsDataSize(int src_width, int src_height, EngTextureRGBPixel* src, int width, int height,
                                       EngTextureRGBPixel* dst);
char EngTexture_ReduceTextureDataSizeIfNeeded(EngTextureReduceTextureDataSizeParms* parms, unsigned int maximum);
char EngTexture_Reduce24BitTextureDataSizeIfNeeded(EngTextureReduceTextureDataSizeParms* parms, unsigned int maximum);
