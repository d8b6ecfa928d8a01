// The turn of a group of cells from their rest places: the rotation that best carries the rest shape onto the present
// one, found by iterating on a unit quaternion from the last one found, so that a few steps follow the lattice from
// one sub-frame to the next.

#ifndef KY_CELL_FRAME_H
#define KY_CELL_FRAME_H

#include "VectorMath.h"

/// Steps of the rotation's search in one sub-frame. Each takes the rest of the turn that it finds, so from the last
/// rotation a few are plenty; from none, a turn of a quarter takes about five.
#define c_frameSteps 8

FORCE_INLINE float3 rotateByQuaternion(float4 q, float3 v)
{
    return v + 2.0f * crossF3(q.xyz, crossF3(q.xyz, v) + q.w * v);
}

FORCE_INLINE float4 multiplyQuaternions(float4 a, float4 b)
{
    return (float4)(a.w * b.xyz + b.w * a.xyz + crossF3(a.xyz, b.xyz), a.w * b.w - dotF3(a.xyz, b.xyz));
}

/// The mean places of the cells, at rest and now.
typedef struct {
    float3 rest, now;
} CellCentres;

FORCE_INLINE CellCentres centresOfCells(__global const float4* restPosition, __global const float4* position,
                                        __global const int* cells, int count)
{
    CellCentres sum = {(float3)(0.0f), (float3)(0.0f)};
    for (int k = 0; k < count; ++k) {
        sum.rest += restPosition[cells[k]].xyz;
        sum.now += position[cells[k]].xyz;
    }
    return (CellCentres){sum.rest / (float)count, sum.now / (float)count};
}

/// The rotation nearest to the moment `columns`, the columns of the sum of (now - centre) (rest - centre)^T over some
/// points, found in at most `steps` steps from `turn`: each step turns by the torque that the present estimate leaves
/// over the moment that it matches.
FORCE_INLINE float4 turnOfMoment(float4 turn, const float3 columns[3], int steps)
{
    const float3 axes[3] = {(float3)(1.0f, 0.0f, 0.0f), (float3)(0.0f, 1.0f, 0.0f), (float3)(0.0f, 0.0f, 1.0f)};
    for (int step = 0; step < steps; ++step) {
        float3 torque = (float3)(0.0f);
        float matched = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float3 turned = rotateByQuaternion(turn, axes[k]);
            torque += crossF3(turned, columns[k]);
            matched += dotF3(turned, columns[k]);
        }
        const float3 spin = torque / (fabs(matched) + 1e-9f);
        const float angle = lengthF3(spin);
        if (!(angle > 1e-7f))
            break;
        const float4 change = (float4)(spin * (sin(0.5f * angle) / angle), cos(0.5f * angle));
        turn = normalize(multiplyQuaternions(change, turn));
    }
    return turn;
}

/// Adds one point's part to the moment of `turnOfMoment`.
FORCE_INLINE void addToMoment(float3 columns[3], float3 now, float3 rest)
{
    columns[0] += now * rest.x;
    columns[1] += now * rest.y;
    columns[2] += now * rest.z;
}

/// The rotation that carries the cells' rest places about their centre nearest to their places now, starting from
/// `turn`.
FORCE_INLINE float4 turnOfCells(float4 turn, __global const float4* restPosition, __global const float4* position,
                                __global const int* cells, int count, CellCentres centres)
{
    float3 columns[3] = {(float3)(0.0f), (float3)(0.0f), (float3)(0.0f)};
    for (int k = 0; k < count; ++k) {
        const int cell = cells[k];
        addToMoment(columns, position[cell].xyz - centres.now, restPosition[cell].xyz - centres.rest);
    }
    return turnOfMoment(turn, columns, c_frameSteps);
}

#endif
