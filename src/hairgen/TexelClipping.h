#pragma once

#include "hairfollow/BarycentricTriangle.h"

#include <QVarLengthArray>

#include <array>

namespace hairgen {

struct ClipPoint {
    KyVec2 uv;   ///< In pixels.
    KyVec2 bary; ///< The weights of the triangle's first two corners.
};

/// A texel and a triangle have at most 4 + 3 corners and 12 crossings between them.
using ClipPolygon = QVarLengthArray<ClipPoint, 20>;

/// A mesh triangle laid onto an image, in pixels: texel (x, y) is the square from (x, y) to (x + 1, y + 1).
class SampleUVTriangle
{
public:
    /// Points closer than `tolerance` pixels count as one.
    SampleUVTriangle(const std::array<KyVec2, 3>& corners, float tolerance);

    /// Whether the texel and the triangle share at least three points. If so, `outline` becomes the convex polygon
    /// that they share, which for points on one line has no area.
    bool clipTexel(int x, int y, ClipPolygon& outline) const;

private:
    /// An edge as a function of either coordinate, with its bounding box grown by the tolerance.
    struct SampleUVEdge {
        SampleUVEdge(const KyVec2& from, const KyVec2& to, float tolerance);
        /// Whether the edge crosses the line on which coordinate `axis` has `value`, and where.
        bool cross(int axis, float value, KyVec2& crossing) const;

        std::array<bool, 2> runsAlong{}; ///< Per axis: whether that coordinate changes along the edge.
        KyVec2 slope;                    ///< Per axis: the other coordinate is slope * this one + intercept.
        KyVec2 intercept;
        KyVec2 low;
        KyVec2 high;
    };

    void insertSorted(ClipPolygon& points, const ClipPoint& point) const;
    void insertBoundaryPoints(ClipPolygon& points, const KyVec2& low, const KyVec2& high) const;
    bool orderAsParallelogram(ClipPolygon& points) const;
    ClipPolygon convexHull(const ClipPolygon& points) const;

    std::array<KyVec2, 3> m_corners;
    std::array<SampleUVEdge, 3> m_edges;
    KyUVTriangle m_triangle;
    float m_tolerance;
};

} // namespace hairgen
