// Works out, once a sub-frame, the frame of each group of cells that carries skin on parts too thin for cells: the
// centre of the group's cells now, and their turn from rest, found from the turn of the last sub-frame. Every skin
// vertex on the group's frame is then placed by the same frame.

#include "include/CellFrame.h"

__kernel void VolTurnFrames(int numGroups, __global const float4* d_cellRestPosition,
                            __global const float4* d_cellPosition, __global const int* d_frameStart,
                            __global const int* d_frameCell, __global float4* d_frameTurn,
                            __global float4* d_frameCentre)
{
    const int group = get_global_id(0);
    if (group >= numGroups)
        return;
    __global const int* cells = d_frameCell + d_frameStart[group];
    const int count = d_frameStart[group + 1] - d_frameStart[group];
    const CellCentres centres = centresOfCells(d_cellRestPosition, d_cellPosition, cells, count);
    d_frameTurn[group] = turnOfCells(d_frameTurn[group], d_cellRestPosition, d_cellPosition, cells, count, centres);
    d_frameCentre[group] = (float4)(centres.now, 0.0f);
}
