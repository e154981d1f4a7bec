// MWinGraph.h: a small chart in a window: two axes, ticks, up to four corner labels, optional grid lines with value
// labels, and a series of values drawn as a thick line, a filled area or bars, all from coloured triangle lists.
#pragma once

#include "MWinButton.h"

typedef enum _MWinGraphStyle { MWIN_GRAPH_LINE = 0, MWIN_GRAPH_AREA = 1, MWIN_GRAPH_BARS = 2 } MWinGraphStyle;
typedef enum _MWinGraphDrawMarksType {
    MWIN_GRAPH_MARKS_NONE = 0,
    MWIN_GRAPH_MARKS_ENDS = 1,
    MWIN_GRAPH_MARKS_ALL = 2
} MWinGraphDrawMarksType;

typedef struct _MWinGraphVerticalLinesInfo {
    char enabled;
    float line_width;
    float line_colour[4];
    char show_labels;
    int label_format;  // 2: two decimals, else none
    float label_scale[2];
    float label_colour[4];
} MWinGraphVerticalLinesInfo;

typedef struct _MWinGraphLine {
    float draw_y;
    float screen_y;
    char label[16];
} MWinGraphLine;

typedef struct _MWinGraphMark {
    float x;
    float y;
    float value;
} MWinGraphMark;

class MWinGraph : public MWinButton {
public:
    MWinGraph(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x, float y, float w,
              float h);
    ~MWinGraph() override;

    char CreateGraphicsObjects() override;
    void DestroyGraphicsObjects() override;
    void PositionUpdated() override;
    void Render() override;

    char SetMarks(double horz_min, double horz_max, int marks, double vert_min, double vert_max, int vert_marks);
    char SetMarkValue(int mark, float value);
    float GetVertMarkValue(int mark);
    void SetStyle(int style, char draw_axes, int marks_type, float margin, float line_width, float axis_width,
                  float tick_width, float tick_length, float bar_gap);
    void SetColours(float ar, float ag, float ab, float mr, float mg, float mb, float dr, float dg, float db);
    char SetTexts(const char* t1, const char* t2, const char* t3, const char* t4);
    void SetVerticalLinesSettings(const MWinGraphVerticalLinesInfo* settings);
    void SetBlocksOffset(float offset, float width);
    void Free();
    void Reset();

    int GetNumMarks() const { return m_marks; }
    int GetMarksType() const { return m_marks_type; }
    // Corner label n (0 to 3) as set; null when the graph has none.
    const char* GetText(int n) const { return m_labels && n >= 0 && n < 4 ? m_labels + n * 32 : nullptr; }
    int GetNumGridLines() const { return m_num_lines; }
    const MWinGraphLine* GetGridLine(int n) const { return (n >= 0 && n < m_num_lines) ? &m_lines[n] : nullptr; }
    // The plot box: left, top, right, bottom, and the bottom axis's top.
    void GetPlotBox(float* l, float* t, float* r, float* b, float* bt) const;
    float ValueToY(float v) const;

private:
    void BuildGeometry();
    char EnsureList(int n, int triangles);
    void DrawLabel(const char* text, float x, float y, int h_align, int v_align);

    double m_hmin, m_hmax;
    int m_marks;
    double m_vmin, m_vmax;
    int m_vmarks;
    float m_label_pos[4][2];
    MWinGraphVerticalLinesInfo m_grid;
    int m_num_lines;
    MWinGraphLine* m_lines;
    float m_bar_offset, m_bar_width;
    char m_bar_offset_on;
    MWinGraphMark* m_mark_records;
    char* m_labels;
    int m_style;
    char m_draw_axes;
    int m_marks_type;
    float m_margin, m_line_width, m_axis_width, m_tick_width, m_tick_length;
    float m_bar_gap;
    float m_colours[9];
    // Axes, grid line, marks, data.
    EngTriangleList* m_lists[4];
    int m_list_sizes[4];
};
