// CountryFlags.cpp: the flag atlas texture, the cell of each country and drawing a flag into an area or beside a
// button.
#include <cstring>

#include "Countries.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"

namespace {

const float kCell = 1.0f / COUNTRY_FLAG_GRID;
// Flags beside a button: W = 25 x the wide-screen ratio wide, 4 less than the button high, 5 in from its edge.
const float kButtonFlagWidth = 25.0f;
const float kButtonHeightChange = -4.0f;
const float kButtonInset = 5.0f;

// Exists for the whole run; holds an image only between CountryCreateGraphics and CountryDestroyGraphics.
EngTexture& FlagsTexture() {
    static EngTexture* texture = new EngTexture();
    return *texture;
}

int FlagCell(int num) {
    if (num >= 0 && num < COUNTRY_NUM_COUNTRIES) return country_infos[num].flag_cell;
    if (num == COUNTRY_SPECIAL_FLAG) return COUNTRY_SPECIAL_FLAG;
    return -1;
}

float ButtonFlagWidth() {
    return kButtonFlagWidth * eng_main_window_x_widescreen_ratio;
}

// The flag's area beside a button: flag x given, as high as the button allows; on a button higher than the flag's
// shape needs, the flag keeps its shape, centred on the button.
void DrawBesideButton(int num, const Dimension* button, float flag_x, float flag_width) {
    if (!button || num < 0) return;
    const float room = button->height + kButtonHeightChange, shape = CountryFlagHeightForWidth(flag_width);
    if (room <= shape) {
        CountryDrawFlag(num, flag_x, button->y + 2.5f, flag_width, room);
        return;
    }
    CountryDrawFlag(num, flag_x, button->y + button->height / 2 - shape / 2, flag_width, shape);
}

}  // namespace

char CountryCreateGraphics() {
    EngTexture& texture = FlagsTexture();
    if (texture.IsOk()) return 1;
    const char* file = CountryGetFlagsTextureFilename();
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Flags texture filename not specified");
        return 0;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Flags texture file does not exist <%s>", file);
        return 0;
    }
    return texture.LoadFromFile(file, 1, 2, 0);
}

void CountryDestroyGraphics() {
    FlagsTexture().Destroy();
}

EngTexture* CountryGetFlagsTexture() {
    return &FlagsTexture();
}

char CountryGetFlagTextureCoordinates(int num, TexCoords* out) {
    const int cell = FlagCell(num);
    if (!out || cell < 0 || cell >= COUNTRY_FLAG_GRID * COUNTRY_FLAG_GRID) return 0;
    out->left_u = (float)(cell % COUNTRY_FLAG_GRID) * kCell;
    out->top_v = (float)(cell / COUNTRY_FLAG_GRID) * kCell;
    out->right_u = out->left_u + kCell;
    out->bottom_v = out->top_v + kCell;
    return 1;
}

void CountryDrawFlag(int num, const Dimension* area) {
    EngTexture& texture = FlagsTexture();
    TexCoords cell;
    if (!texture.IsOk() || !area || !CountryGetFlagTextureCoordinates(num, &cell)) return;
    texture.PositionRatioed(area->x, area->y, area->width, area->height);
    texture.DrawPart(&cell);
}

void CountryDrawFlag(int num, float x, float y, float width, float height) {
    const Dimension area = {x, y, width, height};
    CountryDrawFlag(num, &area);
}

void CountryDrawFlagWithTransparency(int num, const Dimension* area, float alpha) {
    // The colour stays on the shared atlas until CountryRestoreFlagTexTransparency.
    FlagsTexture().SetColour(1.0f, 1.0f, 1.0f, alpha);
    CountryDrawFlag(num, area);
}

void CountryRestoreFlagTexTransparency() {
    FlagsTexture().SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

float CountryFlagHeightForWidth(float width) {
    if (eng_main_window_width <= 0 || eng_main_window_height <= 0) return width / COUNTRY_FLAG_ASPECT;
    // A unit across is window width / 640 pixels, a unit down window height / 480.
    return width * ((float)eng_main_window_width / 640) / COUNTRY_FLAG_ASPECT / ((float)eng_main_window_height / 480);
}

void CountryGetFlagSizesForDrawingOnButtons(float* width, float* height_change, float* inset) {
    if (!width || !height_change || !inset) return;
    *width = ButtonFlagWidth();
    *height_change = kButtonHeightChange;
    *inset = kButtonInset;
}

void CountryDrawFlagInTheCenterOfButton(int num, const Dimension* button) {
    if (!button || num < 0) return;
    const float h = button->height + kButtonHeightChange;
    CountryDrawFlag(num, button->x + button->width / 2 - 0.4f * h, button->y + 2.5f, 0.8f * h, h);
}

void CountryDrawFlagOnLeftSideOfButton(int num, const Dimension* button) {
    if (!button) return;
    DrawBesideButton(num, button, button->x + kButtonInset, ButtonFlagWidth());
}

void CountryDrawFlagOnOutsideLeftOfButton(int num, const Dimension* button) {
    if (!button) return;
    DrawBesideButton(num, button, button->x - kButtonInset - ButtonFlagWidth(), ButtonFlagWidth());
}

void CountryDrawFlagOnRightSideOfButton(int num, const Dimension* button) {
    // The one placement that reports its bad arguments; the number at most once every 2 seconds.
    static double next_report = 0;
    if (!button) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No dimension.");
        return;
    }
    if (num < 0) {
        DebugInfoPeriodically(&next_report, 2.0, "ERROR: CountryDrawFlagOnRightSideOfButton: Invalid cnum %d.", num);
        return;
    }
    DrawBesideButton(num, button, button->x + button->width - ButtonFlagWidth() - kButtonInset, ButtonFlagWidth());
}

void CountryDrawFlagOnOutsideRightOfButton(int num, const Dimension* button) {
    if (!button) return;
    DrawBesideButton(num, button, button->x + button->width + kButtonInset, ButtonFlagWidth());
}
