// MWinButton.cpp: a control's construction and identity, state, geometry and layout, and custom backgrounds.
#include "MWinButton.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinScreens.h"
#include "MWinTextures.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Count of the buttons alive now, not a running total: the constructor adds one and the destructor
// takes one away.
int MWinButton::total_buttons_created = 0;

namespace {

// The standard texture button each kind draws its background with by default.
const int kDefaultBack[MWIN_NUM_BUTTON_TYPES] = {
    MWIN_STD_BUTTON_BACK,  MWIN_STD_PUSH_BUTTON, MWIN_STD_PUSH_BUTTON, MWIN_STD_TEXT_EDIT,  MWIN_STD_SCROLL_BACK,
    MWIN_STD_VSCROLL_BACK, MWIN_STD_CHOICE,      MWIN_STD_PUSH_BUTTON, MWIN_STD_CHOICE,     MWIN_STD_PANEL,
    MWIN_STD_SCROLL_BACK,  MWIN_STD_BUTTON_BACK, MWIN_STD_BUTTON_BACK, MWIN_STD_BUTTON_BACK, MWIN_STD_BUTTON_BACK2,
    MWIN_STD_BUTTON_BACK,  MWIN_STD_BUTTON_BACK};

// All four channels at one; ResetVars and the constructor store it together with an m_colour_state
// of 0.
const _ColourRGBA kNoColour = {1, 1, 1, 1};

}  // namespace

// The order of the steps matters. ResetVars comes first because it overwrites members without
// looking at them, so anything set earlier would be lost. m_mwin and m_window must be in place
// before GetLayoutSettings and the background setters use them. A negative width, height, x or y
// is a request for a default rather than a real value.
MWinButton::MWinButton(MWin* mwin, const char* id, MWinWindow* window, MWinButtonType type, const char* texbut_id,
                       const char* text, float x, float y, float w, float h) {
    ResetVars();
    DebugAssert(mwin != nullptr, "MWinButton::MWinButton", "No mw");
    DebugAssert(window != nullptr, "MWinButton::MWinButton", "No Parent");
    m_mwin = mwin;
    MWinCopyIDChecked(id);
    m_window = window;
    m_enabled = 1;
    m_shown = 1;
    SetType(type);
    m_text_flag = mwin->GetSettings()->text_flag;
    // SetType has to run before this, since the default background is looked up in kDefaultBack by
    // m_type. The area worked out during this call still uses an all-zero m_orig; SetOrigPos below
    // replaces it.
    SetBackTexButToTexBut(MWinIsIDEmpty(texbut_id) ? mwt_default_id : texbut_id);
    MWinLayoutSettings* l = GetLayoutSettings();
    if (type != MWIN_BUTTON_TITLE && l) {
        // Written as !(w >= 0) rather than w < 0 so that a NaN also takes the standard size. Zero
        // passes here and is raised to 2 by SetOrigPos.
        if (!(w >= 0)) w = l->standard_button_width;
        if (!(h >= 0)) h = l->standard_button_height;
    }
    if (l) {
        if (window) {
            const _Dimension* wa = window->GetOrigArea();
            // Any negative x centres the button in the window's original width, which is why the
            // width has to be settled first. In a window 400 wide, a button 100 wide lands at x =
            // 150. Title buttons keep a negative y as given.
            if (x < 0) x = (wa->width - w) / 2;
            if (y < 0 && type != MWIN_BUTTON_TITLE) y = (wa->height - h) / 2;
        }
        m_text_scale_relative = 0;
        m_text_scale_x = m_text_scale_y = 1;
        m_align = MWIN_ALIGN_CENTRE;
        m_colour_state = 0;
        m_colour = kNoColour;
        SetOrigPos(x, y, w, h);
        SetFont(mwf_default_id);
        m_text_colour = _ColourRGBA{0, 0, 0, 1};
        // Runs the part that depends on the type once position, font and text colour are in place.
        Reset();
    }
    m_alive = 1;
    // The range is 1 to 65533, so m_tag2 lies between 2 and 65534 and cannot wrap. The
    // destructor's m_tag1 of 0 would need an m_tag2 of 1 to match, which this range rules out.
    m_tag1 = (EngUInt16)(rand() % 65533 + 1);
    m_tag2 = (EngUInt16)(m_tag1 + 1);
    if (text && text[0]) AllocAndSetText(0, text);
    total_buttons_created++;
}

MWinButton::~MWinButton() {
    EngFree(m_scroll_text, 0, __PRETTY_FUNCTION__);
    m_scroll_text = nullptr;
    FreeTexts();
    TextEditFreeText();
    PanelFree();
    PieDestroyGraphicsObjects();
    DestroyCustomTexBut();
    // Tested only after the text frees above, so a count other than zero here means that
    // allocations and frees did not balance.
    if (m_text_allocs != 0) DebugErrorAlt(__PRETTY_FUNCTION__, "Text alloc count: %d", m_text_allocs);
    m_alive = 0;
    m_tag1 = 0;
    total_buttons_created--;
}

// Overwrites pointers such as m_text and m_scroll_text without freeing them, so it suits only a
// button that owns nothing yet, as at the start of construction.
void MWinButton::ResetVars() {
    memset(&m_edit, 0, sizeof(m_edit));
    memset(&m_list, 0, sizeof(m_list));
    memset(&m_checkbox, 0, sizeof(m_checkbox));
    memset(&m_choice, 0, sizeof(m_choice));
    memset(&m_panel, 0, sizeof(m_panel));
    memset(&m_picture, 0, sizeof(m_picture));
    memset(&m_pie, 0, sizeof(m_pie));
    memset(&m_range, 0, sizeof(m_range));
    memset(&m_bound, 0, sizeof(m_bound));
    m_custom_backs.Clear();
    m_alive = 0;
    m_tag1 = m_tag2 = 0;
    m_interactive = m_active = m_pressed = m_enabled = m_shown = m_on_screen = m_being_edited = 0;
    m_cb1 = nullptr;
    m_cb2 = nullptr;
    m_cb3 = nullptr;
    m_cb4 = nullptr;
    m_cb_context = nullptr;
    m_wheel_cb = nullptr;
    m_has_cb = 0;
    m_drag_state = 0;
    m_drag_offset = 0;
    m_default_back = 0;
    // Minus one stands for no override, because 0 is itself accepted as a state by GetRenderState.
    m_override_state = -1;
    m_left_arrow = m_right_arrow = 0;
    m_key_cb = nullptr;
    m_text[0] = m_text[1] = nullptr;
    m_text_len[0] = m_text_len[1] = 0;
    m_text_allocs = 0;
    m_fire_on_press = 0;
    m_render_cb = nullptr;
    m_render_value = 0;
    m_render_context = nullptr;
    m_item_context = nullptr;
    m_text_scale_relative = 0;
    m_scroll_text = nullptr;
    m_scroll_len = 0;
    m_scroll_speed = 1;
    m_scroll_offset = 0;
    m_id[0] = 0;
    m_mwin = nullptr;
    m_window = nullptr;
    m_next = m_prev = nullptr;
    m_orig = m_actual = m_render = _Dimension{0, 0, 0, 0};
    m_type = MWIN_BUTTON_INVALID;
    m_text_scale_x = m_text_scale_y = 1;
    m_text_colour = _ColourRGBA{0, 0, 0, 1};
    m_colour_state = 0;
    m_colour = kNoColour;
    m_texbut_id[0] = 0;
    // Zero is a usable texture button number, so "none" has to be negative; UpdateActualArea tests
    // for >= 0.
    m_texbut_num = -1;
    m_value1 = m_value2 = 0;
    m_font_id[0] = 0;
    m_font_num = MWIN_FONT_NUM_DEFAULT;
    m_align = MWIN_ALIGN_CENTRE;
    m_multiline = 0;
    m_text_flag = 0;
    m_text_margin = 0;
    m_token_on = 0;
    m_token[0] = 0;
    m_token_num = -1;
    m_token_subs = 0;
}

char MWinButton::MWinCopyIDChecked(const char* id) {
    return MWinCopyID(m_id, id ? id : "");
}

// Changes the kind and nothing else. A default background chosen for the former kind stays until
// SetBackTexButToDefault runs again, and the new kind's own state is not set up until Reset is
// called.
char MWinButton::SetType(MWinButtonType type) {
    if (type < 0 || type >= MWIN_NUM_BUTTON_TYPES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Type %d", (int)type);
        m_type = MWIN_BUTTON_INVALID;
        return 0;
    }
    m_type = type;
    return 1;
}

char MWinButton::IsAlive() const {
    // The cast matters because m_tag1 + 1 is computed as an int: without it, 65535 + 1 would be
    // compared as 65536 and could never equal a 16-bit tag.
    return (m_alive == 1 && m_tag2 == (EngUInt16)(m_tag1 + 1)) ? 1 : 0;
}

// Hands over to the reset routine of the button's kind. Kinds without a case are left exactly as
// they are.
void MWinButton::Reset() {
    switch (m_type) {
        case MWIN_BUTTON_TITLE:
        case MWIN_BUTTON_PUSH:
        case MWIN_BUTTON_STATIC:
            m_interactive = 1;
            break;
        case MWIN_BUTTON_TEXT_EDIT:
            TextEditReset();
            break;
        case MWIN_BUTTON_LIST:
            ListReset();
            break;
        case MWIN_BUTTON_CHECKBOX:
            CheckboxReset();
            break;
        case MWIN_BUTTON_CHOICE:
            ChoiceReset();
            break;
        case MWIN_BUTTON_PANEL:
            PanelReset();
            break;
        case MWIN_BUTTON_PIE:
            PieReset();
            break;
        case MWIN_BUTTON_RANGE:
            RangeReset();
            break;
        default:
            break;
    }
}

// Copies looks, geometry and flags, but not the callbacks, the item context or the owning window.
// With full set, the texts and the default or escape role come across too.
char MWinButton::CopyFromOtherButton(MWinButton* other, char full) {
    if (!other) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button.");
        return 0;
    }
    MWinCopyIDChecked(other->m_id);
    SetBackTexButToTexBut(other->m_texbut_id);
    m_orig = other->m_orig;
    m_shown = other->m_shown;
    m_enabled = other->m_enabled;
    m_type = other->m_type;
    SetFont(other->m_font_id);
    m_multiline = other->m_multiline;
    if (other->m_token_on) SetTextLanguageToken(other->m_token);
    m_text_colour = other->m_text_colour;
    m_text_scale_x = other->m_text_scale_x;
    m_text_scale_y = other->m_text_scale_y;
    SetTextScaleRelative(other->m_text_scale_relative);
    m_align = other->m_align;
    m_colour = other->m_colour;
    m_colour_state = 1;
    if (full) {
        SetTexts(other->m_text[0], other->m_text[1]);
        MWinWindow* ow = other->m_window;
        if (ow && m_window) {
            // The role is matched by pointer in the source's window and then given to this button
            // in its own window, which may be a different one.
            if (ow->GetDefaultButton() == other) m_window->SetDefaultButton(this);
            if (ow->GetEscapeButton() == other) m_window->SetEscapeButton(this);
        }
        UpdateTextFontColourAndScale();
    }
    // m_orig was assigned directly above, so the derived areas are stale until this call places
    // the button in its own window.
    UpdateActualArea();
    return 1;
}

void MWinButton::Show(char show) {
    if (show) {
        m_shown = 1;
    } else {
        Hide();
    }
}

void MWinButton::Hide() {
    // Drops the active state first, so that a hidden button is not left active. Disable follows
    // the same order.
    if (m_active) Deactivate();
    m_shown = 0;
    if (m_mwin) m_mwin->RenderNeeded();
}

// Returns 1 only when the button really went from disabled to enabled. The in_here guard is static
// and therefore shared by all buttons: a nested call made while another Enable is running returns
// 0 and changes nothing, even for a different button.
char MWinButton::Enable() {
    static char in_here = 0;
    if (m_enabled || in_here) return 0;
    in_here = 1;
    m_enabled = 1;
    // The cursor may already rest on the button, in which case no mouse movement would follow to
    // make the window notice it. m_enabled is set beforehand so that the handler sees the new
    // state.
    if (m_shown && m_window && IsMouseOver()) m_window->HandleMouseMove();
    if (m_mwin) m_mwin->RenderNeeded();
    in_here = 0;
    return 1;
}

void MWinButton::Enable(char enable) {
    if (enable) {
        Enable();
    } else {
        Disable();
    }
}

void MWinButton::Disable() {
    if (!m_enabled) return;
    if (m_active) Deactivate();
    m_enabled = 0;
    if (m_mwin) m_mwin->RenderNeeded();
}

void MWinButton::Disable(char disable) {
    // The inverted flag goes through Enable(char), so a nonzero argument arrives there as 0 and
    // ends in Disable().
    Enable((char)!disable);
}

// The tests run from strongest to weakest: a valid override beats everything, and a button that is
// both disabled and pressed is drawn as disabled.
MWinTextureState MWinButton::GetRenderState() const {
    if (m_override_state >= 0 && m_override_state < MWIN_NUM_TEXTURE_STATES) return (MWinTextureState)m_override_state;
    if (!m_enabled) return MWIN_TS_DISABLED;
    if (m_pressed) return MWIN_TS_PRESSED;
    if (m_active) return MWIN_TS_HIGHLIGHTED;
    return MWIN_TS_NORMAL;
}

char MWinButton::IsATabStop() {
    if (!m_enabled || !m_shown) return 0;
    if (m_type == MWIN_BUTTON_STATIC || m_type == MWIN_BUTTON_FRAME) return 0;
    // A push button with none of the four callbacks is skipped by tabbing, unless its window uses
    // a controller.
    if (m_type == MWIN_BUTTON_PUSH && !(m_window && m_window->UsesController()) && !m_cb1 && !m_cb2 && !m_cb3 &&
        !m_cb4) {
        return 0;
    }
    return 1;
}

char MWinButton::SetEscapeButtonForParentWindow() {
    if (!m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parent");
        return 0;
    }
    m_window->SetEscapeButton(this);
    return 1;
}

char MWinButton::SetDefaultButtonForParentWindow() {
    if (!m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parent");
        return 0;
    }
    m_window->SetDefaultButton(this);
    return 1;
}

// A null context trips the assertion unless the caller passes a nonzero may_be_null; the pointer
// is returned either way.
void* MWinButton::GetContext(char may_be_null) {
    if (!may_be_null) DebugAssertAlt(m_item_context != nullptr, __PRETTY_FUNCTION__, "No context");
    return m_item_context;
}

// The window's collection decides which screen layout applies; without a window or collection, the
// general settings are used. The result is null when there is no m_mwin, so callers test it.
MWinLayoutSettings* MWinButton::GetLayoutSettings() const {
    if (!m_mwin) return nullptr;
    if (m_window && m_window->GetCollection()) {
        return m_mwin->GetLayoutSettings(m_window->GetCollection()->GetScreenLayout());
    }
    return m_mwin->GetLayoutSettings();
}

float MWinButton::GetAutoResizeScaleX() const {
    return (m_window && m_window->IsAutoResize()) ? eng_main_window_x_widescreen_ratio : 1;
}

float MWinButton::GetAutoResizeScaleY() const {
    return (m_window && m_window->IsAutoResize()) ? eng_main_window_y_narrowscreen_ratio : 1;
}

char MWinButton::IsMouseOver() const {
    return m_mwin ? m_mwin->IsMouseViewportCursorInArea(&m_actual, nullptr) : 0;
}

// A negative or NaN size becomes the standard one if layout settings exist, and then anything
// below 2 is raised to 2. So a width of -1 gives the standard width, or 2 without settings, and a
// width of 0 gives 2. Unlike in the constructor, a negative x or y is stored as a plain position.
void MWinButton::SetOrigPos(float x, float y, float w, float h) {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!(w >= 0) && l) w = l->standard_button_width;
    if (!(h >= 0) && l) h = l->standard_button_height;
    if (!(w >= 2)) w = 2;
    if (!(h >= 2)) h = 2;
    m_orig = _Dimension{x, y, w, h};
    UpdateActualArea();
}

void MWinButton::SetOrigPos(float x, float y) {
    m_orig.x = x;
    m_orig.y = y;
    UpdateActualArea();
}

// Keeps m_orig and only recomputes the derived areas.
void MWinButton::SetOrigPos() {
    UpdateActualArea();
}

void MWinButton::SetOrigArea(const _Dimension* area) {
    if (area) SetOrigPos(area->x, area->y, area->width, area->height);
}

// Stores the size untouched, even if zero or negative. For a button in a window, UpdateActualArea
// still keeps m_actual at 2 or more, but m_orig keeps the given numbers.
void MWinButton::SetOrigPosNoBoundsCheck(float x, float y, float w, float h) {
    m_orig = _Dimension{x, y, w, h};
    UpdateActualArea();
}

void MWinButton::SetOrigPosNoBoundsCheck(const _Dimension* area) {
    if (area) SetOrigPosNoBoundsCheck(area->x, area->y, area->width, area->height);
}

// MWIN_CENTRE_POS here means "leave this edge where it is", not "centre". Edges move
// independently, so the size can change: with x 10 and width 100, passing only left = 30 keeps the
// right edge at 110 and gives a width of 80.
void MWinButton::SetOrigBoundingBox(int left, int top, int right, int bottom) {
    float l = left == MWIN_CENTRE_POS ? m_orig.x : (float)left;
    float t = top == MWIN_CENTRE_POS ? m_orig.y : (float)top;
    float r = right == MWIN_CENTRE_POS ? m_orig.x + m_orig.width : (float)right;
    float b = bottom == MWIN_CENTRE_POS ? m_orig.y + m_orig.height : (float)bottom;
    SetOrigPos(l, t, r - l, b - t);
}

namespace {

void CopyOut(const _Dimension& d, float* x, float* y, float* w, float* h) {
    if (x) *x = d.x;
    if (y) *y = d.y;
    if (w) *w = d.width;
    if (h) *h = d.height;
}

// The casts cut toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
void CopyOut(const _Dimension& d, int* x, int* y, int* w, int* h) {
    if (x) *x = (int)d.x;
    if (y) *y = (int)d.y;
    if (w) *w = (int)d.width;
    if (h) *h = (int)d.height;
}

}  // namespace

void MWinButton::GetOrigPos(float* x, float* y, float* w, float* h) const {
    CopyOut(m_orig, x, y, w, h);
}

void MWinButton::GetOrigPos(int* x, int* y, int* w, int* h) const {
    CopyOut(m_orig, x, y, w, h);
}

void MWinButton::GetActualPos(float* x, float* y, float* w, float* h) const {
    CopyOut(m_actual, x, y, w, h);
}

void MWinButton::GetActualPos(int* x, int* y, int* w, int* h) const {
    CopyOut(m_actual, x, y, w, h);
}

char MWinButton::GetOrigArea(_Dimension* out) const {
    if (!out) return 0;
    *out = m_orig;
    return 1;
}

char MWinButton::GetActualArea(_Dimension* out) const {
    if (!out) return 0;
    *out = m_actual;
    return 1;
}

void MWinButton::GetOrigBoundingBox(int* left, int* top, int* right, int* bottom) const {
    if (left) *left = (int)m_orig.x;
    if (top) *top = (int)m_orig.y;
    // The sum is truncated, not its parts. With x 10.6 and width 20.6 the right edge is 31,
    // whereas adding the integer results of GetOrigPos would give 30.
    if (right) *right = (int)(m_orig.x + m_orig.width);
    if (bottom) *bottom = (int)(m_orig.y + m_orig.height);
}

// Derives everything from m_orig: m_actual is the placed and scaled area, m_render is that area
// plus the texture's border and cut to the window, then come the text margin and the on-screen
// flag. It has to run again whenever m_orig, the window's area or scroll, or the background
// changes. Without an m_mwin or its textures it returns early and leaves the old values.
void MWinButton::UpdateActualArea() {
    if (!m_mwin || !m_mwin->GetTextures()) return;
    MWinLayoutSettings* l = GetLayoutSettings();
    char title_button = m_window && (m_window->GetHideButton() == this || m_window->GetExtraButton() == this);
    if (!m_window) {
        m_actual = m_orig;
    } else {
        const _Dimension* wa = m_window->GetActualArea();
        const _Dimension* wp = m_window->GetOrigArea();
        const _Dimension* scroll = m_window->GetVirtualPos();
        m_actual.x = m_orig.x + wa->x + scroll->x;
        m_actual.y = m_orig.y + wa->y + scroll->y;
        m_actual.width = m_orig.width;
        m_actual.height = m_orig.height;
        if (m_window->IsAutoResize() && wp->width > 0) {
            // Both edges are scaled and the width is their difference. For a window 400 wide
            // originally, now 600 wide at x = 100 and not scrolled, a button at 40 with width 80
            // gets left 160, right 280 and width 120. The scroll offset is added unscaled.
            float left = wa->x + scroll->x + m_orig.x / wp->width * wa->width;
            m_actual.width = wa->x + scroll->x + (m_orig.x + m_orig.width) / wp->width * wa->width - left;
            m_actual.x = left;
            // Title buttons follow the window's width only; their height and vertical offset stay
            // unscaled.
            if (wp->height > 0 && !title_button) {
                float top = wa->y + scroll->y + m_orig.y / wp->height * wa->height;
                m_actual.height = wa->y + scroll->y + (m_orig.y + m_orig.height) / wp->height * wa->height - top;
                m_actual.y = top;
            }
        }
        if (m_actual.width < 2) m_actual.width = 2;
        if (m_actual.height < 2) m_actual.height = 2;
    }
    // Drawing can reach beyond the button itself, so the texture's extra border goes into m_render
    // while m_actual, which IsMouseOver tests, stays without it.
    m_render = m_actual;
    float ex = 0, et = 0, eb = 0;
    if (m_texbut_num >= 0 && m_type != MWIN_BUTTON_PANEL && m_type != MWIN_BUTTON_SCRIPT &&
        m_mwin->GetTextures()->GetTextureButtonExtraRenderSize(m_texbut_num, &ex, &et, &eb)) {
        m_render.x -= ex;
        m_render.width += 2 * ex;
        m_render.y -= et;
        m_render.height += et + eb;
    }
    // The title buttons sit in the title bar, outside the window's area: they are not clipped to it.
    if (m_window && !title_button) {
        // A copy, because the margins are subtracted from it below and the window's own area must
        // not change.
        _Dimension w = *m_window->GetActualArea();
        const _Dimension* wp = m_window->GetOrigArea();
        if (m_window->UsesWindowMarginsForCropping() && m_window->GetBackTexButNum() >= 0 && l) {
            // The margin is taken off per axis, and only where the window is smaller than the
            // virtual screen; a window of full width is cropped at its very edge.
            if (wp->width < MWIN_VIRTUAL_WIDTH) {
                w.x += l->window_margin_x;
                w.width -= 2 * l->window_margin_x;
            }
            if (wp->height < MWIN_VIRTUAL_HEIGHT) {
                w.y += l->window_margin_y;
                w.height -= 2 * l->window_margin_y;
            }
        }
        if (w.y > m_render.y) {
            // Moving the top down must shorten the height by the same amount, or the bottom edge
            // would shift. With the window's top at 100, an area at y 90 and height 30 becomes y
            // 100 and height 20.
            m_render.height -= w.y - m_render.y;
            m_render.y = w.y;
        }
        if (m_render.y + m_render.height > w.y + w.height) m_render.height = w.y + w.height - m_render.y;
        if (m_render.width > 0 && w.x > m_render.x) {
            m_render.width -= w.x - m_render.x;
            m_render.x = w.x;
        }
        if (m_render.width > 0 && m_render.x + m_render.width > w.x + w.width) {
            m_render.width = w.x + w.width - m_render.x;
        }
        // An area wholly outside the window ends with a zero or negative size on one axis. Zeroing
        // both lets either one show that nothing is left to draw.
        if (m_render.width <= 0 || m_render.height <= 0) m_render.width = m_render.height = 0;
    }
    char text_margin_factor = (m_type == MWIN_BUTTON_PUSH || m_type == MWIN_BUTTON_STATIC ||
                               m_type == MWIN_BUTTON_HORZ_SCROLLBAR) &&
                              (m_texbut_num >= 0 || m_custom_backs.IsOn());
    // The part proportional to width applies only to the three listed kinds, and only when they
    // have a background. With a factor of 0.05, a width of 200 and a fixed margin of 4, the result
    // is 14. It uses the original width, not the scaled one.
    if (l) m_text_margin = text_margin_factor ? l->text_margin_factor * m_orig.width + l->text_margin : l->text_margin;
    // Compares m_actual with the virtual screen, not with the window, so a button scrolled out of
    // its window can still count as on screen. Merely touching the screen's edge counts too.
    m_on_screen = !(m_actual.y + m_actual.height < 0 || m_actual.y > MWIN_VIRTUAL_HEIGHT ||
                    m_actual.x + m_actual.width < 0 || m_actual.x > MWIN_VIRTUAL_WIDTH);
    PositionUpdated();
}

// The two reserved ids are handled first and report 1. Any other id is stored even if no texture
// button matches it; the number is then -1 and the result 0.
char MWinButton::SetBackTexButToTexBut(const char* id) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No id");
        SetBackTexButToNone();
        return 0;
    }
    if (strcmp(id, mwt_default_id) == 0) {
        SetBackTexButToDefault();
        return 1;
    }
    if (strcmp(id, mwt_none_id) == 0) {
        SetBackTexButToNone();
        return 1;
    }
    // Named and custom backgrounds exclude each other, so the custom one is released and switched
    // off before the new id is taken.
    DestroyCustomTexBut();
    m_custom_backs.TurnOff();
    m_default_back = 0;
    MWinCopyID(m_texbut_id, id);
    MWinTextures* t = m_mwin ? m_mwin->GetTextures() : nullptr;
    m_texbut_num = t ? t->GetTexButNumFromID(id) : -1;
    UpdateActualArea();
    return m_texbut_num >= 0 ? 1 : 0;
}

void MWinButton::SetBackTexButToDefault() {
    DestroyCustomTexBut();
    m_custom_backs.TurnOff();
    m_default_back = 1;
    MWinCopyID(m_texbut_id, mwt_default_id);
    MWinTextures* t = m_mwin ? m_mwin->GetTextures() : nullptr;
    // A negative kind would index before the start of kDefaultBack, so it gets no background
    // instead.
    m_texbut_num = (t && m_type >= 0) ? t->GetStandardTexButNum(kDefaultBack[m_type]) : -1;
    // The border added to m_render depends on m_texbut_num, so the areas are recomputed after the
    // number changes.
    UpdateActualArea();
}

void MWinButton::SetBackTexButToNone() {
    DestroyCustomTexBut();
    m_custom_backs.TurnOff();
    m_default_back = 0;
    MWinCopyID(m_texbut_id, mwt_none_id);
    m_texbut_num = -1;
    UpdateActualArea();
}

char MWinButton::SetBackTexButToCustom(int state, const char* file, char load_flag1, char load_flag2,
                                       char draw_flag, float lu, float tv, float ru, float bv, float r, float g,
                                       float b, float a) {
    m_default_back = 0;
    // Clears the named background, so that m_texbut_num no longer selects a texture button beside
    // the custom image.
    m_texbut_num = -1;
    MWinCopyID(m_texbut_id, mwt_none_id);
    const float colour[4] = {r, g, b, a};
    return m_custom_backs.SetFile(state, file, load_flag1, load_flag2, draw_flag, _TexCoords{lu, tv, ru, bv}, colour,
                                  m_mwin ? m_mwin->GetTextureFileKind() : ENG_TEXTURE_FILE_EXT_UNKNOWN);
}

char MWinButton::SetBackTexButToCustom(const char* file, char load_flag1, char load_flag2, char draw_flag, float lu,
                                       float tv, float ru, float bv) {
    // The shorter forms pass -1 in place of a single state, and a colour of all ones.
    return SetBackTexButToCustom(-1, file, load_flag1, load_flag2, draw_flag, lu, tv, ru, bv, 1, 1, 1, 1);
}

char MWinButton::SetBackTexButToCustom(const char* file, char load_flag1, char load_flag2, char draw_flag) {
    // Texture coordinates from 0,0 to 1,1 take in the whole image.
    return SetBackTexButToCustom(file, load_flag1, load_flag2, draw_flag, 0, 0, 1, 1);
}

char MWinButton::SetBackTexButToCustom(const char* file) {
    return SetBackTexButToCustom(file, 0, 0, 0);
}

// Works like SetBackTexButToCustom, but takes a texture the caller already has, so no file name,
// load flags or file kind are involved.
char MWinButton::SetBackTexButToCustomTexP(int state, EngTexture* texture, char draw_flag, float lu, float tv,
                                           float ru, float bv, float r, float g, float b, float a) {
    m_default_back = 0;
    m_texbut_num = -1;
    MWinCopyID(m_texbut_id, mwt_none_id);
    const float colour[4] = {r, g, b, a};
    return m_custom_backs.SetGiven(state, texture, draw_flag, _TexCoords{lu, tv, ru, bv}, colour);
}

char MWinButton::SetBackTexButToCustomTexP(EngTexture* texture) {
    return SetBackTexButToCustomTexP(-1, texture, 0, 0, 0, 1, 1, 1, 1, 1, 1);
}

const char* MWinButton::GetBackCustomTexButFilename() const {
    return m_custom_backs.GetNormalFile();
}

char MWinButton::CreateCustomTexBut() {
    return m_custom_backs.Load(m_mwin ? m_mwin->GetTextureFileKind() : ENG_TEXTURE_FILE_EXT_UNKNOWN);
}

// The setters that move away from a custom background follow this with TurnOff; the destructor
// calls it alone.
void MWinButton::DestroyCustomTexBut() {
    m_custom_backs.Release();
}
