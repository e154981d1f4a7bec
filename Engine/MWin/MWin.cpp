// MWin.cpp: the GUI manager's life cycle, registries, settings, layouts, lookups by ids, the message queue and
// the screen-set forwarding.
#include "MWin.h"

#include <cstring>
#include <new>
#include <vector>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngSystem.h"
#include "EngTexture.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinScreens.h"
#include "MWinTextures.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// The engine's device-kind setters reach the GUI through these (the engine core sits below the GUI).
void SetLayoutFromEngine(MWin* mwin, EngLayout layout) {
    if (mwin) mwin->SetScreenLayout(layout);
}

void UpdateOrientationFromEngine(MWin* mwin) {
    if (mwin) mwin->UpdateOrientation();
}

}  // namespace

// Builds the manager switched off: the desktop, skin and font registries exist afterwards, but
// pictures and fonts are created through Startup or a later CreateGraphicsObjects. m_changed
// starts at 1, so the first TakeChange reports a change even if nothing has called RenderNeeded.
MWin::MWin(Game* game)
    : m_game(game),
      m_changed(1),
      m_changed_once(0),
      m_queue_number(0),
      m_queue_count(0),
      m_input_allowed(1),
      m_keyboard_allowed(1),
      m_layout(ENG_LAYOUT_NORMAL),
      m_sound_cb(nullptr),
      m_sound_context(nullptr),
      m_cropping(1),
      m_screens(nullptr),
      m_on(0),
      m_desktop(nullptr),
      m_textures(nullptr),
      m_fonts(nullptr),
      m_background(nullptr),
      m_mouse_x(-1),
      m_mouse_y(-1),
      m_vp_mouse_x(-1),
      m_vp_mouse_y(-1),
      m_viewport_active(0),
      m_texture_file_kind(ENG_TEXTURE_FILE_EXT_TGA),
      m_auto_resize_allowed(1),
      m_cursor_cb(nullptr),
      m_cursor_context1(nullptr),
      m_cursor_context2(nullptr),
      m_hue_ready(0),
      m_busy(0) {
    m_queue_collection[0] = m_queue_window[0] = m_queue_button[0] = 0;
    m_background_file[0] = 0;
    memset(&m_viewport, 0, sizeof(m_viewport));
    memset(m_hue_table, 0, sizeof(m_hue_table));
    for (EngTexture*& t : m_colour_textures) t = nullptr;
    // The base metrics must be in place before SetupStandardSettings below, which derives the
    // standard settings from m_base.
    m_base = MWinSettingsBase{12, 12, 3, 3};
    for (auto& size : m_virtual_size) {
        size[0] = MWIN_VIRTUAL_WIDTH;
        size[1] = MWIN_VIRTUAL_HEIGHT;
    }
    memset(&m_settings, 0, sizeof(m_settings));
    SetupStandardSettings(1);
    // The nothrow form gives null instead of an exception when memory runs out, so the assertion
    // after each allocation is what reports the failure.
    m_desktop = new (std::nothrow) MWinDesktop(this);
    DebugAssertAlt(m_desktop != nullptr, __PRETTY_FUNCTION__, "Could not create desktop");
    m_textures = new (std::nothrow) MWinTextures(this);
    DebugAssertAlt(m_textures != nullptr, __PRETTY_FUNCTION__, "Could not create textures");
    m_fonts = new (std::nothrow) MWinFonts(this);
    DebugAssertAlt(m_fonts != nullptr, __PRETTY_FUNCTION__, "Could not create fonts");
    PopupInit();
    // Registered last, so that a layout change coming from the engine meets a manager whose
    // desktop, fonts and popup state are already set up.
    EngWhichDeviceSetGuiCallbacks(SetLayoutFromEngine, UpdateOrientationFromEngine);
}

MWin::~MWin() {
    Destroy();
    EngWhichDeviceSetGuiCallbacks(nullptr, nullptr);
}

// Takes everything down in dependency order and sets the freed pointers to null, so the destructor
// can run it again after an explicit call: IsOn is then 0 and the deletes do nothing.
void MWin::Destroy() {
    if (IsOn()) Shutdown();
    // Objects still waiting from Discard belong to no collection any more, so deleting the desktop
    // would not free them.
    FreeDiscarded();
    delete m_desktop;
    m_desktop = nullptr;
    // The screen set is not owned here; the manager just drops its pointer.
    m_screens = nullptr;
    // Shutdown has already released the textures if the GUI was on. The check covers a manager
    // that is off but still holds them.
    if (m_textures && m_textures->AreTexturesLoaded()) m_textures->DestroyTextures();
    delete m_textures;
    m_textures = nullptr;
    delete m_fonts;
    m_fonts = nullptr;
    if (m_background) {
        m_background->Destroy();
        delete m_background;
        m_background = nullptr;
    }
}

char MWin::Startup() {
    if (m_on) DebugErrorAlt(__PRETTY_FUNCTION__, "MWin already on");
    // Must be set before CreateGraphicsObjects, which returns 1 without creating anything while
    // the manager is off.
    m_on = 1;
    m_input_allowed = 1;
    // Without a device the graphics are skipped and CreateGraphicsObjects has to be called once
    // there is one. A failure here is reported, but Startup still returns 1 and the GUI stays on.
    if (eng_main_device && !CreateGraphicsObjects()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create graphics objects");
    }
    UpdateOrientation();
    return 1;
}

char MWin::Shutdown() {
    // The popup is closed before the desktop drops all collections, because the manager keeps its
    // own pointers to the popup's collection, window and buttons.
    if (m_popup_on || m_popup_collection) PopupCloseCollection();
    if (m_desktop) m_desktop->RemoveAllCollections();
    if (!m_on) DebugErrorAlt(__PRETTY_FUNCTION__, "MWin not on");
    DestroyGraphicsObjects();
    ResetMouse();
    m_on = 0;
    // Drops a message that was still waiting; its ids name a button of a collection that has just
    // been removed, and a later Tick2 would report it as not found.
    m_queue_count = 0;
    RenderNeeded();
    return 1;
}

char MWin::IsOn() {
    // The flag has two legal values. Anything else is reported and counted as off, so callers such
    // as Destroy and AreScreensOn do not go on with it.
    if (m_on != 0 && m_on != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "m_is_on = %d.", (int)m_on);
        return 0;
    }
    return m_on;
}

Game* MWin::GetGame() {
    DebugAssertAlt(m_game != nullptr, __PRETTY_FUNCTION__, "No game");
    return m_game;
}

void MWin::SetScreens(MWinScreens* screens) {
    // A second set is refused by assertion; the first must let go through ForgetScreens, or the
    // manager must be destroyed, before another can be set.
    DebugAssertAlt(m_screens == nullptr, __PRETTY_FUNCTION__, "Screens already set");
    m_screens = screens;
}

MWinScreens* MWin::GetScreens() {
    // For callers that cannot work without a screen set. Code that may run without one uses
    // GetScreensIfAny or the forwarding methods below, which do nothing or return 0.
    DebugAssertAlt(m_screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    return m_screens;
}

// Creates the device-bound objects of all parts. A failing part does not stop the others; the
// result is 0 if one of them failed, and 1 with nothing done while the manager is off.
char MWin::CreateGraphicsObjects() {
    if (!m_on) return 1;
    char ok = 1;
    if (m_textures && !m_textures->CreateTextures()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load textures");
        ok = 0;
    }
    if (m_fonts && !m_fonts->CreateFonts()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load fonts");
        ok = 0;
    }
    if (m_desktop && !m_desktop->CreateGraphicsObjects()) ok = 0;
    // The image is tried whatever the clear method is, since the call stands first in the
    // condition, but its failure counts only when the screen is really cleared with that image.
    if (!CreateBgClearImage() && m_settings.clear_method == MWIN_CLEAR_BACKGROUND_IMAGE) ok = 0;
    if (!ColourCreateGraphics()) ok = 0;
    ButtonsChanged();
    return ok;
}

// Releases the device-bound objects but keeps the desktop, the registries and their entries, so
// CreateGraphicsObjects can build the graphics again. The background picture is the exception: its
// object is deleted too and has to be made anew.
void MWin::DestroyGraphicsObjects() {
    if (m_textures && m_textures->AreTexturesLoaded()) m_textures->DestroyTextures();
    if (m_fonts && m_fonts->AreFontsLoaded()) m_fonts->DestroyGraphicsObjects();
    if (m_desktop) m_desktop->DestroyGraphicsObjects();
    ColourDestroyGraphics();
    if (m_background) {
        m_background->Destroy();
        delete m_background;
        m_background = nullptr;
    }
}

void MWin::GotoScreen(EngUInt32 id, void* param) {
    if (m_screens) m_screens->GotoScreen(id, param);
}

void MWin::GoBackToPreviousScreen() {
    if (m_screens) m_screens->GoBack();
}

void MWin::ReloadCurrentScreen() {
    if (m_screens) m_screens->ReloadCurrentScreen();
}

void MWin::StartScreensAtScreen(EngUInt32 id, int flag) {
    if (m_screens) m_screens->StartScreen(id, flag);
}

void MWin::EndScreens(int flag) {
    if (m_screens) m_screens->End(flag);
}

EngUInt32 MWin::GetCurrentScreen() {
    return m_screens ? m_screens->GetCurrentScreen() : 0;
}

EngUInt32 MWin::GetPreviousScreen() {
    return m_screens ? m_screens->GetPreviousScreen() : 0;
}

EngUInt32 MWin::GetFromScreen() {
    return m_screens ? m_screens->GetFromScreen() : 0;
}

char MWin::AreScreensOn() {
    return (m_screens && IsOn() && m_screens->AreScreensOn()) ? 1 : 0;
}

void MWin::GetSettings(MWinSettings* out) const {
    if (out) *out = m_settings;
}

void MWin::SetSettings(const MWinSettings* settings) {
    if (settings) m_settings = *settings;
}

MWinLayoutSettings* MWin::GetLayoutSettings(int layout) {
    // A number outside the range, such as -1, selects the layout in force instead of failing, so
    // the result is never null.
    if (layout < 0 || layout >= MWIN_NUM_LAYOUTS) layout = m_layout;
    return &m_settings.layouts[layout];
}

void MWin::SetupStandardSettings(char all) {
    MWinSettingsSetupStandard(&m_settings, &m_base, all, IS_MOBILE());
}

void MWin::SetStandardButtonsWidthAndHeightAndMargins(float w, float h, float margin, float margin2) {
    // Sizes must be above 0 to be taken, while margins may also be 0. So a width of 0 keeps the
    // old width, a margin of 0 sets no margin, and a margin of -1 keeps the old one.
    if (w > 0) m_base.small_button_width = w;
    if (h > 0) m_base.small_button_height = h;
    if (margin >= 0) m_base.margin = margin;
    if (margin2 >= 0) m_base.margin2 = margin2;
    SetupStandardSettings(0);
}

void MWin::GetVirtualSize(float* w, float* h) const {
    if (w) *w = m_virtual_size[m_layout][0];
    if (h) *h = m_virtual_size[m_layout][1];
}

void MWin::SetScreenLayout(EngLayout layout) {
    if (layout < 0 || (int)layout >= MWIN_NUM_LAYOUTS) return;
    PopupInitButtonSizes();
    MWinCollection* active = m_desktop ? m_desktop->GetActiveCollection() : nullptr;
    // The active collection is deactivated while the old layout is still in force and activated
    // again after all collections have switched. Anything it does on activation therefore sees
    // m_layout and the collections in agreement.
    if (active) active->Deactivate();
    m_layout = layout;
    if (m_desktop) {
        for (MWinCollection* c = m_desktop->GetFirstCollection(); c; c = c->GetNext()) c->SetScreenLayout(layout);
    }
    if (active) active->Activate();
}

// Chooses the layout from the device kind and how it is held; upside-down portrait counts as
// portrait. A tablet held upright gets ENG_LAYOUT_IPAD_PORTRAIT, and a device that is not mobile
// keeps ENG_LAYOUT_NORMAL whatever its orientation.
void MWin::UpdateOrientation() {
    EngLayout layout = ENG_LAYOUT_NORMAL;
    if (IS_MOBILE()) {
        char portrait = EngMainIsOrientationPortraitOrPortraitUpsideDown();
        if (IS_TABLET()) {
            layout = portrait ? ENG_LAYOUT_IPAD_PORTRAIT : ENG_LAYOUT_IPAD_LANDSCAPE;
        } else {
            layout = portrait ? ENG_LAYOUT_IPHONE_PORTRAIT : ENG_LAYOUT_IPHONE_LANDSCAPE;
        }
    }
    SetScreenLayout(layout);
}

void MWin::AdjustWindowButtonsTextScalesForOrientation(MWinWindow* window) {
    if (!window || eng_main_orientation <= 1) return;
    for (MWinButton* b = window->GetFirstButton(); b; b = b->GetNext()) {
        float x = 1, y = 1;
        b->GetTextScaleNoOrientation(&x, &y);
        // The factors are 0.75 across and about 1.333 down, the change of shape between a 640 x
        // 480 and a 480 x 640 screen. A text scale of 0.8 by 0.6 becomes 0.6 by 0.8.
        b->SetTextScale(x * 480.0f / 640.0f, y * 640.0f / 480.0f);
    }
}

void MWin::AdjustAllButtonsTextScalesForOrientation() {
    if (!m_desktop) return;
    for (MWinCollection* c = m_desktop->GetFirstCollection(); c; c = c->GetNext()) {
        for (MWinWindow* w = c->GetFirstWindow(); w; w = w->GetNext()) AdjustWindowButtonsTextScalesForOrientation(w);
    }
}

MWinCollection* MWin::GetCollectionFromID(const char* collection_id, char report) {
    if (!m_desktop) {
        if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "No desktop");
        return nullptr;
    }
    return m_desktop->GetCollectionFromID(collection_id, report);
}

// Each lookup by ids builds on the one for the level above and passes the report flag down, so a
// missing collection is reported where it is missed and the search ends there with null.
MWinWindow* MWin::GetWindowFromIDs(const char* collection_id, const char* window_id, char report) {
    MWinCollection* c = GetCollectionFromID(collection_id, report);
    return c ? c->GetWindowFromID(window_id, report) : nullptr;
}

MWinButton* MWin::GetButtonFromIDs(const char* collection_id, const char* window_id, const char* button_id,
                                   char report) {
    MWinWindow* w = GetWindowFromIDs(collection_id, window_id, report);
    return w ? w->GetButtonFromID(button_id, report) : nullptr;
}

char MWin::SetButtonCallback(const char* collection_id, const char* window_id, const char* button_id,
                             MWinButtonCB1 cb, int value1, int value2) {
    MWinButton* b = GetButtonFromIDs(collection_id, window_id, button_id, 1);
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find button %s:%s", MWinDisplayID(window_id),
                      MWinDisplayID(button_id));
        return 0;
    }
    return b->SetCallback(cb, value1, value2, 1);
}

// Fills the single slot that Tick2 empties. The ids are copied instead of a button pointer, so the
// button may be removed before the next tick without leaving a dangling pointer; Tick2 then simply
// fails to find it.
char MWin::AddMessageToQueue(const char* collection_id, const char* window_id, const char* button_id,
                             MWinMessageNum number) {
    if (MWinIsIDEmpty(collection_id) || MWinIsIDEmpty(window_id) || MWinIsIDEmpty(button_id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "ID(s) invalid");
        return 0;
    }
    // A waiting message is never overwritten: a second one before the next Tick2 is refused with
    // 0, and the caller has to try again later.
    if (m_queue_count > 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Queue not empty");
        return 0;
    }
    if (!MWinCopyID(m_queue_collection, collection_id) || !MWinCopyID(m_queue_window, window_id) ||
        !MWinCopyID(m_queue_button, button_id)) {
        return 0;
    }
    m_queue_number = number;
    // Set last, because the count is what makes the slot valid. If an id could not be copied, the
    // half-filled slot stays marked as empty.
    m_queue_count = 1;
    return 1;
}

char MWin::Tick2() {
    // Keeps m_busy above 0 until this method returns, so a callback may remove its own button,
    // window or collection while code up the stack still uses it.
    Busy busy(this);
    if (m_queue_count > 0) {
        if (m_queue_count != 1) DebugErrorAlt(__PRETTY_FUNCTION__, "Num messages != 1");
        // The slot is freed before the callback runs, so that the callback can queue the next
        // message itself.
        m_queue_count = 0;
        MWinButton* b = GetButtonFromIDs(m_queue_collection, m_queue_window, m_queue_button, 1);
        if (!b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "mwinp->GetButtonFromIDs() failed [%s, %s, %s]", m_queue_collection,
                          m_queue_window, m_queue_button);
        } else {
            // Number 0 stands for calling the button's callback; other numbers are taken off the
            // queue without a call. Either way the tick ends here and the desktop is ticked on the
            // next call. If the button was not found, the desktop is still ticked in this one.
            if (m_queue_number == 0) b->CallCallback();
            return 1;
        }
    }
    if (!m_desktop) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No desktop");
        return 0;
    }
    return m_desktop->Tick();
}

void MWin::NewLanguageSet() {
    if (!m_desktop) return;
    for (MWinCollection* c = m_desktop->GetFirstCollection(); c; c = c->GetNext()) {
        for (MWinWindow* w = c->GetFirstWindow(); w; w = w->GetNext()) {
            for (MWinButton* b = w->GetFirstButton(); b; b = b->GetNext()) b->NewLanguageSet();
        }
    }
}

void MWin::PlaySound(MWinSoundEvent event) {
    if (m_sound_cb) m_sound_cb(event, m_sound_context);
}

void MWin::SetSoundPlayCallback(MWinSoundCB cb, void* context) {
    m_sound_cb = cb;
    m_sound_context = context;
}

float MWin::GetShade() const {
    // The level counts only while the desktop is darkening and holds at least one collection; in
    // all other cases the shade is 0.
    return m_desktop && m_desktop->GetDarken() && m_desktop->GetFirstCollection() ? m_desktop->GetDarkenLevel() : 0;
}

void MWin::RenderNeeded() {
    m_changed = 1;
    if (eng_main_program) eng_main_program->RenderNeeded();
}

// Reading clears the flag, so there should be one reader per frame: a second call straight after
// the first returns 0. TakeOnceChange works the same way on its own flag.
char MWin::TakeChange() {
    const char changed = m_changed;
    m_changed = 0;
    return changed;
}

void MWin::RenderOnceNeeded() {
    // Unlike RenderNeeded, this does not notify the program; the change is seen when
    // TakeOnceChange is next asked.
    m_changed_once = 1;
}

char MWin::TakeOnceChange() {
    const char changed = m_changed_once;
    m_changed_once = 0;
    return changed;
}

float MWin::GetUncoveredShare() {
    if (!m_desktop) return 1;
    // A coarse grid over the virtual screen: a cell is covered when its middle lies on a window's back or on a
    // control that covers its area.
    const int cols = 64, rows = 48;
    // One flag per cell, stored row by row. Overlapping windows set the same flag again, so a
    // shared area is not counted twice.
    std::vector<char> covered(cols * rows, 0);
    const auto cover = [&](const _Dimension* a) {
        for (int row = 0; row < rows; row++) {
            const float y = ((float)row + 0.5f) * MWIN_VIRTUAL_HEIGHT / rows;
            // The near edge belongs to the area and the far edge does not, so two areas that touch
            // never both claim a cell middle on their common edge.
            if (y < a->y || y >= a->y + a->height) continue;
            for (int col = 0; col < cols; col++) {
                const float x = ((float)col + 0.5f) * MWIN_VIRTUAL_WIDTH / cols;
                if (x >= a->x && x < a->x + a->width) covered[row * cols + col] = 1;
            }
        }
    };
    for (MWinCollection* c = m_desktop->GetFirstCollection(); c; c = c->GetNext()) {
        // A collection with a viewport of its own places its windows within it; it is left out.
        if (c->IsViewportSet()) continue;
        // A background texture is taken to fill the whole screen, so nothing is left open and the
        // remaining windows need no look.
        if (c->HasBackgroundTexture()) return 0;
        for (MWinWindow* w = c->GetFirstWindow(); w; w = w->GetNext()) {
            const _ColourRGBA* tint = w->GetTint();
            // A hidden or partly transparent window lets the picture behind show through. It is
            // skipped together with its buttons, even those that would cover their own area.
            if (!w->IsShown() || (tint && tint->a < 1)) continue;
            if (w->HasBack()) cover(w->GetActualArea());
            for (MWinButton* b = w->GetFirstButton(); b; b = b->GetNext()) {
                if (b->CoversItsArea()) cover(b->GetActualArea());
            }
        }
    }
    int open = 0;
    for (char cell : covered) open += cell ? 0 : 1;
    // A single window with a back over the left half of the screen covers 32 of the 64 columns,
    // that is 1536 of 3072 cells, which gives 0.5.
    return (float)open / (float)(cols * rows);
}

char MWin::SetupDefaultFont(const char* file) {
    // The standard font's parameters: size 32 at horizontal and vertical scales 0.11 and 0.15, letters 32 to 126,
    // a border of 2 texels and two blur passes.
    MWinFontParams p;
    memset(&p, 0, sizeof(p));
    p.unused1 = 144;
    p.size = 32;
    p.min_char = 32;
    p.max_char = 126;
    p.h_scale = 0.11f;
    p.v_scale = 0.15f;
    p.v_offset = -2;
    p.unused6 = 1;
    const float half = 0.5f, tenth = 0.1f;
    const EngInt32 ints[16] = {2, 0, 0, 0, 0, 2, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
    memcpy(p.effects.words, ints, sizeof(ints));
    // Words 3, 4, 14 and 15 hold floats in integer storage. Their bits are copied, because a plain
    // assignment to an integer would turn 0.5 into 0. This must follow the copy of the whole
    // array, which would overwrite them.
    memcpy(&p.effects.words[3], &half, sizeof(half));
    memcpy(&p.effects.words[4], &half, sizeof(half));
    memcpy(&p.effects.words[14], &tenth, sizeof(tenth));
    memcpy(&p.effects.words[15], &half, sizeof(half));
    if (!m_fonts || !m_fonts->AddStandardFont(file, &p)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load font <%s>", file ? file : "");
        return 0;
    }
    return 1;
}

namespace {

// The order is binding: the index is both the number the button is registered under and its place
// in the picture, and it must match the MWIN_STD_ constants. A missing name would compile and
// leave a null pointer at the end.
const char* const kStandardTexButNames[MWIN_NUM_STD_TEXBUTS] = {
    "StdWinBack",         "StdWinTitle",         "StdButtonHide",       "StdButtonBack",      "StdButtonBack2",
    "StdLeftArrow",       "StdRightArrow",       "StdUpArrow",          "StdDownArrow",       "StdScrollButton",
    "StdScrollBack",      "StdVScrollButton",    "StdVScrollBack",      "StdListOpenMain",    "StdListOpenTop",
    "StdListOpenBot",     "StdListOpenSel",      "StdCheckButton",      "StdUnCheckButton",   "StdTabPanelHeading",
    "StdTabPanelVertDiv", "StdTabPanelRowBack1", "StdTabPanelRowBack2", "StdTabPanelRowSel",  "StdTabPanelRowEmpty",
    "StdBackHeading",     "StdBackMain",         "StdPushButton",       "StdTextEdit",        "StdChoice",
    "StdPanel",           "StdBlack",            "StdWhite"};

}  // namespace

// Registers the picture first, since the standard buttons refer to it by the id "StandardButtons".
// A button that fails is reported and the rest are still added, but the result is then 0.
char MWin::SetupDefaultTextures(const char* file) {
    if (!m_textures || !m_textures->AddTexture("StandardButtons", file, 1, 2)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texture <%s>", file ? file : "");
        return 0;
    }
    // The picture holds a 16 x 16 grid of cells; standard button n has its four states in cells 4n .. 4n + 3.
    const float cell = 1.0f / 16;
    char ok = 1;
    for (int n = 0; n < MWIN_NUM_STD_TEXBUTS; n++) {
        float tc[4][4];
        for (int s = 0; s < MWIN_NUM_TEXTURE_STATES; s++) {
            int c = n * 4 + s;
            // Column and row come from the remainder and the whole-number quotient. For n = 5 and
            // state 2, c is 22, so column 6 and row 1: the cell runs from 0.375, 0.0625 to 0.4375,
            // 0.125.
            tc[s][0] = (c % 16) * cell;
            tc[s][1] = (c / 16) * cell;
            tc[s][2] = tc[s][0] + cell;
            tc[s][3] = tc[s][1] + cell;
        }
        const char* name = kStandardTexButNames[n];
        // Backgrounds stretch as nine parts with a quarter of the cell as their border; arrows and boxes whole.
        char whole = (n >= MWIN_STD_LEFT_ARROW && n <= MWIN_STD_DOWN_ARROW) || n == MWIN_STD_CHECK_BUTTON ||
                     n == MWIN_STD_UNCHECK_BUTTON;
        if (!m_textures->AddStandardTextureButton(n, name, "StandardButtons", tc[0][0], tc[0][1], tc[0][2], tc[0][3],
                                                  "StandardButtons", tc[1][0], tc[1][1], tc[1][2], tc[1][3],
                                                  "StandardButtons", tc[2][0], tc[2][1], tc[2][2], tc[2][3],
                                                  "StandardButtons", tc[3][0], tc[3][1], tc[3][2], tc[3][3],
                                                  whole ? 1 : 2, 0.25f, 6, whole ? 1 : 2, 0.25f, 5)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load texbut <%s>", name);
            ok = 0;
        }
    }
    if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Problem setting up textures");
    return ok;
}

void MWin::MWinCloseProgramCB(MWin*, char result, void*) {
    // Has the shape of a popup result callback, so it can be passed straight to an opener. Result
    // 0 closes the program; other answers leave it running.
    if (result == 0) EngMiscCloseProgram();
}

// Takes over ownership: the caller must already have unlinked the object and must not delete it.
// Outside a handler it is freed at once, so the pointer is invalid after the call; inside one it
// lives until the outermost Busy ends.
void MWin::Discard(MWinCollection* collection) {
    if (!collection) return;
    if (m_busy > 0) {
        m_discarded_collections.push_back(collection);
    } else {
        delete collection;
    }
}

void MWin::Discard(MWinWindow* window) {
    if (!window) return;
    if (m_busy > 0) {
        m_discarded_windows.push_back(window);
    } else {
        delete window;
    }
}

void MWin::Discard(MWinButton* button) {
    if (!button) return;
    if (m_busy > 0) {
        m_discarded_buttons.push_back(button);
    } else {
        delete button;
    }
}

void MWin::Leave() {
    // Handlers can nest. With two Busy objects alive the count goes from 2 to 1 and nothing is
    // freed; the outer one brings it to 0 and frees the lists.
    if (--m_busy == 0) FreeDiscarded();
}

void MWin::FreeDiscarded() {
    // Buttons first: a discarded window or collection no longer holds them.
    std::vector<MWinButton*> buttons;
    // The list is moved to a local one before deleting, so a destructor that discards something
    // further cannot change the list being walked.
    buttons.swap(m_discarded_buttons);
    for (MWinButton* b : buttons) delete b;
    std::vector<MWinWindow*> windows;
    windows.swap(m_discarded_windows);
    for (MWinWindow* w : windows) delete w;
    std::vector<MWinCollection*> collections;
    collections.swap(m_discarded_collections);
    for (MWinCollection* c : collections) delete c;
}
