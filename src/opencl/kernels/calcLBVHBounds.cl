// Fills the boxes of the internal nodes from the leaves upwards; one work item for each leaf slot.
//
// A node whose leaves all lie in the slots of one work group, as most do, takes its box from them directly, which
// needs no atomics. The nodes above are filled by climbs from the nodes below them: the second child to reach a node
// fills it and climbs on. Minimum and maximum are exact, so the boxes are the same whichever way they are found.

/// Whether all leaves of the internal node lie in the slots from `first` to `last`.
static inline bool leavesWithin(int node, __global const int* leafNodeSpan, int first, int last)
{
    const int end = leafNodeSpan[node];
    return min(node, end) >= first && max(node, end) <= last;
}

/// Climbs from a node of the group's own unless its parent is one, too, and so filled already.
static inline void climbOutOfGroup(int node, int first, int last, __global float4* nodesMinLeft,
                                   __global float4* nodesMaxRight, __global const int2* childIndicies,
                                   __global const int* leafNodeSpan, __global const int* parentIndicies,
                                   ArrivalCounters counters)
{
    const int parent = parentIndicies[node];
    if (parent >= 0 && !leavesWithin(parent, leafNodeSpan, first, last))
        calcParentLBVHBounds(node, nodesMinLeft, nodesMaxRight, childIndicies, parentIndicies, counters);
}

__kernel void calcLBVHBounds(int offset, __global float4* nodesMinLeft, __global float4* nodesMaxRight,
                             __global const int2* childIndicies, __global const int* leafNodeSpan,
                             __global const int* parentIndicies, __global int* atomicIndicies)
{
    const int slot = get_global_id(0);
    const int first = slot - (int)get_local_id(0);
    const int last = min(first + (int)get_local_size(0), offset + 1) - 1;

    // Internal node i has slot i at one end of its leaves.
    const bool ownNode = slot < offset && leavesWithin(slot, leafNodeSpan, first, last);
    if (ownNode) {
        // Two chains of minima and maxima, which do not wait for each other.
        const int end = leafNodeSpan[slot];
        const int lastLeaf = offset + max(slot, end);
        int leaf = offset + min(slot, end);
        float4 lower = nodesMinLeft[leaf], otherLower = nodesMinLeft[lastLeaf];
        float4 upper = nodesMaxRight[leaf], otherUpper = nodesMaxRight[lastLeaf];
        for (++leaf; leaf + 1 < lastLeaf; leaf += 2) {
            lower = min(lower, nodesMinLeft[leaf]);
            upper = max(upper, nodesMaxRight[leaf]);
            otherLower = min(otherLower, nodesMinLeft[leaf + 1]);
            otherUpper = max(otherUpper, nodesMaxRight[leaf + 1]);
        }
        if (leaf < lastLeaf) {
            lower = min(lower, nodesMinLeft[leaf]);
            upper = max(upper, nodesMaxRight[leaf]);
        }
        nodesMinLeft[slot] = min(lower, otherLower);
        nodesMaxRight[slot] = max(upper, otherUpper);
    }
    barrier(CLK_GLOBAL_MEM_FENCE);

    if (slot > offset)
        return;
    const ArrivalCounters counters = {atomicIndicies};
    climbOutOfGroup(offset + slot, first, last, nodesMinLeft, nodesMaxRight, childIndicies, leafNodeSpan,
                    parentIndicies, counters);
    if (ownNode)
        climbOutOfGroup(slot, first, last, nodesMinLeft, nodesMaxRight, childIndicies, leafNodeSpan, parentIndicies,
                        counters);
}
