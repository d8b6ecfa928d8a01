/*
 * Finds the point of a triangle nearest to a given point and keeps it when it beats the best so
 * far. The projection onto the plane is tried first; the three sides are searched only when that
 * fails. Candidates all pass through testThreePoints, so one location can be carried across many
 * triangles.
 */
#include "kycore/geometry/KyMeshLocation.h"

#include <algorithm>

namespace {

/// Weights of the point's projection onto the triangle's plane; false when it falls outside or there is no plane.
bool projectInside(const KyVec3& point, const KyVec3& a, const KyVec3& b, const KyVec3& c,
                   KyMeshLocation::Factors& factors)
{
    const KyVec3 ab = b - a;
    const KyVec3 ac = c - a;
    const KyVec3 normal = ab.cross(ac);
    const float normalSquared = normal.length2();
    if (normalSquared == 0)
        return false;
    const KyVec3 offset = point - a;
    // For a (0,0,0), b (1,0,0), c (0,1,0) and point (0.25,0.5,3) the weights of b and c are 0.25
    // and 0.5, leaving 0.25 for a; the height drops out.
    factors[1] = offset.cross(ac).dot(normal) / normalSquared;
    factors[2] = ab.cross(offset).dot(normal) / normalSquared;
    factors[0] = 1 - factors[1] - factors[2];
    return factors[0] >= 0 && factors[1] >= 0 && factors[2] >= 0;
}

/// 0 at `from`, 1 at `to`.
float closestOnSegment(const KyVec3& point, const KyVec3& from, const KyVec3& to)
{
    const KyVec3 along = to - from;
    const float lengthSquared = along.length2();
    // A side of zero length yields its start instead of a division by zero.
    return lengthSquared > 0 ? std::clamp((point - from).dot(along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
}

} // namespace

bool KyMeshLocation::findClosestPointOnTri(const KyVec3& point, KyMeshLocation& location, const KyVec3& a,
                                           const KyVec3& b, const KyVec3& c, const Indices& vertices)
{
    const auto offer = [&](const Factors& factors) {
        const KyVec3 fromA = (b - a) * factors[1] + (c - a) * factors[2];
        return location.testThreePoints(vertices, factors, (point - a - fromA).length2());
    };
    if (Factors inside; projectInside(point, a, b, c, inside))
        return offer(inside);

    const float ab = closestOnSegment(point, a, b);
    const float bc = closestOnSegment(point, b, c);
    const float ca = closestOnSegment(point, c, a);
    bool nearer = offer({1 - ab, ab, 0});
    // The non-short-circuiting operator matters: a later side may be nearer still and must also be
    // offered.
    nearer |= offer({0, 1 - bc, bc});
    // This side runs from c to a, so ca is the weight of a.
    nearer |= offer({ca, 0, 1 - ca});
    return nearer;
}

bool KyMeshLocation::testThreePoints(const Indices& vertices, const Factors& factors, float distanceSquared)
{
    // Ties keep the earlier point, and the negated test also rejects a NaN distance.
    if (!(distanceSquared < m_distanceSquared))
        return false;
    m_vertices = vertices;
    m_factors = factors;
    m_distanceSquared = distanceSquared;
    return true;
}
