#pragma once

#include "kycore/math/KyVec2.h"
#include "kycore/math/KyVec3.h"

#include <algorithm>

/// A triangle prepared for barycentric tests. Weights are kept in a `KyVec3`, one for each corner in order.
template <class Point>
class BarycentricTriangle
{
public:
    BarycentricTriangle(const Point& a, const Point& b, const Point& c)
        : m_a(a), m_e0(b - a), m_e1(c - a), m_d00(m_e0.dot(m_e0)), m_d01(m_e0.dot(m_e1)), m_d11(m_e1.dot(m_e1))
    {
        const float determinant = m_d11 * m_d00 - m_d01 * m_d01;
        m_invDenom = determinant == 0 ? 0.0f : float(1.0 / determinant);
    }

    bool isDegenerate() const { return m_invDenom == 0; }

    /// Always writes the weights, (1, 0, 0) for a degenerate triangle. True when the point, projected onto the
    /// triangle's plane, is inside it or on its border.
    bool getBarycentric(const Point& point, KyVec3& weights) const
    {
        const Point offset = point - m_a;
        const float d20 = offset.dot(m_e0);
        const float d21 = offset.dot(m_e1);
        weights.y = (m_d11 * d20 - m_d01 * d21) * m_invDenom;
        weights.z = (m_d00 * d21 - m_d01 * d20) * m_invDenom;
        weights.x = 1.0f - weights.y - weights.z;
        return !isDegenerate() && weights.x >= 0 && weights.y >= 0 && weights.z >= 0;
    }

private:
    Point m_a;
    Point m_e0;
    Point m_e1;
    float m_d00;
    float m_d01;
    float m_d11;
    float m_invDenom;
};

using KyUVTriangle = BarycentricTriangle<KyVec2>;
using KyVec3Triangle = BarycentricTriangle<KyVec3>;

/// How far the weights lie outside [0, 1], summed; 0 for a point of the triangle.
inline float barycentricOutsideDistance(const KyVec3& weights)
{
    const auto outside = [](float weight) { return std::max(0.0f, -weight) + std::max(0.0f, weight - 1.0f); };
    return outside(weights.x) + outside(weights.y) + outside(weights.z);
}
