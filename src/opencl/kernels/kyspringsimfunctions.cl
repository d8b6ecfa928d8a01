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

/// From this buckling ratio up, the linear force is the weaker one all the way from the rest length down to the
/// ratio, so the costly bowed strip need not be worked out there.
__constant float linearUpToRatio = 0.28f;

/// A compressed bend spring resists with the weaker of a linear spring and a bowed strip. The two are equal at
/// `ratio` of the rest length.
static inline float buckledForce(float stiffness, float ratio, float dist, float restLength)
{
    const float rigidity =
        calcFlexuralRigidityForRatio(stiffness, clamp(ratio, springTolerance, 1.0f - springTolerance), restLength);
    const float linear = stiffness * (dist - restLength);
    const float bowed = buckleForce(rigidity, dist, restLength);
    return bowed > linear && bowed < 0.0f ? bowed : linear;
}

/// Positive when the spring pulls its ends together. With a buckling ratio, only bend springs resist compression.
static inline float elasticForce(int type, float stiffness, float bucklingRatio, float bucklingStiffness, float dist,
                                 float restLength)
{
    const bool isBend = type == KY_BEND_TYPE;
    const bool buckles = bucklingRatio > springTolerance;
    const float bendStiffness = max(stiffness * bucklingStiffness, springTolerance);
    if (isBend && buckles && dist < (bucklingRatio >= linearUpToRatio ? bucklingRatio * restLength : restLength))
        return buckledForce(bendStiffness, bucklingRatio, dist, restLength);

    // No branch on the sign of the stretch: a processor could not predict it.
    const float compressedStiffness = !buckles ? stiffness : isBend ? bendStiffness : 0.0f;
    const float stretch = dist - restLength;
    return stiffness * max(stretch, 0.0f) + compressedStiffness * min(stretch, 0.0f);
}

/// The force on end a of a spring, given a's position and velocity relative to end b. End b gets its negative.
static inline float4 calcSpringSim(float4 offset, float4 relativeVelocity, int type, float restLength, float stiffness,
                                   float damping, float bucklingRatio, float bucklingStiffness)
{
    const float squaredDist = dot(offset, offset);
    const float dist = sqrt(squaredDist);
    const float pull = elasticForce(type, stiffness, bucklingRatio, bucklingStiffness, dist, restLength);
    const bool isAtRest = fabs(dist - restLength) < springTolerance;
    if (dist < shortestDirectedLength) {
        const float4 alongY = {0.0f, isAtRest ? 0.0f : -pull, 0.0f, 0.0f};
        return alongY;
    }
    const float perLength = (-pull * dist - damping * dot(relativeVelocity, offset)) * (1.0f / squaredDist);
    return offset * (isAtRest ? 0.0f : perLength);
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::SpringFunctions
#endif
