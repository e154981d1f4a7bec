// MWinWindow.cpp: a window's construction, placement, title bar and title buttons, building of its button list and
// lookups.
#include "MWinWindow.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinCollection.h"
#include "MWinTextures.h"
#include "MWinUtils.h"

// Builds a window from its creation record, keeps its buttons in a doubly linked list, and derives
// its screen rectangle, title bar and title buttons from a requested placement. Placement runs one
// way: the SetOrigPos forms store the requested area, compute the actual one, then refresh the
// button areas, the title bar and the buttons' own positions. The hide and extra buttons live
// outside the list, so code that walks the list has to deal with them separately. Buttons removed
// while the window lives go to the MWin's Discard, while the destructor deletes them directly.
// Showing, hiding and type changes are announced to the collection when there is one.
MWinWindow::MWinWindow(MWin* mwin, const char* id, MWinCollection* collection, const MWinWindowCreateInfo* info)
    : m_mwin(mwin),
      m_alive(0),
      m_hide(nullptr),
      m_extra(nullptr),
      m_active(0),
      m_shown(0),
      m_dragged(0),
      m_drag_mouse_x(0),
      m_drag_mouse_y(0),
      m_drag_win_x(0),
      m_drag_win_y(0),
      m_key_cb(nullptr),
      m_context(nullptr),
      m_hide_cb(nullptr),
      m_hide_cb_context(nullptr),
      m_extra_cb(nullptr),
      m_extra_cb_context(nullptr),
      m_controller(nullptr),
      m_use_controller(0),
      m_collection(collection),
      m_first(nullptr),
      m_last(nullptr),
      m_prev(nullptr),
      m_next(nullptr),
      m_escape(nullptr),
      m_default(nullptr),
      m_title_font(MWIN_FONT_NUM_DEFAULT),
      m_title_texbut(-1),
      m_hide_texbut(-1),
      m_extra_texbut(-1),
      m_back_texbut(-1),
      m_active_before_popup(0),
      m_title_scale_x(1),
      m_title_scale_y(1),
      m_title_align(MWIN_ALIGN_LEFT),
      m_colour_set(0),
      m_extra_w(0),
      m_extra_h(0),
      m_scrolling(0),
      m_crop_margins(1) {
    DebugAssert(mwin != nullptr, "MWinWindow::MWinWindow", "No mw");
    memset(m_scroll, 0, sizeof(m_scroll));
    m_scroll[0].share = m_scroll[1].share = 1;
    m_scroll_offset = _Dimension{0, 0, 0, 0};
    m_id[0] = 0;
    MWinCopyID(m_id, id);
    // Scaling needs the MWin's permission as well as the collection's setting; a window without a
    // collection counts as willing.
    m_auto_resize = (collection ? collection->IsCollectionAutoResizeOn() : 1) && mwin->IsAutoResizeAllowed();
    MWinWindowCreateInfo given;
    if (!info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No info passed in");
        // With no creation record the window becomes 50 by 50 at (10, 10) with default texture and
        // font ids, so construction still completes.
        memset(&given, 0, sizeof(given));
        given.x = given.y = 10;
        given.w = given.h = 50;
        strcpy(given.title_texbut_id, mwt_default_id);
        strcpy(given.back_texbut_id, mwt_default_id);
        strcpy(given.title_font_id, mwf_default_id);
    } else {
        given = *info;
    }
    float vw = MWIN_VIRTUAL_WIDTH, vh = MWIN_VIRTUAL_HEIGHT;
    GetVirtualSize(&vw, &vh, 0);
    if (given.w < 0) given.w = 100;
    if (given.h < 0) given.h = 100;
    // Centring comes after the negative sizes are replaced, because it needs the final size: a
    // width of -1 becomes 100, and in a virtual width of 800 that gives x 350.
    if (given.x == MWIN_CENTRE_POS) given.x = (vw - given.w) / 2;
    if (given.y == MWIN_CENTRE_POS) given.y = (vh - given.h) / 2;
    m_info = given;
    // The title is copied from the caller's record and may fill the whole field, so its last byte
    // is forced to zero.
    m_info.title[sizeof(m_info.title) - 1] = 0;
    // Title buttons are laid out inside the title bar, so a request for one without a bar is
    // dropped here and the later layout code need not check for it.
    if (m_info.has_hide_button && !m_info.has_title_bar) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Hide button but no title bar");
        m_info.has_hide_button = 0;
    }
    if (m_info.has_extra_button > 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "has_extra_button is %d - setting to 0.", (int)m_info.has_extra_button);
        m_info.has_extra_button = 0;
        m_info.extra_text[0] = 0;
    }
    if (m_info.has_extra_button && !m_info.has_title_bar) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Extra button but no title bar");
        m_info.has_extra_button = 0;
    }
    SetTitleTexButToTexBut(m_info.title_texbut_id);
    SetBackTexButToTexBut(m_info.back_texbut_id);
    SetHideTexButToTexBut(m_info.hide_texbut_id);
    SetExtraTexButToTexBut(m_info.extra_texbut_id);
    SetTitleFontFromFontID(MWinIsIDEmpty(m_info.title_font_id) ? mwf_default_id : m_info.title_font_id, 0);
    m_title_colour = _ColourRGBA{0, 0, 0, 1};
    m_colour = {1, 1, 1, 1};
    // This call also creates the title buttons, through UpdateTitleBar and
    // UpdateHideAndExtraButtons, so the font and texture ids have to be settled before it.
    SetOrigPos(m_info.x, m_info.y, m_info.w, m_info.h);
    // Set directly and not through Show, which would tell the collection about a window still
    // under construction.
    m_shown = 1;
    m_alive = 1;
}

MWinWindow::~MWinWindow() {
    m_alive = 0;
    MWinButton* b = m_last;
    while (b) {
        // The previous pointer is read before the delete, as the button's memory is gone
        // afterwards.
        MWinButton* prev = b->GetPrev();
        // A link that does not point back ends the walk, because the pointers beyond it can no
        // longer be relied on.
        if (prev && prev->GetNext() != b) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            break;
        }
        delete b;
        b = prev;
    }
    m_first = m_last = nullptr;
    delete m_hide;
    delete m_extra;
    m_hide = m_extra = nullptr;
    m_custom_backs.Release();
}

// Appends at the tail, so list order is the order of adding and lookups that start from m_last
// meet the newest button first. AddButton allocates without exceptions, so a failed allocation
// arrives here as null, is reported, and is passed back as null.
MWinButton* MWinWindow::AddNewButton(MWinButton* button) {
    if (!button) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    button->SetWindow(this);
    button->SetPrev(m_last);
    button->SetNext(nullptr);
    if (m_last) {
        m_last->SetNext(button);
    } else {
        m_first = button;
    }
    m_last = button;
    return button;
}

MWinButton* MWinWindow::CompleteAddButton(MWinButton* button) {
    if (!button) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button (no memory)");
        return nullptr;
    }
    return AddNewButton(button);
}

MWinButton* MWinWindow::AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text,
                                  float x, float y, float w, float h) {
    if (type == MWIN_BUTTON_HORZ_SCROLLBAR || type == MWIN_BUTTON_VERT_SCROLLBAR || type == MWIN_BUTTON_GRAPH ||
        type == MWIN_BUTTON_TABLE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Use individual class buttons instead");
    }
    return AddNewButton(new (std::nothrow) MWinButton(m_mwin, id, this, type, texbut_id, text, x, y, w, h));
}

MWinButton* MWinWindow::AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text,
                                  float x, float y, float w, float h, MWinButtonCB3 cb) {
    MWinButton* b = AddButton(id, type, texbut_id, text, x, y, w, h);
    // The base form may have failed, so the callback is set only on a button that exists.
    if (b) b->SetPlainCallback(cb);
    return b;
}

MWinButton* MWinWindow::AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text,
                                  float x, float y, float w, float h, MWinButtonCB1 cb, int value1, int value2) {
    MWinButton* b = AddButton(id, type, texbut_id, text, x, y, w, h);
    if (b) b->SetCallback(cb, value1, value2, 1);
    return b;
}

// Storing the controller and switching to it are one step, so a controller set after UseCallbacks
// takes effect at once.
void MWinWindow::SetController(MWinCollectionController* controller) {
    m_controller = controller;
    m_use_controller = 1;
}

void MWinWindow::UseCallbacks() {
    // Only the flag is cleared. The pointer stays stored, but GetController answers null until
    // SetController is called again.
    m_use_controller = 0;
}

MWinCollectionController* MWinWindow::GetController(char must_exist) {
    MWinCollectionController* c = m_use_controller ? m_controller : nullptr;
    if (must_exist) DebugAssertAlt(c != nullptr, __PRETTY_FUNCTION__, "No controller");
    return c;
}

char MWinWindow::SetButtonCallback(const char* id, MWinButtonCB1 cb, int value1, int value2) {
    // The lookup itself reports an unknown id, so a result of 0 from that cause is already logged.
    MWinButton* b = GetButtonFromID(id, 1);
    return b ? b->SetCallback(cb, value1, value2, 1) : 0;
}

void MWinWindow::SetHideButtonPlainCallback(MWinButtonCB4 cb, void* context) {
    m_hide_cb = cb;
    m_hide_cb_context = context;
}

void MWinWindow::SetExtraButtonPlainCallback(MWinButtonCB4 cb, void* context) {
    m_extra_cb = cb;
    m_extra_cb_context = context;
}

void MWinWindow::SetEscapeButton(MWinButton* button) {
    m_escape = button;
    // The collection is given the window and not the button, so it has to ask this window for the
    // button when it needs it.
    if (m_collection) m_collection->SetEscapeWindow(this);
}

void* MWinWindow::GetContext(char may_be_null) {
    if (!may_be_null) DebugAssertAlt(m_context != nullptr, __PRETTY_FUNCTION__, "No context");
    return m_context;
}

// Without an MWin the fixed virtual size is handed out, so callers still get usable numbers;
// there, either pointer may be null.
void MWinWindow::GetVirtualSize(float* w, float* h, char) {
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin");
        if (w) *w = MWIN_VIRTUAL_WIDTH;
        if (h) *h = MWIN_VIRTUAL_HEIGHT;
        return;
    }
    m_mwin->GetVirtualSize(w, h);
}

// Uses the layout chosen by the collection, or the MWin's own settings when the window has no
// collection. The result can be null, and the placement methods below check for that.
MWinLayoutSettings* MWinWindow::GetScreenLayout() {
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin");
        return nullptr;
    }
    if (!m_collection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No parent");
        return m_mwin->GetLayoutSettings();
    }
    return m_mwin->GetLayoutSettings(m_collection->GetScreenLayout());
}

void MWinWindow::SetAutoResize(char on) {
    // Only the flag changes here; the actual area keeps its old scaling until one of the
    // SetOrigPos forms runs again.
    m_auto_resize = on && m_mwin->IsAutoResizeAllowed();
}

void MWinWindow::UseWindowMarginsForCroppingButtons(char on) {
    m_crop_margins = on;
    UpdateButtonsActualAreas();
}

void MWinWindow::UpdateButtonsActualAreas() {
    for (MWinButton* b = m_first; b; b = b->GetNext()) b->UpdateActualArea();
    if (m_hide) m_hide->UpdateActualArea();
    if (m_extra) m_extra->UpdateActualArea();
}

// Covers the listed buttons only, since the title buttons get their positions from
// UpdateHideAndExtraButtons.
void MWinWindow::PlaceButtonsAgain() {
    for (MWinButton* b = m_first; b; b = b->GetNext()) b->SetOrigPos();
}

// Settles the size, then leaves the position to the two-argument form, which centres with the
// stored width and height and so must run last. Sizes below 1 are raised to 1.
void MWinWindow::SetOrigPos(float x, float y, float w, float h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    MWinLayoutSettings* l = GetScreenLayout();
    float title_h = (m_info.has_title_bar && l) ? l->title_bar_height : 0;
    // The title bar sits above the window's top edge, so y may not be smaller than its height:
    // with a bar 20 high, a y of 5 becomes 20.
    if (y < title_h) y = title_h;
    m_placed = _Dimension{x, y, w, h};
    if (m_auto_resize) {
        // Size and position are scaled together: 400 wide at a ratio of 0.75 becomes 300 here, and
        // the two-argument form then moves x right by 50 to keep the middle in place.
        m_actual.width = w * eng_main_window_x_widescreen_ratio;
        m_actual.height = h * eng_main_window_y_narrowscreen_ratio;
    } else {
        m_actual.width = w;
        m_actual.height = h;
    }
    SetOrigPos(x, y);
}

// Moves the window without changing its size. The width in m_actual must already be right, because
// the title bar and the extra button are laid out from it.
void MWinWindow::SetOrigPos(float x, float y) {
    m_placed.x = x;
    m_placed.y = y;
    if (m_auto_resize) {
        m_actual.x = MWinApplyWidescreenRatioToXPos(x, m_placed.width);
        m_actual.y = MWinApplyNarrowscreenRatioToYPos(y, m_placed.height);
    } else {
        m_actual.x = x;
        m_actual.y = y;
    }
    UpdateButtonsActualAreas();
    UpdateTitleBar(1);
    PlaceButtonsAgain();
}

void MWinWindow::SetOrigPos() {
    // Runs the whole placement again from the stored request, which is how a changed screen ratio
    // or layout takes effect.
    SetOrigPos(m_placed.x, m_placed.y, m_placed.width, m_placed.height);
}

void MWinWindow::SetOrigArea(const _Dimension* area) {
    if (area) SetOrigPos(area->x, area->y, area->width, area->height);
}

void MWinWindow::GetOrigPos(float* x, float* y, float* w, float* h) const {
    if (x) *x = m_placed.x;
    if (y) *y = m_placed.y;
    if (w) *w = m_placed.width;
    if (h) *h = m_placed.height;
}

void MWinWindow::GetActualPos(float* x, float* y, float* w, float* h) const {
    if (x) *x = m_actual.x;
    if (y) *y = m_actual.y;
    if (w) *w = m_actual.width;
    if (h) *h = m_actual.height;
}

void MWinWindow::GetExtraSize(float* w, float* h) const {
    if (w) *w = m_extra_w;
    if (h) *h = m_extra_h;
}

void MWinWindow::UpdateTitleBar(char relayout_buttons) {
    MWinLayoutSettings* l = GetScreenLayout();
    if (m_info.has_title_bar && l) {
        float t = l->title_bar_height;
        // Title areas are relative to the window's top left corner, which puts the bar at a
        // negative y, directly above the contents.
        m_title_area = _Dimension{0, -t, m_actual.width, t};
        m_title_text_area = m_title_area;
        if (m_info.has_hide_button || m_info.has_extra_button) {
            // The same amount comes off both ends even when only one button exists, so the text
            // area stays centred: a width of 300 with a 20-wide button and a margin of 5 gives x
            // 25 and width 250.
            float cut = l->title_button_width + l->title_button_margin;
            m_title_text_area.x += cut;
            m_title_text_area.width -= 2 * cut;
        }
        // Zero flags keep the existing title buttons and only move and restyle them, so pointers
        // to them survive a move of the window.
        if (relayout_buttons) UpdateHideAndExtraButtons(0, 0, 0);
    } else {
        m_title_area = _Dimension{0, 0, 0, 0};
        m_title_text_area = m_title_area;
    }
    m_client = _Dimension{0, 0, m_actual.width, m_actual.height};
    UpdateExtraSizeInfo();
}

// Brings the two title buttons in line with m_info: unwanted ones are discarded, missing ones are
// created, and the others are updated in place. A recreate flag forces a new object, which makes
// earlier pointers to that button invalid.
void MWinWindow::UpdateHideAndExtraButtons(char recreate_hide, char recreate_extra, char) {
    MWinLayoutSettings* l = GetScreenLayout();
    if (!l) return;
    if (!m_info.has_hide_button) {
        m_mwin->Discard(m_hide);
        m_hide = nullptr;
    }
    if (!m_info.has_extra_button) {
        m_mwin->Discard(m_extra);
        m_extra = nullptr;
    }
    float W = l->title_button_width, H = l->title_button_height, M = l->title_button_margin;
    // The hide button goes left and the extra button right unless the layout swaps them: with a
    // width of 300, a margin of 5 and buttons 20 wide, the two places are x 5 and x 275.
    float hide_x = M, extra_x = m_actual.width - M - W;
    if (l->hide_button_on_right) {
        float t = hide_x;
        hide_x = extra_x;
        extra_x = t;
    }
    // The first two terms centre the button on the bar: with a bar of 20 and a button of 16 they
    // give -18, leaving 2 above and 2 below. The layout and scroll offsets then shift it.
    float y = -H / 2 - l->title_bar_height / 2 + l->title_button_y_offset - m_scroll_offset.y;
    // One table row per title button lets both share the loop below. Each row holds the address of
    // the member pointer, so the loop writes straight into m_hide and m_extra.
    struct Part {
        char wanted;
        char recreate;
        MWinButton** button;
        const char* id;
        const char* texbut;
        const char* text;
        float x;
        const char* failure;
    } parts[2] = {
        {m_info.has_hide_button, recreate_hide, &m_hide, "STD_HIDE", m_info.hide_texbut_id, m_info.hide_text, hide_x,
         "Could not create hide button"},
        {m_info.has_extra_button, recreate_extra, &m_extra, "STD_EXTRA", m_info.extra_texbut_id, m_info.extra_text,
         extra_x, "Could not create extra button"},
    };
    for (Part& p : parts) {
        if (!p.wanted) continue;
        // Clearing the pointer after the discard sends this button through the creation branch
        // that follows.
        if (p.recreate) {
            m_mwin->Discard(*p.button);
            *p.button = nullptr;
        }
        if (!*p.button) {
            const char* texbut = MWinIsIDEmpty(p.texbut) ? mwt_default_id : p.texbut;
            *p.button = new (std::nothrow) MWinButton(m_mwin, p.id, this, MWIN_BUTTON_TITLE, texbut, nullptr, p.x, y,
                                                      W, H);
            if (!*p.button) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "%s", p.failure);
                // A failed creation leaves the member null and the other button still gets its
                // turn, so users of m_hide and m_extra must test them first.
                continue;
            }
        }
        MWinButton* b = *p.button;
        // Needed for a button that already existed, since a new window width moves whichever one
        // stands on the right.
        b->SetOrigPos(p.x, y, W, H);
        // A negative font number other than the default sets no font here, so the button keeps the
        // one it has.
        if (m_title_font == MWIN_FONT_NUM_DEFAULT) {
            b->SetFont(mwf_default_id);
        } else if (m_title_font >= 0) {
            b->SetFont(m_info.title_font_id);
        }
        b->SetText(p.text[0] ? p.text : nullptr);
    }
    RestyleTitleButtons();
}

void MWinWindow::Show(char show) {
    if (!show) {
        Hide();
        return;
    }
    // Showing does not activate: m_active stays as it was, and focus is given separately through
    // Activate.
    m_shown = 1;
    if (m_collection) m_collection->WindowsChanged();
}

void MWinWindow::Hide() {
    for (MWinButton* b = m_first; b; b = b->GetNext()) {
        if (b->IsActive()) b->Deactivate();
    }
    m_active = 0;
    m_shown = 0;
    // Both flags are cleared before the collection is told, so it finds the window already hidden
    // if it looks.
    if (m_collection) m_collection->WindowsChanged();
}

void MWinWindow::Activate() {
    m_active = 1;
    // Handling a mouse move at once lets the button already under the cursor react without waiting
    // for the mouse to move.
    HandleMouseMove();
}

// Takes focus from the listed buttons and the title buttons but leaves the window shown, and the
// collection is not told.
void MWinWindow::Deactivate() {
    for (MWinButton* b = m_first; b; b = b->GetNext()) b->Deactivate();
    if (m_hide) m_hide->Deactivate();
    if (m_extra) m_extra->Deactivate();
    m_active = 0;
}

void MWinWindow::SetType(MWinWindowType type) {
    m_info.type = type;
    if (m_collection) m_collection->WindowsChanged();
}

// Title buttons are tried first, then the list from its newest end, so when two listed buttons
// share an id the later one is found. The report flag affects only the logging; a failed lookup
// gives null either way.
MWinButton* MWinWindow::GetButtonFromID(const char* id, char report) {
    if (MWinIsIDEmpty(id)) {
        if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "No Button ID");
        return nullptr;
    }
    if (m_hide && MWinAreIDsTheSame(m_hide->GetID(), id)) return m_hide;
    if (m_extra && MWinAreIDsTheSame(m_extra->GetID(), id)) return m_extra;
    for (MWinButton* b = m_last; b; b = b->GetPrev()) {
        if (MWinAreIDsTheSame(b->GetID(), id)) return b;
    }
    if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "ID <%s> not found", id);
    return nullptr;
}

// Looks only at listed buttons, and a hidden window or an empty list gives null. The links are
// checked on the way, so a button that is not alive or a broken link ends the search with null
// instead of following bad pointers.
MWinButton* MWinWindow::GetActiveButton() {
    if (!m_shown || !m_first) return nullptr;
    if (!m_last) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No last button.");
        return nullptr;
    }
    for (MWinButton* b = m_last; b; b = b->GetPrev()) {
        if (!b->IsAlive()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Button not created ok.");
            return nullptr;
        }
        if (b->GetPrev() && b->GetPrev()->GetNext() != b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Button pointers not ok.");
            return nullptr;
        }
        if (b->IsActive()) return b;
    }
    return nullptr;
}

int MWinWindow::GetNumButtons() const {
    int n = 0;
    for (MWinButton* b = m_first; b; b = b->GetNext()) n++;
    return n;
}

// Counts from 0 at the oldest button. A negative n never matches, so it walks the whole list and
// ends in the same error as one that is too large.
MWinButton* MWinWindow::GetNthButton(int n) {
    if (!m_first) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No buttons.");
        return nullptr;
    }
    int i = 0;
    for (MWinButton* b = m_first; b; b = b->GetNext(), i++) {
        if (i == n) return b;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Button %d not found.", n);
    return nullptr;
}

// Compares addresses only and never reads through the pointer passed in, so it can also be asked
// about a button that may already be gone.
char MWinWindow::OwnsButton(const MWinButton* button) const {
    if (!button) return 0;
    if (button == m_hide || button == m_extra) return 1;
    for (MWinButton* b = m_first; b; b = b->GetNext()) {
        if (b == button) return 1;
    }
    return 0;
}

char MWinWindow::RemoveButton(MWinButton* button) {
    if (!button || !m_first) return 0;
    MWinButton* b = m_first;
    while (b && b != button) b = b->GetNext();
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Button <%s> not in window <%s>", button->GetID(), m_id);
        return 0;
    }
    MWinButton* prev = b->GetPrev();
    MWinButton* next = b->GetNext();
    char consistent = 1;
    if (prev && prev->GetNext() != b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error A");
        consistent = 0;
    }
    if (next && next->GetPrev() != b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error B");
        consistent = 0;
    }
    if (prev) prev->SetNext(next);
    if (next) next->SetPrev(prev);
    if (m_first == b) m_first = next;
    // The tail is found again from the head, so m_last agrees with the next links as they stand
    // after the unlinking.
    m_last = m_first;
    while (m_last && m_last->GetNext()) m_last = m_last->GetNext();
    // These are bare pointers into the list and would be left dangling once the button is
    // discarded.
    if (m_escape == b) m_escape = nullptr;
    if (m_default == b) m_default = nullptr;
    // If a neighbour's link disagreed, the button is unlinked but not discarded, since something
    // may still point at it.
    if (consistent) m_mwin->Discard(b);
    return 1;
}

void MWinWindow::RemoveAllButtons() {
    while (m_last) {
        MWinButton* b = m_last;
        // The tail moves back before the discard, because the previous pointer cannot be read
        // afterwards.
        m_last = b->GetPrev();
        m_mwin->Discard(b);
    }
    m_first = nullptr;
    m_escape = m_default = nullptr;
}

char MWinWindow::RemoveAllButtonsAfterButton(MWinButton* button) {
    // Title buttons pass OwnsButton but are not in the list. The loop below would never meet one
    // and would empty the list, so they are refused here.
    if (!OwnsButton(button) || button == m_hide || button == m_extra) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Button <%s> not in window <%s>", button ? button->GetID() : "", m_id);
        return 0;
    }
    while (m_last && m_last != button) {
        MWinButton* b = m_last;
        m_last = b->GetPrev();
        if (m_escape == b) m_escape = nullptr;
        if (m_default == b) m_default = nullptr;
        m_mwin->Discard(b);
    }
    // The loop moves only m_last, so this button's next link still points at a discarded button
    // until it is cleared.
    button->SetNext(nullptr);
    return 1;
}

char MWinWindow::CreateGraphicsObjects() {
    char ok = m_custom_backs.Load(m_mwin->GetTextureFileKind());
    for (MWinButton* b = m_first; b; b = b->GetNext()) {
        // A failure is remembered but does not stop the loop, so the remaining buttons still get
        // their graphics.
        if (!b->CreateGraphicsObjects()) ok = 0;
    }
    return ok;
}

void MWinWindow::DestroyGraphicsObjects() {
    m_custom_backs.Release();
    for (MWinButton* b = m_first; b; b = b->GetNext()) b->DestroyGraphicsObjects();
}
