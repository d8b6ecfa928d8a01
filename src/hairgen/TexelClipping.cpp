/*
 * Cuts a UV triangle, given in texel units, down to the part that lies in one texel. The edges are
 * prepared once, and each texel then gathers candidate points: its own corners inside the
 * triangle, the triangle's corners inside it, and the crossings of their sides. Gathering keeps
 * the points sorted and free of duplicates, which the convex hull at the end needs. Each point
 * carries its first two barycentric weights along with its UV.
 */
#include "hairgen/TexelClipping.h"

#include <algorithm>
#include <cmath>

namespace hairgen {

namespace {

constexpr float axisAlignedTolerance = 1e-5f;

bool boxContains(const KyVec2& low, const KyVec2& high, const KyVec2& point)
{
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}

} // namespace

SampleUVTriangle::SampleUVEdge::SampleUVEdge(const KyVec2& from, const KyVec2& to, float tolerance)
{
    const KyVec2 delta = to - from;
    // An edge too short to run along either axis counts as running along x, so at least one flag
    // is set.
    runsAlong[1] = std::abs(delta.y) > axisAlignedTolerance;
    runsAlong[0] = !runsAlong[1] || std::abs(delta.x) > axisAlignedTolerance;
    for (const int axis : {0, 1}) {
        const int other = 1 - axis;
        // The slope is the change of the other coordinate per unit of this one: from (0, 0) to (4,
        // 2) it is 0.5 for x and 2 for y. Axis-aligned edges get 0, which avoids dividing by a
        // tiny delta.
        slope[axis] = runsAlong[0] && runsAlong[1] ? delta[other] / delta[axis] : 0;
        intercept[axis] = to[other] - slope[axis] * to[axis];
        low[axis] = std::min(from[axis], to[axis]) - tolerance;
        high[axis] = std::max(from[axis], to[axis]) + tolerance;
    }
}

// Meets the edge's line with the line where `axis` equals `value`. The edge from (2, 3) to (2, 7)
// gives (2, 5) for y = 5, but fails for any x, being parallel to it. `crossing` is written even on
// failure.
bool SampleUVTriangle::SampleUVEdge::cross(int axis, float value, KyVec2& crossing) const
{
    crossing[axis] = value;
    crossing[1 - axis] = slope[axis] * value + intercept[axis];
    return runsAlong[axis] && boxContains(low, high, crossing);
}

SampleUVTriangle::SampleUVTriangle(const std::array<KyVec2, 3>& corners, float tolerance)
    : m_corners(corners), m_edges{{{corners[0], corners[1], tolerance},
                                   {corners[0], corners[2], tolerance},
                                   {corners[1], corners[2], tolerance}}},
      m_triangle(corners[0], corners[1], corners[2]), m_tolerance(tolerance)
{}

// Go by the result, not by `outline`: on failure that may be untouched or hold a point or two.
bool SampleUVTriangle::clipTexel(int x, int y, ClipPolygon& outline) const
{
    if (m_triangle.isDegenerate())
        return false;

    outline.clear();
    const KyVec2 low(x, y);
    const KyVec2 high(x + 1, y + 1);
    for (const KyVec2& corner : {low, KyVec2(low.x, high.y), high, KyVec2(high.x, low.y)}) {
        KyVec3 weights;
        if (m_triangle.getBarycentric(corner, weights))
            insertSorted(outline, {corner, {weights.x, weights.y}});
    }
    // With all four corners inside, the texel is wholly covered, because a triangle is convex.
    if (outline.size() < 4)
        insertBoundaryPoints(outline, low, high);
    if (outline.size() < 3)
        return false;
    if (outline.size() != 4 || !orderAsParallelogram(outline))
        outline = convexHull(outline);
    return true;
}

/// Keeps the points in the order of x, then y, and leaves out one that coincides with a point up to its place.
void SampleUVTriangle::insertSorted(ClipPolygon& points, const ClipPoint& point) const
{
    auto place = points.begin();
    for (; place != points.end(); ++place) {
        if (place->uv.equals(point.uv, m_tolerance))
            return;
        if (point.uv.x < place->uv.x || (point.uv.x == place->uv.x && point.uv.y <= place->uv.y))
            break;
    }
    points.insert(place, point);
}

/// Adds the triangle's corners within the texel and the crossings of its edges with the texel's sides.
void SampleUVTriangle::insertBoundaryPoints(ClipPolygon& points, const KyVec2& low, const KyVec2& high) const
{
    // The margin keeps a triangle corner that rounding has pushed just past the texel's side.
    const KyVec2 margin(m_tolerance, m_tolerance);
    const KyVec2 cornerWeights[] = {{1, 0}, {0, 1}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        if (boxContains(low - margin, high + margin, m_corners[k]))
            insertSorted(points, {m_corners[k], cornerWeights[k]});
    }

    const std::pair<int, float> sides[] = {{0, low.x}, {1, low.y}, {0, high.x}, {1, high.y}};
    for (const SampleUVEdge& edge : m_edges) {
        for (const auto& [axis, value] : sides) {
            KyVec2 crossing;
            // The crossing must lie on the edge as well as within the texel; `cross` tests only
            // the former.
            if (!edge.cross(axis, value, crossing) || !boxContains(low, high, crossing))
                continue;
            KyVec3 weights;
            m_triangle.getBarycentric(crossing, weights);
            insertSorted(points, {crossing, {weights.x, weights.y}});
        }
    }
}

/// Puts four points in order around their outline, provided that it is a parallelogram.
bool SampleUVTriangle::orderAsParallelogram(ClipPolygon& points) const
{
    constexpr int orders[][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}};
    for (const auto& [second, third, fourth] : orders) {
        // In a parallelogram the fourth corner is first - second + third. A full texel comes
        // sorted as (0, 0), (0, 1), (1, 0), (1, 1); the order 1, 3, 2 fits, as (0, 0) - (0, 1) +
        // (1, 1) = (1, 0).
        const KyVec2 opposite = points[0].bary - points[second].bary + points[third].bary;
        if (opposite.equals(points[fourth].bary, m_tolerance)) {
            points = {points[0], points[second], points[third], points[fourth]};
            return true;
        }
    }
    return false;
}

/// The monotone chain over sorted points.
ClipPolygon SampleUVTriangle::convexHull(const ClipPolygon& points) const
{
    ClipPolygon hull;
    // Drops points that do not make a clear left turn, but never the first `fixedCount`. Nearly
    // straight runs lose their middle points this way.
    const auto extend = [&](const ClipPoint& point, int fixedCount) {
        while (hull.size() > fixedCount) {
            const KyVec2 a = hull[hull.size() - 2].uv;
            if ((hull.last().uv - a).cross(point.uv - a) > m_tolerance * m_tolerance)
                break;
            hull.removeLast();
        }
        hull.append(point);
    };
    for (const ClipPoint& point : points)
        extend(point, 1);
    const int lowerCount = hull.size();
    // The way back starts before the last point, which the hull already ends with, and must not
    // undo the lower chain.
    for (int i = points.size() - 2; i >= 0; --i)
        extend(points[i], lowerCount);
    // The way back ends on the first point, which would otherwise appear twice.
    hull.removeLast();
    return hull;
}

} // namespace hairgen
