// Bounds what friction does to each volume as a whole. Each cell's brake only ever slows that cell, but the cells of a
// body at rest also move against each other as its lattice carries its weight, and braking some of the cells that
// touch a floor more than others hands the body a momentum that nothing balances: a body on legs dropped straight down
// walked 30 cm over the floor, its feet braked as they spread and not as they drew in. So the friction of all the cells
// of a body together may only take the body's own momentum along the contacts away: in its direction, and never more
// than all of it. What the touching cells took beyond that is given back to them alike, which leaves their motion
// against each other braked as before. A body balanced on an edge then tips over as it would on ice, its edge sliding
// out, and not about an edge that friction holds.
//
// The hand-over to the cells and the guard for the cells both brake, and each is bounded so. A brake comes off a cell's
// place as well as its velocity; `placeShare` tells how many times over, as the place may then have moved by the
// braked velocity too. One work item a volume, each going over its own cells in order, so that every run comes out
// the same.

#include "include/VectorMath.h"

__kernel void VolBoundFriction(int volumeCount, __global const int* d_bodyStart, __global const float* d_cellWeight,
                               __global const float* d_cellMass, __global float4* d_cellPosition,
                               __global float4* d_cellVelocity, __global const float4* d_cellBrake,
                               __global const float4* d_cellBrakeNormal, float gravity, float placeShare)
{
    const int body = get_global_id(0);
    if (body >= volumeCount)
        return;
    const int first = d_bodyStart[body], end = d_bodyStart[body + 1];
    float3 momentum = (float3)(0.0f), braking = (float3)(0.0f), normal = (float3)(0.0f);
    float touchingMass = 0.0f;
    for (int i = first; i < end; ++i) {
        if (!(d_cellWeight[i] > 0.0f))
            continue;
        const float m = d_cellMass[i];
        const float3 brake = d_cellBrake[i].xyz;
        // As the body moved before friction and gravity acted in this sub-frame.
        momentum += m * (d_cellVelocity[i].xyz + brake + (float3)(0.0f, gravity, 0.0f));
        const float3 n = d_cellBrakeNormal[i].xyz;
        if (isZeroF3(n))
            continue;
        braking += m * brake;
        normal += m * n;
        touchingMass += m;
    }
    if (!(touchingMass > 0.0f) || isZeroF3(braking))
        return;
    // Friction answers only the sliding along the contacts, and only its part along them is bounded: what moves the
    // body into or off them is the push.
    if (!isZeroF3(normal)) {
        const float3 n = normalizeF3(normal);
        momentum -= dotF3(momentum, n) * n;
        braking -= dotF3(braking, n) * n;
    }
    const float size = lengthF3(momentum);
    const float3 along = size > 0.0f ? momentum / size : (float3)(0.0f);
    const float3 allowed = along * clamp(dotF3(braking, along), 0.0f, size);
    const float3 giveBack = (braking - allowed) / touchingMass;
    for (int i = first; i < end; ++i) {
        if (!(d_cellWeight[i] > 0.0f) || isZeroF3(d_cellBrakeNormal[i].xyz))
            continue;
        d_cellPosition[i].xyz += placeShare * giveBack;
        d_cellVelocity[i].xyz += giveBack;
    }
}
