#pragma once

#include <Imath/ImathVec.h>

/// Two packed floats.
class KyVec2 : public Imath::V2f
{
public:
    constexpr KyVec2() : Imath::V2f(0, 0) {}
    constexpr KyVec2(float u, float v) : Imath::V2f(u, v) {}
    constexpr KyVec2(const Imath::V2f& other) : Imath::V2f(other) {}
    explicit constexpr KyVec2(const float* point) : Imath::V2f(point[0], point[1]) {}

    /// Whether no coordinate differs by more than the tolerance.
    bool equals(const KyVec2& other, float tolerance) const { return equalWithAbsError(other, tolerance); }
};
