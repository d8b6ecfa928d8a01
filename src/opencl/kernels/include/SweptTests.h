// The first contact of a moving point with a moving triangle, and of two moving segments. Each is looked for at the
// start, at every time the four points are coplanar, and at the end.

#ifndef KY_SWEPT_TESTS_H
#define KY_SWEPT_TESTS_H

#include "Coplanarity.h"
#include "Proximity.h"

/// Items closer than this many centimetres touch.
#define c_smallOffset 0.001f
/// A cross product shorter than this gives no normal.
#define c_minCrossLength 1e-12f

typedef struct {
    PointTriangleProximity closest;
    float time;
} PointTriangleHit;

typedef struct {
    EdgeEdgeProximity closest;
    float time;
} EdgeEdgeHit;

/// The first of these that gives a direction: the cross product of two edges, the gap between the items, a
/// perpendicular to either edge, straight up.
static inline float3 fallbackNormal(float3 firstEdge, float3 secondEdge, float3 gap)
{
    const float3 across = crossF3(firstEdge, secondEdge);
    if (lengthF3(across) > c_minCrossLength)
        return normalizeF3(across);
    if (lengthF3(gap) > g_degen_normal_epsilon)
        return normalizeF3(gap);
    if (firstEdge.x != 0.0f || firstEdge.y != 0.0f)
        return normalizeF3((float3)(firstEdge.y, -firstEdge.x, 0.0f));
    if (secondEdge.x != 0.0f || secondEdge.y != 0.0f)
        return normalizeF3((float3)(secondEdge.y, -secondEdge.x, 0.0f));
    return (float3)(0.0f, 1.0f, 0.0f);
}

FORCE_INLINE float3 degenerate_get_point_triangle_collision_normal(const float3* x, float3 weights)
{
    return fallbackNormal(x[2] - x[1], x[3] - x[1], weightedSum(weights, x[1], x[2], x[3]) - x[0]);
}

FORCE_INLINE float3 degenerate_get_edge_edge_collision_normal(const float3* x, float s0, float s2)
{
    return fallbackNormal(x[1] - x[0], x[3] - x[2], pointOnSegment(s2, x[2], x[3]) - pointOnSegment(s0, x[0], x[1]));
}

/// Gives a contact of no width the triangle's normal.
FORCE_INLINE void fixNormal(const MovingPoints* points, PointTriangleHit* hit)
{
    if (!(hit->closest.distance < g_degen_normal_epsilon))
        return;
    const float3 normal = triangleNormal(movingPointAt(points, 1, hit->time), movingPointAt(points, 2, hit->time),
                                         movingPointAt(points, 3, hit->time));
    hit->closest.normal = lengthF3(normal) > c_minCrossLength
                              ? normalizeF3(normal)
                              : degenerate_get_point_triangle_collision_normal(points->start, hit->closest.weights);
}

/// Gives a contact of no width the normal of the plane that the two segments span.
FORCE_INLINE void fixEdgeNormal(const MovingPoints* points, EdgeEdgeHit* hit)
{
    if (!(hit->closest.distance < g_degen_normal_epsilon))
        return;
    const float3 normal = crossF3(movingPointAt(points, 1, hit->time) - movingPointAt(points, 0, hit->time),
                                  movingPointAt(points, 3, hit->time) - movingPointAt(points, 2, hit->time));
    hit->closest.normal =
        lengthF3(normal) > c_minCrossLength
            ? normalizeF3(normal)
            : degenerate_get_edge_edge_collision_normal(points->start, hit->closest.s0, hit->closest.s2);
}

/// Sets `time` to the given trial's, and returns false when there is none. Trials must be asked for in order from 0:
/// the roots are found only once the start has shown no contact.
FORCE_INLINE bool trialTime(__local SmallFixedFloatArray* scratch, const MovingPoints* points, int trial, float* time)
{
    *time = 0.0f;
    if (trial == 0)
        return true;
    if (trial == 1)
        find_coplanarity_times(scratch, points);
    __local const SmallFixedFloatArray* roots = scratch + SFFA_POSSIBLE_TIMES;
    *time = trial <= roots->m_numItems ? roots->m_a[trial - 1] : 1.0f;
    return trial <= roots->m_numItems + 1;
}

FORCE_INLINE PointTriangleProximity pointTriangleProximityAt(const MovingPoints* points, float t)
{
    return check_point_triangle_proximity_with_hit_data(movingPointAt(points, 0, t), movingPointAt(points, 1, t),
                                                        movingPointAt(points, 2, t), movingPointAt(points, 3, t));
}

/// Point 0 against the triangle of the other three.
static inline bool check_point_triangle_collision_with_hit_data(__local SmallFixedFloatArray* scratch,
                                                                const MovingPoints* points, float epsilon,
                                                                PointTriangleHit* hit)
{
    for (int trial = 0; trialTime(scratch, points, trial, &hit->time); ++trial) {
        hit->closest = pointTriangleProximityAt(points, hit->time);
        if (hit->closest.distance < epsilon) {
            fixNormal(points, hit);
            return true;
        }
    }
    return false;
}

/// The segment of points 0 and 1 against that of points 2 and 3.
static inline bool check_edge_edge_collision_with_hit_data(__local SmallFixedFloatArray* scratch,
                                                           const MovingPoints* points, float epsilon, EdgeEdgeHit* hit)
{
    for (int trial = 0; trialTime(scratch, points, trial, &hit->time); ++trial) {
        hit->closest = check_edge_edge_proximity_with_hit_data(
            movingPointAt(points, 0, hit->time), movingPointAt(points, 1, hit->time),
            movingPointAt(points, 2, hit->time), movingPointAt(points, 3, hit->time));
        if (hit->closest.distance < epsilon) {
            fixEdgeNormal(points, hit);
            return true;
        }
    }
    return false;
}

#endif
