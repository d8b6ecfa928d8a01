/// One item a surface vertex. It touches no other vertex, so it works in place.
__kernel void SumSprings(int nSimVerts, __global float4* currentPosition, __global const float4* interpolatedPosition,
                         __global const float4* springSimResultPosition, __global const int* springSimResultStart,
                         __global const int* springSimResultCount, __global const float* weight, float velocityLimit,
                         __global const int* simIndex, __global const float* damping, __global const float4* normals,
                         __global const float* vMass, __global float4* velocity, float airDensity,
                         __global const float* vertArea, int keepHeldFirm, __global const int* vHeldFirm)
{
    const int item = get_global_id(0);
    if (item >= nSimVerts)
        return;
    const int i = simIndex[item];
    if (weight[i] <= 0.0f || (keepHeldFirm && vHeldFirm[i]))
        return;

    float4 force = 0.0f;
    __global const float4* slots = springSimResultPosition + springSimResultStart[i];
    for (int slot = 0; slot < springSimResultCount[i]; ++slot)
        force += slots[slot];

    const float4 p = currentPosition[i];
    const float4 v = velocity[i];
    if (weight[i] < 1.0f)
        force += anchorPull(p - interpolatedPosition[i], v, weight[i], damping[i]) * (vMass[i] / vertArea[i]);

    const float4 change = applySumSprings(force, v, normals[i], airDensity, vertArea[i], vMass[i], velocityLimit);
    velocity[i] = v + change;
    currentPosition[i] = p + change;
}
