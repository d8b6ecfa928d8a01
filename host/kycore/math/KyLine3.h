#pragma once

#include "kycore/math/KyVec3.h"

/// The infinite line through two points.
class KyLine3
{
public:
    KyLine3(const KyVec3& p0, const KyVec3& p1) : m_start(p0), m_direction(p1 - p0) {}

    /// Where the line meets a plane; t is 0 at p0 and 1 at p1. False, with the results untouched, when it runs along
    /// it.
    bool planeIntersect(const KyVec3& planePoint, const KyVec3& normal, float& t, KyVec3& point) const
    {
        const float approach = normal.dot(m_direction);
        if (approach == 0)
            return false;
        t = normal.dot(planePoint - m_start) / approach;
        point = m_start + m_direction * t;
        return true;
    }

private:
    KyVec3 m_start;
    KyVec3 m_direction;
};
