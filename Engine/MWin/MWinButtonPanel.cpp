// MWinButtonPanel.cpp: the list panel: a scrolling list of one-line entries with a fixed number of rows per page,
// a sidebar with a draggable thumb, single or multiple selection, keys with first-letter search, entry colours and
// a callback that can draw into each visible row. Only the visible rows are drawn.
#include <cmath>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

// Keeps a panel's entries, selection and scroll position, and turns mouse, wheel and keys into
// changes of them. The entry setters free the old arrays, store one text source and go through
// PanelTakeEntries, which resets the position and works out the rows per page. display is the
// entry at the top edge and may be fractional; after it, the count or the page size changes,
// PanelGetSidebarDimensions must run, because drawing and hit tests read the sizes it stores.
// Position changes go through PanelSetPos, which updates the selection, scrolls the entry into
// view, writes the bound variable and calls the callback last.
void MWinButton::PanelFree() {
    EngFree(m_panel.selection, 0, __PRETTY_FUNCTION__);
    m_panel.selection = nullptr;
    EngFree(m_panel.colours, 0, __PRETTY_FUNCTION__);
    m_panel.colours = nullptr;
}

// Frees before zeroing, as the memset would lose the pointers. The block must therefore hold valid
// or null pointers on entry. Multiple selection, the row callback and the permission to have no
// position are cleared too.
void MWinButton::PanelReset() {
    PanelFree();
    memset(&m_panel, 0, sizeof(m_panel));
    m_panel.row_mode = 1;
    m_panel.show_sel = 1;
    m_type = MWIN_BUTTON_PANEL;
}

// Drops the entries but, unlike PanelReset, keeps the selection mode, the page size and the row
// callback. With a count of 0 the sidebar goes away as well.
void MWinButton::PanelEmpty() {
    PanelFree();
    m_panel.count = 0;
    m_panel.cb = nullptr;
    m_panel.strings = nullptr;
    m_panel.token_mode = 0;
    m_panel.pos = m_panel.anchor = 0;
    m_panel.display = 0;
    PanelGetSidebarDimensions();
}

namespace {

// One byte per entry and one extra, so a count of 0 still asks for a real block. The memset calls
// that clear the selection rely on the same count + 1.
char* NewSelection(int count) {
    return (char*)EngMalloc((size_t)count + 1, "PanelSelection", 1);
}

}  // namespace

// Shared steps of the three ways of setting entries.
static char PanelTakeEntries(MWinButton* b, MWinPanelBlock* p, int count, int per_page) {
    p->count = count;
    // -1 stands for no entry chosen and is used just where the panel allows it.
    p->pos = p->allow_no_pos ? -1 : 0;
    p->anchor = p->pos;
    p->display = 0;
    // The array must fit the new count. The callers have already freed the old one, so overwriting
    // the pointer loses nothing. If memory runs out the whole panel is reset, entries included.
    if (p->multi) {
        p->selection = NewSelection(count);
        if (!p->selection) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            b->PanelReset();
            return 0;
        }
    }
    // Comes after the count is set, because the sidebar is worked out by comparing count with rows
    // per page.
    b->PanelUpdateNumPerPageVar(per_page);
    b->SetInteractive(1);
    return 1;
}

// Selection and colours are freed before the checks, so even a refused call loses them. The string
// array isn't copied and must stay valid while the panel uses it.
char MWinButton::PanelSetStrings(int count, int per_page, const char** strings) {
    PanelFree();
    if (count < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num entries %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!strings) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null strings (ID: %s)", m_id);
        return 0;
    }
    m_panel.strings = strings;
    m_panel.cb = nullptr;
    m_panel.token_mode = 0;
    m_token_on = 0;
    return PanelTakeEntries(this, &m_panel, count, per_page);
}

// A null context keeps the one set earlier. A count of 0 gives an empty panel.
char MWinButton::PanelSetStringsCallback(int count, int per_page, MWinItemTextCB cb, void* context) {
    PanelFree();
    if (context) m_item_context = context;
    if (count < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num entries %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null callback entry (ID: %s)", m_id);
        return 0;
    }
    m_panel.cb = cb;
    m_panel.strings = nullptr;
    m_panel.token_mode = 0;
    return PanelTakeEntries(this, &m_panel, count, per_page);
}

char MWinButton::PanelSetStringsLanguageToken(int count, int per_page, const char* token) {
    PanelFree();
    if (count < 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num entries %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!token || !token[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null token (ID: %s)", m_id);
        return 0;
    }
    // The token goes to the button first; the panel block records just that token mode is on.
    SetTextLanguageToken(token);
    m_panel.cb = nullptr;
    m_panel.strings = nullptr;
    m_panel.token_mode = 1;
    return PanelTakeEntries(this, &m_panel, count, per_page);
}

// A value of 1 or more fixes the rows per page. Otherwise the number follows from the panel's
// height: -1 uses rows of standard button height, -2 rows of 0.66 of it, and -99 keeps the present
// mode and calculates again. With height 200 and standard height 25, mode 1 gives 8 rows and mode
// 2 gives 200 / 16.5, cut to 12.
void MWinButton::PanelUpdateNumPerPageVar(int value) {
    if (value >= 1) {
        m_panel.per_page = value;
        m_panel.row_mode = 0;
    } else {
        MWinLayoutSettings* l = GetLayoutSettings();
        if (!l || l->standard_button_height <= 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No default button height");
            return;
        }
        if (value != -99) m_panel.row_mode = (char)-value;
        // A fixed number of rows doesn't depend on the height, so just the row height and sidebar
        // need renewing.
        if (m_panel.row_mode == 0 && value == -99) {
            PanelGetSidebarDimensions();
            return;
        }
        float row = m_panel.row_mode == 2 ? 0.66f * l->standard_button_height : l->standard_button_height;
        m_panel.per_page = (int)(m_actual.height / row);
    }
    PanelGetSidebarDimensions();
}

// Works out row height, text width, sidebar and thumb from the button's area, count, page size and
// display. Returns 0 and gives the text the full width when everything fits on one page; the bar
// and thumb fields then keep old values, so test the sidebar flag before using them.
char MWinButton::PanelGetSidebarDimensions() {
    MWinPanelBlock& p = m_panel;
    int n = p.count, r = p.per_page;
    float x = m_actual.x, y = m_actual.y, w = m_actual.width, h = m_actual.height;
    p.row_height = r > 0 ? h / (float)r : h;
    if (r >= n || n <= 1) {
        p.sidebar = 0;
        p.text_width = w;
        return 0;
    }
    MWinLayoutSettings* l = GetLayoutSettings();
    float S = l ? l->sidebar_width : 15, T = l ? l->sidebar_thumb_width : 12;
    float E = l ? l->sidebar_end_inset : 3, M = l ? l->min_thumb_height : 3;
    p.sidebar = 1;
    p.text_width = w - S;
    p.bar_x = x + w - S;
    p.bar_w = S;
    p.bar_y = y;
    p.bar_h = h;
    p.bar_right = x + w;
    p.bar_bottom = y + h;
    p.thumb_w = T;
    p.thumb_x = p.bar_x + S / 2 - T / 2;
    p.track_top = y + E;
    p.track_bottom = y + h - E;
    p.track_len = p.track_bottom - p.track_top;
    // The thumb covers the same share of the track as the page does of the list: 10 of 100 entries
    // on a track of 200 gives 20. A minimum height keeps it large enough in long lists.
    p.thumb_h_raw = (float)r * p.track_len / (float)n;
    p.thumb_h = p.thumb_h_raw < M ? M : p.thumb_h_raw;
    float added = p.thumb_h - p.thumb_h_raw;
    float d = p.display;
    if (d < 0) d = 0;
    if (d > (float)(n - r)) d = (float)(n - r);
    // In that example display 90, the furthest scroll, puts the thumb at 90 * 200 / 100 = 180 from
    // the track's top, so it ends at 200. The amount added by the minimum height is taken off the
    // travel.
    p.thumb_y = p.track_top + d * (p.track_len - added) / (float)n;
    p.thumb_bottom = p.thumb_y + p.thumb_h;
    return 1;
}

// Top of the thumb on the scale used for dragging, which is the inverse of PanelGetYPosFromScreen.
// It differs slightly from thumb_y, so the two shouldn't be mixed when working out a drag.
float MWinButton::PanelGetScreenYPos() const {
    const MWinPanelBlock& p = m_panel;
    int n = p.count, r = p.per_page;
    float d = p.display;
    if (d < 0) d = 0;
    if (d > (float)(n - r)) d = (float)(n - r);
    return p.track_top + d * (p.track_len - p.thumb_h) / (float)(n - r + 1);
}

// Turns the thumb's centre into a display position. With 20 entries, 11 per page, a track of 200
// and a thumb of 110, a centre 100 below the track's top gives (100 - 55) * 10 / 90 = 5. The
// result is limited to 0..count - per_page.
float MWinButton::PanelGetYPosFromScreen(float cy) const {
    const MWinPanelBlock& p = m_panel;
    int n = p.count, r = p.per_page;
    // A thumb as long as the track has no travel, and the division below would be by zero.
    if (p.track_len == p.thumb_h) return 0;
    float v = (cy - p.thumb_h / 2 - p.track_top) * (float)(n - r + 1) / (p.track_len - p.thumb_h);
    if (v < 0) v = 0;
    if (v > (float)(n - r)) v = (float)(n - r);
    return v;
}

// A value below 0 or above count is ignored, while one in between is limited to the last full
// page. With 20 entries and 8 per page, 15 becomes 12 and 25 changes nothing.
void MWinButton::PanelSetDisplayPos(float value) {
    MWinPanelBlock& p = m_panel;
    if (p.count <= 0 || value < 0 || value > (float)p.count) return;
    float max = (float)(p.count - p.per_page);
    p.display = value < max ? value : max;
    if (p.display < 0) p.display = 0;
    PanelGetSidebarDimensions();
}

// Puts the current entry near the middle: position 10 with 8 rows gives display 6. Near the end of
// 20 entries, position 18 would give 14 and is held at 12. The lower limit is applied last, so a
// list shorter than a page starts at 0.
void MWinButton::PanelCenterToPosIfPossible() {
    MWinPanelBlock& p = m_panel;
    int pos = p.pos > 0 ? p.pos : 0;
    int d = pos - p.per_page / 2;
    if (d > p.count - p.per_page) d = p.count - p.per_page;
    if (d < 0) d = 0;
    p.display = (float)d;
    PanelGetSidebarDimensions();
}

char MWinButton::PanelGetStartAndEndDisplayPos(int* first, int* end) const {
    const MWinPanelBlock& p = m_panel;
    if (p.per_page <= 0) return 0;
    int whole = (int)std::floor(p.display);
    int f = whole > 0 ? whole : 0;
    // One row more than a page, since a fractional display shows parts of two rows. With display
    // 2.5 and 4 per page the range is 2 up to but not including 7. At a whole display the extra
    // row starts right at the bottom edge.
    int e = p.per_page + whole + 1;
    if (e > p.count) e = p.count;
    if (first) *first = f;
    if (end) *end = e;
    return 1;
}

int MWinButton::PanelGetNumDisplayedItems() const {
    int f = 0, e = 0;
    if (!PanelGetStartAndEndDisplayPos(&f, &e)) return 0;
    return e > f ? e - f : 0;
}

// n counts from the first row on screen, not from the first entry; -1 means no such row.
int MWinButton::PanelGetNthDisplayedItemsItemNumber(int n) const {
    int f = 0, e = 0;
    if (!PanelGetStartAndEndDisplayPos(&f, &e) || n < 0 || f + n >= e) return -1;
    return f + n;
}

char MWinButton::PanelGetNthDisplayedItemsDimension(int n, _Dimension* out) const {
    int f = 0, e = 0;
    if (!out || !PanelGetStartAndEndDisplayPos(&f, &e) || n < 0 || f + n >= e) return 0;
    const MWinPanelBlock& p = m_panel;
    float k = (float)(f + n);
    *out = _Dimension{m_actual.x, m_actual.y + (k - p.display) * p.row_height, p.text_width, p.row_height};
    return 1;
}

char MWinButton::PanelGetNthItemsDimension(int item, _Dimension* out) const {
    int f = 0, e = 0;
    if (!PanelGetStartAndEndDisplayPos(&f, &e) || item < f || item >= e) return 0;
    return PanelGetNthDisplayedItemsDimension(item - f, out);
}

// Returns an empty string instead of null for a bad index or absent text, so callers can compare
// it or read its first character without a test.
const char* MWinButton::PanelGetSelStringForItem(int item) const {
    if (item < 0 || item >= m_panel.count) return "";
    const char* text = ItemText(item, m_panel.cb, m_panel.strings, m_panel.token_mode);
    return text ? text : "";
}

const char* MWinButton::PanelGetSelString() const {
    return PanelGetSelStringForItem(m_panel.pos);
}

// The first exact match wins. The move is reported to the callback as event 0.
char MWinButton::PanelSetPosToString(const char* text) {
    if (!text) return 0;
    for (int i = 0; i < m_panel.count; i++) {
        if (strcmp(PanelGetSelStringForItem(i), text) == 0) {
            PanelSetPos(i, 1, 0);
            return 1;
        }
    }
    return 0;
}

// Discards the present selection whichever mode is chosen. It may be called before or after the
// entries are set, since setting entries allocates the array again for their count.
void MWinButton::PanelAllowMultisel(char multi, char toggle) {
    m_panel.multi = multi;
    m_panel.toggle = toggle;
    EngFree(m_panel.selection, 0, __PRETTY_FUNCTION__);
    m_panel.selection = nullptr;
    if (!multi) return;
    m_panel.selection = NewSelection(m_panel.count);
    if (!m_panel.selection) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        PanelReset();
    }
}

void MWinButton::PanelClearAllSelectedItems() {
    if (m_panel.multi && m_panel.selection) memset(m_panel.selection, 0, (size_t)m_panel.count + 1);
}

void MWinButton::PanelSelectItem(int item, char on) {
    if (m_panel.multi && m_panel.selection && item >= 0 && item < m_panel.count) m_panel.selection[item] = on;
}

// Answers for multiple selection alone; in single mode it gives 0 even for the current entry.
char MWinButton::PanelIsItemSelected(int item) const {
    if (!m_panel.multi || !m_panel.selection || item < 0 || item >= m_panel.count) return 0;
    return m_panel.selection[item] ? 1 : 0;
}

int MWinButton::PanelGetNumSelectedItems() const {
    if (!m_panel.multi || !m_panel.selection) return 0;
    int n = 0;
    for (int i = 0; i < m_panel.count; i++) {
        if (m_panel.selection[i]) n++;
    }
    return n;
}

int MWinButton::PanelGetNthSelectedItemNum(int nth) const {
    if (!m_panel.multi || !m_panel.selection) return -1;
    for (int i = 0; i < m_panel.count; i++) {
        // nth falls just on selected entries, because the second test runs after the first holds.
        // With 2, 5 and 9 selected, nth 1 gives 5. A negative nth or one too large ends in -1.
        if (m_panel.selection[i] && nth-- == 0) return i;
    }
    return -1;
}

// The colour array is created at the first real colour and filled with the button's text colour at
// that moment, so later changes of that colour don't reach it. Setting new entries frees it, so
// colours have to be given after the entries.
void MWinButton::PanelSetEntryColour(int item, const _ColourRGBA* colour) {
    MWinPanelBlock& p = m_panel;
    if (!colour && !p.colours) return;
    if (item < 0 || item >= p.count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid entry num %d (%d)", item, p.count);
        return;
    }
    if (!p.colours) {
        p.colours = (_ColourRGBA*)EngMalloc(sizeof(_ColourRGBA) * (size_t)p.count, __PRETTY_FUNCTION__, 0);
        if (!p.colours) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return;
        }
        for (int i = 0; i < p.count; i++) p.colours[i] = m_text_colour;
    }
    if (!colour) return;
    // A negative channel means leave as it is, which allows changing, for instance, just the
    // alpha.
    if (colour->r >= 0) p.colours[item].r = colour->r;
    if (colour->g >= 0) p.colours[item].g = colour->g;
    if (colour->b >= 0) p.colours[item].b = colour->b;
    if (colour->a >= 0) p.colours[item].a = colour->a;
}

// The callback runs from PanelRenderBack after a visible entry's back is drawn, and gets that
// row's area and this context.
void MWinButton::PanelSetPanelItemRenderCB(MWinButtonRenderCB cb, void* context) {
    m_panel.row_cb = cb;
    m_panel.row_context = context;
}

void MWinButton::PanelSetPos(int pos, char call, char flag) {
    if (m_type != MWIN_BUTTON_PANEL) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Button is not a panel");
        return;
    }
    MWinPanelBlock& p = m_panel;
    int n = p.count;
    if (n <= 0) return;
    // Out of range positions are clamped, not refused. Where no position is allowed, anything
    // negative becomes -1.
    if (!p.allow_no_pos) {
        if (pos < 0) pos = 0;
        if (pos > n - 1) pos = n - 1;
    } else {
        if (pos < 0) pos = -1;
        if (pos >= n) pos = n - 1;
    }
    p.pos = pos;
    if (p.multi && pos >= 0 && p.selection) {
        // Toggling flips one entry and leaves the others. Without Shift the entry replaces the
        // selection. With Shift the range from the anchor is selected.
        if (IS_MOBILE() || eng_key_down[ENG_KEY_COMMAND] >= 2 || p.toggle) {
            p.selection[pos] = (char)!p.selection[pos];
        } else if (eng_key_down[ENG_KEY_SHIFT] < 2) {
            memset(p.selection, 0, (size_t)n + 1);
            p.selection[pos] = 1;
        } else if (pos != p.anchor) {
            memset(p.selection, 0, (size_t)n + 1);
            // The range runs in either direction, so the ends are sorted first: anchor 6 and
            // position 3 select 3 to 6. An anchor of -1, from having no position, starts at 0.
            int a = p.anchor < pos ? p.anchor : pos, b = p.anchor < pos ? pos : p.anchor;
            if (a < 0) a = 0;
            for (int i = a; i <= b; i++) p.selection[i] = 1;
        }
    }
    // The anchor follows each move, Shift included: after selecting 3 to 6, Shift on 8 selects 6
    // to 8.
    p.anchor = pos;
    // Scrolls just as far as needed. With 8 rows from display 0, position 10 gives display 3, so
    // it becomes the last row; a position above the page becomes the first.
    if (pos >= p.display + p.per_page) {
        p.display = (float)(pos - p.per_page + 1);
    } else if (pos < p.display) {
        p.display = pos < 0 ? 0 : (float)pos;
    }
    PanelGetSidebarDimensions();
    WriteBoundInt(pos);
    if (m_mwin) m_mwin->RenderNeeded();
    // call is both a switch and an event: 0 is silent, 1 sends event 0 for a move, and 2 sends
    // event 1 for Return or a double click. The callback stays last, since it may change or remove
    // the button, and nothing here uses the button afterwards.
    if (call && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.panel_event = call - 1;
        info.panel_position = pos;
        info.panel_flag = flag;
        CallCallback(&info);
    }
}

// Starts at the variable's value. PanelSetPos clamps it and writes the clamped number back, except
// when there are no entries, where it returns before writing.
char MWinButton::PanelRegisterCharVariable(char* var, char call) {
    if (m_type != MWIN_BUTTON_PANEL) return 0;
    RegisterCharVariable(var);
    if (var) PanelSetPos(*var, call, 0);
    return 1;
}

char MWinButton::PanelRegisterInt16Variable(short* var, char call) {
    if (m_type != MWIN_BUTTON_PANEL) return 0;
    RegisterInt16Variable(var, 1);
    if (var) PanelSetPos(*var, call, 0);
    return 1;
}

char MWinButton::PanelRegisterIntVariable(int* var, char call) {
    if (m_type != MWIN_BUTTON_PANEL) return 0;
    RegisterIntVariable(var, 1);
    if (var) PanelSetPos(*var, call, 0);
    return 1;
}

void MWinButton::PanelUpdateFromRegisteredVariable(char call) {
    if (m_type != MWIN_BUTTON_PANEL) return;
    int v = 0;
    if (ReadBoundInt(&v)) PanelSetPos(v, call, 0);
}

// Reads int and 16-bit variables, and does inform the callback, unlike the list's refresh.
void MWinButton::PanelRefresh() {
    int v = 0;
    if ((m_bound.kind == MWIN_BOUND_INT || m_bound.kind == MWIN_BOUND_INT16 || m_bound.kind == MWIN_BOUND_UINT16) &&
        ReadBoundInt(&v)) {
        PanelSetPos(v, 1, 0);
    }
}

void MWinButton::PanelDeactivate() {
    m_drag_state = 0;
}

char MWinButton::PanelHandleMouseButtonPressed(char button, char down) {
    MWinPanelBlock& p = m_panel;
    float mx = m_mwin->GetViewportMouseX(), my = m_mwin->GetViewportMouseY();
    char inside = mx >= m_actual.x && mx <= m_actual.x + m_actual.width && my >= m_actual.y &&
                  my <= m_actual.y + m_actual.height;
    if (button != 0) return 1;
    if (down) {
        if (!inside) return 1;
        // A press acts on the sidebar alone; an entry is chosen at the release.
        if (p.sidebar && mx >= p.bar_x) {
            if (my >= p.thumb_y && my <= p.thumb_bottom) {
                // Remembers how far the mouse is from the thumb's centre on the drag scale.
                // Subtracting it again while dragging gives back the present display at first, so
                // the thumb doesn't jump when gripped.
                m_drag_offset = my - PanelGetScreenYPos() - p.thumb_h / 2;
                m_drag_state = 1;
            } else {
                // A press beside the thumb moves one page towards the mouse, held within the list.
                float d = my < p.thumb_y ? p.display - (float)p.per_page : p.display + (float)p.per_page;
                if (d > (float)(p.count - p.per_page)) d = (float)(p.count - p.per_page);
                if (d < 0) d = 0;
                p.display = d;
                PanelGetSidebarDimensions();
            }
            m_mwin->PlaySound(MWIN_SOUND_CHANGE);
        }
        return 1;
    }
    // A release that ends a drag must not choose the entry under the mouse, so it falls through to
    // clearing the drag state.
    if (inside && !m_drag_state && !(p.sidebar && mx >= p.bar_x)) {
        // Adding display before rounding down accounts for a partly scrolled first row. With the
        // top at 100, row height 20, display 2.5 and the mouse at 115, 0.75 + 2.5 = 3.25 gives
        // entry 3.
        int entry = (int)std::floor((my - m_actual.y) / p.row_height + p.display);
        if (entry >= 0 && entry < p.count) {
            m_mwin->PlaySound(MWIN_SOUND_CHANGE);
            PanelSetPos(entry, 1, 1);
        }
        return 1;
    }
    m_drag_state = 0;
    return 1;
}

void MWinButton::PanelHandleDragging() {
    // The sidebar can disappear during a drag, for example when fewer entries are set, and then
    // there is no thumb left to follow.
    if (!m_panel.sidebar) {
        m_drag_state = 0;
        return;
    }
    m_panel.display = PanelGetYPosFromScreen(m_mwin->GetViewportMouseY() - m_drag_offset);
    PanelGetSidebarDimensions();
    m_mwin->RenderNeeded();
}

char MWinButton::PanelHandleMouseButtonDoubleClicked(char) {
    // Kept in a local because the callback inside PanelSetPos may change the button before the
    // sound is played.
    MWin* mwin = m_mwin;
    PanelSetPos(m_panel.pos, 2, 2);
    mwin->PlaySound(MWIN_SOUND_CHANGE);
    return 1;
}

// Scrolls by delta rows without moving the chosen entry; a positive delta goes towards the start.
// The lower limit comes last, so a list shorter than a page stays at 0.
char MWinButton::PanelHandleMouseWheel(int delta) {
    MWinPanelBlock& p = m_panel;
    float d = p.display - (float)delta;
    if (d > (float)(p.count - p.per_page)) d = (float)(p.count - p.per_page);
    if (d < 0) d = 0;
    p.display = d;
    PanelGetSidebarDimensions();
    m_mwin->RenderNeeded();
    return 1;
}

char MWinButton::PanelHandleKeyDown(int key) {
    MWinPanelBlock& p = m_panel;
    int target = p.pos;
    MWinWindow* window = m_window;
    switch (key) {
        case ENG_KEY_RETURN:
            // Reports the current entry as event 1 without moving it.
            PanelSetPos(p.pos, 2, 0);
            return 1;
        case ENG_KEY_UP:
            target = p.pos - 1;
            break;
        case ENG_KEY_DOWN:
            target = p.pos + 1;
            break;
        case ENG_KEY_PAGE_UP:
            target = p.pos - p.per_page;
            break;
        case ENG_KEY_PAGE_DOWN:
            target = p.pos + p.per_page;
            break;
        default: {
            // The letter search is for single selection. Letters are compared exactly, so upper
            // and lower case differ.
            if (p.multi || key < 32 || key > 255) return 0;
            const char* sel = PanelGetSelStringForItem(p.pos);
            const char* next = PanelGetSelStringForItem(p.pos + 1);
            // Pressing the same letter again steps through neighbours that start with it. With
            // Ant, Ape, Bee and the key A, entry 0 goes to 1; from there the next one doesn't
            // match, and the search below returns to 0.
            if (p.pos >= 0 && p.pos + 1 < p.count && sel[0] == key && next[0] == key) {
                PanelSetPos(p.pos + 1, 1, 0);
                if (IsAlive() && m_window == window) m_mwin->PlaySound(MWIN_SOUND_CHANGE);
                return 1;
            }
            for (int i = 0; i < p.count; i++) {
                if (PanelGetSelStringForItem(i)[0] == key) {
                    PanelSetPos(i, 1, 0);
                    if (IsAlive()) PanelCenterToPosIfPossible();
                    break;
                }
            }
            return 0;
        }
    }
    if (target < 0) target = 0;
    if (target > p.count - 1) target = p.count - 1;
    // At either end the key counts as handled, but no callback or sound follows.
    if (target == p.pos) return 1;
    MWin* mwin = m_mwin;
    PanelSetPos(target, 1, 0);
    // The callback may have ended the button or changed its window, so both are checked before the
    // sound.
    if (IsAlive() && m_window == window) mwin->PlaySound(MWIN_SOUND_CHANGE);
    return 1;
}

void MWinButton::PanelRenderBack(MWinTextureState state) {
    MWinPanelBlock& p = m_panel;
    const MWinSettings* s = m_mwin->GetSettings();
    MWinTextures* t = m_mwin->GetTextures();
    if (!t) return;
    if (s->panel_draw_empty_rows) {
        MWinTextureState whole = s->panel_focus_look
                                     ? state
                                     : (s->panel_whole_focus ? MWIN_TS_HIGHLIGHTED
                                                             : (m_enabled ? MWIN_TS_NORMAL : MWIN_TS_DISABLED));
        RenderNormalBack(whole, &m_actual);
    }
    if (p.per_page <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s: NUM PER PAGE <= 0", m_id);
        return;
    }
    int whole = (int)std::floor(p.display);
    float frac = p.display - (float)whole;
    int first = whole > 0 ? whole : 0;
    char focus_look = m_active && s->panel_focus_look;
    // Includes one row beyond the page for the part that shows when the display is fractional. k
    // may pass the last entry; such rows can be drawn as empty ones.
    for (int k = first; k <= whole + p.per_page; k++) {
        char entry = k < p.count;
        if (!entry) {
            // Empty rows are drawn when the setting asks for them and the button is enabled, and
            // then just with the focus look or when the selection isn't shown.
            if (!s->panel_draw_empty_rows || (!m_enabled) || (!focus_look && p.show_sel)) continue;
        }
        char selected = entry && (p.multi && p.selection ? p.selection[k] != 0 : k == p.pos);
        MWinTextureState rs;
        // With the focus look the chosen row appears pressed among highlighted ones; without it,
        // highlighted among normal ones. If the selection is hidden, the rows look alike.
        if (focus_look) {
            rs = MWIN_TS_HIGHLIGHTED;
            if (p.show_sel) rs = selected ? MWIN_TS_PRESSED : (entry ? MWIN_TS_HIGHLIGHTED : MWIN_TS_NORMAL);
        } else {
            rs = MWIN_TS_NORMAL;
            if (p.show_sel) rs = selected ? MWIN_TS_HIGHLIGHTED : MWIN_TS_NORMAL;
        }
        // On a disabled panel the current entry keeps its look, so the choice can still be seen.
        if (p.show_sel && !m_enabled && k != p.pos) rs = MWIN_TS_DISABLED;
        // Rows start frac of a row higher: at display 2.5 entry 2 is half a row above the top edge
        // and entry 3 half a row below it. PanelRenderText uses the same formula, so both must
        // change together.
        _Dimension row = {m_actual.x, m_actual.y + ((float)(k - whole) - frac) * p.row_height, p.text_width,
                          p.row_height};
        RenderNormalBack(rs, &row);
        if (p.row_cb && entry) p.row_cb(this, &row, rs, k, p.row_context);
    }
    if (p.sidebar) {
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_VSCROLL_BACK), state, p.bar_x, p.bar_y, p.bar_w,
                             p.bar_h, GetTint());
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_VSCROLL_BUTTON), MWIN_TS_NORMAL, p.thumb_x, p.thumb_y,
                             p.thumb_w, p.thumb_h, GetTint());
    }
}

void MWinButton::PanelRenderText() {
    MWinPanelBlock& p = m_panel;
    if (p.per_page <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s: NUM PER PAGE <= 0", m_id);
        return;
    }
    MWinLayoutSettings* l = GetLayoutSettings();
    EngFont* font = GetTextFont();
    if (!l || !font) return;
    float margin = l->panel_text_margin;
    float left = 0;
    GetTextXLimits(&left, nullptr, margin);
    // The inset is dropped when it would leave no width for text. With text width 180, margin 5
    // and inset 20, 170 is available and 150 remains.
    const float inset = p.text_inset_left < p.text_width - 2 * margin ? p.text_inset_left : 0;
    left += inset;
    const float text_w = p.text_width - 2 * margin - inset;
    int whole = (int)std::floor(p.display);
    int first = whole > 0 ? whole : 0;
    int end = whole + p.per_page + 1;
    if (end > p.count) end = p.count;
    float frac = p.display - (float)whole;
    char crop = eng_main_device && eng_main_device->IsCropOn() && m_mwin->IsCroppingOn();
    if (crop) {
        // The text column only; the button's own crop comes back afterwards.
        float x = m_actual.x + margin + inset, w = text_w;
        float top = m_render.y, bottom = m_render.y + m_render.height;
        if (w > 0) CropRenderAreaToArea(x, top, w, bottom - top);
    }
    for (int k = first; k < end; k++) {
        const char* text = ItemText(k, p.cb, p.strings, p.token_mode);
        if (!text) continue;
        // The font object carries the colour from one entry to the next, so it is set before each
        // text, and a null colour after the loop ends the use of entry colours.
        if (p.colours) UpdateTextFontColour(font, &p.colours[k]);
        float y = m_actual.y + ((float)(k - whole) - frac) * p.row_height;
        m_mwin->RenderTextPart(m_font_num, m_align, 0, left, y, text_w, p.row_height, nullptr, text, p.max_chars, 1,
                               m_text_flag);
    }
    if (p.colours) UpdateTextFontColour(font, nullptr);
    if (crop) CropRenderAreaToButtonNew2();
}
