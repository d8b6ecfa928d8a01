#pragma once

#include "hairbuilder/HBParameters.h"

namespace HB {

/// How a hair follows the guides at the corners of its root's triangle.
struct GuideFollowing {
    int mode = LatticeSmooth;
    float segmentLength = 1; ///< Below 0.01 nothing is grown or moved.
    /// Radians by which a guide must turn away from the other two for the hair to part there.
    HBMappedValue partingAngle{3.1415927f};
    // The pull towards the nearest guide alone, from base to tip along the bias curve.
    float singleGuideBase = 0;
    float singleGuideTip = 0;
    float singleGuideBias = 0.5f;
    HBMappedValue singleGuideStrength{1};
};

/// How much is taken off the length that the guides give, in centimetres.
struct LengthCut {
    HBMappedValue random; ///< At most this, by chance.
    HBMappedValue reduce;
    std::uint32_t seed = 0;

    bool isActive() const { return random.amount > negligible || reduce.amount > negligible; }
};

/// A guide of fewer than two points, from vertex `first` up to `end`, has no direction of its own to give.
inline bool isShortGuide(std::uint32_t first, std::uint32_t end)
{
    return end - first < 2;
}

/// What is left of a length; may be negative. `chance` is a random number from 0 to 1.
float cutStrandLength(float length, std::size_t root, float chance, const LengthCut& cut);

// The roots must lie on the meshes that the guide set was made from. The `strandLengths` that these leave behind are
// those of the blended guides: `updateLengths` gives the true ones.

/// Replaces all of `curves` but the colours by one hair a root; by none when the guides lack their curves.
/// `fractions` must stay with the curves. Throws `std::bad_alloc` for too many vertices.
void generateCurvesFromGuides(const HBGuideSet& guideSet, const GuideFollowing& following, const LengthCut& cut,
                              const HBRootSet& roots, HBFractions& fractions, HBCurveSet& curves);

/// Steps existing curves along the guides again, keeping their vertex counts. With `useRestShape` the steps stretch
/// as the guides have since their rest shape was stored; without one, nothing moves. A strand once parted stays
/// marked so. `fractions` may be null.
void computeCurvePositions(const HBGuideSet& guideSet, const GuideFollowing& following, const float* fractions,
                           const HBRootSet& roots, bool useRestShape, HBCurveSet& curves);

/// The bytes that the uncut curves would take.
std::uint64_t estimateCurveMemory(const HBGuideSet& guideSet, float segmentLength, const HBRootSet& roots);

} // namespace HB
