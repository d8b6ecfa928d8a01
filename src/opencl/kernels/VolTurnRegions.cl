// Works out, for each simulated cell whose region pulls, the turn from rest of its region, the cell and the cells it
// links to along the lattice, and the centre of that region now and at rest. The links pull along their lengths only,
// and a part of the lattice a few cells across can shear without stretching any of them; the pull of each region
// towards its shape holds such a part as a thick part holds itself.

#include "include/CellFrame.h"

/// Steps of a region's turn in one iteration. The links' iterations follow one another closely, so from the turn of
/// the last one a step or two is enough.
#define c_regionSteps 2

__kernel void VolTurnRegions(int numCells, __global const int* d_simCellIndex,
                             __global const float4* d_cellRestPosition, __global const float4* d_cellPosition,
                             __global const int* d_cellNeighborIndex, __global const int* d_cellNeighborStart,
                             __global const int* d_latticeNeighborCount, __global float4* d_regionTurn,
                             __global float4* d_regionCentre, __global float4* d_regionRestCentre,
                             __global const float* d_shapeStiffness)
{
    if (get_global_id(0) >= numCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    if (!(d_shapeStiffness[i] > 0.0f))
        return;
    const int first = d_cellNeighborStart[i], count = d_latticeNeighborCount[i];
    CellCentres centres = {d_cellRestPosition[i].xyz, d_cellPosition[i].xyz};
    for (int link = first; link < first + count; ++link) {
        const int j = d_cellNeighborIndex[link];
        centres.rest += d_cellRestPosition[j].xyz;
        centres.now += d_cellPosition[j].xyz;
    }
    centres.rest /= (float)(count + 1);
    centres.now /= (float)(count + 1);

    float3 columns[3] = {(float3)(0.0f), (float3)(0.0f), (float3)(0.0f)};
    for (int k = -1; k < count; ++k) {
        const int j = k < 0 ? i : d_cellNeighborIndex[first + k];
        addToMoment(columns, d_cellPosition[j].xyz - centres.now, d_cellRestPosition[j].xyz - centres.rest);
    }
    d_regionTurn[i] = turnOfMoment(d_regionTurn[i], columns, c_regionSteps);
    d_regionCentre[i] = (float4)(centres.now, 0.0f);
    d_regionRestCentre[i] = (float4)(centres.rest, 0.0f);
}
