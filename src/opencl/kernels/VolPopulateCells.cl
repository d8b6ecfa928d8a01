// Finds the points of a cubic lattice that lie inside a volume, and for each the vertex and the face that it belongs
// to. One work item for each point, in a three-dimensional range of exactly the lattice's size.

#include "include/FaceCoordinates.h"
#include "include/ItemFlags.h"

#define NEIGHBOR_SLOTS 14
#define STRETCH_NEIGHBORS 6
/// How near a face a point lies on it, times the cell size, and how far outside its edges, in barycentric weight.
#define c_onFaceDistance 0.0001f
#define c_onFaceWeight -0.0001f

/// Along the axes, then along the diagonals.
__constant int c_neighborSteps[NEIGHBOR_SLOTS][3] = {{-1, 0, 0}, {0, -1, 0},  {0, 0, -1},  {1, 0, 0},   {0, 1, 0},
                                                     {0, 0, 1},  {1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                                     {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};

/// The faces of a volume and of its add-ons, and for each face 1, or -1 where the mesh winds it into its shell.
typedef struct {
    __global const float4* positions;
    __global const int4* faces;
    __global const float* turns;
    __global const int* faceStart;
    __global const int* faceEnd;
    int memberCount;
} FaceGroup;

FORCE_INLINE int nearestCorner(Triangle face, int4 corners, float3 point)
{
    const float toA = lengthF3(face.a - point), toB = lengthF3(face.b - point), toC = lengthF3(face.c - point);
    if (toC < toA && toC < toB)
        return corners.z;
    return toB < toA ? corners.y : corners.x;
}

/// The solid angle that a triangle, wound anticlockwise about its outward normal, spans about the origin, over 4 pi,
/// from its corners and their triple product: the faces of a closed shell sum to 1 about a point inside it and to 0
/// about a point outside, however coarse they are.
FORCE_INLINE float windingAboutOrigin(float3 a, float3 b, float3 c, float abc)
{
    const float la = lengthF3(a), lb = lengthF3(b), lc = lengthF3(c);
    const float across = la * lb * lc + dotF3(a, b) * lc + dotF3(b, c) * la + dotF3(c, a) * lb;
    return atan2(abc, across) / (2.0f * M_PI_F);
}

/// Whether the origin lies on the triangle of the corners, within `distance` of its plane. The triple product of the
/// corners is the area normal's length times the origin's height above the plane.
FORCE_INLINE bool originLiesOn(Triangle face, float abc, float distance)
{
    const float3 normal = areaNormal(face);
    if (!(abc * abc <= distance * distance * squareDistanceF3(normal)) || !hasArea(face))
        return false;
    return all(getBarycentric(face, (float3)(0.0f)) >= (float3)(c_onFaceWeight));
}

/// The nearest vertex of a point inside, or -1. A point is inside where the faces of skin and bone wind about it at
/// least once, each turned to point out of its shell, or where it lies on one of them, as the points of a lattice
/// whose spacing divides the mesh's size do; the nearest corner of the face whose centre is nearest gives the vertex.
FORCE_INLINE int nearestVertexIfInside(FaceGroup group, __global const int* surfaceType, float3 point, float cellSize)
{
    int vertex = -1;
    float nearest = MAXFLOAT, winding = 0.0f;
    bool onSurface = false;
    for (int member = 0; member < group.memberCount; ++member) {
        for (int f = group.faceStart[member]; f < group.faceEnd[member]; ++f) {
            const int4 corners = group.faces[f];
            const Triangle face = loadTriangle(group.positions, corners.xyz);
            if (surfaceType[corners.x] != SURFACE_PLAIN) {
                const Triangle fromPoint = {face.a - point, face.b - point, face.c - point};
                const float abc = triple(fromPoint.a, fromPoint.b, fromPoint.c);
                winding += group.turns[f] * windingAboutOrigin(fromPoint.a, fromPoint.b, fromPoint.c, abc);
                onSurface = onSurface || originLiesOn(fromPoint, abc, c_onFaceDistance * cellSize);
            }
            const float toCentre = lengthF3(centreOf(face) - point);
            if (toCentre < nearest) {
                nearest = toCentre;
                vertex = nearestCorner(face, corners, point);
            }
        }
    }
    return onSurface || winding > 0.5f ? vertex : -1;
}

/// The nearest face whose corners are all simulated, or all not, or -1.
FORCE_INLINE int nearestFaceOfClass(FaceGroup group, __global const float* weight, bool simulated, float3 point)
{
    int found = -1;
    float nearest = MAXFLOAT;
    for (int member = 0; member < group.memberCount; ++member) {
        for (int f = group.faceStart[member]; f < group.faceEnd[member]; ++f) {
            const int4 corners = group.faces[f];
            const float toCentre = lengthF3(centreOf(loadTriangle(group.positions, corners.xyz)) - point);
            if (toCentre < nearest && (weight[corners.x] > 0.0f) == simulated &&
                (weight[corners.y] > 0.0f) == simulated && (weight[corners.z] > 0.0f) == simulated) {
                nearest = toCentre;
                found = f;
            }
        }
    }
    return found;
}

FORCE_INLINE int latticeIndex(int3 point, int3 size)
{
    return point.x + size.x * (point.y + size.y * point.z);
}

/// Packs the neighbours that exist into the first slots. No step leads up into the last layer.
FORCE_INLINE void listNeighbors(int3 point, int3 size, __global int* indices, __global int* types)
{
    int count = 0;
    for (int slot = 0; slot < NEIGHBOR_SLOTS; ++slot) {
        const int3 offset = vload3(0, c_neighborSteps[slot]);
        if (any(((offset < 0) & (point <= 0)) | ((offset > 0) & (point >= size - 2))))
            continue;
        indices[count] = latticeIndex(point + offset, size);
        types[count++] = slot >= STRETCH_NEIGHBORS;
    }
}

__kernel void VolPopulateCells(__global float4* d_cellPosition, __global int* d_nearestVert,
                               __global int* d_nearestFace, __global float4* d_cellSurfaceUVW,
                               __global const float4* d_currentPosition, __global const int* d_surfaceType,
                               __global const int4* d_fIndices, __global int* d_cellNeighborIndex,
                               __global int* d_cellNeighborType, __global const float* d_startPosition,
                               __global const int* d_faceStart, __global const int* d_faceEnd,
                               __global const float* d_vertWeight, float cellSize, int volumeObjectCount,
                               __global float* d_cellWeight, __global const float* d_faceTurn)
{
    const int3 point = (int3)(get_global_id(0), get_global_id(1), get_global_id(2));
    const int3 size = (int3)(get_global_size(0), get_global_size(1), get_global_size(2));
    const float3 position = vload3(0, d_startPosition) + cellSize * convert_float3(point);
    const FaceGroup group = {d_currentPosition, d_fIndices, d_faceTurn, d_faceStart, d_faceEnd, volumeObjectCount};
    const int vertex = nearestVertexIfInside(group, d_surfaceType, position, cellSize);
    if (vertex < 0)
        return;

    const int i = latticeIndex(point, size);
    const int face = nearestFaceOfClass(group, d_vertWeight, d_vertWeight[vertex] > 0.0f, position);
    d_cellPosition[i] = (float4)(position, 0.0f);
    d_nearestVert[i] = vertex;
    d_nearestFace[i] = face;
    d_cellWeight[i] = d_vertWeight[vertex];
    if (face >= 0)
        d_cellSurfaceUVW[i] = toFaceCoordinates(loadTriangle(d_currentPosition, d_fIndices[face].xyz), position);
    listNeighbors(point, size, d_cellNeighborIndex + NEIGHBOR_SLOTS * i, d_cellNeighborType + NEIGHBOR_SLOTS * i);
}
