// Battery.cpp: the battery indicator's details from the system and its drawing from the pieces of its texture.
#include "Battery.h"

#include <cstring>

#include "EngBattery.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngMemory.h"
#include "EngTexture.h"

BatteryDetails battery_details;
BatteryRenderSettings battery_render_settings = {true, 220, 210, 200, 60, 1, 1, 1, 1};
char battery_tex_filename[BATTERY_FILENAME_SIZE];

namespace {

// Made on first use: a texture object built during static start-up would not see the device type yet.
EngTexture& BatteryTexture() {
    static EngTexture texture;
    return texture;
}

// The charge as a percentage of the full charge, rounded and kept to 0..100; -1 without a full charge.
char BatteryGetDetails_LINUX(BatteryDetails* details) {
    memset(details, 0, sizeof(*details));
    EngBatteryState state;
    if (!EngBatteryGetState(&state)) {
        details->percentage = 100;
        return 0;
    }
    details->found = true;
    details->charging = state.charging != 0;
    details->on_battery = state.on_battery != 0;
    details->max_capacity = state.max_capacity < 0 ? 0 : state.max_capacity;
    details->current_capacity = state.current_capacity < 0 ? 0 : state.current_capacity;
    if (details->max_capacity == 0) {
        details->percentage = -1;
    } else {
        int p = EngMathRoundDouble(details->current_capacity * 100.0 / details->max_capacity);
        details->percentage = p < 0 ? 0 : p > 100 ? 100 : p;
    }
    return 1;
}

// One piece of the texture, (u left, v top, u right, v bottom), drawn at a rectangle unless it has no size.
void DrawPiece(EngTexture& t, float x, float y, float w, float h, float l, float top, float r, float bottom) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const BatteryRenderSettings& s = battery_render_settings;
    t.PositionRatioed(x, y, w, h);
    t.DrawPartWithColour(l, top, r, bottom, s.red, s.green, s.blue, s.alpha);
}

}  // namespace

char BatteryUpdateDetails(char) {
    return BatteryGetDetails_LINUX(&battery_details);
}

char BatterySetTextureFilename(const char* file) {
    if (!file || !file[0]) {
        return 0;
    }
    if (strlen(file) >= BATTERY_FILENAME_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename too long");
        return 0;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File <%s> does not exist", file);
        return 0;
    }
    EngSafeStrcpy(battery_tex_filename, file, sizeof(battery_tex_filename));
    return 1;
}

char BatteryCreateGraphics() {
    if (!battery_tex_filename[0]) {
        return 0;
    }
    EngTexture& t = BatteryTexture();
    t.Destroy();
    if (!t.LoadFromFileUsingExt(battery_tex_filename, 1, 2, ENG_TEXTURE_FILE_EXT_TGA, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load battery texture");
        return 0;
    }
    return 1;
}

void BatteryDestroyGraphics() {
    BatteryTexture().Destroy();
}

void BatteryRender(char prepare) {
    EngTexture& t = BatteryTexture();
    if (!eng_main_device || t.IsOk() != 1) {
        return;
    }
    char switched = prepare ? eng_main_device->PrepareFor2DIfNeeded(1) : 0;
    eng_main_device->SaveOrRestoreBlendingState(1);
    eng_main_device->EnableBlendingType(0);

    const BatteryRenderSettings& s = battery_render_settings;
    float level = battery_details.percentage * 0.01f;
    if (s.horizontal) {
        float tip = s.width * 0.075f, body = s.width - tip;
        float empty = body * (1.0f - level), filled = body * level;
        DrawPiece(t, s.x + s.width - tip, s.y, tip, s.height, 0.46f, 0.51f, 0.5f, 0.74f);
        // With hardly any charge the empty part shows the body's left edge too.
        DrawPiece(t, s.x + s.width - tip - empty, s.y, empty, s.height, filled <= 1 ? 0.244f : 0.278f, 0.51f, 0.46f,
                  0.74f);
        DrawPiece(t, s.x, s.y, filled, s.height, 0.0f, 0.51f, 0.25f, 0.74f);
    } else {
        float tip = s.height * 0.1f, body = s.height - tip;
        float empty = body * (1.0f - level), filled = body * level;
        DrawPiece(t, s.x, s.y, s.width, tip, 0.005f, 0.0f, 0.245f, 0.04f);
        DrawPiece(t, s.x, s.y + tip, s.width, empty, 0.005f, 0.04f, 0.245f, filled <= 1 ? 0.244f : 0.2f);
        DrawPiece(t, s.x, s.y + tip + empty, s.width, filled, 0.005f, 0.31f, 0.245f, 0.5f);
    }

    eng_main_device->SaveOrRestoreBlendingState(0);
    if (switched) {
        eng_main_device->RestoreAfter2D();
    }
}
