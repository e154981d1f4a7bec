// MWinButtonList.cpp: the drop-down list: closed it shows the chosen item with two small arrows; open it draws a
// column of rows over its window, scrolled by arrow rows when it does not fit the screen.
#include <cmath>
#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"

namespace {

// The shared clock of the open lists' automatic scrolling.
double ls_last_scroll_time = 0;
// Delay in milliseconds before the first automatic scroll step. ListTick takes 70 off after each
// step, so the waits run 400, 330, 260, 190, 120, 50 and then stay at 5.
const int kRepeatStart = 400;

}  // namespace

// Zeroes the block, then sets positions and rows to -1, which the drawing code reads as "not
// there" because it tests y values with >= 0. The strings pointer is dropped without being freed,
// as the list doesn't own that array.
void MWinButton::ListReset() {
    memset(&m_list, 0, sizeof(m_list));
    m_list.first = m_list.last = m_list.highlighted = m_list.base = -1;
    m_list.top_y = m_list.height = m_list.top_cap_y = m_list.top_cap_h = m_list.bot_cap_y = m_list.bot_cap_h = -1;
    m_list.highlight_y = m_list.up_y = m_list.up_h = m_list.down_y = m_list.down_h = -1;
    m_list.repeat_ms = kRepeatStart;
}

// Gives nullptr for an item outside 0..count-1. An item in range can also give nullptr, so the
// callers that use the result test it first.
const char* MWinButton::ListGetItemText(int item) const {
    if (item < 0 || item >= m_list.count) return nullptr;
    return ItemText(item, m_list.cb, m_list.strings, m_list.token_mode);
}

// Keeps the pointer, not a copy, so the array must outlive its use by the list. The checks come
// before the first write, so a refused call leaves the old entries in place. SetText isn't called
// here, unlike in the callback setter; ListSetPos sets the text for a position.
char MWinButton::ListSetStrings(int count, const char** strings) {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    if (count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!strings) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null strings (ID: %s)", m_id);
        return 0;
    }
    m_list.open = 0;
    m_list.count = count;
    m_list.strings = strings;
    m_list.cb = nullptr;
    m_list.token_mode = 0;
    m_token_on = 0;
    m_list.pos = 0;
    m_interactive = 1;
    return 1;
}

// A null context keeps the one set earlier, and a non-null one is stored even when a later check
// refuses the call. A count of 0 is accepted here, unlike in the other two setters; such a list
// closes again as soon as ListOpen lays it out.
char MWinButton::ListSetStringsCallback(int count, MWinItemTextCB cb, void* context) {
    if (context) m_item_context = context;
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    if (count < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num entries %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null callback entry (ID: %s)", m_id);
        return 0;
    }
    m_list.open = 0;
    m_list.count = count;
    m_list.cb = cb;
    m_list.strings = nullptr;
    m_list.token_mode = 0;
    m_list.pos = 0;
    m_interactive = 1;
    if (count >= 1) SetText(ListGetItemText(0));
    return 1;
}

char MWinButton::ListSetStringsLanguageToken(int count, const char* token) {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    if (count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num %d (ID: %s)", count, m_id);
        return 0;
    }
    if (!token || !token[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null token (ID: %s)", m_id);
        return 0;
    }
    m_list.open = 0;
    m_list.count = count;
    m_list.cb = nullptr;
    m_list.strings = nullptr;
    m_list.token_mode = 1;
    m_list.pos = 0;
    // The token is handed over before item 0 is read, because ListGetItemText passes on just the
    // token_mode flag and not the token itself.
    SetTextLanguageToken(token);
    m_interactive = 1;
    const char* first = ListGetItemText(0);
    if (first) DoSetText(0, first);
    return 1;
}

// Refuses a position out of range instead of clamping it, so entries must be set before a
// position. The order matters: position, text and bound variable are updated before the callback
// runs, so the callback finds them already in agreement.
char MWinButton::ListSetPos(int pos, char call) {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    if (pos < 0 || pos >= m_list.count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid pos : %d (id: %s, entries = %d)", pos, m_id, m_list.count);
        return 0;
    }
    m_list.pos = pos;
    const char* text = ListGetItemText(pos);
    if (m_list.token_mode) {
        DoSetText(0, text);
    } else {
        SetText(text);
    }
    if (m_bound.kind == MWIN_BOUND_INT || m_bound.kind == MWIN_BOUND_CHAR || m_bound.kind == MWIN_BOUND_UCHAR) {
        WriteBoundInt(pos);
    }
    if (call && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        // The event is 1 while the list is open and 0 when it is closed. ListClose passes call as
        // 0 and sends its own event, so one choice isn't reported twice.
        info.list_event = m_list.open;
        info.list_position = pos;
        CallCallback(&info);
    }
    return 1;
}

// Compares exactly and takes the first match, so with duplicate texts the lowest index wins. An
// item without text ends the search with 0, even if a later item would match.
char MWinButton::ListSetPosToString(const char* text, char call) {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    if (!text) return 0;
    for (int i = 0; i < m_list.count; i++) {
        const char* item = ListGetItemText(i);
        if (!item) return 0;
        if (strcmp(item, text) == 0) return ListSetPos(i, call);
    }
    return 0;
}

// A button of another type gives 0, the same value as the first entry, so the result alone doesn't
// show the error.
int MWinButton::ListGetPos() {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    return m_list.pos;
}

int MWinButton::ListGetNumEntries() {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    return m_list.count;
}

const char* MWinButton::ListGetString() {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return nullptr;
    }
    return ListGetItemText(m_list.pos);
}

char MWinButton::ListIsOpen() const {
    return (m_type == MWIN_BUTTON_LIST && m_interactive && m_list.open) ? 1 : 0;
}

// The row under the highlight while the list is open, which may differ from the chosen position,
// or -1 when closed. A callback that gets list_event 0 can call this to learn the new row, since
// list_position still holds the chosen one.
int MWinButton::ListGetOpenPos() const {
    return m_list.open ? m_list.highlighted : -1;
}

// Takes the variable's present value as the position, without a callback. If that value is out of
// range, ListSetPos reports it and keeps the old position, yet the registration stands and 1 is
// returned.
char MWinButton::ListRegisterCharVariable(char* var) {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "button %s not a list", m_id);
        return 0;
    }
    RegisterCharVariable(var);
    if (var) ListSetPos(*var, 0);
    return 1;
}

char MWinButton::ListRegisterIntVariable(int* var) {
    if (m_type != MWIN_BUTTON_LIST) return 0;
    RegisterIntVariable(var, 1);
    if (var) ListSetPos(*var, 0);
    return 1;
}

void MWinButton::ListUpdateFromRegisteredVariable(char call) {
    if (m_type != MWIN_BUTTON_LIST) return;
    int v = 0;
    if ((m_bound.kind == MWIN_BOUND_CHAR || m_bound.kind == MWIN_BOUND_UCHAR || m_bound.kind == MWIN_BOUND_INT) &&
        ReadBoundInt(&v)) {
        ListSetPos(v, call);
    }
}

// Picks up a bound int that the program changed directly, and also fetches the item's text anew.
// Char variables aren't covered here; ListUpdateFromRegisteredVariable handles those.
void MWinButton::ListRefresh() {
    if (m_bound.kind == MWIN_BOUND_INT && m_bound.p) ListSetPos(*(int*)m_bound.p, 0);
}

// Lays the column out so that the chosen item lies exactly over the closed button: base is that
// item and base_y its top edge. Later scrolling changes scroll and leaves base and base_y alone.
void MWinButton::ListOpen() {
    m_list.open = 1;
    m_list.list_x = m_actual.x;
    m_list.base_y = m_actual.y;
    m_list.first = m_list.last = -1;
    m_list.scroll = 0;
    m_list.repeat_ms = kRepeatStart;
    m_list.highlighted = m_list.base = m_list.pos;
    m_list.open_time = eng_main_current_time;
    ListCalcOpenListVariables();
    // The layout call closes the list when it has no entries, so the open flag has to be tested
    // again.
    if (!m_list.open) return;
    float h = m_actual.height;
    // An arrow row may have taken the place of the one visible item. With 5 items, position 4, y
    // 10 and height 20, no row fits above, so first is 4 and the up arrow pushes it to 5. Moving
    // base_y to 30 leaves room for the arrow at 10 and item 4 at 30. The other branch does the
    // same at the bottom of the screen, moving up.
    if (m_list.first >= m_list.count) {
        m_list.base_y += h;
        ListCalcOpenListVariables();
    } else if (m_list.last <= 0) {
        m_list.base_y -= h;
        ListCalcOpenListVariables();
    }
    if (m_mwin) m_mwin->RenderNeeded();
}

// With choose set, the highlighted row becomes the position and event 1 is sent, even if the
// position stays the same. Without it the position is kept, and event 2 is sent just when the
// highlight had moved away, so that a callback which previewed rows can go back.
void MWinButton::ListClose(char choose, char call) {
    if (!m_list.open) return;
    // Cleared before the callbacks run, so a callback that calls ListClose again returns at once.
    m_list.open = 0;
    if (m_mwin) m_mwin->RenderNeeded();
    if (choose) {
        ListSetPos(m_list.highlighted, 0);
        if (call && HasCallback()) {
            MWinButtonCallbackInfo info;
            FillCallbackInfo(&info);
            info.list_event = 1;
            info.list_position = m_list.pos;
            CallCallback(&info);
        }
    } else if (call && HasCallback() && m_list.highlighted != m_list.pos) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.list_event = 2;
        info.list_position = m_list.pos;
        CallCallback(&info);
    }
}

// Returns 1 when the key closed the list, and 0 when there was nothing open to close.
char MWinButton::ListHandleEscape() {
    if (!m_list.open) return 0;
    ListClose(0, 1);
    return 1;
}

// Derives the visible rows and the screen rectangles from base, base_y, scroll and highlighted. It
// has to run again after a change to one of these, since drawing and mouse tests read the stored
// results. first is the first item row and last is one past the final one.
char MWinButton::ListCalcOpenListVariables() {
    if (m_type != MWIN_BUTTON_LIST) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Open List ID %s is not a list", m_id);
        return 0;
    }
    MWinListBlock& L = m_list;
    L.top_y = L.height = L.top_cap_y = L.top_cap_h = L.bot_cap_y = L.bot_cap_h = -1;
    L.highlight_y = L.up_y = L.up_h = L.down_y = L.down_h = -1;
    L.more_above = L.more_below = 0;
    if (!L.open) return 0;
    if (L.count <= 0) {
        ListClose(0, 1);
        return 0;
    }
    float h = m_actual.height, Y = L.base_y;
    int n = L.count;
    // e is the item whose row sits at base_y, and f is how many rows go above it. With base 4,
    // scroll 0, Y 50 and h 20, two whole rows fit above, so f is 2, first is 2 and the column
    // starts at 50 - 2 * 20 = 10.
    int e = L.base + L.scroll;
    int above = (int)(Y / h);
    int f = e < above ? e : above;
    L.first = e - f;
    // Whole rows that fit below, plus 1 for the row at base_y itself, limited to the items that
    // are left.
    int g = (int)((MWIN_VIRTUAL_HEIGHT - Y - h) / h) + 1;
    if (g > n - e) g = n - e;
    L.last = e + g;
    if (L.first < 0) DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error 1");
    if (L.last > n) DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error 2");
    L.more_above = L.first > 0;
    L.more_below = L.last < n;
    L.top_y = Y - f * h;
    L.height = (float)(L.last - L.first) * h;
    // Cutting the top shortens the height by the same amount, so the bottom edge stays put: top -5
    // and height 100 become 0 and 95.
    if (L.top_y < 0) {
        L.height += L.top_y;
        L.top_y = 0;
    }
    if (L.top_y + L.height > MWIN_VIRTUAL_HEIGHT) L.height = MWIN_VIRTUAL_HEIGHT - L.top_y;
    // An end cap is drawn where the list really ends; otherwise an arrow row fills that end. The
    // cap is half a row high and starts a quarter row outside the column, so half of it overlaps,
    // unless the screen edge pushes it inwards.
    if (!L.more_above) {
        L.top_cap_h = h / 2;
        L.top_cap_y = L.top_y - h / 4 > 0 ? L.top_y - h / 4 : 0;
    }
    if (!L.more_below) {
        L.bot_cap_h = h / 2;
        float y = L.top_y + L.height - h / 4;
        L.bot_cap_y = y < MWIN_VIRTUAL_HEIGHT - h / 2 ? y : MWIN_VIRTUAL_HEIGHT - h / 2;
    }
    // Runs before the arrow rows are taken out of first and last, so this test is one row wider
    // than needed at an end with an arrow. The drawing code tests again with the final values.
    if (L.highlighted >= L.first - 1 && L.highlighted <= L.last) {
        L.highlight_y = (float)(L.highlighted - L.base - L.scroll) * h + Y;
    }
    // The up arrow takes over the first row: from top_y 10, h 20 and first 2, the arrow gets y 10
    // and the items start at 30 with item 3. The bottom edge doesn't move, so the down arrow can
    // still be placed from top_y plus height.
    if (L.more_above) {
        L.up_y = L.top_y;
        L.up_h = h;
        L.top_y += h;
        L.first++;
        L.height -= h;
    }
    if (L.more_below) {
        L.down_y = L.top_y + L.height - h;
        L.down_h = h;
        L.last--;
        L.height -= h;
    }
    return 1;
}

// Returns 1 when the highlight really moved, which callers use to decide on a sound. The layout is
// renewed before the callback, and list_position holds the chosen item, not the new row.
char MWinButton::ListSelectNewOpenPos(int row) {
    if (row < 0) row = 0;
    if (row > m_list.count - 1) row = m_list.count - 1;
    if (row == m_list.highlighted) return 0;
    m_list.highlighted = row;
    ListCalcOpenListVariables();
    if (HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.list_event = 0;
        info.list_position = m_list.pos;
        CallCallback(&info);
    }
    return 1;
}

// Limits the move to one row beyond the visible items, which is the arrow row when there are more.
// A page step of 10 may thus stop on the arrow, and ListTick scrolls on from there.
char MWinButton::ListTraverse(int rows) {
    int row = m_list.highlighted + rows;
    if (row < m_list.first - 1) row = m_list.first - 1;
    if (row > m_list.last) row = m_list.last;
    return ListSelectNewOpenPos(row);
}

char MWinButton::ListTick() {
    if (!m_list.open) return 0;
    // Asks for another timer action on each pass while open, so that scrolling goes on without new
    // mouse or key input.
    if (eng_main_program) eng_main_program->EventDrivenLoopDoTimerActionOnNextTick();
    int direction = 0;
    // The highlight rests on an arrow row when it is one before first or equal to last. Leaving
    // the arrow sets the delay back to its start.
    if (m_list.more_above && m_list.highlighted == m_list.first - 1) direction = -1;
    if (m_list.more_below && m_list.highlighted == m_list.last) direction = 1;
    if (!direction) {
        m_list.repeat_ms = kRepeatStart;
        return 1;
    }
    double now = eng_main_current_time;
    // The clock counts seconds and the delay milliseconds. If the clock has gone backwards, the
    // wait is skipped, so a stored later time can't block scrolling.
    if ((now - ls_last_scroll_time) * 1000 < m_list.repeat_ms && now >= ls_last_scroll_time) return 1;
    ls_last_scroll_time = now;
    // No scrolling in the first tenth of a second after opening. The shared time has just been
    // set, so the full delay starts from here.
    if (now - m_list.open_time < 0.1) return 1;
    m_list.repeat_ms = m_list.repeat_ms - 70 > 5 ? m_list.repeat_ms - 70 : 5;
    // Scroll and highlight move together, so the highlight stays on the same screen row, on the
    // arrow. With base 4, scroll 0 and row 7 the offset is 3; after one step it is 8 - 4 - 1 = 3
    // again.
    m_list.scroll += direction;
    ListSelectNewOpenPos(m_list.highlighted + direction);
    if (m_mwin) m_mwin->PlaySound(MWIN_SOUND_CHANGE);
    ListCalcOpenListVariables();
    return 1;
}

char MWinButton::ListHandleMouseButtonPressed(char button, char down) {
    if (button != 0 || !down) return 1;
    if (!m_list.open) {
        ListOpen();
        return 1;
    }
    float mx = m_mwin->GetViewportMouseX(), my = m_mwin->GetViewportMouseY();
    // top_y and height leave out the arrow rows, so a press on an arrow closes the list without
    // choosing. Inside, the row already highlighted is taken; the press works out no row of its
    // own.
    char inside = mx >= m_list.list_x && mx <= m_list.list_x + m_actual.width && my >= m_list.top_y &&
                  my <= m_list.top_y + m_list.height;
    ListClose(inside, 1);
    return 1;
}

void MWinButton::ListHandleMouseMove() {
    if (!m_list.open) return;
    float mx = m_mwin->GetViewportMouseX(), my = m_mwin->GetViewportMouseY();
    // Leaving sideways cancels the list, whereas leaving above or below is clamped to the nearest
    // arrow or end row.
    if (mx < m_list.list_x || mx > m_list.list_x + m_actual.width) {
        ListClose(0, 1);
        return;
    }
    float h = m_actual.height;
    // Distance from the centre of the base row, in rows, then rounded to the nearest row. With
    // base_y 100, h 20, base 4 and the mouse at 125, (125 - 110) / 20 + 4 = 4.75, which gives row
    // 5, whose area is 120 to 140.
    float c = (my - (m_list.base_y + h / 2)) / h + (float)(m_list.base + m_list.scroll);
    int row = (int)c;
    if (c - (float)row >= 0.5f) row++;
    if (row < m_list.first - 1) row = m_list.first - 1;
    if (row > m_list.last) row = m_list.last;
    // Read before the call, because the callback run inside it may change the button.
    MWin* mwin = m_mwin;
    if (ListSelectNewOpenPos(row)) mwin->PlaySound(MWIN_SOUND_CHANGE);
}

char MWinButton::ListHandleMouseWheel(int delta) {
    // One flag shared by all buttons: it stops a callback started by this wheel step from entering
    // again. Each path that sets it must clear it before returning.
    static char in_here = 0;
    if (in_here || IS_MOBILE()) return 0;
    in_here = 1;
    if (m_list.open) {
        // A positive delta moves towards the start of the list. A closed list is opened, moved and
        // closed in one go, so the same layout and callback steps serve both cases. At either end
        // it isn't opened, since ListClose would report a choice even with the position unchanged.
        ListTraverse(-delta);
    } else if ((delta > 0 && m_list.pos > 0) || (delta < 0 && m_list.pos < m_list.count - 1)) {
        ListOpen();
        if (m_list.open) {
            ListTraverse(-delta);
            ListClose(1, 1);
        }
    }
    in_here = 0;
    return 1;
}

char MWinButton::ListHandleKeyDown(int key) {
    static char in_here = 0;
    if (in_here) return 0;
    int step = 0;
    switch (key) {
        case ENG_KEY_UP:
            step = -1;
            break;
        case ENG_KEY_DOWN:
            step = 1;
            break;
        case ENG_KEY_PAGE_UP:
            step = -10;
            break;
        case ENG_KEY_PAGE_DOWN:
            step = 10;
            break;
        case ENG_KEY_RETURN:
        case ENG_KEY_ESCAPE:
            break;
        default:
            return 0;
    }
    in_here = 1;
    if (m_list.open) {
        if (key == ENG_KEY_RETURN) {
            ListClose(1, 1);
        } else if (key == ENG_KEY_ESCAPE) {
            ListClose(0, 1);
        } else {
            ListTraverse(step);
        }
    } else if (key == ENG_KEY_RETURN) {
        ListOpen();
    } else if (key == ENG_KEY_ESCAPE) {
        in_here = 0;
        return 0;
    } else {
        ListOpen();
        if (m_list.open) {
            ListTraverse(step);
            ListClose(1, 1);
        }
    }
    in_here = 0;
    return 1;
}

void MWinButton::ListRenderBack(MWinTextureState state) {
    RenderNormalBack(state, &m_actual);
    MWinLayoutSettings* l = GetLayoutSettings();
    MWinTextures* t = m_mwin->GetTextures();
    if (!l || !t) return;
    // The two arrows share one box at the right edge, each taking half its height. With x 100,
    // width 200, arrow width 12 and margin 4 the box starts at 284.
    float x = m_actual.x + m_actual.width - l->list_arrow_width - l->list_arrow_margin;
    float y = m_actual.y + m_actual.height / 2 - l->list_arrow_height / 2;
    float half = l->list_arrow_height / 2;
    t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_UP_ARROW), state, x, y, l->list_arrow_width, half,
                         GetTint());
    t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_DOWN_ARROW), state, x, y + half, l->list_arrow_width, half,
                         GetTint());
}

char MWinButton::ListGetTextArea(_Dimension* area) {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!area || !l || m_type != MWIN_BUTTON_LIST) return 0;
    *area = m_actual;
    // Takes off the same strip that ListRenderBack fills with arrows, so a change to one needs the
    // same change in the other.
    area->width -= l->list_arrow_width + l->list_arrow_margin;
    return 1;
}

void MWinButton::ListRenderText() {
    // While open, the column draws the item texts itself.
    if (m_list.open) return;
    _Dimension area;
    if (!ListGetTextArea(&area)) return;
    MWinLayoutSettings* l = GetLayoutSettings();
    if (m_list.token_mode) {
        const char* text = GetTokenSubText(m_list.pos);
        if (text) DrawTextLine(text, &area, m_align, l->text_margin);
        return;
    }
    RenderNormalText(&area);
}

void MWinButton::ListRenderBackPart(MWinTextureState state, int std_num, float x, float y, float w, float h) {
    MWinTextures* t = m_mwin->GetTextures();
    if (t && w > 0 && h > 0) t->DrawTextureButton(t->GetStandardTexButNum(std_num), state, x, y, w, h, nullptr);
}

void MWinButton::ListRenderOnTopOfOtherButtons(MWinTextureState state) {
    MWinListBlock& L = m_list;
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!L.open || !l) return;
    // The row under the highlight should stand out, so the rest of the column falls back to the
    // normal look.
    if (state == MWIN_TS_HIGHLIGHTED) state = MWIN_TS_NORMAL;
    float w = m_actual.width, h = m_actual.height;
    // The column lies over the whole window and beyond: no crop while it is drawn.
    char crop = eng_main_device && eng_main_device->IsCropOn();
    if (crop) eng_main_device->TurnOffCrop();
    // Drawing order is depth: backs and caps first, then the highlight over them, then the arrows,
    // and the texts last. A negative y marks a part that the layout left out.
    if (L.top_y >= 0 && L.height > 0) ListRenderBackPart(state, MWIN_STD_LIST_OPEN_MAIN, L.list_x, L.top_y, w, L.height);
    if (L.top_cap_y >= 0) ListRenderBackPart(state, MWIN_STD_LIST_OPEN_TOP, L.list_x, L.top_cap_y, w, L.top_cap_h);
    if (L.bot_cap_y >= 0) ListRenderBackPart(state, MWIN_STD_LIST_OPEN_BOT, L.list_x, L.bot_cap_y, w, L.bot_cap_h);
    if (L.up_y >= 0) ListRenderBackPart(state, MWIN_STD_LIST_OPEN_MAIN, L.list_x, L.up_y, w, L.up_h);
    if (L.down_y >= 0) ListRenderBackPart(state, MWIN_STD_LIST_OPEN_MAIN, L.list_x, L.down_y, w, L.down_h);
    if (L.highlighted >= L.first - 1 && L.highlighted <= L.last && L.highlight_y >= 0) {
        ListRenderBackPart(state <= MWIN_TS_HIGHLIGHTED ? MWIN_TS_HIGHLIGHTED : state, MWIN_STD_LIST_OPEN_SEL,
                           L.list_x, L.highlight_y, w, h);
    }
    float aw = l->list_arrow_width, ah = l->list_arrow_height;
    if (L.up_y >= 0) {
        ListRenderBackPart(state, MWIN_STD_UP_ARROW, L.list_x + w / 2 - aw / 2, L.up_y + L.up_h / 2 - ah / 2, aw, ah);
    }
    if (L.down_y >= 0) {
        ListRenderBackPart(state, MWIN_STD_DOWN_ARROW, L.list_x + w / 2 - aw / 2, L.down_y + L.down_h / 2 - ah / 2, aw,
                           ah);
    }
    UpdateTextFontColourAndScale();
    for (int row = L.first; row < L.last; row++) {
        const char* text = ListGetItemText(row);
        if (!text) continue;
        // The same row formula as for the highlight, so text and highlight line up: row 5 with
        // base 4, h 20 and base_y 100 has its centre at 130 and its top at 120.
        float cy = (float)(row - L.base - L.scroll) * h + h / 2 + L.base_y;
        DrawButtonText(text, L.list_x, cy - h / 2, w, h, m_align, l->text_margin, 0);
    }
}
