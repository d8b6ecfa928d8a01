// Turns the force on each simulated cell into a change of position and velocity, and clears it.

#include "include/VectorMath.h"

#define c_smallestForce 1e-5f

__kernel void VolSumCells(int numCells, __global float4* d_currentCellPosition, __global float4* d_cellResultPosition,
                          __global float4* d_cellVelocity, __global const int* d_simCellIndex,
                          __global const float* d_cellMass, float velocityLimit, __global const float* d_cellArea,
                          __global const int* d_parentObjectIndex)
{
    if (get_global_id(0) >= numCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const float3 force = d_cellResultPosition[i].xyz;
    d_cellResultPosition[i].xyz = (float3)(0.0f);
    if (lengthF3(force) <= c_smallestForce)
        return;

    const float3 change = force * d_cellArea[d_parentObjectIndex[i]] / d_cellMass[i];
    d_currentCellPosition[i].xyz += change;
    d_cellVelocity[i].xyz += change;
}
