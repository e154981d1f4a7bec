// MWinTabPanel.cpp: the table's set-up, columns, selection, sorting, scrolling with its side bar, and input.
#include "MWinTabPanel.h"

#include <cmath>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinScrollbar.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// The standard row height by layout, for the rows per page of the computed modes.
const float kStandardRowHeight[MWIN_NUM_LAYOUTS] = {20, 32, 44, 18, 26};
// Indexed by m_row_mode. Entry 0 is a placeholder, since UpdateRowsPerPage returns early for mode
// 0; smaller factors mean lower rows and so more of them on a page.
const float kRowModeFactor[4] = {1, 1, 0.66f, 0.4f};

// The zero percentage left by memset marks the column as one without a width of its own, which
// UpdateColumnWidths gives a share of the spare width.
void InitColumn(MWinTabPanelColumn* c) {
    memset(c, 0, sizeof(*c));
    c->align = -1;
    c->scale[0] = c->scale[1] = 1;
    for (float& v : c->colour) v = 1;
}

}  // namespace

// The three owned pointers are nulled in the initialiser list because Reset frees whatever they
// hold before it sets the defaults.
MWinTabPanel::MWinTabPanel(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x, float y,
                           float w, float h)
    : MWinButton(mwin, id, window, MWIN_BUTTON_TABLE, texbut_id, nullptr, x, y, w, h),
      m_columns(nullptr),
      m_selection(nullptr),
      m_bar(nullptr) {
    Reset();
}

MWinTabPanel::~MWinTabPanel() {
    EngFree(m_columns, 0, __PRETTY_FUNCTION__);
    EngFree(m_selection, 0, __PRETTY_FUNCTION__);
    delete m_bar;
}

// Returns the table to its state before SetEntryCallback: the owned memory is released and
// m_set_up cleared, so SetNumRows refuses until a new callback is given. The flags come from the
// settings record, the metrics from the current layout.
void MWinTabPanel::Reset() {
    EngFree(m_columns, 0, __PRETTY_FUNCTION__);
    EngFree(m_selection, 0, __PRETTY_FUNCTION__);
    m_columns = nullptr;
    m_selection = nullptr;
    delete m_bar;
    m_bar = nullptr;
    m_cols = m_rows = 0;
    m_row_mode = 1;
    m_title_row = 0;
    m_title_scale[0] = m_title_scale[1] = 1;
    for (int i = 0; i < 4; i++) m_title_colour[i] = m_row_colour[0][i] = m_row_colour[1][i] = 1;
    for (int p = 0; p < 2; p++) m_row_scale[p][0] = m_row_scale[p][1] = 1;
    const char* defaults = m_mwin->GetSettings()->table_defaults;
    m_allow_selection = defaults[0];
    m_sel_mode = 0;
    m_sortable = 1;
    m_auto_widths = defaults[1];
    m_full_width_rows = defaults[2];
    m_alternate_rows = defaults[3];
    m_fill_empty_rows = 1;
    m_draw_button_back = 1;
    m_side_margin = 2;
    m_edge = 2;
    m_title_top = 0;
    m_draw_title_back = 1;
    m_title_back_alpha = 1;
    m_draw_row_backs = 1;
    m_draw_dividers = 1;
    MWinLayoutSettings* l = GetLayoutSettings();
    // The literals are fallbacks for a table whose layout settings cannot be found.
    m_divider_top = l ? l->table_divider_top_inset : 1;
    m_divider_bottom = l ? l->table_divider_bottom_inset : 0;
    m_title_height = l ? l->table_row_height : 20;
    m_row_back_alpha = 0.75f;
    m_sort = MWinTabPanelSortInfo{-1, 0, -1, 0};
    m_entry_cb = nullptr;
    m_colour_cb = nullptr;
    m_scale_cb = nullptr;
    m_bg_cb = nullptr;
    m_first_row = 0;
    m_row_height = 0;
    m_rows_area = _Dimension{0, 0, 0, 0};
    m_set_up = 0;
    m_press_in_rows = 0;
    m_type = MWIN_BUTTON_TABLE;
    // Must follow the reset of m_row_mode to 1, since the mode decides how the count is computed.
    UpdateRowsPerPage();
}

// In modes 1 to 3 the page size follows from the table's height; in mode 0 the caller's fixed
// count is kept. In layout 0 a height of 400 gives 400 / 20 = 20 rows in mode 1, 400 / 13.2 = 30
// in mode 2 and 50 in mode 3.
void MWinTabPanel::UpdateRowsPerPage() {
    if (m_row_mode < 1 || m_row_mode > 3) return;
    int layout = m_window && m_mwin ? (int)m_mwin->GetScreenLayout() : 0;
    if (layout < 0 || layout >= MWIN_NUM_LAYOUTS) layout = 0;
    m_per_page = (int)(m_actual.height / (kStandardRowHeight[layout] * kRowModeFactor[(int)m_row_mode]));
}

// Sets up the table: fresh columns, page mode and callback, then the rows through SetNumRows. The
// rows go first, so a refused call leaves the table empty but with its former columns and
// callback. A null cb is accepted when an earlier callback exists, which then stays in use.
char MWinTabPanel::SetEntryCallback(int rows, int columns, int per_page, MWinTabPanelEntryCB cb) {
    RemoveAllRows();
    if (columns <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num cols %d (ID: %s)", columns, m_id);
        return 0;
    }
    if (rows < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "invalid num rows %d (ID: %s)", rows, m_id);
        return 0;
    }
    if (!cb && !m_entry_cb) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Null callback entry (ID: %s)", m_id);
        return 0;
    }
    // The new array is obtained before the old one is freed, so m_columns and m_cols still match
    // if memory runs out.
    MWinTabPanelColumn* cols =
        (MWinTabPanelColumn*)EngMalloc(sizeof(MWinTabPanelColumn) * (size_t)columns, __PRETTY_FUNCTION__, 0);
    if (!cols) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for %d columns (ID: %s)", columns, m_id);
        return 0;
    }
    EngFree(m_columns, 0, __PRETTY_FUNCTION__);
    m_columns = cols;
    for (int c = 0; c < columns; c++) InitColumn(&m_columns[c]);
    m_cols = columns;
    m_set_up = 1;
    if (per_page > 0) {
        m_row_mode = 0;
        m_per_page = per_page;
    } else {
        // Zero, -1 and other negative counts select mode 1; -2 selects mode 2 and -3 mode 3.
        // UpdateRowsPerPage, reached through SetNumRows, then works out the count.
        m_row_mode = per_page == -2 ? 2 : (per_page == -3 ? 3 : 1);
    }
    if (cb) m_entry_cb = cb;
    m_token_on = 0;
    m_first_row = 0;
    m_interactive = 1;
    return SetNumRows(rows);
}

// Changes the row count and drops the old selection, because the selection array has one byte per
// row. Columns and styles are kept.
char MWinTabPanel::SetNumRows(int rows) {
    if (!m_set_up) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    EngFree(m_selection, 0, __PRETTY_FUNCTION__);
    m_selection = nullptr;
    // m_rows stays zero until the array exists, so a positive m_rows implies a valid m_selection.
    // The input handlers index the array on that ground.
    m_rows = 0;
    if (rows > 0) {
        m_selection = (char*)EngMalloc((size_t)rows, __PRETTY_FUNCTION__, 1);
        if (!m_selection) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
    }
    m_rows = rows;
    // A view that now starts beyond the end goes back to the top; a smaller overshoot is clamped
    // in GetSidebarDimensions.
    if (m_first_row > (float)rows) m_first_row = 0;
    // The order matters: the page size decides whether a side bar is needed, and the bar narrows
    // the area the columns divide.
    UpdateRowsPerPage();
    GetSidebarDimensions();
    UpdateColumnWidths();
    return 1;
}

void MWinTabPanel::RemoveAllRows() {
    EngFree(m_selection, 0, __PRETTY_FUNCTION__);
    m_selection = nullptr;
    m_rows = 0;
}

// Clearing m_set_up along with the columns keeps SetNumRows from running on a table without
// columns or callback.
void MWinTabPanel::RemoveEntryCallbacks() {
    m_entry_cb = nullptr;
    m_colour_cb = nullptr;
    m_scale_cb = nullptr;
    m_bg_cb = nullptr;
    EngFree(m_columns, 0, __PRETTY_FUNCTION__);
    m_columns = nullptr;
    m_cols = 0;
    RemoveAllRows();
    m_set_up = 0;
}

char MWinTabPanel::SetColumnWidthPercentage(int column, int percent) {
    if (column < 0 || column >= m_cols) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Column does not exist [%d]", column);
        return 0;
    }
    if (percent < 0 || percent > 100) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid percentage: [%d]", percent);
        return 0;
    }
    m_columns[column].percentage = (unsigned char)percent;
    // A given percentage ends equal widths for the whole table. If the percentages still add up to
    // zero, UpdateColumnWidths turns equal widths on again.
    m_auto_widths = 0;
    UpdateColumnWidths();
    return 1;
}

char MWinTabPanel::SetColumnTextAlign(int column, int align) {
    if (column < 0 || column >= m_cols) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Column does not exist [%d]", column);
        return 0;
    }
    m_columns[column].align = align;
    return 1;
}

// A null scale or colour restores the neutral value 1. The scale_set and colour_set flags record
// whether the result differs from neutral, so passing all ones counts as no column style.
char MWinTabPanel::SetColumnTextStyle(int column, const _Vector2d* scale, const _ColourRGBA* colour) {
    if (column < 0 || column >= m_cols) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Column does not exist [%d]", column);
        return 0;
    }
    MWinTabPanelColumn& c = m_columns[column];
    c.scale[0] = scale ? scale->x : 1;
    c.scale[1] = scale ? scale->y : 1;
    c.scale_set = (c.scale[0] != 1 || c.scale[1] != 1);
    _ColourRGBA col = colour ? *colour : _ColourRGBA{1, 1, 1, 1};
    c.colour[0] = col.r;
    c.colour[1] = col.g;
    c.colour[2] = col.b;
    c.colour[3] = col.a;
    c.colour_set = (col.r != 1 || col.g != 1 || col.b != 1 || col.a != 1);
    return 1;
}

char MWinTabPanel::SetColumnTextStyle(int column, float sx, float sy, float r, float g, float b, float a) {
    _Vector2d s = {sx, sy};
    _ColourRGBA c = {r, g, b, a};
    return SetColumnTextStyle(column, &s, &c);
}

// Parity 0 or 1 styles one of the two alternating row sets and -1 styles both; other values change
// nothing.
void MWinTabPanel::SetRowTextStyle(int parity, const _Vector2d* scale, const _ColourRGBA* colour) {
    for (int p = 0; p < 2; p++) {
        if (parity != -1 && parity != p) continue;
        m_row_scale[p][0] = scale ? scale->x : 1;
        m_row_scale[p][1] = scale ? scale->y : 1;
        _ColourRGBA c = colour ? *colour : _ColourRGBA{1, 1, 1, 1};
        m_row_colour[p][0] = c.r;
        m_row_colour[p][1] = c.g;
        m_row_colour[p][2] = c.b;
        m_row_colour[p][3] = c.a;
    }
}

void MWinTabPanel::SetRowTextStyle(int parity, float sx, float sy, float r, float g, float b, float a) {
    _Vector2d s = {sx, sy};
    _ColourRGBA c = {r, g, b, a};
    SetRowTextStyle(parity, &s, &c);
}

void MWinTabPanel::SetTitleTextStyle(const _Vector2d* scale, const _ColourRGBA* colour) {
    m_title_scale[0] = scale ? scale->x : 1;
    m_title_scale[1] = scale ? scale->y : 1;
    _ColourRGBA c = colour ? *colour : _ColourRGBA{1, 1, 1, 1};
    m_title_colour[0] = c.r;
    m_title_colour[1] = c.g;
    m_title_colour[2] = c.b;
    m_title_colour[3] = c.a;
}

// Unlike the pointer form, where null resets, a negative value here keeps the current one. The
// colour changes as a unit: if r, g or b is negative, the three stay as they are.
void MWinTabPanel::SetTitleTextStyle(float sx, float sy, float r, float g, float b, float a) {
    if (sx >= 0) m_title_scale[0] = sx;
    if (sy >= 0) m_title_scale[1] = sy;
    if (r >= 0 && g >= 0 && b >= 0) {
        m_title_colour[0] = r;
        m_title_colour[1] = g;
        m_title_colour[2] = b;
    }
    if (a >= 0) m_title_colour[3] = a;
}

void MWinTabPanel::SetPreferences(char title_row, char alternate_rows, char fill_empty_rows, char allow_selection,
                                  char selection_mode, char sortable, float title_height) {
    m_title_row = title_row;
    m_alternate_rows = alternate_rows;
    m_fill_empty_rows = fill_empty_rows;
    m_allow_selection = allow_selection;
    m_sel_mode = selection_mode;
    m_sortable = sortable;
    if (title_height > 0) m_title_height = title_height;
    // Without a heading row the stored height becomes zero, so turning the heading on again needs
    // a positive title_height in the same call.
    if (!m_title_row) m_title_height = 0;
    GetSidebarDimensions();
    UpdateColumnWidths();
}

void MWinTabPanel::SetPreferences(const MWinTabPanelPreferences* p) {
    if (!p) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    SetPreferences(p->title_row, p->alternate_rows, p->fill_empty_rows, p->allow_selection, p->selection_mode,
                   p->sortable, p->title_height);
}

void MWinTabPanel::SetRenderPreferences(char draw_button_back, float side_margin, float edge, float title_top,
                                        char draw_dividers, float divider_top, float divider_bottom,
                                        char draw_row_backs, float row_back_alpha, char draw_title_back,
                                        float title_back_alpha) {
    if (draw_button_back >= 0) m_draw_button_back = draw_button_back;
    // A negative size or alpha leaves the current one in place, so a caller can change a single
    // metric.
    if (side_margin >= 0) m_side_margin = side_margin;
    if (edge >= 0) m_edge = edge;
    if (title_top >= 0) m_title_top = title_top;
    if (draw_dividers >= 0) m_draw_dividers = draw_dividers;
    if (divider_top >= 0) m_divider_top = divider_top;
    if (divider_bottom >= 0) m_divider_bottom = divider_bottom;
    if (draw_row_backs >= 0) m_draw_row_backs = draw_row_backs;
    if (row_back_alpha >= 0) m_row_back_alpha = row_back_alpha;
    if (draw_title_back >= 0) m_draw_title_back = draw_title_back;
    if (title_back_alpha >= 0) m_title_back_alpha = title_back_alpha;
    GetSidebarDimensions();
    UpdateColumnWidths();
}

void MWinTabPanel::SetRenderPreferences(const MWinTabPanelRenderPreferences* p) {
    if (!p) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    SetRenderPreferences(p->draw_button_back, p->side_margin, p->edge, p->title_top, p->draw_dividers,
                         p->divider_top_inset, p->divider_bottom_inset, p->draw_row_backs, p->row_back_alpha,
                         p->draw_title_back, p->title_back_alpha);
}

// The selection is cleared because rows picked under one mode need not fit the next.
void MWinTabPanel::AllowMultipleRowsSelection(char mode) {
    m_sel_mode = mode;
    ClearSel();
}

// The base class runs first, since the steps below measure m_actual. The early return covers a
// table that has neither columns nor bar to lay out.
void MWinTabPanel::PositionUpdated() {
    MWinButton::PositionUpdated();
    if (!m_columns && !m_bar) return;
    UpdateRowsPerPage();
    GetSidebarDimensions();
    UpdateColumnWidths();
}

float MWinTabPanel::RowsTop() const {
    return m_rows_area.y;
}

// Computes the rows' area and height, then creates, updates or removes the side bar and clamps
// m_first_row. It starts from m_actual each time, so repeated calls do not add up, and code that
// changes the first row, page size or margins calls it afterwards.
void MWinTabPanel::GetSidebarDimensions() {
    m_rows_area.x = m_actual.x + m_side_margin;
    m_rows_area.width = m_actual.width - 2 * m_side_margin;
    float top, h;
    if (m_title_row) {
        top = m_actual.y + m_title_top;
        h = m_actual.height - m_title_top - m_title_height - m_edge;
        m_rows_area.y = top + m_title_height;
    } else {
        top = m_actual.y + m_edge;
        h = m_actual.height - 2 * m_edge;
        m_rows_area.y = top;
    }
    m_rows_area.height = h;
    // The page fills the area exactly: with 200 units and 8 rows per page a row is 25 high.
    // Without a page size, one row takes the whole area.
    m_row_height = m_per_page > 0 ? h / (float)m_per_page : h;
    // When the rows fit on one page there is nothing to scroll: the bar goes and the view returns
    // to row 0, whatever first row a caller had asked for.
    if (m_per_page >= m_rows) {
        if (m_bar) {
            m_bar->RemoveAllCallbacks();
            delete m_bar;
            m_bar = nullptr;
        }
        if (m_first_row != 0) m_first_row = 0;
        return;
    }
    MWinLayoutSettings* l = GetLayoutSettings();
    float T = l ? l->sidebar_thumb_width : 12;
    if (!m_bar) {
        m_bar = new (std::nothrow) MWinVertScrollbar(m_mwin, "TabPanel_VS", m_window, mwt_default_id, nullptr, 0, 0,
                                                     T, 10);
        if (!m_bar) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return;
        }
        m_bar->SetValuesFloat(0, 1, 0, 0);
    }
    // The bar is placed in m_orig coordinates, so the rows' offset is measured within m_actual and
    // then added to m_orig.y.
    float ox = m_orig.x + m_orig.width - m_side_margin - T;
    float oy = m_orig.y + (m_rows_area.y - m_actual.y);
    m_bar->SetOrigPosNoBoundsCheck(ox, oy, T, h);
    m_bar->Show(1);
    // The last valid first row is m_rows - m_per_page: 50 rows at 20 per page scroll from 0 to 30.
    // That difference is also the bar's maximum.
    if (m_first_row > (float)(m_rows - m_per_page)) m_first_row = (float)(m_rows - m_per_page);
    if (m_first_row < 0) m_first_row = 0;
    // On later calls the bar is already bound to m_first_row, so the clamped value is saved across
    // the range change and restored before the variable is bound again.
    float first = m_first_row;
    m_bar->SetValuesFloat(0, (float)(m_rows - m_per_page), (float)m_per_page, 1);
    m_first_row = first;
    m_bar->RegisterFloatVariable(&m_first_row, 1, 0);
    // Takes the bar's strip out of the rows' area, so columns and hit tests stop short of it.
    // UpdateColumnWidths has to run afterwards to pick up the narrower width.
    m_rows_area.width -= T;
    if (m_active && !m_bar->IsActive()) m_bar->Activate();
}

// Turns percentages into widths and running offsets. With W = 400 and percentages 50, 0, 0 the
// first column gets 200 and the other two share the missing 50 percent, 100 each.
void MWinTabPanel::UpdateColumnWidths() {
    if (!m_columns || m_cols <= 0) return;
    // The side margin is taken off a second time, inside the rows' area; ColumnAt and
    // GetEntryDisplayedArea add the same inner margin on the left.
    float W = m_rows_area.width - 2 * m_side_margin;
    int sum = 0, zeros = 0;
    for (int c = 0; c < m_cols; c++) {
        sum += m_columns[c].percentage;
        if (m_columns[c].percentage == 0) zeros++;
    }
    if (!m_auto_widths && sum == 0) m_auto_widths = 1;
    for (int c = 0; c < m_cols; c++) {
        MWinTabPanelColumn& col = m_columns[c];
        if (m_auto_widths) {
            // Percentages that reach 100 or leave no free column are scaled by their sum to fill
            // W: 60 and 60 give half each, 10 and 20 give a third and two thirds. With a sum of
            // 100 or more, a column left at zero gets no width.
            col.width = W / (float)m_cols;
        } else if (sum >= 100 || zeros == 0) {
            col.width = col.percentage * W / (float)sum;
        } else if (col.percentage > 0) {
            col.width = col.percentage * W / 100;
        } else {
            col.width = (float)(100 - sum) / (float)zeros * W / 100;
        }
    }
    float x = 0;
    for (int c = 0; c < m_cols; c++) {
        m_columns[c].x_offset = x;
        x += m_columns[c].width;
    }
}

// Records the sort order but moves no rows; supplying the rows in that order is up to the entry
// callback. A negative column forgets both sort columns, and a negative direction keeps the
// present one.
void MWinTabPanel::SetMainSortColumn(int column, int direction, char keep_previous) {
    if (column < 0) {
        m_sort.main_column = m_sort.previous_column = -1;
        return;
    }
    // Choosing the same column again must not push it into the previous slot, or the secondary
    // sort column would be lost.
    if (keep_previous && column != m_sort.main_column) {
        m_sort.previous_column = m_sort.main_column;
        m_sort.previous_direction = m_sort.main_direction;
    }
    m_sort.main_column = column;
    if (direction >= 0) m_sort.main_direction = (char)direction;
}

// Sets (mode above 0), toggles (below 0) or clears (0) one row, scrolls it into view, writes the
// bound variable and may call back. Other rows are untouched, so callers wanting a single
// selection clear the old row first. The clicks pass kind 1, a double click 2, keys and wheel 0.
char MWinTabPanel::SelectRow(int row, int mode, char call, char kind) {
    if (m_type != MWIN_BUTTON_TABLE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Button is not a panel");
        return 0;
    }
    if (m_rows <= 0 || !m_selection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No rows");
        return 0;
    }
    if (row < 0 || row >= m_rows) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad row number [%d]", row);
        return 0;
    }
    if (mode > 0) {
        m_selection[row] = 1;
    } else if (mode < 0) {
        m_selection[row] = (char)!m_selection[row];
    } else {
        m_selection[row] = 0;
    }
    // Scrolls no further than needed. With 10 rows per page, selecting row 15 from the top sets
    // the first row to 6, showing rows 6 to 15.
    if ((float)row < m_first_row) {
        m_first_row = (float)row;
    } else if ((float)row >= m_first_row + (float)m_per_page) {
        m_first_row = (float)(row - m_per_page + 1);
    }
    GetSidebarDimensions();
    // Written before the callback runs, so the callback can already read the new row from the
    // variable. The row number is written when the row was deselected too.
    WriteBoundInt(row);
    if (call && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.table_row = row;
        info.table_selected_state = m_selection[row];
        info.table_extra_flag = kind;
        CallCallback(&info);
    }
    if (m_mwin) m_mwin->RenderNeeded();
    return 1;
}

// Like ClearSel, it changes the array alone: no callback, bound variable write or redraw request
// follows.
void MWinTabPanel::SelectAll() {
    if (m_selection) memset(m_selection, 1, (size_t)m_rows);
}

void MWinTabPanel::ClearSel() {
    if (m_selection) memset(m_selection, 0, (size_t)m_rows);
}

char MWinTabPanel::IsRowSelected(int row) const {
    return (m_selection && row >= 0 && row < m_rows && m_selection[row]) ? 1 : 0;
}

int MWinTabPanel::GetNumSelectedRows() const {
    int n = 0;
    for (int r = 0; r < m_rows; r++) n += IsRowSelected(r);
    return n;
}

int MWinTabPanel::GetFirstSelectedRow() const {
    for (int r = 0; r < m_rows; r++) {
        if (IsRowSelected(r)) return r;
    }
    return -1;
}

int MWinTabPanel::GetNthSelectedRowNumber(int n) const {
    for (int r = 0; r < m_rows; r++) {
        // The && stops at unselected rows, so n counts down on selected ones alone. With rows 2, 5
        // and 9 selected, n = 1 gives 5.
        if (IsRowSelected(r) && n-- == 0) return r;
    }
    return -1;
}

int MWinTabPanel::GetFirstDisplayedRow() const {
    // The cast drops the fraction a bar drag can leave: 3.7 gives row 3, which is still partly in
    // view.
    int r = (int)m_first_row;
    return r < 0 ? 0 : r;
}

int MWinTabPanel::GetLastDisplayedRow() const {
    // An empty table gives -1 here, which makes GetNumDisplayedRows return 0.
    int last = GetFirstDisplayedRow() + m_per_page - 1;
    return last > m_rows - 1 ? m_rows - 1 : last;
}

int MWinTabPanel::GetNumDisplayedRows() const {
    int n = GetLastDisplayedRow() - GetFirstDisplayedRow() + 1;
    return n > 0 ? n : 0;
}

int MWinTabPanel::GetNthDisplayedRowNumber(int n) const {
    if (n < 0 || n >= GetNumDisplayedRows()) return -1;
    return GetFirstDisplayedRow() + n;
}

// An index outside the table is ignored. A valid one near the end is pulled back by
// GetSidebarDimensions so that the last page stays full.
void MWinTabPanel::SetFirstRowDisplayed(int row) {
    if (row < 0 || row >= m_rows) return;
    m_first_row = (float)row;
    GetSidebarDimensions();
}

void MWinTabPanel::EnsureLastRowDisplayed() {
    if (m_rows >= m_per_page) {
        m_first_row = (float)(m_rows - m_per_page);
        GetSidebarDimensions();
    }
}

// Puts the row about half a page down. With 24 rows and 10 per page, row 20 asks for first row 15
// and gets 14.
void MWinTabPanel::CenterToRowIfPossible(int row) {
    int first = row - m_per_page / 2;
    if (first > m_rows - m_per_page) first = m_rows - m_per_page;
    // This clamp must come second: with fewer rows than a page the upper limit is negative, and it
    // brings the result back to 0.
    if (first < 0) first = 0;
    m_first_row = (float)first;
    GetSidebarDimensions();
}

void MWinTabPanel::CenterToFirstSelectedRowIfPossible() {
    int row = GetFirstSelectedRow();
    if (row >= 0) CenterToRowIfPossible(row);
}

// A selection on the first page, or none at all (-1), shows the top of the table; a later row is
// centred.
void MWinTabPanel::ShowFirstSelectedRow() {
    int row = GetFirstSelectedRow();
    if (row >= m_per_page) {
        CenterToRowIfPossible(row);
    } else {
        m_first_row = 0;
        GetSidebarDimensions();
    }
}

// Row -1 is passed on to the callback as well as the real rows. A refused request or a null result
// becomes an empty string, so callers can compare the text without a null check.
const char* MWinTabPanel::GetEntryString(int row, int column) {
    if (!m_entry_cb || column < 0 || column >= m_cols || row < -1 || row >= m_rows) return "";
    const char* text = m_entry_cb(row, column, this);
    return text ? text : "";
}

// Selects the first row whose text matches exactly, case included. The old selection is cleared on
// a match only, and no callback is made.
char MWinTabPanel::SetFirstSelectedRowNumberToColumnString(int column, const char* text) {
    if (!text) return 0;
    for (int r = 0; r < m_rows; r++) {
        if (strcmp(GetEntryString(r, column), text) == 0) {
            ClearSel();
            SelectRow(r, 1, 0, 0);
            return 1;
        }
    }
    return 0;
}

char MWinTabPanel::RegisterCharVariable(char* var, int mode) {
    if (!m_allow_selection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Selection not active");
        return 0;
    }
    MWinButton::RegisterCharVariable(var);
    // A stored value outside the rows is left alone, so the table starts without a selection from
    // it. A valid one goes through SelectRow, which also scrolls to it.
    if (var && *var >= 0 && *var < m_rows) SelectRow(*var, mode, 0, 0);
    return 1;
}

char MWinTabPanel::RegisterIntVariable(int* var, int mode) {
    if (!m_allow_selection) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Selection not active");
        return 0;
    }
    MWinButton::RegisterIntVariable(var, 1);
    if (var && *var >= 0 && *var < m_rows) SelectRow(*var, mode, 0, 0);
    return 1;
}

void MWinTabPanel::UpdateFromRegisteredVariable(char call) {
    int v = 0;
    if (ReadBoundInt(&v) && v >= 0 && v < m_rows) SelectRow(v, 1, call, 0);
}

// Columns include their left edge and exclude their right, so a shared border belongs to the
// column on the right. Positions in the margins or over the side bar give -1.
int MWinTabPanel::ColumnAt(float x) const {
    float left = m_rows_area.x + m_side_margin;
    for (int c = 0; c < m_cols; c++) {
        if (x >= left + m_columns[c].x_offset && x < left + m_columns[c].x_offset + m_columns[c].width) return c;
    }
    return -1;
}

// The row is not limited to the page, so a scrolled-out row yields an area above or below the
// visible one. With a first row of 3.5 and a row height of 20, row 5 starts 30 below RowsTop().
char MWinTabPanel::GetEntryDisplayedArea(int row, int column, _Dimension* area) {
    if (!area) return 0;
    if (m_per_page <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s: NUM PER PAGE <= 0", m_id);
        return 0;
    }
    if (column < 0 || column >= m_cols) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Column does not exist");
        return 0;
    }
    float left = m_rows_area.x + m_side_margin;
    *area = _Dimension{left + m_columns[column].x_offset, RowsTop() + ((float)row - m_first_row) * m_row_height,
                       m_columns[column].width, m_row_height};
    return 1;
}

char MWinTabPanel::GetNthDisplayedRowDimensionForColumn(int n, int column, _Dimension* area) {
    int row = GetNthDisplayedRowNumber(n);
    if (row < 0) return 0;
    return GetEntryDisplayedArea(row, column, area);
}

int MWinTabPanel::RowUnderMouse() const {
    float my = m_mwin->GetViewportMouseY();
    if (m_row_height <= 0 || my < RowsTop() || my >= RowsTop() + m_rows_area.height) return -1;
    int row = (int)((my - RowsTop()) / m_row_height + m_first_row);
    return (row >= 0 && row < m_rows) ? row : -1;
}

// The side bar gets the event first, then the heading on press, then the rows. A row is selected
// on release, and that takes a press that began in the rows' area, tracked by m_press_in_rows.
char MWinTabPanel::HandleMouseButtonPressed(char button, char down, char extra) {
    if (!ShouldHandleMouseButtonPressed(button, down, extra)) return 0;
    // IsDragging is tested too, so that a release away from the bar still reaches it and ends the
    // drag.
    if (m_bar && (m_bar->IsDragging() || m_bar->IsMouseOver())) {
        if (!m_bar->IsActive()) m_bar->Activate();
        m_press_in_rows = 0;
        return m_bar->HandleMouseButtonPressed(button, down, extra);
    }
    float mx = m_mwin->GetViewportMouseX(), my = m_mwin->GetViewportMouseY();
    if (down) {
        m_press_in_rows = 0;
        if (m_title_row && my < RowsTop() && my >= m_actual.y + m_title_top) {
            int c = ColumnAt(mx);
            if (c >= 0 && m_sortable) {
                // A click on the current sort column flips its direction; another column starts at
                // direction 0, and the old one becomes the secondary sort column.
                if (c == m_sort.main_column) {
                    m_sort.main_direction = (char)!m_sort.main_direction;
                } else {
                    SetMainSortColumn(c, 0, 1);
                }
                if (HasCallback()) {
                    MWinButtonCallbackInfo info;
                    FillCallbackInfo(&info);
                    info.table_heading_clicked = 1;
                    CallCallback(&info);
                }
                return 1;
            }
        }
        if (my >= RowsTop() && my < RowsTop() + m_rows_area.height) {
            m_press_in_rows = 1;
            return 1;
        }
        return 0;
    }
    if (!m_press_in_rows) return 0;
    m_press_in_rows = 0;
    // The row is looked up at the release position, so sliding to another row before letting go
    // selects that one.
    int row = RowUnderMouse();
    if (row < 0 || !m_allow_selection) return 1;
    // Mode 2 toggles the clicked row. Other modes replace the selection unless shift or command is
    // held, which a key state of 2 or more stands for.
    if (m_sel_mode == 2) {
        SelectRow(row, -1, 1, 1);
    } else {
        if (eng_key_down[ENG_KEY_SHIFT] < 2 && eng_key_down[ENG_KEY_COMMAND] < 2) ClearSel();
        SelectRow(row, 1, 1, 1);
    }
    return 1;
}

char MWinTabPanel::HandleMouseButtonDoubleClicked(char button) {
    if (!ShouldHandleMouseButtonDoubleClicked(button)) return 0;
    if (m_bar && m_bar->IsMouseOver()) return m_bar->HandleMouseButtonDoubleClicked(button);
    if (!m_allow_selection || m_sel_mode != 0) return 0;
    // Relies on the click before it having selected the row. With nothing selected, SelectRow
    // refuses -1 and the result is 0.
    return SelectRow(GetFirstSelectedRow(), 1, 1, 2);
}

void MWinTabPanel::HandleMouseButtonPressCanceled() {
    if (m_bar) m_bar->HandleMouseButtonPressCanceled();
    m_press_in_rows = 0;
    MWinButton::HandleMouseButtonPressCanceled();
}

void MWinTabPanel::HandleMouseMove() {
    if (!m_bar) return;
    // During a drag the bar follows the mouse even when the pointer has left it.
    if (m_bar->IsDragging()) {
        m_bar->HandleMouseMove();
        return;
    }
    if (m_bar->IsMouseOver() && !m_bar->IsActive()) m_bar->Activate();
}

// With a side bar the wheel scrolls; without one it moves the single selection, a positive delta
// going up. With no selection it starts at row 0.
char MWinTabPanel::HandleMouseWheel(int delta) {
    if (!ShouldHandleMouseWheel()) return 0;
    if (m_bar) {
        if (!m_bar->IsActive()) m_bar->Activate();
        return m_bar->HandleMouseWheel(delta);
    }
    if (!m_allow_selection || m_sel_mode != 0 || m_rows <= 0) return 0;
    int old = GetFirstSelectedRow();
    int row = old < 0 ? 0 : old + (delta > 0 ? -1 : 1);
    if (row < 0) row = 0;
    if (row > m_rows - 1) row = m_rows - 1;
    // The old row is cleared directly, without a callback, so one wheel step reports just the new
    // row.
    if (old >= 0) m_selection[old] = 0;
    SelectRow(row, 1, 1, 0);
    return 1;
}

char MWinTabPanel::HandleKeyDown(int key) {
    if (!ShouldHandleKeyDown()) return 0;
    int step = 0;
    switch (key) {
        case ENG_KEY_UP:
            step = -1;
            break;
        case ENG_KEY_DOWN:
            step = 1;
            break;
        case ENG_KEY_PAGE_UP:
            step = -m_per_page;
            break;
        case ENG_KEY_PAGE_DOWN:
            step = m_per_page;
            break;
        default:
            return PostHandleKeyDown(key, 0);
    }
    // With a bar the keys scroll the view and leave the selection alone. m_first_row is set
    // directly, and GetSidebarDimensions brings the bar into line with it.
    if (m_bar) {
        float first = m_first_row + (float)step;
        if (first > (float)(m_rows - m_per_page)) first = (float)(m_rows - m_per_page);
        if (first < 0) first = 0;
        m_first_row = first;
        GetSidebarDimensions();
        return 1;
    }
    // When all rows fit on the page the keys move the selection instead, stopping at either end:
    // page down from row 3 of 8 with 10 per page lands on row 7.
    if (m_allow_selection && m_sel_mode == 0 && m_rows > 0) {
        int old = GetFirstSelectedRow();
        int row = old < 0 ? 0 : old + step;
        if (row < 0) row = 0;
        if (row > m_rows - 1) row = m_rows - 1;
        if (old >= 0) m_selection[old] = 0;
        SelectRow(row, 1, 1, 0);
    }
    return 1;
}

char MWinTabPanel::KeepFocusOnMouseMove() {
    return m_bar ? m_bar->KeepFocusOnMouseMove() : 0;
}

char MWinTabPanel::Tick() {
    return MWinButton::Tick();
}

void MWinTabPanel::Activate() {
    MWinButton::Activate();
    if (m_bar && !m_bar->IsActive()) m_bar->Activate();
}

void MWinTabPanel::Deactivate() {
    if (m_bar && m_bar->IsActive()) m_bar->Deactivate();
    // Drops a press still in progress, so a release arriving later selects nothing.
    m_press_in_rows = 0;
    MWinButton::Deactivate();
}
