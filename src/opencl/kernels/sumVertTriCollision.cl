// Moves each simulated vertex to where the vertex pass left it.

__kernel void sumVertTriCollision(int nSimVerts, int collideMode, __global const int* simIndex,
                                  __global const float* vertexWeight, __global float4* currentPositions,
                                  __global float4* currentVeleocity, __global float4* vertVelocityResults,
                                  __global float4* vertHitpointResults, __global float4* vertPushResults,
                                  __global int* vHasRepulsed, __global int* collidedLastUpdate, __global int* vHeldFirm,
                                  __global int* contactKinds, __global float4* ownContactChange)
{
    const int v = vertexToSum(nSimVerts, simIndex, vertexWeight);
    if (v < 0)
        return;
    const float3 before = currentPositions[v].xyz;
    HitSum sum = noHits();
    takeRow(&sum, (ResultRows){vertVelocityResults, vertHitpointResults, vertPushResults}, v);
    applyHits(sum, v, collideMode, currentPositions, currentVeleocity, vHasRepulsed, collidedLastUpdate, vHeldFirm);
    noteContactKinds(v, before, currentPositions, contactKinds, ownContactChange);
}
