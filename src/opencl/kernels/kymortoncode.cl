// The place of a point along a Morton curve through a grid of 1024 cells a side. Bits 0 to 29 of a code interleave
// z, y and x; bit 31 puts what cannot move behind everything that can.

#ifdef __OPENCL_VERSION__
#include "include/ItemFlags.h"
#else
#pragma once
#include "opencl/kernels/kyopencldefines.h"
#include "opencl/SolverConstants.h"
namespace KyMobrixSimulation::CollisionFunctions {
using namespace DeviceBuiltins;
#endif

/// Spreads the low ten bits to every third bit.
static inline uint morton3D_SplitBy3bits_uint(uint a)
{
    uint x = a & 0x000003FFU;
    x = (x | x << 16) & 0x030000FFU;
    x = (x | x << 8) & 0x0300F00FU;
    x = (x | x << 4) & 0x030C30C3U;
    return (x | x << 2) & 0x09249249U;
}

static inline uint m3D_e_magicbits_uint(uint x, uint y, uint z)
{
    return morton3D_SplitBy3bits_uint(x) | morton3D_SplitBy3bits_uint(y) << 1 | morton3D_SplitBy3bits_uint(z) << 2;
}

/// What lies outside the unit interval lands in a border cell, and a NaN in cell 0.
static inline uint toGridCell(float unit)
{
    const float gridSize = 1024.0f;
    const float scaled = unit > 0.0f ? unit * gridSize : 0.0f;
    return (uint)(min(scaled, gridSize - 1.0f) + 0.5f);
}

/// For a point of the unit cube.
static inline uint calcLibmorton3D(float x, float y, float z)
{
    return m3D_e_magicbits_uint(toGridCell(z), toGridCell(y), toGridCell(x));
}

/// 0 on an axis of no extent, which any flat cloth has.
static inline float toUnitCube(float val, float lowest, float highest)
{
    return highest > lowest ? (val - lowest) / (highest - lowest) : 0.0f;
}

/// The whole code of a point in the box `minMax`, for an item with the word `objId`.
static inline uint morton3DNormalized(float x, float y, float z, int objId, float8 minMax)
{
    const uint staticBit = (objId & KY_IS_DYNAMIC) != 0 ? 0U : 0x80000000U;
    return staticBit | calcLibmorton3D(toUnitCube(x, minMax.lo.x, minMax.hi.x), toUnitCube(y, minMax.lo.y, minMax.hi.y),
                                       toUnitCube(z, minMax.lo.z, minMax.hi.z));
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::CollisionFunctions
#endif
