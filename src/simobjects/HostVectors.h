#pragma once

#include "kycore/math/KyVec3.h"
#include "opencl/VectorTypes.h"

namespace KyMobrixSimulation {

/// A host vector as the tables hold it, with w = 0.
inline float4 toFloat4(const KyVec3& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

inline KyVec3 toVec3(const float4& v)
{
    return {v.x, v.y, v.z};
}

} // namespace KyMobrixSimulation
