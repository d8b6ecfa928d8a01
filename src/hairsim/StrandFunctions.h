#pragma once

// The strand kernels' library as host code, so that rest states are prepared with the solver's own mathematics.
#include "opencl/kernels/kystrandsimulationfunctions.cl"

#include "kycore/math/KyVec3.h"

#include <cstddef>

namespace KyMobrixSimulation {

using StrandFunctions::BoneSkinningData;
using StrandFunctions::strandSimParameters;

static_assert(sizeof(strandSimParameters) == 400 && offsetof(strandSimParameters, g_BoneSkinningMatrix) == 144);
static_assert(sizeof(BoneSkinningData) == 32);

namespace StrandFunctions {

inline float3 toFloat3(const KyVec3& v)
{
    return {v.x, v.y, v.z};
}

inline KyVec3 toVec3(const float3& v)
{
    return {v.x, v.y, v.z};
}

} // namespace StrandFunctions
} // namespace KyMobrixSimulation
