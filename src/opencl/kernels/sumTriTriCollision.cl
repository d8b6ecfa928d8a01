// Moves each simulated vertex to the mean of where the face pass left it as a corner, by its earliest hits. A vertex
// that touched something also enables its faces for the next iteration.

FORCE_INLINE int sortedCornerOf(int vertex, int4 face)
{
    const int4 sorted = sortTriVertices(face);
    return vertex == sorted.x ? 0 : vertex == sorted.z ? 2 : 1;
}

__kernel void sumTriTriCollision(int nSimVerts, int collideMode, __global const int* simIndex,
                                 __global const int4* findices, __global const float* vertexWeight,
                                 __global const int* attachedFaceOffsets, __global const int* attachedFaceIndicies,
                                 __global float4* currentPositions, __global float4* currentVeleocity,
                                 __global float4* vertVelocityResults, __global float4* vertHitpointResults,
                                 __global float4* vertPushResults, __global float4* faceVelocityResults,
                                 __global float4* faceHitpointResults, __global float4* facePushResults,
                                 __global const int* vertEnableCollide, __global int* faceEnableCollide,
                                 __global int* vHasRepulsed, __global int* collidedLastUpdate, __global int* vHeldFirm,
                                 __global int* contactKinds, __global float4* ownContactChange)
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
    takeRow(&sum, (ResultRows){vertVelocityResults, vertHitpointResults, vertPushResults}, v);
    for (int i = attachedFaceOffsets[v]; i < attachedFaceOffsets[v + 1]; ++i) {
        const int f = attachedFaceIndicies[i];
        takeRow(&sum, (ResultRows){faceVelocityResults, faceHitpointResults, facePushResults},
                3 * f + sortedCornerOf(v, findices[f]));
        faceEnableCollide[f] = 1;
    }
    applyHits(sum, v, collideMode, currentPositions, currentVeleocity, vHasRepulsed, collidedLastUpdate, vHeldFirm);
    noteContactKinds(v, before, currentPositions, contactKinds, ownContactChange);
}
