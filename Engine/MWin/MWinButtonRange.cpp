// MWinButtonRange.cpp: the range: a horizontal slider with two handles that picks an interval within limits,
// keeps a minimum gap, is dragged by a handle or by the band, shows its values in its text and binds two floats.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTextures.h"

namespace {

// Stored as -2, which matches none of the grabbed parts -1, 0 and 1, so RangeHandleDragging moves
// nothing.
const signed char kNothingGrabbed = (signed char)254;

}  // namespace

void MWinButton::RangeReset() {
    m_range.lower = 0;
    m_range.upper = 1;
    m_range.low = 0.25f;
    m_range.high = 0.75f;
    m_range.gap = 0.1f;
    m_range.auto_text = 0;
    m_range.kept_len = 0;
    m_range.changed_while_dragging = 0;
    m_range.grabbed = kNothingGrabbed;
    m_range.drag_offset = 0;
}

void MWinButton::RangeSetLimits(float lower, float upper, float gap) {
    // A gap of 0 asks for a tenth of the span: limits 0 and 50 give 5. The span must then be
    // strictly larger than the gap, which also refuses equal limits.
    if (gap == 0) gap = (upper - lower) / 10;
    if (lower > upper || upper - lower <= gap) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    m_range.lower = lower;
    m_range.upper = upper;
    m_range.gap = gap;
    m_interactive = 1;
}

// Every change of the interval by dragging, keys or bound variables comes through here. It clamps,
// enforces the gap, then updates text, bound floats and callback. The flag is 1 for drag steps and
// 0 otherwise, and is handed on to the callback.
void MWinButton::RangeSetRange(float a, float b, char flag, char call) {
    MWinRangeBlock& r = m_range;
    float low = a < b ? a : b;
    if (low < r.lower) low = r.lower;
    float high = b < r.upper ? b : r.upper;
    // Too narrow an interval grows equally on both sides, then shifts back inside the limits. With
    // limits 0 to 1 and gap 0.1, 0.5 to 0.5 becomes 0.45 to 0.55, while 0 to 0 first becomes -0.05
    // to 0.05 and ends as 0 to 0.1.
    if (high - low < r.gap) {
        float missing = r.gap - (high - low);
        low -= missing / 2;
        high += missing / 2;
        if (low < r.lower) {
            high += r.lower - low;
            low = r.lower;
        } else if (high > r.upper) {
            low -= high - r.upper;
            high = r.upper;
        }
    }
    // Nothing changed, so text and bound floats are left alone, but a requested callback is still
    // made. RangeDraggingOver relies on this for its final report.
    if (low == r.low && high == r.high) {
        if (call && HasCallback()) {
            MWinButtonCallbackInfo info;
            FillCallbackInfo(&info);
            info.range_flag = flag;
            CallCallback(&info);
        }
        return;
    }
    r.low = low;
    r.high = high;
    RangeUpdateText();
    if (m_bound.kind == MWIN_BOUND_TWO_FLOATS && m_bound.p && m_bound.p2) {
        float rl = 0, rh = 0;
        // Written back as reported, so an interval at the minimum gap puts one number in both
        // floats. Reading that back widens it to the same interval again. Dividing undoes the
        // multiplication done on reading: with a multiplier of 100, 0.25 is held as 25 and
        // returned as 0.25.
        RangeGetRange(&rl, &rh);
        float m = m_bound.float_mult != 0 ? m_bound.float_mult : 1;
        *(float*)m_bound.p = rl / m;
        *(float*)m_bound.p2 = rh / m;
    }
    if (flag) r.changed_while_dragging = 1;
    if (m_mwin) m_mwin->RenderNeeded();
    if (call && HasCallback()) {
        MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.range_flag = flag;
        CallCallback(&info);
    }
}

// An interval at its minimum gap counts as a single value, and the function returns 1. With limits
// 0 to 1 and gap 0.1, 0.45 to 0.55 reads as 0.5, 0 to 0.1 as 0 and 0.9 to 1 as 1, so both limits
// can be picked exactly. The factor just above 1 absorbs rounding.
char MWinButton::RangeGetAcualRangeValues(float* low, float* high) const {
    const MWinRangeBlock& r = m_range;
    if (r.high - r.low <= 1.00001f * r.gap) {
        float v;
        if (r.low <= r.lower) {
            v = r.lower;
        } else if (r.high >= r.upper) {
            v = r.upper;
        } else {
            v = (r.low + r.high) / 2;
        }
        if (low) *low = v;
        if (high) *high = v;
        return 1;
    }
    if (low) *low = r.low;
    if (high) *high = r.high;
    return 0;
}

char MWinButton::RangeGetRange(float* low, float* high) const {
    RangeGetAcualRangeValues(low, high);
    return 1;
}

void MWinButton::RangeSetAutoText(char on, char decimals, char keep_text) {
    // The length of the present text has to be taken before RangeUpdateText replaces it. Later
    // updates cut back to this length, so old numbers don't pile up.
    m_range.kept_len = (keep_text && HasText()) ? m_text_len[0] : 0;
    if (decimals < 1 || decimals > 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Decimal places=%d not supported", (int)decimals);
        decimals = 1;
    }
    // Stored as decimals plus one, leaving 0 to mean off: two decimals are kept as 3.
    m_range.auto_text = on ? (char)(decimals + 1) : 0;
    RangeUpdateText();
}

void MWinButton::RangeUpdateText() {
    if (!m_range.auto_text || !HasText()) return;
    char prefix[MWIN_ID_SIZE * 16];
    // The limit of size minus 2 leaves room for the added space and the terminator.
    int keep = m_range.kept_len < (int)sizeof(prefix) - 2 ? m_range.kept_len : (int)sizeof(prefix) - 2;
    if (keep > m_text_len[0]) keep = m_text_len[0];
    memcpy(prefix, m_text[0], (size_t)keep);
    prefix[keep] = 0;
    if (keep > 0) strcat(prefix, " ");
    float low = 0, high = 0;
    char single = RangeGetAcualRangeValues(&low, &high);
    int decimals = m_range.auto_text - 1;
    char value[32];
    if (single) {
        // With "Price" kept and one decimal, this yields "Price [15.0]" for a single value and
        // "Price [10.0,20.0]" for an interval.
        snprintf(value, sizeof(value), "[%.*f]", decimals, low);
    } else {
        snprintf(value, sizeof(value), "[%.*f,%.*f]", decimals, low, decimals, high);
    }
    char text[sizeof(prefix) + sizeof(value)];
    snprintf(text, sizeof(text), "%s%s", prefix, value);
    DoSetText(0, text);
}

char MWinButton::RangeRegisterTwoFloatVariables(float* low, float* high, float mult, char call) {
    // A null for either pointer removes the binding and still returns 1.
    if (!low || !high) {
        memset(&m_bound, 0, sizeof(m_bound));
        return 1;
    }
    BindVariable(MWIN_BOUND_TWO_FLOATS, low, high, 1, mult, 0);
    RangeUpdateFromRegisteredVariables(call);
    return 1;
}

void MWinButton::RangeUpdateFromRegisteredVariables(char call) {
    if (m_bound.kind != MWIN_BOUND_TWO_FLOATS || !m_bound.p || !m_bound.p2) return;
    float m = m_bound.float_mult;
    RangeSetRange(*(float*)m_bound.p * m, *(float*)m_bound.p2 * m, 0, call);
}

// Gives the left edge of the low handle and the right edge of the high one. The extra span width
// is taken out of the travel and added back on the right. With width 230, margin 3 and extra 24
// the travel is 200, so 0.25 to 0.75 of limits 0 to 1 lies at x + 53 to x + 177.
void MWinButton::RangeGetScreenXPos(float* low_x, float* high_x) const {
    MWinLayoutSettings* l = GetLayoutSettings();
    float m = l ? l->arrow_margin : 3, S = l ? l->span_extra_width : 24;
    float x = m_actual.x, w = m_actual.width;
    const MWinRangeBlock& r = m_range;
    if (r.upper == r.lower) {
        if (low_x) *low_x = x + m;
        if (high_x) *high_x = x + m + S;
        return;
    }
    float scale = (w - 2 * m - S) / (r.upper - r.lower);
    if (low_x) *low_x = x + m + scale * (r.low - r.lower);
    if (high_x) *high_x = x + m + scale * (r.high - r.lower) + S;
}

// Turns a screen position into a value and a part code: -1 and 1 are the handles, 0 the band
// between them, -2 and 2 the space beside the band, -3 and 3 outside the control.
float MWinButton::RangeGetXPosFromScreen(float cx, signed char* part) const {
    MWinLayoutSettings* l = GetLayoutSettings();
    float m = l ? l->arrow_margin : 3, E = l ? l->handle_width : 8;
    float x = m_actual.x, w = m_actual.width;
    float lx = 0, hx = 0;
    RangeGetScreenXPos(&lx, &hx);
    if (m_drag_state) {
        // While a handle is dragged its width is compensated, so the low handle reaches the lower
        // limit at the left margin and the high handle the upper limit at the right margin.
        if (m_range.grabbed == -1) cx += E;
        if (m_range.grabbed == 1) cx -= E;
    }
    signed char p;
    if (cx < x) {
        p = -3;
    } else if (cx >= x + w) {
        p = 3;
    } else if (cx < lx) {
        p = -2;
    } else if (cx >= hx) {
        p = 2;
    } else if (cx < lx + E) {
        p = -1;
    } else if (cx >= hx - E) {
        p = 1;
    } else {
        p = 0;
    }
    if (part) *part = p;
    const MWinRangeBlock& r = m_range;
    float d = w - 2 * m - 2 * E;
    if (d == 0) return 0;
    // With width 222, margin 3 and handle width 8 the track is 200 long, so a position of x + 111
    // gives the middle of the limits.
    float v = r.lower + (cx - (x + m + E)) * (r.upper - r.lower) / d;
    if (v < r.lower) v = r.lower;
    if (v > r.upper) v = r.upper;
    return v;
}

char MWinButton::RangeHandleMouseButtonPressed(char button, char down) {
    if (button != 0 || !down) {
        RangeDraggingOver();
        return 1;
    }
    signed char part = 0;
    float v = RangeGetXPosFromScreen(m_mwin->GetViewportMouseX(), &part);
    if (part >= -1 && part <= 1) {
        m_range.grabbed = part;
        // Keeps the grabbed point of the band under the mouse: low at 0.25 pressed at 0.4 stores
        // -0.15, and moving to 0.5 puts low at 0.35.
        m_range.drag_offset = m_range.low - v;
        m_drag_state = 1;
        RangeHandleDragging();
    } else if (part == -2) {
        DebugInfo("JUMP LEFT");
    } else if (part == 2) {
        DebugInfo("JUMP RIGHT");
    }
    return 1;
}

void MWinButton::RangeHandleDragging() {
    if (!m_drag_state) return;
    float v = RangeGetXPosFromScreen(m_mwin->GetViewportMouseX(), nullptr);
    MWinRangeBlock& r = m_range;
    float low = r.low, high = r.high;
    if (r.grabbed == -1) {
        low = v;
        // A handle pushes the other one ahead of it: with gap 0.1 and high at 0.5, dragging low to
        // 0.45 moves high to 0.55.
        if (high - low < r.gap) high = v + r.gap;
    } else if (r.grabbed == 1) {
        high = v;
        if (high - low < r.gap) low = v - r.gap;
    } else if (r.grabbed == 0) {
        float width = r.high - r.low;
        low = v + r.drag_offset;
        // The band is stopped at the limits here, with its width kept. Left to RangeSetRange, the
        // end beyond a limit would be cut off and the interval would shrink.
        if (low < r.lower) low = r.lower;
        if (low + width > r.upper) low = r.upper - width;
        high = low + width;
    }
    RangeSetRange(low, high, 1, 1);
}

void MWinButton::RangeDraggingOver() {
    m_drag_state = 0;
    m_range.grabbed = kNothingGrabbed;
    if (m_range.changed_while_dragging) {
        m_range.changed_while_dragging = 0;
        // Applied again unchanged: the callback reports the final values once with range flag 0.
        RangeSetRange(m_range.low, m_range.high, 0, 1);
    }
}

char MWinButton::RangeHandleKeyDown(int key) {
    MWinRangeBlock& r = m_range;
    float step = (r.upper - r.lower) / 100;
    float low = r.low, high = r.high;
    switch (key) {
        case ENG_KEY_UP:
            // An empty interval at 0, which RangeSetRange widens to the minimum gap inside the
            // limits: 0 to 0.1 for limits 0 to 1 and gap 0.1.
            low = high = 0;
            break;
        case ENG_KEY_DOWN: {
            float width = r.high - r.low;
            // Centres the interval with its width kept: 0.1 to 0.3 becomes 0.4 to 0.6 within 0 to
            // 1.
            low = (r.lower + r.upper) / 2 - width / 2;
            high = low + width;
            break;
        }
        case ENG_KEY_LEFT:
        case ENG_KEY_RIGHT: {
            float d = key == ENG_KEY_LEFT ? -step : step;
            char ctrl = eng_key_down[ENG_KEY_CONTROL] >= 2, shift = eng_key_down[ENG_KEY_SHIFT] >= 2;
            // Control moves the low end only, shift the high end only, neither moves both; control
            // wins if both are held.
            if (ctrl) {
                low += d;
            } else if (shift) {
                high += d;
            } else {
                low += d;
                high += d;
            }
            break;
        }
        default:
            return 0;
    }
    RangeSetRange(low, high, 0, 1);
    return 1;
}

void MWinButton::RangeRenderButton(MWinTextureState state) {
    MWinLayoutSettings* l = GetLayoutSettings();
    MWinTextures* t = m_mwin ? m_mwin->GetTextures() : nullptr;
    if (!l || !t) return;
    float H = l->range_height, E = l->handle_width, m = l->arrow_margin;
    float lx = 0, hx = 0;
    RangeGetScreenXPos(&lx, &hx);
    if (lx >= hx || H <= 0) return;
    float y = m_actual.y + m_actual.height / 2 - H / 2;
    const _ColourRGBA* tint = GetTint();
    int band = t->GetStandardTexButNum(MWIN_STD_SCROLL_BUTTON);
    // The outer quarters of the texture form the handles and its middle half is stretched between
    // them. A distance of 124 with handles 8 wide leaves a band of 108.
    if (hx - lx > 2 * E) t->DrawTextureButtonPart(band, state, lx + E, y, hx - lx - 2 * E, H, 0.25f, 0, 0.75f, 1, tint);
    if (E > 0) {
        t->DrawTextureButtonPart(band, state, lx, y, E, H, 0, 0, 0.25f, 1, tint);
        t->DrawTextureButtonPart(band, state, hx - E, y, E, H, 0.75f, 0, 1, 1, tint);
    }
    if (E > 4 && H > 4) {
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_LEFT_ARROW), state, lx + m, y + m, E - 2 * m, H - 2 * m,
                             tint);
        t->DrawTextureButton(t->GetStandardTexButNum(MWIN_STD_RIGHT_ARROW), state, hx - E + m, y + m, E - 2 * m,
                             H - 2 * m, tint);
    }
}
