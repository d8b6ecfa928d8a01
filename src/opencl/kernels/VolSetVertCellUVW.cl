// Binds each skin vertex to a triangle of cells: the nearest exterior cell and two of its neighbours. A vertex for
// which there is no exterior cell of its object gets the corners -1. The range is exactly as long as the list of
// vertices.
//
// The two neighbours are chosen by how they differ from the first cell in z and in x. Near a pole of a round body
// that choice can leave the third corner empty (every neighbour that differs in x also differs in z and is nearer
// than the one before) or give three cells on one line. Such a vertex takes the two nearest cells that span a
// triangle with the first: among its neighbours, else among all cells of its object. A vertex whose cells all lie
// on one line rides on the first cell alone, by its offset from it; its corners are (first, -1, -1).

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

/// The nearest candidate to the point other than the first cell, and then the nearest that spans a triangle with
/// those two. Candidates are the first cell's neighbours, or with no list every cell of the object in the vertex's
/// weight class. -1 for each not found.
FORCE_INLINE int2 chooseSpanningCells(__global const float4* cellPosition, int first, __global const int* candidates,
                                      int candidateCount, int cellCount, __global const int* cellParent,
                                      __global const float* cellWeight, int parent, bool isSimulated, float3 point)
{
    int2 chosen = (int2)(-1);
    for (int pass = 0; pass < 2; ++pass) {
        float nearest = MAXFLOAT;
        const int count = candidates ? candidateCount : cellCount;
        for (int k = 0; k < count; ++k) {
            const int cell = candidates ? candidates[k] : k;
            if (cell == first || cell == chosen.x ||
                (!candidates && (cellParent[cell] != parent || (cellWeight[cell] > 0.0f) != isSimulated)))
                continue;
            if (pass == 1 &&
                isCollinear((Triangle){cellPosition[first].xyz, cellPosition[chosen.x].xyz, cellPosition[cell].xyz}))
                continue;
            const float size = lengthF3(cellPosition[cell].xyz - point);
            if (size < nearest) {
                nearest = size;
                if (pass == 0)
                    chosen.x = cell;
                else
                    chosen.y = cell;
            }
        }
        if (chosen.x < 0)
            break;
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

    __global const int* neighbors = d_neighborIndex + d_neighborStart[first];
    int3 corners = (int3)(first, chooseNeighbors(d_cellPosition, d_cellPosition[first].xyz, neighbors,
                                                 d_neighborCount[first], point));
    const bool isSimulated = d_vertWeight[v] > 0.0f;
    if (any(corners < 0) || isCollinear(loadTriangle(d_cellPosition, corners)))
        corners.yz = chooseSpanningCells(d_cellPosition, first, neighbors, d_neighborCount[first], cellCount,
                                         d_cellParent, d_cellWeight, d_vertParent[v], isSimulated, point);
    if (corners.z < 0)
        corners.yz = chooseSpanningCells(d_cellPosition, first, 0, 0, cellCount, d_cellParent, d_cellWeight,
                                         d_vertParent[v], isSimulated, point);
    if (corners.z < 0) {
        vstore3((int3)(first, -1, -1), v, d_cellPlane);
        d_cellUVW[v] = (float4)(point - d_cellPosition[first].xyz, 0.0f);
        return;
    }
    vstore3(corners, v, d_cellPlane);
    d_cellUVW[v] = toFaceCoordinates(loadTriangle(d_cellPosition, corners), point);
}
