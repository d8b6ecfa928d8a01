/// One item a simulated vertex, for one fan. All geometry is read from the positions before any wind of this step,
/// while the pushes of several fans add up in `currentPosition` and `velocity`.
__kernel void ApplyFan(int nSimVerts, __global float4* currentPosition, __global const float4* positionBeforeApplyFan,
                       __global const float4* tangents, __global const float* vertArea, __global const int* simIndex,
                       __global const float* vMass, __global const int* triPairOffsets, __global const int2* triPairs,
                       __global const int* visiblityFlags, float fanRadius, float fanRadiusFalloff, float fanStrength,
                       float falloffBegin, float falloffLength, float3 fanDirection, float3 fanPosition,
                       __global float4* velocity, __global int* d_collidedLastUpdate, int leafOffset,
                       __global const int4* findices, __global const float4* nodesMinLeft,
                       __global const float4* nodesMaxRight, __global const int2* childIndicies)
{
    const float smallestNotableSquare = 1e-5f;

    const int item = get_global_id(0);
    if (item >= nSimVerts)
        return;
    const int i = simIndex[item];
    if (!testWindMoves(visiblityFlags[i]))
        return;

    const Fan fan = {fanRadius, fanRadiusFalloff, fanStrength, falloffBegin, falloffLength, fanDirection, fanPosition};
    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const float3 point = positionBeforeApplyFan[i].xyz;
    const float3 onPlane = projectPoint(fanDirection, fanPosition, point);
    const float strength = fanStrengthAt(fan, point, onPlane);
    if (strength == 0.0f || isSheltered(fan, point, onPlane, faceTree, findices, positionBeforeApplyFan))
        return;

    const int firstPair = triPairOffsets[i];
    const float exposure =
        testWindByTangent(visiblityFlags[i])
            ? vertArea[i] * (1.0f - fabs(dotF3(fanDirection, tangents[i].xyz)))
            : facingShare(fan, point, triPairs + firstPair, triPairOffsets[i + 1] - firstPair, positionBeforeApplyFan);
    const float3 push = fanDirection * (strength * exposure / vMass[i]);

    if (squareDistanceF3(push) > smallestNotableSquare)
        d_collidedLastUpdate[i] = 1;
    velocity[i] = (float4)(velocity[i].xyz + push, 0.0f);
    currentPosition[i] = (float4)(currentPosition[i].xyz + push, 0.0f);
}
