// MWinGraph.cpp: the graph's data and settings, its geometry built into coloured triangle lists whenever the
// position or the data change, and its drawing with the ticks and grid lines placed by translation.
#include "MWinGraph.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngTriangleList.h"
#include "MWin.h"

namespace {

// Converts a graph's values and settings into up to four coloured triangle lists and draws them.
// The setters store their input and, apart from SetTexts, call BuildGeometry, which recomputes the
// lists, the label positions and the grid lines; Render only reads those results. Without a device
// BuildGeometry does nothing, so the stored settings take effect at the next rebuild that has one.
// SetMarks has to come before SetMarkValue, since it allocates the values. The data arrays and the
// triangle lists are owned here and released separately.
enum { LIST_AXES = 0, LIST_GRID = 1, LIST_MARKS = 2, LIST_DATA = 3 };
// Every range up to 2,000,000 stays within this limit, because the step chosen in BuildGeometry is
// at least a twentieth of the range.
const int kMaxGridLines = 20;

// Splits the quad along the diagonal from corner 0 to corner 2, so the corners must be given in
// order around its edge. The index counts triangles: a quad takes first and first + 1, and the
// next one starts at first + 2. rgb holds four floats, alpha last. Call it only between
// PrepareToAlterData and DoneAlteringData.
void Quad(EngTriangleList* list, int first, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
          float y3, const float* rgb) {
    list->SetPositionsRatioed((unsigned)first, x0, y0, 0, x1, y1, 0, x2, y2, 0);
    list->SetPositionsRatioed((unsigned)first + 1, x0, y0, 0, x2, y2, 0, x3, y3, 0);
    list->SetColour((unsigned)first, rgb[0], rgb[1], rgb[2], rgb[3]);
    list->SetColour((unsigned)first + 1, rgb[0], rgb[1], rgb[2], rgb[3]);
}

void Rect(EngTriangleList* list, int first, float l, float t, float r, float b, const float* rgb) {
    Quad(list, first, l, t, r, t, r, b, l, b, rgb);
}

}  // namespace

MWinGraph::MWinGraph(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x, float y, float w,
                     float h)
    : MWinButton(mwin, id, window, MWIN_BUTTON_GRAPH, texbut_id, nullptr, x, y, w, h),
      m_lines(nullptr),
      m_mark_records(nullptr),
      m_labels(nullptr) {
    // The lists must be null before Reset, whose BuildGeometry call tests them. The three data
    // pointers are nulled in the initialiser list for the same reason, as Reset frees them first.
    for (int i = 0; i < 4; i++) {
        m_lists[i] = nullptr;
        m_list_sizes[i] = 0;
    }
    Reset();
}

MWinGraph::~MWinGraph() {
    Free();
    DestroyGraphicsObjects();
}

// Releases the data arrays but not the triangle lists. The line count goes to 0 together with
// m_lines, since Render loops by that count.
void MWinGraph::Free() {
    EngFree(m_mark_records, 0, __PRETTY_FUNCTION__);
    m_mark_records = nullptr;
    EngFree(m_labels, 0, __PRETTY_FUNCTION__);
    m_labels = nullptr;
    EngFree(m_lines, 0, __PRETTY_FUNCTION__);
    m_lines = nullptr;
    m_num_lines = 0;
}

void MWinGraph::Reset() {
    Free();
    m_hmin = 0;
    m_hmax = 100;
    // With no marks there are no segments, so the BuildGeometry call at the end also drops an old
    // data list.
    m_marks = 0;
    m_vmin = 0;
    m_vmax = 100;
    m_vmarks = 4;
    memset(m_label_pos, 0, sizeof(m_label_pos));
    memset(&m_grid, 0, sizeof(m_grid));
    m_bar_offset = m_bar_width = 0;
    m_bar_offset_on = 0;
    const MWinSettings* s = m_mwin->GetSettings();
    m_style = s->graph_flags[0];
    m_draw_axes = s->graph_flags[1];
    m_marks_type = s->graph_flags[2];
    MWinLayoutSettings* l = GetLayoutSettings();
    // The fallback for missing layout settings, in the order margin, line width, axis width, tick
    // width, tick length.
    const float defaults[5] = {0, 4, 2, 2, 8};
    const float* v = l ? l->graph_values : defaults;
    m_margin = v[0];
    m_line_width = v[1];
    m_axis_width = v[2];
    m_tick_width = v[3];
    m_tick_length = v[4];
    m_bar_gap = 0;
    memcpy(m_colours, s->graph_colours, sizeof(m_colours));
    m_interactive = 1;
    BuildGeometry();
}

char MWinGraph::CreateGraphicsObjects() {
    return MWinButton::CreateGraphicsObjects();
}

// Marks, labels and settings survive, so a later BuildGeometry can restore the picture. The sizes
// are zeroed along with the lists they describe.
void MWinGraph::DestroyGraphicsObjects() {
    MWinButton::DestroyGraphicsObjects();
    for (int i = 0; i < 4; i++) {
        if (m_lists[i]) {
            m_lists[i]->Destroy();
            delete m_lists[i];
            m_lists[i] = nullptr;
        }
        m_list_sizes[i] = 0;
    }
}

// Makes list n hold exactly the given number of triangles, reusing it when the size already fits.
// A line graph going from 10 to 11 marks needs 20 triangles instead of 18, so its data list is
// created again. The caller must then fill all of it.
char MWinGraph::EnsureList(int n, int triangles) {
    if (m_lists[n] && m_list_sizes[n] == triangles) return 1;
    if (m_lists[n]) {
        m_lists[n]->Destroy();
    } else {
        m_lists[n] = new (std::nothrow) EngTriangleList();
        if (!m_lists[n]) return 0;
    }
    if (!m_lists[n]->Create(ENG_TRIANGLE_LIST_COLOURS, nullptr, (unsigned)triangles)) {
        // The object is deleted rather than kept empty, because Render takes a non-null list as
        // drawable.
        delete m_lists[n];
        m_lists[n] = nullptr;
        m_list_sizes[n] = 0;
        return 0;
    }
    m_list_sizes[n] = triangles;
    return 1;
}

char MWinGraph::SetMarks(double horz_min, double horz_max, int marks, double vert_min, double vert_max,
                         int vert_marks) {
    // A bar stands on a single mark, while a line or area segment needs two to join.
    int minimum = m_style == MWIN_GRAPH_BARS ? 1 : 2;
    if (marks < minimum || vert_marks < minimum || horz_min > horz_max || vert_min > vert_max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    // Allocated before anything is changed, so a failure keeps the previous marks and ranges.
    // There is one record more than marks, beyond the reach of SetMarkValue.
    MWinGraphMark* records =
        (MWinGraphMark*)EngMalloc(sizeof(MWinGraphMark) * ((size_t)marks + 1), __PRETTY_FUNCTION__, 1);
    if (!records) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    EngFree(m_mark_records, 0, __PRETTY_FUNCTION__);
    m_mark_records = records;
    // All marks start at the minimum, so a new graph lies flat on the horizontal axis.
    for (int i = 0; i <= marks; i++) m_mark_records[i].value = (float)vert_min;
    m_hmin = horz_min;
    m_hmax = horz_max;
    m_marks = marks;
    m_vmin = vert_min;
    m_vmax = vert_max;
    m_vmarks = vert_marks;
    BuildGeometry();
    return 1;
}

char MWinGraph::SetMarkValue(int mark, float value) {
    if (!m_mark_records) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Marks not setup");
        return 0;
    }
    if (mark < 0 || mark >= m_marks) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid horz mark num %d", mark);
        return 0;
    }
    // A value outside the range is logged and clipped, and the call still succeeds: with a range
    // of 0 to 100, 130 is stored as 100.
    if (value < m_vmin || value > m_vmax) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning - Invalid vert val %f - cropping", value);
        value = value < m_vmin ? (float)m_vmin : (float)m_vmax;
    }
    m_mark_records[mark].value = value;
    // Each call rebuilds the whole geometry, so setting many marks costs one full rebuild per
    // mark.
    BuildGeometry();
    return 1;
}

// The 0 returned on an error can also be a genuine value; only the log tells them apart.
float MWinGraph::GetVertMarkValue(int mark) {
    if (!m_mark_records) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Marks not setup");
        return 0;
    }
    if (mark < 0 || mark >= m_marks) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid horz mark num %d", mark);
        return 0;
    }
    return m_mark_records[mark].value;
}

// An argument out of range, such as -1, leaves that setting as it is, so a caller can change one
// and pass -1 for the others. Switching between bars and the other styles also changes the number
// of segments, hence the rebuild.
void MWinGraph::SetStyle(int style, char draw_axes, int marks_type, float margin, float line_width,
                         float axis_width, float tick_width, float tick_length, float bar_gap) {
    if (style >= 0 && style <= 2) m_style = style;
    if (draw_axes >= 0) m_draw_axes = draw_axes;
    if (marks_type >= 0 && marks_type <= 2) m_marks_type = marks_type;
    if (margin >= 0) m_margin = margin;
    if (line_width >= 0) m_line_width = line_width;
    if (axis_width >= 0) m_axis_width = axis_width;
    if (tick_width >= 0) m_tick_width = tick_width;
    if (tick_length >= 0) m_tick_length = tick_length;
    if (bar_gap >= 0) m_bar_gap = bar_gap;
    BuildGeometry();
}

void MWinGraph::SetColours(float ar, float ag, float ab, float mr, float mg, float mb, float dr, float dg,
                           float db) {
    const float given[9] = {ar, ag, ab, mr, mg, mb, dr, dg, db};
    for (int i = 0; i < 3; i++) {
        // Only the first component of each triple is tested: a negative one keeps all three stored
        // values of that colour, whatever the other two are.
        if (given[i * 3] >= 0) memcpy(&m_colours[i * 3], &given[i * 3], 3 * sizeof(float));
    }
    BuildGeometry();
}

// Four null texts free the labels; otherwise a null text becomes an empty one, which DrawLabel
// skips. No rebuild is needed, as Render reads the texts directly.
char MWinGraph::SetTexts(const char* t1, const char* t2, const char* t3, const char* t4) {
    if (!t1 && !t2 && !t3 && !t4) {
        EngFree(m_labels, 0, __PRETTY_FUNCTION__);
        m_labels = nullptr;
        return 1;
    }
    if (!m_labels) {
        m_labels = (char*)EngMalloc(128, __PRETTY_FUNCTION__, 1);
        if (!m_labels) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            return 0;
        }
    }
    const char* texts[4] = {t1, t2, t3, t4};
    // The 128-byte block is four fields of 32 bytes, so each text is cut to 31 characters plus its
    // terminator.
    for (int i = 0; i < 4; i++) snprintf(m_labels + i * 32, 32, "%s", texts[i] ? texts[i] : "");
    return 1;
}

void MWinGraph::SetVerticalLinesSettings(const MWinGraphVerticalLinesInfo* settings) {
    if (settings) {
        m_grid = *settings;
    } else {
        memset(&m_grid, 0, sizeof(m_grid));
    }
    BuildGeometry();
}

// Offset and width are fractions of one bar's cell, not screen units. In a cell 40 wide, offset
// 0.25 and width 0.5 place the bar from 10 to 30. A width of 0 or less returns to bars that fill
// the cell.
void MWinGraph::SetBlocksOffset(float offset, float width) {
    if (width > 0) {
        m_bar_offset_on = 1;
        m_bar_offset = offset;
        m_bar_width = width;
    } else {
        m_bar_offset_on = 0;
    }
    BuildGeometry();
}

void MWinGraph::PositionUpdated() {
    MWinButton::PositionUpdated();
    // The axes and data are built in absolute positions, so a moved or resized graph has to be
    // rebuilt.
    if (m_mwin) BuildGeometry();
}

// Null outputs are skipped. bt is the upper edge of the horizontal axis, where the data ends: with
// y 0, height 200, margin 10 and axis width 2, t is 10, b is 190 and bt is 188.
void MWinGraph::GetPlotBox(float* l, float* t, float* r, float* b, float* bt) const {
    if (l) *l = m_actual.x + m_margin;
    if (t) *t = m_actual.y + m_margin;
    if (r) *r = m_actual.x + m_actual.width - m_margin;
    if (b) *b = m_actual.y + m_actual.height - m_margin;
    if (bt) *bt = m_actual.y + m_actual.height - m_margin - m_axis_width;
}

// Maps the minimum to bt and the maximum to t, with y growing downwards. For t 10, bt 188 and a
// range of 0 to 100, the value 50 lands at 188 - 0.5 * 178 = 99. SetMarks allows equal limits, so
// that case is caught before the division.
float MWinGraph::ValueToY(float v) const {
    float T = 0, Bt = 0;
    GetPlotBox(nullptr, &T, nullptr, nullptr, &Bt);
    if (m_vmax == m_vmin) return Bt;
    return Bt - (float)((v - m_vmin) / (m_vmax - m_vmin)) * (Bt - T);
}

void MWinGraph::BuildGeometry() {
    if (!eng_main_device) return;
    float L, T, R, B, Bt;
    GetPlotBox(&L, &T, &R, &B, &Bt);
    float axis[4] = {m_colours[0], m_colours[1], m_colours[2], 1};
    float mark[4] = {m_colours[3], m_colours[4], m_colours[5], 1};
    float data[4] = {m_colours[6], m_colours[7], m_colours[8], 1};
    float lx = L - m_tick_length - 3;
    float below = B + m_tick_length + 3;
    // Anchors for the four texts, 3 units clear of the ticks: two left of the vertical axis at its
    // top and bottom, then two below the horizontal axis at its ends. The alignment tables in
    // Render follow the same order.
    const float positions[4][2] = {{lx, T}, {lx, Bt}, {L + m_axis_width, below}, {R, below}};
    memcpy(m_label_pos, positions, sizeof(positions));
    if (EnsureList(LIST_AXES, 4)) {
        EngTriangleList* list = m_lists[LIST_AXES];
        list->PrepareToAlterData();
        Rect(list, 0, L, T, L + m_axis_width, B, axis);
        Rect(list, 2, L, Bt, R, B, axis);
        list->DoneAlteringData();
    }
    if (EnsureList(LIST_MARKS, 4)) {
        EngTriangleList* list = m_lists[LIST_MARKS];
        list->PrepareToAlterData();
        // Both tick shapes are centred on 0 along the axis they get moved on. Triangles 0 and 1
        // are the vertical axis's tick, 2 and 3 the horizontal one's; Render picks them by these
        // indexes.
        float tw = m_tick_width / 2;
        Rect(list, 0, L - m_tick_length, -tw, L, tw, mark);
        Rect(list, 2, -tw, B, tw, B + m_tick_length, mark);
        list->DoneAlteringData();
    }
    // Bars take one cell per mark, lines and areas one per pair of neighbours. Five marks give 5
    // bars (10 triangles) or 4 segments (8 triangles).
    int segments = m_style == MWIN_GRAPH_BARS ? m_marks : m_marks - 1;
    if (m_mark_records && segments >= 1 && EnsureList(LIST_DATA, 2 * segments)) {
        EngTriangleList* list = m_lists[LIST_DATA];
        list->PrepareToAlterData();
        // The cells share the width to the right of the vertical axis: with L 10, R 212 and axis
        // width 2, four segments are 50 wide each.
        float s = (R - L - m_axis_width) / (float)segments;
        for (int k = 0; k < segments; k++) {
            float x0 = L + m_axis_width + (float)k * s, x1 = x0 + s;
            float y0 = ValueToY(m_mark_records[k].value);
            if (m_style == MWIN_GRAPH_BARS) {
                float l = x0, r = x1;
                if (m_bar_offset_on) {
                    l = x0 + s * m_bar_offset;
                    r = l + s * m_bar_width;
                }
                if (s > m_bar_gap / 2) {
                    // Half the gap comes off each side, so a gap of 4 narrows a 50-wide bar to 46.
                    l += m_bar_gap / 2;
                    r -= m_bar_gap / 2;
                }
                Rect(list, 2 * k, l, y0, r, Bt, data);
            } else {
                float y1 = ValueToY(m_mark_records[k + 1].value);
                if (m_style == MWIN_GRAPH_AREA) {
                    Quad(list, 2 * k, x0, y0, x1, y1, x1, Bt, x0, Bt, data);
                } else {
                    float dx = x1 - x0, dy = y1 - y0;
                    float len = std::sqrt(dx * dx + dy * dy);
                    // Shifts the segment's ends along its normal by half the line width, so the
                    // line is equally thick at any slope. For dx 30, dy 40 and width 4 the length
                    // is 50 and the shift is (-1.6, 1.2). A zero-length segment has no direction
                    // and is given a vertical shift to avoid dividing by zero.
                    float nx = len > 0 ? -dy / len * m_line_width / 2 : 0;
                    float ny = len > 0 ? dx / len * m_line_width / 2 : m_line_width / 2;
                    Quad(list, 2 * k, x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, data);
                }
            }
        }
        list->DoneAlteringData();
    } else if (segments < 1 && m_lists[LIST_DATA]) {
        // No segments are left, so the old list has to go or Render would keep drawing outdated
        // data.
        m_lists[LIST_DATA]->Destroy();
        delete m_lists[LIST_DATA];
        m_lists[LIST_DATA] = nullptr;
        m_list_sizes[LIST_DATA] = 0;
    }
    // Cleared before the early returns below, so each of them leaves a graph without grid lines
    // rather than with old ones.
    EngFree(m_lines, 0, __PRETTY_FUNCTION__);
    m_lines = nullptr;
    m_num_lines = 0;
    if (!m_grid.enabled) return;
    double d = m_vmax - m_vmin;
    const double thresholds[9] = {200000, 20000, 2000, 200, 20, 2, 0.2, 0.02, 0.002};
    double step = 0;
    for (int i = 0; i < 9; i++) {
        // The step is half of the largest threshold below the range. A range of 100 exceeds 20 but
        // not 200, so the step is 10; from 0 to 100 the lines stand at 10 to 90, nine in all. A
        // range of 0.002 or less gets no lines, which also keeps d from being 0 further down.
        if (d > thresholds[i]) {
            step = thresholds[i] / 2;
            break;
        }
    }
    if (step <= 0) return;
    // The lines stand at the multiples of the step strictly inside the range.
    double first = std::floor(m_vmin / step) + 1;
    int count = 0;
    // The small tolerance keeps rounding from putting a line on the upper limit itself.
    for (double k = first; k * step < m_vmax - step * 1e-6; k++) count++;
    // Reached only by ranges above 2,000,000, where the step stays at 100000: 0 to 3,000,000 would
    // need 29 lines.
    if (count > kMaxGridLines) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "VLines problem");
        return;
    }
    if (count == 0 || !EnsureList(LIST_GRID, 2)) return;
    m_lines = (MWinGraphLine*)EngMalloc(sizeof(MWinGraphLine) * (size_t)count, __PRETTY_FUNCTION__, 1);
    if (!m_lines) return;
    EngTriangleList* list = m_lists[LIST_GRID];
    list->PrepareToAlterData();
    float lw = m_grid.line_width / 2;
    // A single line shape centred on y 0 serves all grid lines; Render moves it to each draw_y.
    Rect(list, 0, L, -lw, R, lw, m_grid.line_colour);
    list->DoneAlteringData();
    for (int i = 0; i < count; i++) {
        double value = (first + i) * step;
        MWinGraphLine& line = m_lines[i];
        line.screen_y = B - m_tick_width / 2 - (float)((value - m_vmin) / d) * (Bt - T);
        line.draw_y = line.screen_y;
        snprintf(line.label, sizeof(line.label), m_grid.label_format == 2 ? "%.2f" : "%.0f", value);
    }
    // Set last, so the count covers only lines that have been filled in.
    m_num_lines = count;
}

void MWinGraph::DrawLabel(const char* text, float x, float y, int h_align, int v_align) {
    EngFont* font = GetTextFont();
    if (!font || !text || !text[0]) return;
    char prepared = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    font->DrawStringAlign(x, y, (char)h_align, (char)v_align, text, 0);
    // Restores the drawing state only if this call prepared it, leaving a preparation made further
    // out in force.
    if (prepared) EngFontRestoreAfterDrawing();
}

void MWinGraph::Render() {
    if (!m_on_screen || !m_shown || !eng_main_device) return;
    if (CropRenderAreaToButtonNew2()) {
        RenderNormalBack(GetRenderState(), &m_actual);
        // The crop ends with the background, because ticks and texts may lie outside the control:
        // with the fallback margin of 0 and tick length of 8, the left ticks start 8 units to its
        // left.
        RestoreAfterRenderAreaCrop();
    }
    float L, T, R, B, Bt;
    GetPlotBox(&L, &T, &R, &B, &Bt);
    if (m_draw_axes && m_lists[LIST_AXES]) m_lists[LIST_AXES]->SetupAndDraw();
    // Ticks and grid lines are one shape each, drawn at every position by a translation (x / 320, y / -240).
    auto draw_at = [&](EngTriangleList* list, int first, float dx, float dy) {
        // Push and pop keep the translations from adding up from one tick to the next. The index
        // selects the shape's first triangle, and two triangles are drawn.
        eng_main_device->PushTransformMatrix();
        eng_main_device->SetTransformMatrixPos(dx / 320.0f, -dy / 240.0f, 0);
        list->SetupAndDrawPart((unsigned)first, 2);
        eng_main_device->PopTransformMatrix();
    };
    EngTriangleList* marks = m_lists[LIST_MARKS];
    // At least two vertical marks are needed, as the spacing below divides by m_vmarks - 1.
    if (marks && m_marks_type != MWIN_GRAPH_MARKS_NONE && m_vmarks > 1) {
        for (int j = 0; j < m_vmarks; j++) {
            if (m_marks_type == MWIN_GRAPH_MARKS_ENDS && j != 0 && j != m_vmarks - 1) continue;
            // Spreads the ticks so that the first and last lie fully between T and B. With T 10, B
            // 190, tick width 2 and five marks, they are centred at 189, 144.5, 100, 55.5 and 11.
            float y = B - m_tick_width / 2 - (float)j * (B - T - m_tick_width) / (float)(m_vmarks - 1);
            draw_at(marks, 0, 0, y);
        }
        int segments = m_style == MWIN_GRAPH_BARS ? m_marks : m_marks - 1;
        // Bars get ticks at the cell borders, one more than there are bars; the other styles get
        // one at each mark.
        int positions = m_style == MWIN_GRAPH_BARS ? m_marks + 1 : m_marks;
        for (int j = 0; j < positions && segments > 0; j++) {
            if (m_marks_type == MWIN_GRAPH_MARKS_ENDS && j != 0 && j != positions - 1) continue;
            float x = L + m_tick_width / 2 + (float)j * (R - L - m_tick_width) / (float)segments;
            draw_at(marks, 2, x, 0);
        }
    }
    if (m_lists[LIST_GRID]) {
        for (int i = 0; i < m_num_lines; i++) draw_at(m_lists[LIST_GRID], 0, 0, m_lines[i].draw_y);
    }
    // Drawn after the grid, so the data covers the grid lines.
    if (m_lists[LIST_DATA]) m_lists[LIST_DATA]->SetupAndDraw();
    EngFont* font = GetTextFont();
    if (!font) return;
    // Has to come before the scale and colour are read below, so that the saved values are this
    // control's own.
    UpdateTextFontColourAndScale();
    if (m_labels) {
        const int h_align[4] = {2, 2, 1, 1};
        const int v_align[4] = {1, 2, 0, 0};
        for (int i = 0; i < 4; i++) {
            DrawLabel(m_labels + i * 32, m_label_pos[i][0], m_label_pos[i][1], h_align[i], v_align[i]);
        }
    }
    if (m_grid.show_labels && m_num_lines > 0) {
        _Vector2d scale;
        _ColourRGBA colour;
        // The grid labels use their own scale and colour on the same font, so the current ones are
        // saved here and put back after the loop.
        font->GetScale(&scale);
        font->GetColour(&colour);
        font->SetScale(m_grid.label_scale[0], m_grid.label_scale[1]);
        font->SetColour(m_grid.label_colour[0], m_grid.label_colour[1], m_grid.label_colour[2],
                        m_grid.label_colour[3]);
        for (int i = 0; i < m_num_lines; i++) {
            float y = m_lines[i].screen_y;
            // Labels within 20 units of either end are skipped, because the first two texts stand
            // there at the same x. With T 10 and Bt 188, only lines between 30 and 168 are
            // labelled.
            if (y < Bt - 20 && y > T + 20) DrawLabel(m_lines[i].label, m_label_pos[0][0], y, 2, 1);
        }
        font->SetScale(&scale);
        font->SetColour(&colour);
    }
}
