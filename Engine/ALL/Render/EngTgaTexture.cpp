// EngTgaTexture.cpp: moving pixels between an in-memory image and a texture.
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngTexture.h"
#include "EngTextureGL.h"
#include "EngTga.h"

namespace {

// The texture's pixels read back when they are 4 bytes each, else null with the reason logged.
unsigned char* ReadBackRgba(const char* signature, EngTextureGL* gl) {
    // On success the buffer stays with gl, and the caller must release it with
    // FreeAllocatedTextureImageData(). On null there is nothing left to release.
    unsigned char* texels = gl->AllocAndGetTextureImageData();
    if (!texels) {
        return nullptr;
    }
    // The channel count is tested once the buffer exists, so this path releases it itself. Three
    // channels would be logged as 24 bpp.
    if (gl->GetNumChannels() != 4) {
        DebugErrorAlt(signature, "Unsupported bpp: %d", gl->GetNumChannels() * 8);
        gl->FreeAllocatedTextureImageData();
        return nullptr;
    }
    return texels;
}

// The GL side of a texture that is ok and not empty, else null with the reason logged. A texture that is ok
// always has its GL side.
EngTextureGL* UsableGL(const char* signature, EngTexture* texture) {
    // The texture is dereferenced at once, so it must not be null; both callers test that first.
    if (!texture->IsOk() || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
        DebugErrorAlt(signature, "Invalid texure");
        return nullptr;
    }
    return texture->GetGL();
}

}  // namespace

char EngTga::CreateFromTexture(EngTexture* texture) {
    if (!texture || !texture->IsOk()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture not ok");
        return 0;
    }
    if (!CreateWithColour(texture->GetWidth(), texture->GetHeight(), 32, -1, -1, -1, -1)) {
        return 0;
    }
    // The -1 sizes are resolved in FillFromTexture_GL: the source becomes the whole texture and
    // the destination the whole image. A 0 from here comes after the image has already been
    // created.
    return FillFromTexture(0, 0, -1, -1, texture, 0, 0, -1, -1, 0, 0, 2, 1.0f);
}

char EngTga::CreateFromTextureData(int width, int height, int bpp, unsigned char* data) {
    // The bpp argument describes only the caller's data; the image is created with 32 whatever is
    // passed.
    if (!CreateWithColour(width, height, 32, -1, -1, -1, -1)) {
        return 0;
    }
    return FillFromTextureData(0, 0, width, height, 0, 0, width, height, 0, 0, 2, 1.0f, width, height, bpp, data);
}

char EngTga::FillFromTexture(int sx, int sy, int sw, int sh, EngTexture* texture, int dx, int dy, int dw, int dh,
                             char flip_h, char flip_v, EngTgaAlphaType type, float level) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) {
        return 0;
    }
    return FillFromTexture_GL(sx, sy, sw, sh, texture, dx, dy, dw, dh, flip_h, flip_v, type, level);
}

char EngTga::FillFromTexture_GL(int sx, int sy, int sw, int sh, EngTexture* texture, int dx, int dy, int dw, int dh,
                                char flip_h, char flip_v, EngTgaAlphaType type, float level) {
    if (!texture || !texture->IsOk()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid texture");
        return 0;
    }
    EngTextureGL* gl = texture->GetGL();
    // Only -1 stands for the full source size, while any negative destination size stands for the
    // full image: -5 as sw is passed on unchanged, but -5 as dw becomes m_width.
    if (sw == -1) {
        sw = texture->GetWidth();
    }
    if (sh == -1) {
        sh = texture->GetHeight();
    }
    if (dw < 0) {
        dw = m_width;
    }
    if (dh < 0) {
        dh = m_height;
    }
    unsigned char* texels = gl->AllocAndGetTextureImageData();
    if (!texels) {
        return 0;
    }
    // The buffer is described by the GL side's own size and channel count, so three channels go on
    // as 24 bpp. The result is kept in a variable so that the buffer can be released before
    // returning.
    char ok = FillFromTextureData_GL(sx, sy, sw, sh, dx, dy, dw, dh, flip_h, flip_v, type, level, gl->GetWidth(),
                                     gl->GetHeight(), gl->GetNumChannels() * 8, texels);
    gl->FreeAllocatedTextureImageData();
    return ok;
}

char EngTga::FillTexture(EngTexture* texture) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) {
        return 0;
    }
    return FillTexture_GL(texture);
}

char EngTga::FillTexture_GL(EngTexture* texture) {
    if (!texture || !texture->IsOk() || !m_data || m_size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    EngTextureGL* gl = UsableGL(__PRETTY_FUNCTION__, texture);
    if (!gl) {
        return 0;
    }
    int tw = gl->GetWidth(), th = gl->GetHeight(), tb = gl->GetNumChannels() * 8;
    // Size and depth must match exactly, as nothing is scaled or converted here. ReadBackRgba then
    // accepts only 4 channels, so in effect m_bpp has to be 32.
    if (tw != m_width || th != m_height || tb != m_bpp) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Incompatible texure and data [%dx%dx%d != %dx%dx%d]", tw, th, tb, m_width,
                      m_height, m_bpp);
        return 0;
    }
    // The read-back serves to obtain gl's own buffer. The image is written over it, and the update
    // call, which takes no pointer, works from that buffer, so it must be released only
    // afterwards.
    unsigned char* texels = ReadBackRgba(__PRETTY_FUNCTION__, gl);
    if (!texels) {
        return 0;
    }
    EngTgaWordsToRgba(m_data, (size_t)tw * (size_t)th, texels);
    char ok = gl->UpdateTextureFromAllocatedImageData();
    gl->FreeAllocatedTextureImageData();
    return ok;
}

char EngTga::UpdateTexCharBufferFromGlTexture_GL(EngTexture* texture, unsigned char* buffer, EngUInt32 length) {
    if (!texture || !buffer || length == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    EngTextureGL* gl = UsableGL(__PRETTY_FUNCTION__, texture);
    if (!gl) {
        return 0;
    }
    size_t count = (size_t)gl->GetWidth() * (size_t)gl->GetHeight();
    // The length is in bytes, four to a pixel: a 64x32 texture needs at least 8192.
    if ((size_t)length < count * 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    unsigned char* texels = ReadBackRgba(__PRETTY_FUNCTION__, gl);
    if (!texels) {
        return 0;
    }
    // Whole 32-bit words are stored, so the buffer must be aligned for EngUInt32.
    EngUInt32* words = (EngUInt32*)buffer;
    for (size_t i = 0; i < count; i++) {
        const unsigned char* t = texels + i * 4;
        // R, G, B, A bytes become one word with alpha on top: 11 22 33 FF (hex) gives 0xFF112233.
        // The casts come before the shifts so that an alpha of 128 or more is not shifted into the
        // sign bit of an int.
        words[i] = ((EngUInt32)t[3] << 24) | ((EngUInt32)t[0] << 16) | ((EngUInt32)t[1] << 8) | (EngUInt32)t[2];
    }
    gl->FreeAllocatedTextureImageData();
    return 1;
}

// On 1 the caller owns *out and must release it with EngFree; on 0 *out is null, though width and
// height may already be written. The texture itself must not be null.
char EngTga::TexturePixelsForSave(const char* path, EngTexture* texture, EngUInt32** out, int* width, int* height) {
    *out = nullptr;
    if (!texture->IsOk() || texture->GetWidth() < 1 || texture->GetHeight() < 1) {
        DebugErrorAlt("EngTga::DoSaveToFile", "Invalid texture passed in (filename=%s)", path);
        return 0;
    }
    *width = texture->GetWidth();
    *height = texture->GetHeight();
    size_t bytes = (size_t)*width * (size_t)*height * 4;
    EngUInt32* temp = (EngUInt32*)EngMalloc(bytes, __PRETTY_FUNCTION__, 0);
    if (!temp) {
        DebugErrorAlt("EngTga::DoSaveToFile", "No memory creating file <%s>", path);
        return 0;
    }
    // The buffer was sized from the texture's dimensions, while this call measures its need from
    // the GL side. If the GL side is larger, the length test there refuses it and the buffer is
    // freed here.
    if (!UpdateTexCharBufferFromGlTexture_GL(texture, (unsigned char*)temp, (EngUInt32)bytes)) {
        EngFree(temp, 0, __PRETTY_FUNCTION__);
        return 0;
    }
    *out = temp;
    return 1;
}
