// MWinUtils.cpp: the GUI's id helpers, area helpers, walks along a window's buttons and the wide-screen placement.
#include "MWinUtils.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "MWinButton.h"

// Small helpers shared by windows and buttons: bounded copying and comparing of ids, rectangle
// copying and hit testing, stepping along a button list, scaled placement, and a guard that holds
// blending state for the length of a scope. The id and area helpers keep no state of their own.
// Placement reads two global screen ratios, one for widths and one for heights, and the guard
// reads the global device at both ends of its life.
const char mwt_default_id[] = "MWIN_TEXBUT_DEFAULT";
const char mwt_none_id[] = "MWIN_TEXBUT_NONE";
const char mwf_default_id[] = "MWIN_FONT_DEFAULT";
const char mwf_none_id[] = "MWIN_FONT_NONE";
const char mwf_standard_record_id[] = "MWIN_STANDARD_FONT";

char MWinCopyID(char* dst, const char* src) {
    if (!dst) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Dest ID");
        return 0;
    }
    if (!src) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Source ID");
        return 0;
    }
    // The scan stops at the field size, so a source without a terminator is not read beyond it. In
    // a 32-byte field, 31 characters and the terminator just fit.
    size_t n = strnlen(src, MWIN_ID_SIZE);
    if (n >= MWIN_ID_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Source string Too Long <%.200s>", src);
        return 0;
    }
    memcpy(dst, src, n);
    dst[n] = 0;
    return 1;
}

char MWinIsIDEmpty(const char* id) {
    return (!id || !id[0]) ? 1 : 0;
}

char MWinAreIDsTheSame(const char* a, const char* b) {
    if (MWinIsIDEmpty(a) || MWinIsIDEmpty(b)) return 0;
    return strncmp(a, b, MWIN_ID_SIZE) == 0 ? 1 : 0;
}

const char* MWinDisplayID(const char* id) {
    return MWinIsIDEmpty(id) ? "(empty id)" : id;
}

_Dimension* MWinCopyArea(_Dimension* dst, const _Dimension* src) {
    if (!dst || !src) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameter Error");
        return nullptr;
    }
    *dst = *src;
    return dst;
}

_Dimension* MWinSetArea(_Dimension* area, float x, float y, float w, float h) {
    if (!area) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameter Error");
        return nullptr;
    }
    area->x = x;
    area->y = y;
    area->width = w;
    area->height = h;
    return area;
}

char MWinIsPointInArea(const _Dimension* area, const _Dimension* offset, float px, float py) {
    if (!area) return 0;
    float x = area->x, y = area->y;
    if (offset) {
        x += offset->x;
        y += offset->y;
    }
    // Right and bottom edges are left out so that touching areas do not both claim a point: with x
    // 10 and width 5, a point at 10 hits and one at 15 belongs to the neighbour.
    return (px >= x && px < x + area->width && py >= y && py < y + area->height) ? 1 : 0;
}

namespace {

// n buttons on from a button, forward or back in its window's list.
MWinButton* StepButtons(const char* caller, MWinButton* button, int n, char forward) {
    if (!button) {
        DebugErrorAlt(caller, "No button");
        return nullptr;
    }
    if (n < 0) {
        DebugErrorAlt(caller, "Bad num ahead number");
        return nullptr;
    }
    // Running off the list leaves null, reported below under the caller's name; an n of 0 gives
    // the button itself.
    for (int i = 0; i < n && button; i++) button = forward ? button->GetNext() : button->GetPrev();
    if (!button) DebugErrorAlt(caller, forward ? "Next button not found" : "Prev button not found");
    return button;
}

}  // namespace

MWinButton* MWinGetNextButton(MWinButton* button, int n) {
    return StepButtons(__PRETTY_FUNCTION__, button, n, 1);
}

MWinButton* MWinGetPrevButton(MWinButton* button, int n) {
    return StepButtons(__PRETTY_FUNCTION__, button, n, 0);
}

float MWinApplyWidescreenRatioToXPos(float x, float w) {
    float r = eng_main_window_x_widescreen_ratio;
    if (r == 1.0f) return x;
    // Keeps the middle in place when the width is scaled by r: x 100, w 200 and r 0.75 give 125,
    // and 125 plus half of 150 is still 200.
    return x + (w - r * w) / 2;
}

float MWinApplyNarrowscreenRatioToYPos(float y, float h) {
    float r = eng_main_window_y_narrowscreen_ratio;
    if (r == 1.0f) return y;
    return y + (h - r * h) / 2;
}

MWinKeepBlending::MWinKeepBlending() : m_kept(0), m_blending(0), m_source(0), m_destination(0) {
    // Without a device m_kept stays 0, so the destructor restores nothing even if a device exists
    // by then.
    if (!eng_main_device) return;
    eng_main_device->GetBlendingState(&m_blending, &m_source, &m_destination);
    m_kept = 1;
}

MWinKeepBlending::~MWinKeepBlending() {
    if (m_kept && eng_main_device) eng_main_device->SetBlendingState(m_blending, m_source, m_destination);
}
