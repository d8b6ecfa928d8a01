/*
 * Moves inserted points onto smooth curves through their guides' own points, and shares out points
 * when guides are thinned or lengthened.
 */
#include "hairgen/GuideSplines.h"

#include "common/ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace hairgen {

namespace {

constexpr int grainSize = 200;
constexpr float leastKnotInterval = 1e-4f;

/// The cubic from `p1` at t = 0 to `p2` at t = 1.
class CentripetalSegment
{
public:
    CentripetalSegment(const KyVec3& p0, const KyVec3& p1, const KyVec3& p2, const KyVec3& p3)
    {
        // Comes first because it replaces the other two where points coincide. At a guide's end
        // `p0` equals `p1`, so `d0` becomes `d1` instead of a zero divisor, and `m1` is half of
        // `p2 - p1`.
        const float d1 = knotInterval(p1, p2, 1);
        const float d0 = knotInterval(p0, p1, d1);
        const float d2 = knotInterval(p2, p3, d1);
        const KyVec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        const KyVec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
        m_c = {p1, m1, 3.0f * (p2 - p1) - 2.0f * m1 - m2, 2.0f * (p1 - p2) + m1 + m2};
    }

    KyVec3 at(float t) const { return t * m_c[1] + m_c[0] + t * t * m_c[2] + t * t * t * m_c[3]; }

private:
    static float knotInterval(const KyVec3& from, const KyVec3& to, float whenCoincident)
    {
        // The square root of the distance: 4 apart gives a squared length of 16 and an interval of
        // 2.
        const float interval = std::sqrt(std::sqrt((to - from).length2()));
        return interval < leastKnotInterval ? whenCoincident : interval;
    }

    std::array<KyVec3, 4> m_c;
};

} // namespace

void GuideSplines::evaluate(KyVec3* vertices) const
{
    parallelFor(m_segments.size(), grainSize, [&](std::size_t index) {
        const auto& [control, firstVertex, count] = m_segments[index];
        const CentripetalSegment curve(vertices[control[0]], vertices[control[1]], vertices[control[2]],
                                       vertices[control[3]]);
        for (int i = 0; i < count; ++i)
            vertices[firstVertex + i] = curve.at(parameter(i, count));
    });
}

int thinnedPoint(int k, int from, int to)
{
    // Needs `to` of at least 2. Thinning 5 points to 3 picks 0, 3 and, cut from 5, the tip 4.
    return std::min(int(double(k) * from / (to - 1) + 0.5), from - 1);
}

int insertedPointCount(int segment, int from, int to)
{
    // Needs `from` of at least 2. Growing from 4 to 9 points gives the three segments 1, 2 and 2.
    const int segmentCount = from - 1;
    const int spare = (to - from) % segmentCount;
    return (to - from) / segmentCount + (segment >= segmentCount - spare ? 1 : 0);
}

} // namespace hairgen
