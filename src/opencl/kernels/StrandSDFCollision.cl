// Builds a signed distance field of a triangle mesh on a regular grid and pushes hair vertices out of it. A run
// collides hair through the cloth solver instead; these kernels serve users of the stand-alone strand interface.
//
// Order of use: Initialize, Construct, Finalize, then either Collide kernel. Only a band of about two cells around the
// triangles gets a distance.

#ifndef __OPENCL_VERSION__
#pragma once
#include "opencl/VectorTypes.h"
namespace KyMobrixSimulation {
#endif

/// The 64-byte constant block of these kernels.
struct ConstBuffer_SDF {
    float4 g_Origin;
    float g_CellSize;
    int g_NumCellsX;
    int g_NumCellsY;
    int g_NumCellsZ;
    int g_MaxMarchingCubesVertices;
    float g_MarchingCubesIsolevel;
    float g_CollisionMargin;
    int g_NumHairVerticesPerStrand;
    int g_NumTotalHairVertices;
    float pad1, pad2, pad3;
};

struct StandardVertex {
    float3 position;
    float3 normal;
};

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation
#else

/// Distance of a grid point that no triangle has reached.
#define SDF_UNREACHED 1e10f
/// Step of the finite differences, as a share of the cell size.
#define SDF_GRADIENT_STEP 0.1f

/// The distances at the corners of the cell around a point (x fastest), and the point in that cell's unit coordinates.
struct SdfCell {
    float corners[8];
    float3 unit;
};

/// Moves the sign to the lowest bit: as unsigned integers, keys order by magnitude, and positive before negative.
static inline uint DistanceKey(float distance)
{
    return rotate(as_uint(distance), 1u);
}

static inline float DistanceOfKey(uint key)
{
    return as_float(rotate(key, 31u));
}

static inline int3 GridCounts(__constant struct ConstBuffer_SDF* cb)
{
    return (int3)(cb->g_NumCellsX, cb->g_NumCellsY, cb->g_NumCellsZ);
}

static inline int GridSize(__constant struct ConstBuffer_SDF* cb)
{
    return cb->g_NumCellsX * cb->g_NumCellsY * cb->g_NumCellsZ;
}

static inline int GridIndex(__constant struct ConstBuffer_SDF* cb, int3 point)
{
    return (point.z * cb->g_NumCellsY + point.y) * cb->g_NumCellsX + point.x;
}

/// A position in cells from the origin.
static inline float3 ToGrid(__constant struct ConstBuffer_SDF* cb, float3 position)
{
    return (position - cb->g_Origin.xyz) / cb->g_CellSize;
}

/// The grid point `margin` points beyond the one that `position` truncates to, kept inside the grid.
static inline int3 ClampedGridPoint(__constant struct ConstBuffer_SDF* cb, float3 position, float margin)
{
    return clamp(convert_int3_sat(trunc(ToGrid(cb, position)) + margin), (int3)(0), GridCounts(cb) - 1);
}

static inline float DistanceToEdge(float3 p, float3 u, float3 v)
{
    const float3 edge = v - u;
    const float t = clamp(dot(v - p, edge) / fmax(dot(edge, edge), 1e-30f), 0.0f, 1.0f);
    return distance(p, t * u + (1.0f - t) * v);
}

/// Negative behind the triangle, whose front is the side from which its corners run counter-clockwise.
static inline float SignedDistanceToTriangle(float3 p, float3 x0, float3 x1, float3 x2)
{
    // Barycentric coordinates of the projection, from an orthonormal basis (e, f) of the plane.
    const float eLength = length(x0 - x2) + 1e-30f;
    const float3 e = (x0 - x2) / eLength;
    const float skew = dot(x1 - x2, e);
    const float3 upright = x1 - x2 - skew * e;
    const float fLength = length(upright) + 1e-30f;
    const float b = dot(upright / fLength, p - x2) / fLength;
    const float a = (dot(e, p - x2) - skew * b) / eLength;
    const float c = 1.0f - a - b;

    const bool overTriangle = a >= -1e-8f && b >= -1e-8f && c >= -1e-8f;
    const float d = overTriangle
                        ? distance(p, a * x0 + b * x1 + c * x2)
                        : fmin(fmin(DistanceToEdge(p, x0, x1), DistanceToEdge(p, x1, x2)), DistanceToEdge(p, x0, x2));
    return dot(p - x0, cross(x1 - x0, x2 - x0)) < 0.0f ? -d : d;
}

/// False outside the grid, in its two highest layers and where a corner has no distance.
static inline bool FindCell(__constant struct ConstBuffer_SDF* cb, __global const uint* field, float3 position,
                            struct SdfCell* cell)
{
    const float3 grid = ToGrid(cb, position);
    if (!all(grid >= 0.0f && grid < convert_float3(GridCounts(cb) - 2)))
        return false;

    const int3 lowest = convert_int3(grid);
    cell->unit = grid - convert_float3(lowest);
    for (int i = 0; i < 8; ++i) {
        cell->corners[i] = as_float(field[GridIndex(cb, lowest + (int3)(i & 1, (i >> 1) & 1, i >> 2))]);
        if (cell->corners[i] == SDF_UNREACHED)
            return false;
    }
    return true;
}

static inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

static inline float InterpolateCell(const struct SdfCell* cell, float3 unit)
{
    const float* c = cell->corners;
    return Lerp(Lerp(Lerp(c[0], c[1], unit.x), Lerp(c[2], c[3], unit.x), unit.y),
                Lerp(Lerp(c[4], c[5], unit.x), Lerp(c[6], c[7], unit.x), unit.y), unit.z);
}

static inline float LookUpDistance(__constant struct ConstBuffer_SDF* cb, __global const uint* field, float3 position)
{
    struct SdfCell cell;
    return FindCell(cb, field, position, &cell) ? InterpolateCell(&cell, cell.unit) : SDF_UNREACHED;
}

/// Moves a vertex `depth` up the gradient and stops it there.
static inline void PushOut(__global float4* vertex, __global float4* previous, float3 gradient, float depth)
{
    const float steepness = length(gradient);
    const float3 position = (*vertex).xyz + (steepness > 0.0f ? gradient * (depth / steepness) : (float3)(0.0f));
    *vertex = (float4)(position, (*vertex).w);
    *previous = (float4)(position, (*previous).w);
}

__kernel void InitializeSignedDistanceField(__constant struct ConstBuffer_SDF* cb, __global uint* g_SignedDistanceField)
{
    const int i = get_global_id(0);
    if (i < GridSize(cb))
        g_SignedDistanceField[i] = DistanceKey(SDF_UNREACHED);
}

/// One work item a triangle. Many write one grid point; the atomic minimum makes their order irrelevant.
__kernel void ConstructSignedDistanceField(int num_g_TrimeshVertexIndices, __constant struct ConstBuffer_SDF* cb,
                                           __global uint* g_SignedDistanceField,
                                           __global const uint* g_TrimeshVertexIndices,
                                           __global const struct StandardVertex* collMeshVertexPositions)
{
    const int triangle = get_global_id(0);
    if (triangle >= num_g_TrimeshVertexIndices / 3)
        return;

    const float3 x0 = collMeshVertexPositions[g_TrimeshVertexIndices[3 * triangle]].position;
    const float3 x1 = collMeshVertexPositions[g_TrimeshVertexIndices[3 * triangle + 1]].position;
    const float3 x2 = collMeshVertexPositions[g_TrimeshVertexIndices[3 * triangle + 2]].position;
    const int3 low = ClampedGridPoint(cb, fmin(fmin(x0, x1), x2) - cb->g_CellSize, -1.0f);
    const int3 high = ClampedGridPoint(cb, fmax(fmax(x0, x1), x2) + cb->g_CellSize, 1.0f);

    for (int z = low.z; z <= high.z; ++z)
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) {
                const int3 point = (int3)(x, y, z);
                const float3 position = cb->g_Origin.xyz + convert_float3(point) * cb->g_CellSize;
                atomic_min(g_SignedDistanceField + GridIndex(cb, point),
                           DistanceKey(SignedDistanceToTriangle(position, x0, x1, x2)));
            }
}

__kernel void FinalizeSignedDistanceField(__constant struct ConstBuffer_SDF* cb, __global uint* g_SignedDistanceField)
{
    const int i = get_global_id(0);
    if (i < GridSize(cb))
        g_SignedDistanceField[i] = as_uint(DistanceOfKey(g_SignedDistanceField[i]));
}

/// Takes the gradient within the vertex's own cell. Moves roots as well.
__kernel void CollideHairVerticesWithSdf(int num_g_HairVertices, __constant struct ConstBuffer_SDF* cb,
                                         __global float4* g_HairVertices, __global float4* g_PrevHairVertices,
                                         __global const uint* g_SignedDistanceField)
{
    const int i = get_global_id(0);
    struct SdfCell cell;
    if (i >= num_g_HairVertices || !FindCell(cb, g_SignedDistanceField, g_HairVertices[i].xyz, &cell))
        return;
    const float d = InterpolateCell(&cell, cell.unit);
    if (d >= cb->g_CollisionMargin)
        return;

    const float h = SDF_GRADIENT_STEP * cb->g_CellSize;
    const float3 offset = select((float3)(-h), (float3)(h), cell.unit + h < 1.0f);
    const float3 neighbours = (float3)(InterpolateCell(&cell, cell.unit + (float3)(offset.x, 0.0f, 0.0f)),
                                       InterpolateCell(&cell, cell.unit + (float3)(0.0f, offset.y, 0.0f)),
                                       InterpolateCell(&cell, cell.unit + (float3)(0.0f, 0.0f, offset.z)));
    PushOut(g_HairVertices + i, g_PrevHairVertices + i, (neighbours - d) / offset, cb->g_CollisionMargin - d);
}

/// Takes the gradient from forward differences across cells. Leaves the two root vertices of every strand alone.
__kernel void CollideHairVerticesWithSdf_forward(__constant struct ConstBuffer_SDF* cb, __global float4* g_HairVertices,
                                                 __global float4* g_PrevHairVertices,
                                                 __global const uint* g_SignedDistanceField)
{
    const int i = get_global_id(0);
    if (i >= cb->g_NumTotalHairVertices || i % cb->g_NumHairVerticesPerStrand < 2)
        return;
    const float3 p = g_HairVertices[i].xyz;
    const float d = LookUpDistance(cb, g_SignedDistanceField, p);
    if (d >= cb->g_CollisionMargin)
        return;

    const float h = SDF_GRADIENT_STEP * cb->g_CellSize;
    const float3 ahead = (float3)(LookUpDistance(cb, g_SignedDistanceField, p + (float3)(h, 0.0f, 0.0f)),
                                  LookUpDistance(cb, g_SignedDistanceField, p + (float3)(0.0f, h, 0.0f)),
                                  LookUpDistance(cb, g_SignedDistanceField, p + (float3)(0.0f, 0.0f, h)));
    PushOut(g_HairVertices + i, g_PrevHairVertices + i, (ahead - d) / h, cb->g_CollisionMargin - d);
}

#endif
