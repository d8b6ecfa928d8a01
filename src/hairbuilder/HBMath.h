#pragma once

#include "hairbuilder/HBTypes.h"

#include <Imath/ImathQuat.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace HB {

/// Truncates towards zero. What does not fit, NaN included, gives the lowest integer.
inline std::int64_t truncate(float value)
{
    return std::abs(value) < 0x1p63f ? std::int64_t(value) : std::numeric_limits<std::int64_t>::min();
}

/// Roots and vertices are addressed with 32 bits; this many of them are too many.
constexpr std::uint64_t countLimit = std::numeric_limits<std::uint32_t>::max();

/// The whole part of a count, at most `countLimit`; 0 when it is negative or not finite.
inline std::uint64_t wholeCount(float count)
{
    if (!std::isfinite(count) || count < 0)
        return 0;
    return count < float(countLimit) ? std::uint64_t(count) : countLimit;
}

/// Fails like an allocation, with `std::bad_alloc`, when the total cannot be addressed.
inline std::uint32_t checkedCount(std::uint64_t total)
{
    if (total >= countLimit)
        throw std::bad_alloc();
    return std::uint32_t(total);
}

/// The running sums of the counts, from 0 to their total. Throws as `checkedCount` does.
inline std::vector<std::uint32_t> offsetsFromCounts(const std::vector<std::uint64_t>& counts)
{
    std::vector<std::uint32_t> offsets(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i)
        offsets[i + 1] = checkedCount(offsets[i] + counts[i]);
    return offsets;
}

/// Wraps a texture coordinate into [0, 1]: 1 stays, every other whole number becomes 0.
inline float wrapUnit(float x)
{
    return x == 1 ? x : x - std::floor(x);
}

template <class T>
T mix(const T& from, const T& to, float t)
{
    return from * (1 - t) + to * t;
}

/// Schlick's bias curve on [0, 1]: straight at bias 0.5, sagging below that, and flat zero for a negligible bias.
/// Outside the unit square the curve goes on as long as it has a finite value, and is zero where it has none.
inline float schlickBias(float t, float bias)
{
    if (bias == 0.5f)
        return t;
    if (!(bias > negligible))
        return 0;
    const float value = t / ((1 / bias - 2) * (1 - t) + 1);
    return std::isfinite(value) ? value : 0;
}

inline float triangleArea(const V3f& a, const V3f& b, const V3f& c)
{
    return 0.5f * (a - b).cross(a - c).length();
}

inline void widenBox(V3f& low, V3f& high, const V3f& point)
{
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], point[axis]);
        high[axis] = std::max(high[axis], point[axis]);
    }
}

/// The rows of a root frame.
enum FrameRow { TangentRow, NormalRow, BinormalRow, PositionRow };

inline V3f frameRow(const M44f& frame, FrameRow row)
{
    return {frame[row][0], frame[row][1], frame[row][2]};
}

inline M44f makeFrame(const V3f& x, const V3f& y, const V3f& z, const V3f& origin)
{
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1};
}

/// The shortest rotation that turns unit vector `a` onto unit vector `b`; some half turn when they are opposite.
inline Imath::Quatf rotationBetween(const V3f& a, const V3f& b)
{
    const float w = 1 + a.dot(b);
    if (w >= negligible)
        return Imath::Quatf(w, a.cross(b)).normalized();
    const V3f axis = std::abs(a.x) > std::abs(a.z) ? V3f(-a.y, a.x, 0) : V3f(0, -a.z, a.y);
    return Imath::Quatf(0, axis).normalized();
}

/// The uniform cubic B-spline of four control points, which runs from near `p1` to near `p2`.
inline V3f bSplinePoint(const V3f& p0, const V3f& p1, const V3f& p2, const V3f& p3, float t)
{
    const float s = 1 - t;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return p0 * (s * s * s / 6) + p1 * ((3 * t3 - 6 * t2 + 4) / 6) + p2 * ((-3 * t3 + 3 * t2 + 3 * t + 1) / 6) +
           p3 * (t3 / 6);
}

/// The same along one segment of the polyline `points[first]` to `points[end - 1]`, whose ends count twice.
inline V3f evalUniformBSpline(const V3f* points, std::uint32_t first, std::uint32_t end, std::uint32_t segment, float t)
{
    const std::uint32_t before = segment == first ? segment : segment - 1;
    const std::uint32_t after = std::min(segment + 2, end - 1);
    return bSplinePoint(points[before], points[segment], points[segment + 1], points[after], t);
}

} // namespace HB
