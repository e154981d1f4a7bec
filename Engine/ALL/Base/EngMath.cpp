// EngMath.cpp: vector lengths and products, rounding and clamping, angles and interpolation.
#include "EngMath.h"

#include <climits>
#include <cmath>

#include "EngDebug.h"

namespace {

// Nearest whole number with an exact half going toward zero; frac is exact for floats and doubles.
template <typename T>
T RoundHalfTowardZero(T x) {
    // Works on the magnitude so both signs round alike: 2.5 gives 2, -2.5 gives -2 and 2.6 gives
    // 3. A NaN passes through as NaN.
    T ax = x < 0 ? -x : x;
    T whole = std::floor(ax);
    if (ax - whole > (T)0.5) {
        whole += 1;
    }
    return x < 0 ? -whole : whole;
}

// Values beyond the target range saturate, a NaN gives 0, instead of an undefined conversion.
template <typename I>
I SaturateTo(double v, I lo, I hi) {
    // Only a NaN differs from itself.
    if (!(v == v)) {
        return 0;
    }
    // Equality must saturate too: where long has 64 bits, LONG_MAX becomes 2^63 as a double, and
    // converting that value back would overflow.
    if (v >= (double)hi) {
        return hi;
    }
    if (v <= (double)lo) {
        return lo;
    }
    return (I)v;
}

// Raised to min, then lowered to max, so that max wins when min > max.
template <typename T>
T ClampValue(T value, T min, T max) {
    if (value < min) {
        value = min;
    }
    if (value > max) {
        value = max;
    }
    return value;
}

// Into [lo, lo + turn) by whole turns. Far-off values are brought near with fmod first and infinities are
// left alone, so the turn loops always end.
void WrapAngle(float* a, float lo, float turn) {
    float v = *a;
    if (!std::isfinite(v)) {
        return;
    }
    float hi = lo + turn;
    // Limits the loops below to about 64 steps. fmod keeps the sign of its first argument, so the
    // result may still lie below lo: for the range 0 to 360, -36030 becomes -30 here and 330 in
    // the first loop.
    if (v < lo - 64.0f * turn || v >= hi + 64.0f * turn) {
        v = lo + std::fmod(v - lo, turn);
    }
    while (v < lo) {
        v += turn;
    }
    // Must come after the upward loop: a tiny negative angle plus a whole turn can round to
    // exactly hi, which lies outside the range, and is brought back to lo here.
    while (v >= hi) {
        v -= turn;
    }
    *a = v;
}

}  // namespace

float EngMathGetVectorMagnitudeSquared(const _Vector3d* v) {
    if (!v) {
        return 0;
    }
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float EngMathGetVectorMagnitude(const _Vector3d* v) { return std::sqrt(EngMathGetVectorMagnitudeSquared(v)); }

float EngMathGetLineLength3D(const _Vector3d* a, const _Vector3d* b) {
    if (!a || !b) {
        return 0;
    }
    _Vector3d d = {b->x - a->x, b->y - a->y, b->z - a->z};
    return EngMathGetVectorMagnitude(&d);
}

float EngMathGetLineLength2D(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

float EngMathGetLineLength2D(float x1, float y1, float x2, float y2) { return EngMathGetLineLength2D(x2 - x1, y2 - y1); }

float EngMathGetLineLength2D(const _Vector2d* a, const _Vector2d* b) {
    if (!a || !b) {
        return 0;
    }
    return EngMathGetLineLength2D(b->x - a->x, b->y - a->y);
}

float EngMathDotProduct(const _Vector3d* a, const _Vector3d* b) {
    if (!a || !b) {
        return 0;
    }
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float EngMathDotProduct2D(const _Vector2d* a, const _Vector2d* b) {
    if (!a || !b) {
        return 0;
    }
    return a->x * b->x + a->y * b->y;
}

void EngMathGetVectorCrossProduct(_Vector3d* out, const _Vector3d* a, const _Vector3d* b) {
    if (!out || !a || !b) {
        return;
    }
    // Computed in full before out is written, since out may be one of the inputs. (1, 0, 0) and
    // (0, 1, 0) give (0, 0, 1).
    _Vector3d r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
}

void EngMathUnifyNormal(float* x, float* y, float* z) {
    if (!x || !y || !z) {
        return;
    }
    double len = std::sqrt((double)(*x * *x + *y * *y + *z * *z));
    // Dividing by a zero length would turn the components into NaN.
    if (len == 0.0) {
        return;
    }
    *x = (float)(*x / len);
    *y = (float)(*y / len);
    *z = (float)(*z / len);
}

_Vector3d* EngMathUnifyNormal(_Vector3d* v) {
    if (!v) {
        return nullptr;
    }
    EngMathUnifyNormal(&v->x, &v->y, &v->z);
    return v;
}

EngVector* EngMathUnifyNormal(EngVector* v) {
    if (!v) {
        return nullptr;
    }
    EngMathUnifyNormal(&v->x, &v->y, &v->z);
    return v;
}

int EngMathAbs(int x) { return x < 0 ? -x : x; }

float EngMathFabs(float x) { return std::fabs(x); }

double EngMathDabs(double x) { return std::fabs(x); }

// Rounding happens first and saturation second, so a value beyond the int range gives INT_MAX or
// INT_MIN and a NaN gives 0.
int EngMathRound(float x) { return SaturateTo<int>(RoundHalfTowardZero(x), INT_MIN, INT_MAX); }

int EngMathRoundDouble(double x) { return SaturateTo<int>(RoundHalfTowardZero(x), INT_MIN, INT_MAX); }

long EngMathRoundLong(double x) { return SaturateTo<long>(RoundHalfTowardZero(x), LONG_MIN, LONG_MAX); }

unsigned long EngMathRoundFloatToUnsignedLong(float x) {
    float r = RoundHalfTowardZero(x);
    // Written as a negated test so that a NaN, like zero and negative values, gives 0.
    if (!(r > 0.0f)) {
        return 0;
    }
    return SaturateTo<unsigned long>(r, 0, ULONG_MAX);
}

float EngMathTruncateFloat(float x, int places) {
    if (places != 3) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Num decimal places = %d not implemented yet", places);
        return x;
    }
    // Rounds to the nearest thousandth rather than cutting digits off: 1.2346 becomes 1234.6, then
    // 1235, then 1.235.
    return (float)EngMathRound(x * 1000.0f) / 1000.0f;
}

int EngMathGetSignFloat(float x) {
    if (x > 0) {
        return 1;
    }
    if (x < 0) {
        return -1;
    }
    return 0;
}

char EngMathSameSignFloat(float a, float b) { return (a <= 0 && b <= 0) || (a >= 0 && b >= 0); }

float EngMathClamp(float value, float min, float max) { return ClampValue(value, min, max); }

int EngMathClamp(int value, int min, int max) { return ClampValue(value, min, max); }

// Doubles from 1 until n is reached: 5 goes through 2 and 4 to 8, an exact power such as 8 stays
// 8, and 0 gives 1.
int EngMathGetClosestPowerOf2Max(unsigned int n) {
    unsigned int p = 1;
    // Stops at 2^31 so that a larger n cannot loop for ever.
    while (p < n && p < 0x80000000u) {
        p <<= 1;
    }
    return (int)p;
}

float EngMathGetAngleFromDirection(float dx, float dy) {
    float angle;
    // The axes are settled first, so the division below never has a zero dx.
    if (dx == 0) {
        if (dy == 0) {
            angle = 0;
        } else {
            angle = dy > 0 ? ENG_MATH_HALF_PI : ENG_MATH_THREE_HALF_PI;
        }
    } else if (dy == 0) {
        angle = dx > 0 ? 0 : ENG_MATH_PI;
    } else {
        // atan only covers the right half-plane, so the quadrant is restored from the signs: (-1,
        // -1) gives pi/4 plus pi, or 5 pi/4, and (1, -1) gives -pi/4 plus two pi, or 7 pi/4.
        float t = std::atan(dy / dx);
        if (dx < 0) {
            angle = t + ENG_MATH_PI;
        } else if (dy < 0) {
            angle = t + ENG_MATH_TWO_PI;
        } else {
            angle = t;
        }
    }
    // A very small negative angle plus two pi can round to two pi itself; wrapping turns that into
    // 0.
    WrapAngle(&angle, 0, ENG_MATH_TWO_PI);
    return angle;
}

float EngMathGetAngleBetweenTwoPoints(float x1, float y1, float x2, float y2) {
    return EngMathGetAngleFromDirection(x2 - x1, y2 - y1);
}

float* EngMathKeepAngleBetween0AndTwoPi(float* a) {
    if (a) {
        WrapAngle(a, 0, ENG_MATH_TWO_PI);
    }
    return a;
}

float* EngMathKeepAngleBetweenMinusPiAndPi(float* a) {
    if (a) {
        WrapAngle(a, -ENG_MATH_PI, ENG_MATH_TWO_PI);
    }
    return a;
}

float* EngMathKeepAngleBetween0And360(float* a) {
    if (a) {
        WrapAngle(a, 0, 360.0f);
    }
    return a;
}

float* EngMathKeepAngleBetweenMinus180And180(float* a) {
    if (a) {
        WrapAngle(a, -180.0f, 360.0f);
    }
    return a;
}

float EngMathGetDifferenceBetweenAnglesCenterPiRad(float a, float b) {
    float d = a - b;
    if (std::fabs(d) >= ENG_MATH_PI) {
        // One turn is enough only while a and b are less than three pi apart. For a = 0.1 and b =
        // 6.2 the difference -6.1 becomes about 0.18. A difference of exactly pi comes out as -pi,
        // and -pi as pi.
        a += d >= ENG_MATH_PI ? -ENG_MATH_TWO_PI : ENG_MATH_TWO_PI;
        d = a - b;
    }
    return d;
}

float EngMathAverage2AngsRad(float a, float b) {
    float d;
    // Angles more than pi apart are closer across 0, so the smaller one is raised by a turn. For
    // 6.2 and 0.3, d is about 0.38 and the middle about 6.39, which the final wrap brings to about
    // 0.11.
    if (a >= ENG_MATH_PI && b <= ENG_MATH_PI && a - b > ENG_MATH_PI) {
        d = (b + ENG_MATH_TWO_PI) - a;
    } else if (b >= ENG_MATH_PI && a <= ENG_MATH_PI && b - a > ENG_MATH_PI) {
        a += ENG_MATH_TWO_PI;
        d = b - a;
    } else {
        d = b - a;
    }
    float r = a + d * 0.5f;
    WrapAngle(&r, 0, ENG_MATH_TWO_PI);
    return r;
}

float EngMathInterpolateTwoAnglesRad(float a, float b, float t) {
    if (a == b) {
        return a;
    }
    // With both angles in [-pi, pi) their difference stays within one turn, so a single correction
    // finds the shorter way.
    WrapAngle(&a, -ENG_MATH_PI, ENG_MATH_TWO_PI);
    WrapAngle(&b, -ENG_MATH_PI, ENG_MATH_TWO_PI);
    float e = b - a;
    if (std::fabs(e) >= ENG_MATH_PI) {
        // From 3 to -3 the plain difference is -6; raising b by a turn makes it about 0.28, so t =
        // 0.25 gives about 3.07.
        e = e >= ENG_MATH_PI ? (b - ENG_MATH_TWO_PI) - a : (b + ENG_MATH_TWO_PI) - a;
    }
    float r = a + e * t;
    WrapAngle(&r, -ENG_MATH_PI, ENG_MATH_TWO_PI);
    return r;
}

float EngMathInterpolateTwoFloats(float a, float b, float t) {
    // Returns equal ends exactly; for two equal infinities the formula below would give a NaN.
    if (a == b) {
        return a;
    }
    // t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 6 with t = 1.5 gives 8.
    return a + (b - a) * t;
}

char EngMathInterpolateTwoVector3ds(const _Vector3d* a, const _Vector3d* b, float t, _Vector3d* out) {
    if (!a || !b || !out) {
        return 0;
    }
    if (a->x == b->x && a->y == b->y && a->z == b->z) {
        *out = *a;
        return 1;
    }
    // Each component is blended separately with the same t, so the result lies on the straight
    // line through a and b, and its length is not preserved for direction vectors.
    _Vector3d r = {EngMathInterpolateTwoFloats(a->x, b->x, t), EngMathInterpolateTwoFloats(a->y, b->y, t),
                   EngMathInterpolateTwoFloats(a->z, b->z, t)};
    *out = r;
    return 1;
}

char EngMathInterpolateTwoDimensions(const _Dimension* a, const _Dimension* b, float t, _Dimension* out) {
    if (!a || !b || !out) {
        return 0;
    }
    // Position and size are blended together, and out may be the same record as a or b because it
    // is written last.
    _Dimension r = {EngMathInterpolateTwoFloats(a->x, b->x, t), EngMathInterpolateTwoFloats(a->y, b->y, t),
                    EngMathInterpolateTwoFloats(a->width, b->width, t),
                    EngMathInterpolateTwoFloats(a->height, b->height, t)};
    *out = r;
    return 1;
}
