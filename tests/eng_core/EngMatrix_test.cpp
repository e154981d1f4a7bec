// Tests of the 4x4 matrices: element order, rotations, products, projections, look-at, inverse and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngMatrix.h"
#include "LogCapture.h"

namespace {

// Rounded to a float, so the cosine of kPi / 2 comes out tiny but not exactly 0. The tests that
// turn by fractions of kPi therefore compare with a small tolerance.
const float kPi = 3.14159265f;

// The log and eng_main_orientation_alt are global and outlive a test. The log is emptied before
// each test, so LogContains can't match a message from an earlier one, and the orientation goes
// back to 0 afterwards, since the last test leaves it at 9.
class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
    void TearDown() override { eng_main_orientation_alt = 0; }
};

// Compares in storage order, so a reported element i is row i % 4 of column i / 4. A tolerance of
// 0 demands equal values, though 0 and -0 still match.
void ExpectMatrixNear(const EngMatrix& expect, const EngMatrix& got, float tol, const char* what) {
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(expect.m[i], got.m[i], tol) << what << " element " << i;
    }
}

void ExpectVectorNear(const _Vector3d& expect, const _Vector3d& got, float tol, const char* what) {
    EXPECT_NEAR(expect.x, got.x, tol) << what;
    EXPECT_NEAR(expect.y, got.y, tol) << what;
    EXPECT_NEAR(expect.z, got.z, tol) << what;
}

// Values are given in storage order, so each group of four is a column, not a row, and the last
// group holds the translation. A list longer than 16 does not compile; a shorter one is filled up
// with zeros.
EngMatrix Make(const float (&v)[16]) {
    EngMatrix r;
    for (int i = 0; i < 16; i++) r.m[i] = v[i];
    return r;
}

TEST_F(MatrixTest, ElementOrderIsGlColumnMajor) {
    EngMatrix mat;
    ExpectMatrixNear(Make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), mat, 0, "new matrix");
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            // Gives each cell its own value, so swapped indices show up: row 1, column 2 holds 12
            // and must sit in m[9], while its mirror cell holds 21.
            mat(r, c) = (float)(10 * r + c);
        }
    }
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ((float)(10 * r + c), mat.m[4 * c + r]);
            // Indexing through a const reference needs the const form of the operator, which must
            // read the same cell as the writable one.
            const EngMatrix& view = mat;
            EXPECT_EQ(mat.m[4 * c + r], view(r, c));
        }
    }
    // The setter has to replace the whole matrix. Values left over from the numbering above would
    // spoil the exact {6, 7, 8} expected for the moved point.
    mat.SetTranslateMatrix(5, 6, 7);
    EXPECT_EQ(5, mat.m[12]);
    EXPECT_EQ(6, mat.m[13]);
    EXPECT_EQ(7, mat.m[14]);
    EXPECT_EQ(5, mat(0, 3));
    _Vector3d p = {1, 1, 1};
    mat.TransformVectorByMatrix(&p);
    ExpectVectorNear({6, 7, 8}, p, 0, "translated point");

    _Vector3d s = {2, 3, 4};
    mat.SetScaleMatrix(&s);
    ExpectMatrixNear(Make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), mat, 0, "scale vector");
    // nullptr can't convert to float, so this reaches the pointer overload. Null resets to
    // identity instead of keeping the 2, 3, 4 scale.
    mat.SetScaleMatrix(nullptr);
    ExpectMatrixNear(EngMatrix(), mat, 0, "scale null");
    mat.SetScaleMatrix(5.0f);
    ExpectMatrixNear(Make({5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1}), mat, 0, "uniform scale");
    mat.SetTranslateMatrix(nullptr);
    ExpectMatrixNear(EngMatrix(), mat, 0, "translate null");
}

TEST_F(MatrixTest, OneAxisRotationsTurnCounterClockwise) {
    // Each row names the radian and degree setters of one axis and where a quarter turn takes a
    // point: x to y about Z, y to z about X, z to x about Y.
    const struct {
        EngMatrix* (EngMatrix::*rad)(float);
        EngMatrix* (EngMatrix::*deg)(float);
        _Vector3d from;
        _Vector3d to;
    } cases[] = {
        {&EngMatrix::SetRotateZMatrix, &EngMatrix::SetRotateZMatrixDeg, {1, 0, 0}, {0, 1, 0}},
        {&EngMatrix::SetRotateXMatrix, &EngMatrix::SetRotateXMatrixDeg, {0, 1, 0}, {0, 0, 1}},
        {&EngMatrix::SetRotateYMatrix, &EngMatrix::SetRotateYMatrixDeg, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        EngMatrix rad;
        EngMatrix deg;
        (rad.*c.rad)(kPi / 2);
        (deg.*c.deg)(90.0f);
        _Vector3d p = c.from;
        rad.TransformVectorByMatrix(&p);
        ExpectVectorNear(c.to, p, 1e-6f, "quarter turn");
        ExpectMatrixNear(rad, deg, 1e-6f, "degree form");
        EXPECT_EQ(1.0f, rad.m[15]);
    }
}

TEST_F(MatrixTest, ProductsApplyInTheirOrder) {
    EngMatrix move;
    EngMatrix turn;
    move.SetTranslateMatrix(5, 6, 7);
    turn.SetRotateZMatrix(kPi / 2);

    EngMatrix mat = move;
    // The argument is applied after what the matrix already does: {1, 0, 0} moves to {6, 6, 7},
    // and the quarter turn then maps (x, y) to (-y, x), giving {-6, 6, 7}.
    mat.MultiplyByMatrix(&turn);
    _Vector3d p = {1, 0, 0};
    mat.TransformVectorByMatrix(&p);
    ExpectVectorNear({-6, 6, 7}, p, 1e-5f, "translate, then turn");

    mat = move;
    // Here the argument is applied first: {1, 0, 0} turns to {0, 1, 0} and then moves to {5, 7,
    // 7}.
    mat.PreMultiplyByMatrix(&turn);
    p = {1, 0, 0};
    mat.TransformVectorByMatrix(&p);
    ExpectVectorNear({5, 7, 7}, p, 1e-5f, "turn, then translate");

    EngMatrix out;
    EXPECT_EQ(&out, EngMatrixMultiplyMatrixByMatrix(&move, &turn, &out));
    ExpectMatrixNear(mat, out, 1e-6f, "free product applies b first");

    // A matrix times itself, either way round, and a product written over one of its inputs.
    EngMatrix twice = turn;
    // The factor is the matrix being overwritten, so the product must not read elements it has
    // already replaced. Two quarter turns have to equal the half turn built below.
    twice.MultiplyByMatrix(&twice);
    EngMatrix half;
    half.SetRotateZMatrix(kPi);
    ExpectMatrixNear(half, twice, 1e-6f, "multiply by itself");
    EngMatrix general = Make({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 1, 2, 3, 1});
    // Holds the same values at another address, so the expected square is computed without the
    // factor sharing storage with the result.
    EngMatrix copy = general;
    EngMatrix pre = general;
    pre.PreMultiplyByMatrix(&pre);
    EngMatrix expect = general;
    expect.PreMultiplyByMatrix(&copy);
    ExpectMatrixNear(expect, pre, 1e-5f, "pre-multiply by itself");
    EngMatrix a = move;
    EngMatrix b = turn;
    // The output overwrites the second input here and the first input further down. Both must give
    // the same product as a separate output, so a and b are set again in between.
    EngMatrixMultiplyMatrixByMatrix(&a, &b, &b);
    ExpectMatrixNear(mat, b, 1e-6f, "out is b");
    a = move;
    b = turn;
    EngMatrixMultiplyMatrixByMatrix(&a, &b, &a);
    ExpectMatrixNear(mat, a, 1e-6f, "out is a");

    // The free function reports a null input or output by returning null, whereas the member
    // products ignore a null factor and leave the matrix as it was.
    EXPECT_EQ(nullptr, EngMatrixMultiplyMatrixByMatrix(nullptr, &turn, &out));
    EXPECT_EQ(nullptr, EngMatrixMultiplyMatrixByMatrix(&move, &turn, nullptr));
    EngMatrix same = move;
    same.MultiplyByMatrix(nullptr);
    same.PreMultiplyByMatrix(nullptr);
    ExpectMatrixNear(move, same, 0, "null factor");
}

// One rotation order with its four setters (radians or degrees, three floats or a vector) and the
// one-axis turns that must produce the same result.
struct RotationCase {
    const char* name;
    EngMatrix* (EngMatrix::*three)(float, float, float);
    EngMatrix* (EngMatrix::*three_deg)(float, float, float);
    EngMatrix* (EngMatrix::*vec)(const _Vector3d*);
    EngMatrix* (EngMatrix::*vec_deg)(const _Vector3d*);
    // Which one-axis turns a point goes through, in order: axis letter and the angle taken from (a, b, c).
    char axes[3];
    // arg[k] is the index of the angle used for the turn about axes[k], so the axis order and the
    // angle order can differ.
    int arg[3];
    // Multiplies all three angles. It is -1 for XYZ and ZYX, whose turns run opposite to the
    // one-axis setters.
    float sign;
};

// Builds the expected result from the one-axis setters, which have their own test above. p is a
// copy, so the caller's point is kept, and another axis letter would leave r as identity and
// return the point unchanged.
_Vector3d TurnPoint(_Vector3d p, char axis, float angle) {
    EngMatrix r;
    if (axis == 'X') r.SetRotateXMatrix(angle);
    if (axis == 'Y') r.SetRotateYMatrix(angle);
    if (axis == 'Z') r.SetRotateZMatrix(angle);
    r.TransformVectorByMatrix(&p);
    return p;
}

TEST_F(MatrixTest, SixRotationOrdersTurnPointsInTheirOrder) {
    // The setter names do not always spell the axes used. XZY, for example, turns about Y by the
    // first angle, then X by the third, then Z by the second. The field types pick the right
    // overload, since the float and vector forms share a name.
    const RotationCase cases[] = {
        {"XYZ", &EngMatrix::SetRotationXYZMatrix, &EngMatrix::SetRotationXYZMatrixDeg, &EngMatrix::SetRotationXYZMatrix,
         &EngMatrix::SetRotationXYZMatrixDeg, {'X', 'Y', 'Z'}, {0, 1, 2}, -1},
        {"ZYX", &EngMatrix::SetRotationZYXMatrix, &EngMatrix::SetRotationZYXMatrixDeg, &EngMatrix::SetRotationZYXMatrix,
         &EngMatrix::SetRotationZYXMatrixDeg, {'Z', 'Y', 'X'}, {2, 1, 0}, -1},
        {"YXZ", &EngMatrix::SetRotationYXZMatrix, &EngMatrix::SetRotationYXZMatrixDeg, &EngMatrix::SetRotationYXZMatrix,
         &EngMatrix::SetRotationYXZMatrixDeg, {'Y', 'X', 'Z'}, {1, 0, 2}, 1},
        {"YZX", &EngMatrix::SetRotationYZXMatrix, &EngMatrix::SetRotationYZXMatrixDeg, &EngMatrix::SetRotationYZXMatrix,
         &EngMatrix::SetRotationYZXMatrixDeg, {'Y', 'Z', 'X'}, {1, 2, 0}, 1},
        {"XZY", &EngMatrix::SetRotationXZYMatrix, &EngMatrix::SetRotationXZYMatrixDeg, &EngMatrix::SetRotationXZYMatrix,
         &EngMatrix::SetRotationXZYMatrixDeg, {'Y', 'X', 'Z'}, {0, 2, 1}, 1},
        {"ZXY", &EngMatrix::SetRotationZXYMatrix, &EngMatrix::SetRotationZXYMatrixDeg, &EngMatrix::SetRotationZXYMatrix,
         &EngMatrix::SetRotationZXYMatrixDeg, {'Y', 'X', 'Z'}, {2, 0, 1}, 1},
    };
    // The first three sets have a single nonzero angle, which ties a failure to one argument; the
    // last two mix all three, so the order of the turns matters.
    const float angles[][3] = {{0.3f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.0f, 0.0f, -1.1f},
                               {0.4f, -0.9f, 2.2f}, {-2.5f, 1.3f, 0.6f}};
    // The images of the three unit points are the columns of the rotation, and the fourth point
    // combines them.
    const _Vector3d points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2.0f, 0.5f}};
    for (const RotationCase& c : cases) {
        for (const auto& ang : angles) {
            EngMatrix mat;
            (mat.*c.three)(ang[0], ang[1], ang[2]);
            for (const _Vector3d& pt : points) {
                _Vector3d expect = pt;
                // For XYZ with {0.4, -0.9, 2.2} the sign of -1 makes this X by -0.4, then Y by
                // 0.9, then Z by -2.2.
                for (int k = 0; k < 3; k++) expect = TurnPoint(expect, c.axes[k], c.sign * ang[c.arg[k]]);
                _Vector3d got = pt;
                mat.TransformVectorByMatrix(&got);
                ExpectVectorNear(expect, got, 1e-5f, c.name);
            }
            _Vector3d v = {ang[0], ang[1], ang[2]};
            EngMatrix from_vector;
            (from_vector.*c.vec)(&v);
            // Tolerance 0: the vector form must give the very same floats as the three-float form.
            // The degree forms below get some slack, because converting the angles rounds them.
            ExpectMatrixNear(mat, from_vector, 0, c.name);
            const float to_deg = 180.0f / kPi;
            EngMatrix deg;
            (deg.*c.three_deg)(ang[0] * to_deg, ang[1] * to_deg, ang[2] * to_deg);
            ExpectMatrixNear(mat, deg, 1e-5f, c.name);
            _Vector3d vd = {ang[0] * to_deg, ang[1] * to_deg, ang[2] * to_deg};
            EngMatrix deg_vector;
            (deg_vector.*c.vec_deg)(&vd);
            ExpectMatrixNear(mat, deg_vector, 1e-5f, c.name);
        }
        EngMatrix null_vector;
        // A new matrix is already identity, so a translation goes in first. Otherwise a setter
        // that did nothing on null would pass too.
        null_vector.SetTranslateMatrix(1, 2, 3);
        (null_vector.*c.vec)(nullptr);
        ExpectMatrixNear(EngMatrix(), null_vector, 0, c.name);
        null_vector.SetTranslateMatrix(1, 2, 3);
        (null_vector.*c.vec_deg)(nullptr);
        ExpectMatrixNear(EngMatrix(), null_vector, 0, c.name);
    }
}

TEST_F(MatrixTest, RotationAnglesReadBack) {
    // The middle angle stays within a quarter turn either way and the others within a half turn.
    // Outside those ranges a different triple describes the same rotation, so the input could not
    // be expected back.
    const float cases[][3] = {{0.3f, 0.2f, -0.4f}, {-1.2f, -1.0f, 2.0f}, {2.9f, 1.4f, -3.0f}, {0, 0, 0}};
    for (const auto& a : cases) {
        EngMatrix mat;
        mat.SetRotationXYZMatrix(a[0], a[1], a[2]);
        _Vector3d got;
        mat.GetRotationAngles(&got);
        // The y angle comes back with its sign flipped: {0.3, 0.2, -0.4} reads as {0.3, -0.2,
        // -0.4}. Feeding the result straight back into SetRotationXYZMatrix would not rebuild the
        // matrix.
        ExpectVectorNear({a[0], -a[1], a[2]}, got, 1e-4f, "angles read back");
    }
    // At a quarter turn about y, x cannot be told apart from z and is given as 0.
    EngMatrix gimbal;
    gimbal.SetRotationXYZMatrix(0.5f, kPi / 2, 0.25f);
    _Vector3d got = {9, 9, 9};
    gimbal.GetRotationAngles(&got);
    EXPECT_EQ(0.0f, got.x);
    // The sine is flat near a quarter turn, so a rounding error in a matrix element shifts the
    // angle far more than elsewhere; hence the wider tolerance.
    EXPECT_NEAR(-kPi / 2, got.y, 1e-3f);
    gimbal.GetRotationAngles(nullptr);
}

TEST_F(MatrixTest, Projections) {
    EngMatrix persp;
    persp.SetPerspectiveMatrix(45, 1, 0.01f, 100);
    // The first argument is the full vertical angle in degrees, so the scale is 1 / tan(22.5°),
    // about 2.414. With an aspect of 1 the x scale is the same.
    EXPECT_NEAR(1.0 / std::tan(22.5 * M_PI / 180.0), persp.m[5], 1e-4);
    EXPECT_NEAR(persp.m[5], persp.m[0], 1e-6);
    // A 0 here and -1 in m[11] make w equal to -z, so the transform divides by the distance in
    // front of the camera.
    EXPECT_EQ(0.0f, persp.m[15]);
    EXPECT_EQ(-1.0f, persp.m[11]);
    // The near plane's centre goes to depth -1 and the far plane's to +1.
    _Vector3d near_pt = {0, 0, -0.01f};
    _Vector3d far_pt = {0, 0, -100};
    persp.TransformVectorByMatrix(&near_pt);
    persp.TransformVectorByMatrix(&far_pt);
    EXPECT_NEAR(-1, near_pt.z, 1e-4);
    EXPECT_NEAR(1, far_pt.z, 1e-3);

    EngMatrix frustum;
    // The x range from -1 to 3 is off centre, so its skew term is tested too. The top right corner
    // of the near plane gets x = 1.5 - 0.5 = 1 with w = 1.
    frustum.SetFrustumMatrix(-1, 3, -2, 2, 1, 10);
    _Vector3d corner = {3, 2, -1};
    frustum.TransformVectorByMatrix(&corner);
    ExpectVectorNear({1, 1, -1}, corner, 1e-5f, "frustum corner");

    EngMatrix ortho;
    // Bottom is 480 and top is 0, so y grows downwards as on a screen: the origin lands at the top
    // left, {-1, 1}. Depth is negated, turning 0.5 into -0.5.
    ortho.SetOrthoMatrix(0, 640, 480, 0, -1, 1);
    _Vector3d top_left = {0, 0, 0};
    _Vector3d bottom_right = {640, 480, 0.5f};
    ortho.TransformVectorByMatrix(&top_left);
    ortho.TransformVectorByMatrix(&bottom_right);
    ExpectVectorNear({-1, 1, 0}, top_left, 1e-6f, "ortho top left");
    ExpectVectorNear({1, -1, -0.5f}, bottom_right, 1e-6f, "ortho bottom right");

    // Each row collapses one range: left and right, then bottom and top, then near and far. Any of
    // them would mean a division by zero, so the setter must log and keep the old matrix.
    const float empty[][6] = {{0, 0, 0, 480, -1, 1}, {0, 640, 5, 5, -1, 1}, {0, 640, 0, 480, 2, 2}};
    for (const auto& e : empty) {
        // Emptied for each row, so the message found below comes from this call and not from the
        // previous row.
        ResetLogForTest();
        EngMatrix kept = ortho;
        kept.SetOrthoMatrix(e[0], e[1], e[2], e[3], e[4], e[5]);
        ExpectMatrixNear(ortho, kept, 0, "empty ortho range");
        EXPECT_TRUE(LogContains("Invalid parameters."));
    }
}

TEST_F(MatrixTest, LookAtViews) {
    EngMatrix view;
    _Vector3d eye = {0, 0, 5};
    _Vector3d origin = {0, 0, 0};
    _Vector3d up = {0, 1, 0};
    view.SetLookAtMatrix(&eye, &origin, &up);
    _Vector3d p = origin;
    view.TransformVectorByMatrix(&p);
    ExpectVectorNear({0, 0, -5}, p, 1e-6f, "origin in front of the camera");
    // view still holds the valid camera from above, so this shows that a null argument resets it
    // to identity rather than keeping it.
    view.SetLookAtMatrix(&eye, &origin, nullptr);
    ExpectMatrixNear(EngMatrix(), view, 0, "null up");

    // The up vectors need not be perpendicular to the line of sight, nor of unit length, as {0, 2,
    // 0} shows.
    const struct {
        _Vector3d eye, target, up;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {{3, -4, 2}, {1, 1, 0}, {0, 0, 1}},
        {{-2, 7, 1}, {0.5f, 0, -3}, {0, 2, 0}},
    };
    for (const auto& c : cases) {
        EngMatrix rh;
        EngMatrix lh;
        rh.SetLookAtMatrix(&c.eye, &c.target, &c.up);
        lh.SetLookAtMatrixLH(&c.eye, &c.target, &c.up);
        // The eye goes to the origin and the target straight ahead down -z.
        _Vector3d e = c.eye;
        _Vector3d t = c.target;
        rh.TransformVectorByMatrix(&e);
        rh.TransformVectorByMatrix(&t);
        ExpectVectorNear({0, 0, 0}, e, 1e-5f, "eye");
        // The view must keep lengths, so the target lies at its real distance from the eye: 5 in
        // the first case, about 5.74 in the second.
        ExpectVectorNear({0, 0, -EngMathGetLineLength3D(&c.eye, &c.target)}, t, 1e-4f, "target");
        // The left-handed form is the right-handed one upside down.
        EngMatrix flipped = rh;
        // These four elements form row 1, which yields y. Negating them, the translation part
        // included, mirrors each transformed point in y.
        for (int i : {1, 5, 9, 13}) flipped.m[i] = -flipped.m[i];
        ExpectMatrixNear(flipped, lh, 1e-5f, "left-handed");
    }
    EngMatrix lh;
    lh.SetTranslateMatrix(1, 1, 1);
    lh.SetLookAtMatrixLH(&eye, nullptr, &up);
    ExpectMatrixNear(EngMatrix(), lh, 0, "left-handed with null target");
}

TEST_F(MatrixTest, InverseTable) {
    // The row swap has only zeros on its diagonal, so an elimination that never exchanged rows
    // would divide by zero. The tiny pivot of 1e-8 must still be accepted, while the singular
    // table below has 9e-9 rejected.
    const struct {
        const char* name;
        float m[16];
    } invertible[] = {
        {"translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"row swap", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
        {"general", {2, 1, 0, 3, -1, 4, 2, 0, 0.5f, 0, 3, 1, 1, -2, 0, 5}},
        {"tiny pivot", {0.00000001f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scaled turn", {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 0.5f, 0, 4, 5, 6, 1}},
    };
    for (const auto& c : invertible) {
        EngMatrix mat;
        for (int i = 0; i < 16; i++) mat.m[i] = c.m[i];
        EngMatrix inv;
        // Success leaves the flag untouched, so the odd value 7 must survive. A caller has to set
        // it to nonzero before the call to be able to tell success from failure.
        char ok = 7;
        EXPECT_EQ(&inv, mat.GetInverseMatrix(&inv, &ok));
        EXPECT_EQ(7, ok) << c.name;
        EngMatrix both = mat;
        both.MultiplyByMatrix(&inv);
        ExpectMatrixNear(EngMatrix(), both, 1e-5f, c.name);
        // Written over itself.
        EngMatrix self = mat;
        // Source and destination are the same matrix and the flag is null; the result must still
        // match the separate output exactly.
        self.GetInverseMatrix(&self, nullptr);
        ExpectMatrixNear(inv, self, 0, c.name);
    }
    EngMatrix move;
    move.SetTranslateMatrix(1, 2, 3);
    EngMatrix back;
    move.GetInverseMatrix(&back, nullptr);
    EngMatrix expect;
    expect.SetTranslateMatrix(-1, -2, -3);
    ExpectMatrixNear(expect, back, 0, "inverse translation");

    // Storage is by column, so the two equal rows, 1 2 3 4 each, appear as the leading pair of
    // every group of four. The 9e-9 pivot is not zero, yet counts as singular.
    const struct {
        const char* name;
        float m[16];
    } singular[] = {
        {"first column zero", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"pivot below 1e-8", {0.000000009f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"two equal rows", {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 4, 4, 0, 1}},
        {"zero", {0}},
    };
    for (const auto& c : singular) {
        EngMatrix mat;
        for (int i = 0; i < 16; i++) mat.m[i] = c.m[i];
        EngMatrix before = mat;
        EngMatrix inv;
        // Filled with something else first, to prove that a failed inverse writes identity into
        // the output.
        inv.SetTranslateMatrix(9, 9, 9);
        char ok = 1;
        // The output pointer is returned even on failure, so only the flag reveals a singular
        // matrix. Null comes back when the output itself is null.
        EXPECT_EQ(&inv, mat.GetInverseMatrix(&inv, &ok));
        EXPECT_EQ(0, ok) << c.name;
        ExpectMatrixNear(EngMatrix(), inv, 0, c.name);
        ExpectMatrixNear(before, mat, 0, c.name);
    }
    EXPECT_EQ(nullptr, move.GetInverseMatrix(nullptr, nullptr));
}

TEST_F(MatrixTest, PointTransforms) {
    // w comes out 0: the point keeps its undivided values.
    EngMatrix flat = Make({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, -1});
    _Vector3d p = {1, 5, 6};
    flat.TransformVectorByMatrix(&p);
    ExpectVectorNear({3, 8, 10}, p, 0, "w of 0");
    _Vector3d q = {3, 5, 6};
    flat.TransformVectorByMatrix(&q);
    ExpectVectorNear({5.0f / 2, 8.0f / 2, 10.0f / 2}, q, 1e-6f, "w of 2");

    EngMatrix move;
    move.SetTranslateMatrix(1, 2, 3);
    _Vector3d in = {1, 1, 1};
    _Vector3d out;
    EXPECT_EQ(&out, move.TransformVectorByMatrix2(&in, &out));
    ExpectVectorNear({2, 3, 4}, out, 0, "into out");
    ExpectVectorNear({1, 1, 1}, in, 0, "input kept");
    EXPECT_EQ(&in, move.TransformVectorByMatrix2(&in, &in));
    ExpectVectorNear({2, 3, 4}, in, 0, "in place");
    move.TransformVectorByMatrix3(0, 0, 0, &out);
    ExpectVectorNear({1, 2, 3}, out, 0, "from floats");
    move.TransformVectorByMatrix3(0, 0, 0, nullptr);
    EXPECT_EQ(nullptr, move.TransformVectorByMatrix(nullptr));
    EXPECT_EQ(nullptr, move.TransformVectorByMatrix2(&in, nullptr));

    _Vector2d a = {1, 1};
    _Vector2d b;
    EXPECT_EQ(&b, move.TransformVector2dByMatrix2(&a, &b));
    EXPECT_EQ(2, b.x);
    EXPECT_EQ(3, b.y);
    // Has to run before the in-place call below, which logs this message, returns its argument and
    // leaves a.x at 1 instead of moving it to 2.
    EXPECT_FALSE(LogContains("Not implemented."));
    EXPECT_EQ(&a, move.TransformVector2dByMatrix2(&a, &a));
    EXPECT_EQ(1, a.x);
    EXPECT_TRUE(LogContains("Not implemented."));
    EXPECT_EQ(nullptr, move.TransformVector2dByMatrix2(nullptr, &b));
}

TEST_F(MatrixTest, DxCopiesAndTransposes) {
    EngMatrix mat;
    // Numbering the elements makes the matrix asymmetric, so a transpose can't pass for a copy.
    for (int i = 0; i < 16; i++) mat.m[i] = (float)i;
    const EngMatrix first = mat;
    _EngMatrixDxMatrix dx;
    EXPECT_EQ(&dx, mat.GetDxMatrix(&dx));
    for (int i = 0; i < 16; i++) EXPECT_EQ((float)i, dx.m[i]);
    EXPECT_EQ(nullptr, mat.GetDxMatrix(nullptr));

    // Without an argument the matrix is transposed in place, whereas the pointer form above copies
    // the elements in the same order. ConvertFromDxMatrix splits the same way, so a call must be
    // undone by its matching form.
    mat.GetDxMatrix();
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) EXPECT_EQ(first(r, c), mat(c, r));
    }
    mat.ConvertFromDxMatrix();
    ExpectMatrixNear(first, mat, 0, "transposed twice");

    EngMatrix other;
    EXPECT_EQ(&other, other.ConvertFromDxMatrix(&dx));
    ExpectMatrixNear(first, other, 0, "from dx");
    EXPECT_EQ(nullptr, other.ConvertFromDxMatrix(nullptr));
    ExpectMatrixNear(first, other, 0, "null dx");
}

TEST_F(MatrixTest, InterpolationAndAssignment) {
    EngMatrix a;
    EngMatrix b;
    b.SetTranslateMatrix(10, 20, 30);
    b.m[0] = 3;
    EngMatrix out;
    EXPECT_EQ(&out, EngMatrixLinearInterpolateTwoMatrices(&a, &b, 0.25f, &out));
    // A quarter of the way from a to b: 1 + 0.25 * (3 - 1) = 1.5, and the translation parts 10 and
    // 30 give 2.5 and 7.5.
    EXPECT_FLOAT_EQ(1.5f, out.m[0]);
    EXPECT_FLOAT_EQ(2.5f, out.m[12]);
    EXPECT_FLOAT_EQ(7.5f, out.m[14]);
    EXPECT_FLOAT_EQ(1.0f, out.m[15]);
    EXPECT_EQ(nullptr, EngMatrixLinearInterpolateTwoMatrices(&a, nullptr, 0.5f, &out));
    // Makes the next assignment a true self-assignment. The 2.5 checked after it also shows that
    // the null call did not write to out, as halfway to b would be 5.
    EngMatrix& self = out;
    out = self;
    EXPECT_FLOAT_EQ(2.5f, out.m[12]);
    out.SetIdentityMatrix();
    ExpectMatrixNear(EngMatrix(), out, 0, "identity");
}

TEST_F(MatrixTest, OrientationMatrixFollowsTheAlternativeOrientation) {
    // Relative to 0, value 1 turns x by a half turn, 2 by a clockwise quarter turn and 3 by a
    // counter-clockwise one.
    const struct {
        int alt;
        _Vector3d image_of_x;
    } cases[] = {{0, {1, 0, 0}}, {1, {-1, 0, 0}}, {2, {0, -1, 0}}, {3, {0, 1, 0}}};
    for (const auto& c : cases) {
        eng_main_orientation_alt = c.alt;
        EngMatrix mat;
        // The setter must discard this translation; if it stayed, the point for orientation 0
        // would land at {5, 4, 4}.
        mat.SetTranslateMatrix(4, 4, 4);
        mat.SetOrientationMatrix();
        _Vector3d p = {1, 0, 0};
        mat.TransformVectorByMatrix(&p);
        ExpectVectorNear(c.image_of_x, p, 1e-6f, "orientation");
    }
    // A value outside the four cases leaves the matrix alone, so the translation survives.
    // TearDown puts the global back to 0.
    eng_main_orientation_alt = 9;
    EngMatrix kept;
    kept.SetTranslateMatrix(4, 4, 4);
    kept.SetOrientationMatrix();
    EXPECT_EQ(4, kept.m[12]);
}

}  // namespace
