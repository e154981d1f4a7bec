// CamerasControl.cpp: the cameras screen: its controls, the rows laid out for the side slider, the sliders bound
// to the chosen preset, and the table preview in the menus.
#include "CamerasControl.h"

#include <cstdio>
#include <cstring>

#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScrollbar.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "UserOptions.h"

namespace {

// Lets the player choose one of ten camera presets and adjust it with sliders tied directly to the
// preset's fields. StartingCB records the original places of the first row, then SetupButtons lays
// out the rows, binds the sliders and, in the menus, prepares the preview that RenderCB draws.
// ButtonsCallback reacts to the controls and has the view updated through the game's callbacks in
// the ModuleScreensLink. Those callbacks are optional, so each is tested before its call. Choosing
// another preset must go through SetupButtons again, or the sliders would stay tied to the former
// one.
#define BAR(id, text, token, y)                                                                                  \
    MODULE_PAGE_CONTROL(id, MWIN_BUTTON_HORZ_SCROLLBAR, "MWIN_TEXBUT_DEFAULT", text, token, 25, y, 210, 25, 0.9f, \
                        0.95f, MWIN_ALIGN_CENTRE)
// Sits 5 units to the right of a BAR row: 25 + 210 + 5 = 240. Used with the same y, it shares the
// bar's line.
#define SIDE_BUTTON(id, text, token, y)                                                                            \
    MODULE_PAGE_CONTROL(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", text, token, 240, y, 65, 25, 0.9f, 0.95f, \
                        MWIN_ALIGN_CENTRE)

// The ids are what the rest of the code finds the controls by, through Button(), kRows and the
// comparisons in ButtonsCallback, so renaming one here means changing it there too.
const UserScreensControl kControls[] = {
    MODULE_PAGE_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "Cameras", "Cameras_Title", 15, 65, 300, 35, 1.3f, 1.4f,
                        MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", " ", nullptr, 15, 105, 300, 305, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("CameraText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "CAMERA", "Cameras_CameraText", 20, 110,
                        78, 20, 1.3f, 1.4f, MWIN_ALIGN_LEFT),
    MODULE_PAGE_CONTROL("Current", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", nullptr, 25, 140, 280, 25, 1, 1.1f,
                        MWIN_ALIGN_CENTRE),
    SIDE_BUTTON("Restore", "Default", "Cameras_Restore", 110),
    BAR("FromX", "Look From X", "Cameras_FromX", 185),
    SIDE_BUTTON("CenterFromX", "Center", nullptr, 185),
    BAR("FromY", "Look From Y", "Cameras_FromY", 215),
    BAR("FromZ", "Look From Z", "Cameras_FromZ", 245),
    MODULE_PAGE_CONTROL("Side", MWIN_BUTTON_HORZ_SCROLLBAR, "MWIN_TEXBUT_DEFAULT", "Side", nullptr, 318.45f, 0,
                        91.51f, 25, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("CenterSide", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Center", nullptr, 412.41f, 0, 40.99f,
                        25, 1, 1.1f, MWIN_ALIGN_CENTRE),
    BAR("Distance", "Distance", "Cameras_Distance", 280),
    BAR("Height", "Height", "Cameras_Height", 310),
    BAR("Fov", "Field of View", "Cameras_Fov", 345),
    SIDE_BUTTON("FovDefault", "Default", "Cameras_FovDefault", 345),
    BAR("Aspect", "Aspect", "Cameras_Aspect", 375),
    SIDE_BUTTON("AspectDefault", "Default", "Cameras_AspectDefault", 375),
    MODULE_PAGE_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 115, 415, 100,
                        30, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("RenderBg", MWIN_BUTTON_PUSH, "Back3", "", nullptr, 330, 109, 291, 269, 1, 1.1f,
                        MWIN_ALIGN_CENTRE),
};

// The rows below the look point when the side slider is shown: (id, y below the first row).
const struct {
    // Ids starting with "Center" are taken by SetupButtons as small side buttons, the others as
    // sliders. FovDefault and AspectDefault have no entry because SetupButtons hides them.
    const char* id;
    // Added to the y of FromX as the table places it, 185: Side lands at 319 and Aspect at 378.
    // Aspect, 22 high, then ends at 400, still inside the background, which ends at 410.
    float dy;
} kRows[] = {{"FromX", 0},     {"CenterFromX", 1}, {"FromY", 25},       {"FromZ", 50},  {"Distance", 84},
             {"Height", 109},  {"Side", 134},      {"CenterSide", 135}, {"Fov", 168},   {"Aspect", 193}};

void Place(MWinButton* b, float x, float y, float w, float h) {
    if (b) b->SetOrigPosNoBoundsCheck(x, y, w, h);
}

}  // namespace

const char* CamerasControlListFiller(int index, MWinButton*, void*) {
    // One buffer serves all calls, so a returned number holds only until the next call.
    static char text[10];
    if (index < 0 || index >= CAMERAS_NUM_CHOSEN) return "-";
    snprintf(text, sizeof(text), "%d", index + 1);
    return text;
}

// The saved areas and m_rows_y are zero until StartingCB reads the real ones; laying out the rows
// before that would start them at y 0.
CamerasCC::CamerasCC(MWinScreens* screens, ModulesScreens* set)
    : ModulePageCC(screens, "Cameras", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))), m_set(set),
      // The side row is always offered in this program.
      m_x_buttons(1), m_from_x_area{}, m_center_area{}, m_rows_y(0) {
    EngDeviceResetViewportStruct(&m_viewport);
}

// Returns a pointer into the user options, not a copy, so changes through it alter the stored
// preset. An index out of range is set back to 0 in the options themselves, which lets callers use
// o->current_camera as an index afterwards.
CameraPreset* CamerasCC::Current() const {
    UserOptions* o = m_set->Options();
    if (!o) return nullptr;
    if (o->current_camera < 0 || o->current_camera >= CAMERAS_NUM_CHOSEN) o->current_camera = 0;
    return &o->cameras.presets[o->current_camera];
}

// The flag tells the game what kind of change it is: 0 while a slider is adjusted, 1 when a whole
// preset is chosen, restored or set up.
void CamerasCC::ApplyView(char changed) {
    const ModuleScreensLink* link = m_set->GetLink();
    if (link->apply_camera) link->apply_camera(link->game, changed);
}

void CamerasCC::StartingCB(void*) {
    if (!m_window) return;
    // The areas are copied by value before SetupButtons moves anything. Later layouts start from
    // these copies, so rows do not drift when SetupButtons runs again.
    if (MWinButton* b = Button("FromX")) m_from_x_area = *b->GetOrigArea();
    if (MWinButton* b = Button("CenterFromX")) m_center_area = *b->GetOrigArea();
    m_rows_y = m_from_x_area.y;
    SetupButtons();
}

void CamerasCC::SetupButtons() {
    const ModuleScreensLink* link = m_set->GetLink();
    UserOptions* o = m_set->Options();
    if (!o || !m_window) return;
    // Has to come before the choice is set below, since Current() repairs an index out of range.
    CameraPreset* preset = Current();
    if (MWinButton* b = Button("Current")) {
        b->ChoiceSetStringsCallback(CAMERAS_NUM_CHOSEN, CamerasControlListFiller, nullptr);
        b->ChoiceSetSel(o->current_camera, 0);
    }
    MWinButton* side = Button("Side");
    MWinButton* center_side = Button("CenterSide");
    if (m_x_buttons && side) {
        side->Show();
        if (center_side) center_side->Show();
        const MWinButton* from_y = Button("FromY");
        // Worked out from the FromY slider, 25 + 210 + 5 = 240, with the same 240 as the fallback
        // when that slider is missing.
        const float column_x = from_y ? from_y->GetOrigArea()->x + from_y->GetOrigArea()->width + 5 : 240;
        for (const auto& row : kRows) {
            MWinButton* b = Button(row.id);
            if (!b) continue;
            const bool centre = !strncmp(row.id, "Center", 6);
            const _Dimension* a = b->GetOrigArea();
            if (centre) {
                // The button is 20 high and its row offset is one more than its slider's, which
                // centres it on the 22-high bar: 186 to 206 against 185 to 207. Both centre
                // buttons get the width of CenterFromX, so they line up.
                Place(b, column_x, m_rows_y + row.dy, m_center_area.width, 20);
            } else {
                // The side slider joins the column of sliders rather than lying over the preview.
                const bool side_bar = !strcmp(row.id, "Side");
                // Only Side takes over the x and width of FromX; the other sliders keep their own
                // and change only in y and height.
                Place(b, side_bar ? m_from_x_area.x : a->x, m_rows_y + row.dy,
                      side_bar ? m_from_x_area.width : a->width, 22);
            }
        }
    } else {
        if (side && !m_x_buttons) side->Hide();
        // Also reached when the Side slider is missing, as its centre button would then have
        // nothing to act on.
        if (center_side) center_side->Hide();
    }
    if (MWinButton* b = Button("AspectDefault")) b->Hide();
    if (MWinButton* b = Button("FovDefault")) b->Hide();
    UpdateScrollbars(preset);
    // A game that gives no in_menus callback is treated as being in play, so it gets no preview.
    if (link->in_menus && link->in_menus(link->game)) {
        if (link->update_lights) link->update_lights(link->game);
        ApplyView(1);
        UpdateViewport();
    } else if (MWinButton* frame = Button("RenderBg")) {
        // The live table is behind the screen: no preview.
        if (MWinButton* bg = Button("Bg")) frame->SetOrigPosNoBoundsCheck(bg->GetOrigArea());
        frame->Hide();
    }
    // Comes last so that the game gets the controls with the layout above complete. Button() may
    // find nothing, so any of the three can be null.
    if (link->move_buttons) link->move_buttons(link->game, Button("Bg"), Button("Title"), Button("Done"));
}

// Each slider is given the address of a field in the preset, so p must stay valid while the
// sliders are in use. The two numbers after the address are the slider's limits.
void CamerasCC::UpdateScrollbars(CameraPreset* p) {
    if (!p) return;
    BindFloatBar("FromX", &p->x, -100, 100, 10, 0.1f, 1);
    BindFloatBar("FromY", &p->y, -20, 70, 10, 0.1f, 1);
    BindFloatBar("FromZ", &p->z, -100, 200, 10, 0.1f, 1);
    if (m_x_buttons) BindFloatBar("Side", &p->ox, -100, 100, 10, 0.1f, 1);
    // The lower limit is just above 0, so the slider cannot bring this value to exactly zero.
    BindFloatBar("Distance", &p->oy, 0.0001f, 100, 1, 0.1f, 1);
    BindFloatBar("Height", &p->oz, 10, 300, 1, 0.1f, 1);
    BindFloatBar("Fov", &p->fov, 30, 120, 1, 0.1f, 1);
    BindFloatBar("Aspect", &p->aspect, 0.3333f, 3, 0.1f, 0.01f, 1);
}

// Does nothing unless the Options screen is showing its cameras or lights page; in all other cases
// m_viewport keeps its last value. The lights page is included because it shares this preview.
void CamerasCC::UpdateViewport() {
    MWinScreens* screens = m_set->GetScreens();
    UserOptions* o = m_set->Options();
    if (!m_mwin || !screens || !screens->AreScreensOn() || !o ||
        screens->GetCurrentScreen() != MODULES_SCREEN_OPTIONS ||
        (o->options_page != MODULES_OPTIONS_PAGE_CAMERAS && o->options_page != MODULES_OPTIONS_PAGE_LIGHTS)) {
        return;
    }
    // Both pages frame the preview with their "RenderBg", which is in the Options window while they are shown.
    MWinButton* frame = m_window ? m_window->GetButtonFromID("RenderBg", 0) : nullptr;
    if (!frame) return;
    ModulePageFrameViewport(frame, &m_viewport);
}

void CamerasCC::RenderCB(MWinRenderStage stage) {
    if (stage != MWIN_RENDER_BEFORE_POPUP || !eng_main_device) return;
    const ModuleScreensLink* link = m_set->GetLink();
    // An empty viewport means there is no place to draw in, so the preview is skipped.
    if (!link->render_preview || m_viewport.width <= 0 || m_viewport.height <= 0) return;
    eng_main_device->SetViewportToViewportStruct(&m_viewport);
    link->render_preview(link->game);
    // Without this, whatever is drawn after the preview would stay confined to its frame.
    eng_main_device->SetViewportFullScreen();
}

char CamerasCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    const ModuleScreensLink* link = m_set->GetLink();
    UserOptions* o = m_set->Options();
    if (!o) return 0;
    const char* id = button->GetID();
    static const char* const kBars[] = {"FromX", "FromY", "FromZ", "Side", "Distance", "Height", "Fov", "Aspect"};
    for (const char* bar : kBars) {
        if (!strcmp(id, bar)) {
            // No value is copied here, because the sliders are bound to the preset's own fields.
            // Only the view has to follow.
            ApplyView(0);
            return 1;
        }
    }
    CameraPreset* p = Current();
    if (!strcmp(id, "Current")) {
        o->current_camera = (EngInt16)button->ChoiceGetSel();
        // The sliders are tied to the newly chosen preset before the view is applied.
        SetupButtons();
        ApplyView(1);
    } else if (!strcmp(id, "CenterFromX") || !strcmp(id, "CenterSide")) {
        // Character 6 is the first after "Center": 'F' in CenterFromX, 'S' in CenterSide.
        const bool side = id[6] == 'S';
        if (p) (side ? p->ox : p->x) = 0;
        MWinButton* b = Button(side ? "Side" : "FromX");
        // The field was changed behind the slider's back, so the slider has to read it again. The
        // type is tested first because the cast itself checks nothing.
        if (b && b->GetType() == MWIN_BUTTON_HORZ_SCROLLBAR) static_cast<MWinScrollbar*>(b)->UpdateFromRegisteredVariable(1);
    } else if (!strcmp(id, "Restore")) {
        if (link->restore_camera) link->restore_camera(link->game, o->current_camera);
        ApplyView(1);
        // Runs after the restore so that the sliders are set up from the restored values.
        // Current() above has already brought the index handed to restore_camera into range.
        SetupButtons();
    } else if (!strcmp(id, "Done")) {
        if (link->done) link->done(link->game);
    } else {
        return 0;
    }
    return 1;
}
