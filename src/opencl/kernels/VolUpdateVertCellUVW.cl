// Places each skin vertex on its triangle of cells, and notes where, so that the cells can take what the collisions
// change. One that rides on a single cell keeps its offset from it; one that has no cell is left alone.

#include "include/FaceCoordinates.h"

__kernel void VolUpdateVertCellUVW(int numCells, __global float4* d_vertPosition, __global const float4* d_cellPosition,
                                   __global float4* d_vertPositionPast, __global float4* d_vertVelocity,
                                   __global const int* d_cellPlane, __global const float4* d_cellUVW,
                                   __global const int* d_volumeVertIndex, __global float4* d_skinPlacement)
{
    if (get_global_id(0) >= numCells)
        return;
    const int v = d_volumeVertIndex[get_global_id(0)];
    const int3 corners = vload3(v, d_cellPlane);
    if (corners.x < 0)
        return;

    const float3 before = d_vertPosition[v].xyz;
    const float3 after = corners.y < 0 ? d_cellPosition[corners.x].xyz + d_cellUVW[v].xyz
                                       : fromFaceCoordinates(loadTriangle(d_cellPosition, corners), d_cellUVW[v]);
    d_vertPositionPast[v] = (float4)(before, 0.0f);
    d_vertPosition[v] = (float4)(after, 0.0f);
    d_skinPlacement[v] = (float4)(after, 0.0f);
    d_vertVelocity[v] = (float4)(after - before, 0.0f);
}
