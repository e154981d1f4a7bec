// MWinButtonRender.cpp: a control's drawing: cropping to its render area, the background (texture button or
// custom pictures), its texts in one or two lines, multi-line or scrolling, and the extra render callback.
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMenu.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

// Draws a control as layers, back to front: background, attached picture, text, then the extra
// callback. The layers are drawn between a crop to the render area and its removal, and a control
// that is off screen, hidden or fully transparent is skipped. RenderBack and RenderText choose the
// drawing by control type, and plain text then divides into scrolling, one-line, two-line and
// multi-line forms. The same steps can be run separately as PrepareForRender, RenderNoPrepare and
// RestoreAfterRender, in that order. An open list gets a further pass through
// RenderOnTopOfOtherButtons.
void MWinButton::Render() {
    if (!m_on_screen || !m_shown || (m_colour_state != 0 && m_colour.a == 0)) return;
    if (!CropRenderAreaToButtonNew2()) return;
    RenderNoPrepare();
    RestoreAfterRenderAreaCrop();
}

void MWinButton::RenderNoPrepare() {
    // Fetched once so that background, text and callback all see the same state.
    MWinTextureState state = GetRenderState();
    RenderBack(state);
    RenderText(state);
    // Panels are left out: their callback is not made from here.
    if (m_render_cb && m_type != MWIN_BUTTON_PANEL) {
        m_render_cb(this, &m_actual, state, m_render_value, m_render_context);
    }
}

// Returns 0 when there is nothing to draw into. A 1 means drawing may go on, not that a crop was
// set.
char MWinButton::PrepareForRender() {
    return CropRenderAreaToButtonNew2();
}

void MWinButton::RestoreAfterRender() {
    RestoreAfterRenderAreaCrop();
}

char MWinButton::RenderOnTopOfOtherButtons() {
    // Only an open, shown list has something to draw above the others; the result tells whether it
    // did.
    if (m_type != MWIN_BUTTON_LIST || !m_shown || !ListIsOpen()) return 0;
    ListRenderOnTopOfOtherButtons(GetRenderState());
    return 1;
}

void MWinButton::RenderBack(MWinTextureState state) {
    switch (m_type) {
        case MWIN_BUTTON_CHOICE:
            ChoiceRenderBacks(state);
            break;
        case MWIN_BUTTON_PANEL:
            PanelRenderBack(state);
            break;
        case MWIN_BUTTON_LIST:
            ListRenderBack(state);
            break;
        default:
            RenderNormalBack(state, &m_actual);
            if (m_type == MWIN_BUTTON_PIE) PieRenderButton(state);
            if (m_type == MWIN_BUTTON_RANGE) RangeRenderButton(state);
            if (m_type == MWIN_BUTTON_CHECKBOX) CheckboxRenderButton(state);
            break;
    }
    // Comes after the background for every control type, and RenderText follows it, so a picture
    // covers the background and lies under the text.
    PictureDraw();
}

void MWinButton::RenderNormalBack(MWinTextureState state) {
    RenderNormalBack(state, &m_actual);
}

void MWinButton::RenderNormalBack(MWinTextureState state, float x, float y, float w, float h) {
    _Dimension area = {x, y, w, h};
    RenderNormalBack(state, &area);
}

void MWinButton::RenderNormalBack(MWinTextureState state, const _Dimension* area) {
    if (!area || !m_mwin) return;
    // On mobile the highlighted look is replaced by the normal one, for texture buttons and custom
    // backgrounds alike.
    if (IS_MOBILE() && state == MWIN_TS_HIGHLIGHTED) state = MWIN_TS_NORMAL;
    // Custom backgrounds replace the texture button entirely. Without them, a negative texture
    // button number means no background.
    if (!m_custom_backs.IsOn()) {
        MWinTextures* t = m_mwin->GetTextures();
        if (t && m_texbut_num >= 0) t->DrawTextureButton(m_texbut_num, state, area, GetTint());
        return;
    }
    m_custom_backs.Draw(state, area, m_colour_state ? &m_colour : nullptr);
}

void MWinButton::RenderText(MWinTextureState state) {
    UpdateTextFontColourAndScale();
    switch (m_type) {
        case MWIN_BUTTON_TEXT_EDIT:
            TextEditRenderText();
            break;
        case MWIN_BUTTON_LIST:
            ListRenderText();
            break;
        case MWIN_BUTTON_CHECKBOX:
            CheckboxRenderText(state);
            break;
        case MWIN_BUTTON_CHOICE:
            ChoiceRenderText();
            break;
        case MWIN_BUTTON_PANEL:
            PanelRenderText();
            break;
        case MWIN_BUTTON_RANGE:
            // A range uses the normal text route even when the multi-line setting is on.
            RenderNormalText();
            break;
        default:
            RenderNormalOrMultilineText();
            break;
    }
}

void MWinButton::RenderNormalOrMultilineText() {
    if (m_multiline) {
        RenderMultilineText();
    } else {
        RenderNormalText();
    }
}

void MWinButton::DrawButtonText(const char* text, float x, float y, float w, float h, MWinTextAlign align,
                                float margin, int count) {
    if (!m_mwin || !text || !text[0]) return;
    m_mwin->RenderTextPart(m_font_num, align, margin, x, y, w, h, nullptr, text, count, 1, m_text_flag);
}

void MWinButton::DrawTextLine(const char* text, const _Dimension* area, MWinTextAlign align, float margin) {
    if (!area) return;
    DrawButtonText(text, area->x, area->y, area->width, area->height, align, margin, 0);
}

void MWinButton::RenderNormalText(const _Dimension* area) {
    // Sources are tried in order: scrolling text, then token texts, then the control's own one or
    // two texts. Scrolling text is placed by the control's own area and ignores the one passed in.
    if (m_scroll_text) {
        RenderScrollingText();
        return;
    }
    const char* first = nullptr;
    const char* second = nullptr;
    if (m_token_on) {
        if (m_token_subs == 1) {
            first = GetTokenSubText(0);
        } else if (m_token_subs == 2) {
            first = GetTokenSubText(0);
            second = GetTokenSubText(1);
        } else {
            // With tokens on, a count other than one or two draws nothing; the plain text is not
            // used instead.
            return;
        }
    } else {
        if (!HasText()) return;
        first = m_text[0];
        if (HasText2()) second = m_text[1];
    }
    if (!second) {
        DrawTextLine(first, area, m_align, m_text_margin);
        return;
    }
    MWinLayoutSettings* l = GetLayoutSettings();
    // Two lines are drawn by shifting the same area up and down by this distance. An offset of 8
    // at text scale 1.5 and standard scale 0.5 gives 8 * 1.5 * 0.5 = 6; without layout settings it
    // is 10.
    float d = l ? l->two_line_offset * m_text_scale_y : 10;
    if (l && l->standard_text_scale_y > 0) d *= l->standard_text_scale_y;
    _Dimension up = *area, down = *area;
    up.y -= d;
    down.y += d;
    DrawTextLine(first, &up, m_align, m_text_margin);
    DrawTextLine(second, &down, m_align, m_text_margin);
}

void MWinButton::RenderNormalText() {
    RenderNormalText(&m_actual);
}

void MWinButton::RenderMultilineText() {
    if (!m_mwin || !HasText()) return;
    m_mwin->RenderMultilineText(m_font_num, m_align, m_text_margin, &m_actual, nullptr, m_text[0], 1);
}

void MWinButton::RenderScrollingText() {
    EngFont* font = GetTextFont();
    if (!font || !m_scroll_text) return;
    float width = font->GetStringWidth(m_scroll_text);
    float x0 = m_actual.x + m_text_margin - m_scroll_offset;
    // Once the end of the text is more than 40 left of the control, it starts again beyond the
    // right edge. For a control at 100 with width 200 and margin 5, the offset becomes -225 and
    // the text starts at 100 + 5 + 225 = 330, past the edge at 300.
    if (x0 + width < m_actual.x - 40) {
        m_scroll_offset = -25 - m_actual.width;
        x0 = m_actual.x + m_text_margin - m_scroll_offset;
    }
    char prepared = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    font->DrawStringPartSetXStartPos(1, m_actual.x - 40);
    float baseline = font->DrawStringPartAlignGetYPos(m_actual.y + m_actual.height / 2, 1);
    font->DrawStringPart(x0, baseline, m_scroll_text, 0, m_actual.x + m_actual.width + 40);
    // Undoes the start position set above, so that it doesn't carry over to later drawing with
    // this font.
    font->DrawStringPartSetXStartPos(0, 0);
    // Restores only what the preparation above reported as done here, leaving a preparation made
    // further out in force.
    if (prepared) EngFontRestoreAfterDrawing();
}

namespace {

// Crops to a rectangle of the virtual screen in the viewport in force.
void CropTo(float x, float y, float w, float h) {
    // The device is used without a null test, so callers have to make that test first, as those
    // below do.
    if (eng_main_device->IsViewportFullScreen()) {
        EngMenuCropToAreaRatioed(x, y, w, h);
    } else {
        eng_main_device->CropToAreaInViewportRatioed(x, y, w, h);
    }
}

}  // namespace

char MWinButton::CropRenderAreaToButtonNew2() {
    if (!eng_main_device || m_render.height <= 0) return 0;
    // A static control with neither texture button nor picture is drawn uncropped, so its text may
    // reach beyond its area.
    if (m_type == MWIN_BUTTON_STATIC && m_texbut_num < 0 && !m_picture.attachment) return 1;
    if (!m_mwin || !m_mwin->IsCroppingOn()) return 1;
    CropTo(m_render.x, m_render.y, m_render.width, m_render.height);
    return 1;
}

void MWinButton::RestoreAfterRenderAreaCrop() {
    if (!eng_main_device) return;
    // These exemptions mirror those in CropRenderAreaToButtonNew2 and must change together with
    // them. Otherwise a crop would stay on after the control, or one set elsewhere would be turned
    // off.
    if (m_type == MWIN_BUTTON_STATIC && m_texbut_num < 0 && !m_picture.attachment) return;
    if (!m_mwin || !m_mwin->IsCroppingOn()) return;
    if (eng_main_device->IsCropOn()) eng_main_device->TurnOffCrop();
}

void MWinButton::CropRenderAreaToWindow() {
    if (!eng_main_device || !m_window) return;
    const _Dimension* w = m_window->GetActualArea();
    CropTo(w->x, w->y, w->width, w->height);
}

void MWinButton::CropRenderAreaToArea(float x, float y, float w, float h) {
    if (!eng_main_device) return;
    if (m_window) {
        const _Dimension* wa = m_window->GetActualArea();
        if (x < wa->x) {
            // Moving the left edge to the window shortens the width by the same amount: an area at
            // 30 with width 100 in a window starting at 50 becomes 80 wide at 50. The top edge is
            // treated likewise.
            w -= wa->x - x;
            x = wa->x;
        }
        if (y < wa->y) {
            h -= wa->y - y;
            y = wa->y;
        }
    }
    // If either size is used up, both become 0, so a negative size never reaches the crop call.
    if (w <= 0 || h <= 0) w = h = 0;
    CropTo(x, y, w, h);
}

void MWinButton::CropRenderAreaToArea(const _Dimension* area) {
    if (!area) {
        CropRenderAreaToWindow();
        return;
    }
    CropRenderAreaToArea(area->x, area->y, area->width, area->height);
}

void MWinButton::GetTextXLimits(float* left, float* right, float margin) {
    // A negative margin selects the control's own text margin.
    float m = margin >= 0 ? margin : m_text_margin;
    float l = m_actual.x + m;
    float r = m_actual.x + m_actual.width - m;
    if (m_type == MWIN_BUTTON_CHECKBOX) {
        MWinLayoutSettings* s = GetLayoutSettings();
        if (s) r -= 2 * (s->box_width + s->box_offset);
    }
    float inset_l = l - m_actual.x, inset_r = m_actual.x + m_actual.width - r;
    // The larger inset is used on both sides, which keeps the limits centred in the control. For a
    // checkbox at 0 with width 200, margin 5, box width 16 and box offset 4, the right side loses
    // 5 + 40 = 45, so the limits are 45 and 155.
    float inset = inset_l > inset_r ? inset_l : inset_r;
    if (left) *left = m_actual.x + inset;
    if (right) *right = m_actual.x + m_actual.width - inset;
}

// A null callback switches the extra drawing off. The value and context are handed back unchanged
// at each call, so what the context points to must outlive its use here.
void MWinButton::SetExtraRenderCB(MWinButtonRenderCB cb, int value, void* context) {
    m_render_cb = cb;
    m_render_value = value;
    m_render_context = context;
}
