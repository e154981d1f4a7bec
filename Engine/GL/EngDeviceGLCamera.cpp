// EngDeviceGLCamera.cpp: the perspective, the look-at camera, the projection loaded into GL, and screen-world points.
#include <GL/glew.h>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"

namespace {

// The floor for the window's width-to-height ratio and also the divisor that turns the caller's
// aspect into a share of it, so both uses must keep the same number.
const float relative_aspect_base = 1.28f;

// Where the line from eye along dir meets the plane on which component axis (0 x, 1 y, 2 z) equals value; the
// other two components, in x, y, z order, go to a and b. 0 when the line runs parallel to the plane.
char MeetAxisPlane(const _Vector3d& eye, const _Vector3d& dir, int axis, float value, float* a, float* b) {
    const float e[3] = {eye.x, eye.y, eye.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    if (d[axis] == 0.0f) return 0;
    // Nothing limits t to positive values, so a plane on either side of the eye is met. With eye z
    // 10, dir z -2 and value 0, t is 5; an eye x of 1 and dir x of 0.5 then give 3.5.
    float t = (value - e[axis]) / d[axis];
    // The two axes left over, in ascending order: axis 0 gives 1 and 2, axis 1 gives 0 and 2, axis
    // 2 gives 0 and 1.
    int first = axis == 0 ? 1 : 0;
    int second = axis == 2 ? 1 : 2;
    if (a) *a = e[first] + d[first] * t;
    if (b) *b = e[second] + d[second] * t;
    return 1;
}

}  // namespace

// Before setup this does nothing, but m_projection keeps its value and a later call can still send
// it to GL.
void EngDeviceGL::LoadProjection() {
    if (!eng_gl_3d_setup) return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection.m);
    // The transform functions call glLoadIdentity, glTranslatef and the like without choosing a
    // matrix mode. Leaving GL in projection mode would make them overwrite the camera.
    glMatrixMode(GL_MODELVIEW);
}

// With update 0 the value is just stored, so several settings can change before one rebuild;
// m_perspective stays as it was until then.
void EngDeviceGL::SetPerspectiveFOV(float degrees, char update) {
    m_fov = degrees;
    if (update) UpdatePerspectiveMatrix();
}

void EngDeviceGL::SetPerspectiveAspect(float aspect, char update) {
    m_aspect = aspect;
    if (update) UpdatePerspectiveMatrix();
}

// The aspect is what a window shaped 1.28:1 should use; wider windows widen it in proportion.
void EngDeviceGL::SetPerspectiveAspectRelative(float aspect, char) {
    // Stays in use when the window height is 0, where the division below has no answer.
    float r = relative_aspect_base;
    if (eng_main_window_height != 0) {
        r = (float)eng_main_window_width / (float)eng_main_window_height;
    }
    if (r < relative_aspect_base) r = relative_aspect_base;
    // An aspect of 1.6 in a 1280x500 window: r is 2.56, so m_aspect becomes 1.6 / 1.28 * 2.56 =
    // 3.2. In an 800x800 window r is raised from 1 to 1.28 and m_aspect stays 1.6.
    m_aspect = aspect / relative_aspect_base * r;
    UpdatePerspectiveMatrix();
}

void EngDeviceGL::SetPerspectiveNearAndFarPlanes(float near_z, float far_z, char update) {
    m_near = near_z;
    m_far = far_z;
    if (update) UpdatePerspectiveMatrix();
}

// Replaces the loaded projection too, so it belongs outside 2D mode: RestoreAfter2D brings back
// the projection saved on entry, not the one made here. The message does not stop the rebuild.
void EngDeviceGL::UpdatePerspectiveMatrix() {
    if (m_2d_prepared) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: 2d is prepared.");
    }
    m_perspective.SetPerspectiveMatrix(m_fov, m_aspect, m_near, m_far);
    SetProjectionMatrixFromPerspectiveAndViewMatrices();
}

// Projection = perspective x view: a point is moved by the view first.
void EngDeviceGL::SetProjectionMatrixFromPerspectiveAndViewMatrices() {
    // Works on a copy so that m_perspective stays free of the view; ScreenRay and
    // Convert3DPointTo2D need the two apart.
    m_projection = m_perspective;
    m_projection.PreMultiplyByMatrix(&m_view);
    LoadProjection();
}

// Leaves m_view and m_perspective alone, so the screen-world conversions still answer for the last
// camera. The next look-at or perspective rebuild replaces this matrix.
void EngDeviceGL::SetProjectionMatrixToMatrix(const EngMatrix* matrix) {
    if (!matrix) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No matrix.");
        return;
    }
    m_projection = *matrix;
    LoadProjection();
}

// Sends m_projection again without recomputing it, for use after something else has changed GL's
// projection.
void EngDeviceGL::SetProjectionMatrixToCurrent() {
    LoadProjection();
}

// Swaps the projection without saving the old one or setting m_2d_prepared, so RestoreAfter2D does
// not undo it; EnterPrepared2D does the full switch.
void EngDeviceGL::SetProjectionMatrixFor2D() {
    if (m_2d_prepared) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: 2d is prepared.");
    }
    m_projection.SetOrientationMatrix();
    LoadProjection();
}

void EngDeviceGL::GetProjectionMatrix(EngMatrix* out) {
    if (out) *out = m_projection;
}

void EngDeviceGL::GetViewMatrix(EngMatrix* out) {
    if (out) *out = m_view;
}

void EngDeviceGL::GetPerspectiveMatrix(EngMatrix* out) {
    if (out) *out = m_perspective;
}

// World z is up. Looking straight along z leaves up parallel to the view line and fixes no roll;
// SetupLookAtViewAxisUp accepts another up vector for that.
void EngDeviceGL::SetupLookAtView(const _Vector3d* eye, const _Vector3d* target) {
    const _Vector3d up = {0.0f, 0.0f, 1.0f};
    m_view.SetLookAtMatrix(eye, target, &up);
    SetProjectionMatrixFromPerspectiveAndViewMatrices();
}

// Turning up to -z rolls the picture half a turn about the viewing line.
void EngDeviceGL::SetupLookAtViewInvUp(const _Vector3d* eye, const _Vector3d* target) {
    const _Vector3d up = {0.0f, 0.0f, -1.0f};
    m_view.SetLookAtMatrix(eye, target, &up);
    SetProjectionMatrixFromPerspectiveAndViewMatrices();
}

void EngDeviceGL::SetupLookAtViewAxisUp(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up) {
    m_view.SetLookAtMatrix(eye, target, up);
    SetProjectionMatrixFromPerspectiveAndViewMatrices();
}

void EngDeviceGL::SetupLookAtViewAxisUpLH(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up) {
    m_view.SetLookAtMatrixLH(eye, target, up);
    SetProjectionMatrixFromPerspectiveAndViewMatrices();
}

void EngDeviceGL::SetupLookAtViewForOrientation(const _Vector3d* eye, const _Vector3d* target) {
    int orientation = eng_main_orientation_alt;
    if (orientation < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown orientation %d", orientation);
    }
    if (orientation <= 0) {
        SetupLookAtView(eye, target);
        return;
    }
    const _Vector3d up = {0.0f, 0.0f, 1.0f};
    m_view.SetLookAtMatrix(eye, target, &up);
    EngMatrix rotation;
    // Radians: 1 turns by 180 degrees, 2 by 270, anything higher by 90, the same angles as
    // SetTransformMatrixIdentityWithOrientation.
    rotation.SetRotateZMatrix(orientation == 1 ? 3.1415927f : orientation == 2 ? 4.712389f : 1.5707964f);
    // Perspective x rotation x view: the view first, then the screen's rotation, then the perspective.
    m_projection = m_view;
    m_projection.MultiplyByMatrix(&rotation);
    m_projection.MultiplyByMatrix(&m_perspective);
    LoadProjection();
}

// The world ray under a window point: the camera position and a direction, both from the inverse view.
char EngDeviceGL::ScreenRay(_EngDeviceViewport* vp, int sx, int sy, char test_inside, _Vector3d* eye,
                            _Vector3d* dir) {
    float width = (float)eng_main_window_width;
    float height = (float)eng_main_window_height;
    float px = (float)sx;
    float py = (float)sy;
    if (vp) {
        // Both edges count as inside: with x 100 and width 200, sx from 100 to 300 passes.
        if (test_inside && (sx < vp->x || sy < vp->y || sx > vp->x + vp->width || sy > vp->y + vp->height)) {
            return 0;
        }
        width = (float)vp->width;
        height = (float)vp->height;
        px -= (float)vp->x;
        py -= (float)vp->y;
    }
    // The x and y scales of the perspective. Dividing by them undoes the projection, so a zero is
    // refused below.
    float p00 = m_perspective.m[0];
    float p11 = m_perspective.m[5];
    if (width <= 0.0f || height <= 0.0f || p00 == 0.0f || p11 == 0.0f) {
        return 0;
    }
    // The signs go with a view depth of +1, the bare i[8] to i[10] added below. For a camera
    // looking along -z this is the ray reversed, which still lies on the same line, and
    // MeetAxisPlane accepts a negative t. At width 800, px 600 and p00 1, dx is -0.5.
    float dx = -(2.0f * px / width - 1.0f) / p00;
    float dy = (2.0f * py / height - 1.0f) / p11;
    EngMatrix inverse;
    char ok = 1;
    m_view.GetInverseMatrix(&inverse, &ok);
    const float* i = inverse.m;
    // The first three columns of the inverse turn the direction into world axes and the fourth
    // holds the camera position. The direction is not unit length, which t makes up for.
    dir->x = i[0] * dx + i[4] * dy + i[8];
    dir->y = i[1] * dx + i[5] * dy + i[9];
    dir->z = i[2] * dx + i[6] * dy + i[10];
    eye->x = i[12];
    eye->y = i[13];
    eye->z = i[14];
    return 1;
}

// Passes test_inside as 0, so a point outside the viewport is still projected onto the plane z =
// height; the XZ and YZ forms refuse it. On 0, x and y are left unwritten.
char EngDeviceGL::GetScreenPointInViewportStruct(_EngDeviceViewport* vp, int sx, int sy, float height, float* x,
                                                 float* y) {
    _Vector3d eye, dir;
    return ScreenRay(vp, sx, sy, 0, &eye, &dir) && MeetAxisPlane(eye, dir, 2, height, x, y) ? 1 : 0;
}

char EngDeviceGL::GetScreenPointInViewportStructXZ(_EngDeviceViewport* vp, int sx, int sy, float y_plane, float* x,
                                                   float* z) {
    _Vector3d eye, dir;
    return ScreenRay(vp, sx, sy, 1, &eye, &dir) && MeetAxisPlane(eye, dir, 1, y_plane, x, z) ? 1 : 0;
}

char EngDeviceGL::GetScreenPointInViewportStructYZ(_EngDeviceViewport* vp, int sx, int sy, float x_plane, float* y,
                                                   float* z) {
    _Vector3d eye, dir;
    return ScreenRay(vp, sx, sy, 1, &eye, &dir) && MeetAxisPlane(eye, dir, 0, x_plane, y, z) ? 1 : 0;
}

char EngDeviceGL::GetScreenPointInFullScreen(int sx, int sy, float height, float* x, float* y) {
    return GetScreenPointInViewportStruct(nullptr, sx, sy, height, x, y);
}

char EngDeviceGL::GetScreenPointInCurrentViewport(int sx, int sy, float height, float* x, float* y) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not tested");
    // A full viewport goes in as null, which makes ScreenRay measure against the window size
    // instead of m_current_viewport.
    return GetScreenPointInViewportStruct(m_viewport_is_full ? nullptr : &m_current_viewport, sx, sy, height, x, y);
}

char EngDeviceGL::Convert3DPointTo2D(const _Vector3d* point, _Vector2d* out, char ratioed) {
    if (!point || !out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return 0;
    }
    // Built from the view and perspective instead of m_projection, so the answer stays the same
    // while 2D mode has its own projection loaded.
    EngMatrix combined = m_view;
    combined.MultiplyByMatrix(&m_perspective);
    _Vector3d p;
    combined.TransformVectorByMatrix2(point, &p);
    // Maps -1..1 to the whole window, whatever the viewport: p.x 0.5 at width 800 gives 600.
    // Window y grows downwards, hence 1 - p.y: p.y 0.5 at height 600 gives 150.
    out->x = (float)eng_main_window_width / 2.0f * (p.x + 1.0f);
    out->y = (float)eng_main_window_height / 2.0f * (1.0f - p.y);
    if (ratioed) {
        out->x *= eng_main_window_x_ratio_inv;
        out->y *= eng_main_window_y_ratio_inv;
    }
    return 1;
}
