// The leaves of the cell tree. They stay in cell order, and their word is the plain object row.

#include "include/Boxes.h"

__kernel void VolInitCellBVHLeafNodes(int offset, __global float4* nodesMinLeft, __global float4* nodesMaxRight,
                                      __global const int* sortedFaceIndices, __global const float* sphereRadius,
                                      __global const float4* cellPosition, __global const int* parentObjectIndex)
{
    const int i = get_global_id(0);
    if (i <= offset)
        storeLeaf(nodesMinLeft, nodesMaxRight, offset + i, boxAround(cellPosition[i].xyz, sphereRadius[i]), i,
                  parentObjectIndex[i]);
}
