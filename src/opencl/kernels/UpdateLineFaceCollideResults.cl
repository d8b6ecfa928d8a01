// Applies and clears what LineFaceCollide left. A zero position means no result.

#include "include/VectorMath.h"

__kernel void UpdateLineFaceCollideResults(int numSimVerts, __global float4* currentPosition, __global float4* results,
                                           __global float4* currentVelocity, __global float4* resultVelocity,
                                           __global const int* simIndex)
{
    if (get_global_id(0) >= numSimVerts)
        return;
    const int v = simIndex[get_global_id(0)];
    if (isZeroF3(results[v].xyz))
        return;

    // A result always comes with its velocity, which is zero where a vertex is held on a face at rest.
    currentPosition[v].xyz = results[v].xyz;
    currentVelocity[v].xyz = resultVelocity[v].xyz;
    results[v].xyz = (float3)(0.0f);
    resultVelocity[v].xyz = (float3)(0.0f);
}
