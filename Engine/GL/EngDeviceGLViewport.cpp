// EngDeviceGLViewport.cpp: the full and current viewports, in window pixels or 640x480 units, and scissor crops.
#include <GL/glew.h>

#include <algorithm>

#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngWindowGlobals.h"

namespace {

// The scissor box of a rectangle given in 640x480 units of an area of the window (in window pixels from the
// top-left); to_nearest rounds its edges to pixels, otherwise they are cut toward zero.
void ScissorBoxInArea(const _EngDeviceViewport& area, float x, float y, float width, float height, char to_nearest,
                      int* box) {
    // Pixels per unit across and down. An 800x600 area gives 1.25 for both, so x = 64 lands 80
    // pixels right of the area's left edge.
    float sx = (float)area.width / 640.0f;
    float sy = (float)area.height / 480.0f;
    float left = (float)area.x + x * sx;
    float top = (float)area.y + y * sy;
    float w = width * sx;
    float h = height * sy;
    // GL counts scissor rows up from the window's bottom, so the box starts at its lower edge: in
    // a window 600 high, top 100 and height 50 give 450.
    float bottom = (float)eng_main_window_height - top - h;
    // Position and size are rounded separately, so the far edge can differ by a pixel from
    // rounding it directly: left 10.4 and width 20.4 end at 30, though 30.8 would round to 31.
    if (to_nearest) {
        box[0] = EngMathRound(left);
        box[1] = EngMathRound(bottom);
        box[2] = EngMathRound(w);
        box[3] = EngMathRound(h);
    } else {
        box[0] = (int)left;
        box[1] = (int)bottom;
        box[2] = (int)w;
        box[3] = (int)h;
    }
}

}  // namespace

// The stored size is refreshed even before GL is set up, with 640x480 standing for a missing
// window. GL is told only while the full viewport is in force, so a smaller one set by a caller
// survives.
void EngDeviceGL::SetFullViewportSize() {
    if (eng_main_window) {
        EngDeviceSetViewportStructToSize(&m_full_viewport, 0, 0, eng_main_window_width, eng_main_window_height);
    } else {
        EngDeviceSetViewportStructToSize(&m_full_viewport, 0, 0, 640, 480);
    }
    if (m_viewport_is_full && eng_gl_3d_setup) {
        glViewport(0, 0, m_full_viewport.width, m_full_viewport.height);
    }
}

// m_current_viewport keeps the last smaller viewport here, so code that reads it must check
// m_viewport_is_full first.
void EngDeviceGL::SetViewportFullScreen() {
    if (!eng_gl_3d_setup) return;
    glViewport(0, 0, m_full_viewport.width, m_full_viewport.height);
    m_viewport_is_full = 1;
}

// The struct keeps y from the top, as the crops expect, while GL gets it from the bottom: with a
// window 600 high, y 50 and height 200 become 350.
void EngDeviceGL::SetViewportToSize(int x, int y, int width, int height) {
    if (!eng_gl_3d_setup) return;
    EngDeviceSetViewportStructToSize(&m_current_viewport, x, y, width, height);
    glViewport(x, eng_main_window_height - height - y, width, height);
    m_viewport_is_full = 0;
}

void EngDeviceGL::SetViewportToSize(const _Dimension* area) {
    if (!area) {
        SetViewportFullScreen();
        return;
    }
    SetViewportToSize((int)area->x, (int)area->y, (int)area->width, (int)area->height);
}

// The four values are rounded one by one, so neighbours may not meet: at a ratio of 1.3, x 1 and
// width 1 end at pixel 2, while x 2 starts at pixel 3.
void EngDeviceGL::SetViewportToSizeRatioed(int x, int y, int width, int height) {
    SetViewportToSize(EngMathRound((float)x * eng_main_window_x_ratio), EngMathRound((float)y * eng_main_window_y_ratio),
                      EngMathRound((float)width * eng_main_window_x_ratio),
                      EngMathRound((float)height * eng_main_window_y_ratio));
}

void EngDeviceGL::SetViewportToSizeRatioed(const _Dimension* area) {
    if (!area) {
        SetViewportFullScreen();
        return;
    }
    // Fractions of a unit take part in the scaling here, since rounding comes after it.
    SetViewportToSize(EngMathRound(area->x * eng_main_window_x_ratio), EngMathRound(area->y * eng_main_window_y_ratio),
                      EngMathRound(area->width * eng_main_window_x_ratio),
                      EngMathRound(area->height * eng_main_window_y_ratio));
}

// The screen is never rotated on the desktop, so the orientation forms are the plain ratioed ones.
void EngDeviceGL::SetViewportToSizeWithOrientationRatioed(int x, int y, int width, int height) {
    SetViewportToSizeRatioed(x, y, width, height);
}

void EngDeviceGL::SetViewportToSizeWithOrientationRatioed(const _Dimension* area) {
    SetViewportToSizeRatioed(area);
}

// A null struct leaves the viewport alone, whereas a null _Dimension selects the full one.
void EngDeviceGL::SetViewportToViewportStruct(const _EngDeviceViewport* vp) {
    if (!eng_gl_3d_setup || !vp) return;
    SetViewportToSize(vp->x, vp->y, vp->width, vp->height);
}

void EngDeviceGL::SetViewportToViewportStructRatioed(const _EngDeviceViewport* vp) {
    if (!vp) return;
    SetViewportToSizeRatioed(vp->x, vp->y, vp->width, vp->height);
}

void EngDeviceGL::SetViewportToViewportStructWithOrientationRatioed(const _EngDeviceViewport* vp) {
    SetViewportToViewportStructRatioed(vp);
}

void EngDeviceGL::GetCurrentViewport(_EngDeviceViewport* out) {
    if (out) *out = *GetCurrentViewport();
}

// Takes a box already in GL's bottom-left form, as m_limit is, so the two can be compared
// directly.
void EngDeviceGL::ApplyScissor(const int* box) {
    int b[4] = {box[0], box[1], box[2], box[3]};
    if (m_limit_on) {
        // A crop within the drawing limit keeps to both.
        const int x0 = std::max(b[0], m_limit[0]), y0 = std::max(b[1], m_limit[1]);
        // Right edges are compared, not widths: a crop from 0 to 100 in a limit from 50 to 150
        // leaves x 50, width 50.
        const int x1 = std::min(b[0] + b[2], m_limit[0] + m_limit[2]);
        const int y1 = std::min(b[1] + b[3], m_limit[1] + m_limit[3]);
        b[0] = x0;
        b[1] = y0;
        // Boxes that don't overlap would give a negative size, which glScissor rejects, keeping
        // its old box; zero clips everything instead.
        b[2] = std::max(0, x1 - x0);
        b[3] = std::max(0, y1 - y0);
    }
    glScissor(b[0], b[1], b[2], b[3]);
    glEnable(GL_SCISSOR_TEST);
}

void EngDeviceGL::CropToArea(int x, int y, int width, int height) {
    if (!eng_gl_3d_setup) return;
    const int box[4] = {x, eng_main_window_height - y - height, width, height};
    ApplyScissor(box);
    m_crop_on = 1;
}

void EngDeviceGL::CropToArea(const _Dimension* area) {
    if (area) CropToArea((int)area->x, (int)area->y, (int)area->width, (int)area->height);
}

void EngDeviceGL::CropToAreaRatioed(float x, float y, float width, float height) {
    if (!eng_gl_3d_setup) return;
    _EngDeviceViewport area = m_current_viewport;
    // With the full viewport in force m_current_viewport may be stale, so the units are spread
    // over the whole window.
    if (m_viewport_is_full) {
        EngDeviceSetViewportStructToSize(&area, 0, 0, eng_main_window_width, eng_main_window_height);
    }
    int box[4];
    ScissorBoxInArea(area, x, y, width, height, 1, box);
    ApplyScissor(box);
    m_crop_on = 1;
}

void EngDeviceGL::CropToAreaRatioed(const _Dimension* area) {
    if (area) CropToAreaRatioed(area->x, area->y, area->width, area->height);
}

// Edges are cut toward zero within a smaller viewport but rounded when the call is passed on for
// the full one.
void EngDeviceGL::CropToAreaInViewportRatioed(float x, float y, float width, float height) {
    if (m_viewport_is_full) {
        CropToAreaRatioed(x, y, width, height);
        return;
    }
    if (!eng_gl_3d_setup) return;
    int box[4];
    ScissorBoxInArea(m_current_viewport, x, y, width, height, 0, box);
    ApplyScissor(box);
    m_crop_on = 1;
}

void EngDeviceGL::CropToAreaInViewportRatioed(const _Dimension* area) {
    if (area) CropToAreaInViewportRatioed(area->x, area->y, area->width, area->height);
}

void EngDeviceGL::TurnOffCrop() {
    if (!eng_gl_3d_setup) return;
    m_crop_on = 0;
    // Under a drawing limit the scissor test stays enabled and only the box goes back to the
    // limit.
    if (m_limit_on) {
        glScissor(m_limit[0], m_limit[1], m_limit[2], m_limit[3]);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
}

// Drops any crop and replaces an earlier limit, since only one is kept. The box is worked out from
// the window height at the time of the call.
void EngDeviceGL::LimitDrawingToArea(int x, int y, int width, int height) {
    if (!eng_gl_3d_setup) return;
    m_limit[0] = x;
    m_limit[1] = eng_main_window_height - y - height;
    m_limit[2] = width;
    m_limit[3] = height;
    m_limit_on = 1;
    m_crop_on = 0;
    glScissor(m_limit[0], m_limit[1], m_limit[2], m_limit[3]);
    glEnable(GL_SCISSOR_TEST);
}

void EngDeviceGL::EndDrawingLimit() {
    if (!m_limit_on) return;
    m_limit_on = 0;
    m_crop_on = 0;
    if (eng_gl_3d_setup) glDisable(GL_SCISSOR_TEST);
}
