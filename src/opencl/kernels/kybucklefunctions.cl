// The buckling model of Choi and Ko. A compressed bend spring stands for a strip that keeps its length L by bowing
// into a circular arc of half-angle theta:
//
//          _.---._
//        .`       `.       dist / L = sinc(theta)
//       a-----------b
//            dist

#ifndef __OPENCL_VERSION__
#pragma once
#include "opencl/kernels/kyopencldefines.h"
namespace KyMobrixSimulation::BuckleFunctions {
using namespace DeviceBuiltins;
#endif

static inline float sinc(float x)
{
    return x == 0.0f ? 1.0f : sin(x) / x;
}

/// The x >= 0 with sinc(x) = y, by Newton's method. Accurate for -0.21723 <= y <= 1.
static inline float invSinc(float y)
{
    const int newtonSteps = 7;
    float x = max(-M_PI_F * (y - 1.0f), 0.001f);
    for (int i = 0; i < newtonSteps; ++i) {
        const float sine = sin(x);
        const float value = x == 0.0f ? 1.0f : sine / x;
        const float slope = (x * cos(x) - sine) / (x == 0.0f ? 1.0f : x * x);
        x -= (value - y) / (slope == 0.0f ? 1.0f : slope);
    }
    return x;
}

/// The force of the arc on its ends, for dist < restLength; negative, as it pushes them apart. Within rounding of
/// the rest length the divisor vanishes, and the result may be anything.
static inline float buckleForce(float flexuralRigidity, float dist, float restLength)
{
    const float theta = invSinc(dist / restLength);
    const float curvature = (2.0f / restLength) * theta;
    return flexuralRigidity * curvature * curvature / (cos(theta) - sinc(theta));
}

/// The rigidity for which the arc is as strong as a linear spring of `stiffness` at `ratio` of the rest length.
static inline float calcFlexuralRigidityForRatio(float stiffness, float ratio, float restLength)
{
    const float dist = restLength * ratio;
    return stiffness * (dist - restLength) / buckleForce(1.0f, dist, restLength);
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::BuckleFunctions
#endif
