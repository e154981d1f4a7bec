// DesktopCommon.cpp: the window-corner mark, drawn so that it only lightens the frame, and the log's display line.
#include "DesktopCommon.h"

#include <cstdio>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"

namespace {

const float kCornerPixels = 14.0f;
// Source plus what lies under it, dimmed by the source's colour: black in the picture leaves the frame alone.
const int kCornerBlending = 17;

EngTexture* g_mac_win_corner_tex = nullptr;

// The bottom-right 14 x 14 window pixels in the 640 x 480 virtual screen, for the window's size now.
void PlaceCorner() {
    const float w = kCornerPixels / eng_main_window_x_ratio, h = kCornerPixels / eng_main_window_y_ratio;
    g_mac_win_corner_tex->PositionRatioed(640.0f - w, 480.0f - h, w, h);
}

}  // namespace

char CommonCreateMacWindowCornerTex() {
    if (!eng_main_window_windowed) return 1;
    if (!g_mac_win_corner_tex) g_mac_win_corner_tex = new EngTexture();
    if (!g_mac_win_corner_tex->IsOk() && !g_mac_win_corner_tex->LoadFromFile("WinCorner.tga", 0, 0, 0)) return 0;
    PlaceCorner();
    return 1;
}

void CommonDestroyMacWindowCornerTex() {
    delete g_mac_win_corner_tex;
    g_mac_win_corner_tex = nullptr;
}

void CommonRenderMacWindowCorner() {
    if (!eng_main_window_windowed || !eng_main_device || !g_mac_win_corner_tex || !g_mac_win_corner_tex->IsOk()) {
        return;
    }
    const char prepared = eng_main_device->PrepareFor2DIfNeeded(1);
    eng_main_device->EnableBlendingType(kCornerBlending);
    // The window may have changed size since the mark was placed.
    PlaceCorner();
    g_mac_win_corner_tex->Draw();
    eng_main_device->DisableBlending();
    if (prepared) eng_main_device->RestoreAfter2D();
}

void CommonAddResolutionToLogfile(char number) {
    char part[16] = "";
    if (number >= 0) snprintf(part, sizeof(part), " %d", number + 1);
    DebugPlainText("Res%s: [Win: %d  W:%d  H:%d  B:%d  F:%d  AA:%d]", part, eng_main_window_windowed,
                   eng_main_window_width, eng_main_window_height, eng_main_window_bitdepth, eng_main_window_frequency,
                   eng_main_window_aa);
}
