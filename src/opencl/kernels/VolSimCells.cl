// The force of its links on each simulated cell, shared with each neighbour by weight.

#include "include/CellSpring.h"

/// The part of a link's force that a cell of weight `weight` takes, the other end having `otherWeight`: the force
/// times twice the cell's weight over the sum of both. The host's `linkShare` (LinkGain.h) gives the same factor, in
/// doubles, to the measure of the links' gain.
FORCE_INLINE float3 shareOfLinkForce(float3 force, float weight, float otherWeight)
{
    return 2.0f * force * weight / (weight + otherWeight);
}

__kernel void VolSimCells(int numCells, __global const float4* d_cellPosition, __global float4* d_cellResultPosition,
                          __global const float4* d_cellVelocity, __global const int* d_cellNeighborIndex,
                          __global const int* d_cellNeighborStart, __global const int* d_cellNeighborCount,
                          __global const float* d_cellStretchStiffness, __global const float* d_cellShearStiffness,
                          __global const float* d_cellNeighborDamping, __global const float* d_cellNeighborRest,
                          __global const float* d_cellNeighborStiffness, __global const float* d_cellWeight,
                          __global const int* d_simCellIndex)
{
    if (get_global_id(0) >= numCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const float weight = d_cellWeight[i];
    if (weight == 0.0f)
        return;

    float3 sum = (float3)(0.0f);
    for (int link = d_cellNeighborStart[i]; link < d_cellNeighborStart[i] + d_cellNeighborCount[i]; ++link) {
        const int j = d_cellNeighborIndex[link];
        const float3 force = cellSpringForce(d_cellPosition[i].xyz - d_cellPosition[j].xyz,
                                             d_cellVelocity[i].xyz - d_cellVelocity[j].xyz, d_cellNeighborRest[link],
                                             d_cellNeighborStiffness[link], d_cellNeighborDamping[link]);
        sum += shareOfLinkForce(force, weight, d_cellWeight[j]);
    }
    d_cellResultPosition[i].xyz = sum;
}
