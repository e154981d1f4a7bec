// EngResModes_LINUX.cpp: the main display's modes from SDL, normalised to the depths and rates the settings store.
#include <SDL.h>

#include "EngDebug.h"
#include "EngResModes.h"
#include "EngWindow.h"

namespace {

void FromSdl(const SDL_DisplayMode& in, _EngResRawMode* out) {
    out->width = in.w;
    out->height = in.h;
    out->bits_per_pixel = (int)SDL_BITSPERPIXEL(in.format);
    out->refresh_rate = (float)in.refresh_rate;
    EngResModesNormaliseRawMode_LINUX(out);
}

}  // namespace

// SDL reports the usual 8-bit-per-channel modes as 24 bits and an unknown rate as 0; the stored display
// settings speak of 32 bits and 60 Hz.
void EngResModesNormaliseRawMode_LINUX(_EngResRawMode* mode) {
    if (!mode) return;
    if (mode->bits_per_pixel == 24) mode->bits_per_pixel = 32;
    if (mode->refresh_rate <= 0.0f) mode->refresh_rate = 60.0f;
}

int EngResModesGetDisplayModes_LINUX(_EngResRawMode* raw, int max) {
    if (!EngWindowVideoReady_LINUX()) return -1;
    int n = SDL_GetNumDisplayModes(0);
    if (n < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "SDL_GetNumDisplayModes failed: %s", SDL_GetError());
        return -1;
    }
    for (int i = 0; i < n && i < max; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            raw[i].width = raw[i].height = raw[i].bits_per_pixel = 0;
            raw[i].refresh_rate = 0.0f;
            continue;
        }
        FromSdl(mode, &raw[i]);
    }
    return n;
}

char EngResModesGetCurrentDisplayMode_LINUX(_EngResRawMode* out) {
    if (!out || !EngWindowVideoReady_LINUX()) return 0;
    SDL_DisplayMode mode;
    // The desktop's own mode, even while the program holds the display in another full-screen mode.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    FromSdl(mode, out);
    return 1;
}

char EngResModesGetBestDisplayMode_LINUX(int width, int height, int bits_per_pixel, int refresh_rate,
                                         _EngResRawMode* best) {
    if (!best || !EngWindowVideoReady_LINUX()) return 0;
    SDL_DisplayMode want;
    SDL_zero(want);
    want.w = width;
    want.h = height;
    want.refresh_rate = refresh_rate;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return 0;
    FromSdl(closest, best);
    (void)bits_per_pixel;
    return 1;
}
