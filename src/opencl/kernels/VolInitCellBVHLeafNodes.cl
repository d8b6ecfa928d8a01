// The leaves of the cell tree, in the order of the sorted codes that shape its hierarchy, so that each internal node
// bounds cells that lie together and a walk opens only the nodes near its box. Their word is the plain object row.
//
// The cells meet each other in a fixed order, which their sums of forces depend on: the order in which a walk would
// reach them if leaf k held cell k. `walkOrder` gives each cell its place in it.

#include "include/Boxes.h"
#include "include/TreeWalk.h"

__kernel void VolInitCellBVHLeafNodes(int offset, __global float4* nodesMinLeft, __global float4* nodesMaxRight,
                                      __global const int* sortedFaceIndices, __global const float* sphereRadius,
                                      __global const float4* cellPosition, __global const int* parentObjectIndex,
                                      __global const int2* childIndicies, __global const int* leafNodeSpan,
                                      __global const int* parentIndicies, __global int* walkOrder, int orderLeaves)
{
    const int slot = get_global_id(0);
    if (slot > offset)
        return;
    const int cell = sortedFaceIndices[slot];
    storeLeaf(nodesMinLeft, nodesMaxRight, offset + slot, boxAround(cellPosition[cell].xyz, sphereRadius[cell]), cell,
              parentObjectIndex[cell]);
    // Where cell `slot` would be reached, were it in this leaf.
    if (orderLeaves)
        walkOrder[slot] = pairWalkRank(offset + slot, offset, childIndicies, leafNodeSpan, parentIndicies);
}
