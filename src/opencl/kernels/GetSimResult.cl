/// Gathers the positions of the simulated vertices for the host.
__kernel void GetSimResult(int numItems, __global const float4* simPosition, __global float4* simResult,
                           __global const int* simIndex)
{
    const int i = get_global_id(0);
    if (i < numItems)
        simResult[i] = simPosition[simIndex[i]];
}
