// AccountPhoto.cpp: a picture file decoded, halved to at most 256 pixels a side and encoded as PNG for the player's
// photo.
#include "AccountPhoto.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngImageDecode.h"
#include "EngMemory.h"
#include "EngMiscPaths.h"
#include "EngTexture.h"
#include "EngTextureUtils.h"

namespace {

const unsigned kMaxPhotoSide = 256;

// A grey picture as RGB, each grey in the three channels; the grey pixels are freed.
unsigned char* GreyToRgb(unsigned char* grey, int width, int height) {
    const size_t count = (size_t)width * (size_t)height;
    unsigned char* rgb = (unsigned char*)EngMalloc(count * 3, "Account", 0);
    if (rgb) {
        for (size_t i = 0; i < count; i++) {
            rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = grey[i];
        }
    }
    EngFree(grey, 0, nullptr);
    return rgb;
}

}  // namespace

void* Account_GetPngDataFromPhoto(const char* picture_file, EngUInt32* out_size) {
    if (!picture_file || !picture_file[0] || !out_size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return nullptr;
    }
    *out_size = 0;
    const char* dot = strrchr(picture_file, '.');
    if (!dot || dot == picture_file || !dot[1]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No extension in file.");
        return nullptr;
    }
    // JPEG and BMP pictures have no alpha: they become RGB, every other kind keeps its alpha.
    const EngTextureFileExt kind = EngTexture_GetFileExt(picture_file, ENG_TEXTURE_FILE_EXT_UNKNOWN);
    int channels = (kind == ENG_TEXTURE_FILE_EXT_JPG || kind == ENG_TEXTURE_FILE_EXT_BMP) ? 3 : 4;
    // Decoded as a texture is, with the file's own colours: no premultiplied alpha, a JPEG's fourth channel opaque.
    // A JPEG is read with its own channel count (the texture loader turns no grey JPEG into colour) and a grey one
    // widened here.
    const char is_jpeg = kind == ENG_TEXTURE_FILE_EXT_JPG;
    EngImageDecoded decoded;
    if (!EngImageDecodeFile(picture_file, is_jpeg ? 0 : channels, 0, 9, &decoded)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load <%s> (%s)", picture_file, decoded.reason);
        return nullptr;
    }
    // A CMYK JPEG decodes to four channels, every pixel opaque: coded as RGBA, as every four-channel picture is.
    if (is_jpeg && decoded.channels == 4) {
        channels = 4;
    }
    if (decoded.channels == 1 && channels == 3) {
        decoded.pixels = GreyToRgb(decoded.pixels, decoded.width, decoded.height);
        decoded.channels = 3;
        if (!decoded.pixels) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return nullptr;
        }
    }
    if (decoded.channels != channels) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load <%s> (%d channels)", picture_file, decoded.channels);
        EngFree(decoded.pixels, 0, nullptr);
        return nullptr;
    }
    EngTextureReduceTextureDataSizeParms parms = {decoded.width, decoded.height, decoded.pixels};
    const char reduced = channels == 4 ? EngTexture_ReduceTextureDataSizeIfNeeded(&parms, kMaxPhotoSide)
                                       : EngTexture_Reduce24BitTextureDataSizeIfNeeded(&parms, kMaxPhotoSide);
    if (!reduced) {
        EngFree(parms.data, 0, nullptr);
        return nullptr;
    }
    unsigned char* png = nullptr;
    size_t png_size = 0;
    const unsigned error =
        channels == 4
            ? lodepng_encode32(&png, &png_size, (const unsigned char*)parms.data, (unsigned)parms.width,
                               (unsigned)parms.height)
            : lodepng_encode24(&png, &png_size, (const unsigned char*)parms.data, (unsigned)parms.width,
                               (unsigned)parms.height);
    EngFree(parms.data, 0, nullptr);
    if (error || !png || png_size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "error %u: %s", error, lodepng_error_text(error));
        free(png);
        return nullptr;
    }
    // Handed out in the engine's allocation, so the caller frees it as every other block.
    void* data = EngMalloc(png_size, "Account", 0);
    if (data) {
        memcpy(data, png, png_size);
        *out_size = (EngUInt32)png_size;
    }
    free(png);
    return data;
}
