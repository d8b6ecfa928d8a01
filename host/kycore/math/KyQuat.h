#pragma once

#include "kycore/math/KyVec3.h"

/// A right-handed rotation as a unit quaternion; the default one turns nothing.
class KyQuat
{
public:
    KyQuat() = default;
    KyQuat(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
    KyQuat(const KyVec3& axis, float radians);

    /// The shortest rotation that turns one direction into the other; half a turn for opposite ones.
    static KyQuat getRotationTo(const KyVec3& from, const KyVec3& to);

    KyVec3 multVec(const KyVec3& vector) const;
    /// The unit axis and the right-handed angle about it.
    void getValue(KyVec3& axis, float& radians) const;

    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};
