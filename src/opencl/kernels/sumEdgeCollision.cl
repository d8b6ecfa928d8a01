// Moves each simulated vertex to the mean of where the edge pass left it as an end, by its earliest hits. A vertex that
// touched something also enables its edges for the next iteration.

__kernel void sumEdgeCollision(int nSimVerts, int collideMode, __global const int* simIndex,
                               __global const int2* eindices, __global const float* vertexWeight,
                               __global const int* edgeNeighborsStart, __global const int* attachedEdgeIdx,
                               __global float4* currentPositions, __global float4* currentVeleocity,
                               __global float4* velocityResults, __global float4* hitpointResults,
                               __global float4* pushResults, __global const int* vertEnableCollide,
                               __global int* edgeEnableCollide, __global int* vHasRepulsed,
                               __global int* collidedLastUpdate, __global int* vHeldFirm, __global int* contactKinds,
                               __global float4* ownContactChange)
{
    // A pass marks every vertex that it hits, so the rows of the others are empty.
    const int v = vertexToSum(nSimVerts, simIndex, vertexWeight);
    if (v < 0)
        return;
    const float3 before = currentPositions[v].xyz;
    if (!vertEnableCollide[v]) {
        noteContactKinds(v, before, currentPositions, contactKinds, ownContactChange);
        return;
    }

    HitSum sum = noHits();
    for (int i = edgeNeighborsStart[v]; i < edgeNeighborsStart[v + 1]; ++i) {
        const int e = attachedEdgeIdx[i];
        takeRow(&sum, (ResultRows){velocityResults, hitpointResults, pushResults},
                2 * e + (v == eindices[e].x ? 0 : 1));
        edgeEnableCollide[e] = 1;
    }
    applyHits(sum, v, collideMode, currentPositions, currentVeleocity, vHasRepulsed, collidedLastUpdate, vHeldFirm);
    noteContactKinds(v, before, currentPositions, contactKinds, ownContactChange);
}
