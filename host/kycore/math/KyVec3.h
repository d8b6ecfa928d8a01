#pragma once

#include <Imath/ImathVec.h>
#include <QMetaType>

/// Three packed floats, zero by default. Normalising a zero vector leaves it zero.
class KyVec3 : public Imath::V3f
{
public:
    constexpr KyVec3() : Imath::V3f(0, 0, 0) {}
    constexpr KyVec3(float vx, float vy, float vz) : Imath::V3f(vx, vy, vz) {}
    constexpr KyVec3(const Imath::V3f& other) : Imath::V3f(other) {}
    explicit constexpr KyVec3(const float* point) : Imath::V3f(point[0], point[1], point[2]) {}

    void copyTo(float* point) const
    {
        point[0] = x;
        point[1] = y;
        point[2] = z;
    }

    void zero() { *this = KyVec3(); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// Whether no coordinate differs by more than the tolerance.
    bool equals(const KyVec3& other, float tolerance) const { return equalWithAbsError(other, tolerance); }
};

static_assert(sizeof(KyVec3) == 3 * sizeof(float));

Q_DECLARE_METATYPE(KyVec3)
