// The guard for the cells of a volume. Collisions reach the lattice through the skin that the cells carry, but a cell
// can come through a collider where that skin does not hold it: inside a crushed foot a cell carries no skin, or
// carries it on a triangle of cells whose other corners keep the skin above the face. Held only by its links, such a
// cell would be squeezed into the floor. So each simulated cell's way through the sub-frame, from where it began to
// where the lattice has moved it, is tested against the colliders' faces.
//
// The guard meets a cell that comes into the front of a face and puts it onto it, and friction brakes its way along
// the face, in place and in velocity alike; else crushed feet would spread over the floor. A rebound, taken as
// velocity or as a place beyond the face, would throw the lattice up.
//
// With continuous collision the skin itself keeps to the front of a face, and the cells that carry resting skin lie at
// it. There the guard stands half an offset behind the face, so that it meets only cells that the skin no longer
// holds: at the face itself it would fight the skin's own response. The discrete test of the skin is not watertight,
// and the crushed legs of a body put their own skin in the way of the floor, so there the guard stands where the
// skin's own test puts a point, at the face raised by the skin's collision offset: behind it, the cells of the feet
// would sink and spring back.

#include "include/Friction.h"
#include "include/InelasticContact.h"
#include "include/ItemFlags.h"
#include "include/LineFaceTest.h"
#include "include/TreeWalk.h"

/// How far behind the face that a cell may start its way and still be stopped, for the rounding of a cell that the
/// guard left on it.
#define c_guardTolerance 0.05f

/// Whether none of the face's corners is simulated. Only colliders stop cells: cloth and other bodies meet the skin,
/// which hands what they do to the cells.
FORCE_INLINE bool isColliderFace(__global const float* weight, int3 corners)
{
    return weight[corners.x] <= 0.0f && weight[corners.y] <= 0.0f && weight[corners.z] <= 0.0f;
}

/// Replaces `nearest` by a nearer stop on the face `guard`, whose corners were at `past` where the way began.
/// `velocity` of the hit is the braking of friction, to be taken off the cell's velocity.
FORCE_INLINE void stopOnGuard(Triangle guard, Triangle pastGuard, float3 past, float3 current, float friction,
                              LineHit* nearest)
{
    if (!hasArea(guard) || !hasArea(pastGuard))
        return;
    const float3 normal = normalizeF3(areaNormal(guard));
    const float depth = dotF3(guard.a - current, normal);
    if (!(depth > 0.0f) || !(dotF3(pastGuard.a - past, normalizeF3(areaNormal(pastGuard))) < c_guardTolerance))
        return;
    const float3 landing = current + (depth + c_inelasticClearance) * normal;
    const float size = lengthF3(landing - past);
    if (!isInsideTriangle(getBarycentric(guard, landing)) || !(size < nearest->distance))
        return;
    float3 sliding = current - past;
    sliding -= dotF3(sliding, normal) * normal;
    const float3 braking = frictionBrake(sliding, depth, friction, 1.0f);
    *nearest = (LineHit){landing - braking, braking, size, normal};
}

__kernel void VolCellFaceCollide(int count, __global const int* d_simCellIndex, __global float4* d_cellPosition,
                                 __global const float4* d_cellPastPosition, __global float4* d_cellVelocity,
                                 __global const int* d_cellNearestVert, __global const float4* d_vertPosition,
                                 __global const float4* d_vertPastPosition, __global const float4* d_vertNormal,
                                 __global const float4* d_vertNormalPast, __global const float* d_collisionOffset,
                                 __global const float* d_friction, __global const float* d_weight,
                                 __global const int* d_objectId, __global const int4* d_fIndices, int leafOffset,
                                 __global const float4* nodesMinLeft, __global const float4* nodesMaxRight,
                                 __global const int2* childIndicies, int continuous)
{
    if (get_global_id(0) >= count)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const int skin = d_cellNearestVert[i];
    const float3 past = d_cellPastPosition[i].xyz, current = d_cellPosition[i].xyz;
    // Only the discrete pass computes the normals of the past positions.
    __global const float4* pastNormals = continuous ? d_vertNormal : d_vertNormalPast;
    const float offset = (continuous ? -0.5f : 1.0f) * d_collisionOffset[skin];
    const int object = d_objectId[skin];
    const Box reach = boxGrown(boxOf(past, current), fabs(offset) + c_guardTolerance);

    LineHit nearest = {current, (float3)(0.0f), MAXFLOAT};
    float3 normal = (float3)(0.0f);
    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    int stack[TREE_STACK_SIZE];
    PairWalk walk = beginPairWalk(faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, reach));) {
        const int4 corners = d_fIndices[leafItem(faceTree, leaf)];
        if (decodeObjectID(corners.w) == object || !isColliderFace(d_weight, corners.xyz))
            continue;
        const MovingFace bare = {loadTriangle(d_vertPosition, corners.xyz),
                                 loadTriangle(d_vertPastPosition, corners.xyz)};
        if (!hasArea(bare.current) || !hasArea(bare.past))
            continue;
        const MovingFace front = {raised(bare.current, loadTriangle(d_vertNormal, corners.xyz), offset),
                                  raised(bare.past, loadTriangle(pastNormals, corners.xyz), offset)};
        const float friction = contactFriction(d_friction[skin], d_friction[corners.x]);
        const float before = nearest.distance;
        stopOnGuard(front.current, front.past, past, current, friction, &nearest);
        if (nearest.distance < before)
            normal = normalizeF3(areaNormal(front.current));
    }
    if (!(nearest.distance < MAXFLOAT))
        return;

    const float3 velocity = d_cellVelocity[i].xyz - nearest.velocity;
    d_cellPosition[i] = (float4)(nearest.position, 0.0f);
    d_cellVelocity[i] = (float4)(stopApproach(velocity, normal, INFINITY), 0.0f);
}
