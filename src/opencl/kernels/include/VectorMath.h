// Vector arithmetic for collisions. The products are spelled out, since a driver may fuse those of its built-ins.

#ifndef KY_VECTOR_MATH_H
#define KY_VECTOR_MATH_H

#include "DeviceMacros.h"

FORCE_INLINE float sqr(float x)
{
    return x * x;
}

FORCE_INLINE float dotF3(float3 a, float3 b)
{
    const float3 products = a * b;
    return products.x + products.y + products.z;
}

FORCE_INLINE float3 crossF3(float3 a, float3 b)
{
    return a.yzx * b.zxy - a.zxy * b.yzx;
}
FORCE_INLINE float squareDistanceF3(float3 v)
{
    return dotF3(v, v);
}
FORCE_INLINE float lengthF3(float3 v)
{
    return sqrt(dotF3(v, v));
}
FORCE_INLINE float triple(float3 a, float3 b, float3 c)
{
    return dotF3(a, crossF3(b, c));
}
FORCE_INLINE bool isZeroF3(float3 v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

/// The zero vector stays zero.
FORCE_INLINE float3 normalizeF3(float3 v)
{
    const float size = lengthF3(v);
    return size > 0.0f ? v / size : (float3)(0.0f);
}

/// Six times the signed volume of the tetrahedron.
FORCE_INLINE float signed_volume(float3 x0, float3 x1, float3 x2, float3 x3)
{
    return triple(x1 - x0, x2 - x0, x3 - x0);
}

/// As long as twice the triangle's area; seen from its tip the corners run anticlockwise.
FORCE_INLINE float3 triangleNormal(float3 a, float3 b, float3 c)
{
    return crossF3(b - a, c - a);
}

FORCE_INLINE float3 weightedSum(float3 weights, float3 a, float3 b, float3 c)
{
    return weights.x * a + weights.y * b + weights.z * c;
}

/// `s` is the weight of the first end.
FORCE_INLINE float3 pointOnSegment(float s, float3 first, float3 second)
{
    return s * first + (1.0f - s) * second;
}

FORCE_INLINE float3 pointAtTime(float3 start, float3 end, float t)
{
    return (1.0f - t) * start + t * end;
}

FORCE_INLINE bool pointIsAbovePlane(float3 normal, float3 origin, float3 point)
{
    return dotF3(normal, point - origin) >= 0.0f;
}

FORCE_INLINE float3 projectPoint(float3 normal, float3 origin, float3 point)
{
    return point - dotF3(normal, point - origin) * normal;
}

/// Straight up for a vector too short to have a direction.
FORCE_INLINE float3 safeVectorNormalize(float3 v)
{
    const float squared = squareDistanceF3(v);
    return squared > 1e-7f ? v / sqrt(squared) : (float3)(0.0f, 1.0f, 0.0f);
}

FORCE_INLINE float3 calcSafeNormal(float3 x1, float3 x2, float3 x3, bool flip)
{
    const float3 normal = safeVectorNormalize(triangleNormal(x1, x2, x3));
    return flip ? -normal : normal;
}

#endif
