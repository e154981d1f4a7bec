// MWinWindowLook.cpp: a window's look (its title's text, colour, scale and font, the texture buttons of its parts,
// its tint) and its drawing.
#include "MWinWindow.h"

#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinTextures.h"
#include "MWinUtils.h"

namespace {

// The colour of a window without a tint.
const _ColourRGBA kNoColour = {1, 1, 1, 1};

}  // namespace

// Null clears the title, and text too long for the field is cut. strncpy writes no end mark when
// it fills the field, so the last byte is set by hand.
void MWinWindow::SetTitle(const char* text) {
    if (!text) {
        m_info.title[0] = 0;
        return;
    }
    strncpy(m_info.title, text, sizeof(m_info.title) - 1);
    m_info.title[sizeof(m_info.title) - 1] = 0;
}

void MWinWindow::SetTitleTextColour(float r, float g, float b, float a) {
    m_title_colour = _ColourRGBA{r, g, b, a};
    RestyleTitleButtons();
}

// Null keeps the present colour but still restyles the title buttons.
void MWinWindow::SetTitleTextColour(const _ColourRGBA* colour) {
    if (colour) m_title_colour = *colour;
    RestyleTitleButtons();
}

void MWinWindow::SetTitleTextScale(float x, float y) {
    m_title_scale_x = x;
    m_title_scale_y = y;
    RestyleTitleButtons();
}

// The title bar's buttons write in the title's colour and scale, also when these change after the buttons exist.
void MWinWindow::RestyleTitleButtons() {
    // The title buttons write a little smaller than the title: a title scale of 1.5 gives them
    // 1.2, or 1.35 on mobile.
    const float f = IS_MOBILE() ? 0.9f : 0.8f;
    for (MWinButton* b : {m_hide, m_extra}) {
        if (!b) continue;
        b->SetTextColour(&m_title_colour);
        b->SetTextScale(f * m_title_scale_x, f * m_title_scale_y);
    }
}

// The default id is tested first and so works without a font registry; an empty id, the none id or
// a missing registry gives no font. With store at 0 the number changes while the id kept in m_info
// stays. The result is 1 in every case, so it does not tell whether the id was found.
char MWinWindow::SetTitleFontFromFontID(const char* id, char store) {
    MWinFonts* fonts = m_mwin->GetFonts();
    if (id && strcmp(id, mwf_default_id) == 0) {
        m_title_font = MWIN_FONT_NUM_DEFAULT;
    } else if (MWinIsIDEmpty(id) || strcmp(id, mwf_none_id) == 0 || !fonts) {
        m_title_font = MWIN_FONT_NUM_NONE;
    } else {
        m_title_font = fonts->GetFontNumFromID(id);
    }
    if (store && id) MWinCopyID(m_info.title_font_id, id);
    return 1;
}

// Resolves a texture-button id for one part of the window: empty or "MWIN_TEXBUT_DEFAULT" gives the standard
// one, "MWIN_TEXBUT_NONE" none, else the registry's number (none, keeping the id, when it is unknown).
void MWinWindow::SetTexButNum(int* num, char* id_field, const char* id, int std_num, char* result) {
    MWinTextures* t = m_mwin->GetTextures();
    *result = 1;
    if (MWinIsIDEmpty(id) || strcmp(id, mwt_default_id) == 0) {
        MWinCopyID(id_field, mwt_default_id);
        *num = t ? t->GetStandardTexButNum(std_num) : -1;
    } else if (strcmp(id, mwt_none_id) == 0) {
        MWinCopyID(id_field, mwt_none_id);
        *num = -1;
    } else {
        // The id may be the stored field itself, and copying that onto itself is avoided.
        if (id_field != id) MWinCopyID(id_field, id);
        *num = t ? t->GetTexButNumFromID(id) : -1;
        if (*num < 0) *result = 0;
    }
}

char MWinWindow::SetTitleTexButToTexBut(const char* id) {
    char r = 1;
    SetTexButNum(&m_title_texbut, m_info.title_texbut_id, id, MWIN_STD_WIN_TITLE, &r);
    return r;
}

void MWinWindow::SetTitleTexButToDefault() {
    SetTitleTexButToTexBut(mwt_default_id);
}

void MWinWindow::SetTitleTexButToNone() {
    SetTitleTexButToTexBut(mwt_none_id);
}

// Custom pictures are left as they are, and Render prefers them while they are on, so the new
// texture button shows only once they are off.
char MWinWindow::SetBackTexButToTexBut(const char* id) {
    char r = 1;
    SetTexButNum(&m_back_texbut, m_info.back_texbut_id, id, MWIN_STD_WIN_BACK, &r);
    return r;
}

void MWinWindow::SetBackTexButToDefault() {
    // Custom pictures would hide the default texture button, so they go first.
    m_custom_backs.Clear();
    SetBackTexButToTexBut(mwt_default_id);
}

void MWinWindow::SetBackTexButToNone() {
    m_custom_backs.Clear();
    SetBackTexButToTexBut(mwt_none_id);
}

char MWinWindow::SetHideTexButToTexBut(const char* id) {
    char r = 1;
    SetTexButNum(&m_hide_texbut, m_info.hide_texbut_id, id, MWIN_STD_PUSH_BUTTON, &r);
    // The button gets the stored id and not the argument, because SetTexButNum has by then
    // replaced an empty id with the default one.
    if (m_hide) m_hide->SetBackTexButToTexBut(m_info.hide_texbut_id);
    return r;
}

void MWinWindow::SetHideTexButToDefault() {
    SetHideTexButToTexBut(mwt_default_id);
}

void MWinWindow::SetHideTexButToNone() {
    SetHideTexButToTexBut(mwt_none_id);
}

char MWinWindow::SetExtraTexButToTexBut(const char* id) {
    char r = 1;
    SetTexButNum(&m_extra_texbut, m_info.extra_texbut_id, id, MWIN_STD_PUSH_BUTTON, &r);
    if (m_extra) m_extra->SetBackTexButToTexBut(m_info.extra_texbut_id);
    return r;
}

void MWinWindow::SetExtraTexButToDefault() {
    SetExtraTexButToTexBut(mwt_default_id);
}

void MWinWindow::SetExtraTexButToNone() {
    SetExtraTexButToTexBut(mwt_none_id);
}

void MWinWindow::SetColour(float r, float g, float b, float a) {
    m_colour = _ColourRGBA{r, g, b, a};
    m_colour_set = 1;
}

// Null removes the tint altogether, unlike the overload without alpha below, where null means
// white with the present alpha and the tint stays set.
void MWinWindow::SetColour(const _ColourRGBA* colour) {
    if (!colour) {
        m_colour_set = 0;
        m_colour = kNoColour;
        return;
    }
    SetColour(colour->r, colour->g, colour->b, colour->a);
}

void MWinWindow::SetColour(const _ColourRGB* colour) {
    if (!colour) {
        SetColour(1, 1, 1, m_colour.a);
        return;
    }
    SetColour(colour->r, colour->g, colour->b, m_colour.a);
}

// The value is stored as the tint's alpha, so 1 is full strength. Setting 1 on an untinted window
// does nothing, which keeps the window counted as untinted.
void MWinWindow::SetTransparency(float t) {
    if (!m_colour_set && t == 1) return;
    m_colour.a = t;
    m_colour_set = 1;
}

// The result is never null, but it may point into the window, so a later change of colour shows
// through it.
const _ColourRGBA* MWinWindow::GetColour() const {
    return m_colour_set ? &m_colour : &kNoColour;
}

float MWinWindow::GetTransparency() const {
    return m_colour_set ? m_colour.a : 1;
}

// Sets the font object itself, so it has to run just before the text is drawn. The factors
// multiply: a title scale of 1 with a layout scale of 1.5 and a resize ratio of 0.8 gives 1.2. The
// layout's scale counts only when both of its parts are above zero, and a window tint is
// multiplied into the title's colour.
void MWinWindow::UpdateTitleFontColourAndScale(EngFont* font) {
    MWinLayoutSettings* l = GetScreenLayout();
    float x = m_title_scale_x, y = m_title_scale_y;
    if (l && l->standard_text_scale_x > 0 && l->standard_text_scale_y > 0) {
        x *= l->standard_text_scale_x;
        y *= l->standard_text_scale_y;
    }
    if (m_auto_resize) {
        x *= eng_main_window_x_widescreen_ratio;
        y *= eng_main_window_y_narrowscreen_ratio;
    }
    font->SetScale(x, y);
    _ColourRGBA c = m_title_colour;
    if (m_colour_set) {
        c.r *= m_colour.r;
        c.g *= m_colour.g;
        c.b *= m_colour.b;
        c.a *= m_colour.a;
    }
    font->SetColour(&c);
}

// Uses the textures without testing them, so it relies on the check at the start of Render.
void MWinWindow::RenderTitleBar(MWinTextureState state) {
    MWinTextures* t = m_mwin->GetTextures();
    t->DrawTextureButton(m_title_texbut, state, &m_title_area, &m_actual, GetTint());
    if (m_info.title[0] && m_title_font != MWIN_FONT_NUM_NONE) {
        EngFont* font = m_mwin->GetFont(m_title_font);
        if (font) {
            // Fonts numbered below zero keep the scale and colour they have.
            if (m_title_font >= 0) UpdateTitleFontColourAndScale(font);
            MWinLayoutSettings* l = GetScreenLayout();
            m_mwin->RenderText(m_title_font, m_title_align, l ? l->title_text_margin : 0, &m_title_text_area,
                               &m_actual, m_info.title, 1, 1);
        }
    }
    if (m_hide && m_hide->IsShown()) m_hide->Render();
    if (m_extra && m_extra->IsShown()) m_extra->Render();
}

// Draws from back to front: title bar, background, scroll bars, then the buttons in list order.
// HandleMouseMove and HandleButtonPressed search the list backwards to match, so a change of order
// here has to be made there too.
void MWinWindow::Render() {
    if (m_alive != 1 || !m_collection || !m_mwin->GetTextures() || !m_shown) return;
    MWinTextures* t = m_mwin->GetTextures();
    MWinTextureState state = m_active ? MWIN_TS_HIGHLIGHTED : MWIN_TS_NORMAL;
    if (m_info.has_title_bar) RenderTitleBar(state);
    // The background: the custom pictures when set (they replace the texture button), else the texture button.
    if (m_back_texbut >= 0 || m_custom_backs.IsOn()) {
        // Works on a copy, so making room for a scroll bar does not change the window's own area.
        // A window 400 wide with a 20 wide vertical bar gets a background of 380.
        _Dimension back = m_actual;
        MWinLayoutSettings* l = GetScreenLayout();
        if (m_scrolling && m_extra_h > 0 && l) {
            back.width -= l->vert_scroll_bar_width;
        } else if (m_scrolling && m_extra_w > 0 && l) {
            back.height -= l->horz_scroll_bar_height;
        }
        if (m_custom_backs.IsOn()) {
            m_custom_backs.Draw(state, &back, GetTint());
        } else {
            t->DrawTextureButton(m_back_texbut, state, &back, GetTint());
        }
    }
    if (m_scrolling) RenderScrollBars();
    for (MWinButton* b = m_first; b; b = b->GetNext()) {
        // A button that is no longer alive means the list is damaged, so drawing stops instead of
        // following its links further.
        if (!b->IsAlive()) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            return;
        }
        b->Render();
    }
    // The second pass comes after all the buttons are drawn, so what a button shows on top also
    // covers the buttons later in the list.
    for (MWinButton* b = m_first; b; b = b->GetNext()) b->RenderOnTopOfOtherButtons();
}
