// Places each skin vertex on its triangle of cells, and notes where, so that the cells can take what the collisions
// change. One that rides on a single cell keeps its offset from it; one that has no cell is left alone.
//
// A vertex far from every cell, on a part too thin to hold cells of its own, rides on the frame of a group of cells
// reaching half as far again as its part's furthest skin lies from them: their centre, turned as they turn. On a
// triangle of nearby cells it would lie far outside the triangle or far above it, and every small deformation of those
// cells would swing it by many times as much, as a foot that kicks when the body's weight presses the lattice. All the
// skin of one thin part rides on one frame, so that the part keeps its shape, and the skin where the part meets the
// cells rides on both, the frame's share growing with its distance from them, so that it stays joined to either side.

#include "include/CellFrame.h"
#include "include/FaceCoordinates.h"
#include "include/SkinFrames.h"

FORCE_INLINE float3 placeOnCells(int3 corners, __global const float4* d_cellPosition, float4 uvw)
{
    if (corners.y < 0)
        return d_cellPosition[corners.x].xyz + uvw.xyz;
    return fromFaceCoordinates(loadTriangle(d_cellPosition, corners), uvw);
}

__kernel void VolUpdateVertCellUVW(int numCells, __global float4* d_vertPosition, __global const float4* d_cellPosition,
                                   __global float4* d_vertPositionPast, __global float4* d_vertVelocity,
                                   __global const int* d_cellPlane, __global const float4* d_cellUVW,
                                   __global const int* d_volumeVertIndex, __global float4* d_skinPlacement,
                                   __global const float4* d_frameTurn, __global const float4* d_frameCentre,
                                   __global const int* d_skinFrame, __global const float4* d_skinFrameOffset)
{
    if (get_global_id(0) >= numCells)
        return;
    const int v = d_volumeVertIndex[get_global_id(0)];
    const int3 corners = vload3(v, d_cellPlane);
    if (corners.x < 0)
        return;

    const float3 before = d_vertPosition[v].xyz;
    float3 onFrames = (float3)(0.0f);
    float share = 0.0f;
    for (int k = 0; k < framesOfVertex; ++k) {
        const int slot = framesOfVertex * v + k, group = d_skinFrame[slot];
        if (group < 0)
            break;
        const float4 offset = d_skinFrameOffset[slot];
        onFrames += offset.w * (d_frameCentre[group].xyz + rotateByQuaternion(d_frameTurn[group], offset.xyz));
        share += offset.w;
    }
    const float3 after =
        share < 1.0f ? (1.0f - share) * placeOnCells(corners, d_cellPosition, d_cellUVW[v]) + onFrames : onFrames;
    d_vertPositionPast[v] = (float4)(before, 0.0f);
    d_vertPosition[v] = (float4)(after, 0.0f);
    d_skinPlacement[v] = (float4)(after, 0.0f);
    d_vertVelocity[v] = (float4)(after - before, 0.0f);
}
