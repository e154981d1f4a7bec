// EngMathGeometry.cpp: rectangles, planes, sides of lines, triangles and random vectors from ranges.
#include <cmath>

#include "EngDebug.h"
#include "EngMath.h"
#include "EngRandom.h"

namespace {

// Answers small geometric questions using only storage the caller owns: nothing is kept between
// calls, and results go into the caller's structures or the return value. The rectangle functions
// report a null pointer through DebugStandardError and return 0, while the plane, line, triangle
// and range functions return quietly. Sub, Cross and Dot carry the 3D work, from building a plane
// to the triangle tests. A plane is held as a*x + b*y + c*z + d, which is zero on its surface and
// measures distance only once the plane is normalised.
inline _Vector3d Sub(const _Vector3d* a, const _Vector3d* b) { return {a->x - b->x, a->y - b->y, a->z - b->z}; }

// The order of the arguments matters: swapping a and b negates the result. The x axis crossed with
// the y axis gives the positive z axis.
inline _Vector3d Cross(const _Vector3d& a, const _Vector3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Dot(const _Vector3d& a, const _Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Fills only what the rectangle does not hold itself. With x = 10 and width = 5, center_x is 12.5,
// right is 15 and half_width is 2.5.
char EngMathFillDimensionVars(const _Dimension* d, _DimensionVars* vars) {
    if (!d || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    vars->center_x = d->x + d->width * 0.5f;
    vars->right = d->x + d->width;
    vars->center_y = d->y + d->height * 0.5f;
    vars->bottom = d->y + d->height;
    vars->half_width = d->width * 0.5f;
    vars->half_height = d->height * 0.5f;
    return 1;
}

char EngMathFillDimensionVars2(const _Dimension* d, _DimensionVars2* vars) {
    if (!d || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    vars->left = d->x;
    vars->center_x = d->x + d->width * 0.5f;
    vars->right = d->x + d->width;
    vars->top = d->y;
    vars->center_y = d->y + d->height * 0.5f;
    vars->bottom = d->y + d->height;
    vars->width = d->width;
    vars->height = d->height;
    vars->half_width = d->width * 0.5f;
    vars->half_height = d->height * 0.5f;
    return 1;
}

// Halves by dividing by the integer 2, so with integer fields an odd size loses its remainder: x =
// 10 and width = 5 give center_x 12, right 15 and half_width 2. Doubling half_width therefore need
// not give back the width.
char EngMathFillDimensionVars(const _IDimension* d, _IDimensionVars* vars) {
    if (!d || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    vars->center_x = d->x + d->width / 2;
    vars->right = d->x + d->width;
    vars->center_y = d->y + d->height / 2;
    vars->bottom = d->y + d->height;
    vars->half_width = d->width / 2;
    vars->half_height = d->height / 2;
    return 1;
}

char EngMathFillDimensionVars2(const _IDimension* d, _IDimensionVars2* vars) {
    if (!d || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    vars->left = d->x;
    vars->center_x = d->x + d->width / 2;
    vars->right = d->x + d->width;
    vars->top = d->y;
    vars->center_y = d->y + d->height / 2;
    vars->bottom = d->y + d->height;
    vars->width = d->width;
    vars->height = d->height;
    vars->half_width = d->width / 2;
    vars->half_height = d->height / 2;
    return 1;
}

// The left and top edges belong to the area, the right and bottom edges do not, so a point on the
// border between two adjoining areas falls in just one of them. An area of zero or negative size
// contains no point.
char EngMathIsPointInArea(float x, float y, const _Dimension* area) {
    if (!area) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return x >= area->x && x < area->x + area->width && y >= area->y && y < area->y + area->height;
}

char EngMathIsPointInArea(const _Vector2d* p, const _Dimension* area) {
    if (!p || !area) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return EngMathIsPointInArea(p->x, p->y, area);
}

// The normal is (p2 - p1) x (p3 - p1) and points to the side from which the three points run
// counter-clockwise. It is not unit length, and points on one line give a zero normal.
void EngMathGetPlaneFromThreePoints(const _Vector3d* p1, const _Vector3d* p2, const _Vector3d* p3,
                                    _EngMathPlane* plane) {
    if (!p1 || !p2 || !p3 || !plane) {
        return;
    }
    _Vector3d n = Cross(Sub(p2, p1), Sub(p3, p1));
    plane->a = n.x;
    plane->b = n.y;
    plane->c = n.z;
    // Chosen so that p1, and with it the other two points, gives zero in the plane equation.
    plane->d = -Dot(n, *p1);
}

// Divides d by the same length as the normal, which keeps the plane where it is: (0, 0, 2, -6)
// becomes (0, 0, 1, -3), still z = 3. A zero normal has no direction and is left unchanged.
_EngMathPlane* EngMathNormalisePlane(_EngMathPlane* plane) {
    if (!plane) {
        return nullptr;
    }
    double len = std::sqrt((double)(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c));
    if (len != 0.0) {
        plane->a = (float)(plane->a / len);
        plane->b = (float)(plane->b / len);
        plane->c = (float)(plane->c / len);
        plane->d = (float)(plane->d / len);
    }
    return plane;
}

_Vector3d* EngMathGetPlaneNormal(const _EngMathPlane* plane, _Vector3d* out) {
    if (!plane || !out) {
        return nullptr;
    }
    out->x = plane->a;
    out->y = plane->b;
    out->z = plane->c;
    return EngMathUnifyNormal(out);
}

// Positive on the side the normal points to. For (0, 0, 1, -3) a point at z = 5 gives 2. Null
// input gives 0, the same answer as a point on the plane.
float EngMathGetPlanePointDotProduct(const _EngMathPlane* plane, const _Vector3d* p) {
    if (!plane || !p) {
        return 0;
    }
    return plane->a * p->x + plane->b * p->y + plane->c * p->z + plane->d;
}

// The size is the distance from the line times the length from point 1 to point 2. For a line from
// (0, 0) to (1, 0), the point (0, 1) gives +1; swapping the line's ends flips the sign.
float EngMathGetSideOfLineAPointIsOn2D(float px, float py, float x1, float y1, float x2, float y2) {
    return (y1 - y2) * px + (x2 - x1) * py + (x1 * y2 - y1 * x2);
}

float EngMathGetSideOfLineAPointIsOn2D(const _Vector2d* p, const _Vector2d* l1, const _Vector2d* l2) {
    if (!p || !l1 || !l2) {
        return 0;
    }
    return EngMathGetSideOfLineAPointIsOn2D(p->x, p->y, l1->x, l1->y, l2->x, l2->y);
}

float EngMathGetDistanceAndSideOfPointFromLine2D(const _Vector2d* p, const _Vector2d* l1, const _Vector2d* l2) {
    if (!p || !l1 || !l2) {
        return 0;
    }
    float side = EngMathGetSideOfLineAPointIsOn2D(p, l1, l2);
    float len = EngMathGetLineLength2D(l1, l2);
    // Dividing by the length leaves a signed distance: for (0, 0) to (2, 0) and the point (5, 3),
    // side is 6 and the result 3. A zero length must not reach that division.
    if (len == 0) {
        return side * 100000.0f;
    }
    return side / len;
}

char EngMathArePointsOnSameSideOfLine(const _Vector3d* p1, const _Vector3d* p2, const _Vector3d* a,
                                      const _Vector3d* b) {
    if (!p1 || !p2 || !a || !b) {
        return 0;
    }
    _Vector3d edge = Sub(b, a);
    _Vector3d c1 = Cross(edge, Sub(p1, a));
    _Vector3d c2 = Cross(edge, Sub(p2, a));
    // For points in one plane with the line, the two products point the same way on the same side
    // and opposite ways otherwise. A point on the line gives a zero product and counts as the same
    // side.
    return Dot(c1, c2) >= 0;
}

// Compares p with the opposite corner across each edge, so points on an edge count as inside. The
// test does not check that p lies in the triangle's plane; callers have to ensure that.
char EngMathIsPointInTriangle(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b, const _Vector3d* c) {
    if (!p || !a || !b || !c) {
        return 0;
    }
    return EngMathArePointsOnSameSideOfLine(p, c, a, b) && EngMathArePointsOnSameSideOfLine(p, b, a, c) &&
           EngMathArePointsOnSameSideOfLine(p, a, b, c);
}

// Solves origin + t * direction = corner0 + u * e1 + v * e2. Hits from either face count, and so
// do hits at negative t, behind the origin. On a miss u and v may already have been overwritten,
// so use the outputs only when 1 is returned.
char EngMathDoesLineIntersectTriangle(const _Vector3d* origin, const _Vector3d* direction, const _Vector3d* corner0,
                                      const _Vector3d* corner1, const _Vector3d* corner2, float* t, float* u,
                                      float* v) {
    if (!origin || !direction || !corner0 || !corner1 || !corner2 || !t || !u || !v) {
        return 0;
    }
    _Vector3d e1 = Sub(corner1, corner0);
    _Vector3d e2 = Sub(corner2, corner0);
    _Vector3d p = Cross(*direction, e2);
    float det = Dot(e1, p);
    // A determinant near zero means that the line runs parallel to the triangle or the triangle
    // has no area. The limit is absolute, so the lengths of direction and the edges influence it.
    if (det > -0.000001f && det < 0.000001f) {
        return 0;
    }
    _Vector3d s = Sub(origin, corner0);
    *u = Dot(s, p) / det;
    if (*u < 0 || *u > 1) {
        return 0;
    }
    _Vector3d q = Cross(s, e1);
    *v = Dot(*direction, q) / det;
    // The sum matters as well as the single values: u = 0.7 and v = 0.6 each fit, but lie beyond
    // the edge from corner1 to corner2.
    if (*v < 0 || *u + *v > 1) {
        return 0;
    }
    *t = Dot(e2, q) / det;
    return 1;
}

// One axis is enough, provided it has a non-zero end and is not reversed: (-1, 1) and (3, 3)
// count, (0, 0) and (5, 2) do not.
char EngMathCheckIfRange3VarActive(const _EngMathRange3Var* range) {
    if (!range) {
        return 0;
    }
    const float pairs[3][2] = {
        {range->x_min, range->x_max}, {range->y_min, range->y_max}, {range->z_min, range->z_max}};
    for (const auto& pair : pairs) {
        if ((pair[0] != 0 || pair[1] != 0) && pair[1] >= pair[0]) {
            return 1;
        }
    }
    return 0;
}

// Draws each axis separately and does not ask EngMathCheckIfRange3VarActive first. A null argument
// leaves out as it was.
void EngMathSetVector3dFromRange3Var(_Vector3d* out, const _EngMathRange3Var* range) {
    if (!out || !range) {
        return;
    }
    out->x = EngMiscRandRangeFloat(range->x_min, range->x_max, 0);
    out->y = EngMiscRandRangeFloat(range->y_min, range->y_max, 0);
    out->z = EngMiscRandRangeFloat(range->z_min, range->z_max, 0);
}
