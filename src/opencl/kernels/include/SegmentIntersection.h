// Whether a segment passes through a triangle at one instant.

#ifndef KY_SEGMENT_INTERSECTION_H
#define KY_SEGMENT_INTERSECTION_H

#include "VectorMath.h"

typedef struct {
    float3 triangleWeights; ///< Zero without an intersection, like the next.
    float2 segmentWeights;
    bool intersects;
    bool degenerate; ///< An end lies in the triangle's plane, or the segment goes through its border.
} SegmentIntersection;

/// Triangle x1 x2 x3 against segment x4 x5.
FORCE_INLINE SegmentIntersection triangle_intersects_segment(float3 x1, float3 x2, float3 x3, float3 x4, float3 x5)
{
    const float machine_epsilon = 1e-7f;
    const float d = signed_volume(x1, x2, x3, x5);
    const float e = -signed_volume(x1, x2, x3, x4);
    SegmentIntersection result = {(float3)(0.0f), (float2)(0.0f), false,
                                  fabs(d) < machine_epsilon || fabs(e) < machine_epsilon};
    if ((d > 0.0f) != (e > 0.0f))
        return result;

    // The triangle's edge comes first, so that the face across it gets the same value and nothing slips between.
    const float a = signed_volume(x2, x3, x4, x5);
    const float b = signed_volume(x3, x1, x4, x5);
    const float c = signed_volume(x1, x2, x4, x5);
    if (fabs(a + b + c) < machine_epsilon || fabs(d + e) < machine_epsilon) {
        result.degenerate = true;
        return result;
    }
    if (fabs(a) < machine_epsilon || fabs(b) < machine_epsilon || fabs(c) < machine_epsilon)
        result.degenerate = true;

    result.intersects = (a > 0.0f) == (b > 0.0f) && (a > 0.0f) == (c > 0.0f);
    if (result.intersects) {
        result.triangleWeights = (float3)(a, b, c) / (a + b + c);
        result.segmentWeights = (float2)(d, e) / (d + e);
    }
    return result;
}

FORCE_INLINE bool check_edge_triangle_intersection(float3 x1, float3 x2, float3 x3, float3 x4, float3 x5,
                                                   bool degenerate_counts_as_intersection)
{
    const SegmentIntersection result = triangle_intersects_segment(x1, x2, x3, x4, x5);
    return result.intersects && (!result.degenerate || degenerate_counts_as_intersection);
}

/// Segment x0 x1 against triangle x2 x3 x4. The epsilon and `verbose` have no effect.
FORCE_INLINE bool segment_triangle_intersection(float collisionEpsilon, float3 x0, float3 x1, float3 x2, float3 x3,
                                                float3 x4, bool degenerate_counts_as_intersection, bool verbose)
{
    return check_edge_triangle_intersection(x2, x3, x4, x0, x1, degenerate_counts_as_intersection);
}

#endif
