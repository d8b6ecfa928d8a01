// Moves each simulated cell to its result, if it has one. No step launches this at present.

#include "include/VectorMath.h"

__kernel void VolCellSelfCollideSum(int numCells, __global const int* d_simCellIndex, __global float4* cellPosition,
                                    __global float4* cellVelocity, __global float4* resultPosition,
                                    __global float4* resultVelocity, int clearResults)
{
    if (get_global_id(0) >= numCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    if (isZeroF3(resultPosition[i].xyz))
        return;

    cellPosition[i] = (float4)(resultPosition[i].xyz, 0.0f);
    cellVelocity[i] = (float4)(resultVelocity[i].xyz, 0.0f);
    if (clearResults == 1)
        resultPosition[i] = resultVelocity[i] = (float4)(0.0f);
}
