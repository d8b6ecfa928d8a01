// Gives each link its rest length, and shrinks each cell's sphere until it touches no other at rest. The host lists
// for each cell the others that may be nearest to it.

#include "include/VectorMath.h"

/// Of the distance to the next cell.
#define c_largestRadius 0.4999f

__kernel void VolFinalizeCells(__global const float4* d_cellPosition, __global float* d_sphereRadius,
                               __global const int* d_neighborStart, __global const int* d_neighborCount,
                               __global float* d_neighborRest, __global const int* d_neighborIndex,
                               __global const float* d_massDensity, __global const float* d_mass,
                               __global const float* d_scale, __global const int* d_surfaceType,
                               __global const float* d_cellWeight, __global const int* d_cellSurfacePlane,
                               __global const float4* d_cellSurfaceUVW, __global const int* d_cellParent,
                               __global const int* d_vertParent, __global const float4* d_vertPosition,
                               __global const float* d_vertWeight, int vertCount, int cellCount,
                               __global const int* d_nearStart, __global const int* d_nearIndex)
{
    const int i = get_global_id(0);
    if (i >= cellCount)
        return;
    const float3 position = d_cellPosition[i].xyz;
    for (int link = d_neighborStart[i]; link < d_neighborStart[i] + d_neighborCount[i]; ++link)
        d_neighborRest[link] = lengthF3(position - d_cellPosition[d_neighborIndex[link]].xyz);

    float nearestSquared = INFINITY;
    for (int candidate = d_nearStart[i]; candidate < d_nearStart[i + 1]; ++candidate)
        nearestSquared = min(nearestSquared, squareDistanceF3(position - d_cellPosition[d_nearIndex[candidate]].xyz));
    d_sphereRadius[i] = min(d_sphereRadius[i], c_largestRadius * sqrt(nearestSquared)) * d_scale[i];
}
