// Binds each skin vertex to a triangle of cells: the nearest exterior cell and two of its neighbours. A vertex for
// which there is no such triangle gets the corners -1. The range is exactly as long as the list of vertices.

#include "include/FaceCoordinates.h"

/// Lattice directions that are not parallel are at least 54 degrees apart; less than this is rounding.
#define c_minSquaredSine 1e-3f

FORCE_INLINE bool isCollinear(Triangle cells)
{
    return squareDistanceF3(areaNormal(cells)) <=
           c_minSquaredSine * squareDistanceF3(cells.b - cells.a) * squareDistanceF3(cells.c - cells.a);
}

/// Among the neighbours, one that differs from the first cell in z and one that differs in x; -1 for each not found.
FORCE_INLINE int2 chooseNeighbors(__global const float4* cellPosition, float3 first, __global const int* neighbors,
                                  int neighborCount, float3 point)
{
    int2 chosen = (int2)(-1);
    float2 nearest = (float2)(MAXFLOAT);
    for (int link = 0; link < neighborCount; ++link) {
        const float3 position = cellPosition[neighbors[link]].xyz;
        const float size = lengthF3(position - point);
        if (size < nearest.x && position.z != first.z) {
            nearest.x = size;
            chosen.x = neighbors[link];
        } else if (size < nearest.y && position.x != first.x) {
            nearest.y = size;
            chosen.y = neighbors[link];
        }
    }
    return chosen;
}

__kernel void VolSetVertCellUVW(int cellCount, __global const int* d_vertParent, __global const int* d_cellParent,
                                __global const float4* d_vertPosition, __global const float4* d_cellPosition,
                                __global int* d_cellPlane, __global float4* d_cellUVW,
                                __global const int* d_volumeVertIndex, __global const int* d_isExterior,
                                __global const float* d_cellWeight, __global const float* d_vertWeight,
                                __global const int* d_neighborIndex, __global const int* d_neighborCount,
                                __global const int* d_neighborStart)
{
    const int v = d_volumeVertIndex[get_global_id(0)];
    const float3 point = d_vertPosition[v].xyz;
    vstore3((int3)(-1), v, d_cellPlane);

    int first = -1;
    float nearest = MAXFLOAT;
    for (int cell = 0; cell < cellCount; ++cell) {
        if (d_cellParent[cell] != d_vertParent[v] || !d_isExterior[cell] ||
            (d_cellWeight[cell] > 0.0f) != (d_vertWeight[v] > 0.0f))
            continue;
        const float size = lengthF3(d_cellPosition[cell].xyz - point);
        if (size < nearest) {
            nearest = size;
            first = cell;
        }
    }
    if (first < 0)
        return;

    const int3 corners =
        (int3)(first, chooseNeighbors(d_cellPosition, d_cellPosition[first].xyz,
                                      d_neighborIndex + d_neighborStart[first], d_neighborCount[first], point));
    if (any(corners < 0) || isCollinear(loadTriangle(d_cellPosition, corners)))
        return;
    vstore3(corners, v, d_cellPlane);
    d_cellUVW[v] = toFaceCoordinates(loadTriangle(d_cellPosition, corners), point);
}
