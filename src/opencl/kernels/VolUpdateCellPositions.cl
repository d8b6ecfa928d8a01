// Advances the cells by one sub-frame. A simulated cell flies freely, unless the skin next to it has just collided:
// that is how collisions reach the lattice. Any other cell follows its bone.
//
// The cell takes the change that the collisions made to its face, as a change of both position and velocity, just as
// the skin vertices took it. Placing the cell where its face coordinates put it on the collided skin would also undo
// the lattice's own deformation, since the skin rides on other cells: a stiff pull that moves with the lattice and
// feeds energy in wherever the lattice and the skin are not aligned. The change is spread by the face weights alone;
// through the cell's depth below the face a turn of the face would act as a lever. The discrete collisions take the
// same way: given only the face's velocity, a cell would keep all that it had sunk below a face that stopped its skin,
// and sink on under the weight above it while the skin stayed on the floor. So `enableCCD` changes nothing here.

#include "include/FaceCoordinates.h"

__kernel void VolUpdateCellPositions(int numCells, __global float4* d_cellPosition, __global float4* d_cellVelocity,
                                     __global float4* d_cellPastPosition, __global const float* d_cellWeight,
                                     __global const float4* d_cellSurfaceUVW, __global const int* d_nearestFace,
                                     __global const int4* d_fIndices, __global const float4* d_vertPosition,
                                     __global const float4* d_vertVelocity, float gravity,
                                     __global const int* d_isExterior, __global const int* d_collidedLastUpdate,
                                     int enableCCD, __global const int* d_nearestSurfaceVert,
                                     __global const float4* d_skinPlacement)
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

    if (isSimulated && skinCollided) {
        const float3 weights = d_cellSurfaceUVW[i].xyz;
        const float3 change = interpolate(loadTriangle(d_vertPosition, face), weights) -
                              interpolate(loadTriangle(d_skinPlacement, face), weights);
        velocity += change;
        position += change + velocity;
    } else if (!isSimulated && hasFace) {
        velocity = interpolate(loadTriangle(d_vertVelocity, face), d_cellSurfaceUVW[i].xyz);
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
