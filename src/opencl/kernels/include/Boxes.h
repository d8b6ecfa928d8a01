// Axis-aligned boxes, and how a tree stores one at a leaf.

#ifndef KY_BOXES_H
#define KY_BOXES_H

#include "DeviceMacros.h"

typedef struct {
    float3 lower;
    float3 upper;
} Box;

FORCE_INLINE Box boxOf(float3 a, float3 b)
{
    return (Box){a < b ? a : b, a < b ? b : a};
}

FORCE_INLINE Box boxUnion(Box a, Box b)
{
    return (Box){a.lower < b.lower ? a.lower : b.lower, a.upper > b.upper ? a.upper : b.upper};
}

FORCE_INLINE Box boxGrown(Box box, float margin)
{
    return (Box){box.lower - margin, box.upper + margin};
}
FORCE_INLINE Box boxAround(float3 centre, float margin)
{
    return (Box){centre - margin, centre + margin};
}

/// Boxes that only touch do not overlap.
FORCE_INLINE bool checkOverlap_f3(float3 aMin, float3 aMax, float3 bMin, float3 bMax)
{
    const int3 overlaps = (aMin < bMax) & (bMin < aMax);
    return (overlaps.x & overlaps.y & overlaps.z) != 0;
}

FORCE_INLINE bool boxesOverlap(Box a, Box b)
{
    return checkOverlap_f3(a.lower, a.upper, b.lower, b.upper);
}

/// The box of a vertex's way through the step.
FORCE_INLINE Box sweptBox(int vertex, __global const float4* positions, __global const float4* pastPositions)
{
    return boxOf(positions[vertex].xyz, pastPositions[vertex].xyz);
}

/// The item and its word ride in the w components as bits. Small ones are denormals, which no arithmetic may touch.
FORCE_INLINE void storeLeaf(__global float4* nodesMinLeft, __global float4* nodesMaxRight, int node, Box box, int item,
                            int word)
{
    nodesMinLeft[node] = (float4)(box.lower, as_float(item));
    nodesMaxRight[node] = (float4)(box.upper, as_float(word));
}

/// A refit keeps the item that a leaf got in the last build.
FORCE_INLINE int itemOfSlot(int slot, int leafOffset, int isUpdate, __global const float4* nodesMinLeft,
                            __global const int* sortedIndices)
{
    return isUpdate ? as_int(nodesMinLeft[leafOffset + slot].w) : sortedIndices[slot];
}

#endif
