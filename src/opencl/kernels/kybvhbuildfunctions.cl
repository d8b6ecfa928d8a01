// Builds a linear bounding-volume hierarchy from sorted Morton codes (Karras, 2012). A tree of n >= 2 leaves has the
// internal nodes 0 to n - 2, of which 0 is the root, and the leaves n - 1 to 2n - 2 in the order of their codes.

#ifdef __OPENCL_VERSION__
/// Volatile, since the bounds pass reads what other work items have just written.
typedef volatile float4 NodeRecord;
typedef float4 BoxCorner;
#else
#pragma once
#include "opencl/kernels/kyopencldefines.h"
#include "opencl/KyFloat3wIdx.h"
namespace KyMobrixSimulation::CollisionFunctions {
using namespace DeviceBuiltins;
using NodeRecord = KyFloat3wIdx;
using BoxCorner = KyFloat3wIdx;
#endif

/// Leading bits that the codes in slots i and j share; -1 when there is no slot j. The slots' own numbers continue
/// equal codes.
static inline int calcCommonPrefix(uint mortonI, int i, int j, int codeCount, __global const uint* sortedMortonCodes)
{
    if (j < 0 || j >= codeCount)
        return -1;
    const uint difference = mortonI ^ sortedMortonCodes[j];
    return difference != 0 ? (int)clz(difference) : 32 + (int)clz((uint)(i ^ j));
}

/// How many slots, up to `lmax`, one can go from `nodeIdx` while the common prefix stays longer than `commonPrefix`.
static inline int directionalFindInSortedMortonCodes(int codeCount, __global const uint* sortedMortonCodes,
                                                     uint nodeMorton, int nodeIdx, int direction, int commonPrefix,
                                                     int lmax)
{
    int offset = 0;
    int stride = lmax;
    do {
        stride = (stride + 1) >> 1;
        const int probe = nodeIdx + (offset + stride) * direction;
        offset +=
            calcCommonPrefix(nodeMorton, nodeIdx, probe, codeCount, sortedMortonCodes) > commonPrefix ? stride : 0;
    } while (stride > 1);
    return offset;
}

/// The left child in x, the right child in y, and in z the slot at the far end of the node's range of leaves.
static inline int4 calculateNodeChildren(int codeCount, __global const uint* sortedMortonCodes, int nodeIdx)
{
    const uint code = sortedMortonCodes[nodeIdx];
    const int prefixBefore = calcCommonPrefix(code, nodeIdx, nodeIdx - 1, codeCount, sortedMortonCodes);
    const int prefixAfter = calcCommonPrefix(code, nodeIdx, nodeIdx + 1, codeCount, sortedMortonCodes);
    const int direction = prefixAfter < prefixBefore ? -1 : 1;
    const int outerPrefix = min(prefixBefore, prefixAfter);

    // Three nodes in four cover no more than a handful of leaves.
    int lmax = 4;
    while (calcCommonPrefix(code, nodeIdx, nodeIdx + lmax * direction, codeCount, sortedMortonCodes) > outerPrefix)
        lmax *= 4;
    const int span =
        directionalFindInSortedMortonCodes(codeCount, sortedMortonCodes, code, nodeIdx, direction, outerPrefix, lmax);
    const int farEnd = nodeIdx + span * direction;

    const int nodePrefix = calcCommonPrefix(code, nodeIdx, farEnd, codeCount, sortedMortonCodes);
    const int splitOffset =
        directionalFindInSortedMortonCodes(codeCount, sortedMortonCodes, code, nodeIdx, direction, nodePrefix, span);
    const int split = nodeIdx + splitOffset * direction + min(direction, 0);

    const int leafOffset = codeCount - 1;
    const int4 children = {split + (min(nodeIdx, farEnd) == split ? leafOffset : 0),
                           split + 1 + (max(nodeIdx, farEnd) == split + 1 ? leafOffset : 0), farEnd, 0};
    return children;
}

/// Internal nodes are independent of each other. Returns the slot at the far end of the node's range of leaves.
static inline int buildNodeFromMortonCodes(int nodeIdx, uint numLeafs, __global const uint* mortonCodes,
                                           __global int2* childIndicies, __global int* parentIndicies)
{
    const int4 node = calculateNodeChildren((int)numLeafs, mortonCodes, nodeIdx);
    const int2 children = {node.x, node.y};
    childIndicies[nodeIdx] = children;
    parentIndicies[node.x] = nodeIdx;
    parentIndicies[node.y] = nodeIdx;
    if (nodeIdx == 0)
        parentIndicies[0] = -1;
    return node.z;
}

/// Count the children that have reached each internal node. They are zero before a bounds pass and again after it.
typedef struct {
    __global int* shared;
} ArrivalCounters;

/// Whether the node's other child has been here already.
static inline bool countArrival(ArrivalCounters counters, int node)
{
    if (atomic_inc(counters.shared + node) == 0)
        return false;
    counters.shared[node] = 0;
    return true;
}

/// The fences make sure that the second arrival sees the box which the first has stored.
static inline bool arrivesSecond(ArrivalCounters counters, int node)
{
    mem_fence(CLK_GLOBAL_MEM_FENCE);
    const bool isSecond = countArrival(counters, node);
    mem_fence(CLK_GLOBAL_MEM_FENCE);
    return isSecond;
}

/// Climbs from a node whose box is final and fills the box of each node above that it reaches second. Every node
/// that is not filled otherwise must have both of its children climbed from, or reached, once.
static inline void calcParentLBVHBounds(int node, __global NodeRecord* nodesMinLeft, __global NodeRecord* nodesMaxRight,
                                        __global const int2* childIndicies, __global const int* parentIndicies,
                                        ArrivalCounters counters)
{
    BoxCorner lower = nodesMinLeft[node];
    BoxCorner upper = nodesMaxRight[node];
    for (int parent = parentIndicies[node]; parent >= 0 && arrivesSecond(counters, parent);
         parent = parentIndicies[node]) {
        const int2 children = childIndicies[parent];
        const int sibling = children.y == node ? children.x : children.y;
        lower = min(lower, nodesMinLeft[sibling]);
        upper = max(upper, nodesMaxRight[sibling]);
        nodesMinLeft[parent] = lower;
        nodesMaxRight[parent] = upper;
        node = parent;
    }
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::CollisionFunctions
#endif
