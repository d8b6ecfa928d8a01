// The leaves of the edge tree: each edge's way through the step, grown by the larger collision offset of its ends.

#include "include/Boxes.h"

__kernel void initLBVHLeafNodesFromEdges(int offset, int leafCount, int isUpdate, __global float4* nodesMinLeft,
                                         __global float4* nodesMaxRight, __global const int* sortedFaceIndices,
                                         __global const int2* eindices, __global const int* groupAndFlags,
                                         __global const float4* vertPos, __global const float4* pastVertPos,
                                         __global const float* vertCollisionOffsets)
{
    const int slot = get_global_id(0);
    if (slot >= leafCount)
        return;
    const int e = itemOfSlot(slot, offset, isUpdate, nodesMinLeft, sortedFaceIndices);
    const int2 ends = eindices[e];
    const Box box = boxUnion(sweptBox(ends.x, vertPos, pastVertPos), sweptBox(ends.y, vertPos, pastVertPos));
    const float margin = max(vertCollisionOffsets[ends.x], vertCollisionOffsets[ends.y]);
    storeLeaf(nodesMinLeft, nodesMaxRight, offset + slot, boxGrown(box, margin), e, groupAndFlags[e]);
}
