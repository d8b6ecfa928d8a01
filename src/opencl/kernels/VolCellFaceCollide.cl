// Each simulated cell's way through the step against the faces of other objects. No step launches this at present;
// the range must be exactly as long as the list of cells.

#include "include/ItemFlags.h"
#include "include/LineFaceTest.h"
#include "include/TreeWalk.h"

__kernel void VolCellFaceCollide(
    __global const int* d_simCellIndex, int leafOffset, __global const float4* cellPosition,
    __global const float4* cellPositionPast, __global const float4* cellVelocity, __global const float4* vertPosition,
    __global const float4* vertPositionPast, __global const float4* vertVelocity, __global float4* resultPosition,
    __global float4* resultVelocity, __global const float* collisionOffset, __global const float* frictionA,
    __global const float4* vertNormal, __global const float4* vertNormalPast, __global const float* vertMass,
    __global const float* cellMass, __global const float* vertWeight, __global const float* cellWeight,
    __global const float* vertSphereRadius, __global const float* cellRadius, __global const int* collisionLayer,
    __global const int* cellObjectIds, __global const int4* findices, __global const float4* nodesMinLeft,
    __global const float4* nodesMaxRight, __global const int2* childIndicies)
{
    const int i = d_simCellIndex[get_global_id(0)];
    const float3 past = cellPositionPast[i].xyz, current = cellPosition[i].xyz;
    const float offset = collisionOffset[i];
    const Box reach = boxGrown(boxOf(past, current), offset);
    LineHit nearest = {current, (float3)(0.0f), MAXFLOAT};

    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    int stack[TREE_STACK_SIZE];
    PairWalk walk = beginPairWalk(faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, reach));) {
        const int4 corners = findices[leafItem(faceTree, leaf)];
        if (decodeObjectID(corners.w) == cellObjectIds[i])
            continue;
        const MovingFace face = {loadTriangle(vertPosition, corners.xyz), loadTriangle(vertPositionPast, corners.xyz)};
        const MovingFace front = {raised(face.current, loadTriangle(vertNormal, corners.xyz), offset),
                                  raised(face.past, loadTriangle(vertNormalPast, corners.xyz), offset)};
        testLineFace(face, -areaNormal(face.current), past, current, frictionA[i], 1.0f, 0.0f, &nearest);
        testLineFace(front, areaNormal(front.current), past, current, frictionA[i], 1.0f, 0.0f, &nearest);
    }

    if (nearest.distance < MAXFLOAT) {
        resultPosition[i] = (float4)(nearest.position, 0.0f);
        resultVelocity[i] = (float4)(nearest.velocity * (1.0f - frictionA[i]), 0.0f);
    }
}
