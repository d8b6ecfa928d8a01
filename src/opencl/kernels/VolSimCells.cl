// The force on each simulated cell of its links, shared with each neighbour by weight, and of the regions that hold it,
// each pulling it towards the region's shape at rest, turned and moved as the region is now.

#include "include/CellFrame.h"
#include "include/CellSpring.h"

/// The part of a link's force that a cell of weight `weight` takes, the other end having `otherWeight`: the force
/// times twice the cell's weight over the sum of both. The host's `linkShare` (LinkGain.h) gives the same factor, in
/// doubles, to the measure of the links' gain.
FORCE_INLINE float3 shareOfLinkForce(float3 force, float weight, float otherWeight)
{
    return 2.0f * force * weight / (weight + otherWeight);
}

/// The regions' state, as VolTurnRegions leaves it.
typedef struct {
    __global const float* stiffness;
    __global const float4* turn;
    __global const float4* centre;
    __global const float4* restCentre;
} Regions;

/// The pull of the region of cell `region` on a cell at `now` whose rest place is `rest`, towards where the region puts
/// it. The pulls of a region on its cells add up to nothing, and turn it by nothing, as its centre is theirs and its
/// turn the one that fits them best.
FORCE_INLINE float3 pullOfRegion(const Regions* regions, int region, float3 rest, float3 now)
{
    const float3 place =
        regions->centre[region].xyz + rotateByQuaternion(regions->turn[region], rest - regions->restCentre[region].xyz);
    return regions->stiffness[region] * (place - now);
}

__kernel void VolSimCells(int numCells, __global const float4* d_cellPosition, __global float4* d_cellResultPosition,
                          __global const float4* d_cellVelocity, __global const int* d_cellNeighborIndex,
                          __global const int* d_cellNeighborStart, __global const int* d_cellNeighborCount,
                          __global const float* d_shapeStiffness, __global const float* d_cellNeighborDamping,
                          __global const float* d_cellNeighborRest, __global const float* d_cellNeighborStiffness,
                          __global const float* d_cellWeight, __global const int* d_simCellIndex,
                          __global const float4* d_cellRestPosition, __global const float4* d_regionTurn,
                          __global const float4* d_regionCentre, __global const float4* d_regionRestCentre,
                          __global const int* d_latticeNeighborCount)
{
    if (get_global_id(0) >= numCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const float weight = d_cellWeight[i];
    if (weight == 0.0f)
        return;

    const Regions regions = {d_shapeStiffness, d_regionTurn, d_regionCentre, d_regionRestCentre};
    const float3 rest = d_cellRestPosition[i].xyz, now = d_cellPosition[i].xyz;
    float3 sum = (float3)(0.0f);
    if (d_shapeStiffness[i] > 0.0f)
        sum = pullOfRegion(&regions, i, rest, now);
    for (int link = d_cellNeighborStart[i]; link < d_cellNeighborStart[i] + d_cellNeighborCount[i]; ++link) {
        const int j = d_cellNeighborIndex[link];
        const float3 force =
            cellSpringForce(now - d_cellPosition[j].xyz, d_cellVelocity[i].xyz - d_cellVelocity[j].xyz,
                            d_cellNeighborRest[link], d_cellNeighborStiffness[link], d_cellNeighborDamping[link]);
        sum += shareOfLinkForce(force, weight, d_cellWeight[j]);
        // A cell's first links lead along the lattice, to the cells of its region; its ties come after them.
        if (link < d_cellNeighborStart[i] + d_latticeNeighborCount[i] && d_shapeStiffness[j] > 0.0f &&
            d_cellWeight[j] > 0.0f)
            sum += pullOfRegion(&regions, j, rest, now);
    }
    d_cellResultPosition[i].xyz = sum;
}
