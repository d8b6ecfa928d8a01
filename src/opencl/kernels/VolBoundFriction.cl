// Bounds what friction does to each volume as a whole. Each cell's brake only ever slows that cell, but the cells of a
// body at rest also move against each other as its lattice carries its weight, and braking those of them that touch
// a floor, and not their partners, hands the body a momentum of its own that nothing balances: a lumpy ball dropped
// straight down walked 18 cm over the floor. So the friction of all the body's cells together may only take the
// body's own momentum away, along it and never more than all of it. What the cells took beyond that is given back to
// every cell of the body alike, which leaves their motion against each other braked as before.
//
// The hand-over to the cells and the guard for the cells both brake, and each is bounded so. A brake comes off a cell's
// place as well as its velocity; `placeShare` tells how many times over, as the place may then have moved by the
// braked velocity too. One work item a volume, each going over its own cells in order, so that every run comes out
// the same.

#include "include/VectorMath.h"

__kernel void VolBoundFriction(int volumeCount, __global const int* d_bodyStart, __global const float* d_cellWeight,
                               __global const float* d_cellMass, __global float4* d_cellPosition,
                               __global float4* d_cellVelocity, __global const float4* d_cellBrake, float gravity,
                               float placeShare)
{
    const int body = get_global_id(0);
    if (body >= volumeCount)
        return;
    const int first = d_bodyStart[body], end = d_bodyStart[body + 1];
    float3 momentum = (float3)(0.0f), braking = (float3)(0.0f);
    float mass = 0.0f;
    for (int i = first; i < end; ++i) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float m = d_cellMass[i];
        const float3 brake = d_cellBrake[i].xyz;
        // As the body moved before friction and gravity acted in this sub-frame.
        momentum += m * (d_cellVelocity[i].xyz + brake + (float3)(0.0f, gravity, 0.0f));
        braking += m * brake;
        mass += m;
    }
    const float size = lengthF3(momentum);
    if (!(mass > 0.0f) || isZeroF3(braking))
        return;
    const float3 along = size > 0.0f ? momentum / size : (float3)(0.0f);
    const float3 allowed = along * clamp(dotF3(braking, along), 0.0f, size);
    const float3 giveBack = (braking - allowed) / mass;
    for (int i = first; i < end; ++i) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        d_cellPosition[i].xyz += placeShare * giveBack;
        d_cellVelocity[i].xyz += giveBack;
    }
}
