// EngMatrix.h: the engine's 4x4 transformation matrix in OpenGL's element order.
#pragma once

#include "EngTypes.h"

// Sixteen floats as a DirectX-style interface exchanges them.
typedef struct _EngMatrixDxMatrix {
    float m[16];
} EngMatrixDxMatrix;

// Array index of element (row, column), by 4 * row + column: element (r, c) is m[4c + r].
extern const int eng_matrix_map[16];
extern const float eng_matrix_identity_matrix[16];
// The second orientation that rotates touch input and 2D drawing on mobile devices; always 0 on the desktop.
extern int eng_main_orientation_alt;

// Points are column vectors (p' = M p) and the translation is m[12], m[13], m[14], so m can be handed
// to glLoadMatrixf unchanged. Angles are radians except in the Deg forms. Members return the matrix.
class EngMatrix {
public:
    float m[16];

    EngMatrix();
    EngMatrix(const EngMatrix& other);
    EngMatrix& operator=(const EngMatrix& other);

    float& operator()(int row, int column) { return m[eng_matrix_map[4 * row + column]]; }
    float operator()(int row, int column) const { return m[eng_matrix_map[4 * row + column]]; }

    EngMatrix* SetIdentityMatrix();
    EngMatrix* SetTranslateMatrix(float x, float y, float z);
    EngMatrix* SetTranslateMatrix(const _Vector3d* v);
    EngMatrix* SetScaleMatrix(float x, float y, float z);
    EngMatrix* SetScaleMatrix(float s);
    EngMatrix* SetScaleMatrix(const _Vector3d* v);

    // Counter-clockwise seen from the positive end of the axis, as glRotatef.
    EngMatrix* SetRotateXMatrix(float t);
    EngMatrix* SetRotateYMatrix(float t);
    EngMatrix* SetRotateZMatrix(float t);
    EngMatrix* SetRotateXMatrixDeg(float t);
    EngMatrix* SetRotateYMatrixDeg(float t);
    EngMatrix* SetRotateZMatrixDeg(float t);

    // Three-axis rotations. XYZ applies X(-x), Y(-y), Z(-z) in turn; ZYX applies Z(-z), Y(-y), X(-x);
    // YXZ (a, b, c) applies Y(b), X(a), Z(c); YZX: Y(b), Z(c), X(a); XZY: Y(a), X(c), Z(b); ZXY: Y(c), X(a), Z(b).
    // A null vector gives the identity.
    EngMatrix* SetRotationXYZMatrix(float x, float y, float z);
    EngMatrix* SetRotationXYZMatrix(const _Vector3d* v);
    EngMatrix* SetRotationXYZMatrixDeg(float x, float y, float z);
    EngMatrix* SetRotationXYZMatrixDeg(const _Vector3d* v);
    EngMatrix* SetRotationZYXMatrix(float x, float y, float z);
    EngMatrix* SetRotationZYXMatrix(const _Vector3d* v);
    EngMatrix* SetRotationZYXMatrixDeg(float x, float y, float z);
    EngMatrix* SetRotationZYXMatrixDeg(const _Vector3d* v);
    EngMatrix* SetRotationYXZMatrix(float a, float b, float c);
    EngMatrix* SetRotationYXZMatrix(const _Vector3d* v);
    EngMatrix* SetRotationYXZMatrixDeg(float a, float b, float c);
    EngMatrix* SetRotationYXZMatrixDeg(const _Vector3d* v);
    EngMatrix* SetRotationYZXMatrix(float a, float b, float c);
    EngMatrix* SetRotationYZXMatrix(const _Vector3d* v);
    EngMatrix* SetRotationYZXMatrixDeg(float a, float b, float c);
    EngMatrix* SetRotationYZXMatrixDeg(const _Vector3d* v);
    EngMatrix* SetRotationXZYMatrix(float a, float b, float c);
    EngMatrix* SetRotationXZYMatrix(const _Vector3d* v);
    EngMatrix* SetRotationXZYMatrixDeg(float a, float b, float c);
    EngMatrix* SetRotationXZYMatrixDeg(const _Vector3d* v);
    EngMatrix* SetRotationZXYMatrix(float a, float b, float c);
    EngMatrix* SetRotationZXYMatrix(const _Vector3d* v);
    EngMatrix* SetRotationZXYMatrixDeg(float a, float b, float c);
    EngMatrix* SetRotationZXYMatrixDeg(const _Vector3d* v);
    // On a SetRotationXYZMatrix (x, y, z) result with |y| < pi/2 this gives (x, -y, z).
    void GetRotationAngles(_Vector3d* out) const;

    // This matrix followed by b (b applied last); b may be this matrix.
    EngMatrix* MultiplyByMatrix(const EngMatrix* b);
    // b followed by this matrix (b applied first); b may be this matrix.
    EngMatrix* PreMultiplyByMatrix(const EngMatrix* b);

    // The glFrustum, gluPerspective (fovy in degrees) and glOrtho matrices.
    EngMatrix* SetFrustumMatrix(float left, float right, float bottom, float top, float near_z, float far_z);
    EngMatrix* SetPerspectiveMatrix(float fovy_degrees, float aspect, float near_z, float far_z);
    EngMatrix* SetOrthoMatrix(float left, float right, float bottom, float top, float near_z, float far_z);
    // The gluLookAt matrix; identity when any vector is null.
    EngMatrix* SetLookAtMatrix(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);
    // The right-handed matrix with its second row negated (the picture upside down); identity for null.
    EngMatrix* SetLookAtMatrixLH(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up);
    // Rotation for eng_main_orientation_alt; identity for 0.
    EngMatrix* SetOrientationMatrix();

    // Writes the inverse into out (which may be this matrix) and returns it. A singular matrix gives the
    // identity and *ok = 0; ok is not written on success, so set it to 1 first.
    EngMatrix* GetInverseMatrix(EngMatrix* out, char* ok) const;

    // Transform points with w = 1, dividing by the resulting w unless it is 0.
    _Vector3d* TransformVectorByMatrix(_Vector3d* p) const;
    _Vector3d* TransformVectorByMatrix2(const _Vector3d* in, _Vector3d* out) const;
    void TransformVectorByMatrix3(float x, float y, float z, _Vector3d* out) const;
    // in and out must differ.
    _Vector2d* TransformVector2dByMatrix2(const _Vector2d* in, _Vector2d* out) const;

    // The one-argument forms copy the floats unchanged; the bare forms transpose in place.
    _EngMatrixDxMatrix* GetDxMatrix(_EngMatrixDxMatrix* dx) const;
    EngMatrix* GetDxMatrix();
    EngMatrix* ConvertFromDxMatrix(const _EngMatrixDxMatrix* dx);
    EngMatrix* ConvertFromDxMatrix();
};

// out = b applied first, then a; out may be a or b. Null when any argument is null.
EngMatrix* EngMatrixMultiplyMatrixByMatrix(const EngMatrix* a, const EngMatrix* b, EngMatrix* out);
EngMatrix* EngMatrixLinearInterpolateTwoMatrices(const EngMatrix* a, const EngMatrix* b, float t, EngMatrix* out);
