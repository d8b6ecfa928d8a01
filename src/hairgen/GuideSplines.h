#pragma once

#include "kycore/math/KyVec3.h"

#include <array>
#include <vector>

namespace hairgen {

/// Points inserted into guides, each on a centripetal Catmull-Rom spline through its guide's own points.
class GuideSplines
{
public:
    /// Inserts `count` points into a segment at even steps of the spline's parameter. They are the vertices from
    /// `firstVertex` on. `controlVertices` are the point before the segment, its two ends and the point after it;
    /// at the ends of a guide, the end is given twice.
    void addSegment(const std::array<int, 4>& controlVertices, int firstVertex, int count)
    {
        m_segments.push_back({controlVertices, firstVertex, count});
    }

    /// The spline parameter of inserted point `index` of `count`.
    static float parameter(int index, int count) { return float(index + 1) / float(count + 1); }

    /// Moves the inserted vertices onto the splines through the control vertices.
    void evaluate(KyVec3* vertices) const;

private:
    struct Segment {
        std::array<int, 4> controlVertices;
        int firstVertex;
        int count;
    };

    std::vector<Segment> m_segments;
};

/// Which of a guide's `from` points is point `k` of the `to` points that it is thinned to. The tip can come twice.
int thinnedPoint(int k, int from, int to);

/// How many points go into a segment of a guide that grows from `from` to `to` points. Later segments get the spare.
int insertedPointCount(int segment, int from, int to);

} // namespace hairgen
