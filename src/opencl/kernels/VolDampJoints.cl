// Damps, once a sub-frame, the motion of each joint's cells apart from the joint's motion as one body. A joint is all
// the cells of the parts of a lattice that ties join, such as a hand and the body that it hangs on by an arm too thin
// for cells. With only the little damping of the links along their lengths, such a hand swings on its ties and on the
// give of the body's lattice under them for seconds after a landing, and rocks the body off its feet. The joint's
// momentum and angular momentum stay as they were: each cell's velocity moves towards that of the joint's centre plus
// the joint's spin about it, the spin that carries the joint's angular momentum. Only the motion of its cells against
// each other is damped, never its fall, its sliding or its tumbling.
//
// One work item walks every joint in turn, since the joints of one volume share the cells of the part between them.

#include "include/VectorMath.h"

/// Finds the spin that a body of inertia `inertia` (its rows) turns at with angular momentum `momentum`; false where
/// its cells lie on a line, and the inertia cannot be inverted.
FORCE_INLINE bool spinOfMomentum(const float3 inertia[3], float3 momentum, float3* spin)
{
    const float3 a = crossF3(inertia[1], inertia[2]), b = crossF3(inertia[2], inertia[0]),
                 c = crossF3(inertia[0], inertia[1]);
    const float determinant = dotF3(inertia[0], a);
    const float scale = dotF3(inertia[0], inertia[0]) + dotF3(inertia[1], inertia[1]) + dotF3(inertia[2], inertia[2]);
    if (!(fabs(determinant) > 1e-6f * scale * sqrt(scale)))
        return false;
    // The inverse of a symmetric matrix is its adjugate over its determinant, whose rows are a, b and c.
    *spin = (float3)(dotF3(a, momentum), dotF3(b, momentum), dotF3(c, momentum)) / determinant;
    return true;
}

__kernel void VolDampJoints(int numJoints, __global const int* d_jointStart, __global const int* d_jointCell,
                            __global const float4* d_cellPosition, __global float4* d_cellVelocity,
                            __global const float* d_cellMass, __global const float* d_cellWeight, float share)
{
    if (get_global_id(0) != 0)
        return;
    for (int joint = 0; joint < numJoints; ++joint) {
        const int first = d_jointStart[joint], last = d_jointStart[joint + 1];
        float mass = 0.0f;
        float3 centre = (float3)(0.0f), velocity = (float3)(0.0f);
        for (int k = first; k < last; ++k) {
            const int cell = d_jointCell[k];
            if (d_cellWeight[cell] == 0.0f)
                continue;
            const float m = d_cellMass[cell];
            mass += m;
            centre += m * d_cellPosition[cell].xyz;
            velocity += m * d_cellVelocity[cell].xyz;
        }
        if (!(mass > 0.0f))
            continue;
        centre /= mass;
        velocity /= mass;
        float3 momentum = (float3)(0.0f);
        float3 inertia[3] = {(float3)(0.0f), (float3)(0.0f), (float3)(0.0f)};
        for (int k = first; k < last; ++k) {
            const int cell = d_jointCell[k];
            if (d_cellWeight[cell] == 0.0f)
                continue;
            const float m = d_cellMass[cell];
            const float3 r = d_cellPosition[cell].xyz - centre;
            momentum += m * crossF3(r, d_cellVelocity[cell].xyz - velocity);
            const float squared = dotF3(r, r);
            inertia[0] += m * ((float3)(squared, 0.0f, 0.0f) - r.x * r);
            inertia[1] += m * ((float3)(0.0f, squared, 0.0f) - r.y * r);
            inertia[2] += m * ((float3)(0.0f, 0.0f, squared) - r.z * r);
        }
        float3 spin;
        if (!spinOfMomentum(inertia, momentum, &spin))
            continue;
        for (int k = first; k < last; ++k) {
            const int cell = d_jointCell[k];
            if (d_cellWeight[cell] == 0.0f)
                continue;
            const float3 now = d_cellVelocity[cell].xyz;
            const float3 whole = velocity + crossF3(spin, d_cellPosition[cell].xyz - centre);
            d_cellVelocity[cell].xyz = now + share * (whole - now);
        }
    }
}
