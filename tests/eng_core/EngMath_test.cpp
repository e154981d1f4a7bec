// Tests of the vector, number, angle, rectangle, plane and triangle maths.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "EngDebug.h"
#include "EngMath.h"
#include "LogCapture.h"

namespace {

const float kPi = 3.14159265f;

class MathTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

TEST_F(MathTest, RoundingTakesAnExactHalfTowardZero) {
    // Exact halves go toward zero: 2.5 gives 2 and -2.5 gives -2, where std::round would give 3
    // and -3. Anything past the half goes to the nearer number, so 2.51 gives 3.
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2},   {2.51, 3},   {-2.5, -2}, {-2.51, -3}, {0.5, 0},   {-0.5, 0},   {1.4999, 1},
                 {0.0, 0},   {3.0, 3},    {-7.0, -7}, {99.75, 100}, {-0.49, 0}, {1.5, 1},    {-1.5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, EngMathRound((float)c.in)) << c.in;
        EXPECT_EQ(c.out, EngMathRoundDouble(c.in)) << c.in;
        EXPECT_EQ((long)c.out, EngMathRoundLong(c.in)) << c.in;
        // The unsigned form has no room for negative numbers, so they all become 0.
        EXPECT_EQ((unsigned long)(c.out < 0 ? 0 : c.out), EngMathRoundFloatToUnsignedLong((float)c.in)) << c.in;
    }
    EXPECT_EQ(0ul, EngMathRoundFloatToUnsignedLong(-3.7f));
    // 4000000000 is above INT_MAX, so a detour through int would show here. The 5000000000 below
    // also needs a long of 64 bits.
    EXPECT_EQ(4000000000ul, EngMathRoundFloatToUnsignedLong(4e9f));
    EXPECT_EQ(5000000000l, EngMathRoundLong(5e9));
    // Out of range and NaN saturate instead of being undefined.
    EXPECT_EQ(INT_MAX, EngMathRound(1e20f));
    EXPECT_EQ(INT_MIN, EngMathRound(-1e20f));
    EXPECT_EQ(0, EngMathRound(std::numeric_limits<float>::quiet_NaN()));

    // Despite the name, the value is rounded and not cut: 1.23456 gives 1.235, where cutting would
    // give 1.234.
    EXPECT_FLOAT_EQ(1.235f, EngMathTruncateFloat(1.23456f, 3));
    EXPECT_FLOAT_EQ(-2.5f, EngMathTruncateFloat(-2.50049f, 3));
    EXPECT_FALSE(LogContains("not implemented yet"));
    // Two decimal places are not supported: the number comes back unchanged and the log says so.
    // The check before this line makes sure that three places did not log the same.
    EXPECT_EQ(1.23456f, EngMathTruncateFloat(1.23456f, 2));
    EXPECT_TRUE(LogContains("Num decimal places = 2 not implemented yet"));
}

TEST_F(MathTest, SignsClampsAndPowers) {
    EXPECT_EQ(1, EngMathGetSignFloat(0.1f));
    EXPECT_EQ(-1, EngMathGetSignFloat(-3.0f));
    EXPECT_EQ(0, EngMathGetSignFloat(0.0f));
    const struct {
        float a, b;
        // Zero goes with either sign, so only a strictly positive and a strictly negative number
        // differ.
        char same;
    } signs[] = {{1, 2, 1}, {-1, -2, 1}, {0, -2, 1}, {0, 5, 1}, {0, 0, 1}, {1, -1, 0}, {-0.5f, 3, 0}};
    for (const auto& s : signs) EXPECT_EQ(s.same, EngMathSameSignFloat(s.a, s.b)) << s.a << " " << s.b;
    EXPECT_EQ(3, EngMathAbs(-3));
    EXPECT_EQ(2.5f, EngMathFabs(-2.5f));
    EXPECT_EQ(2.5, EngMathDabs(-2.5));

    // The limits are the wrong way round here, 10 as the lower and 1 as the upper one. The upper
    // limit wins, so the result is 1.
    EXPECT_EQ(1.0f, EngMathClamp(5.0f, 10.0f, 1.0f));
    EXPECT_EQ(1, EngMathClamp(5, 10, 1));
    EXPECT_EQ(2.0f, EngMathClamp(-3.0f, 2.0f, 8.0f));
    EXPECT_EQ(8, EngMathClamp(30, 2, 8));
    EXPECT_EQ(4, EngMathClamp(4, 2, 8));

    // The result is the smallest power of two that is not below the number: 256 stays 256, and 257
    // goes up to 512. 0 gives 1, and 1 << 30 is the largest power an int can hold.
    const struct {
        unsigned int n;
        int p;
    } powers[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {256, 256}, {257, 512}, {1u << 30, 1 << 30}};
    for (const auto& c : powers) EXPECT_EQ(c.p, EngMathGetClosestPowerOf2Max(c.n)) << c.n;
    // Beyond the supported range the search still ends.
    EngMathGetClosestPowerOf2Max(0xFFFFFFFFu);
}

TEST_F(MathTest, DirectionAngles) {
    // Angles run from 0 up to but not including a full turn, growing from +x toward +y. The last
    // case points just below the x axis and lands about 0.00005 short of a full turn instead of
    // turning negative. No direction at all gives 0.
    const struct {
        float dx, dy, angle;
    } cases[] = {
        {0, 0, 0},   {1, 0, 0},           {0, 1, kPi / 2},      {-1, 0, kPi},         {0, -1, 4.712389f},
        {1, 1, kPi / 4}, {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4}, {2, -0.0001f, 6.2831355f},
    };
    for (const auto& c : cases) {
        float a = EngMathGetAngleFromDirection(c.dx, c.dy);
        EXPECT_NEAR(c.angle, a, 2e-6f) << c.dx << "," << c.dy;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, ENG_MATH_TWO_PI);
    }
    EXPECT_NEAR(kPi / 4, EngMathGetAngleBetweenTwoPoints(1, 1, 2, 2), 1e-6f);
    // The angle is that of the way from the first point to the second: from (5, 5) to (1, 5) it
    // points along -x, which is half a turn.
    EXPECT_NEAR(kPi, EngMathGetAngleBetweenTwoPoints(5, 5, 1, 5), 1e-6f);
}

TEST_F(MathTest, AngleWrapping) {
    // The four functions share one table through a function pointer. Each range includes its lower
    // end and excludes its upper end: 360 becomes 0, 180 becomes -180, and pi becomes -pi. More
    // than one turn is taken off where needed: 725 - 720 = 5.
    const struct {
        float* (*wrap)(float*);
        float in, out;
    } cases[] = {
        {EngMathKeepAngleBetween0AndTwoPi, -0.5f, ENG_MATH_TWO_PI - 0.5f},
        {EngMathKeepAngleBetween0AndTwoPi, 7.0f, 7.0f - ENG_MATH_TWO_PI},
        {EngMathKeepAngleBetween0AndTwoPi, ENG_MATH_TWO_PI, 0},
        {EngMathKeepAngleBetween0AndTwoPi, 0, 0},
        {EngMathKeepAngleBetween0AndTwoPi, -2 * ENG_MATH_TWO_PI - 1, ENG_MATH_TWO_PI - 1},
        {EngMathKeepAngleBetweenMinusPiAndPi, ENG_MATH_PI, -ENG_MATH_PI},
        {EngMathKeepAngleBetweenMinusPiAndPi, -ENG_MATH_PI, -ENG_MATH_PI},
        {EngMathKeepAngleBetweenMinusPiAndPi, 4.0f, 4.0f - ENG_MATH_TWO_PI},
        {EngMathKeepAngleBetweenMinusPiAndPi, -4.0f, -4.0f + ENG_MATH_TWO_PI},
        {EngMathKeepAngleBetween0And360, 360, 0},
        {EngMathKeepAngleBetween0And360, -90, 270},
        {EngMathKeepAngleBetween0And360, 725, 5},
        {EngMathKeepAngleBetweenMinus180And180, 180, -180},
        {EngMathKeepAngleBetweenMinus180And180, 190, -170},
        {EngMathKeepAngleBetweenMinus180And180, -181, 179},
        {EngMathKeepAngleBetweenMinus180And180, 45, 45},
    };
    for (const auto& c : cases) {
        float v = c.in;
        // The angle is changed in place and the same pointer is returned, so calls can be chained.
        // A null pointer is passed straight through.
        EXPECT_EQ(&v, c.wrap(&v));
        EXPECT_NEAR(c.out, v, 1e-5f) << c.in;
        EXPECT_EQ(nullptr, c.wrap(nullptr));
    }
    // Far-off and infinite values end in range or unchanged instead of looping for ever.
    float far = 1e9f;
    EngMathKeepAngleBetween0And360(&far);
    EXPECT_GE(far, 0.0f);
    EXPECT_LT(far, 360.0f);
    float inf = std::numeric_limits<float>::infinity();
    // Taking turns off infinity leaves infinity, so it can only be handed back as it was.
    EngMathKeepAngleBetween0AndTwoPi(&inf);
    EXPECT_TRUE(std::isinf(inf));
}

TEST_F(MathTest, AngleDifferencesAveragesAndInterpolation) {
    // The difference is the first angle minus the second, taken the short way round. From 6.2 over
    // the full turn to 0.1 it is 0.1 + 6.2832 - 6.2 = 0.1832, and swapping the two only changes
    // the sign.
    EXPECT_NEAR(0.1f + ENG_MATH_TWO_PI - 6.2f, EngMathGetDifferenceBetweenAnglesCenterPiRad(0.1f, 6.2f), 1e-5f);
    EXPECT_NEAR(-(0.1f + ENG_MATH_TWO_PI - 6.2f), EngMathGetDifferenceBetweenAnglesCenterPiRad(6.2f, 0.1f), 1e-5f);
    EXPECT_NEAR(0.5f, EngMathGetDifferenceBetweenAnglesCenterPiRad(1.0f, 0.5f), 1e-6f);

    // The middle lies on the shorter arc. For 6.0 and 0.2 the second counts as 6.4832, which gives
    // 6.2416. For 5.5 and 1.0 the middle 6.3916 is past a full turn and is brought back to 0.1084.
    const struct {
        float a, b, mid;
    } averages[] = {{6.0f, 0.2f, 6.2415926f}, {0.2f, 6.0f, 6.2415926f}, {1, 2, 1.5f}, {3, 4, 3.5f}, {5.5f, 1.0f, 0.1084f}};
    for (const auto& c : averages) EXPECT_NEAR(c.mid, EngMathAverage2AngsRad(c.a, c.b), 1e-4f) << c.a << " " << c.b;

    // The way from 3.0 to -3.0 leads over pi: -3.0 counts as 3.2832, and a quarter of the 0.2832
    // between them gives 3.0708. The result is not brought back into 0 to two pi: halfway from 0
    // to 6 is -0.1416. Equal angles come back unchanged, even 7.0.
    const struct {
        float a, b, t, out;
    } lerps[] = {{0.5f, 1.5f, 0.5f, 1.0f},   {3.0f, -3.0f, 0.25f, 3.0707963f}, {-3.0f, 3.0f, 0.25f, -3.0707963f},
                 {7.0f, 7.0f, 0.5f, 7.0f},   {0.0f, 6.0f, 0.5f, -0.1415927f},  {1.0f, 2.0f, 0.0f, 1.0f}};
    for (const auto& c : lerps) EXPECT_NEAR(c.out, EngMathInterpolateTwoAnglesRad(c.a, c.b, c.t), 1e-5f) << c.a;
}

TEST_F(MathTest, Interpolation) {
    EXPECT_EQ(2.5f, EngMathInterpolateTwoFloats(2, 4, 0.25f));
    // Equal ends have to be returned without calculating, since 0 times infinity would give NaN.
    EXPECT_EQ(3.0f, EngMathInterpolateTwoFloats(3, 3, std::numeric_limits<float>::infinity()));
    _Vector3d a = {0, 10, 5};
    _Vector3d b = {4, 10, -5};
    _Vector3d out;
    EXPECT_EQ(1, EngMathInterpolateTwoVector3ds(&a, &b, 0.5f, &out));
    EXPECT_EQ(2, out.x);
    EXPECT_EQ(10, out.y);
    EXPECT_EQ(0, out.z);
    EXPECT_EQ(0, EngMathInterpolateTwoVector3ds(&a, &b, 0.5f, nullptr));
    // With both ends the same, the output must still be filled in; the 5 checked here replaces the
    // 0 from the call before.
    EXPECT_EQ(1, EngMathInterpolateTwoVector3ds(&a, &a, 0.3f, &out));
    EXPECT_EQ(5, out.z);
    _Dimension d1 = {0, 0, 100, 50};
    _Dimension d2 = {10, 20, 200, 150};
    _Dimension dout;
    // Position and size are interpolated alike: the width is 100 + 0.1 * 100 = 110 and the height
    // 50 + 0.1 * 100 = 60.
    EXPECT_EQ(1, EngMathInterpolateTwoDimensions(&d1, &d2, 0.1f, &dout));
    EXPECT_FLOAT_EQ(1, dout.x);
    EXPECT_FLOAT_EQ(2, dout.y);
    EXPECT_FLOAT_EQ(110, dout.width);
    EXPECT_FLOAT_EQ(60, dout.height);
    EXPECT_EQ(0, EngMathInterpolateTwoDimensions(&d1, &d2, 0.1f, nullptr));
}

TEST_F(MathTest, VectorsAndLengths) {
    _Vector3d v = {3, 4, 0};
    EXPECT_EQ(25, EngMathGetVectorMagnitudeSquared(&v));
    EXPECT_EQ(5, EngMathGetVectorMagnitude(&v));
    // The lengths are whole numbers by choice of input, 3-4-5 and 3-4-12-13, so they can be
    // compared exactly. A null point gives length 0.
    _Vector3d w = {3, 4, 12};
    _Vector3d zero = {0, 0, 0};
    EXPECT_EQ(13, EngMathGetLineLength3D(&zero, &w));
    EXPECT_EQ(0, EngMathGetLineLength3D(nullptr, &w));
    // Two numbers are taken as the distances along x and y, and four numbers as two points.
    EXPECT_EQ(5, EngMathGetLineLength2D(3.0f, -4.0f));
    EXPECT_EQ(5, EngMathGetLineLength2D(1.0f, 1.0f, 4.0f, 5.0f));
    _Vector2d p = {1, 1};
    _Vector2d q = {4, 5};
    EXPECT_EQ(5, EngMathGetLineLength2D(&p, &q));
    EXPECT_EQ(0, EngMathGetLineLength2D(&p, nullptr));
    _Vector3d other = {13, 12, 7};
    EXPECT_EQ(39 + 48, EngMathDotProduct(&v, &other));
    EXPECT_EQ(0, EngMathDotProduct(&v, nullptr));
    EXPECT_EQ(9, EngMathDotProduct2D(&p, &q));

    _Vector3d x = {1, 0, 0};
    _Vector3d y = {0, 1, 0};
    _Vector3d out;
    // The order of the factors decides the sign: x cross y is +z, and swapping them would give -z.
    EngMathGetVectorCrossProduct(&out, &x, &y);
    EXPECT_EQ(0, out.x);
    EXPECT_EQ(0, out.y);
    EXPECT_EQ(1, out.z);
    // Written over an input.
    _Vector3d a = {1, 2, 3};
    _Vector3d b = {4, 5, 6};
    // All three parts must be worked out before the first is stored. The right y is 3 * 4 - 1 * 6
    // = 6, but with a.x already overwritten by -3 it would come out as 12 + 18 = 30.
    EngMathGetVectorCrossProduct(&a, &a, &b);
    EXPECT_EQ(-3, a.x);
    EXPECT_EQ(6, a.y);
    EXPECT_EQ(-3, a.z);

    _Vector3d n = {3, 0, 4};
    EXPECT_EQ(&n, EngMathUnifyNormal(&n));
    EXPECT_FLOAT_EQ(0.6f, n.x);
    EXPECT_FLOAT_EQ(0.8f, n.z);
    _Vector3d z = {0, 0, 0};
    // A vector without length cannot be scaled to 1. It stays zero, so the division by 0 that
    // would give NaN has to be left out.
    EngMathUnifyNormal(&z);
    EXPECT_EQ(0, z.x);
    EXPECT_FALSE(std::isnan(z.y));
    EngVector e = {0, -2, 0};
    EXPECT_EQ(&e, EngMathUnifyNormal(&e));
    EXPECT_EQ(-1, e.y);
    float fx = 0, fy = 0, fz = 7;
    EngMathUnifyNormal(&fx, &fy, &fz);
    EXPECT_EQ(1, fz);
    // The casts are needed because a bare nullptr would fit both pointer overloads.
    EXPECT_EQ(nullptr, EngMathUnifyNormal((_Vector3d*)nullptr));
    EXPECT_EQ(nullptr, EngMathUnifyNormal((EngVector*)nullptr));
}

TEST_F(MathTest, RectangleVarsAndAreas) {
    // From x 10 and width 30 follow the centre 25 and the right edge 40; from y 20 and height 40
    // follow the centre 40 and the bottom 60.
    _Dimension d = {10, 20, 30, 40};
    _DimensionVars v;
    EXPECT_EQ(1, EngMathFillDimensionVars(&d, &v));
    EXPECT_EQ(25, v.center_x);
    EXPECT_EQ(40, v.right);
    EXPECT_EQ(40, v.center_y);
    EXPECT_EQ(60, v.bottom);
    EXPECT_EQ(15, v.half_width);
    EXPECT_EQ(20, v.half_height);
    _DimensionVars2 v2;
    EXPECT_EQ(1, EngMathFillDimensionVars2(&d, &v2));
    // Both arrays list the fields in the same order, so a failing index names the field. This form
    // also stores the left, top, width and height that it was given.
    const float expect2[10] = {10, 25, 40, 20, 40, 60, 30, 40, 15, 20};
    const float got2[10] = {v2.left,     v2.center_x, v2.right,     v2.top,        v2.center_y,
                            v2.bottom,   v2.width,    v2.height,    v2.half_width, v2.half_height};
    for (int i = 0; i < 10; i++) EXPECT_EQ(expect2[i], got2[i]) << i;

    // Odd sizes show the integer division: half of 31 is 15, so the centre is 1 + 15 = 16, while
    // the right edge uses the whole width, 1 + 31 = 32.
    _IDimension id = {1, 2, 31, 41};
    _IDimensionVars iv;
    EXPECT_EQ(1, EngMathFillDimensionVars(&id, &iv));
    EXPECT_EQ(16, iv.center_x);
    EXPECT_EQ(32, iv.right);
    EXPECT_EQ(22, iv.center_y);
    EXPECT_EQ(43, iv.bottom);
    EXPECT_EQ(15, iv.half_width);
    EXPECT_EQ(20, iv.half_height);
    _IDimensionVars2 iv2;
    EXPECT_EQ(1, EngMathFillDimensionVars2(&id, &iv2));
    EXPECT_EQ(1, iv2.left);
    EXPECT_EQ(31, iv2.width);
    EXPECT_EQ(15, iv2.half_width);
    EXPECT_EQ(43, iv2.bottom);

    EXPECT_FALSE(LogContains("Bad parameters."));
    EXPECT_EQ(0, EngMathFillDimensionVars(&d, (_DimensionVars*)nullptr));
    EXPECT_TRUE(LogContains("Bad parameters."));

    // The left and top edges belong to the area, the right and bottom ones do not, so a point on
    // the border between two touching areas is in just one of them.
    const struct {
        float x, y;
        char in;
    } points[] = {{10, 30, 1}, {40, 30, 0}, {25, 20, 1}, {25, 60, 0}, {25, 40, 1}, {9.99f, 30, 0}, {39.99f, 59.99f, 1}};
    for (const auto& p : points) {
        EXPECT_EQ(p.in, EngMathIsPointInArea(p.x, p.y, &d)) << p.x << "," << p.y;
        _Vector2d pv = {p.x, p.y};
        EXPECT_EQ(p.in, EngMathIsPointInArea(&pv, &d));
    }
    ResetLogForTest();
    EXPECT_EQ(0, EngMathIsPointInArea(1, 1, nullptr));
    EXPECT_TRUE(LogContains("Bad parameters."));
}

TEST_F(MathTest, PlanesAndSidesOfLines) {
    _Vector3d p1 = {0, 0, 5};
    _Vector3d p2 = {2, 0, 5};
    _Vector3d p3 = {0, 2, 5};
    _EngMathPlane plane = {9, 9, 9, 9};
    // The normal is (p2 - p1) cross (p3 - p1), here (2, 0, 0) cross (0, 2, 0) = (0, 0, 4), and it
    // is not yet scaled to length 1. d is -(4 * 5) = -20, so that points on the plane give 0.
    EngMathGetPlaneFromThreePoints(&p1, &p2, &p3, &plane);
    EXPECT_EQ(0, plane.a);
    EXPECT_EQ(0, plane.b);
    EXPECT_EQ(4, plane.c);
    EXPECT_EQ(-20, plane.d);
    _Vector3d normal;
    EXPECT_EQ(&normal, EngMathGetPlaneNormal(&plane, &normal));
    EXPECT_EQ(1, normal.z);
    // All four values are divided by the normal's length 4, d included, or the plane would move.
    // After that the dot product with a point is a true distance: 8 - 5 = 3.
    EXPECT_EQ(&plane, EngMathNormalisePlane(&plane));
    EXPECT_EQ(1, plane.c);
    EXPECT_EQ(-5, plane.d);
    _Vector3d above = {7, -3, 8};
    EXPECT_EQ(3, EngMathGetPlanePointDotProduct(&plane, &above));
    EXPECT_EQ(0, EngMathGetPlanePointDotProduct(nullptr, &above));
    // A plane with a zero normal has no length to divide by and is left as it is, so d stays 3.
    _EngMathPlane flat = {0, 0, 0, 3};
    EngMathNormalisePlane(&flat);
    EXPECT_EQ(3, flat.d);
    EXPECT_EQ(nullptr, EngMathNormalisePlane(nullptr));

    EXPECT_EQ(1, EngMathGetSideOfLineAPointIsOn2D(0, 1, 0, 0, 1, 0));
    EXPECT_EQ(-1, EngMathGetSideOfLineAPointIsOn2D(0, -1, 0, 0, 1, 0));
    EXPECT_EQ(0, EngMathGetSideOfLineAPointIsOn2D(5, 0, 0, 0, 1, 0));
    _Vector2d pt = {0, 2};
    _Vector2d l1 = {0, 0};
    _Vector2d l2 = {2, 0};
    // The side value is not a distance, as it grows with the length of the line: 2 * 2 = 4.
    // Dividing it by the length 2 gives the distance 2 in the next check.
    EXPECT_EQ(4, EngMathGetSideOfLineAPointIsOn2D(&pt, &l1, &l2));
    EXPECT_EQ(2, EngMathGetDistanceAndSideOfPointFromLine2D(&pt, &l1, &l2));
    // A line of one point: the side value (always 0 then) times 100000, never a division by 0.
    EXPECT_EQ(0, EngMathGetDistanceAndSideOfPointFromLine2D(&pt, &l1, &l1));
    EXPECT_EQ(0, EngMathGetDistanceAndSideOfPointFromLine2D(nullptr, &l1, &l2));
}

TEST_F(MathTest, PointsInTriangles) {
    const _Vector3d a = {0, 0, 0};
    const _Vector3d b = {4, 0, 0};
    const _Vector3d c = {0, 4, 0};
    // Edges and corners count as inside: (2, 2) lies exactly on the long edge, where x + y = 4,
    // and (0, 0) is a corner.
    const struct {
        _Vector3d p;
        char in;
    } cases[] = {{{1, 1, 0}, 1}, {{2, 0, 0}, 1}, {{2, 2, 0}, 1}, {{0, 0, 0}, 1},
                 {{3, 3, 0}, 0}, {{-1, 1, 0}, 0}, {{1, -0.01f, 0}, 0}};
    for (const auto& t : cases) {
        EXPECT_EQ(t.in, EngMathIsPointInTriangle(&t.p, &a, &b, &c)) << t.p.x << "," << t.p.y;
    }
    const _Vector3d on = {2, 0, 0};
    const _Vector3d up = {1, 1, 0};
    const _Vector3d down = {1, -1, 0};
    // A point on the line itself counts as being on the same side as any other point, which is
    // what lets the edges of a triangle count as inside.
    EXPECT_EQ(1, EngMathArePointsOnSameSideOfLine(&on, &down, &a, &b));
    EXPECT_EQ(0, EngMathArePointsOnSameSideOfLine(&up, &down, &a, &b));
    EXPECT_EQ(0, EngMathIsPointInTriangle(nullptr, &a, &b, &c));
}

TEST_F(MathTest, LineThroughTriangle) {
    const _Vector3d c0 = {0, 0, 0};
    const _Vector3d c1 = {1, 0, 0};
    const _Vector3d c2 = {0, 1, 0};
    const _Vector3d down = {0, 0, -1};
    // t counts steps of dir from the origin, u is the share toward c1 and v the share toward c2.
    // Slanted: two steps of (0.1, 0.2, -1) from (0, 0, 2) reach (0.2, 0.4, 0). A negative t is
    // still a hit, since this is a line without ends and not a ray. The fourth miss has u + v =
    // 1.2, which is over 1.
    const struct {
        const char* name;
        _Vector3d origin, dir;
        char hit;
        float t, u, v;
    } cases[] = {
        {"straight down", {0.25f, 0.25f, 1}, down, 1, 1, 0.25f, 0.25f},
        {"behind the origin", {0.25f, 0.5f, -2}, down, 1, -2, 0.25f, 0.5f},
        {"slanted", {0, 0, 2}, {0.1f, 0.2f, -1}, 1, 2, 0.2f, 0.4f},
        {"on an edge", {0, 0.5f, 1}, down, 1, 1, 0, 0.5f},
        {"on a corner", {1, 0, 3}, down, 1, 3, 1, 0},
        {"parallel", {0.25f, 0.25f, 1}, {1, 0, 0}, 0, 0, 0, 0},
        {"beyond u", {2, 0.1f, 1}, down, 0, 0, 0, 0},
        {"below v", {0.5f, -0.1f, 1}, down, 0, 0, 0, 0},
        {"beyond the long edge", {0.6f, 0.6f, 1}, down, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        float t = -99, u = -99, v = -99;
        EXPECT_EQ(c.hit, EngMathDoesLineIntersectTriangle(&c.origin, &c.dir, &c0, &c1, &c2, &t, &u, &v)) << c.name;
        // The outputs are compared only for hits; the zeros in the rows of the misses are fillers.
        if (c.hit) {
            EXPECT_NEAR(c.t, t, 1e-6f) << c.name;
            EXPECT_NEAR(c.u, u, 1e-6f) << c.name;
            EXPECT_NEAR(c.v, v, 1e-6f) << c.name;
        }
    }
    // The back of the triangle is hit as well.
    const _Vector3d below = {0.25f, 0.25f, -1};
    const _Vector3d rise = {0, 0, 1};
    float t, u, v;
    EXPECT_EQ(1, EngMathDoesLineIntersectTriangle(&below, &rise, &c0, &c1, &c2, &t, &u, &v));
    EXPECT_NEAR(1, t, 1e-6f);
    // All three outputs are required: without a place for t the same hit is reported as 0.
    EXPECT_EQ(0, EngMathDoesLineIntersectTriangle(&below, &rise, &c0, &c1, &c2, nullptr, &u, &v));
}

TEST_F(MathTest, RandomVectorsFromRanges) {
    // The six numbers are a lower and an upper limit for x, then y, then z. A reversed pair such
    // as 2, 1 does not make the range active by itself, but a fixed value other than 0, such as 3,
    // 3, does.
    const struct {
        _EngMathRange3Var r;
        char active;
    } cases[] = {
        {{0, 0, 2, 1, 0, 0}, 0},
        {{0, 0, -1, 1, 0, 0}, 1},
        {{0, 0, 0, 0, 0, 0}, 0},
        {{2, 1, 0, 0, 0, 5}, 1},
        {{3, 3, 0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.active, EngMathCheckIfRange3VarActive(&c.r));
    EXPECT_EQ(0, EngMathCheckIfRange3VarActive(nullptr));

    // A fixed seed gives the same 500 vectors on each run with the same C library, so a failure
    // can be repeated.
    srand(4);
    const _EngMathRange3Var range = {-1, 1, 0, 0, 5, 5};
    for (int i = 0; i < 500; i++) {
        _Vector3d v = {9, 9, 9};
        EngMathSetVector3dFromRange3Var(&v, &range);
        ASSERT_GE(v.x, -1);
        // The upper limit is not reached when the two limits differ. When they are equal, as for y
        // and z, the value is exactly that limit.
        ASSERT_LT(v.x, 1);
        ASSERT_EQ(0, v.y);
        ASSERT_EQ(5, v.z);
    }
    _Vector3d kept = {9, 9, 9};
    // Without a range the vector keeps its old values instead of being set to 0.
    EngMathSetVector3dFromRange3Var(&kept, nullptr);
    EXPECT_EQ(9, kept.x);
}

}  // namespace
