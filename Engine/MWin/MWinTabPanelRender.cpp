// MWinTabPanelRender.cpp: drawing the table: the heading row with its sort marker, the row backgrounds and cell
// backgrounds, the column dividers, the cell texts cropped to their cells, and the side bar.
#include <cmath>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"
#include "MWinTextures.h"

// Draws the table in layers, each under its own crop. Render paints the button's back, then the
// heading, row and cell backgrounds with the dividers, then the texts, and finally the owner's
// callback and the side bar. Backgrounds and texts place a row at RowsTop() + (row - m_first_row)
// * m_row_height, so both must keep the same formula to stay aligned. The crop and the font's
// scale and colour are shared state: a later step replaces the crop it finds, and the text pass
// puts the font back as it was.
void MWinTabPanel::CropToTableRowsArea(char title) {
    if (!m_mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwin.");
        return;
    }
    if (title && m_title_row) {
        // With the heading included, the crop runs from the heading's top to the panel's bottom
        // less the edge. For y 100, height 300, title top 4 and edge 2 it starts at 104 and is 294
        // high.
        float top = m_actual.y + m_title_top;
        CropRenderAreaToArea(m_rows_area.x, top, m_rows_area.width, m_actual.y + m_actual.height - m_edge - top);
    } else {
        CropRenderAreaToArea(m_rows_area.x, RowsTop(), m_rows_area.width, m_rows_area.height);
    }
}

// Turns cropping off altogether instead of going back to an earlier crop, so a caller that still
// needs one has to set it again.
void MWinTabPanel::RestoreAfterCrop() {
    if (eng_main_device && eng_main_device->IsCropOn()) eng_main_device->TurnOffCrop();
}

// The order of drawing decides what covers what: heading first, then for each row its background
// and its cell backgrounds, and the dividers last.
void MWinTabPanel::RenderBacks(MWinTextureState state) {
    MWinTextures* t = m_mwin->GetTextures();
    if (m_title_row && m_draw_title_back) {
        CropToTableRowsArea(1);
        _ColourRGBA c = {1, 1, 1, m_title_back_alpha};
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_TAB_PANEL_HEADING),
                             m_enabled ? MWIN_TS_NORMAL : MWIN_TS_DISABLED, m_rows_area.x, m_actual.y + m_title_top,
                             m_rows_area.width, m_title_height, &c);
        // The marker belongs to the heading background: without that background it is not drawn
        // either.
        if (m_sort.main_column >= 0 && m_sort.main_column < m_cols) {
            const MWinTabPanelColumn& col = m_columns[m_sort.main_column];
            // The marker is a third of the heading's height and sits 2 units inside the column's
            // right end. With height 30, x_offset 100 and width 80 it is 10 wide and starts at 168
            // from the columns' left edge.
            float s = m_title_height / 3;
            float x = m_rows_area.x + m_side_margin + col.x_offset + col.width - s - 2;
            float y = m_actual.y + m_title_top + m_title_height / 2 - s / 2;
            int std = m_sort.main_direction ? MWIN_STD_UP_ARROW : MWIN_STD_DOWN_ARROW;
            t->DrawTextureButton(t->GetStandardTexButNum(std), MWIN_TS_NORMAL, x, y, s, s, nullptr);
        }
    }
    // The heading is already drawn at this point; only the rows and dividers are given up.
    if (m_per_page <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s: NUM PER PAGE <= 0", m_id);
        return;
    }
    // Leaves the heading out of the crop, so a row scrolled partly off the top cannot paint over
    // it.
    CropToTableRowsArea(0);
    int first = GetFirstDisplayedRow();
    // Takes one row more than a page: from first row 3 with 10 per page, rows 3 to 13 are drawn,
    // which fills the bottom when the top row is partly hidden.
    int last = first + m_per_page + 1;
    _ColourRGBA alpha = {1, 1, 1, (m_row_back_alpha >= 0 && m_row_back_alpha < 1) ? m_row_back_alpha : 1};
    float left = m_rows_area.x + m_side_margin;
    for (int row = first; row < last; row++) {
        // -1 stands for no background. A selected row gets its own background even when
        // m_draw_row_backs is off, and the stripes follow the row number, so they move with the
        // rows while scrolling.
        int std = -1;
        if (row >= m_rows) {
            if (m_fill_empty_rows && m_draw_row_backs) std = MWIN_STD_TAB_PANEL_ROW_EMPTY;
        } else if (IsRowSelected(row)) {
            std = MWIN_STD_TAB_PANEL_ROW_SEL;
        } else if (m_draw_row_backs) {
            std = (m_alternate_rows && (row & 1)) ? MWIN_STD_TAB_PANEL_ROW_BACK2 : MWIN_STD_TAB_PANEL_ROW_BACK1;
        }
        float y = RowsTop() + ((float)row - m_first_row) * m_row_height;
        if (std >= 0) {
            int n = t->GetStandardTexButNum(std);
            if (m_full_width_rows) {
                t->DrawTextureButton(n, MWIN_TS_NORMAL, m_rows_area.x, y, m_rows_area.width, m_row_height, &alpha);
            } else {
                for (int c = 0; c < m_cols; c++) {
                    t->DrawTextureButton(n, MWIN_TS_NORMAL, left + m_columns[c].x_offset, y, m_columns[c].width,
                                         m_row_height, &alpha);
                }
            }
        }
        // Cell backgrounds go over the row's background, and rows past the last one are never
        // passed to the callback.
        if (m_bg_cb && row < m_rows) {
            for (int c = 0; c < m_cols; c++) {
                char texbut = -1;
                const _ColourRGBA* colour = m_bg_cb(row, c, &texbut, this);
                if (colour && texbut >= 0 && texbut < MWIN_NUM_STD_TEXBUTS) {
                    t->DrawTextureButton(t->GetStandardTexButNum(texbut), MWIN_TS_NORMAL,
                                         left + m_columns[c].x_offset, y, m_columns[c].width, m_row_height, colour);
                }
            }
        }
    }
    MWinLayoutSettings* l = GetLayoutSettings();
    float dw = l ? l->table_divider_width : 2;
    if (m_draw_dividers && m_full_width_rows && m_cols > 1 && dw > 0) {
        float top, bottom;
        // With empty rows filled, the dividers span the panel's height; otherwise they run from
        // the heading, or the first row without one, down to the end of the last row. That end may
        // lie below the panel, where the crop cuts it.
        if (m_fill_empty_rows) {
            top = m_actual.y + m_divider_top;
            bottom = m_actual.y + m_actual.height - m_divider_top - m_divider_bottom;
        } else {
            top = m_title_row ? m_actual.y + m_title_top : RowsTop();
            bottom = RowsTop() + ((float)m_rows - m_first_row) * m_row_height;
        }
        CropToTableRowsArea(1);
        _ColourRGBA white = {1, 1, 1, 0.5f};
        int n = t->GetStandardTexButNum(MWIN_STD_TAB_PANEL_VERT_DIV);
        // Starts at 1 because a divider belongs between two columns; each is centred on the left
        // edge of its column.
        for (int c = 1; c < m_cols; c++) {
            float x = left + m_columns[c].x_offset - dw / 2;
            t->DrawTextureButton(n, MWIN_TS_NORMAL, x, top, dw, bottom - top, &white);
        }
    }
}

// Crops to the visible part of the cell but lays the text out in the full cell, so a partly
// scrolled row shows cut text, not shifted text. With the rows starting at 100, a cell at y 90 and
// 20 high is cropped to 100 to 110 while its text is still placed from 90.
void MWinTabPanel::DrawCell(const char* text, int row, int column, float y, float h) {
    if (!text || !text[0]) return;
    const MWinTabPanelColumn& col = m_columns[column];
    float left = m_rows_area.x + m_side_margin + col.x_offset;
    // The cell, clipped to the rows area (the heading row lies above it).
    float top = y, bottom = y + h;
    if (row >= 0) {
        if (top < RowsTop()) top = RowsTop();
        if (bottom > RowsTop() + m_rows_area.height) bottom = RowsTop() + m_rows_area.height;
    }
    // A cell wholly outside the rows area would give a crop of zero or negative height.
    if (bottom <= top) return;
    CropRenderAreaToArea(left, top, col.width, bottom - top);
    MWinLayoutSettings* l = GetLayoutSettings();
    MWinTextAlign align = col.align >= 0 ? (MWinTextAlign)col.align : m_align;
    m_mwin->RenderTextPart(m_font_num, align, l ? l->panel_text_margin : 3, left, y, col.width, h, nullptr, text, 0,
                           1, m_text_flag);
}

// Scales multiply: font, row parity, column, then the callback's factors. For example 1 * 0.9 *
// 0.5 * 2 gives 0.9. Since the font object is changed for each cell, its starting values are kept
// and set again at the end.
void MWinTabPanel::RenderTexts() {
    EngFont* font = GetTextFont();
    if (!font || !m_entry_cb) return;
    // Has to come before the scale and colour are read, because those readings are the base for
    // every cell.
    UpdateTextFontColourAndScale();
    float sx = 1, sy = 1;
    font->GetScale(&sx, &sy);
    _ColourRGBA base;
    font->GetColour(&base);
    if (m_title_row) {
        font->SetScale(sx * m_title_scale[0], sy * m_title_scale[1]);
        font->SetColour(base.r * m_title_colour[0], base.g * m_title_colour[1], base.b * m_title_colour[2],
                        base.a * m_title_colour[3]);
        for (int c = 0; c < m_cols; c++) {
            DrawCell(GetEntryString(-1, c), -1, c, m_actual.y + m_title_top, m_title_height);
        }
    }
    int first = GetFirstDisplayedRow();
    int last = first + m_per_page + 1;
    // Unlike the backgrounds, the texts stop at the last real row, so the owner is not asked for
    // rows it does not have.
    if (last > m_rows) last = m_rows;
    for (int row = first; row < last; row++) {
        int parity = row & 1;
        float y = RowsTop() + ((float)row - m_first_row) * m_row_height;
        for (int c = 0; c < m_cols; c++) {
            const MWinTabPanelColumn& col = m_columns[c];
            float cx = sx * m_row_scale[parity][0], cy = sy * m_row_scale[parity][1];
            if (col.scale_set) {
                cx *= col.scale[0];
                cy *= col.scale[1];
            }
            if (m_scale_cb) {
                const float* f = m_scale_cb(row, c, this);
                if (f) {
                    cx *= f[0];
                    cy *= f[1];
                }
            }
            font->SetScale(cx, cy);
            const _ColourRGBA* own = m_colour_cb ? m_colour_cb(row, c, this) : nullptr;
            // The callback's colour stands in for the product of font and row colour; the column's
            // multiplier below applies in both cases.
            _ColourRGBA colour = own ? *own
                                     : _ColourRGBA{base.r * m_row_colour[parity][0], base.g * m_row_colour[parity][1],
                                                   base.b * m_row_colour[parity][2], base.a * m_row_colour[parity][3]};
            if (col.colour_set) {
                colour.r *= col.colour[0];
                colour.g *= col.colour[1];
                colour.b *= col.colour[2];
                colour.a *= col.colour[3];
            }
            font->SetColour(&colour);
            DrawCell(GetEntryString(row, c), row, c, y, m_row_height);
        }
    }
    // Without this the last cell's style would stay on the font for whatever uses it next.
    font->SetScale(sx, sy);
    font->SetColour(&base);
}

// Draws nothing when the panel is off screen or hidden, when an active colour state has zero
// alpha, when there are no textures, or when the crop to the button fails.
void MWinTabPanel::Render() {
    if (!m_on_screen || !m_shown || (m_colour_state != 0 && m_colour.a == 0) || !m_mwin->GetTextures()) return;
    if (!CropRenderAreaToButtonNew2()) return;
    MWinTextureState state = GetRenderState();
    if (m_draw_button_back) RenderNormalBack(state, &m_actual);
    if (m_columns) {
        RenderBacks(state);
        RenderTexts();
    }
    // The passes above leave the crop at the last area they drew, so it is set back to the whole
    // button for the owner's callback.
    CropRenderAreaToButtonNew2();
    if (m_render_cb) m_render_cb(this, &m_actual, state, m_render_value, m_render_context);
    RestoreAfterRenderAreaCrop();
    // Drawn after the crop is lifted, so the button's crop does not cut the bar.
    if (m_bar) m_bar->Render();
}
