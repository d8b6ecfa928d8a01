/// Before the strand passes: the hair's positions are where its vertices start this sub-frame's collision sweep.
__kernel void UpdatePastForCollisionFromStrands(int vCount, int vStart, __global float4* pastPositions,
                                                __global const float4* hairPositions)
{
    const int i = get_global_id(0);
    if (i < vCount)
        pastPositions[vStart + i].xyz = hairPositions[i].xyz;
}
