// EngDeviceGLTransform.cpp: the GL model-view matrix of the object being drawn: builders, multipliers, push and pop.
#include <GL/glew.h>

#include "EngDebug.h"
#include "EngDeviceGL.h"
#include "EngMain.h"

namespace {

// 180 / pi. glRotatef takes degrees, while the builders without Deg in their name take radians:
// 3.1415927 becomes 180.
const float rad_to_deg = 57.29578f;

// Rotations skipped when their angle is exactly 0, as the builders want.
void RotateXYZIfNonZero(float x, float y, float z) {
    // GL multiplies each new step on the right, so the last call acts on a vertex first: here z,
    // then y, then x. The ZYX version turns a vertex about x first.
    if (x != 0.0f) glRotatef(x, 1.0f, 0.0f, 0.0f);
    if (y != 0.0f) glRotatef(y, 0.0f, 1.0f, 0.0f);
    if (z != 0.0f) glRotatef(z, 0.0f, 0.0f, 1.0f);
}

void RotateZYXIfNonZero(float x, float y, float z) {
    if (z != 0.0f) glRotatef(z, 0.0f, 0.0f, 1.0f);
    if (y != 0.0f) glRotatef(y, 0.0f, 1.0f, 0.0f);
    if (x != 0.0f) glRotatef(x, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void EngDeviceGL::SetTransformMatrixIdentity() {
    glLoadIdentity();
}

// Orientation 1 turns by 180 degrees, 2 by 270, 3 and above by 90; 0 and negative values stay at
// identity.
void EngDeviceGL::SetTransformMatrixIdentityWithOrientation() {
    glLoadIdentity();
    int orientation = eng_main_orientation_alt;
    if (orientation == 1) {
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    } else if (orientation == 2) {
        glRotatef(270.0f, 0.0f, 0.0f, 1.0f);
    } else if (orientation >= 3) {
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    }
}

// A value outside 0 to 3 leaves the current matrix as it was, while
// SetTransformMatrixIdentityWithOrientation resets it first and treats values above 3 like 3.
void EngDeviceGL::SetTransformMatrixForOrientation(_EngOrientation orientation) {
    switch ((int)orientation) {
        case 0:
            SetTransformMatrixIdentity();
            break;
        case 1:
            SetTransformMatrixRot(0.0f, 0.0f, 3.1415927f);
            break;
        case 2:
            SetTransformMatrixRot(0.0f, 0.0f, 4.712389f);
            break;
        case 3:
            SetTransformMatrixRot(0.0f, 0.0f, 1.5707964f);
            break;
        default:
            break;
    }
}

void EngDeviceGL::SetTransformMatrixForOrientation() {
    SetTransformMatrixForOrientation((_EngOrientation)eng_main_orientation_alt);
}

// Replaces the current matrix instead of multiplying it; null means identity.
void EngDeviceGL::SetTransformMatrix(const EngMatrix* matrix) {
    if (!eng_gl_3d_setup) return;
    if (matrix) {
        glLoadMatrixf(matrix->m);
    } else {
        glLoadIdentity();
    }
}

// Reads the matrix back from GL, as the device keeps no copy of it.
void EngDeviceGL::GetTransformMatrix(EngMatrix* out) {
    if (out) glGetFloatv(GL_MODELVIEW_MATRIX, out->m);
}

void EngDeviceGL::PushTransformMatrix() {
    if (!eng_gl_3d_setup) return;
    glPushMatrix();
    // Counts the pushes made through this method, so PopTransformMatrix can tell when none is
    // left.
    m_push_depth++;
}

void EngDeviceGL::PopTransformMatrix() {
    if (!eng_gl_3d_setup) return;
    // An unmatched pop would underflow GL's stack; it is refused rather than passed on.
    if (m_push_depth <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many pops");
        m_push_depth = 0;
        return;
    }
    glPopMatrix();
    m_push_depth--;
}

// Like the other Set builders it starts from identity and drops whatever was there. The camera
// survives this because the view is part of the projection matrix, not of the model-view one.
void EngDeviceGL::SetTransformMatrixPos(float x, float y, float z) {
    glLoadIdentity();
    glTranslatef(x, y, z);
}

void EngDeviceGL::SetTransformMatrixRot(float x, float y, float z) {
    glLoadIdentity();
    RotateXYZIfNonZero(x * rad_to_deg, y * rad_to_deg, z * rad_to_deg);
}

void EngDeviceGL::SetTransformMatrixRotDeg(float x, float y, float z) {
    glLoadIdentity();
    RotateXYZIfNonZero(x, y, z);
}

// The move is issued first and so acts last: the object turns about its own origin and is then
// placed. With px 10 and rz a quarter turn, vertex (1, 0, 0) goes to (0, 1, 0) and ends at (10, 1,
// 0).
void EngDeviceGL::SetTransformMatrixPosRot(float px, float py, float pz, float rx, float ry, float rz) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    RotateXYZIfNonZero(rx * rad_to_deg, ry * rad_to_deg, rz * rad_to_deg);
}

void EngDeviceGL::SetTransformMatrixPosRotZDeg(float px, float py, float pz, float degrees) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    if (degrees != 0.0f) glRotatef(degrees, 0.0f, 0.0f, 1.0f);
}

// Scales before moving, so the position is not scaled: vertex x 2 with sx 3 and px 10 ends at 16.
void EngDeviceGL::SetTransformMatrixPosScale(float px, float py, float pz, float sx, float sy, float sz) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    glScalef(sx, sy, sz);
}

// Scaling acts first, along the object's own axes, so uneven factors keep its shape square when it
// turns.
void EngDeviceGL::SetTransformMatrixPosRotScale(float px, float py, float pz, float rx, float ry, float rz, float sx,
                                                float sy, float sz) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    RotateXYZIfNonZero(rx * rad_to_deg, ry * rad_to_deg, rz * rad_to_deg);
    glScalef(sx, sy, sz);
}

// Rotation acts before scaling, so the stretch follows the fixed axes and uneven factors can skew
// a turned object. With sx 2 and a quarter turn about z, vertex (1, 0, 0) becomes (0, 1, 0);
// SetTransformMatrixPosRotScale gives (0, 2, 0).
void EngDeviceGL::SetTransformMatrixPosScaleRot(float px, float py, float pz, float sx, float sy, float sz, float rx,
                                                float ry, float rz) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    glScalef(sx, sy, sz);
    RotateXYZIfNonZero(rx * rad_to_deg, ry * rad_to_deg, rz * rad_to_deg);
}

// A vertex is turned about z, then stretched in x, then moved. The angle is in degrees.
void EngDeviceGL::SetTransformMatrixXScaleZRotPos(float sx, float degrees, float px, float py, float pz) {
    glLoadIdentity();
    glTranslatef(px, py, pz);
    glScalef(sx, 1.0f, 1.0f);
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
}

// In the pointer forms a null argument skips its step, so a null pos here gives plain identity.
void EngDeviceGL::SetTransformMatrixPos(const _Vector3d* pos) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
}

void EngDeviceGL::SetTransformMatrixRot(const _Vector3d* rot) {
    glLoadIdentity();
    if (rot) RotateXYZIfNonZero(rot->x * rad_to_deg, rot->y * rad_to_deg, rot->z * rad_to_deg);
}

void EngDeviceGL::SetTransformMatrixPosRot(const _Vector3d* pos, const _Vector3d* rot) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateXYZIfNonZero(rot->x * rad_to_deg, rot->y * rad_to_deg, rot->z * rad_to_deg);
}

void EngDeviceGL::SetTransformMatrixPosRotDeg(const _Vector3d* pos, const _Vector3d* rot) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateXYZIfNonZero(rot->x, rot->y, rot->z);
}

// Turns a vertex about x, then y, then z, the reverse of SetTransformMatrixPosRot. The two agree
// when just one angle is nonzero.
void EngDeviceGL::SetTransformMatrixPosRotZyx(const _Vector3d* pos, const _Vector3d* rot) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateZYXIfNonZero(rot->x * rad_to_deg, rot->y * rad_to_deg, rot->z * rad_to_deg);
}

void EngDeviceGL::SetTransformMatrixPosRotZyxDeg(const _Vector3d* pos, const _Vector3d* rot) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateZYXIfNonZero(rot->x, rot->y, rot->z);
}

// Same order as the float form: scale, rotate, move. Each part may be null on its own.
void EngDeviceGL::SetTransformMatrixPosRotScale(const _Vector3d* pos, const _Vector3d* rot, const _Vector3d* scale) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateXYZIfNonZero(rot->x * rad_to_deg, rot->y * rad_to_deg, rot->z * rad_to_deg);
    if (scale) glScalef(scale->x, scale->y, scale->z);
}

void EngDeviceGL::SetTransformMatrixPosRotScaleDeg(const _Vector3d* pos, const _Vector3d* rot,
                                                   const _Vector3d* scale) {
    glLoadIdentity();
    if (pos) glTranslatef(pos->x, pos->y, pos->z);
    if (rot) RotateXYZIfNonZero(rot->x, rot->y, rot->z);
    if (scale) glScalef(scale->x, scale->y, scale->z);
}

// Starting point for a chain of Mult calls, which build on the current matrix instead of resetting
// it.
void EngDeviceGL::MultTransformMatrixResetToIdentity() {
    glLoadIdentity();
}

// Each Mult step acts on a vertex before the steps issued earlier. A move by 10 followed by a
// scale of 2 takes x 1 to 12; issued the other way round it gives 22.
void EngDeviceGL::MultTransformMatrixPos(float x, float y, float z) {
    glTranslatef(x, y, z);
}

void EngDeviceGL::MultTransformMatrixRot(float x, float y, float z) {
    RotateXYZIfNonZero(x * rad_to_deg, y * rad_to_deg, z * rad_to_deg);
}

// Takes radians, like the other MultTransformMatrixRot methods.
void EngDeviceGL::MultTransformMatrixRotX(float angle) {
    glRotatef(angle * rad_to_deg, 1.0f, 0.0f, 0.0f);
}

void EngDeviceGL::MultTransformMatrixRotY(float angle) {
    glRotatef(angle * rad_to_deg, 0.0f, 1.0f, 0.0f);
}

void EngDeviceGL::MultTransformMatrixRotZ(float angle) {
    glRotatef(angle * rad_to_deg, 0.0f, 0.0f, 1.0f);
}

// A negative factor on one axis mirrors the object and reverses its winding, so with culling on
// the opposite faces are dropped; see SetPolygonDrawOrder.
void EngDeviceGL::MultTransformMatrixScale(float x, float y, float z) {
    glScalef(x, y, z);
}
