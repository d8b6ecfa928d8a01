#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/math/KyVec3.h"

#include <cmath>

constexpr double KY_PI = 3.14159265358979323846;
constexpr double KY_RADIANS_PER_DEGREE = KY_PI / 180;

namespace KyFastMath {

inline float sin(float radians)
{
    return std::sin(radians);
}

inline float cos(float radians)
{
    return std::cos(radians);
}

/// Wraps a texture coordinate into [0, 1]. Values in that range, 1 included, stay; a non-finite one gives 0.
inline float collapseToUnitSpace(float value)
{
    if (value >= 0 && value <= 1)
        return value;
    return std::isfinite(value) ? value - std::floor(value) : 0;
}

/// (B - A) x (C - A): the normal of a counter-clockwise triangle, as long as twice its area.
inline KyVec3 crossProduct(const KyPnt3* vertices, int a, int b, int c)
{
    const KyVec3 first(vertices[a]);
    return (KyVec3(vertices[b]) - first).cross(KyVec3(vertices[c]) - first);
}

} // namespace KyFastMath
