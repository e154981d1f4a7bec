// EngMath.h: vector, number, angle, rectangle, plane and triangle maths over the engine's plain records.
#pragma once

#include "EngTypes.h"

#define ENG_MATH_PI 3.1415927f
#define ENG_MATH_TWO_PI 6.2831855f
#define ENG_MATH_HALF_PI 1.5707964f
#define ENG_MATH_THREE_HALF_PI 4.712389f
#define ENG_MATH_DEG_TO_RAD 0.017453292f

typedef struct _Vector4d {
    float x, y, z, w;
} Vector4d;

typedef struct _EngVector {
    float x, y, z;
} EngVector;

typedef struct _DimensionVars {
    float center_x, right, center_y, bottom, half_width, half_height;
} DimensionVars;

typedef struct _DimensionVars2 {
    float left, center_x, right, top, center_y, bottom, width, height, half_width, half_height;
} DimensionVars2;

typedef struct _IDimensionVars {
    EngInt32 center_x, right, center_y, bottom, half_width, half_height;
} IDimensionVars;

typedef struct _IDimensionVars2 {
    EngInt32 left, center_x, right, top, center_y, bottom, width, height, half_width, half_height;
} IDimensionVars2;

// The plane a x + b y + c z + d = 0; (a, b, c) need not be of unit length.
typedef struct _EngMathPlane {
    float a, b, c, d;
} EngMathPlane;

// Ranges random vectors are drawn from; a (0, 0) pair is inactive.
typedef struct _EngMathRange3Var {
    float x_min, x_max, y_min, y_max, z_min, z_max;
} EngMathRange3Var;

// Vectors and lengths. Null vectors give 0 or change nothing.
float EngMathGetVectorMagnitudeSquared(const _Vector3d* v);
float EngMathGetVectorMagnitude(const _Vector3d* v);
float EngMathGetLineLength3D(const _Vector3d* a, const _Vector3d* b);
float EngMathGetLineLength2D(float dx, float dy);
float EngMathGetLineLength2D(float x1, float y1, float x2, float y2);
float EngMathGetLineLength2D(const _Vector2d* a, const _Vector2d* b);
float EngMathDotProduct(const _Vector3d* a, const _Vector3d* b);
float EngMathDotProduct2D(const _Vector2d* a, const _Vector2d* b);
// out = a x b; out may be a or b.
void EngMathGetVectorCrossProduct(_Vector3d* out, const _Vector3d* a, const _Vector3d* b);
// Scale to unit length; a zero vector is left as it is.
_Vector3d* EngMathUnifyNormal(_Vector3d* v);
EngVector* EngMathUnifyNormal(EngVector* v);
void EngMathUnifyNormal(float* x, float* y, float* z);

// Numbers. The rounding functions go to the nearest integer and take an exact half toward zero.
int EngMathAbs(int x);
float EngMathFabs(float x);
double EngMathDabs(double x);
int EngMathRound(float x);
int EngMathRoundDouble(double x);
long EngMathRoundLong(double x);
unsigned long EngMathRoundFloatToUnsignedLong(float x);
// Only three places are done.
float EngMathTruncateFloat(float x, int places);
int EngMathGetSignFloat(float x);
// 0 counts as either sign.
char EngMathSameSignFloat(float a, float b);
// Raised to min, then lowered to max.
float EngMathClamp(float value, float min, float max);
int EngMathClamp(int value, int min, int max);
// The smallest power of two not below n, from 1; n up to 2^31.
int EngMathGetClosestPowerOf2Max(unsigned int n);

// Angles in radians, except the 360 and 180 forms.
// The angle from +x toward +y, in [0, 2 pi).
float EngMathGetAngleFromDirection(float dx, float dy);
float EngMathGetAngleBetweenTwoPoints(float x1, float y1, float x2, float y2);
float* EngMathKeepAngleBetween0AndTwoPi(float* a);
float* EngMathKeepAngleBetweenMinusPiAndPi(float* a);
float* EngMathKeepAngleBetween0And360(float* a);
float* EngMathKeepAngleBetweenMinus180And180(float* a);
// a - b, with a turned by a whole turn when that difference is pi or more.
float EngMathGetDifferenceBetweenAnglesCenterPiRad(float a, float b);
// Half-way between two angles in [0, 2 pi), across 0 when that is shorter.
float EngMathAverage2AngsRad(float a, float b);
// a moved by the fraction t the shorter way to b, in [-pi, pi).
float EngMathInterpolateTwoAnglesRad(float a, float b, float t);

// Interpolation; the record forms return 0 for a null record.
float EngMathInterpolateTwoFloats(float a, float b, float t);
char EngMathInterpolateTwoVector3ds(const _Vector3d* a, const _Vector3d* b, float t, _Vector3d* out);
char EngMathInterpolateTwoDimensions(const _Dimension* a, const _Dimension* b, float t, _Dimension* out);

// Rectangles. Null records log "Bad parameters." and give 0.
char EngMathFillDimensionVars(const _Dimension* d, _DimensionVars* vars);
char EngMathFillDimensionVars2(const _Dimension* d, _DimensionVars2* vars);
char EngMathFillDimensionVars(const _IDimension* d, _IDimensionVars* vars);
char EngMathFillDimensionVars2(const _IDimension* d, _IDimensionVars2* vars);
// Left and top edges are inside, right and bottom edges outside.
char EngMathIsPointInArea(float x, float y, const _Dimension* area);
char EngMathIsPointInArea(const _Vector2d* p, const _Dimension* area);

// Planes, lines and triangles.
void EngMathGetPlaneFromThreePoints(const _Vector3d* p1, const _Vector3d* p2, const _Vector3d* p3,
                                    _EngMathPlane* plane);
_EngMathPlane* EngMathNormalisePlane(_EngMathPlane* plane);
_Vector3d* EngMathGetPlaneNormal(const _EngMathPlane* plane, _Vector3d* out);
// The signed distance when the plane is normalised.
float EngMathGetPlanePointDotProduct(const _EngMathPlane* plane, const _Vector3d* p);
// 0 on the line through (x1, y1) and (x2, y2); the sign tells the side.
float EngMathGetSideOfLineAPointIsOn2D(float px, float py, float x1, float y1, float x2, float y2);
float EngMathGetSideOfLineAPointIsOn2D(const _Vector2d* p, const _Vector2d* l1, const _Vector2d* l2);
// The side value over the line's length; 100000 times the side value when the line points coincide.
float EngMathGetDistanceAndSideOfPointFromLine2D(const _Vector2d* p, const _Vector2d* l1, const _Vector2d* l2);
// A point on the line counts as on either side.
char EngMathArePointsOnSameSideOfLine(const _Vector3d* p1, const _Vector3d* p2, const _Vector3d* a,
                                      const _Vector3d* b);
// Edges count as inside.
char EngMathIsPointInTriangle(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b, const _Vector3d* c);
// Where the whole line origin + t direction meets the triangle (t may be negative), with the barycentric u, v.
char EngMathDoesLineIntersectTriangle(const _Vector3d* origin, const _Vector3d* direction, const _Vector3d* corner0,
                                      const _Vector3d* corner1, const _Vector3d* corner2, float* t, float* u,
                                      float* v);

// Random vectors drawn with EngMiscRandRangeFloat.
char EngMathCheckIfRange3VarActive(const _EngMathRange3Var* range);
void EngMathSetVector3dFromRange3Var(_Vector3d* out, const _EngMathRange3Var* range);
