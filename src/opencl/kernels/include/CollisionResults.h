// The rows in which a pass leaves its hits, and how the sum that follows turns them into one move per vertex.
//
// A vertex has one row, a face three in the order of its sorted corners, an edge two. A row is a velocity with the
// hit's time in w, an end position with the number of hits in w, and the change that the normal impulses made to the
// velocity with the largest lack of one contact in w (see CollisionPoint). The sums empty every row they use, so a
// pass writes hits only.
//
// The sums keep only a vertex's earliest hits. A hit against something that cannot give way (a collider, or pinned
// vertices) counts as earlier than one against what can, such as the cloth's own layers: averaged with those, the
// collider's push would be diluted and leave the vertex inside it.

#ifndef KY_COLLISION_RESULTS_H
#define KY_COLLISION_RESULTS_H

#include "CollisionItems.h"
#include "ContactKinds.h"

/// The time in an empty row.
#define INVALID_TIME 10.0f
#define c_timeTol 1e-5f
/// The times of a hit against what cannot give way, and against what can.
#define c_firmHitTime 0.0f
#define c_yieldingHitTime 1.0f
/// By how much, in centimetres, a vertex's combined push may exceed its largest lack: the velocities are rounded.
#define c_lackRounding 2e-5f

enum CollideMode {
    CM_DYNAMIC_REPULSE,
    CM_DYNAMIC_REPULSE_POINT,
    CM_DYNAMIC_REPULSE_EDGE,
    CM_DYNAMIC_COLLIDE,
    CM_DYNAMIC_COLLIDE_POINT,
    CM_DYNAMIC_COLLIDE_EDGE,
    CM_DIRECT_DETANGLE_EDGES
};

typedef struct {
    __global float4* velocities;
    __global float4* hitPoints;
    __global float4* pushes;
} ResultRows;

/// A volume's skin rides on its cells, which take its contacts: the sum leaves the pushes of a point on one as they
/// are.
FORCE_INLINE void leaveUnboundedInALattice(CollisionPoint* point, float4 rest)
{
    if (isInALattice(rest))
        point->m_largestLack = INFINITY;
}

FORCE_INLINE void recordPoint(ResultRows results, int row, const CollisionPoint* point)
{
    if (point->m_vertHit) {
        results.velocities[row] = (float4)(point->m_vVel, point->m_vertHitFirm ? c_firmHitTime : c_yieldingHitTime);
        results.hitPoints[row] = (float4)(point->m_vNew, 1.0f);
        results.pushes[row] = (float4)(point->m_pushed, point->m_largestLack);
    }
}

FORCE_INLINE void recordResults(ResultRows results, int faceIdx, const CollisionFaceData* face)
{
    recordPoint(results, 3 * faceIdx, &face->m_corners[0]);
    recordPoint(results, 3 * faceIdx + 1, &face->m_corners[1]);
    recordPoint(results, 3 * faceIdx + 2, &face->m_corners[2]);
}

FORCE_INLINE void recordEdgeResults(ResultRows results, int edgeIdx, const CollisionEdgeData* edge)
{
    recordPoint(results, 2 * edgeIdx, &edge->m_ends[0]);
    recordPoint(results, 2 * edgeIdx + 1, &edge->m_ends[1]);
}

// Several work items may set one mark, always to 1.

FORCE_INLINE void markCorners(__global int* marks, int4 face)
{
    marks[face.x] = marks[face.y] = marks[face.z] = 1;
}
FORCE_INLINE void markEnds(__global int* marks, int2 edge)
{
    marks[edge.x] = marks[edge.y] = 1;
}

/// The sum of a vertex's earliest hits.
typedef struct {
    float3 velocity;
    float3 position;
    float3 pushed;
    float largestLack;
    float count;
    float time;
} HitSum;

FORCE_INLINE HitSum noHits()
{
    return (HitSum){(float3)(0.0f), (float3)(0.0f), (float3)(0.0f), 0.0f, 0.0f, INVALID_TIME};
}
FORCE_INLINE bool isZeroToOne(float x)
{
    return x >= 0.0f && x <= 1.0f;
}
FORCE_INLINE bool isSmallTimeDiff(float difference)
{
    return fabs(difference) <= c_timeTol;
}

/// Adds the row to the sum and empties it.
FORCE_INLINE void takeRow(HitSum* sum, ResultRows results, int row)
{
    const float4 hitPoint = results.hitPoints[row];
    if (!(hitPoint.w > 0.0f))
        return;
    const float4 velocity = results.velocities[row], push = results.pushes[row];
    results.velocities[row] = (float4)(0.0f, 0.0f, 0.0f, INVALID_TIME);
    results.hitPoints[row] = (float4)(0.0f);
    if (!isZeroToOne(velocity.w))
        return;

    if (isSmallTimeDiff(sum->time - velocity.w)) {
        sum->velocity += velocity.xyz;
        sum->position += hitPoint.xyz;
        sum->pushed += push.xyz;
        sum->largestLack = max(sum->largestLack, push.w);
        sum->count += hitPoint.w;
        sum->time = min(sum->time, velocity.w);
    } else if (velocity.w < sum->time) {
        *sum = (HitSum){velocity.xyz, hitPoint.xyz, push.xyz, push.w, hitPoint.w, velocity.w};
    }
}

/// The part of a vertex's `change` of velocity that carries it further along its mean normal push than the largest
/// lack of the hits: however many contacts push a vertex, and however their pushes add up within a walk, together
/// they move it no further along their normals than the one that needed most. Only the pushes are taken back, never
/// more of them than there is, so friction's braking stays as it is.
FORCE_INLINE float3 pushBeyondLack(HitSum sum, float3 change)
{
    const float3 pushed = sum.pushed / sum.count;
    const float size = lengthF3(pushed);
    if (!(size > 0.0f))
        return (float3)(0.0f);
    const float3 along = pushed / size;
    const float excess = min(size, dotF3(along, change)) - max(0.0f, sum.largestLack) - c_lackRounding;
    return excess > 0.0f ? excess * along : (float3)(0.0f);
}

/// Once something that cannot give way has moved a vertex in this step, the vertex no longer gives way to what can:
/// that keeps it out of a collider, and lets a stack of layers rest on it.
FORCE_INLINE void applyHits(HitSum sum, int vertex, int collideMode, __global float4* positions,
                            __global float4* velocities, __global int* vHasRepulsed, __global int* collidedLastUpdate,
                            __global int* vHeldFirm)
{
    if (!(sum.count > 0.0f))
        return;
    const bool firm = isSmallTimeDiff(sum.time - c_firmHitTime);
    if (!firm && vHeldFirm[vertex])
        return;
    if (firm)
        vHeldFirm[vertex] = 1;
    const float3 velocity = sum.velocity / sum.count;
    // Only a repulsion is bounded so: it pushes apart what may rest closer than the offsets, which push back and feed
    // the pushes of their neighbours. A collide pass stops a crossing, and out of a crease, of a collider or of the
    // cloth's own folds, a vertex must go along several normals at once as far as that takes.
    const bool bounded = !firm && collideMode <= CM_DYNAMIC_REPULSE_EDGE;
    const float3 excess = bounded ? pushBeyondLack(sum, velocity - velocities[vertex].xyz) : (float3)(0.0f);
    velocities[vertex] = (float4)(velocity - excess, 0.0f);
    positions[vertex] = (float4)(sum.position / sum.count - excess, 0.0f);
    vHasRepulsed[vertex] = collideMode <= CM_DYNAMIC_REPULSE_EDGE;
    collidedLastUpdate[vertex] = 1;
}

/// Moves the contact kinds of the pass to those of the step. When only items of the vertex's own object met it in the
/// pass, what the pass moved it by since `before` goes to its `ownContactChange`.
FORCE_INLINE void noteContactKinds(int vertex, float3 before, __global const float4* positions,
                                   __global int* contactKinds, __global float4* ownContactChange)
{
    const int bits = contactKinds[vertex];
    const int pass = bits & CK_PASS_BITS;
    if (!pass)
        return;
    contactKinds[vertex] = (bits & ~CK_PASS_BITS) | (pass << CK_STEP_SHIFT);
    if (pass == CK_OWN_OBJECT)
        ownContactChange[vertex].xyz += positions[vertex].xyz - before;
}

/// The vertex that this work item of a sum stands for, or -1 when there is none or it is pinned.
FORCE_INLINE int vertexToSum(int nSimVerts, __global const int* simIndex, __global const float* vertexWeight)
{
    if (get_global_id(0) >= nSimVerts)
        return -1;
    const int vertex = simIndex[get_global_id(0)];
    return vertexWeight[vertex] <= 0.0f ? -1 : vertex;
}

#endif
