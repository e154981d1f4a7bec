// DavaveMWinMain.cpp: the game's GUI skin, its GUI font and the GUI metrics.
#include "DavaveMWinMain.h"

#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "MWin.h"
#include "MWinTextures.h"

namespace {

// Gives the GUI its look: an atlas image cut into texture buttons, a font, and sizes for each
// layout. Constant tables carry the numbers, and the functions copy them into the MWin they are
// given. The atlas is registered before its pieces, because the rows of kSkin refer to it by id.
// The popup look in turn names ids that the skin defines. The functions with a result return 0 on
// failure, and the skin pass carries on after one, so a single run can log several faults.
const char kAtlasId[] = "Buttons";
const char kAtlasFile[] = "Buttons.png";

// A rectangle inside the atlas for one button state, in texture coordinates from 0 to 1. When set
// is 0 the state gets no texture of its own, and the coordinates have no picture to select.
struct SkinRect {
    char set;  // 0: the state is unset; 1: its own rectangle
    float l, t, r, b;
};

// A colour multiplier for one state. It allows two states to share a rectangle and still look
// different, as the disabled "Panel" does with its grey of 0.475.
struct SkinColour {
    MWinTextureState state;
    float r, g, b, a;
};

// All that is needed to define one texture button. The id is the key by which the draw style and
// the extras are set after the button has been added, so it must be unique among the rows.
struct SkinRow {
    const char* id;
    int slot;               // the standard slot, or -1 for a named texture button
    // May be null only in a row without colours, since it is printed when setting a colour on a
    // standard slot fails.
    const char* slot_name;  // the slot's constant, for the colour message
    // In the order normal, highlighted, pressed, disabled; the setup loop reads them by index.
    SkinRect states[MWIN_NUM_TEXTURE_STATES];
    int mode_x;
    float fraction_x, size_x;
    int mode_y;
    float fraction_y, size_y;
    float extra_x, extra_top, extra_bottom;
    // The number of entries used in colours, at most three. It must be kept in step with the list,
    // because unused entries are zero and would be applied as a multiplier of 0 if counted.
    int num_colours;
    SkinColour colours[3];
};

// The unset state: no texture, with the full 0 to 1 range as its rectangle.
const SkinRect U = {0, 0, 0, 1, 1};
// Short names that keep the colour lists of the table readable.
const MWinTextureState N = MWIN_TS_NORMAL, H = MWIN_TS_HIGHLIGHTED,
                       P = MWIN_TS_PRESSED, D = MWIN_TS_DISABLED;

// Every piece of the atlas in texture coordinates; a state marked "same" repeats the normal rectangle.
#define R(l, t, r, b) {1, l, t, r, b}
// Scales red, green and blue alike and leaves alpha at 1, so the piece gets darker without
// becoming transparent.
#define GREY(s, v) {s, v, v, v, 1}
// Edges may be given in reverse to flip a picture. "ArrowR" runs from 0.124 to 0.002 and so shows
// the left arrow's area mirrored, and "TitleInv" runs from 0.311 up to 0.251 and stands on its
// head. Sorting such a pair into ascending order would undo the flip.
const SkinRow kSkin[] = {
    {"ArrowL", -1, nullptr, {R(0.007f, 0.635f, 0.124f, 0.875f), R(0.127f, 0.627f, 0.249f, 0.874f),
     R(0.251f, 0.628f, 0.374f, 0.875f), R(0.376f, 0.627f, 0.498f, 0.874f)}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"ArrowR", -1, nullptr, {R(0.124f, 0.629f, 0.002f, 0.875f), R(0.25f, 0.628f, 0.127f, 0.874f),
     R(0.374f, 0.628f, 0.251f, 0.876f), R(0.499f, 0.627f, 0.377f, 0.873f)}, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"Back1", -1, nullptr, {R(0.003f, 0.003f, 0.247f, 0.247f), U, U, U}, 2, 0.09f, 7, 2, 0.09f, 7, 8, 4, 4, 0, {}},
    {"Back1NoHead", -1, nullptr, {R(0.001f, 0.057f, 0.249f, 0.247f), U, U, U}, 2, 0.04f, 3, 2, 0.09f, 5, 0, 0, 0, 0,
     {}},
    {"Back2", -1, nullptr, {R(0.256f, 0.001f, 0.495f, 0.249f), U, U, U}, 2, 0.18f, 12, 2, 0.18f, 12, 4, 2, 2, 0, {}},
    {"Back3", -1, nullptr, {R(0.002f, 0.002f, 0.248f, 0.248f), U, U, U}, 2, 0.09f, 5, 2, 0.09f, 5, 4, 2, 2, 1,
     {GREY(N, 0.597f)}},
    {"Back4", -1, nullptr, {R(0.649f, 0.774f, 0.726f, 0.851f), U, U, U}, 2, 0.4f, 14, 2, 0.3f, 12, 0, 0, 0, 0, {}},
    {"Black", -1, nullptr, {R(0.649f, 0.774f, 0.726f, 0.851f), U, U, U}, 2, 0.08f, 3, 2, 0.09f, 3, 0, 0, 0, 0, {}},
    {"Box", -1, nullptr, {R(0, 0, 0.505f, 0.502f), U, U, U}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"Heading", -1, nullptr, {R(0.001f, 0.315f, 0.249f, 0.369f), U, U, U}, 2, 0.04f, 3, 1, 0.18f, 3, 0, 0, 0, 0, {}},
    {"HorzLine", -1, nullptr, {R(0.784f, 0.775f, 0.843f, 0.851f), U, U, U}, 1, 0.43f, 19, 2, 0.03f, 1, 0, 0, 0, 1,
     {{N, 1, 1, 1, 0.303f}}},
    {"Main", -1, nullptr, {R(0.503f, 0.002f, 0.746f, 0.06f), R(0.503f, 0.063f, 0.749f, 0.124f),
     R(0.503f, 0.126f, 0.746f, 0.187f), R(0.503f, 0.189f, 0.746f, 0.248f)}, 2, 0.08f, 4, 2, 0.23f, 3, 0, 0, 0, 2,
     {GREY(N, 0.874f), GREY(P, 0.81f)}},
    {"Panel", -1, nullptr, {R(0.501f, 0.375f, 0.749f, 0.436f), R(0.502f, 0.313f, 0.749f, 0.374f),
     R(0.501f, 0.44f, 0.749f, 0.499f), R(0.501f, 0.375f, 0.749f, 0.436f)}, 2, 0.04f, 4, 2, 0.07f, 2, 2, 1.8f, 1.8f,
     1, {GREY(D, 0.475f)}},
    {"Start", -1, nullptr, {R(0.879f, 0.752f, 0.997f, 0.87f), U, U, U}, 2, 0.12f, 3, 0, 0, 0, 0, 0, 0, 0, {}},
    {"Title", -1, nullptr, {R(0.001f, 0.254f, 0.249f, 0.31f), U, U, U}, 2, 0.18f, 12, 2, 0.25f, 5, 4, 2, 2, 0, {}},
    {"TitleBack", -1, nullptr, {R(0.033f, 0.022f, 0.47f, 0.447f), U, U, U}, 2, 0.13f, 7, 2, 0.11f, 4, 0, 0, 0, 0, {}},
    {"TitleInv", -1, nullptr, {R(0.02f, 0.311f, 0.23f, 0.251f), U, U, U}, 0, 0.04f, 3, 0, 0, 0, 0.001f, 0, 0, 0, {}},
    {"StdWinBack", MWIN_STD_WIN_BACK, nullptr, {R(0.001f, 0.001f, 0.249f, 0.249f), U, U, U}, 2, 0.1f, 6, 2, 0.14f, 6,
     4, 2, 2, 0, {}},
    {"StdWinTitle", MWIN_STD_WIN_TITLE, nullptr, {R(0.001f, 0.318f, 0.249f, 0.369f), U, U, U}, 2, 0.04f, 5, 2, 0.1f,
     3, 4, 0, 0, 0, {}},
    {"StdButtonHide", MWIN_STD_BUTTON_HIDE, "MWIN_STD_TEX_BUTTON_HIDE", {R(0.001f, 0.438f, 0.249f, 0.498f),
     R(0.001f, 0.438f, 0.249f, 0.498f), R(0.001f, 0.438f, 0.249f, 0.498f), R(0.001f, 0.438f, 0.249f, 0.498f)}, 2,
     0.09f, 6, 0, 0, 0, 0, 0, 0, 3, {GREY(N, 0.865f), {P, 0.974f, 0.962f, 1, 1}, GREY(D, 0.452f)}},
    {"StdButtonBack", MWIN_STD_BUTTON_BACK, nullptr, {R(0.001f, 0.001f, 0.249f, 0.249f), U, U, U}, 2, 0.09f, 7, 2,
     0.09f, 7, 0, 0, 0, 0, {}},
    {"StdUpArrow", MWIN_STD_UP_ARROW, nullptr, {R(0.751f, 0.876f, 0.874f, 0.999f), U, U, U}, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, {}},
    {"StdDownArrow", MWIN_STD_DOWN_ARROW, nullptr, {R(0.876f, 0.876f, 0.999f, 0.999f), U, U, U}, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, {}},
    {"StdScrollButton", MWIN_STD_SCROLL_BUTTON, "MWIN_STD_TEX_SCROLL_BUTTON", {R(0.506f, 0.504f, 0.619f, 0.563f),
     R(0.506f, 0.504f, 0.619f, 0.563f), R(0.506f, 0.504f, 0.619f, 0.563f), R(0.506f, 0.504f, 0.619f, 0.563f)}, 0, 0,
     0, 0, 0, 0, 0, 0.5f, 0.5f, 3, {GREY(N, 0.933f), GREY(P, 0.907f), GREY(D, 0.716f)}},
    {"StdScrollBack", MWIN_STD_SCROLL_BACK, "MWIN_STD_TEX_SCROLL_BACK", {R(0.501f, 0.126f, 0.749f, 0.187f), U, U,
     R(0.501f, 0.126f, 0.749f, 0.187f)}, 2, 0.08f, 6, 0, 0, 0, 2.5f, 0.75f, 0.75f, 1, {GREY(D, 0.443f)}},
    {"StdVScrollButton", MWIN_STD_VSCROLL_BUTTON, nullptr, {R(0.628f, 0.508f, 0.682f, 0.616f), U, U, U}, 0, 0, 0, 2,
     0.15f, 4, 0, 0, 0, 0, {}},
    {"StdVScrollBack", MWIN_STD_VSCROLL_BACK, nullptr, {R(0.688f, 0.507f, 0.746f, 0.747f), U, U, U}, 0, 0, 0, 2,
     0.14f, 13, 2, 0.65f, 0.65f, 0, {}},
    {"StdListOpenMain", MWIN_STD_LIST_OPEN_MAIN, nullptr, {R(0.001f, 0.025f, 0.249f, 0.226f), U, U, U}, 2, 0.08f, 4,
     0, 0, 0, 4, 0, 0, 0, {}},
    {"StdListOpenTop", MWIN_STD_LIST_OPEN_TOP, nullptr, {R(0.001f, 0.001f, 0.249f, 0.024f), U, U, U}, 2, 0.08f, 4, 0,
     0, 0, 4, 0, 0, 0, {}},
    {"StdListOpenBot", MWIN_STD_LIST_OPEN_BOT, nullptr, {R(0.001f, 0.22f, 0.249f, 0.248f), U, U, U}, 2, 0.08f, 4, 0,
     0, 0, 4, 0, 0, 0, {}},
    {"StdListOpenSel", MWIN_STD_LIST_OPEN_SEL, nullptr, {R(0.501f, 0.445f, 0.749f, 0.494f), U, U, U}, 2, 0.08f, 4, 0,
     0, 0, 0, 0, 0, 0, {}},
    {"StdCheckButton", MWIN_STD_CHECK_BUTTON, nullptr, {R(0.561f, 0.563f, 0.625f, 0.624f), U, U, U}, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, {}},
    {"StdUnCheckButton", MWIN_STD_UNCHECK_BUTTON, nullptr, {R(0.499f, 0.563f, 0.562f, 0.624f), U, U, U}, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, {}},
    {"StdTabPanelHeading", MWIN_STD_TAB_PANEL_HEADING, "MWIN_STD_TEX_TABPANEL_HEADING",
     {R(0.015f, 0.267f, 0.234f, 0.296f), R(0.015f, 0.267f, 0.234f, 0.296f), R(0.015f, 0.267f, 0.234f, 0.296f),
      R(0.015f, 0.267f, 0.234f, 0.296f)}, 2, 0.18f, 12, 0, 0, 0, 4, 0, 0, 1, {GREY(D, 0.69f)}},
    {"StdTabPanelVertDiv", MWIN_STD_TAB_PANEL_VERT_DIV, "MWIN_STD_TEX_TABPANEL_VERT_DIV",
     {R(0.691f, 0.508f, 0.743f, 0.745f), U, U, U}, 0, 0, 0, 1, 0.21f, 4, 0, 0, 0, 1, {{N, 1, 1, 1, 0.339f}}},
    {"StdTabPanelRowBack1", MWIN_STD_TAB_PANEL_ROW_BACK1, "MWIN_STD_TEX_TABPANEL_ROW_BACK_1",
     {R(0.501f, 0.32f, 0.749f, 0.369f), U, U, U}, 2, 0.18f, 12, 0, 0, 0, 4, 0, 0, 1, {GREY(N, 0.545f)}},
    {"StdTabPanelRowBack2", MWIN_STD_TAB_PANEL_ROW_BACK2, "MWIN_STD_TEX_TABPANEL_ROW_BACK_2",
     {R(0.501f, 0.258f, 0.749f, 0.305f), U, U, U}, 2, 0.18f, 12, 0, 0, 0, 4, 0, 0, 1, {GREY(N, 0.727f)}},
    // The chosen row in the gold of a list's chosen item, so that it stands out from the rows around it.
    {"StdTabPanelRowSel", MWIN_STD_TAB_PANEL_ROW_SEL, "MWIN_STD_TEX_TABPANEL_ROW_SEL",
     {R(0.501f, 0.44f, 0.749f, 0.499f), U, U, U}, 2, 0.18f, 12, 0, 0, 0, 4, 0, 0, 1, {GREY(N, 1)}},
    {"StdTabPanelRowEmpty", MWIN_STD_TAB_PANEL_ROW_EMPTY, "MWIN_STD_TEX_TABPANEL_ROW_EMPTY",
     {R(0.02f, 0.027f, 0.212f, 0.089f), U, U, U}, 2, 0.18f, 12, 0, 0, 0, 4, 0, 0, 1, {GREY(N, 0.379f)}},
    {"StdBackHeading", MWIN_STD_BACK_HEADING, nullptr, {R(0.001f, 0.313f, 0.249f, 0.369f), U, U, U}, 2, 0.04f, 3, 2,
     0.18f, 3, 4.025f, 0, 0, 0, {}},
    {"StdBackMain", MWIN_STD_BACK_MAIN, nullptr, {R(0, 0.057f, 0.249f, 0.246f), U, U, U}, 2, 0.18f, 12, 2, 0.24f, 11,
     4.011f, 0, 0, 0, {}},
    {"StdPushButton", MWIN_STD_PUSH_BUTTON, "MWIN_STD_TEX_PUSH_BUTTON", {R(0.752f, 0.005f, 0.998f, 0.058f),
     R(0.752f, 0.068f, 0.998f, 0.12f), R(0.752f, 0.13f, 0.998f, 0.183f), R(0.752f, 0.192f, 0.998f, 0.246f)}, 2,
     0.11f, 6, 2, 0.28f, 4, 6, 1.75f, 1.75f, 2, {GREY(N, 0.874f), GREY(P, 0.81f)}},
    {"StdTextEdit", MWIN_STD_TEXT_EDIT, "MWIN_STD_TEX_TEXT_EDIT", {R(0.503f, 0.25f, 0.746f, 0.311f),
     R(0.503f, 0.25f, 0.746f, 0.311f), R(0.503f, 0.312f, 0.746f, 0.374f), R(0.503f, 0.25f, 0.746f, 0.311f)}, 2,
     0.04f, 5, 2, 0.14f, 5, 0, 2, 2, 3, {GREY(N, 0.837f), GREY(H, 1), GREY(D, 0.625f)}},
    {"StdChoice", MWIN_STD_CHOICE, "MWIN_STD_TEX_CHOICE", {R(0.503f, 0.377f, 0.746f, 0.436f),
     R(0.503f, 0.377f, 0.746f, 0.436f), R(0.503f, 0.439f, 0.746f, 0.498f), R(0.503f, 0.377f, 0.746f, 0.436f)}, 2,
     0.08f, 8, 0, 0, 0, 2, 1.05f, 1.05f, 2, {GREY(H, 0.925f), GREY(D, 0.543f)}},
    {"StdPanel", MWIN_STD_PANEL, "MWIN_STD_TEX_PANEL", {R(0.503f, 0.379f, 0.746f, 0.433f),
     R(0.503f, 0.442f, 0.746f, 0.496f), R(0.503f, 0.442f, 0.746f, 0.496f), R(0.503f, 0.379f, 0.746f, 0.433f)}, 2,
     0.09f, 6, 1, 0.18f, 3, 2, 1.8f, 1.8f, 1, {GREY(D, 0.475f)}},
    {"StdBlack", MWIN_STD_BLACK, nullptr, {R(0.649f, 0.774f, 0.726f, 0.851f), U, U, U}, 2, 0.08f, 3, 2, 0.08f, 3,
     3.2f, 2, 2, 0, {}},
    {"StdWhite", MWIN_STD_WHITE, nullptr, {R(0.774f, 0.774f, 0.851f, 0.851f), U, U, U}, 2, 0.08f, 3, 2, 0.08f, 3,
     3.2f, 2, 2, 0, {}},
};
#undef R
#undef GREY

// Turns the set flag into the texture argument: the atlas for a state with a rectangle, an empty
// name for one without.
const char* StateTexture(const SkinRect& r) {
    return r.set ? kAtlasId : "";
}

// The font's letter placement and creation effects.
const float kFontPlacement[4] = {0.160404f, 0.204889f, 1.000135f, 6.747f};

// Builds the effects record for both ways of making the font, so that the font made apart and the
// one added to the GUI look the same.
EngFontCreationEffects FontEffects() {
    EngFontCreationEffects e;
    // Words not assigned below stay 0.
    memset(&e, 0, sizeof(e));
    e.words[0] = 2;
    e.words[1] = 7;
    e.words[2] = 6;
    const float brightness = 0.0f, opacity = 0.766549f;
    // These two words hold the bit patterns of floats while their neighbours hold whole numbers.
    // They are copied as bytes because a plain assignment to a whole-number word would convert the
    // value and lose the fraction of 0.766549.
    memcpy(&e.words[3], &brightness, sizeof(float));
    memcpy(&e.words[4], &opacity, sizeof(float));
    e.words[5] = 3;
    e.words[6] = 2;
    return e;
}

// One layout's metrics, in the order of the layout record.
struct LayoutMetrics {
    // The rows of kMetrics are filled by position and all fields are floats, so swapping two names
    // here compiles without complaint and silently exchanges their sizes.
    float std_w, std_h, crop_x, crop_y, text_scale_x, text_scale_y, text_margin, text_margin_share, two_line;
    float arrow_length, choice_arrow_height, arrow_inset, hthumb_h, hthumb_w, vthumb_w, vthumb_h, sidebar_w,
        sidebar_min, htrack_margin, vtrack_margin, list_arrow_w, list_arrow_h, list_arrow_inset, box_w, box_h,
        box_gap, box_inset;
};

// One row for each layout, picked by layout index. The standard button is 60 wide in all five
// rows, while its height goes from 20 in the first to 45 in the second and 50 in the third. A
// value left out would shift the later ones and leave a 0 at the end.
const LayoutMetrics kMetrics[MWIN_NUM_LAYOUTS] = {
    {60, 20, 3, 3, 0, 0, 4.5f, 0, 7.1f, 12, 12, 3, 14, 27.1f, 12.3f, 24.8f, 13.7f, 17, 3, 3, 12, 15.6f, 3, 12, 12, 3,
     3},
    {60, 45, 3, 6, 2.5f, 1.2f, 10, 0, 8, 12, 12, 3, 27.1f, 75, 40, 30.1f, 42.1f, 30.2f, 3, 3, 23.2f, 25.5f, 5.8f, 25,
     15.9f, 10.9f, 9.3f},
    {60, 50, 3, 6, 1.7f, 1.8f, 5, 0, 6, 12, 12, 3, 35, 45.1f, 40, 40.9f, 42.2f, 49.8f, 3, 3, 16.7f, 32.1f, 3, 18.3f,
     20.2f, 8.1f, 6.1f},
    {60, 30, 3, 3, 1.6f, 0.8f, 7, 0, 6.6f, 12, 12, 3, 20, 44.3f, 28.9f, 40.1f, 30.1f, 20.7f, 3, 3, 20.6f, 16.1f, 5,
     14.1f, 12, 9.1f, 9},
    {60, 35, 3, 3, 1.4f, 1.2f, 5, 0, 10, 12, 12, 3, 25, 45.1f, 20, 30.2f, 22, 30.1f, 3, 3, 16, 32.5f, 3, 12, 12, 8.9f,
     5.9f},
};

}  // namespace

// Registers the atlas and then defines, styles and colours one button for each row of kSkin.
// Without an MWin or its textures it stops at once; later failures are logged and remembered in
// ok, so the caller gets 0 even if the other rows succeeded.
char DavaveMWinSetupTexturesAndTexButs(MWin* mwin) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    MWinTextures* textures = mwin->GetTextures();
    if (!textures) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin textures");
        return 0;
    }
    char ok = 1;
    // Comes before the loop because the buttons name the atlas by this id. If it fails, the rows
    // are still tried.
    if (!textures->AddTexture(kAtlasId, kAtlasFile, 1, 2)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texture <%s>", kAtlasFile);
        ok = 0;
    }
    for (const SkinRow& row : kSkin) {
        const SkinRect* s = row.states;
        // Decides how the row is added, how its colours are addressed and which messages are
        // logged.
        const bool standard = row.slot >= 0;
        // A state that is not set gets the full rectangle of U. This also covers a state left out
        // of a row, whose coordinates would otherwise be four zeros.
        const SkinRect& h = s[1].set ? s[1] : U;
        const SkinRect& p = s[2].set ? s[2] : U;
        const SkinRect& d = s[3].set ? s[3] : U;
        MWinTextureButton* button;
        if (standard) {
            // The slot is emptied first, so that the skin's button takes the place of whatever
            // stood there.
            textures->RemoveStandardTextureButton(row.slot);
            button = textures->AddStandardTextureButton(row.slot, row.id, kAtlasId, s[0].l, s[0].t, s[0].r, s[0].b,
                                                        StateTexture(s[1]), h.l, h.t, h.r, h.b, StateTexture(s[2]),
                                                        p.l, p.t, p.r, p.b, StateTexture(s[3]), d.l, d.t, d.r, d.b);
        } else {
            button = textures->AddTextureButton(row.id, kAtlasId, s[0].l, s[0].t, s[0].r, s[0].b, StateTexture(s[1]),
                                                h.l, h.t, h.r, h.b, StateTexture(s[2]), p.l, p.t, p.r, p.b,
                                                StateTexture(s[3]), d.l, d.t, d.r, d.b);
        }
        // The row is not skipped after a failure, so the style and colour calls below may log
        // further lines for the same id.
        if (!button) {
            DebugErrorAlt(__PRETTY_FUNCTION__, standard ? "Could not load standard texbut <%s>" : "Could not load texbut <%s>",
                          row.id);
            ok = 0;
        }
        // Styles and extras are set by id for both kinds of button, unlike the colours, which go
        // by slot for the standard ones.
        if (!textures->SetTexButDrawStyle(row.id, row.mode_x, row.fraction_x, row.size_x, row.mode_y, row.fraction_y,
                                          row.size_y)) {
            DebugErrorAlt(__PRETTY_FUNCTION__,
                          standard ? "Could not set standard texbut draw style <%s>" : "Could not set texbut draw style <%s>",
                          row.id);
            ok = 0;
        }
        if (!textures->SetTexButDrawExtra(row.id, row.extra_x, row.extra_top, row.extra_bottom)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set texbut draw extra <%s>", row.id);
            ok = 0;
        }
        for (int i = 0; i < row.num_colours; i++) {
            const SkinColour& c = row.colours[i];
            // The type of the first argument picks the overload: a slot number for a standard
            // button, an id for a named one.
            char set = standard ? textures->SetTextureButtonStateColourMultiplier(row.slot, c.state, c.r, c.g, c.b, c.a)
                                : textures->SetTextureButtonStateColourMultiplier(row.id, c.state, c.r, c.g, c.b, c.a);
            if (!set) {
                if (standard) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set standard texbut colour <%s>", row.slot_name);
                } else {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set colour <%s>", row.id);
                }
                ok = 0;
            }
        }
    }
    return ok;
}

// Creates the game's font in an EngFont supplied by the caller, without needing an MWin. Number 0
// is the one font there is; any other number is logged and refused.
char DavaveMWinCreateFontApart(int font_num, const char* font_file, EngFont* font) {
    if (font_num != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad font number %d", font_num);
        return 0;
    }
    // A missing font object or file name gives 0 without a log line.
    if (!font || !font_file || !font_file[0]) return 0;
    // The control characters 128 to 159 have no letters in the font: not worth a line each.
    EngFontShowCharWarnings(0);
    EngFontCreationEffects effects = FontEffects();
    // The effects must be set before the font is created from the file. The record is a local
    // variable, but it lives until this function returns and so outlasts the creation.
    font->SetCreationEffects(&effects);
    // The size 32, the characters 32 to 245 and the four placement values are repeated in
    // DavaveMWinSetupFonts. Change them in both places, or the two fonts will differ.
    if (!font->CreateFromFontFile(font_file, 1, 0, 32, 32, 245, nullptr, 0, kFontPlacement[0], kFontPlacement[1],
                                  kFontPlacement[2], kFontPlacement[3], 0, 0, 0, 0, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "EngFont::Create failed <Main>");
        return 0;
    }
    return 1;
}

// Loads the default font, the main font or both, as the two flags ask. A failed default font does
// not stop the main font from being tried, but the result is then 0 even if the main font loads.
char DavaveMWinSetupFonts(MWin* mwin, char load_default_font, char load_main_font, const char* main_font_file) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    MWinFonts* fonts = mwin->GetFonts();
    if (!fonts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin fonts");
        return 0;
    }
    char ok = 1;
    if (load_default_font && !mwin->SetupDefaultFont(nullptr)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load default font");
        ok = 0;
    }
    if (!load_main_font) return ok;
    // Asking for the main font without naming a file fails quietly, even when the default font has
    // just been loaded.
    if (!main_font_file || !main_font_file[0]) return 0;
    // The warnings are not switched back on here, so they stay off after this call.
    EngFontShowCharWarnings(0);
    MWinFontParams params;
    // Fields not named below are passed as 0.
    memset(&params, 0, sizeof(params));
    params.has_two_channels = 1;
    params.size = 32;
    params.min_char = 32;
    params.max_char = 245;
    params.h_scale = kFontPlacement[0];
    params.v_scale = kFontPlacement[1];
    params.v_offset = kFontPlacement[2];
    params.line_height_offset = kFontPlacement[3];
    params.effects = FontEffects();
    // A negative result means failure; any other value is accepted and not kept, since the font
    // goes by the name "Main".
    if (fonts->AddUserFont("Main", main_font_file, &params) < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load user font <Main>");
        return 0;
    }
    return ok;
}

// Copies the metrics of all layouts into the settings of the MWin. It replaces the fields it names
// and leaves the others alone, among them the two mouse flags that DavaveMWinSetPopupLook clears,
// so these two functions can be called in either order.
char DavaveMWinSetMWinSettings(MWin* mwin) {
    if (!mwin) return 0;
    MWinSettings* s = mwin->GetSettings();
    s->text_flag = 1;
    s->choice_highlight_mode = 0;
    for (int i = 0; i < MWIN_NUM_LAYOUTS; i++) {
        const LayoutMetrics& m = kMetrics[i];
        MWinLayoutSettings* l = &s->layouts[i];
        // These assignments are the map between two sets of names. Several differ on the two
        // sides: crop_x becomes window_margin_x, hthumb_h becomes range_height and sidebar_min
        // becomes min_thumb_height. A new metric needs a field, a value in each row and a line
        // here.
        l->standard_button_width = m.std_w;
        l->standard_button_height = m.std_h;
        l->window_margin_x = m.crop_x;
        l->window_margin_y = m.crop_y;
        l->standard_text_scale_x = m.text_scale_x;
        l->standard_text_scale_y = m.text_scale_y;
        l->text_margin = m.text_margin;
        l->text_margin_factor = m.text_margin_share;
        l->two_line_offset = m.two_line;
        l->arrow_width = m.arrow_length;
        l->arrow_height = m.choice_arrow_height;
        l->arrow_margin = m.arrow_inset;
        l->range_height = m.hthumb_h;
        l->horz_thumb_length = m.hthumb_w;
        l->sidebar_thumb_width = m.vthumb_w;
        l->vert_thumb_length = m.vthumb_h;
        l->sidebar_width = m.sidebar_w;
        l->min_thumb_height = m.sidebar_min;
        l->horz_end_inset = m.htrack_margin;
        l->sidebar_end_inset = m.vtrack_margin;
        l->list_arrow_width = m.list_arrow_w;
        l->list_arrow_height = m.list_arrow_h;
        l->list_arrow_margin = m.list_arrow_inset;
        l->box_width = m.box_w;
        l->box_height = m.box_h;
        l->box_text_gap = m.box_gap;
        l->box_offset = m.box_inset;
    }
    return 1;
}

// Sets how popups look and stops the mouse from activating what merely lies under it. "Back1" and
// "Main" are ids from kSkin, and "Main" is also the name given to the user font, so renaming
// either there means changing it here too.
void DavaveMWinSetPopupLook(MWin* mwin) {
    if (!mwin) return;
    mwin->GetSettings()->activate_collection_under_mouse = 0;
    mwin->GetSettings()->activate_window_under_mouse = 0;
    // White texts at 0.7: the buttons' (and the message's) at 1.2 on the skin's "Main" buttons, the title's at 1.4,
    // centred. The box and its buttons are measured at these scales, so every text keeps inside its room.
    mwin->PopupSetupTexturesAndFonts("Back1", "Back1", "Main", "Main", "Main", 1, 1, 1, 0.7f, 1.2f, 1.2f, 1, 1, 1, 0.7f,
                                     1.4f, 1.4f, MWIN_ALIGN_CENTRE);
}
