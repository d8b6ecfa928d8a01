// The discrete mode's guard for the cells of a volume. Collisions reach the lattice through the skin that the cells
// carry, but a cell that carries none, inside a crushed foot, is held by nothing but its links, and the body's weight
// squeezes it out through the skin and into the floor. So each simulated cell's way through the sub-frame, from where
// it began to where the lattice has moved it, is tested against the fronts of the colliders' faces, raised by the
// collision offset of its skin, and a cell that comes in is put back where the skin's own test would put a point.
// It keeps its motion along the face but not into it: taken as velocity, a rebound would throw the lattice up.

#include "include/ItemFlags.h"
#include "include/LineFaceTest.h"
#include "include/TreeWalk.h"

/// Whether none of the face's corners is simulated. Only colliders stop cells: cloth and other bodies meet the skin,
/// which hands what they do to the cells.
FORCE_INLINE bool isColliderFace(__global const float* weight, int3 corners)
{
    return weight[corners.x] <= 0.0f && weight[corners.y] <= 0.0f && weight[corners.z] <= 0.0f;
}

__kernel void VolCellFaceCollide(int count, __global const int* d_simCellIndex, __global float4* d_cellPosition,
                                 __global const float4* d_cellPastPosition, __global float4* d_cellVelocity,
                                 __global const int* d_cellNearestVert, __global const float4* d_vertPosition,
                                 __global const float4* d_vertPastPosition, __global const float4* d_vertNormal,
                                 __global const float4* d_vertNormalPast, __global const float* d_collisionOffset,
                                 __global const float* d_friction, __global const float* d_weight,
                                 __global const int* d_objectId, __global const int4* d_fIndices, int leafOffset,
                                 __global const float4* nodesMinLeft, __global const float4* nodesMaxRight,
                                 __global const int2* childIndicies)
{
    if (get_global_id(0) >= count)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const int skin = d_cellNearestVert[i];
    const float3 past = d_cellPastPosition[i].xyz, current = d_cellPosition[i].xyz;
    const float offset = d_collisionOffset[skin];
    const int object = d_objectId[skin];
    const Box reach = boxGrown(boxOf(past, current), offset);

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
                                  raised(bare.past, loadTriangle(d_vertNormalPast, corners.xyz), offset)};
        const float friction = 0.5f * (d_friction[skin] + d_friction[corners.x]);
        const float before = nearest.distance;
        testLineFace(front, areaNormal(front.current), past, current, friction, &nearest);
        testWithinOffset(bare, front, past, current, friction, &nearest);
        if (nearest.distance < before)
            normal = normalizeF3(areaNormal(front.current));
    }
    if (!(nearest.distance < MAXFLOAT))
        return;

    const float3 velocity = d_cellVelocity[i].xyz;
    d_cellPosition[i] = (float4)(nearest.position, 0.0f);
    d_cellVelocity[i] = (float4)(velocity - min(dotF3(velocity, normal), 0.0f) * normal, 0.0f);
}
