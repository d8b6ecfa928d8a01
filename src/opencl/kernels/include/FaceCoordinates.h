// A point described by a triangle, so that it can follow it: the barycentric weights of its projection in x, y and
// z, and its height above the plane in w.

#ifndef KY_FACE_COORDINATES_H
#define KY_FACE_COORDINATES_H

#include "VectorMath.h"

typedef struct {
    float3 a, b, c;
} Triangle;

FORCE_INLINE Triangle loadTriangle(__global const float4* positions, int3 corners)
{
    return (Triangle){positions[corners.x].xyz, positions[corners.y].xyz, positions[corners.z].xyz};
}

FORCE_INLINE float3 areaNormal(Triangle face)
{
    return triangleNormal(face.a, face.b, face.c);
}
FORCE_INLINE bool hasArea(Triangle face)
{
    return squareDistanceF3(areaNormal(face)) != 0.0f;
}
FORCE_INLINE float3 centreOf(Triangle face)
{
    return (face.a + face.b + face.c) / 3.0f;
}
FORCE_INLINE float3 interpolate(Triangle face, float3 weights)
{
    return weightedSum(weights, face.a, face.b, face.c);
}

/// For a point in the triangle's plane. All zero for a triangle of no area.
FORCE_INLINE float3 getBarycentric(Triangle face, float3 point)
{
    const float3 normal = areaNormal(face);
    const float squaredArea = squareDistanceF3(normal);
    const float3 areas =
        (float3)(triple(normal, face.b - face.c, face.b - point), triple(normal, face.c - face.a, face.c - point),
                 triple(normal, face.a - face.b, face.a - point));
    return areas * (squaredArea != 0.0f ? 1.0f / squaredArea : 0.0f);
}

FORCE_INLINE bool isInsideTriangle(float3 weights)
{
    return weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f;
}

FORCE_INLINE float4 toFaceCoordinates(Triangle face, float3 point)
{
    const float3 normal = normalizeF3(areaNormal(face));
    const float depth = dotF3(face.a - point, normal);
    return (float4)(getBarycentric(face, point + normal * depth), -depth);
}

FORCE_INLINE float3 fromFaceCoordinates(Triangle face, float4 coordinates)
{
    return interpolate(face, coordinates.xyz) + normalizeF3(areaNormal(face)) * coordinates.w;
}

#endif
