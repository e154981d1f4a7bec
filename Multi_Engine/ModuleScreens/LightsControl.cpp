// LightsControl.cpp: the lights screen: its controls bound to the player's lighting, the colour presets and the
// point-light rows, and the lights applied at every change.
#include "LightsControl.h"

#include <cstring>
#include <initializer_list>

#include "CamerasControl.h"
#include "MWinButton.h"
#include "MWinColour.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "UserOptions.h"

namespace {

// Lays out the lighting page from a fixed table and binds its controls straight to the fields of
// the user's light options. StartingCB makes the bindings and ends in UpdateCB, which writes a
// preset's colour, refreshes the dependent controls and has the game apply the lights. Control
// changes reach ButtonsCallback, which leads back to UpdateCB. The screen set in m_set supplies
// both the options and the table of game callbacks.
#define LABEL(id, text, token, y)                                                                              \
    MODULE_PAGE_CONTROL(id, MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", text, token, 55, y, 219, 18, 1, 1.1f, \
                        MWIN_ALIGN_CENTRE)
#define FIELD(id, type, y, h) \
    MODULE_PAGE_CONTROL(id, type, "MWIN_TEXBUT_DEFAULT", " ", nullptr, 38, y, 250, h, 1, 1.1f, MWIN_ALIGN_CENTRE)

const UserScreensControl kControls[] = {
    MODULE_PAGE_CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 19, 104, 291, 269, 1, 1.1f, MWIN_ALIGN_CENTRE),
    LABEL("AmbientLevelText", "Ambient Light Level", "Lights_AmbientLevelText", 109),
    FIELD("AmbientLevel", MWIN_BUTTON_HORZ_SCROLLBAR, 126, 21),
    LABEL("SystemText", "Light System", "Lights_SystemText", 147),
    FIELD("System", MWIN_BUTTON_CHOICE, 166, 21),
    LABEL("ColourSetText", "Light Colour", "Lights_ColourSetText", 188),
    FIELD("ColourSet", MWIN_BUTTON_CHOICE, 207, 21),
    MODULE_PAGE_CONTROL("CustomColour", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_NONE", " ", nullptr, 38, 230.37f, 250, 53, 1,
                        1.1f, MWIN_ALIGN_CENTRE),
    LABEL("PosSetText", "Light Position", "Lights_PosSetText", 284),
    FIELD("PosSet", MWIN_BUTTON_CHOICE, 303, 21),
    LABEL("HeightText", "Light Height", "Lights_HeightText", 325),
    FIELD("Height", MWIN_BUTTON_HORZ_SCROLLBAR, 342, 21),
    MODULE_PAGE_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "Lighting", "Lights_Title", 19, 68, 291, 36, 1.3f, 1.4f,
                        MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 108, 373, 112,
                        29, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("RenderBg", MWIN_BUTTON_PUSH, "Back3", "", nullptr, 330, 109, 291, 269, 1, 1.1f,
                        MWIN_ALIGN_CENTRE),
};

const char* const kSystems[] = {"Directional", "Point"};
const char* const kColours[] = {"White", "Warm", "Cool", "Soft", "Custom"};
const char* const kPlaces[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
// Rows are indexed by colour_preset and follow the order of kColours. The fifth name, Custom, has
// index 4 and no row here, so code must test for an index below 4 before reading.
const float kPresetColours[4][3] = {{1.0f, 1.0f, 1.0f}, {0.9f, 0.8946f, 0.8109f}, {0.85f, 0.89f, 1.0f},
                                    {1.0f, 0.92f, 0.9f}};

}  // namespace

LightsCC::LightsCC(MWinScreens* screens, ModulesScreens* set)
    : ModulePageCC(screens, "Lights", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))), m_set(set) {}

// Gives null when the set has no options; callers test for that before they touch a field.
LightOptions* LightsCC::Lights() const {
    UserOptions* o = m_set->Options();
    return o ? &o->lights : nullptr;
}

void LightsCC::UpdateLights() {
    const ModuleScreensLink* link = m_set->GetLink();
    // The game may leave this callback out; the options then change without being applied here.
    if (link->update_lights) link->update_lights(link->game);
}

void LightsCC::StartingCB(void*) {
    LightOptions* l = Lights();
    // Without options there is nothing to bind to, and without a window Button finds no controls.
    if (!l || !m_window) return;
    BindFloatBar("AmbientLevel", &l->ambient, 0, 0.6f, 0, 0, 0);
    BindChoice("System", &l->system, "Lights_SystemList", 2, kSystems);
    BindChoice("ColourSet", &l->colour_preset, "Lights_ColList", 5, kColours);
    if (MWinButton* b = Button("CustomColour"); b && b->GetType() == MWIN_BUTTON_COLOUR) {
        // The colour control edits three components through one pointer to red, so red, green and
        // blue must lie next to each other in the options, in the layout of ColourRGB.
        static_cast<MWinColour*>(b)->RegisterVariable(reinterpret_cast<ColourRGB*>(&l->red));
    }
    BindChoice("PosSet", &l->position, nullptr, 9, kPlaces);
    BindFloatBar("Height", &l->height, 5, 50, 0, 0, 0);
    const ModuleScreensLink* link = m_set->GetLink();
    MWinButton* frame = Button("RenderBg");
    // In the menus the page shows a live preview: the lights are applied, then the camera, and the
    // cameras controller updates the viewport. Elsewhere the preview frame is not wanted, so it is
    // moved onto the page's own background area and hidden.
    if (link->in_menus && link->in_menus(link->game)) {
        UpdateLights();
        if (link->apply_camera) link->apply_camera(link->game, 1);
        m_set->GetCamerasCC()->UpdateViewport();
    } else if (frame) {
        if (MWinButton* bg = Button("Bg")) frame->SetOrigPosNoBoundsCheck(bg->GetOrigArea());
        frame->Hide();
    }
    if (link->move_buttons) link->move_buttons(link->game, Button("Bg"), Button("Title"), Button("Done"));
    // Runs last because it refreshes the colour control through the variable registered above and
    // sets the enabled state of the rows just bound.
    UpdateCB();
}

void LightsCC::UpdateCB() {
    LightOptions* l = Lights();
    if (!l) return;
    // Presets 0 to 3 overwrite the stored colour: preset 1 writes 0.9, 0.8946, 0.8109. Value 4
    // skips this and keeps the user's own mix.
    if (l->colour_preset < 4) {
        l->red = kPresetColours[l->colour_preset][0];
        l->green = kPresetColours[l->colour_preset][1];
        l->blue = kPresetColours[l->colour_preset][2];
    }
    if (MWinButton* b = Button("CustomColour"); b && b->GetType() == MWIN_BUTTON_COLOUR) {
        // Must follow the preset's writes, or the control would show the previous colour.
        static_cast<MWinColour*>(b)->UpdateFromRegisteredVariable(0);
    }
    // System 0 is the directional light, which has no place or height, so those four controls are
    // enabled only for the other choice.
    const char point = l->system != 0;
    for (const char* id : {"PosSetText", "PosSet", "HeightText", "Height"}) EnableIf(id, point);
    UpdateLights();
}

char LightsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    LightOptions* l = Lights();
    if (!l) return 0;
    const char* id = button->GetID();
    // The new value is not taken from the button; UpdateCB reads it from the options the choices
    // are bound to.
    if (!strcmp(id, "System") || !strcmp(id, "ColourSet") || !strcmp(id, "PosSet")) {
        UpdateCB();
    } else if (!strcmp(id, "AmbientLevel") || !strcmp(id, "Height")) {
        UpdateLights();
        UpdateCB();
    } else if (!strcmp(id, "CustomColour")) {
        // Editing the colour switches to Custom before UpdateCB runs. Otherwise, with preset 2
        // active, UpdateCB would put 0.85, 0.89, 1.0 back over the colour just chosen.
        l->colour_preset = 4;
        // Keeps the visible choice in step with the option changed from code.
        if (MWinButton* set = Button("ColourSet")) set->ChoiceSetSel(4, 0);
        UpdateLights();
        UpdateCB();
    } else if (!strcmp(id, "Done")) {
        const ModuleScreensLink* link = m_set->GetLink();
        // The page does not close itself; leaving it is up to the game's callback.
        if (link->done) link->done(link->game);
    } else {
        return 0;
    }
    return 1;
}
