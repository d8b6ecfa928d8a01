// The leaves of the face tree: each face's way through the step, grown by its collision offset.

#include "include/Boxes.h"

__kernel void initLBVHLeafNodes(int offset, int leafCount, int isUpdate, __global float4* nodesMinLeft,
                                __global float4* nodesMaxRight, __global const int* sortedFaceIndices,
                                __global const int4* findices, __global const float4* vertPos,
                                __global const float4* pastVertPos, __global const float* collisionOffsets)
{
    const int slot = get_global_id(0);
    if (slot >= leafCount)
        return;
    const int f = itemOfSlot(slot, offset, isUpdate, nodesMinLeft, sortedFaceIndices);
    const int4 face = findices[f];
    const Box box = boxUnion(boxUnion(sweptBox(face.x, vertPos, pastVertPos), sweptBox(face.y, vertPos, pastVertPos)),
                             sweptBox(face.z, vertPos, pastVertPos));
    storeLeaf(nodesMinLeft, nodesMaxRight, offset + slot, boxGrown(box, collisionOffsets[f]), f, face.w);
}
