// EngScroller.cpp: drag scrolling with threshold, inertia, overscroll and spring-back, and tap counting.
#include "EngScroller.h"

#include <cmath>
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"

namespace {

// Turns button, move and tick events into a scroll position per axis. A press inside the area arms
// an axis, the first move sets the anchor, a move past the threshold starts the drag, and the
// release turns the last two samples into a velocity that TickAxis applies and decays. Positions
// outside the limits are pulled back once the axis is idle. A short press without a drag is
// counted as a tap, and Tick reports the count when no further tap follows in time. Until TurnOn
// succeeds, the event methods and Tick return 0.
const double kTapTime = 0.2;
// Seconds Tick waits after the last tap before reporting. Taps released at 10.0 and 10.2 are
// reported in one call with count 2, once 10.5 is reached.
const double kTapWait = 0.3;

}  // namespace

EngScroller::EngScroller()
    : m_on(0),
      m_one_axis(0),
      m_cursor_x(0),
      m_cursor_y(0),
      m_button_down(0),
      m_tap_cb(nullptr),
      m_tap_user(0),
      m_press_time(0),
      m_tap_time(0),
      m_tap_flag(0),
      m_tap_x(0),
      m_tap_y(0),
      m_tap_count(0) {
    m_area = _Dimension{0, 0, 640, 480};
    memset(m_axis, 0, sizeof(m_axis));
    for (Axis& a : m_axis) a.recorded = -9999;
}

void EngScroller::TurnOn(const _Dimension* area, char one_axis, char x_on, float x_pos, float x_min, float x_max,
                         float x_scale, float x_threshold, char x_overscroll, char y_on, float y_pos, float y_min,
                         float y_max, float y_scale, float y_threshold, char y_overscroll, float speed) {
    _Dimension a = area ? *area : _Dimension{0, 0, 640, 480};
    // MouseMovedAxis and TickAxis divide by the width or height, so an empty area is refused and
    // the scroller switched off.
    if (a.width <= 0 || a.height <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Dimension");
        m_on = 0;
        return;
    }
    m_area = a;
    m_one_axis = one_axis;
    const struct {
        char on;
        float pos, min, max, scale, threshold;
        char overscroll;
    } given[2] = {{x_on, x_pos, x_min, x_max, x_scale, x_threshold, x_overscroll},
                  {y_on, y_pos, y_min, y_max, y_scale, y_threshold, y_overscroll}};
    for (int i = 0; i < 2; i++) {
        Axis& ax = m_axis[i];
        memset(&ax, 0, sizeof(ax));
        ax.enabled = given[i].on;
        ax.pos = given[i].pos;
        ax.min = given[i].min;
        ax.max = given[i].max;
        ax.scale = given[i].scale;
        // Kept away from 0 because CheckAcceleration divides by it.
        ax.range = ax.max != ax.min ? ax.max - ax.min : 1;
        ax.interval = 0.005;
        ax.overscroll_limit = 100;
        ax.decay = speed;
        ax.spring = 60 * speed;
        ax.threshold = given[i].threshold < 0 ? 3 : given[i].threshold;
        ax.overscroll = given[i].overscroll;
        ax.recorded = -9999;
    }
    // Set before Reset, which reports an error when the scroller is off; Reset then clamps the
    // given positions into their limits.
    m_on = 1;
    Reset();
}

void EngScroller::StopAxis(int i) {
    Axis& a = m_axis[i];
    a.drag = 0;
    a.velocity = 0;
    a.recorded = -9999;
    if (a.pos < a.min) a.pos = a.min;
    if (a.pos > a.max) a.pos = a.max;
}

void EngScroller::Reset(int axis) {
    if (!m_on) DebugErrorAlt(__PRETTY_FUNCTION__, "Not on");
    StopAxis(axis ? 1 : 0);
}

void EngScroller::Reset() {
    if (!m_on) DebugErrorAlt(__PRETTY_FUNCTION__, "Not on");
    StopAxis(0);
    StopAxis(1);
    m_tap_time = 0;
    m_button_down = 0;
}

// The position is stored after Reset has clamped the old one, so a value outside the limits is
// kept as given and pulled back by later ticks of an enabled axis.
void EngScroller::SetXPos(float pos) {
    Reset(0);
    m_axis[0].pos = pos;
}

void EngScroller::SetYPos(float pos) {
    Reset(1);
    m_axis[1].pos = pos;
}

char EngScroller::IsPosInArea() const {
    return (m_cursor_x >= m_area.x && m_cursor_x < m_area.x + m_area.width && m_cursor_y >= m_area.y &&
            m_cursor_y < m_area.y + m_area.height)
               ? 1
               : 0;
}

char EngScroller::MouseButtonPressedAxis(int i, char down, float c) {
    Axis& a = m_axis[i];
    Axis& other = m_axis[1 - i];
    // In one-axis mode the axis being dragged owns the button; the other ignores both press and
    // release.
    if (m_one_axis && other.drag == 4) return 0;
    if (down) {
        if (a.drag != 0 || a.velocity != 0) StopAxis(i);
        if (IsPosInArea()) {
            a.drag = 2;
            a.recorded = c;
            return 1;
        }
        return 0;
    }
    if (a.drag != 0) {
        if (a.drag == 4) CheckAcceleration(i);
        a.drag = 0;
        return 1;
    }
    StopAxis(i);
    return 0;
}

char EngScroller::MouseButtonPressed(char button, char down, float x, float y, char cancel, char count_taps) {
    if (!m_on || button != 0) return 0;
    if (cancel) {
        Reset();
        return 0;
    }
    m_cursor_x = x;
    m_cursor_y = y;
    double now = eng_main_current_time;
    if (down) {
        m_axis[0].recorded = x;
        m_axis[1].recorded = y;
        m_press_time = now;
    }
    if (!down && m_button_down) {
        char all_pressed = 1, any_enabled = 0;
        for (const Axis& a : m_axis) {
            if (!a.enabled) continue;
            any_enabled = 1;
            if (a.drag != 2 && a.drag != 3) all_pressed = 0;
        }
        // An axis in state 2 or 3 was pressed but not dragged, so a release within kTapTime is a
        // tap. With no axis enabled the time alone decides.
        if ((all_pressed || !any_enabled) && now - m_press_time <= kTapTime) {
            if (!count_taps) return 0;
            // A tap time still set means the previous tap has not been reported yet, so this one
            // adds to its count.
            m_tap_count = m_tap_time != 0 ? m_tap_count + 1 : 1;
            m_tap_time = now;
            m_axis[0].drag = m_axis[1].drag = 0;
            m_tap_flag = 0;
            m_tap_x = x;
            m_tap_y = y;
            m_button_down = 0;
            return 1;
        }
    }
    char taken = 0;
    if (m_axis[0].enabled && MouseButtonPressedAxis(0, down, x)) taken = 1;
    if (m_axis[1].enabled && MouseButtonPressedAxis(1, down, y)) taken = 1;
    m_button_down = down;
    return taken;
}

// Replays the double click as a press and a release at the same moment, so the elapsed time is 0
// and the release can count as a tap.
char EngScroller::MouseButtonDoubleClicked(char button, float x, float y) {
    if (!m_on || button != 0) return 0;
    MouseButtonPressed(0, 1, x, y, 0, 1);
    return MouseButtonPressed(0, 0, x, y, 0, 1);
}

// Takes a sample when at least interval seconds have passed and the coordinate differs. Samples
// closer together would make the divisor in CheckAcceleration tiny and the velocity erratic.
void EngScroller::ShiftSamples(Axis* a, float c) {
    double now = eng_main_current_time;
    if (now - a->last_time >= a->interval && c != a->last) {
        a->prev = a->last;
        a->prev_time = a->last_time;
        a->last = c;
        a->last_time = now;
    }
}

char EngScroller::MouseMovedAxis(int i, float c, float size) {
    Axis& a = m_axis[i];
    if (m_one_axis && m_axis[1 - i].drag == 4) return 0;
    double now = eng_main_current_time;
    char taken = 1;
    switch (a.drag) {
        case 2:
            // The drag is measured from the first move after the press, not from the press itself.
            // The samples start out equal, so no velocity arises without further movement.
            a.press = a.last = a.prev = c;
            a.last_time = a.prev_time = now;
            a.velocity = 0;
            a.start_pos = a.pos;
            a.drag = 3;
            break;
        case 3:
            // With threshold 3 and an anchor of 100, a move to 103 still waits and 104 begins the
            // drag; the position itself changes from the following move on.
            if (std::fabs(c - a.press) > a.threshold) {
                a.drag = 4;
            } else {
                return 1;
            }
            break;
        case 4:
            // Measured from the anchor rather than added up step by step, so rounding does not
            // build up. With start_pos 50, press 200, c 180, size 400 and scale 100 the result is
            // 50 + 20 / 400 * 100 = 55.
            a.pos = a.start_pos - (c - a.press) / size * a.scale;
            if (!a.overscroll) {
                if (a.pos < a.min) a.pos = a.min;
                if (a.pos > a.max) a.pos = a.max;
            }
            ShiftSamples(&a, c);
            break;
        default:
            taken = 0;
            break;
    }
    a.recorded = c;
    return taken;
}

char EngScroller::MouseMoved(float x, float y, int ignore) {
    if (!m_on || ignore != 0) return 0;
    m_cursor_x = x;
    m_cursor_y = y;
    char taken = 0;
    // Until one axis is dragging, the move goes to the axis that is further from its recorded
    // coordinate; a tie goes to y.
    if (m_one_axis && m_axis[0].enabled && m_axis[1].enabled && m_axis[0].drag <= 3 && m_axis[1].drag <= 3) {
        int i = std::fabs(x - m_axis[0].recorded) > std::fabs(y - m_axis[1].recorded) ? 0 : 1;
        return MouseMovedAxis(i, i ? y : x, i ? m_area.height : m_area.width);
    }
    if (m_axis[0].enabled && MouseMovedAxis(0, x, m_area.width)) taken = 1;
    if (m_axis[1].enabled && MouseMovedAxis(1, y, m_area.height)) taken = 1;
    return taken;
}

void EngScroller::CheckAcceleration(int i) {
    Axis& a = m_axis[i];
    ShiftSamples(&a, a.recorded);
    double dt = a.last_time - a.prev_time;
    // The velocity is in ranges per second: samples 100 and 120 taken 0.02 s apart with range 100
    // give 10. A difference of 3 or less adds none, so a drag that ended slowly does not glide.
    if (dt > 0 && std::fabs(a.last - a.prev) > 3) a.velocity += (float)((a.last - a.prev) / dt / a.range);
}

void EngScroller::TickAxis(int i, float size) {
    Axis& a = m_axis[i];
    float dt = eng_main_frames_per_second;
    if (a.drag == 4) ShiftSamples(&a, a.recorded);
    if (a.velocity != 0) {
        a.pos -= a.velocity * dt * a.scale / size * a.range;
        if (a.pos < a.min - a.overscroll_limit) {
            a.pos = a.min - a.overscroll_limit;
            a.velocity = 0;
        } else if (a.pos > a.max + a.overscroll_limit) {
            a.pos = a.max + a.overscroll_limit;
            a.velocity = 0;
        }
        float v = a.velocity - a.velocity * a.decay * dt;
        // When decay * dt reaches 1 the new velocity would be 0 or change sign, so the axis stops
        // instead of running backwards.
        a.velocity = (v * a.velocity <= 0) ? 0 : v;
    }
    if (a.drag == 0) {
        if (a.pos < a.min) {
            // The added 1 keeps a minimum pull, so the position reaches the limit instead of
            // creeping towards it; an overshoot is cut off at the limit.
            a.pos += (a.min - a.pos + 1) * a.spring * dt;
            if (a.pos > a.min) a.pos = a.min;
        } else if (a.pos > a.max) {
            a.pos -= (a.pos - a.max + 1) * a.spring * dt;
            if (a.pos < a.max) a.pos = a.max;
        }
    }
}

char EngScroller::Tick() {
    if (!m_on) return 0;
    // While a tap waits for its report both axes stand still, since this branch returns before
    // TickAxis.
    if (m_tap_time != 0) {
        if (eng_main_current_time - m_tap_time >= kTapWait) {
            m_tap_time = 0;
            if (m_tap_cb) m_tap_cb(m_tap_flag, m_tap_count, m_tap_x, m_tap_y, m_tap_user);
        }
        return 1;
    }
    if (m_axis[0].enabled) TickAxis(0, m_area.width);
    if (m_axis[1].enabled) TickAxis(1, m_area.height);
    return 0;
}

char EngScroller::Input(EngDesktopInputType type, EngInputParm1, EngInputParm2) {
    if (type >= ENG_INPUT_MOUSE_MOVE && type <= ENG_INPUT_MOUSE_WHEEL) {
        DebugNoteAlt(2, __PRETTY_FUNCTION__, "Not implemented yet.");
    }
    return 0;
}
