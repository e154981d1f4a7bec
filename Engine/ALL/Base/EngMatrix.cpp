// EngMatrix.cpp: building, combining, inverting and applying the engine's 4x4 matrices.
#include "EngMatrix.h"

#include <cmath>
#include <cstring>

#include "EngDebug.h"
#include "EngMath.h"

// Builds 4x4 transformations in place, chains them and applies them to points. Setters overwrite
// the matrix and return it, so calls can be chained; MultiplyByMatrix adds a step after the
// existing ones and PreMultiplyByMatrix one before them, both through Product. The six three-axis
// rotations come either from written-out formulas or from ChainRotations, and a macro adds their
// vector and degree forms. The transform functions use the finished matrix without changing it.
// The only changeable shared state is eng_main_orientation_alt, which SetOrientationMatrix reads
// at the time of the call.
const int eng_matrix_map[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
// SetOrientationMatrix gives the values 0 to 3 a meaning; other values make it leave the matrix
// alone.
int eng_main_orientation_alt = 0;
const float eng_matrix_identity_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

// r[4i + j] = sum over k of a[4i + k] * b[4k + j]: as transformations, a first and then b.
void Product(const float* a, const float* b, float* r) {
    // r must not overlap a or b, because its elements are written while the inputs are still being
    // read. Callers pass a local array and copy it back.
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
        }
    }
}

}  // namespace

// Starting as the identity is relied on: GetInverseMatrix uses a default-constructed matrix as the
// right-hand side of its elimination.
EngMatrix::EngMatrix() { memcpy(m, eng_matrix_identity_matrix, sizeof(m)); }

EngMatrix::EngMatrix(const EngMatrix& other) { memcpy(m, other.m, sizeof(m)); }

EngMatrix& EngMatrix::operator=(const EngMatrix& other) {
    // Copying an object onto itself would give memcpy overlapping ranges, which it does not allow.
    if (this != &other) {
        memcpy(m, other.m, sizeof(m));
    }
    return *this;
}

EngMatrix* EngMatrix::SetIdentityMatrix() {
    memcpy(m, eng_matrix_identity_matrix, sizeof(m));
    return this;
}

EngMatrix* EngMatrix::SetTranslateMatrix(float x, float y, float z) {
    SetIdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return this;
}

EngMatrix* EngMatrix::SetTranslateMatrix(const _Vector3d* v) {
    SetIdentityMatrix();
    if (v) {
        m[12] = v->x;
        m[13] = v->y;
        m[14] = v->z;
    }
    return this;
}

EngMatrix* EngMatrix::SetScaleMatrix(float x, float y, float z) {
    SetIdentityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return this;
}

EngMatrix* EngMatrix::SetScaleMatrix(float s) { return SetScaleMatrix(s, s, s); }

EngMatrix* EngMatrix::SetScaleMatrix(const _Vector3d* v) {
    SetIdentityMatrix();
    if (v) {
        m[0] = v->x;
        m[5] = v->y;
        m[10] = v->z;
    }
    return this;
}

// A positive angle turns y towards z: at a quarter turn (0, 1, 0) becomes (m[4], m[5], m[6]) = (0,
// 0, 1).
EngMatrix* EngMatrix::SetRotateXMatrix(float t) {
    float c = std::cos(t);
    float s = std::sin(t);
    SetIdentityMatrix();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    return this;
}

// The signs sit the other way round than for x and z, because a positive turn about y takes z
// towards x: at a quarter turn (0, 0, 1) becomes (1, 0, 0).
EngMatrix* EngMatrix::SetRotateYMatrix(float t) {
    float c = std::cos(t);
    float s = std::sin(t);
    SetIdentityMatrix();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
    return this;
}

EngMatrix* EngMatrix::SetRotateZMatrix(float t) {
    float c = std::cos(t);
    float s = std::sin(t);
    SetIdentityMatrix();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    return this;
}

EngMatrix* EngMatrix::SetRotateXMatrixDeg(float t) { return SetRotateXMatrix(t * ENG_MATH_DEG_TO_RAD); }
EngMatrix* EngMatrix::SetRotateYMatrixDeg(float t) { return SetRotateYMatrix(t * ENG_MATH_DEG_TO_RAD); }
EngMatrix* EngMatrix::SetRotateZMatrixDeg(float t) { return SetRotateZMatrix(t * ENG_MATH_DEG_TO_RAD); }

// Writes all sixteen elements, so no identity is needed first. The angles turn against the
// one-axis setters: with only z = pi/2, (1, 0, 0) goes to (0, -1, 0), where SetRotateZMatrix gives
// (0, 1, 0).
EngMatrix* EngMatrix::SetRotationXYZMatrix(float x, float y, float z) {
    float cx = std::cos(x), sx = std::sin(x);
    float cy = std::cos(y), sy = std::sin(y);
    float cz = std::cos(z), sz = std::sin(z);
    m[0] = cy * cz;
    m[1] = -cy * sz;
    m[2] = sy;
    m[3] = 0;
    m[4] = cz * sx * sy + cx * sz;
    m[5] = cx * cz - sx * sy * sz;
    m[6] = -sx * cy;
    m[7] = 0;
    m[8] = sx * sz - cx * sy * cz;
    m[9] = cx * sy * sz + cz * sx;
    m[10] = cx * cy;
    m[11] = 0;
    m[12] = 0;
    m[13] = 0;
    m[14] = 0;
    m[15] = 1;
    return this;
}

// Equals the transpose, and so the inverse, of SetRotationXYZMatrix(-x, -y, -z). A sign changed in
// one of the two formulas breaks that relation.
EngMatrix* EngMatrix::SetRotationZYXMatrix(float x, float y, float z) {
    float cx = std::cos(x), sx = std::sin(x);
    float cy = std::cos(y), sy = std::sin(y);
    float cz = std::cos(z), sz = std::sin(z);
    SetIdentityMatrix();
    m[0] = cy * cz;
    m[1] = sx * sy * cz - cx * sz;
    m[2] = cx * sy * cz + sx * sz;
    m[4] = cy * sz;
    m[5] = cx * cz + sx * sy * sz;
    m[6] = cx * sy * sz - sx * cz;
    m[8] = -sy;
    m[9] = sx * cy;
    m[10] = cx * cy;
    return this;
}

namespace {

// Sets the matrix to the first one-axis rotation and applies the second and third after it.
EngMatrix* ChainRotations(EngMatrix* mat, EngMatrix* (EngMatrix::*first)(float), float a1,
                          EngMatrix* (EngMatrix::*second)(float), float a2, EngMatrix* (EngMatrix::*third)(float),
                          float a3) {
    // One scratch matrix serves both later steps, since each one-axis setter begins from the
    // identity and wipes the previous rotation.
    EngMatrix step;
    (mat->*first)(a1);
    (step.*second)(a2);
    mat->MultiplyByMatrix(&step);
    (step.*third)(a3);
    mat->MultiplyByMatrix(&step);
    return mat;
}

}  // namespace

// The arguments remain the angles about x, y and z, although y is applied first; a vector's
// components therefore act on the axes of the same name.
EngMatrix* EngMatrix::SetRotationYXZMatrix(float a, float b, float c) {
    return ChainRotations(this, &EngMatrix::SetRotateYMatrix, b, &EngMatrix::SetRotateXMatrix, a,
                          &EngMatrix::SetRotateZMatrix, c);
}

EngMatrix* EngMatrix::SetRotationYZXMatrix(float a, float b, float c) {
    return ChainRotations(this, &EngMatrix::SetRotateYMatrix, b, &EngMatrix::SetRotateZMatrix, c,
                          &EngMatrix::SetRotateXMatrix, a);
}

// The arguments do not follow the axis names here: a turns about y, b about z and c about x. The
// vector form passes v->x as a, so that component turns about y.
EngMatrix* EngMatrix::SetRotationXZYMatrix(float a, float b, float c) {
    return ChainRotations(this, &EngMatrix::SetRotateYMatrix, a, &EngMatrix::SetRotateXMatrix, c,
                          &EngMatrix::SetRotateZMatrix, b);
}

// Here a turns about x, b about z and c about y, so the vector form uses v->y for the z axis and
// v->z for the y axis.
EngMatrix* EngMatrix::SetRotationZXYMatrix(float a, float b, float c) {
    return ChainRotations(this, &EngMatrix::SetRotateYMatrix, c, &EngMatrix::SetRotateXMatrix, a,
                          &EngMatrix::SetRotateZMatrix, b);
}

// The vector and degree forms of the three-axis rotations, all in the same argument order.
#define ENG_MATRIX_ROTATION_FORMS(name)                                                          \
    EngMatrix* EngMatrix::name(const _Vector3d* v) {                                             \
        if (!v) {                                                                                \
            return SetIdentityMatrix();                                                          \
        }                                                                                        \
        return name(v->x, v->y, v->z);                                                           \
    }                                                                                            \
    EngMatrix* EngMatrix::name##Deg(float a, float b, float c) {                                 \
        return name(a * ENG_MATH_DEG_TO_RAD, b * ENG_MATH_DEG_TO_RAD, c * ENG_MATH_DEG_TO_RAD); \
    }                                                                                            \
    EngMatrix* EngMatrix::name##Deg(const _Vector3d* v) {                                        \
        if (!v) {                                                                                \
            return SetIdentityMatrix();                                                          \
        }                                                                                        \
        return name##Deg(v->x, v->y, v->z);                                                      \
    }

// Each use defines three members that end in the float form of the same name, which has to be
// written separately. The degree vector form goes through the degree float form, so the conversion
// happens once.
ENG_MATRIX_ROTATION_FORMS(SetRotationXYZMatrix)
ENG_MATRIX_ROTATION_FORMS(SetRotationZYXMatrix)
ENG_MATRIX_ROTATION_FORMS(SetRotationYXZMatrix)
ENG_MATRIX_ROTATION_FORMS(SetRotationYZXMatrix)
ENG_MATRIX_ROTATION_FORMS(SetRotationXZYMatrix)
ENG_MATRIX_ROTATION_FORMS(SetRotationZXYMatrix)

#undef ENG_MATRIX_ROTATION_FORMS

void EngMatrix::GetRotationAngles(_Vector3d* out) const {
    if (!out) {
        return;
    }
    // In a SetRotationXYZMatrix result m[2] is sin(y), hence the negated angle. The matrix must be
    // a rotation without scale, as asin gives NaN outside -1 to 1.
    double y = -std::asin((double)m[2]);
    double c = std::cos(y);
    double x;
    double z;
    // asin keeps y within a quarter turn, so c is not negative and dividing by it preserves the
    // signs atan2 needs. Below 0.005, about 0.3 degrees from a quarter turn, the divided elements
    // are too small to give reliable angles.
    if (std::fabs(c) > 0.005) {
        x = std::atan2(-m[6] / c, m[10] / c);
        z = std::atan2(-m[1] / c, m[0] / c);
    } else {
        // Near a quarter turn of y the x and z rotations act about the same axis and cannot be
        // told apart. With x set to 0, m[4] and m[5] reduce to sin(z) and cos(z), so z takes the
        // whole turn.
        x = 0;
        z = std::atan2((double)m[4], (double)m[5]);
    }
    out->x = (float)x;
    out->y = (float)y;
    out->z = (float)z;
}

// A scale by 2 multiplied by a translation of (1, 0, 0) takes x = 3 to 7; PreMultiplyByMatrix with
// the same two takes it to 8. A null b changes nothing.
EngMatrix* EngMatrix::MultiplyByMatrix(const EngMatrix* b) {
    if (!b) {
        return this;
    }
    float r[16];
    Product(m, b->m, r);
    memcpy(m, r, sizeof(m));
    return this;
}

EngMatrix* EngMatrix::PreMultiplyByMatrix(const EngMatrix* b) {
    if (!b) {
        return this;
    }
    // Through a temporary, so that b may be this matrix.
    float r[16];
    Product(b->m, m, r);
    memcpy(m, r, sizeof(m));
    return this;
}

// m[11] = -1 makes w equal to -z, and the later division by w creates the perspective. With near 1
// and far 3, m[10] is -2 and m[14] is -3, so z = -1 maps to -1 and z = -3 to 3 / 3 = 1. The two
// bounds of each pair must differ, because their differences are divisors.
EngMatrix* EngMatrix::SetFrustumMatrix(float left, float right, float bottom, float top, float near_z, float far_z) {
    memset(m, 0, sizeof(m));
    m[0] = 2 * near_z / (right - left);
    m[5] = 2 * near_z / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(far_z + near_z) / (far_z - near_z);
    m[11] = -1;
    m[14] = -2 * far_z * near_z / (far_z - near_z);
    return this;
}

EngMatrix* EngMatrix::SetPerspectiveMatrix(float fovy_degrees, float aspect, float near_z, float far_z) {
    // Dividing by 360 instead of 180 converts and halves the angle in one step. A field of view of
    // 90 degrees with near_z = 1 gives h = 1, and aspect widens only the horizontal bounds.
    float h = (float)(near_z * std::tan((double)fovy_degrees * 3.1415927 / 360.0));
    return SetFrustumMatrix(-h * aspect, h * aspect, -h, h, near_z, far_z);
}

EngMatrix* EngMatrix::SetOrthoMatrix(float left, float right, float bottom, float top, float near_z, float far_z) {
    // An empty extent would divide by zero. The error is reported and the matrix keeps its
    // previous contents, so it is not the identity afterwards.
    if (right - left == 0 || top - bottom == 0 || far_z - near_z == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return this;
    }
    memset(m, 0, sizeof(m));
    // With left = 0 and right = 800, x = 0 maps to -1 and x = 800 to 1. Reversed bounds are
    // allowed and mirror the axis: bottom = 600 and top = 0 put y = 0 at the top.
    m[0] = 2 / (right - left);
    m[5] = 2 / (top - bottom);
    m[10] = -2 / (far_z - near_z);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far_z + near_z) / (far_z - near_z);
    m[15] = 1;
    return this;
}

EngMatrix* EngMatrix::SetLookAtMatrix(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up) {
    SetIdentityMatrix();
    if (!eye || !target || !up) {
        return this;
    }
    // Points from the target back to the eye, because the view looks along negative z. The up
    // vector must not be parallel to it, or the cross product has no direction to offer.
    _Vector3d f = {eye->x - target->x, eye->y - target->y, eye->z - target->z};
    EngMathUnifyNormal(&f);
    _Vector3d s;
    _Vector3d u;
    EngMathGetVectorCrossProduct(&s, up, &f);
    EngMathGetVectorCrossProduct(&u, &f, &s);
    EngMathUnifyNormal(&s);
    EngMathUnifyNormal(&u);
    // The axes fill rows, not columns, so multiplying by a point measures it along s, u and f.
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = f.x;
    m[6] = f.y;
    m[10] = f.z;
    EngMatrix move;
    move.SetTranslateMatrix(-eye->x, -eye->y, -eye->z);
    // The move by -eye has to come before the rotation, so that the eye itself lands on the
    // origin. Multiplying the other way round would shift along the rotated axes.
    return PreMultiplyByMatrix(&move);
}

EngMatrix* EngMatrix::SetLookAtMatrixLH(const _Vector3d* eye, const _Vector3d* target, const _Vector3d* up) {
    if (!eye || !target || !up) {
        return SetIdentityMatrix();
    }
    memset(m, 0, sizeof(m));
    _Vector3d z = {target->x - eye->x, target->y - eye->y, target->z - eye->z};
    _Vector3d x;
    _Vector3d y;
    EngMathGetVectorCrossProduct(&x, up, &z);
    EngMathUnifyNormal(&z);
    EngMathUnifyNormal(&x);
    // Taken after z and x have been normalised: they are perpendicular, so y already has unit
    // length and needs no normalising.
    EngMathGetVectorCrossProduct(&y, &z, &x);
    m[0] = -x.x;
    m[4] = -x.y;
    m[8] = -x.z;
    m[1] = -y.x;
    m[5] = -y.y;
    m[9] = -y.z;
    m[2] = -z.x;
    m[6] = -z.y;
    m[10] = -z.z;
    // The axes above are stored negated, so a plain positive dot product with the eye cancels them
    // at the eye's position and sends it to the origin. No separate translation matrix is needed.
    m[12] = EngMathDotProduct(&x, eye);
    m[13] = EngMathDotProduct(&y, eye);
    m[14] = EngMathDotProduct(&z, eye);
    m[15] = 1;
    return this;
}

// Value 1 is a half turn, 2 three quarters of a turn and 3 a quarter turn, so the numbers do not
// rise with the angle.
EngMatrix* EngMatrix::SetOrientationMatrix() {
    switch (eng_main_orientation_alt) {
        case 0:
            return SetIdentityMatrix();
        case 1:
            return SetRotateZMatrix(ENG_MATH_PI);
        case 2:
            return SetRotateZMatrix(ENG_MATH_THREE_HALF_PI);
        case 3:
            return SetRotateZMatrix(ENG_MATH_HALF_PI);
        default:
            // An unlisted value keeps whatever the matrix held before, unlike case 0, which resets
            // it.
            return this;
    }
}

// Gauss-Jordan elimination: row steps that turn the copy a into the identity are repeated on b,
// which starts as the identity and ends as the inverse. The source is only read through the copy,
// which is why out may be this matrix. A null out returns before ok is touched.
EngMatrix* EngMatrix::GetInverseMatrix(EngMatrix* out, char* ok) const {
    if (!out) {
        return nullptr;
    }
    EngMatrix a(*this);
    EngMatrix b;
    for (int i = 0; i < 4; i++) {
        int p = i;
        // Picks the largest remaining element of the column as pivot, which avoids dividing by a
        // zero on the diagonal and limits rounding errors.
        for (int r = i + 1; r < 4; r++) {
            if (std::fabs(a(r, i)) > std::fabs(a(p, i))) {
                p = r;
            }
        }
        // The limit is absolute, not relative to the matrix, so a valid but minute scale such as
        // 0.000000001 also counts as singular.
        if (std::fabs(a(p, i)) < 0.00000001f) {
            if (ok) {
                *ok = 0;
            }
            return out->SetIdentityMatrix();
        }
        if (p != i) {
            for (int c = 0; c < 4; c++) {
                float t = a(i, c);
                a(i, c) = a(p, c);
                a(p, c) = t;
                t = b(i, c);
                b(i, c) = b(p, c);
                b(p, c) = t;
            }
        }
        // Kept in a local because the loop overwrites a(i, i) while the rest of the row still has
        // to be divided by it.
        float pivot = a(i, i);
        if (pivot != 1.0f) {
            for (int c = 0; c < 4; c++) {
                a(i, c) /= pivot;
                b(i, c) /= pivot;
            }
        }
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int r = 0; r < 4; r++) {
            if (r == i) {
                continue;
            }
            // Saved first, since the loop sets a(r, i) to about zero before it has finished the
            // row.
            float g = a(r, i);
            if (std::fabs(g) > 0.00000001f) {
                for (int c = 0; c < 4; c++) {
                    a(r, c) -= g * a(i, c);
                    b(r, c) -= g * b(i, c);
                }
            }
        }
    }
    *out = b;
    return out;
}

// Passing p as both input and output works because TransformVectorByMatrix3 receives the
// coordinates by value.
_Vector3d* EngMatrix::TransformVectorByMatrix(_Vector3d* p) const { return TransformVectorByMatrix2(p, p); }

_Vector3d* EngMatrix::TransformVectorByMatrix2(const _Vector3d* in, _Vector3d* out) const {
    if (!in || !out) {
        return nullptr;
    }
    TransformVectorByMatrix3(in->x, in->y, in->z, out);
    return out;
}

void EngMatrix::TransformVectorByMatrix3(float x, float y, float z, _Vector3d* out) const {
    if (!out) {
        return;
    }
    float rx = m[0] * x + m[4] * y + m[8] * z + m[12];
    float ry = m[1] * x + m[5] * y + m[9] * z + m[13];
    float rz = m[2] * x + m[6] * y + m[10] * z + m[14];
    float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    // For translations, scales and rotations w is 1 and the division changes nothing; a
    // perspective matrix makes it vary. At w = 0 the undivided values are returned.
    if (w != 0) {
        rx /= w;
        ry /= w;
        rz /= w;
    }
    out->x = rx;
    out->y = ry;
    out->z = rz;
}

// Treats the point as lying at z = 0, so the third column, m[8] to m[11], has no influence.
_Vector2d* EngMatrix::TransformVector2dByMatrix2(const _Vector2d* in, _Vector2d* out) const {
    if (!in || !out) {
        return nullptr;
    }
    // The same object for both is reported and returned untransformed.
    if (in == out) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
        return out;
    }
    float rx = m[0] * in->x + m[4] * in->y + m[12];
    float ry = m[1] * in->x + m[5] * in->y + m[13];
    float w = m[3] * in->x + m[7] * in->y + m[15];
    if (w != 0) {
        rx /= w;
        ry /= w;
    }
    out->x = rx;
    out->y = ry;
    return out;
}

_EngMatrixDxMatrix* EngMatrix::GetDxMatrix(_EngMatrixDxMatrix* dx) const {
    if (!dx) {
        return nullptr;
    }
    // A plain copy suffices where the other side uses row vectors stored row by row: that puts the
    // translation in elements 12 to 14 too.
    memcpy(dx->m, m, sizeof(m));
    return dx;
}

EngMatrix* EngMatrix::GetDxMatrix() {
    // Each pair mirrors an element across the diagonal and appears once; listing a pair twice
    // would swap it back.
    static const int pairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
    for (const auto& pair : pairs) {
        float t = m[pair[0]];
        m[pair[0]] = m[pair[1]];
        m[pair[1]] = t;
    }
    return this;
}

EngMatrix* EngMatrix::ConvertFromDxMatrix(const _EngMatrixDxMatrix* dx) {
    if (!dx) {
        return nullptr;
    }
    memcpy(m, dx->m, sizeof(m));
    return this;
}

// Transposing twice restores the original, so the same function serves both directions.
EngMatrix* EngMatrix::ConvertFromDxMatrix() { return GetDxMatrix(); }

EngMatrix* EngMatrixMultiplyMatrixByMatrix(const EngMatrix* a, const EngMatrix* b, EngMatrix* out) {
    if (!a || !b || !out) {
        return nullptr;
    }
    // Built in a temporary, so that out may be a or b.
    EngMatrix r(*a);
    r.PreMultiplyByMatrix(b);
    *out = r;
    return out;
}

EngMatrix* EngMatrixLinearInterpolateTwoMatrices(const EngMatrix* a, const EngMatrix* b, float t, EngMatrix* out) {
    if (!a || !b || !out) {
        return nullptr;
    }
    // Each element depends only on the elements at its own index, so out may be a or b. t is not
    // limited to 0 to 1. Blended rotations are generally no longer rotations: halfway between the
    // identity and a half turn about z, m[0] and m[5] are both 0.
    for (int i = 0; i < 16; i++) {
        out->m[i] = a->m[i] + (b->m[i] - a->m[i]) * t;
    }
    return out;
}
