#pragma once

#include "opencl/VectorTypes.h"

#include <gmock/gmock.h>

#include <ostream>

namespace KyMobrixSimulation {

inline std::ostream& operator<<(std::ostream& out, const float4& v)
{
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

inline std::ostream& operator<<(std::ostream& out, const int2& v)
{
    return out << '(' << v.x << ", " << v.y << ')';
}

/// Matches a float4 within `tolerance` of (x, y, z, 0); never one that holds a NaN.
inline testing::Matcher<const float4&> isNearPoint(float x, float y, float z, float tolerance = 1e-5f)
{
    using testing::Field;
    using testing::FloatNear;
    return testing::AllOf(Field("x", &float4::x, FloatNear(x, tolerance)),
                          Field("y", &float4::y, FloatNear(y, tolerance)),
                          Field("z", &float4::z, FloatNear(z, tolerance)), Field("w", &float4::w, 0.0f));
}

} // namespace KyMobrixSimulation
