// MWinWindowScroll.cpp: a window's scrolling area with its two bars, the helpers that centre and space its
// buttons, copying another window's settings, and the per-state custom background pictures.
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinTextures.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

// Scrolls a window's contents, arranges its buttons and sets its custom background. Each axis has
// a record in m_scroll, 0 for horizontal and 1 for vertical, whose pos runs from 0 to the extra
// size. SetExtraSize switches scrolling on or off, UpdateExtraSizeInfo builds the bars, and the
// mouse and wheel handlers change pos and then call UpdateExtraPos, which clamps it and moves
// thumb and contents. The centring and spacing helpers change the buttons' original areas, not
// their scrolled ones.
void MWinWindow::SetExtraSize(float w, float h) {
    // One negative size, or two zeros, turns scrolling off. A single zero is allowed and only
    // leaves that axis without a bar.
    if (w < 0 || h < 0 || !m_mwin || (w == 0 && h == 0)) {
        m_extra_w = m_extra_h = 0;
        m_scrolling = 0;
        m_scroller.TurnOff();
        m_scroll[0].pos = m_scroll[1].pos = 0;
        // The offsets are cleared before the buttons are placed again, so that they return to
        // their unscrolled positions.
        m_scroll_offset.x = m_scroll_offset.y = 0;
        UpdateTitleBar(1);
        UpdateButtonsActualAreas();
        return;
    }
    m_extra_w = w;
    m_extra_h = h;
    m_scrolling = 1;
    if (IS_MOBILE()) {
        MWinLayoutSettings* l = GetScreenLayout();
        _Dimension area = m_actual;
        // The touch area leaves out the bars: the horizontal one takes away height, the vertical
        // one width.
        if (l && w > 0) area.height -= l->horz_scroll_bar_height;
        if (l && h > 0) area.width -= l->vert_scroll_bar_width;
        m_scroller.TurnOn(&area, 0, w > 0, m_scroll[0].pos, 0, w, w, -1, 1, h > 0, m_scroll[1].pos, 0, h, h, -1, 1,
                          1);
    }
    UpdateTitleBar(1);
}

void MWinWindow::ScrollToBottom() {
    // The largest position equals the extra height, as the window's own height is visible already.
    m_scroll[1].pos = m_extra_h;
    UpdateExtraPos(1, 1);
}

// Rebuilds both records from the window's present area. Only pos survives, so a thumb drag or a
// pending page step is dropped. Does nothing while scrolling is off or there is no layout to give
// the bar sizes.
void MWinWindow::UpdateExtraSizeInfo() {
    if (!m_mwin || !m_scrolling) return;
    MWinLayoutSettings* l = GetScreenLayout();
    if (!l) return;
    for (MWinScrollRecord& r : m_scroll) {
        float pos = r.pos;
        memset(&r, 0, sizeof(r));
        r.share = 1;
        r.pos = pos;
    }
    const _Dimension& a = m_actual;
    if (m_extra_w > 0) {
        MWinScrollRecord& r = m_scroll[0];
        r.bar = _Dimension{a.x, a.y + a.height - l->horz_scroll_bar_height, a.width, l->horz_scroll_bar_height};
        // The thumb takes the visible share of the whole content. A window 400 wide with 100 extra
        // has a share of 0.8, a thumb of 320 and 80 of free track.
        r.share = a.width + m_extra_w > 0 ? a.width / (a.width + m_extra_w) : 1;
        float thumb = a.width * r.share;
        r.free_track = a.width - thumb;
        // Centres the thumb across the thickness of the bar; its place along the bar is set by
        // UpdateExtraPos below.
        r.thumb = _Dimension{a.x, r.bar.y + r.bar.height / 2 - l->horz_scroll_thumb_height / 2, thumb,
                             l->horz_scroll_thumb_height};
    }
    if (m_extra_h > 0) {
        MWinScrollRecord& r = m_scroll[1];
        r.bar = _Dimension{a.x + a.width - l->vert_scroll_bar_width, a.y, l->vert_scroll_bar_width, a.height};
        r.share = a.height + m_extra_h > 0 ? a.height / (a.height + m_extra_h) : 1;
        float thumb = a.height * r.share;
        r.free_track = a.height - thumb;
        r.thumb = _Dimension{r.bar.x + r.bar.width / 2 - l->vert_scroll_thumb_width / 2, a.y,
                             l->vert_scroll_thumb_width, thumb};
    }
    // The extra size may have shrunk since pos was set, so both axes are clamped again. With sync
    // at 0 the touch scroller is not told.
    UpdateExtraPos(0, 0);
    UpdateExtraPos(1, 0);
}

// Brings everything that depends on pos back in line and has to follow each change of it. With
// sync set, the touch scroller on mobile gets the clamped position too, so that the two agree.
void MWinWindow::UpdateExtraPos(int axis, char sync) {
    MWinScrollRecord& r = m_scroll[axis];
    float extent = axis ? m_extra_h : m_extra_w;
    if (r.pos < 0) r.pos = 0;
    if (r.pos > extent) r.pos = extent;
    if (IS_MOBILE() && sync && m_scroller.IsOn()) {
        if (axis) {
            m_scroller.SetYPos(r.pos);
        } else {
            m_scroller.SetXPos(r.pos);
        }
    }
    // An axis without extra size has pos 0 and would divide by zero here. Otherwise pos 50 of 100
    // on 80 of free track puts the thumb 40 along the bar.
    if (extent > 0) {
        if (axis) {
            r.thumb.y = r.bar.y + r.pos * r.free_track / extent;
        } else {
            r.thumb.x = r.bar.x + r.pos * r.free_track / extent;
        }
    }
    if (axis) {
        // The offset is negative because the contents move up as the position grows.
        m_scroll_offset.y = -r.pos;
    } else {
        m_scroll_offset.x = -r.pos;
    }
    UpdateButtonsActualAreas();
    MWinLayoutSettings* l = GetScreenLayout();
    if (l) {
        // Taking the scroll offset away again keeps the title buttons still: at pos 50 the offset
        // is -50, so their original y grows by 50. The offset must therefore be set before this.
        float y = -l->title_button_height / 2 - l->title_bar_height / 2 + l->title_button_y_offset - m_scroll_offset.y;
        MWinButton* titles[2] = {m_hide, m_extra};
        for (MWinButton* t : titles) {
            if (t) t->SetOrigPos(t->GetOrigArea()->x, y);
        }
    }
}

// Handles button 0 only. A press on a thumb starts a drag, and a press elsewhere on a bar notes a
// page step that is carried out on release. A release is used only if such a press came before it.
char MWinWindow::ScrollHandleButtonPressed(char button, char down) {
    if (!m_scrolling || button != 0) return 0;
    if (down) {
        for (int axis = 0; axis < 2; axis++) {
            MWinScrollRecord& r = m_scroll[axis];
            if ((axis ? m_extra_h : m_extra_w) <= 0) continue;
            // The thumb lies on the bar, so it has to be tested first or a press on it would page.
            if (m_mwin->IsMouseViewportCursorInArea(&r.thumb, nullptr)) {
                r.thumb_dragged = 1;
                r.drag_start_pos = r.pos;
                r.drag_start_mouse = axis ? m_mwin->GetViewportMouseY() : m_mwin->GetViewportMouseX();
                return 1;
            }
            if (m_mwin->IsMouseViewportCursorInArea(&r.bar, nullptr)) {
                float mouse = axis ? m_mwin->GetViewportMouseY() : m_mwin->GetViewportMouseX();
                float thumb_start = axis ? r.thumb.y : r.thumb.x;
                r.page_step = mouse < thumb_start ? -1 : 1;
                return 1;
            }
        }
        return 0;
    }
    for (int axis = 0; axis < 2; axis++) {
        MWinScrollRecord& r = m_scroll[axis];
        if (r.thumb_dragged) {
            r.thumb_dragged = 0;
            return 1;
        }
        if (r.page_step) {
            // A page is the window's full visible size. From pos 50 in a window 200 high, a step
            // back gives -150, which UpdateExtraPos clamps to 0.
            r.pos += r.page_step * (axis ? m_actual.height : m_actual.width);
            r.page_step = 0;
            UpdateExtraPos(axis, 1);
            return 1;
        }
    }
    return 0;
}

// Moves the contents with a dragged thumb and returns 1 while a drag is going on, even if the
// thumb has no room to move.
char MWinWindow::ScrollHandleMouseMove() {
    char used = 0;
    for (int axis = 0; axis < 2; axis++) {
        MWinScrollRecord& r = m_scroll[axis];
        if (!r.thumb_dragged) continue;
        // Scrolling may have been turned off in the middle of a drag, which then ends here.
        if (!m_scrolling) {
            r.thumb_dragged = 0;
            continue;
        }
        if (r.free_track > 0) {
            float mouse = axis ? m_mwin->GetViewportMouseY() : m_mwin->GetViewportMouseX();
            float extent = axis ? m_extra_h : m_extra_w;
            // Turns cursor travel along the free track into scroll distance: with 100 extra and 80
            // of track, 40 of travel scrolls 50. Measuring from the start of the drag keeps the
            // thumb under the cursor after it has been pushed past an end.
            r.pos = r.drag_start_pos + extent * (mouse - r.drag_start_mouse) / r.free_track;
            UpdateExtraPos(axis, 1);
        }
        used = 1;
    }
    return used;
}

// Scrolls vertically only, by a fiftieth of the extra height for each unit of delta: 500 extra and
// a delta of 3 move the position back by 30. Refused during a thumb drag, whose next move would
// set pos from its own start again.
char MWinWindow::ScrollHandleMouseWheel(int delta) {
    if (!m_scrolling || m_extra_h <= 0 || m_scroll[1].thumb_dragged) return 0;
    m_scroll[1].pos += m_extra_h * -delta * 0.02f;
    UpdateExtraPos(1, 1);
    return 1;
}

// Draws each back before its thumb, which would otherwise be covered. An axis without extra size
// has no bar.
void MWinWindow::RenderScrollBars() {
    MWinTextures* t = m_mwin->GetTextures();
    if (!t) return;
    const _ColourRGBA* tint = GetTint();
    if (m_extra_w > 0) {
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_SCROLL_BACK), MWIN_TS_NORMAL, &m_scroll[0].bar, tint);
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_SCROLL_BUTTON), MWIN_TS_NORMAL, &m_scroll[0].thumb,
                             tint);
    }
    if (m_extra_h > 0) {
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_VSCROLL_BACK), MWIN_TS_NORMAL, &m_scroll[1].bar, tint);
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_VSCROLL_BUTTON), MWIN_TS_NORMAL, &m_scroll[1].thumb,
                             tint);
    }
}

// Keeps the list order, on which the spacing depends. Shown buttons beyond max are left out and so
// stay where they are.
int MWinWindow::CollectShownButtons(MWinButton** out, int max) {
    int n = 0;
    for (MWinButton* b = m_first; b && n < max; b = b->GetNext()) {
        if (b->IsShown()) out[n++] = b;
    }
    return n;
}

// The distances are subtracted: they say how far the group now lies beyond its target.
void MWinWindow::MoveButtons(MWinButton** buttons, int n, float dx, float dy) {
    for (int i = 0; i < n; i++) {
        const _Dimension* o = buttons[i]->GetOrigArea();
        buttons[i]->SetOrigPos(o->x - dx, o->y - dy, o->width, o->height);
    }
}

namespace {

// The box around the placed areas of the buttons.
_Dimension BoxOf(MWinButton** buttons, int n) {
    // The starting limits lie far outside any layout, so the first button replaces them. Without
    // buttons the box would be meaningless, so callers return early when n is 0.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (int i = 0; i < n; i++) {
        const _Dimension* o = buttons[i]->GetOrigArea();
        if (o->x < l) l = o->x;
        if (o->y < t) t = o->y;
        if (o->x + o->width > r) r = o->x + o->width;
        if (o->y + o->height > b) b = o->y + o->height;
    }
    return _Dimension{l, t, r - l, b - t};
}

}  // namespace

// Moves the shown buttons as one block, keeping their distances. A box at x 10 with width 100 has
// its middle at 60; in a window 300 wide dx is -90, so the box moves to x 100. Hidden buttons are
// neither measured nor moved.
void MWinWindow::CenterAllShownButtons(char horz, char vert) {
    MWinButton* shown[512];
    int n = CollectShownButtons(shown, 512);
    if (n == 0) return;
    _Dimension box = BoxOf(shown, n);
    float dx = horz ? box.x + box.width / 2 - m_placed.width / 2 : 0;
    float dy = vert ? box.y + box.height / 2 - m_placed.height / 2 : 0;
    MoveButtons(shown, n, dx, dy);
}

namespace {

// The shown buttons of a null-ended group, at most max of them; -1 (reported by the caller's name) for no group.
int CollectShownOfGroup(const char* caller, MWinButton** buttons, MWinButton** shown, int max) {
    if (!buttons) {
        DebugErrorAlt(caller, "No buttons");
        return -1;
    }
    int n = 0;
    // The null at the end is what stops the walk; max limits the buttons collected, not the length
    // of the group.
    for (int i = 0; buttons[i] && n < max; i++) {
        if (buttons[i]->IsShown()) shown[n++] = buttons[i];
    }
    return n;
}

}  // namespace

void MWinWindow::CenterGroupOfButtons(MWinButton** buttons, char horz, char vert) {
    MWinButton* shown[512];
    int n = CollectShownOfGroup(__PRETTY_FUNCTION__, buttons, shown, 512);
    // Covers both a missing group, which is already reported, and a group with nothing shown.
    if (n <= 0) return;
    _Dimension box = BoxOf(shown, n);
    float target_y = m_placed.height / 2;
    MWinLayoutSettings* l = GetScreenLayout();
    // With a title bar the vertical middle moves up by half the bar's height: 180 instead of 200
    // for a window 400 high with a 40 high bar. CenterAllShownButtons makes no such correction.
    if (m_info.has_title_bar && l) target_y = (m_placed.height - l->title_bar_height) / 2;
    float dx = horz ? box.x + box.width / 2 - m_placed.width / 2 : 0;
    float dy = vert ? box.y + box.height / 2 - target_y : 0;
    MoveButtons(shown, n, dx, dy);
}

// Evens out the gaps between neighbours while the first and last buttons keep their places.
// Buttons 20 wide at x 0, 30 and 100 have gaps of 10 and 50, so each becomes 30 and the middle one
// moves to 50. Neighbours are taken in array order and not by position. Fewer than three buttons
// have nothing to even out.
void MWinWindow::SpaceButtons(MWinButton** b, int n, char horz, char vert) {
    if (n < 3) return;
    float gap_x = 0, gap_y = 0;
    for (int i = 1; i < n; i++) {
        const _Dimension* p = b[i - 1]->GetOrigArea();
        const _Dimension* c = b[i]->GetOrigArea();
        gap_x += c->x - (p->x + p->width);
        gap_y += c->y - (p->y + p->height);
    }
    gap_x /= (float)(n - 1);
    gap_y /= (float)(n - 1);
    for (int i = 1; i < n; i++) {
        // The previous button has already been moved in this loop, so its new place carries the
        // average gap along the row.
        const _Dimension* p = b[i - 1]->GetOrigArea();
        const _Dimension* c = b[i]->GetOrigArea();
        float x = horz ? p->x + p->width + gap_x : c->x;
        float y = vert ? p->y + p->height + gap_y : c->y;
        b[i]->SetOrigPos(x, y, c->width, c->height);
    }
}

// Spaces the buttons in the order of the window's list, so that order should match their order on
// screen.
void MWinWindow::SpaceAllShownButtons(char horz, char vert) {
    MWinButton* shown[512];
    int n = CollectShownButtons(shown, 512);
    SpaceButtons(shown, n, horz, vert);
}

void MWinWindow::SpaceGroupOfButtons(MWinButton** buttons, char horz, char vert) {
    MWinButton* shown[512];
    int n = CollectShownOfGroup(__PRETTY_FUNCTION__, buttons, shown, 512);
    if (n > 0) SpaceButtons(shown, n, horz, vert);
}

// Copies look, areas and settings over this window, including the id, so both windows carry the
// same id afterwards. The buttons, their callbacks and the controller are not carried over. The
// second argument is not used.
char MWinWindow::CopyFromOtherWindow(MWinWindow* other, char) {
    if (!other) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No window.");
        return 0;
    }
    m_active = other->m_active;
    m_shown = other->m_shown;
    m_custom_backs.CopySettingsFrom(other->m_custom_backs);
    memcpy(m_id, other->m_id, sizeof(m_id));
    m_info = other->m_info;
    m_placed = other->m_placed;
    m_actual = other->m_actual;
    m_title_area = other->m_title_area;
    m_title_text_area = other->m_title_text_area;
    m_client = other->m_client;
    m_title_font = other->m_title_font;
    m_title_texbut = other->m_title_texbut;
    m_hide_texbut = other->m_hide_texbut;
    m_extra_texbut = other->m_extra_texbut;
    m_back_texbut = other->m_back_texbut;
    m_title_colour = other->m_title_colour;
    m_title_scale_x = other->m_title_scale_x;
    m_title_scale_y = other->m_title_scale_y;
    m_title_align = other->m_title_align;
    m_colour_set = other->m_colour_set;
    m_colour = other->m_colour;
    m_extra_w = other->m_extra_w;
    m_extra_h = other->m_extra_h;
    m_auto_resize = other->m_auto_resize;
    m_crop_margins = other->m_crop_margins;
    return 1;
}

char MWinWindow::SetBackTexButToCustom(int state, const char* file, char want_alpha, char alpha_type, char third,
                                       float lu, float tv, float ru, float bv, float r, float g, float b, float a) {
    // The texture button is set to none directly and not through SetBackTexButToNone, because that
    // would also clear the pictures given earlier for other states.
    m_custom_backs.TurnOff();
    SetBackTexButToTexBut(mwt_none_id);
    const float colour[4] = {r, g, b, a};
    return m_custom_backs.SetFile(state, file, want_alpha, alpha_type, third, _TexCoords{lu, tv, ru, bv}, colour,
                                  m_mwin->GetTextureFileKind());
}

char MWinWindow::SetBackTexButToCustom(const char* file, char want_alpha, char alpha_type, char third, float lu,
                                       float tv, float ru, float bv) {
    // State -1 names no single state, and the colour of all ones leaves the picture untinted.
    return SetBackTexButToCustom(-1, file, want_alpha, alpha_type, third, lu, tv, ru, bv, 1, 1, 1, 1);
}

char MWinWindow::SetBackTexButToCustom(const char* file, char want_alpha, char alpha_type, char third) {
    // Texture coordinates from 0 to 1 take in the whole picture.
    return SetBackTexButToCustom(file, want_alpha, alpha_type, third, 0, 0, 1, 1);
}

char MWinWindow::SetBackTexButToCustom(const char* file) {
    return SetBackTexButToCustom(file, 0, 0, 0);
}

// Works like the file version, but with a texture the caller has already loaded, so no file kind
// is needed.
char MWinWindow::SetBackTexButToCustomTexP(int state, EngTexture* texture, char third, float lu, float tv, float ru,
                                           float bv, float r, float g, float b, float a) {
    m_custom_backs.TurnOff();
    SetBackTexButToTexBut(mwt_none_id);
    const float colour[4] = {r, g, b, a};
    return m_custom_backs.SetGiven(state, texture, third, _TexCoords{lu, tv, ru, bv}, colour);
}

char MWinWindow::SetBackTexButToCustomTexP(EngTexture* texture) {
    return SetBackTexButToCustomTexP(-1, texture, 0, 0, 0, 1, 1, 1, 1, 1, 1);
}

const char* MWinWindow::GetBackCustomTexButFilename() const {
    return m_custom_backs.GetNormalFile();
}
