/*
 * Leaves the quaternion arithmetic to Imath, whose constructor takes the real part first, while
 * KyQuat keeps it last.
 */
#include "kycore/math/KyQuat.h"

#include <Imath/ImathQuat.h>

namespace {

KyQuat fromImath(const Imath::Quatf& q)
{
    return {q.v.x, q.v.y, q.v.z, q.r};
}

} // namespace

KyQuat::KyQuat(const KyVec3& axis, float radians) : KyQuat(fromImath(Imath::Quatf().setAxisAngle(axis, radians))) {}

KyQuat KyQuat::getRotationTo(const KyVec3& from, const KyVec3& to)
{
    // A zero vector has no direction to turn from or to, so the result is no rotation.
    if (from.length2() == 0 || to.length2() == 0)
        return {};
    return fromImath(Imath::Quatf().setRotation(from, to));
}

KyVec3 KyQuat::multVec(const KyVec3& vector) const
{
    return Imath::Quatf(w, x, y, z).rotateVector(vector);
}

void KyQuat::getValue(KyVec3& axis, float& radians) const
{
    const Imath::Quatf q(w, x, y, z);
    // With a zero vector part there is no axis to normalise; z stands in, so the caller still gets
    // a unit vector.
    axis = q.v.length() > 0 ? KyVec3(q.axis()) : KyVec3(0, 0, 1);
    radians = q.angle();
}
