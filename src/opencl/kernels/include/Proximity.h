// Closest points of points, segments and triangles at one instant. Thresholds are absolute, for centimetres.

#ifndef KY_PROXIMITY_H
#define KY_PROXIMITY_H

#include "VectorMath.h"

/// Below this distance the direction between two points is not trusted.
#define g_degen_normal_epsilon 1e-6f
/// Added to a length so that zero divided by it is zero.
#define c_tinyLength 1e-30f

typedef struct {
    float3 normal;
    float distance;
    float s; ///< Weight of the segment's first end.
} PointEdgeProximity;

typedef struct {
    float3 normal; ///< From the triangle towards the point.
    float3 weights;
    float distance;
    bool inside; ///< The point's projection lies in the triangle.
} PointTriangleProximity;

typedef struct {
    float3 normal; ///< From the second segment towards the first.
    float distance;
    float s0; ///< Weight of the first segment's first end.
    float s2; ///< Weight of the second segment's first end.
    bool interior;
} EdgeEdgeProximity;

/// Weights of a, b and c. A triangle with edges under about 0.019 counts as its first corner.
FORCE_INLINE float3 alt_barycentric(float3 p, float3 a, float3 b, float3 c)
{
    const float3 e0 = b - a, e1 = c - a, e2 = p - a;
    const float d00 = dotF3(e0, e0), d01 = dotF3(e0, e1), d11 = dotF3(e1, e1);
    const float d20 = dotF3(e2, e0), d21 = dotF3(e2, e1);
    const float denominator = d00 * d11 - d01 * d01;
    const float inverse = fabs(denominator) > 1e-7f ? 1.0f / denominator : 0.0f;
    const float beta = (d11 * d20 - d01 * d21) * inverse;
    const float gamma = (d00 * d21 - d01 * d20) * inverse;
    return (float3)(1.0f - beta - gamma, beta, gamma);
}

/// The normal points from the segment towards x0, times `multiplier`.
FORCE_INLINE PointEdgeProximity check_point_edge_proximity_with_hit_data_f3(float3 x0, float3 x1, float3 x2,
                                                                            float multiplier)
{
    const float3 along = x2 - x1;
    const float squaredLength = squareDistanceF3(along);
    const float s = squaredLength > 0.0f ? clamp(dotF3(x2 - x0, along) / squaredLength, 0.0f, 1.0f) : 0.0f;
    const float3 gap = x0 - pointOnSegment(s, x1, x2);
    const float size = lengthF3(gap);
    return (PointEdgeProximity){gap * multiplier / (size + c_tinyLength), size, s};
}

/// Replaces `closest` when this segment is strictly closer, and says so.
FORCE_INLINE bool check_point_edge_proximity_with_hit_data_f3_update(float3 x0, float3 x1, float3 x2, float multiplier,
                                                                     PointEdgeProximity* closest)
{
    const PointEdgeProximity candidate = check_point_edge_proximity_with_hit_data_f3(x0, x1, x2, multiplier);
    if (!(candidate.distance < closest->distance))
        return false;
    *closest = candidate;
    return true;
}

FORCE_INLINE float3 directionOrZero(float3 v)
{
    return v / (lengthF3(v) + c_tinyLength);
}

/// The closest point lies on one of the two edges that meet in a corner of positive weight.
FORCE_INLINE PointTriangleProximity closestOnBorder(float3 x0, float3 x1, float3 x2, float3 x3, float3 projection)
{
    const bool firstIs12 = projection.x > 0.0f || projection.y > 0.0f;
    const bool secondIs23 = !(projection.x > 0.0f) && projection.y > 0.0f;
    PointEdgeProximity edge =
        check_point_edge_proximity_with_hit_data_f3(x0, firstIs12 ? x1 : x2, firstIs12 ? x2 : x3, 1.0f);
    float3 weights = firstIs12 ? (float3)(edge.s, 1.0f - edge.s, 0.0f) : (float3)(0.0f, edge.s, 1.0f - edge.s);
    if (check_point_edge_proximity_with_hit_data_f3_update(x0, secondIs23 ? x2 : x1, x3, 1.0f, &edge))
        weights = secondIs23 ? (float3)(0.0f, edge.s, 1.0f - edge.s) : (float3)(edge.s, 0.0f, 1.0f - edge.s);
    return (PointTriangleProximity){edge.normal, weights, edge.distance, false};
}

FORCE_INLINE PointTriangleProximity check_point_triangle_proximity_with_hit_data(float3 x0, float3 x1, float3 x2,
                                                                                 float3 x3)
{
    const float3 weights = alt_barycentric(x0, x1, x2, x3);
    if (!(weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f))
        return closestOnBorder(x0, x1, x2, x3, weights);

    const float3 gap = x0 - weightedSum(weights, x1, x2, x3);
    const float size = lengthF3(gap);
    const float3 normal = size > g_degen_normal_epsilon ? gap / size : directionOrZero(triangleNormal(x1, x2, x3));
    return (PointTriangleProximity){normal, weights, size, true};
}

/// Weights of x0 and x2 at the closest points of the two infinite lines, by one QR step.
FORCE_INLINE float2 closestOnLines(float3 x0, float3 x1, float3 x2, float3 x3)
{
    const float r00 = lengthF3(x0 - x1) + c_tinyLength;
    const float3 u = (x0 - x1) / r00;
    const float r01 = dotF3(x3 - x2, u);
    const float3 across = (x3 - x2) - r01 * u;
    const float r11 = lengthF3(across) + c_tinyLength;
    const float s2 = dotF3(across / r11, x3 - x1) / r11;
    return (float2)((dotF3(u, x3 - x1) - r01 * s2) / r00, s2);
}

/// Segment x0 x1 against segment x2 x3.
FORCE_INLINE EdgeEdgeProximity check_edge_edge_proximity_with_hit_data(float3 x0, float3 x1, float3 x2, float3 x3)
{
    const float2 s = closestOnLines(x0, x1, x2, x3);
    const bool offFirst = s.x < 0.0f || s.x > 1.0f;
    const bool offSecond = s.y < 0.0f || s.y > 1.0f;
    if (!offFirst && !offSecond) {
        const float3 gap = pointOnSegment(s.x, x0, x1) - pointOnSegment(s.y, x2, x3);
        const float size = lengthF3(gap);
        const float3 normal = size > 0.0f ? gap / size : directionOrZero(crossF3(x1 - x0, x3 - x2));
        return (EdgeEdgeProximity){normal, size, s.x, s.y, true};
    }

    // Each segment whose line was left offers the end on that side.
    PointEdgeProximity end = {(float3)(0.0f), INFINITY, 0.0f};
    if (offFirst)
        end = check_point_edge_proximity_with_hit_data_f3(s.x < 0.0f ? x1 : x0, x2, x3, 1.0f);
    if (offSecond && check_point_edge_proximity_with_hit_data_f3_update(s.y < 0.0f ? x3 : x2, x0, x1, -1.0f, &end))
        return (EdgeEdgeProximity){end.normal, end.distance, end.s, s.y < 0.0f ? 0.0f : 1.0f, false};
    return (EdgeEdgeProximity){end.normal, end.distance, s.x < 0.0f ? 0.0f : 1.0f, end.s, false};
}

#endif
