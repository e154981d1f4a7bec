// EngScroller.h: touch-style drag scrolling on one or two axes: a drag threshold, inertia after the release,
// overscroll with spring-back, and tap counting. Only the phone and tablet layouts turn one on; an off scroller
// takes no input and changes nothing.
#pragma once

#include "EngTypes.h"

typedef void (*EngScrollerTapCB)(char tap_flag, int count, float x, float y, int user_value);

class EngScroller {
public:
    EngScroller();
    ~EngScroller() { TurnOff(); }

    void TurnOff() { m_on = 0; }
    char IsOn() const { return m_on; }
    // area (null: the whole screen); one axis at a time; per axis x then y: enabled, position, minimum, maximum,
    // scale, drag threshold (below 0: 3), overscroll allowed; last the speed factor.
    void TurnOn(const _Dimension* area, char one_axis, char x_on, float x_pos, float x_min, float x_max,
                float x_scale, float x_threshold, char x_overscroll, char y_on, float y_pos, float y_min, float y_max,
                float y_scale, float y_threshold, char y_overscroll, float speed);
    void Reset();
    void Reset(int axis);
    void SetXPos(float pos);
    void SetYPos(float pos);
    float GetYPos() const { return m_axis[1].pos; }
    char MouseButtonPressed(char button, char down, float x, float y, char cancel, char count_taps);
    char MouseButtonDoubleClicked(char button, float x, float y);
    char MouseMoved(float x, float y, int ignore);
    char Tick();
    char IsPosInArea() const;
    char Input(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    void SetTapCallback(EngScrollerTapCB cb, int user_value) {
        m_tap_cb = cb;
        m_tap_user = user_value;
    }

private:
    struct Axis {
        char enabled;
        float pos, min, max, scale, start_pos;
        char drag;  // 0 idle, 2 pressed inside, 3 pressed and moving below the threshold, 4 dragging
        float press, last, prev;
        double last_time, prev_time;
        float velocity;
        float range;
        double interval;
        float overscroll_limit;
        float decay;
        float spring;
        float threshold;
        char overscroll;
        float recorded;
    };
    char MouseButtonPressedAxis(int axis, char down, float c);
    char MouseMovedAxis(int axis, float c, float size);
    void TickAxis(int axis, float size);
    void CheckAcceleration(int axis);
    void StopAxis(int axis);
    void ShiftSamples(Axis* a, float c);

    char m_on;
    _Dimension m_area;
    char m_one_axis;
    Axis m_axis[2];
    float m_cursor_x, m_cursor_y;
    char m_button_down;
    EngScrollerTapCB m_tap_cb;
    int m_tap_user;
    double m_press_time;
    double m_tap_time;
    char m_tap_flag;
    float m_tap_x, m_tap_y;
    int m_tap_count;
};
