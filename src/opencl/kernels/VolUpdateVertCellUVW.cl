// Places each skin vertex on its triangle of cells, and notes where, so that the cells can take what the collisions
// change. One that rides on a single cell keeps its offset from it; one that has no cell is left alone.
//
// A vertex far from every cell, on a part too thin to hold cells of its own, rides on the frame of a group of cells
// reaching half as far again as it lies from them: their centre, turned as they turn. On a triangle of nearby cells it
// would lie far outside the triangle or far above it, and every small deformation of those cells would swing it by many
// times as much, as a foot that kicks when the body's weight presses the lattice.

#include "include/CellFrame.h"
#include "include/FaceCoordinates.h"

__kernel void VolUpdateVertCellUVW(int numCells, __global float4* d_vertPosition, __global const float4* d_cellPosition,
                                   __global float4* d_vertPositionPast, __global float4* d_vertVelocity,
                                   __global const int* d_cellPlane, __global const float4* d_cellUVW,
                                   __global const int* d_volumeVertIndex, __global float4* d_skinPlacement,
                                   __global const float4* d_cellRestPosition, __global const int* d_frameStart,
                                   __global const int* d_frameCell, __global float4* d_skinTurn)
{
    if (get_global_id(0) >= numCells)
        return;
    const int v = d_volumeVertIndex[get_global_id(0)];
    const int3 corners = vload3(v, d_cellPlane);
    if (corners.x < 0)
        return;

    const float3 before = d_vertPosition[v].xyz;
    float3 after;
    if (corners.y == c_ridesOnFrame) {
        __global const int* cells = d_frameCell + d_frameStart[corners.z];
        const int count = d_frameStart[corners.z + 1] - d_frameStart[corners.z];
        const CellCentres centres = centresOfCells(d_cellRestPosition, d_cellPosition, cells, count);
        const float4 turn = turnOfCells(d_skinTurn[v], d_cellRestPosition, d_cellPosition, cells, count, centres);
        d_skinTurn[v] = turn;
        after = centres.now + rotateByQuaternion(turn, d_cellUVW[v].xyz);
    } else if (corners.y < 0) {
        after = d_cellPosition[corners.x].xyz + d_cellUVW[v].xyz;
    } else {
        after = fromFaceCoordinates(loadTriangle(d_cellPosition, corners), d_cellUVW[v]);
    }
    d_vertPositionPast[v] = (float4)(before, 0.0f);
    d_vertPosition[v] = (float4)(after, 0.0f);
    d_skinPlacement[v] = (float4)(after, 0.0f);
    d_vertVelocity[v] = (float4)(after - before, 0.0f);
}
