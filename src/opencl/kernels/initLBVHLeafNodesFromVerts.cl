// The leaves of the vertex tree: each vertex's way through the step, grown by its collision offset.

#include "include/Boxes.h"

__kernel void initLBVHLeafNodesFromVerts(int offset, int leafCount, int isUpdate, __global float4* nodesMinLeft,
                                         __global float4* nodesMaxRight, __global const int* sortedIndices,
                                         __global const int* group, __global const float4* vertPos,
                                         __global const float4* pastVertPos, __global const float* vertCollisionOffsets)
{
    const int slot = get_global_id(0);
    if (slot >= leafCount)
        return;
    const int v = itemOfSlot(slot, offset, isUpdate, nodesMinLeft, sortedIndices);
    const Box box = boxGrown(sweptBox(v, vertPos, pastVertPos), vertCollisionOffsets[v]);
    storeLeaf(nodesMinLeft, nodesMaxRight, offset + slot, box, v, group[v]);
}
