#pragma once

#include "kycore/math/KyVec3.h"

#include <array>
#include <limits>

/// The nearest point found so far in a search over a mesh, as weights of three vertices.
class KyMeshLocation
{
public:
    using Indices = std::array<int, 3>;
    using Factors = std::array<float, 3>;

    /// Moves `location` to the point of triangle (a, b, c) closest to `point` when that is strictly nearer than what
    /// it holds, and returns whether it did. A triangle without area is searched along its sides.
    static bool findClosestPointOnTri(const KyVec3& point, KyMeshLocation& location, const KyVec3& a, const KyVec3& b,
                                      const KyVec3& c, const Indices& vertices);
    /// The same for a given point of a triangle.
    bool testThreePoints(const Indices& vertices, const Factors& factors, float distanceSquared);

    bool isValid() const { return m_vertices[0] >= 0; }
    /// Whether the location sits on its vertex 0, that is, factor 0 is within `tolerance` of 1.
    bool isCoincident(float tolerance) const { return m_factors[0] >= 1.0f - tolerance; }
    float getDistanceSquared() const { return m_distanceSquared; }
    int getIndex(int corner) const { return m_vertices[corner]; }
    float getFactor(int corner) const { return m_factors[corner]; }

    /// The facet, as recorded by the caller; -1 until then.
    int getGeometryElementIdx() const { return m_element; }
    void setGeometryElementIdx(int element) { m_element = element; }

private:
    Indices m_vertices{-1, -1, -1};
    Factors m_factors{0.0f, 0.0f, 0.0f};
    float m_distanceSquared = std::numeric_limits<float>::max();
    int m_element = -1;
};
