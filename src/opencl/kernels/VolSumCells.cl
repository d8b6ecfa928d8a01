// Turns the force on each simulated cell into a change of position and velocity, and clears it.
//
// Every force counts, however small: the links hand equal and opposite forces to the two cells, and dropping the
// smaller share of a pair would leave the other unanswered. Under its own weight a lattice near rest is all small
// forces.

#include "include/VectorMath.h"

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

    const float3 change = force * d_cellArea[d_parentObjectIndex[i]] / d_cellMass[i];
    d_currentCellPosition[i].xyz += change;
    d_cellVelocity[i].xyz += change;
}
