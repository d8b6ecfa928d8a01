// What one iteration does to a surface vertex. Positions, velocities and normals have w = 0.

#ifndef __OPENCL_VERSION__
#pragma once
#include "opencl/kernels/kyopencldefines.h"
namespace KyMobrixSimulation::SpringSumFunctions {
using namespace DeviceBuiltins;
#endif

/// The damped spring that ties a vertex of 0 < weight < 1 to its animated position, per unit of density.
static inline float4 anchorPull(float4 offsetFromAnchor, float4 velocity, float weight, float damping)
{
    const float partialWeightFactor = 0.875f;
    const float pullFactor = 0.1f;
    const float shortestPull = 1e-5f;

    const float slack = (1.0f - weight) * partialWeightFactor;
    const float stiffness = (slack * slack) * (slack * slack);
    if (sqrt(dot(offsetFromAnchor, offsetFromAnchor)) * stiffness < shortestPull) {
        const float4 none = {0.0f, 0.0f, 0.0f, 0.0f};
        return none;
    }
    return (offsetFromAnchor + velocity * damping) * (-pullFactor * stiffness);
}

/// Turns the force on a vertex into the change of its velocity and position: adds the drag of the air, which acts
/// along the normal only, divides by the density and caps the result.
static inline float4 applySumSprings(float4 force, float4 velocity, float4 normal, float airDensity, float area,
                                     float mass, float velocityLimit)
{
    const float4 change = (force - normal * (airDensity * dot(normal, velocity))) * (area / mass);
    const float squaredSize = dot(change, change);
    return squaredSize > velocityLimit * velocityLimit ? change * (velocityLimit / sqrt(squaredSize)) : change;
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::SpringSumFunctions
#endif
