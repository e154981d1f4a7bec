// MWinScrollbar.cpp: the sliders: values and steps, snapping, the value text, bound variables, geometry, the
// mouse (arrows, track jumps, thumb drags), keys and wheel, and drawing.
#include "MWinScrollbar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinTextures.h"
#include "MWinWindow.h"

// Holds a value between m_min and m_max and lets the mouse, the wheel, the keys or a bound
// variable move it, for horizontal and vertical bars alike. Input handlers work out a target and
// pass it to SetPosDouble, which clamps and snaps it, refreshes the text, writes the bound
// variable and calls the callback. UpdateFromRegisteredVariable goes the other way, from the
// variable to the bar. The thumb's place is computed from the value, and drawing and hit tests
// share that geometry. Set the range before binding a variable, since setting it moves the value
// to the minimum.
MWinScrollbar::MWinScrollbar(MWin* mwin, const char* id, MWinWindow* window, char vertical, const char* texbut_id,
                             const char* text, float x, float y, float w, float h)
    : MWinButton(mwin, id, window, vertical ? MWIN_BUTTON_VERT_SCROLLBAR : MWIN_BUTTON_HORZ_SCROLLBAR, texbut_id, text,
                 x, y, w, h),
      m_vertical(vertical) {
    Reset();
}

// Restores the value, range and text settings; the bound variable and the arrows are left as they
// are.
void MWinScrollbar::Reset() {
    m_pos = 0;
    m_min = 0;
    m_max = 100;
    m_page = 10;
    m_step = 1;
    m_auto_text = 0;
    m_prefix_len = 0;
    m_text_mult = 1;
    m_snap = 0;
    m_brackets = 0;
    m_dragged = 0;
}

void MWinScrollbar::SetValuesDouble(double min, double max, double page, double step) {
    if (min > max) return;
    // The value goes to the minimum directly, not through SetPosDouble, so neither the text nor a
    // bound variable nor the callback hears of it. A range with min above max is ignored; equal
    // ends are accepted.
    m_pos = m_min = min;
    m_max = max;
    // Missing sizes come from the range: 0 to 50 gives a page of 5 and a step of 0.5.
    m_page = page > 0 ? page : (max - min) / 10;
    m_step = step > 0 ? step : (max - min) / 100;
    m_interactive = 1;
}

void MWinScrollbar::SetValuesFloat(float min, float max, float page, float step) {
    SetValuesDouble(min, max, page, step);
}

void MWinScrollbar::SetValuesLong(int min, int max, int page, int step) {
    if (min > max) return;
    m_pos = m_min = min;
    m_max = max;
    m_page = page != 0 ? page : (max - min) / 10;
    // This is an integer division, unlike the one in SetValuesDouble: a range of 0 to 250 gives a
    // step of 2, not 2.5.
    m_step = step != 0 ? step : (max - min) / 100;
    m_interactive = 1;
}

void MWinScrollbar::SetValues(int min, int max, int page, int step) {
    SetValuesDouble(min, max, page, step);
}

// The type is checked because m_type can be changed after construction. A result of -1 is also
// possible as a real value when the range includes it.
double MWinScrollbar::GetPosDouble() const {
    if (m_type != MWIN_BUTTON_HORZ_SCROLLBAR && m_type != MWIN_BUTTON_VERT_SCROLLBAR) return -1;
    return m_pos;
}

int MWinScrollbar::GetPos() const {
    if (m_type != MWIN_BUTTON_HORZ_SCROLLBAR && m_type != MWIN_BUTTON_VERT_SCROLLBAR) return -1;
    // Cuts off the fraction towards zero, so 2.9 gives 2 and -0.1 gives 0.
    return (int)m_pos;
}

double MWinScrollbar::ApplySnap(double v) {
    if (m_snap <= 0) return v;
    // The order matters: for the first five entries the index is the number of decimals, and the
    // last entry, 10, is handled apart. A vertical bar accepts only the first four. The match is
    // exact, so m_snap must hold one of these very values.
    const float snaps[6] = {1, 0.1f, 0.01f, 0.001f, 0.0001f, 10};
    int allowed = m_vertical ? 4 : 6;
    for (int i = 0; i < allowed; i++) {
        if (m_snap != snaps[i]) continue;
        if (i == 5) return std::round(v / 10) * 10;
        // With a snap of 0.01 the index is 2 and the scale 100, so 3.14159 becomes 314 / 100 =
        // 3.14.
        double scale = std::pow(10.0, i);
        return std::round(v * scale) / scale;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unsupported snap value %f", m_snap);
    // Snapping is switched off after the report, so the same bad value is not reported at every
    // move.
    m_snap = 0;
    return v;
}

// Rebuilds the text from the kept label and the current value. m_auto_text is 0 for off, 100 for a
// whole number, and otherwise the number of decimals plus one.
void MWinScrollbar::UpdateText() {
    if (!m_auto_text) return;
    char prefix[600] = "";
    int keep = m_prefix_len < (int)sizeof(prefix) - 2 ? m_prefix_len : (int)sizeof(prefix) - 2;
    if (keep > 0 && HasText()) {
        if (keep > m_text_len[0]) keep = m_text_len[0];
        // The label is copied out of the current text before that text is replaced. Only its first
        // m_prefix_len characters are taken, so earlier numbers do not pile up behind it.
        memcpy(prefix, m_text[0], (size_t)keep);
        prefix[keep] = 0;
    } else {
        keep = 0;
    }
    const char* space = keep > 0 ? " " : "";
    char text[700];
    if (m_auto_text == 100) {
        // With the label "Volume", brackets on and a value of 7 this gives "Volume [7]".
        snprintf(text, sizeof(text), m_brackets ? "%s%s[%d]" : "%s%s%d", prefix, space, (int)m_pos);
    } else {
        int places = m_auto_text - 1;
        // More decimals than the bar supports fall back to none.
        if (places < 0 || places > (m_vertical ? 3 : 4)) places = 0;
        // The multiplier affects only the text: 0.25 with a multiplier of 100 and no decimals
        // reads 25, while the value stays 0.25.
        double v = m_pos * m_text_mult;
        char brackets = m_vertical ? keep > 0 : m_brackets;
        snprintf(text, sizeof(text), brackets ? "%s%s[%.*f]" : "%s%s%.*f", prefix, space, places, v);
    }
    DoSetText(0, text);
}

void MWinScrollbar::SetAutoText(char on, char keep_prefix, char brackets) {
    // The whole present text becomes the label, so this must be called while the text does not yet
    // contain a number; a second call would take the old number into the label.
    m_prefix_len = (keep_prefix && HasText()) ? m_text_len[0] : 0;
    m_brackets = brackets;
    // Whole-number text is for horizontal bars only; a vertical one gets its text through
    // SetAutoTextFloat.
    if (!on || m_vertical) {
        m_auto_text = 0;
        return;
    }
    m_auto_text = 100;
    UpdateText();
}

void MWinScrollbar::SetAutoTextFloat(char on, int places, char keep_prefix, float multiplier, char brackets) {
    if (places > (m_vertical ? 3 : 4)) DebugErrorAlt(__PRETTY_FUNCTION__, "Decimal places=%d not supported", places);
    m_prefix_len = (keep_prefix && HasText()) ? m_text_len[0] : 0;
    m_text_mult = multiplier != 0 ? multiplier : 1;
    m_brackets = brackets;
    if (!on) {
        m_auto_text = 0;
        return;
    }
    m_auto_text = (char)(places + 1);
    UpdateText();
}

void MWinScrollbar::TurnOnArrows(char on) {
    // Both flags change together, and the geometry, hit tests and drawing here look only at
    // m_left_arrow.
    m_left_arrow = m_right_arrow = on;
}

// Central way to move the value. The flag dragged is passed on to the callback, force repeats the
// updates for an unchanged value, and call allows the callback.
void MWinScrollbar::SetPosDouble(double value, char dragged, char force, char call) {
    if (m_type != MWIN_BUTTON_HORZ_SCROLLBAR && m_type != MWIN_BUTTON_VERT_SCROLLBAR) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not a scrollbar [%s]", m_id);
        return;
    }
    double v = value < m_min ? m_min : (value > m_max ? m_max : value);
    auto report = [&]() {
        if (!call || !HasCallback()) return;
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.scrollbar_value = m_pos;
        info.scrollbar_flag = dragged;
        CallCallback(&info);
    };
    // An unchanged value skips the text, the variable and the redraw, but the callback still runs.
    // DraggingOver relies on this to announce the end of a drag.
    if (!force && v == m_pos) {
        report();
        return;
    }
    m_pos = ApplySnap(v);
    UpdateText();
    switch (m_bound.kind) {
        case MWIN_BOUND_CHAR: {
            double r = std::round(m_pos);
            *(char*)m_bound.p = (char)(r < -127 ? -127 : (r > 127 ? 127 : r));
            break;
        }
        case MWIN_BOUND_UCHAR: {
            double r = std::round(m_pos);
            *(unsigned char*)m_bound.p = (unsigned char)(r < 0 ? 0 : (r > 255 ? 255 : r));
            break;
        }
        case MWIN_BOUND_INT:
            *(int*)m_bound.p = (int)std::round(m_pos / m_bound.int_mult);
            break;
        case MWIN_BOUND_INT32:
            *(EngInt32*)m_bound.p = (EngInt32)std::round(m_pos / m_bound.int_mult);
            break;
        case MWIN_BOUND_UINT32:
            *(EngUInt32*)m_bound.p = (EngUInt32)std::round(m_pos / (EngUInt32)m_bound.int_mult);
            break;
        case MWIN_BOUND_FLOAT:
            *(float*)m_bound.p = m_bound.float_mult > 0 ? (float)(m_pos / m_bound.float_mult) : (float)m_pos;
            break;
        default:
            break;
    }
    if (m_mwin) m_mwin->RenderNeeded();
    report();
    // Remembers that the value really moved during the drag, so that DraggingOver sends one
    // closing callback.
    if (dragged) m_dragged = 1;
}

// To be called after the program has changed the bound variable itself. The value passes through
// SetPosDouble, so it is clamped and snapped like any other; without a bound variable nothing
// happens.
void MWinScrollbar::UpdateFromRegisteredVariable(char call) {
    double v;
    switch (m_bound.kind) {
        case MWIN_BOUND_CHAR:
            v = *(char*)m_bound.p;
            break;
        case MWIN_BOUND_UCHAR:
            v = *(unsigned char*)m_bound.p;
            break;
        case MWIN_BOUND_INT:
            v = (double)*(int*)m_bound.p * m_bound.int_mult;
            break;
        case MWIN_BOUND_INT32:
            v = (double)*(EngInt32*)m_bound.p * m_bound.int_mult;
            break;
        case MWIN_BOUND_UINT32:
            v = (double)*(EngUInt32*)m_bound.p * (EngUInt32)m_bound.int_mult;
            break;
        case MWIN_BOUND_FLOAT:
            v = (double)*(float*)m_bound.p * m_bound.float_mult;
            break;
        default:
            return;
    }
    SetPosDouble(v, 0, 0, call);
}

// Binds the variable and then takes its value at once. The range has to be right by then: with 0
// to 100 and the bar at 0, a variable holding 250 is clamped and overwritten with 100. A null var
// is passed to the base class, but no value is read.
char MWinScrollbar::RegisterFloatVariable(float* var, float mult, char call) {
    if (!MWinButton::RegisterFloatVariable(var, mult)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

// The bar's value is the variable times mult, so the range has to be given in multiplied units.
char MWinScrollbar::RegisterLongVariable(EngInt32* var, EngInt32 mult, char call) {
    if (!MWinButton::RegisterLongVariable(var, mult)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

char MWinScrollbar::RegisterUnsignedLongVariable(EngUInt32* var, EngUInt32 mult, char call) {
    if (!MWinButton::RegisterUnsignedLongVariable(var, mult)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

char MWinScrollbar::RegisterIntVariable(int* var, int mult, char call) {
    if (!MWinButton::RegisterIntVariable(var, mult)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

char MWinScrollbar::RegisterCharVariable(char* var, char call) {
    if (!MWinButton::RegisterCharVariable(var)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

char MWinScrollbar::RegisterUnsignedCharVariable(unsigned char* var, char call) {
    if (!MWinButton::RegisterUnsignedCharVariable(var)) return 0;
    if (var) UpdateFromRegisteredVariable(call);
    return 1;
}

float MWinScrollbar::ThumbLength() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!l) return 0;
    // Only the horizontal length follows the automatic resizing; without a layout the thumb has no
    // length.
    return m_vertical ? l->vert_thumb_length : l->horz_thumb_length * GetAutoResizeScaleX();
}

float MWinScrollbar::TrackStart() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!l) return AxisStart();
    float inset = m_vertical ? l->sidebar_end_inset : l->horz_end_inset;
    return AxisStart() + inset + (m_left_arrow ? l->arrow_width : 0);
}

// The distance the thumb's start can travel, not the visible length of the track. A bar 200 long
// with a thumb of 20, insets of 5 and arrows of 15 leaves 200 - 20 - 10 - 30 = 140.
float MWinScrollbar::TrackLength() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    if (!l) return 0;
    float inset = m_vertical ? l->sidebar_end_inset : l->horz_end_inset;
    return AxisLength() - ThumbLength() - 2 * inset - (m_left_arrow ? 2 * l->arrow_width : 0);
}

float MWinScrollbar::ThumbStart() const {
    // Equal ends would divide by zero, so the thumb rests at the start of the track.
    if (m_max == m_min) return TrackStart();
    // With a track start of 20 and a length of 140, the value 25 in 0 to 100 puts the thumb at 20
    // + 0.25 * 140 = 55.
    return TrackStart() + (float)((m_pos - m_min) / (m_max - m_min)) * TrackLength();
}

// The reverse of ThumbStart: gives the value that would centre the thumb on x, a coordinate along
// the bar in either direction. With a thumb of 20, a track start of 20 and a length of 140, x = 65
// gives (55 - 20) * 100 / 140 = 25.
double MWinScrollbar::GetXPosFromScreen(float x) const {
    float u = TrackLength();
    if (u == 0) return 0;
    float c = x - ThumbLength() / 2;
    double v = m_min + (c - TrackStart()) * (m_max - m_min) / u;
    // Outside the bar the result may lie beyond the range; for a drag SetPosDouble does the
    // clamping.
    if (x >= AxisStart() && x < AxisStart() + AxisLength()) {
        if (v < m_min) v = m_min;
        if (v > m_max) v = m_max;
    }
    return v;
}

float MWinScrollbar::MouseAlong() const {
    return m_vertical ? m_mwin->GetViewportMouseY() : m_mwin->GetViewportMouseX();
}

char MWinScrollbar::IsMouseVieportCursorInButton() const {
    // Tests the thumb rather than the whole bar: the position along the bar is compared here, and
    // IsMouseOver covers the other direction.
    float m = MouseAlong(), t = ThumbStart();
    return (IsMouseOver() && m >= t && m < t + ThumbLength()) ? 1 : 0;
}

void MWinScrollbar::ArrowPress(char up) {
    double target = m_pos;
    if (up) {
        // A step is taken only if it fits completely, it is not shortened to the end: at 90 with a
        // step of 30 and a maximum of 100 the value stays. The flag up means a larger value, which
        // is downwards on a vertical bar.
        if (m_pos <= m_max - m_step) target = m_pos + m_step;
    } else {
        if (m_pos >= m_min + m_step) target = m_pos - m_step;
    }
    if (target != m_pos && m_step != 0) SetPosDouble(target, 0, 0, 1);
}

// Moves by a page and, unlike ArrowPress, stops exactly at the end: 95 plus a page of 10 becomes
// 100. At the end the callback still runs, though the value stays the same.
void MWinScrollbar::Jump(int direction) {
    double target = m_pos + direction * m_page;
    if (target < m_min) target = m_min;
    if (target > m_max) target = m_max;
    SetPosDouble(target, 0, 0, 1);
}

char MWinScrollbar::DraggingOver() {
    char was = m_drag_state != 0;
    m_drag_state = 0;
    if (m_dragged) {
        m_dragged = 0;
        // The moves of the drag were reported with the flag set; this last report has it cleared,
        // so a listener can wait for the final value. A press on the thumb without movement sends
        // none.
        SetPosDouble(m_pos, 0, 0, 1);
    }
    return was;
}

char MWinScrollbar::HandleMouseButtonPressed(char button, char down, char extra) {
    if (!ShouldHandleMouseButtonPressed(button, down, extra)) return 0;
    // The release is handled before the position test, so a drag also ends when the pointer is
    // beyond the bar's ends.
    if (!down) return DraggingOver();
    float m = MouseAlong();
    float start = AxisStart(), len = AxisLength();
    if (m < start || m >= start + len) return 0;
    MWinLayoutSettings* l = GetLayoutSettings();
    if (m_left_arrow && l) {
        float am = l->arrow_margin, aw = l->arrow_width;
        // These zones must match the places where Render draws the arrows, margin and width
        // included.
        if (m > start + am && m < start + am + aw) {
            ArrowPress(0);
            return 1;
        }
        if (m > start + len - am - aw && m < start + len - am) {
            ArrowPress(1);
            return 1;
        }
    }
    float t = ThumbStart();
    if (m >= t && m <= t + ThumbLength()) {
        m_drag_state = 1;
        // Distance of the pointer from the thumb's centre. For a thumb from 55 to 75 pressed at 70
        // it is 5; HandleMouseMove subtracts it, so the thumb does not jump under the pointer when
        // the drag starts.
        m_drag_offset = m - t - ThumbLength() / 2;
        return 1;
    }
    // A press beside the thumb moves one page towards the pointer, not right to it.
    Jump(GetXPosFromScreen(m) > m_pos ? 1 : -1);
    return 1;
}

char MWinScrollbar::HandleMouseButtonDoubleClicked(char button) {
    // The second press of a quick pair counts as an ordinary one, so rapid clicks on an arrow or
    // the track are not lost.
    return HandleMouseButtonPressed(button, 1, 0);
}

void MWinScrollbar::HandleMouseButtonPressCanceled() {
    // The drag ends at the value reached so far; the value from before the drag is not brought
    // back.
    DraggingOver();
    MWinButton::HandleMouseButtonPressCanceled();
}

void MWinScrollbar::HandleMouseMove() {
    if (!ShouldHandleMouseMove() || !m_drag_state) return;
    SetPosDouble(GetXPosFromScreen(MouseAlong() - m_drag_offset), 1, 0, 1);
    // SetPosDouble asks for a redraw only when the value changes, so a vertical bar asks here for
    // the remaining moves.
    if (m_vertical && m_mwin) m_mwin->RenderNeeded();
}

char MWinScrollbar::HandleMouseWheel(int delta) {
    if (!ShouldHandleMouseWheel()) return 0;
    // One step for each unit of delta, with a callback for each step taken; a positive delta
    // lowers the value.
    for (int i = 0; i < (delta > 0 ? delta : -delta); i++) ArrowPress(delta < 0);
    if (m_vertical && delta != 0 && m_mwin) m_mwin->PlaySound(MWIN_SOUND_KEY);
    // The wheel counts as handled even at the end of the range, where the value no longer moves.
    return 1;
}

char MWinScrollbar::HandleKeyDown(int key) {
    if (!ShouldHandleKeyDown()) return 0;
    // The arrow keys along the bar move by a step and those across it by a page. On a vertical bar
    // Down steps and Right pages; on a horizontal one it is the reverse.
    int back = m_vertical ? ENG_KEY_UP : ENG_KEY_LEFT;
    int forward = m_vertical ? ENG_KEY_DOWN : ENG_KEY_RIGHT;
    int jump_back = m_vertical ? ENG_KEY_LEFT : ENG_KEY_UP;
    int jump_forward = m_vertical ? ENG_KEY_RIGHT : ENG_KEY_DOWN;
    char used = 1;
    if (key == back) {
        ArrowPress(0);
    } else if (key == forward) {
        ArrowPress(1);
    } else if (key == jump_back || key == ENG_KEY_PAGE_UP) {
        Jump(-1);
    } else if (key == jump_forward || key == ENG_KEY_PAGE_DOWN) {
        Jump(1);
    } else {
        used = 0;
    }
    return PostHandleKeyDown(key, used);
}

char MWinScrollbar::KeepFocusOnMouseMove() {
    // Focus is held only during a drag, so that the bar keeps receiving moves when the pointer
    // slips off it.
    return (ShouldKeepFocusOnMouseMove() && m_drag_state) ? 1 : 0;
}

void MWinScrollbar::Deactivate() {
    // The drag is closed before the base class deactivates the button, so its last callback comes
    // first.
    DraggingOver();
    MWinButton::Deactivate();
}

void MWinScrollbar::Render() {
    if (!m_on_screen || !m_shown || (m_colour_state != 0 && m_colour.a == 0)) return;
    if (!CropRenderAreaToButtonNew2()) return;
    MWinTextureState state = GetRenderState();
    RenderNormalBack(state, &m_actual);
    MWinLayoutSettings* l = GetLayoutSettings();
    MWinTextures* t = m_mwin->GetTextures();
    if (l && t) {
        const _ColourRGBA* tint = GetTint();
        const _Dimension thumb = GetThumbArea();
        const float thick = m_vertical ? thumb.width : thumb.height;
        const float across = m_vertical ? thumb.x : thumb.y;
        // Takes positions along the bar and swaps the axes for a vertical one, so the arrows and
        // the thumb need only one calculation each.
        auto draw = [&](int std_num, MWinTextureState s, float along, float length) {
            int n = t->GetStandardTexButNum(std_num);
            if (m_vertical) {
                t->DrawTextureButton(n, s, across, along, thick, length, tint);
            } else {
                t->DrawTextureButton(n, s, along, across, length, thick, tint);
            }
        };
        if (m_left_arrow) {
            float am = l->arrow_margin, aw = l->arrow_width;
            draw(m_vertical ? MWIN_STD_UP_ARROW : MWIN_STD_LEFT_ARROW, state, AxisStart() + am, aw);
            draw(m_vertical ? MWIN_STD_DOWN_ARROW : MWIN_STD_RIGHT_ARROW, state, AxisStart() + AxisLength() - aw - am,
                 aw);
        }
        // The thumb is drawn in the normal state, while the arrows follow the state of the button.
        draw(m_vertical ? MWIN_STD_VSCROLL_BUTTON : MWIN_STD_SCROLL_BUTTON, MWIN_TS_NORMAL, ThumbStart(),
             ThumbLength());
    }
    // Only a horizontal bar moves its label beside the thumb; other text goes through the general
    // drawing.
    if (!m_vertical && HasLabel()) {
        UpdateTextFontColourAndScale();
        const _Dimension area = GetLabelArea();
        RenderNormalText(&area);
    } else {
        RenderText(state);
    }
    RestoreAfterRenderAreaCrop();
}

char MWinScrollbar::HasLabel() {
    // Wrapped and scrolling texts are left to RenderText, and a text of spaces alone does not
    // count as a label.
    if (!HasText() || m_multiline || m_scroll_text) return 0;
    for (const char* p = m_text[0]; *p; p++) {
        if (*p != ' ') return 1;
    }
    return 0;
}

_Dimension MWinScrollbar::GetThumbArea() const {
    MWinLayoutSettings* l = GetLayoutSettings();
    // The thickness follows the screen's width ratio on a vertical bar and the automatic resizing
    // on a horizontal one.
    const float thick = !l ? 0
                        : m_vertical ? l->sidebar_thumb_width * eng_main_window_x_widescreen_ratio
                                     : l->range_height * GetAutoResizeScaleY();
    if (m_vertical) return {m_actual.x + m_actual.width / 2 - thick / 2, ThumbStart(), thick, ThumbLength()};
    // Centred across the bar: at y 10 with height 30, a thumb 12 thick starts at 10 + 15 - 6 = 19.
    return {ThumbStart(), m_actual.y + m_actual.height / 2 - thick / 2, ThumbLength(), thick};
}

_Dimension MWinScrollbar::GetLabelArea() {
    if (m_vertical || !HasLabel()) return m_actual;
    // The wider of the two stretches of bar beside the thumb, a little clear of it.
    const float gap = 2;
    const float left = ThumbStart() - gap - m_actual.x;
    const float right_start = ThumbStart() + ThumbLength() + gap;
    const float right = m_actual.x + m_actual.width - right_start;
    // For a bar from 0 to 200 with its thumb from 55 to 75, the left stretch is 53 wide and the
    // right one 123, starting at 77, so the label goes right. Equal stretches choose the left.
    if (left >= right) return {m_actual.x, m_actual.y, left > 0 ? left : 0, m_actual.height};
    return {right_start, m_actual.y, right, m_actual.height};
}
