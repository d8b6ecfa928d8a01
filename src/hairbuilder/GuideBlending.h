#pragma once

// How the three guides around a root decide where its hair goes next. All inline: this runs once for each hair vertex.

#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBParameters.h"

namespace HB {

/// One value for each corner of a root's triangle.
using CornerWeights = std::array<float, 3>;
using CornerVectors = std::array<V3f, 3>;

/// Of a parting, which corner's guide turns away from the other two.
constexpr int noOddCorner = -1;

/// The point at `u` along the segment that starts at vertex `segment` of the guide with vertices `first` up to `end`.
/// From the last vertex on it is the tip.
inline V3f evaluateGuideAt(const HBCurveSet& guides, int mode, std::uint32_t segment, float u, std::uint32_t first,
                           std::uint32_t end)
{
    if (segment >= end - 1)
        return guides.vertices[end - 1];
    if (mode == LatticeLinear)
        return mix(guides.vertices[segment], guides.vertices[segment + 1], u);
    return evalUniformBSpline(guides.vertices.data(), first, end, segment, u);
}

/// The corner whose direction strays furthest from the mean of the other two, if 1 - cos of that angle exceeds the
/// threshold.
inline int detectParting(float threshold, const CornerVectors& directions)
{
    int oddCorner = noOddCorner;
    float widest = threshold;
    for (int corner = 0; corner < 3; ++corner) {
        const V3f others = ((directions[(corner + 1) % 3] + directions[(corner + 2) % 3]) / 2).normalized();
        const float divergence = 1 - directions[corner].dot(others);
        if (divergence > widest) {
            widest = divergence;
            oddCorner = corner;
        }
    }
    return oddCorner;
}

/// Whether the root lies on the odd guide's side of the parting.
inline bool followsOddGuide(const CornerWeights& weights, int oddCorner)
{
    return weights[oddCorner] > 0.5f && weights[(oddCorner + 1) % 3] + weights[(oddCorner + 2) % 3] < 0.5f;
}

/// The corner with the largest weight; the first of equals.
inline int dominantCorner(const CornerWeights& weights)
{
    return int(std::max_element(weights.begin(), weights.end()) - weights.begin());
}

inline V3f dominantGuideStep(const CornerWeights& weights, const CornerVectors& directions, float step)
{
    return directions[dominantCorner(weights)] * step;
}

/// The weighted sum of the directions or, in smooth mode, of the rotations from `reference` onto them. Neither is
/// normalised, so hair comes out shorter where its guides diverge.
template <std::size_t Count>
V3f blendDirections(int mode, const V3f& reference, const std::array<float, Count>& weights,
                    const std::array<V3f, Count>& directions)
{
    if (mode == LatticeLinear) {
        V3f sum = directions[0] * weights[0];
        for (std::size_t i = 1; i < Count; ++i)
            sum += directions[i] * weights[i];
        return sum;
    }
    Imath::Quatf sum = rotationBetween(reference, directions[0]) * weights[0];
    for (std::size_t i = 1; i < Count; ++i)
        sum += rotationBetween(reference, directions[i]) * weights[i];
    return reference * sum.toMatrix33();
}

/// The direction of a hair's next step: from all three guides, or beside a parting from those on its own side.
inline V3f blendGuideDirections(int mode, const V3f& reference, const CornerWeights& weights,
                                const CornerVectors& directions, int oddCorner)
{
    if (oddCorner == noOddCorner)
        return blendDirections(mode, reference, weights, directions);
    if (followsOddGuide(weights, oddCorner))
        return directions[oddCorner];
    const int b = (oddCorner + 1) % 3;
    const int c = (oddCorner + 2) % 3;
    const float total = weights[b] + weights[c];
    return blendDirections<2>(mode, reference, {weights[b] / total, weights[c] / total},
                              {directions[b], directions[c]});
}

/// The normal of the parting plane, which holds the root normal and runs along the edge between the two guides that
/// stay together. It points to the hair's own side.
///
///          odd guide
///            /   \          hair here follows the odd guide
///        ---+-----+---      parting
///          /       \        hair here follows the other two
///         b ------- c
inline V3f partingNormal(const CornerWeights& weights, const CornerVectors& guideRoots, int oddCorner,
                         const V3f& rootNormal)
{
    const auto midpointTo = [&](int corner) { return (guideRoots[oddCorner] + guideRoots[corner % 3]) / 2; };
    const V3f along = (midpointTo(oddCorner + 2) - midpointTo(oddCorner + 1)).normalized();
    return (followsOddGuide(weights, oddCorner) ? -along : along).cross(rootNormal).normalized();
}

} // namespace HB
