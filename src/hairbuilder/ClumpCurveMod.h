#pragma once

#include "hairbuilder/HBCurveSet.h"
#include "hairbuilder/HBKdTree.h"

/// For each hair, the indices of its `ClumpCurveMod::candidateCount` nearest clumps, nearest first; -1 for none.
using HBAssociations = std::vector<std::int64_t>;

namespace ClumpCurveMod {

constexpr std::size_t candidateCount = 5;

/// The tree must have been built over `centres`. Without centres or points the result is empty.
void associateClumps(const HBKdTree& tree, const std::vector<V3f>& centres, const std::vector<V3f>& points,
                     HBAssociations& out);

/// Pulls each hair towards its nearest clump curve, matching points by arc length: not at all at the root, and by
/// `clumpiness` at the uncut tip, along the bias curve. A parted hair only joins a clump on its own side.
/// Does nothing unless the associations fit the hairs. The hairs' lengths are stale afterwards.
void clump(const HBMappedValue& clumpiness, const HBMappedValue& bias, const HBAssociations& associations,
           const HBCurveSet& clumpCurves, HBCurveSet& hairs);

} // namespace ClumpCurveMod
