// The force of one spring. Positions and velocities have w = 0.

#ifndef __OPENCL_VERSION__
#pragma once
#include "opencl/kernels/kybucklefunctions.cl"
#include "opencl/kernels/kyopencldefines.h"
#include "opencl/SolverConstants.h"
namespace KyMobrixSimulation::SpringFunctions {
using namespace DeviceBuiltins;
using namespace BuckleFunctions;
#else
#define KY_BEND_TYPE 3
#endif

__constant float springTolerance = 1e-5f;
__constant float shortestDirectedLength = 1e-7f;

/// From this buckling ratio up, the linear force is the weaker one all the way from the rest length to the ratio.
__constant float linearUpToRatio = 0.28f;

/// A compressed bend spring resists with the weaker of a linear spring and a bowed strip. The two are equal at
/// `ratio` of the rest length.
static inline float compressedBendForce(float stiffness, float ratio, float dist, float restLength)
{
    const float linear = stiffness * (dist - restLength);
    if (ratio >= linearUpToRatio && dist >= ratio * restLength)
        return linear;

    const float rigidity =
        calcFlexuralRigidityForRatio(stiffness, clamp(ratio, springTolerance, 1.0f - springTolerance), restLength);
    const float bowed = buckleForce(rigidity, dist, restLength);
    return bowed > linear && bowed < 0.0f ? bowed : linear;
}

/// Positive when the spring pulls its ends together. With a buckling ratio, only bend springs resist compression.
static inline float elasticForce(int type, float stiffness, float bucklingRatio, float bucklingStiffness, float dist,
                                 float restLength)
{
    if (dist >= restLength || bucklingRatio <= springTolerance)
        return stiffness * (dist - restLength);
    if (type != KY_BEND_TYPE)
        return 0.0f;
    return compressedBendForce(max(stiffness * bucklingStiffness, springTolerance), bucklingRatio, dist, restLength);
}

/// The force on end a of a spring, given a's position and velocity relative to end b. End b gets its negative.
static inline float4 calcSpringSim(float4 offset, float4 relativeVelocity, int type, float restLength, float stiffness,
                                   float damping, float bucklingRatio, float bucklingStiffness)
{
    const float dist = sqrt(dot(offset, offset));
    if (fabs(dist - restLength) < springTolerance) {
        const float4 none = {0.0f, 0.0f, 0.0f, 0.0f};
        return none;
    }

    const float pull = elasticForce(type, stiffness, bucklingRatio, bucklingStiffness, dist, restLength);
    if (dist < shortestDirectedLength) {
        const float4 alongY = {0.0f, -pull, 0.0f, 0.0f};
        return alongY;
    }
    const float4 direction = offset * (1.0f / dist);
    return direction * (-pull - damping * dot(relativeVelocity, direction));
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::SpringFunctions
#endif
