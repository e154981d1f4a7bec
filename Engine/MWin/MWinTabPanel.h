// MWinTabPanel.h: the table: rows and columns of texts the owner supplies through a callback, a row of column
// headings with the sort marker, column widths in percent, row selection (one, several or toggling), and a side
// scrollbar that exists only while the rows do not fit.
#pragma once

#include "MWinButton.h"

// Declares a control that stores layout, styles and selection for a grid but none of its texts.
// While drawing, it asks the owner's entry callback for each visible cell, and the optional
// colour, scale and background callbacks refine that cell. The column records give horizontal
// positions relative to the rows area plus the side margin, while the first row, row height and
// rows per page decide which rows appear and at what height. Pointers the callbacks return are
// read straight away, before the next callback is called.
class MWinVertScrollbar;

// Drawing uses width and x_offset, where x_offset counts from m_rows_area.x + m_side_margin. The
// scale and colour are multipliers on top of the row's style, and they count only while scale_set
// or colour_set is nonzero.
typedef struct _MWinTabPanelColumn {
    unsigned char percentage;
    float width;
    float x_offset;
    int align;  // -1: the panel's alignment
    char scale_set;
    float scale[2];
    char colour_set;
    float colour[4];
} MWinTabPanelColumn;

// A main_column outside 0 to m_cols - 1 means that no sort marker is drawn. A nonzero
// main_direction shows the up arrow, zero the down arrow.
typedef struct _MWinTabPanelSortInfo {
    int main_column;
    char main_direction;
    int previous_column;
    char previous_direction;
} MWinTabPanelSortInfo;

typedef struct _MWinTabPanelPreferences {
    char title_row, alternate_rows, fill_empty_rows, allow_selection, selection_mode, sortable;
    float title_height;
} MWinTabPanelPreferences;

typedef struct _MWinTabPanelRenderPreferences {
    char draw_button_back;
    float side_margin, edge, title_top;
    char draw_dividers;
    float divider_top_inset, divider_bottom_inset;
    char draw_row_backs;
    float row_back_alpha;
    char draw_title_back;
    float title_back_alpha;
} MWinTabPanelRenderPreferences;

class MWinTabPanel;
// Row -1 asks for the column's heading.
typedef const char* (*MWinTabPanelEntryCB)(int row, int column, MWinTabPanel* panel);
// Null keeps the row's own colour. A returned colour replaces the font and row colours, but the
// column's colour multiplier is still applied to it.
typedef const _ColourRGBA* (*MWinTabPanelColourCB)(int row, int column, MWinTabPanel* panel);
// Returns two floats, the x and y factors multiplied onto the row and column scale, or null for no
// change.
typedef const float* (*MWinTabPanelScaleCB)(int row, int column, MWinTabPanel* panel);
// Called only for rows that exist. A cell gets a background only if the callback both returns a
// colour and writes a standard button number from 0 to MWIN_NUM_STD_TEXBUTS - 1 to std_texbut.
typedef const _ColourRGBA* (*MWinTabPanelBgCB)(int row, int column, char* std_texbut, MWinTabPanel* panel);

class MWinTabPanel : public MWinButton {
public:
    MWinTabPanel(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x, float y, float w,
                 float h);
    ~MWinTabPanel() override;

    void PositionUpdated() override;
    char Tick() override;
    void Render() override;
    char HandleMouseButtonPressed(char button, char down, char extra) override;
    char HandleMouseButtonDoubleClicked(char button) override;
    void HandleMouseButtonPressCanceled() override;
    void HandleMouseMove() override;
    char HandleMouseWheel(int delta) override;
    char HandleKeyDown(int key) override;
    char KeepFocusOnMouseMove() override;
    void Activate() override;
    void Deactivate() override;

    char SetEntryCallback(int rows, int columns, int per_page, MWinTabPanelEntryCB cb);
    void SetEntryTextColourCallback(MWinTabPanelColourCB cb) { m_colour_cb = cb; }
    void SetEntryTextScaleCallback(MWinTabPanelScaleCB cb) { m_scale_cb = cb; }
    void SetEntryBgColourCallback(MWinTabPanelBgCB cb) { m_bg_cb = cb; }
    char SetNumRows(int rows);
    void RemoveAllRows();
    void RemoveEntryCallbacks();
    char SetColumnWidthPercentage(int column, int percent);
    // Only stores the flag; the widths already in m_columns are not touched here.
    void AutoCalcColumnWidths(char on) { m_auto_widths = on; }
    char SetColumnTextAlign(int column, int align);
    char SetColumnTextStyle(int column, const _Vector2d* scale, const _ColourRGBA* colour);
    char SetColumnTextStyle(int column, float sx, float sy, float r, float g, float b, float a);
    void SetRowTextStyle(int parity, const _Vector2d* scale, const _ColourRGBA* colour);
    void SetRowTextStyle(int parity, float sx, float sy, float r, float g, float b, float a);
    void SetTitleTextStyle(const _Vector2d* scale, const _ColourRGBA* colour);
    void SetTitleTextStyle(float sx, float sy, float r, float g, float b, float a);
    void SetPreferences(char title_row, char alternate_rows, char fill_empty_rows, char allow_selection,
                        char selection_mode, char sortable, float title_height);
    void SetPreferences(const MWinTabPanelPreferences* prefs);
    void SetRenderPreferences(char draw_button_back, float side_margin, float edge, float title_top,
                              char draw_dividers, float divider_top, float divider_bottom, char draw_row_backs,
                              float row_back_alpha, char draw_title_back, float title_back_alpha);
    void SetRenderPreferences(const MWinTabPanelRenderPreferences* prefs);
    // Only stores the flag. Rows already selected stay selected and are still drawn as such.
    void AllowSelection(char on) { m_allow_selection = on; }
    void AllowMultipleRowsSelection(char mode);
    void SetMainSortColumn(int column, int direction, char keep_previous);
    // Points at the panel's own record, so what the caller reads through it follows later sort
    // changes.
    const MWinTabPanelSortInfo* GetSortInfo() const { return &m_sort; }
    char SelectRow(int row, int mode, char call, char kind);
    void SelectAll();
    void ClearSel();
    char IsRowSelected(int row) const;
    int GetNumRows() const { return m_rows; }
    int GetNumColumns() const { return m_cols; }
    int GetNumSelectedRows() const;
    int GetFirstSelectedRow() const;
    int GetNthSelectedRowNumber(int n) const;
    int GetFirstDisplayedRow() const;
    int GetLastDisplayedRow() const;
    int GetNumDisplayedRows() const;
    int GetNthDisplayedRowNumber(int n) const;
    float GetFirstRowDisplayed() const { return m_first_row; }
    void SetFirstRowDisplayed(int row);
    void EnsureLastRowDisplayed();
    void CenterToRowIfPossible(int row);
    void CenterToFirstSelectedRowIfPossible();
    void ShowFirstSelectedRow();
    char SetFirstSelectedRowNumberToColumnString(int column, const char* text);
    char RegisterCharVariable(char* var, int mode);
    char RegisterIntVariable(int* var, int mode);
    void UpdateFromRegisteredVariable(char call);
    const char* GetEntryString(int row, int column);
    char GetEntryDisplayedArea(int row, int column, _Dimension* area);
    char GetNthDisplayedRowDimensionForColumn(int n, int column, _Dimension* area);
    void CropToTableRowsArea(char title);
    void RestoreAfterCrop();
    char WantsScrollingInput(char vertical) const { return (vertical && m_bar) ? 1 : 0; }
    // The pointer leads into the panel's own array; an index out of range gives null.
    const MWinTabPanelColumn* GetColumn(int c) const { return (c >= 0 && c < m_cols) ? &m_columns[c] : nullptr; }
    const _Dimension* GetRowsArea() const { return &m_rows_area; }
    float GetTitleHeight() const { return m_title_height; }
    MWinVertScrollbar* GetSideBar() const { return m_bar; }
    void GetSidebarDimensions();
    void UpdateColumnWidths();
    void Reset();

private:
    void UpdateRowsPerPage();
    float RowsTop() const;
    int RowUnderMouse() const;
    int ColumnAt(float x) const;
    void RenderBacks(MWinTextureState state);
    void RenderTexts();
    void DrawCell(const char* text, int row, int column, float y, float h);

    // While this is null, Render skips both the backgrounds and the texts, since both index it.
    MWinTabPanelColumn* m_columns;
    char* m_selection;
    int m_cols, m_rows;
    // Drawing covers one row more than this, to fill the gap a partly scrolled top row leaves. At
    // zero or below, no row backgrounds are drawn.
    int m_per_page;
    char m_row_mode;
    char m_title_row;
    float m_title_scale[2];
    float m_title_colour[4];
    // Indexed by row & 1, so entry 0 styles rows 0, 2, 4 and entry 1 styles rows 1, 3, 5.
    float m_row_scale[2][2];
    float m_row_colour[2][4];
    char m_allow_selection;
    char m_sel_mode;
    char m_sortable;
    char m_auto_widths;
    // When off, row backgrounds are drawn column by column and the dividers are left out.
    char m_full_width_rows;
    char m_alternate_rows;
    char m_fill_empty_rows;
    char m_draw_button_back;
    float m_side_margin;
    float m_edge;
    float m_title_top;
    char m_draw_title_back;
    float m_title_back_alpha;
    char m_draw_row_backs;
    char m_draw_dividers;
    float m_divider_top, m_divider_bottom;
    // Values from 0 up to but not including 1 are used as given; any other value draws opaque.
    float m_row_back_alpha;
    MWinTabPanelSortInfo m_sort;
    MWinTabPanelEntryCB m_entry_cb;
    MWinTabPanelColourCB m_colour_cb;
    MWinTabPanelScaleCB m_scale_cb;
    MWinTabPanelBgCB m_bg_cb;
    // May hold a fraction: at 3.5 with rows 20 high, row 3 starts 10 above the top of the rows
    // area and only its lower half shows.
    float m_first_row;
    float m_row_height;
    float m_title_height;
    _Dimension m_rows_area;
    MWinVertScrollbar* m_bar;
    char m_set_up;
    char m_press_in_rows;
};
