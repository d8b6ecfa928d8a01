/// Shows the cloth solver where the hair is and how far it has moved. The hair's w, its movability, stays behind.
__kernel void UpdateForCollisionFromStrands(int vCount, int vStart, __global float4* currentPositions,
                                            __global const float4* pastPositions, __global float4* velocities,
                                            __global const float4* hairPositions)
{
    const int i = get_global_id(0);
    if (i >= vCount)
        return;

    currentPositions[vStart + i].xyz = hairPositions[i].xyz;
    velocities[vStart + i].xyz = hairPositions[i].xyz - pastPositions[vStart + i].xyz;
}
