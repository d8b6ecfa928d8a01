// Fills the boxes of the internal nodes from the leaves upwards; one work item starts at each leaf.

__kernel void calcLBVHBounds(int offset, __global float4* nodesMinLeft, __global float4* nodesMaxRight,
                             __global const int2* childIndicies, __global const int* leafNodeSpan,
                             __global const int* parentIndicies, __global int* atomicIndicies,
                             __local int* localAtomicIndicies)
{
    localAtomicIndicies[get_local_id(0)] = 0;
    barrier(CLK_LOCAL_MEM_FENCE);

    const int slot = get_global_id(0);
    if (slot > offset)
        return;
    const ArrivalCounters counters = {atomicIndicies, localAtomicIndicies, leafNodeSpan, slot - get_local_id(0)};
    calcParentLBVHBounds(slot, offset, nodesMinLeft, nodesMaxRight, childIndicies, parentIndicies, counters);
}
