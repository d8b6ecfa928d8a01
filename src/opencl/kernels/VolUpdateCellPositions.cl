// Advances the cells by one sub-frame. A simulated cell flies freely, unless the skin next to it has just collided:
// that is how collisions reach the lattice. Any other cell follows its bone.

#include "include/FaceCoordinates.h"

__kernel void VolUpdateCellPositions(int numCells, __global float4* d_cellPosition, __global float4* d_cellVelocity,
                                     __global float4* d_cellPastPosition, __global const float* d_cellWeight,
                                     __global const float4* d_cellSurfaceUVW, __global const int* d_nearestFace,
                                     __global const int4* d_fIndices, __global const float4* d_vertPosition,
                                     __global const float4* d_vertVelocity, float gravity,
                                     __global const int* d_isExterior, __global const int* d_collidedLastUpdate,
                                     int enableCCD, __global const int* d_nearestSurfaceVert)
{
    const int i = get_global_id(0);
    if (i >= numCells)
        return;
    float3 position = d_cellPosition[i].xyz;
    float3 velocity = d_cellVelocity[i].xyz;
    d_cellPastPosition[i] = (float4)(position, 0.0f);

    const bool isSimulated = d_cellWeight[i] > 0.0f;
    const bool hasFace = d_nearestFace[i] >= 0;
    const int3 face = hasFace ? d_fIndices[d_nearestFace[i]].xyz : (int3)(0);
    const bool skinCollided =
        hasFace && d_isExterior[i] &&
        d_collidedLastUpdate[face.x] + d_collidedLastUpdate[face.y] + d_collidedLastUpdate[face.z] > 0;

    if (isSimulated ? skinCollided : hasFace) {
        velocity = interpolate(loadTriangle(d_vertVelocity, face), d_cellSurfaceUVW[i].xyz);
        if (isSimulated && !enableCCD)
            position += velocity;
        else
            position = fromFaceCoordinates(loadTriangle(d_vertPosition, face), d_cellSurfaceUVW[i]);
    } else if (isSimulated) {
        position += velocity;
    } else {
        position = d_vertPosition[d_nearestSurfaceVert[i]].xyz;
        velocity = d_vertVelocity[d_nearestSurfaceVert[i]].xyz;
    }
    if (isSimulated)
        velocity.y -= gravity;

    d_cellPosition[i] = (float4)(position, 0.0f);
    d_cellVelocity[i] = (float4)(velocity, 0.0f);
}
